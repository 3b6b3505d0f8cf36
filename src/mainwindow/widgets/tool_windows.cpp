#include "mainwindow/widgets/tool_windows.h"

#include "dialogs/links/widgets/about_box.h"
#include "dialogs/links/widgets/album_cleanup.h"
#include "dialogs/links/widgets/album_dialog.h"
#include "dialogs/links/widgets/external_editor.h"
#include "dialogs/links/widgets/hypertext_search_window.h"
#include "dialogs/links/widgets/image_chooser.h"
#include "dialogs/links/widgets/shopping_cart.h"
#include "dialogs/links/widgets/word_count_dialog.h"
#include "document/object_kinds.h"
#include "document/slide_chain.h"
#include "editor/document_text.h"
#include "editor/private_messages.h"
#include "editor/text_attributes.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/absorbed_failure.h"
#include "foundation/low_resources.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"
#include "foundation/widgets/dialog_placement.h"
#include "mainwindow/widgets/index_dialog.h"
#include "mainwindow/widgets/keywords_window.h"
#include "foundation/widgets/page_setup_dialog.h"
#include "mainwindow/widgets/command_window.h"
#include "mainwindow/widgets/document_session.h"
#include "mainwindow/widgets/editing_commands.h"
#include "mainwindow/widgets/help_commands.h"
#include "mainwindow/widgets/link_following.h"
#include "mainwindow/widgets/main_command_rules.h"
#include "mainwindow/widgets/main_services.h"
#include "mainwindow/widgets/plugin_commands.h"
#include "mainwindow/widgets/selection_feedback.h"
#include "mainwindow/widgets/slides_dialog.h"
#include "mainwindow/widgets/window_list_dialogs.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <memory>

std::unique_ptr<TFabout> SplashForm;

namespace {

bool searchesOnTopByOption() { return ReadOption(QStringLiteral("CercaTop")) == QLatin1String("1"); }

// Changing a window's flags hides it; a window that was shown is shown again.
void setSearchesOnTop(QWidget* window, bool onTop) {
  if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) return;
  const bool shown = window->isVisible();
  window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  if (shown) window->show();
}

// The idle flag is 0 while a window of the album runs, and back to what it
// was after, whatever the window did.
class AlbumIdleFlag {
 public:
  explicit AlbumIdleFlag(quint8* flag) : flag_(flag), value_(flag ? *flag : 1) {
    if (flag_) *flag_ = 0;
  }
  ~AlbumIdleFlag() {
    if (flag_) *flag_ = value_;
  }
  AlbumIdleFlag(const AlbumIdleFlag&) = delete;
  AlbumIdleFlag& operator=(const AlbumIdleFlag&) = delete;

 private:
  quint8* flag_;
  quint8 value_;
};

} // namespace

ToolWindows::ToolWindows(MainServices& services, TAEHset& document, TInsiemeCornici& editor, ToolsWindow window)
    : services_(services), document_(document), editor_(editor), window_(window) {
  splashTimer_.setObjectName(QStringLiteral("FSplashTimer"));
  splashTimer_.setSingleShot(true);
  splashTimer_.setInterval(1500);
  QObject::connect(&splashTimer_, &QTimer::timeout, [this] { CloseSplash(); });
  splashTimer_.start();
}

ToolWindows::~ToolWindows() {
  // The windows made here call back into the service: they go first.
  delete searches_.data();
  delete keywords_.data();
}

// --- the hypertext searches and the link exploration --------------------------------------------

