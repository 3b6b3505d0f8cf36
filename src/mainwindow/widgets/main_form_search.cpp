// The main window's search commands: the search window (TFcerca) opened on
// its keyword, word or replace tab, the repetition of the last search in the
// page (F3) and in the following pages (F4), and the search box of
// help-viewer mode.

#include "dialogs/links/widgets/search_window.h"
#include "document/document_access.h"
#include "document/object_kinds.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/low_resources.h"
#include "foundation/widgets/tool_bar.h"
#include "mainwindow/widgets/main_form.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <array>
#include <memory>

namespace {

// Enter in the help search box runs the search; the box keeps the focus.
class HelpSearchFilter : public QObject {
 public:
  // The filter keeps a plain reference to the form and belongs to parent, so it is deleted along
  // with the search box it watches.
  HelpSearchFilter(TMainForm& form, QObject* parent) : QObject(parent), form_(form) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // True swallows the key. When HelpSearchKeyPress answers false, as for an empty box, Enter
      // goes on to the line edit as usual.
      if ((key == Qt::Key_Return || key == Qt::Key_Enter) && form_.HelpSearchKeyPress(key)) return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TMainForm& form_;
};

} // namespace

TFcerca* TMainForm::SearchWindow() {
  // The window is made at the first search and then kept. F3 and F4 take a null Fcerca to mean
  // that there is no search to repeat yet.
  if (Fcerca) return Fcerca;
  SearchWindowHost host;
  host.Document = mainAEHset;
  host.MainEditor = Editor;
  host.ShowStatus = [this](const QString& text) {
    if (text.isEmpty())
      statusBar()->clearMessage();
    else
      statusBar()->showMessage(text);
  };
  // The shared value outlives each call and is common to all copies of the callback. Hold and
  // release must come in pairs: a second hold in a row would save the 0 set by the first. The
  // initial 1 serves a release with no hold before it.
  host.HoldSaveReminder = [this, idle = std::make_shared<quint8>(1)](bool hold) {
    if (hold) {
      *idle = FIdle;
      FIdle = 0;
    } else {
      FIdle = *idle;
    }
  };
  // The clipboard keys belong to the window's boxes while it is active.
  host.Activated = [this, saved = std::make_shared<std::array<QList<QKeySequence>, 3>>()](bool active) {
    QAction* items[] = {EditCopyItem, EditPasteItem, EditCutItem};
    if (active) {
      // Each item's keys are saved before they are cleared. The order copy, paste, cut only has to
      // match between saving and restoring, which both index the same array.
      for (std::size_t i = 0; i < 3; ++i) {
        (*saved)[i] = items[i]->shortcuts();
        items[i]->setShortcuts({});
      }
      EditMenu->setEnabled(false);
    } else {
      EditMenu->setEnabled(true);
      // Only items still without keys get theirs back. So keys assigned in the meantime survive,
      // and a deactivation with no activation before it doesn't replace them with the empty saved
      // lists.
      for (std::size_t i = 0; i < 3; ++i)
        if (items[i]->shortcuts().isEmpty()) items[i]->setShortcuts((*saved)[i]);
    }
  };
  host.FontCharset = [this] { return aeh::GetFontCharSet(*mainAEHset); };
  // A term the frames view does not show: the page alone, in one frame.
  host.ShowFramesView = [this] {
    command(MainCommand::ShowFrames, [this] { PageView->ShowFrames(false); });
  };
  // The host is moved into the window, so every callback has to be set before this line.
  Fcerca = new TFcerca(std::move(host), this);
  return Fcerca;
}

void TMainForm::CercaKeyButtonClick(bool fromMenu) {
  if (LowResources(true)) return;
  command(fromMenu ? MainCommand::KeywordSearch : MainCommand::KeywordSearchButton, [this, fromMenu] {
    TFcerca* window = SearchWindow();
    // The button opens the keyword tab only if the document holds at least one keyword, and with a
    // count of 0 it opens the word tab. The menu item asks for keywords by name, so it opens their
    // tab even then.
    const bool keywords = aeh::KindCount(*mainAEHset, static_cast<int>(TOggettiHel::keyword)) > 0;
    window->ShowOnTab(keywords || fromMenu ? window->TSkey : window->TSparola);
  });
}

