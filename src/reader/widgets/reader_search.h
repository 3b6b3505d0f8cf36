#pragma once
// The reader's search commands: the search window (TFcerca, search without
// replace), made by the first search command and kept, opened on its
// keyword or word tab; the repetition of the last search in the page (F3)
// and in the following pages (F4); and Enter in the toolbar's quick search
// box. The command table calls it; the window lends its status bar and the
// parent of the search window through ReaderSearchWindow, and a term the
// frames view does not show switches that view off through the page
// commands.

#include <QPointer>

class QLineEdit;
class QStatusBar;
class QWidget;
class TAEHset;
class TFcerca;
class TInsiemeCornici;
struct ReaderServices;

// What the search commands need of the reader's window.
struct ReaderSearchWindow {
  // The search window's parent.
  QWidget* Parent = nullptr;
  // The status bar: the search's simple text, and the end of a search
  // through the hypertext.
  QStatusBar* StatusBar = nullptr;
};

class ReaderSearch {
 public:
  ReaderSearch(TAEHset& document, TInsiemeCornici& editor, ReaderSearchWindow window, ReaderServices& services);
  ~ReaderSearch();
  ReaderSearch(const ReaderSearch&) = delete;
  ReaderSearch& operator=(const ReaderSearch&) = delete;

  // The search window, made when missing; the one made, else nullptr.
  TFcerca* Window();
  TFcerca* Made() const;

  // The keyword tab when the publication has keywords or the command came
  // from the menu or a keywords link, else (the toolbar's button) the word
  // tab.
  void KeywordSearch(bool fromMenu);
  // The word tab ("&Cerca...", "Cerca con &operatori...").
  void Search();
  // F3 and F4: the search again in the page, or on through the following
  // pages; without a search window, Search.
  void RepeatInPage();
  void RepeatInHypertext();
  // Enter in the quick search box: its text found in the page, else in the
  // following pages; true when the key is swallowed.
  bool QuickSearchKeyPress(QLineEdit& box, int key);

  // What the window tells an open search window: a page change starts its
  // page search afresh, a publication shown its keyword lists; it goes when
  // the window closes.
  void ResetPageSearch();
  void ResetKeywordLists();
  void Close();

 private:
  TAEHset& document_;
  TInsiemeCornici& editor_;
  ReaderSearchWindow window_;
  ReaderServices& services_;
  QPointer<TFcerca> fcerca_;
};
