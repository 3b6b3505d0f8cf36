#pragma once
// The tool windows of the main window: the hypertext searches and the link
// exploration (one window, TFricerca, made on first use, freed on ACM_DESTROY
// once it has closed), the shopping cart of the cart links, the keywords
// window (made on first use and kept), the slide sequence, the index, the
// album of shared objects and its clean-up window, the word count, the
// toolbars dialog, the window list, the about box and the start-up splash
// it also is. The command table calls it; the window lends it its widgets
// (ToolsWindow). The links the searches window follows are Following's; the
// album's dialogs borrow the link dialogs of Following and the plug-ins of
// Plugins.

#include "dialogs/links/widgets/link_dialogs.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <vector>

class QDialog;
class QMainWindow;
class QObject;
class TAEHTextAttributes;
class TAEHoggetto;
class TAEHset;
class TFCancella;
class TFabout;
class TFKeywords;
class TFalbum;
class TFimmagini;
class TFindice;
class TFricerca;
class TFslides;
class TInsiemeCornici;
class TPageSetupDialog;
class TPrinterSetupDialog;
struct MainServices;
struct HypertextSearchHost;
class TPrivateMessage;

// The window's widgets the tool windows work with.
struct ToolsWindow {
  // The main window: the windows' parent, what the toolbars dialog and the
  // window list work on, and where the windows post ACM_DESTROY.
  QMainWindow* Main = nullptr;
  // The window's page set-up and printer set-up (the cart prints with them).
  TPageSetupDialog* PageSetup = nullptr;
  TPrinterSetupDialog* PrinterSetup = nullptr;
};

class ToolWindows {
 public:
  ToolWindows(MainServices& services, TAEHset& document, TInsiemeCornici& editor, ToolsWindow window);
  virtual ~ToolWindows();
  ToolWindows(const ToolWindows&) = delete;
  ToolWindows& operator=(const ToolWindows&) = delete;

  // --- the hypertext searches and the link exploration ------------------------------------------
  // "&Ricerche ipertestuali..." (in front by "CercaTop") and "&Esplorazione
  // dei collegamenti...": the one searches window on their tab.
  void HypertextSearches();
  void LinkExploration();
  // The searches window (made when missing) shown on a tab; a window made
  // here stays in front when onTopByOption and the option "CercaTop" say so.
  void ShowSearchWindow(int tab, bool onTopByOption);
  // The searches window when made, else nullptr.
  TFricerca* SearchesWindow() const;
  // A document was loaded: the searches window refreshes what it shows.
  void MarkSearchesOutdated();
  // The searches window scans meanwhile: the save reminder waits.
  bool SearchesBusy() const;
  // "CercaTop" applied to the open searches window.
  void ApplySearchesWindowOnTop();
  // ACM_DESTROY: LParam 0 frees the non-modal window in WParam that asked
  // (the searches window or the cart); another LParam but 2 is told.
  void AcmDestroy(const TPrivateMessage& message);

  // --- the shopping cart ------------------------------------------------------------------------
  // The cart of an add-to-cart link (the article), or shown alone
  // (nullptr); the cart's host is the main window while it lives.
  void OpenCart(TAEHoggetto* article);
  // Frees the cart and takes the main window out of the cart's host.
  void ReleaseCart();

  // --- keywords, slides and the index -----------------------------------------------------------
  // "Parole c&hiave..." (Ctrl+K): the keywords window on the page of the
  // box to act on.
  void PageKeywords();
  // The keywords window when made, else nullptr.
  TFKeywords* KeywordsWindow() const;
  // An edit start in a text box while the keywords window is shown.
  // (Virtual: the selection feedback's tests count it.)
  virtual void ShowKeywordsOfEditStart(QObject* obj);
  // Another page shown in the editor (from a list of a tool window, a link,
  // the history): the keywords window, when shown, follows it at once, so
  // that its rows and buttons never act on a page that is gone.
  void ShowKeywordsOfPageShown();
  // After a load: the keywords window (when made) shows the new document.
  void RefreshKeywordsWindow();
  // "&Diapositive...": the page shown is closed (committed), the slide
  // sequence dialog runs on it as the start page, and it is shown again;
  // the focus goes back to the text also when another command held the
  // guard.
  void Slides();
  // "Indice...": the index dialog, then its lines at the caret. Nothing
  // while a command runs.
  void Index();
  // Run the slide and index dialogs in place of showing them modally
  // (tests); each answers the dialog's result.
  std::function<int(TFslides& dialog)> SlidesDialogHook;
  std::function<int(TFindice& dialog)> IndexDialogHook;

  // --- the album and its clean-up ---------------------------------------------------------------
  // "&Album immagini - files - pagine e cancellazioni...", and "&Lista
  // pagine..." / "&Cancella pagine..." (the album on its pages tab).
  void Album();
  void PageList();
  // The album on a tab (-1: its own choice) with an object selected once it
  // shows (nullptr: none); its modal result.
  int ShowAlbum(int tab, TAEHoggetto* preset);
  // The clean-up window on the objects (only those that seem unused, with
  // onlyUnused), the idle flag cleared meanwhile; answers 0.
  int DeleteAlbumObjects(std::vector<TAEHoggetto*>& list, bool onlyUnused);
  // Run the album and the clean-up window in place of showing them modally
  // (tests); each answers the window's result.
  std::function<int(TFalbum& album)> AlbumHook;
  std::function<int(TFCancella& cleanup)> CleanupHook;

  // --- the tools and the about box --------------------------------------------------------------
  void WordCount();
  void Toolbars();
  void WindowList();
  // The about box with its button shown, captioned "Chiudere" when asked
  // from the window itself (closeCaption).
  void About(bool closeCaption = false);
  // Frees the start-up splash; the splash timer does so 1500 ms after the
  // service was made.
  void CloseSplash();
  const QTimer& SplashTimer() const { return splashTimer_; }

 private:
  HypertextSearchHost searchHost();

  MainServices& services_;
  TAEHset& document_;
  TInsiemeCornici& editor_;
  ToolsWindow window_;
  QPointer<TFricerca> searches_;
  QPointer<TFKeywords> keywords_;
  QTimer splashTimer_;
};

// The about box shown as the start-up splash; freed by the splash timer of
// the main window's tool windows, or by the program's end.
extern std::unique_ptr<TFabout> SplashForm;