void TMainForm::Cercaconoperatori1Click() {
  if (LowResources(true)) return;
  command(MainCommand::SearchWithOperators, [this] {
    TFcerca* window = SearchWindow();
    window->ShowOnTab(window->TSparola);
  });
}

void TMainForm::Cercasostituisci1Click() {
  if (LowResources(true)) return;
  command(MainCommand::Search, [this] {
    TFcerca* window = SearchWindow();
    // On top only while the main window is maximized and would otherwise cover it. This must come
    // before ShowOnTab, because Qt hides a window whose flags change.
    window->setWindowFlag(Qt::WindowStaysOnTopHint, isMaximized());
    window->ShowOnTab(window->TSparola);
  });
}

void TMainForm::CercaSostituisci2Click() {
  if (LowResources(true)) return;
  command(MainCommand::SearchAndReplace, [this] {
    TFcerca* window = SearchWindow();
    window->ShowOnTab(window->TSsost);
  });
}

void TMainForm::Ripetiultimaricerca1Click() {
  if (LowResources(true)) return;
  // With no search made yet there is nothing to repeat, so the search window opens instead.
  if (!Fcerca) {
    Cercasostituisci1Click();
    return;
  }
  command(MainCommand::RepeatSearchInPage, [this] {
    // The tab in front decides what is repeated: the replacement on the replace tab, the search in
    // the page on the others. In a read-only document the replacement is skipped.
    if (Fcerca->PageControl1->currentWidget() != Fcerca->TSsost)
      Fcerca->BCNellaPaginaClick();
    else if (!Editor->ReadOnly)
      Fcerca->BsostClick();
  });
}

void TMainForm::Ripetinellipertesto1Click() {
  if (LowResources(true)) return;
  if (!Fcerca) {
    Cercasostituisci1Click();
    return;
  }
  command(MainCommand::RepeatSearchInHypertext, [this] {
    // Only the search tabs go on to the following pages. On the replace tab an editable document
    // is left as it is, and a read-only one is moved to the word tab without starting a search.
    if (Fcerca->PageControl1->currentWidget() != Fcerca->TSsost) {
      Fcerca->BContinuaNellIpertestoClick();
    } else if (Editor->ReadOnly) {
      Fcerca->PageControl1->setCurrentWidget(Fcerca->TSparola);
      Fcerca->show();
      // Both windows in sight.
      if (!Fcerca->windowFlags().testFlag(Qt::WindowStaysOnTopHint) && isMaximized()) showNormal();
    }
  });
}

// --- help-viewer mode ---------------------------------------------------------------------------

void TMainForm::MakeHelpSearchEdit() {
  if (FHelpSearchEdit) return;
  FHelpSearchEdit = new QLineEdit(ToolbarFile);
  FHelpSearchEdit->setObjectName(QStringLiteral("FHelpSearchEdit"));
  FHelpSearchEdit->setMaximumWidth(160);
  // Made a child of the box, the filter needs no deletion of its own.
  FHelpSearchEdit->installEventFilter(new HelpSearchFilter(*this, FHelpSearchEdit));
  ToolbarFile->addWidget(FHelpSearchEdit);
}

bool TMainForm::HelpSearchKeyPress(int key) {
  if ((key != Qt::Key_Return && key != Qt::Key_Enter) || !FHelpSearchEdit || FHelpSearchEdit->text().isEmpty())
    return false;
  // Set by reference from inside the command, so it stays false if the command is refused, and the
  // key then goes back to the box.
  bool consumed = false;
  // The search in the following pages runs only if the one in this page answers false, as || stops
  // at the first true.
  command(CommandRules{CommandGuard::Ready, true}, [this, &consumed] {
    TFcerca* window = SearchWindow();
    window->Edit2->setEditText(FHelpSearchEdit->text());
    // What each search answers decides, not what its button reads.
    consumed = window->BCNellaPaginaClick() || window->BContinuaNellIpertestoClick();
  });
  // Given back after the command, since the search may have moved the focus, so that Enter can be
  // pressed again for the next match.
  FHelpSearchEdit->setFocus();
  return consumed;
}