HypertextSearchHost ToolWindows::searchHost() {
  HypertextSearchHost host;
  host.Document = &document_;
  host.ShownPage = [this] { return editor_.MainPageNumber(); };
  host.ShowPage = [this](int page) { editor_.SetMainPageNumber(page); };
  host.RefreshPage = [this] { services_.Session->RefreshPage(); };
  // What changes the document or loads another runs as a command does: not
  // while another command runs, and an error is reported there.
  constexpr CommandRules rules{CommandGuard::Ready, false};
  host.OpenHypertextAddress = [this, rules](const QString& address) {
    services_.Window->RunCommand(rules, [this, address] { services_.Following->OpenHypertextAddress(address); });
  };
  host.OpenFileLink = [this, rules](TAEHoggetto* link) {
    services_.Window->RunCommand(rules, [this, link] { services_.Following->OpenFileLink(link); });
  };
  host.OpenAddress = [this](const QString& address) { services_.Following->OpenDesktopAddress(address); };
  host.DeleteAlbumObjects = [this, rules](std::vector<TAEHoggetto*>& objects) {
    services_.Window->RunCommand(rules, [this, &objects] { DeleteAlbumObjects(objects, false); });
  };
  host.SetModified = [this] { services_.Session->SetModified(true); };
  host.RequestDestroy = [this](TFricerca* window) {
    postPrivateMessage(window_.Main, ACM_DESTROY, controlParam(window), 0);
  };
  return host;
}

void ToolWindows::ShowSearchWindow(int tab, bool onTopByOption) {
  if (LowResources(true)) return;
  if (!searches_) {
    searches_ = new TFricerca(searchHost(), window_.Main);
    setSearchesOnTop(searches_, onTopByOption && searchesOnTopByOption());
  }
  searches_->ShowTab(tab);
  searches_->show();
  searches_->raise();
  searches_->activateWindow();
  // A window that is not always in front leaves the main window room beside it.
  if (!searches_->windowFlags().testFlag(Qt::WindowStaysOnTopHint) && window_.Main && window_.Main->isMaximized())
    window_.Main->showNormal();
  // Whatever the window manager does with the activation, an outdated tab is
  // refreshed now.
  searches_->FormActivate();
}

void ToolWindows::HypertextSearches() { ShowSearchWindow(TFricerca::TabSearch, true); }

void ToolWindows::LinkExploration() { ShowSearchWindow(TFricerca::TabExplore, false); }

TFricerca* ToolWindows::SearchesWindow() const { return searches_; }

void ToolWindows::MarkSearchesOutdated() {
  try {
    if (searches_) searches_->MarkOutdated();
  } catch (...) {
    absorbFailure("the searches window refreshes on its next activation anyway");
  }
}

bool ToolWindows::SearchesBusy() const { return searches_ && searches_->Searching(); }

void ToolWindows::ApplySearchesWindowOnTop() {
  if (searches_) setSearchesOnTop(searches_, searchesOnTopByOption());
}

