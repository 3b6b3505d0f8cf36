/*
 * Drives one search window, made on demand and then kept, from the main window's commands, and
 * runs the small box of help-viewer mode through that same window. The commands that open a tab or
 * repeat a search stop first when LowResources(true) answers true. Window() hands the search
 * window callbacks into this object and the services, and through them the window sets the edit
 * menu, the clipboard shortcuts, the idle flag and the status bar. The notifications from the main
 * window act only when the search window already exists.
 */
#include "mainwindow/widgets/search_commands.h"

#include "dialogs/links/widgets/search_window.h"
#include "document/document_access.h"
#include "document/object_kinds.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/absorbed_failure.h"
#include "foundation/low_resources.h"
#include "foundation/option_store.h"
#include "mainwindow/widgets/command_window.h"
#include "mainwindow/widgets/document_session.h"
#include "mainwindow/widgets/main_command_rules.h"
#include "mainwindow/widgets/main_services.h"
#include "mainwindow/widgets/page_view_commands.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>

namespace {

// Enter in the help search box runs the search; the box keeps the focus.
class HelpSearchKeys : public QObject {
 public:
  HelpSearchKeys(SearchCommands& search, QObject* parent) : QObject(parent), search_(search) {}

 protected:
  // Return and Enter are swallowed only when the search found something; otherwise the event goes
  // on and the line edit handles the key as usual.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if ((key == Qt::Key_Return || key == Qt::Key_Enter) && search_.HelpSearchKeyPress(key)) return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  SearchCommands& search_;
};

} // namespace

SearchCommands::SearchCommands(MainServices& services, TAEHset& document, TInsiemeCornici& editor,
                               SearchWindow window)
    : services_(services), document_(document), editor_(editor), window_(window) {}

SearchCommands::~SearchCommands() {
  // The search window and the box call back here: they go first.
  delete fcerca_.data();
  // Both members are QPointers: a widget already destroyed with its parent reads as null here, and
  // deleting null does nothing.
  delete helpSearchEdit_.data();
}

TFcerca* SearchCommands::Made() const { return fcerca_; }

QLineEdit* SearchCommands::HelpSearchEdit() const { return helpSearchEdit_; }

void SearchCommands::activated(bool active) {
  if (active) {
    if (!clipboardAside_) {
      for (std::size_t i = 0; i < window_.ClipboardItems.size(); ++i) {
        if (!window_.ClipboardItems[i]) continue;
        clipboardKeys_[i] = window_.ClipboardItems[i]->shortcuts();
        // Emptied only after the copy above; in the reverse order an empty list would be stored
        // and there would be nothing to give back.
        window_.ClipboardItems[i]->setShortcuts({});
      }
      clipboardAside_ = true;
    }
    if (window_.EditMenu) window_.EditMenu->setEnabled(false);
    return;
  }
  clipboardAside_ = false;
  if (window_.EditMenu) window_.EditMenu->setEnabled(true);
  // Only items still without shortcuts get theirs back, so a key assigned to an item meanwhile is
  // kept, and a deactivation that no activation preceded leaves the existing keys alone.
  for (std::size_t i = 0; i < window_.ClipboardItems.size(); ++i)
    if (window_.ClipboardItems[i] && window_.ClipboardItems[i]->shortcuts().isEmpty())
      window_.ClipboardItems[i]->setShortcuts(clipboardKeys_[i]);
}

// Release puts back the value found at the hold, not a fixed 1: a window that was not idle before
// stays so. Calls must come in pairs, since a second hold would store the 0 written by the first.
void SearchCommands::holdSaveReminder(bool hold) {
  quint8& idle = services_.Window->Idle();
  if (hold) {
    idleBeforeHold_ = idle;
    idle = 0;
  } else {
    idle = idleBeforeHold_;
    // The command may have changed the page: undo and the clipboard
    // commands follow at once, not at the page's next click.
    services_.Window->UpdateCommandStatus();
  }
}

TFcerca* SearchCommands::Window() {
  if (fcerca_) return fcerca_;
  // The host carries plain pointers and lambdas that capture this object, so the document, the
  // editor and this object must all outlive the search window.
  SearchWindowHost host;
  host.Document = &document_;
  host.MainEditor = &editor_;
  host.ShowStatus = [this](const QString& text) {
    if (!window_.StatusBar) return;
    if (text.isEmpty()) window_.StatusBar->clearMessage();
    else window_.StatusBar->showMessage(text);
  };
  host.HoldSaveReminder = [this](bool hold) { holdSaveReminder(hold); };
  host.Activated = [this](bool active) { activated(active); };
  host.FontCharset = [this] { return aeh::GetFontCharSet(document_); };
  host.RefreshPage = [this] { services_.Session->RefreshPage(); };
  // A term the frames view does not show: the page alone, in one frame.
  host.ShowFramesView = [this] {
    services_.Window->RunCommand(rulesOf(MainCommand::ShowFrames), [this] { services_.PageView->ShowFrames(false); });
  };
  fcerca_ = new TFcerca(std::move(host), window_.Main);
  return fcerca_;
}

