// The hypertext searches and the link exploration (TFricerca) as the main
// window keeps them: one window, made on first use, shown on the tab of the
// command that opened it, told when its results are outdated, consulted by the
// save reminder, and freed on ACM_DESTROY once it has closed.

#include "dialogs/links/widgets/hypertext_search_window.h"
#include "dialogs/links/widgets/shopping_cart.h"
#include "editor/private_messages.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/absorbed_failure.h"
#include "foundation/low_resources.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "mainwindow/widgets/main_form.h"

namespace {

bool searchesOnTopByOption() { return ReadOption(QStringLiteral("CercaTop")) == QLatin1String("1"); }

// Changing a window's flags hides it; a window that was shown is shown again.
void setStayOnTop(QWidget* window, bool onTop) {
  if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) return;
  const bool shown = window->isVisible();
  window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  if (shown) window->show();
}

} // namespace

HypertextSearchHost TMainForm::searchWindowHost() {
  HypertextSearchHost host;
  host.Document = mainAEHset;
  host.ShownPage = [this] { return Editor->MainPageNumber(); };
  host.ShowPage = [this](int page) { Editor->SetMainPageNumber(page); };
  // What changes the document or loads another runs as a command does: not
  // while another command runs, and an error is reported there.
  constexpr CommandRules rules{CommandGuard::Ready, false};
  host.OpenHypertextAddress = [this, rules](const QString& address) {
    command(rules, [this, address] { Following->OpenHypertextAddress(address); });
  };
  host.OpenFileLink = [this, rules](TAEHoggetto* link) {
    command(rules, [this, link] { Following->OpenFileLink(link); });
  };
  host.OpenAddress = [this](const QString& address) { Following->OpenDesktopAddress(address); };
  host.DeleteAlbumObjects = [this, rules](std::vector<TAEHoggetto*>& objects) {
    command(rules, [this, &objects] { DeleteAlbumObjects(objects, false); });
  };
  host.SetModified = [this] { SetModified(true); };
  host.RequestDestroy = [this](TFricerca* window) { postPrivateMessage(this, ACM_DESTROY, controlParam(window), 0); };
  return host;
}

void TMainForm::ShowSearchWindow(int tab, bool onTopByOption) {
  if (LowResources(true)) return;
  if (!FFricerca) {
    FFricerca = new TFricerca(searchWindowHost(), this);
    setStayOnTop(FFricerca, onTopByOption && searchesOnTopByOption());
  }
  FFricerca->ShowTab(tab);
  FFricerca->show();
  FFricerca->raise();
  FFricerca->activateWindow();
  // A window that is not always in front leaves the main window room beside it.
  if (!FFricerca->windowFlags().testFlag(Qt::WindowStaysOnTopHint) && isMaximized()) showNormal();
  // Whatever the window manager does with the activation, an outdated tab is
  // refreshed now.
  FFricerca->FormActivate();
}

void TMainForm::Ricercheipertestualiecancellazioni1Click() {
  command(MainCommand::HypertextSearches, [this] { ShowSearchWindow(TFricerca::TabSearch, true); });
}

void TMainForm::Diagrammadeicollegamenti1Click() {
  command(MainCommand::LinkExploration, [this] { ShowSearchWindow(TFricerca::TabExplore, false); });
}

void TMainForm::MarkSearchesOutdated() {
  try {
    if (FFricerca) FFricerca->MarkOutdated();
  } catch (...) {
    absorbFailure("the searches window refreshes on its next activation anyway");
  }
}

bool TMainForm::SearchesBusy() const { return FFricerca && FFricerca->Searching(); }

void TMainForm::ApplySearchesWindowOnTop() {
  if (FFricerca) setStayOnTop(FFricerca, searchesOnTopByOption());
}

void TMainForm::AcmDestroy(const TPrivateMessage& message) {
  try {
    switch (message.LParam.number()) {
      case 0: {
        // Separate viewer windows free themselves; the windows that ask here
        // are the searches window and the shopping cart.
        QObject* window = message.WParam.control();
        if (window && window == FFricerca.data()) {
          FFricerca->deleteLater();
          FFricerca = nullptr;
        } else {
          FreeCartWindow(window);
        }
        break;
      }
      case 2: break;
      default: MsgWarning(QStringLiteral("Incorrected par in ACM_DESTROY")); break;
    }
  } catch (...) {
    absorbFailure("a window that cannot be freed stays until the program ends");
  }
}

bool TMainForm::event(QEvent* event) {
  if (event->type() == ACM_DESTROY)
    return dispatchPrivateMessage(event, [this](const TPrivateMessage& message) { AcmDestroy(message); });
  return QMainWindow::event(event);
}
