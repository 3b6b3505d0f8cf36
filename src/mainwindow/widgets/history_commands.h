#pragma once
// The main window's two records of the pages the editor showed. The history:
// one "oxel://" address per page shown (VisitedPages), behind the back and
// forward items and the history combo, each step replayed through the
// window's address handling. The recent pages: the items after a separator
// in four menus, the newest first, each holding its page index as its data;
// in two menus an item shows its page, in the other two it makes a quick
// special link to it. Both are fed by the editor's page change (PageShown),
// which also shows the page's remark (Remarks) and number (Pages) and has
// an open find window search the pages afresh (Search); a step is replayed
// as Following opens an "oxel:" address, a quick special link made by
// Links. The window makes the widgets and lends them through HistoryWindow.

#include "editor/visited_pages.h"

#include <functional>
#include <vector>

class QAction;
class QComboBox;
class QMenu;
class TAEHset;
class TInsiemeCornici;
struct MainServices;

// The window's widgets and flags the page history works with.
struct HistoryWindow {
  // The history's combo, and the back and forward buttons and menu items.
  QComboBox* Combo = nullptr;
  QAction *Back = nullptr, *Forward = nullptr, *BackItem = nullptr, *ForwardItem = nullptr;
  // A menu of recent pages: its items follow Separator. A show-page menu's
  // separator is shown only while pages follow it; an item of another menu
  // makes a quick special link to its page.
  struct RecentMenu {
    QMenu* Menu = nullptr;
    QAction* Separator = nullptr;
    bool ShowsPage = true;
  };
  std::vector<RecentMenu> RecentMenus;
  // The window's flag set while a page change runs (this service sets it
  // around its own); the combo's choice is ignored while it is set.
  bool* PageChanging = nullptr;
  // Set by the window while a link is followed: no history step then.
  const bool* FollowingLink = nullptr;
};

class HistoryCommands {
 public:
  // At most this many recent pages follow each menu's separator.
  static constexpr int MaxRecentPages = 15;

  HistoryCommands(MainServices& services, TInsiemeCornici& editor, TAEHset& document, HistoryWindow window);
  // What other services ask of the history is virtual: their tests record it.
  virtual ~HistoryCommands() = default;
  HistoryCommands(const HistoryCommands&) = delete;
  HistoryCommands& operator=(const HistoryCommands&) = delete;

  // The editor's page change: the page's remark and number shown, and,
  // unless an entry is being replayed or the editor shows a temporary copy,
  // the page's address visited (after the selected entry) and the page
  // listed as recent.
  void PageShown();
  // One entry back or forward, or the entry the combo selects; none while a
  // link is followed, and none inside another step.
  void Back();
  void Forward();
  void ComboChosen();
  const VisitedPages& Visited() const { return visited_; }
  // Runs work that shows pages in the editor only as its means (the
  // catalogue copies its template into every product page through the
  // editor): those pages are no visits and enter neither the history nor the
  // recent pages. The page shown when the work ends (the catalogue's main
  // page, or the author's page again) is visited as after any page change,
  // so that back leads to the page the author was on.
  void RunUnrecorded(const std::function<void()>& work);
  // The document was saved under another name: the history's entries of it
  // follow it there (VisitedPages::RenameDocument), and the combo and the
  // back and forward items show the history as it then is.
  void DocumentRenamed(const QString& formerFile, const QString& newFile);
  // Another hypertext takes the place of the one open: the entries of an
  // unsaved one go (their addresses name no file).
  void DocumentReplaced();

  // The page at the top of each menu's recent pages; a page already listed
  // only takes its new caption, "title (@index)". Deleted and missing pages
  // are not listed; beyond MaxRecentPages the oldest item goes.
  virtual void AddRecentPage(int page);
  // Every recent item freed (the menus' own items stay).
  void ClearRecentPages();
  // Pages 0 up to MaxRecentPages - 1, so the highest index on top.
  void FillRecentPages();
  // The items of the show-page menus take the pages' plain titles; the
  // items of pages deleted since they were listed leave every menu.
  void RefreshRecentPageCaptions();
  // The items of pages deleted since they were listed leave every menu: run
  // as each menu of recent pages opens, so that none offers a page that is
  // gone (a quick link to it made nothing, and its item stayed).
  void DropDeletedRecentPages();
  // The box shows the page number and the editor the page (not while the
  // editor's own page change runs). A page deleted since it was listed is
  // shown no more: its items go and the page shown stays, with its number.
  void ShowRecentPage(int page);

 private:
  // The file the entries name for the open document: none while it has no
  // name of its own (a new one, or one started from a template or a model,
  // whose entries must never lead to that file).
  QString documentFile() const;
  bool pageIsLive(int page) const;
  // The items of the page leave the four menus.
  void dropRecentPage(int page);
  void goToEntry(int index);
  // The combo lists the entries and selects the selected one; back and
  // forward are enabled where there is an entry to go to.
  void showEntries();
  void stepTo(int index);
  // The entry next to the selected one in the direction (-1 back, +1
  // forward) that does not name a page since deleted from the open document;
  // -1 when there is none.
  int nextEntry(int direction) const;

  MainServices& services_;
  TInsiemeCornici& editor_;
  TAEHset& document_;
  HistoryWindow window_;
  VisitedPages visited_;
  // Off while an entry is replayed: its page change adds no entry.
  bool recording_ = true;
  // Off while a step runs: no step starts inside another.
  bool navigation_ = true;
};