void SearchCommands::KeywordSearch(bool fromMenu) {
  if (LowResources(true)) return;
  TFcerca* window = Window();
  const bool keywords = aeh::KindCount(document_, static_cast<int>(TOggettiHel::keyword)) > 0;
  // Both conditions together choose the tab: with 0 keyword slots a call from the menu still opens
  // TSkey, while any other call opens TSparola.
  window->ShowOnTab(keywords || fromMenu ? window->TSkey : window->TSparola);
}

void SearchCommands::SearchWithOperators() {
  if (LowResources(true)) return;
  TFcerca* window = Window();
  window->ShowOnTab(window->TSparola);
}

void SearchCommands::Search() {
  if (LowResources(true)) return;
  TFcerca* window = Window();
  // Set at each call, as the main window may have been maximised or restored since the last one.
  // Qt hides a visible window when its flags change, so this must come before ShowOnTab.
  window->setWindowFlag(Qt::WindowStaysOnTopHint, window_.Main && window_.Main->isMaximized());
  window->ShowOnTab(window->TSparola);
}

void SearchCommands::SearchAndReplace() {
  if (LowResources(true)) return;
  TFcerca* window = Window();
  window->ShowOnTab(window->TSsost);
}

void SearchCommands::RepeatInPage() {
  if (LowResources(true)) return;
  if (!fcerca_) {
    Search();
    return;
  }
  if (fcerca_->PageControl1->currentWidget() != fcerca_->TSsost)
    fcerca_->BCNellaPaginaClick();
  else if (!editor_.ReadOnly)
    fcerca_->BsostClick();
}

void SearchCommands::RepeatInHypertext() {
  if (LowResources(true)) return;
  if (!fcerca_) {
    Search();
    return;
  }
  // On the replace tab of an editable editor neither branch applies and the command does nothing.
  if (fcerca_->PageControl1->currentWidget() != fcerca_->TSsost) {
    fcerca_->BContinuaNellIpertestoClick();
  } else if (editor_.ReadOnly) {
    fcerca_->PageControl1->setCurrentWidget(fcerca_->TSparola);
    fcerca_->show();
    // Both windows in sight.
    if (!fcerca_->windowFlags().testFlag(Qt::WindowStaysOnTopHint) && window_.Main && window_.Main->isMaximized())
      window_.Main->showNormal();
  }
}

// --- help-viewer mode ---------------------------------------------------------------------------

void SearchCommands::MakeHelpSearchEdit() {
  // Without a toolbar the box is never made, and HelpSearchKeyPress then answers false to every
  // key.
  if (helpSearchEdit_ || !window_.HelpSearchBar) return;
  auto* edit = new QLineEdit(window_.HelpSearchBar);
  edit->setObjectName(QStringLiteral("FHelpSearchEdit"));
  edit->setMaximumWidth(160);
  // The filter is a child of the box it watches, so it goes with the box and its reference to this
  // object is not used afterwards.
  edit->installEventFilter(new HelpSearchKeys(*this, edit));
  window_.HelpSearchBar->addWidget(edit);
  helpSearchEdit_ = edit;
}

bool SearchCommands::HelpSearchKeyPress(int key) {
  if ((key != Qt::Key_Return && key != Qt::Key_Enter) || !helpSearchEdit_ || helpSearchEdit_->text().isEmpty())
    return false;
  // Stays false if RunCommand refuses the command. It is captured by reference, so the search has
  // to run before RunCommand returns.
  bool consumed = false;
  services_.Window->RunCommand(CommandRules{CommandGuard::Ready, true}, [this, &consumed] {
    // The search window is made if missing and serves as the engine: its Edit2 takes the term. A
    // hit in the page ends the search; only a miss there goes on to the following pages.
    TFcerca* window = Window();
    window->Edit2->setEditText(helpSearchEdit_->text());
    // What each search answers decides, not what its button reads.
    consumed = window->BCNellaPaginaClick() || window->BContinuaNellIpertestoClick();
  });
  // The page shown gives its box the focus only once the messages pending
  // now are handled: those attempts are made here, so that the box keeps
  // the focus and the next Enter finds the next occurrence.
  editor_.SettleRefocus();
  // Tested again because the command and the settled messages may have run code that destroyed the
  // box.
  if (helpSearchEdit_) helpSearchEdit_->setFocus();
  return consumed;
}

// --- what the window tells the search window ----------------------------------------------------

void SearchCommands::ResetPageSearch() {
  if (fcerca_) fcerca_->ResetPageSearch();
}

void SearchCommands::ResetKeywordLists() {
  if (!fcerca_) return;
  // Whatever the reload throws ends here, so the caller goes on as if the lists had been reset.
  try {
    fcerca_->ResetKeywordLists();
  } catch (...) {
    absorbFailure("the find window's lists wait for their next reload");
  }
}

void SearchCommands::ApplyOnTopOption() {
  if (!fcerca_) return;
  // Qt hides the window only when the flag really changes; the explicit hide gives the same result
  // when the option stayed as it was.
  fcerca_->hide();
  fcerca_->setWindowFlag(Qt::WindowStaysOnTopHint, ReadOption(QStringLiteral("CercaTop")) == QLatin1String("1"));
}

void SearchCommands::SaveOptions() {
  if (fcerca_) fcerca_->SaveOptions();
}