void ToolWindows::AcmDestroy(const TPrivateMessage& message) {
  try {
    switch (message.LParam.number()) {
      case 0: {
        // Separate viewer windows free themselves; the windows that ask here
        // are the searches window and the shopping cart.
        QObject* window = message.WParam.control();
        if (window && window == searches_.data()) {
          searches_->deleteLater();
          searches_ = nullptr;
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

// --- the shopping cart --------------------------------------------------------------------------

void ToolWindows::OpenCart(TAEHoggetto* article) {
  QMainWindow* main = window_.Main;
  ServeCartFrom(
      main, window_.PageSetup,
      [printer = window_.PrinterSetup] {
        if (printer) printer->Execute();
      },
      [main](TFCart* window) { postPrivateMessage(main, ACM_DESTROY, controlParam(window), 0); });
  // The e-mail settings the cart asks for before it sends take F1 as the
  // window's do; releasing the cart gives the dialog back its default.
  if (HelpCommands* help = services_.Help.get())
    CartServices().AskEmailSettings = [help] { return help->AskEmailSettings(); };
  AddToCart(article);
}

void ToolWindows::ReleaseCart() { ReleaseProgramCart(); }

// --- keywords, slides and the index -------------------------------------------------------------

void ToolWindows::PageKeywords() {
  if (LowResources(true)) return;
  if (!keywords_) keywords_ = new TFKeywords(PageChoiceHost{&document_, &editor_}, window_.Main);
  TAEHbox* box = editor_.CurrentBox();
  if (!box) return;
  keywords_->ShowPageKeywords(box);
  keywords_->show();
  keywords_->raise();
  keywords_->activateWindow();
}

TFKeywords* ToolWindows::KeywordsWindow() const { return keywords_; }

void ToolWindows::ShowKeywordsOfEditStart(QObject* obj) {
  if (!keywords_ || !keywords_->isVisible()) return;
  if (auto* box = qobject_cast<TAEHbox*>(obj)) keywords_->ShowPageKeywords(box);
}

void ToolWindows::ShowKeywordsOfPageShown() {
  if (keywords_ && keywords_->isVisible()) keywords_->ShowPageKeywords(editor_.CurrentBox());
}

void ToolWindows::RefreshKeywordsWindow() {
  if (!keywords_) return;
  try {
    keywords_->Refresh();
  } catch (...) {
    absorbFailure("the keywords window shows the document again at its next refresh");
  }
}

void ToolWindows::Slides() {
  services_.Window->RunCommand(rulesOf(MainCommand::Slides), [this] {
    if (LowResources(true)) return;
    const int shown = editor_.MainPageNumber();
    // The dialog writes the document's pages: the page shown is committed
    // first, and shown again whatever the dialog does, with its caret.
    const KeptCaret caret(editor_);
    editor_.SetMainPageNumber(-1);
    struct ShowAgain {
      TInsiemeCornici& editor;
      int page;
      ~ShowAgain() {
        if (page < 0) return;
        try {
          editor.SetMainPageNumber(page);
        } catch (...) {
          absorbFailure("the editor shows a page again at the next page change");
        }
      }
    } showAgain{editor_, shown};
    TFslides dialog(PageChoiceHost{&document_, &editor_}, window_.Main);
    dialog.StartPage =
        shown >= 0 ? livePageByRef(document_, MakeRef(KindOrdinal(TOggettiHel::testoHtml), shown)) : nullptr;
    if (SlidesDialogHook) SlidesDialogHook(dialog);
    else ExecCentered(dialog);
    // The chain written into the pages (and a page renamed in the list) is
    // a change to keep: closing asks to save it.
    if (dialog.ChainChanged || dialog.PagesRenamed) services_.Session->SetModified(true);
  });
  // Also when another command held the guard.
  services_.Window->Refocus();
}

void ToolWindows::Index() {
  if (!services_.Window->Ready()) return;
  services_.Window->RunCommand(rulesOf(MainCommand::InsertIndex), [this] {
    if (LowResources(true) || !services_.Editing->Text()) return;
    TFindice dialog(PageChoiceHost{&document_, &editor_}, window_.Main);
    const int result = IndexDialogHook ? IndexDialogHook(dialog) : ExecCentered(dialog);
    if (result != TFindice::ResultOk || dialog.IndexLines.empty()) return;
    // The dialog may have changed what is active.
    TAEHTextAttributes* text = services_.Editing->Text();
    if (!text) return;
    text->InsertIndex(dialog.IndexLines, dialog.LinkMode, DocumentBytes(&document_, dialog.Eframe->text()));
    editor_.Modified = true;
    services_.Feedback->RefreshTextControls();
  });
  services_.Window->Refocus();
}

// --- the album and its clean-up -----------------------------------------------------------------

int ToolWindows::DeleteAlbumObjects(std::vector<TAEHoggetto*>& list, bool onlyUnused) {
  AlbumIdleFlag idle(&services_.Window->Idle());
  TFCancella cleanup(&document_, &editor_, window_.Main);
  cleanup.OnlyUnused = onlyUnused;
  cleanup.ShowHelp = [this](QWidget*) { services_.Help->ShowHelp(); };
  cleanup.SetObjects(list);
  const int result = CleanupHook ? CleanupHook(cleanup) : cleanup.exec();
  // OK deleted the objects and the references to them in the pages: a change
  // to save, whichever window asked for it (the searches window and the link
  // chooser do not say so themselves).
  if (result == 1 && services_.Session) services_.Session->SetModified(true);
  return 0;
}

int ToolWindows::ShowAlbum(int tab, TAEHoggetto* preset) {
  AlbumHost host;
  host.Links = services_.Following->DialogHost();
  host.Links.ShowPage = [this](int page) { editor_.SetMainPageNumber(page); };
  host.DeleteAlbumObjects = [this](std::vector<TAEHoggetto*>& list, bool onlyUnused) {
    DeleteAlbumObjects(list, onlyUnused);
  };
  host.SetModified = [this] { services_.Session->SetModified(true); };
  host.ShowHelp = [this](QWidget*) { services_.Help->ShowHelp(); };
  host.RefreshPage = [this] { services_.Session->RefreshPage(); };
  host.OpenFileHook = services_.OpenDialogHook;
  host.ChooserRun = services_.LinkChooserHook;
  host.CloseSearchWindow = [this] {
    if (searches_) searches_->close();
  };
  // The outside editor of an image or file: the album waits for the one it
  // started last.
  auto editorWait = std::make_shared<QPointer<TProcessWait>>();
  host.StartEditor = [editorWait](const QString& file, std::function<void()> done, QString& program) {
    *editorWait = ::StartEditor(file, [done = std::move(done)](TProcessWait*) { done(); }, &program);
    return !editorWait->isNull();
  };
  host.StopWaiting = [editorWait] {
    if (*editorWait) ::StopWaiting(editorWait->data());
    *editorWait = nullptr;
  };
  host.ChooseImage = [this](QWidget* parent, TAEHoggetto*& registered) -> std::unique_ptr<TAEHoggetto> {
    registered = nullptr;
    TFimmagini chooser(&document_, parent);
    chooser.Mode = 2;
    chooser.OnHelp = [this] { services_.Help->ShowHelp(); };
    services_.Plugins->LendImagePlugins(chooser);
    const int result = RunModalOrHook(services_.ImageChooserHook, chooser);
    if (result != 1 || !chooser.ChosenImage) return nullptr;
    std::unique_ptr<TAEHoggetto> fresh = chooser.ReleaseChosen(chooser.ChosenImage);
    if (!fresh) registered = chooser.ChosenImage;
    return fresh;
  };
  TFalbum album(std::move(host), window_.Main);
  if (tab >= 0) album.SetTab(tab);
  album.PresetObject = preset;
  const int result = AlbumHook ? AlbumHook(album) : album.exec();
  // The page shown holds its own copies of the HTML code objects in it and
  // its head code, stored again with its next edit: shown again, unchanged
  // as the album leaves it, it takes the snippets the album wrote.
  if (album.SnippetsWritten() && editor_.MainPageNumber() >= 0) editor_.ShowPageAgain();
  return result;
}

void ToolWindows::Album() {
  if (LowResources(true)) return;
  services_.Session->RefreshPage();
  try {
    ShowAlbum(-1, nullptr);
  } catch (...) {
    absorbFailure("an album that fails leaves the document as far as it got");
  }
  services_.Window->Refocus();
}

void ToolWindows::PageList() {
  if (LowResources(true)) return;
  services_.Session->RefreshPage();
  ShowAlbum(TFalbum::TabPages, nullptr);
  services_.Window->Refocus();
}

// --- the tools and the about box ----------------------------------------------------------------

void ToolWindows::CloseSplash() {
  splashTimer_.stop();
  if (!SplashForm) return;
  SplashForm.reset();
  editor_.update();
}

void ToolWindows::WordCount() {
  if (LowResources(true)) return;
  WordCountHost host;
  host.Document = &document_;
  host.MainEditor = &editor_;
  host.ShowHelp = [this](QWidget*) { services_.Help->ShowHelp(); };
  TFwordcount dialog(std::move(host), window_.Main);
  RunModalOrHook(services_.ToolDialogHook, dialog);
  services_.Window->Refocus();
}

void ToolWindows::Toolbars() {
  if (LowResources(true)) return;
  TFtoolbar dialog(window_.Main, window_.Main);
  RunModalOrHook(services_.ToolDialogHook, dialog);
  services_.Window->Refocus();
}

void ToolWindows::WindowList() {
  if (LowResources(true)) return;
  TFFinestre dialog(window_.Main, window_.Main);
  RunModalOrHook(services_.ToolDialogHook, dialog);
  services_.Window->Refocus();
}

void ToolWindows::About(bool closeCaption) {
  TFabout about(window_.Main);
  about.BOk->show();
  if (closeCaption) about.BOk->setText(QStringLiteral("Chiudere"));
  RunModalOrHook(services_.ToolDialogHook, about);
  services_.Window->Refocus();
}
