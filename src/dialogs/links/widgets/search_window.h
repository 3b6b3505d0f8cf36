#pragma once
// TFcerca ("Cerca:"): the non-modal window that finds pages by keyword, finds
// a word (or two pairs of words) in the page shown and the following pages,
// and replaces in the page or through the hypertext.
//
// Two modes, fixed by the host before the window first shows:
// - document mode (WrapperPanel nullptr): it searches the open document
//   through the main editor. The main window keeps one instance and reaches
//   it through its search commands; the window reaches the main window only
//   through SearchWindowHost.
// - snippet mode (WrapperPanel set): it searches the HTML snippet editor of
//   that panel and, when OnNextItem is set, asks the host to move on to its
//   next item when the snippet shown holds no further occurrence (the album,
//   the property dialogs with a snippet sheet each keep their own instance).
//
// Its options are kept under the option subkey "finds" (document mode) or
// "wfinds" (snippet mode). The plain rules (closing up the word boxes, the
// page stepping, the replace and snippet loops) are in document/page_search.h.

#include "document/page_search.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TAEHCustomFrameSet;
class TAEHListView;
class TAEHoggetto;
class TAEHset;
class TQoSingleTimer;
class TRadioGroup;
class TWrapperPanel;

// What the window needs of the main window in document mode.
struct SearchWindowHost {
  // The open document (mainAEHset) and the main editor (Editor).
  TAEHset* Document = nullptr;
  QPointer<TAEHCustomFrameSet> MainEditor;
  // The main window's status bar: its simple text; an empty text leaves
  // the simple-panel mode.
  std::function<void(const QString& text)> ShowStatus;
  // Holds the save reminder back (true) while a command of the window works
  // in the main editor, and lets it go again (false) when it has ended: the
  // main window's commands then follow what it changed.
  std::function<void(bool hold)> HoldSaveReminder;
  // The main window's frames view switched on: its NestedButton released and
  // its click run (a term found by the page match lies in a part the view
  // shown does not show). Empty: the view stays as it is.
  std::function<void()> ShowFramesView;
  // The window became active (true) or stopped being active (false): the
  // main window's edit menu and clipboard keys step aside meanwhile.
  std::function<void(bool active)> Activated;
  // The font character set of the open document (1 is the default one).
  std::function<int()> FontCharset;
  // The page the main editor shows is stored with the edits not yet stored,
  // so that a search through the stored pages reads what the author sees.
  std::function<void()> RefreshPage;
};

class TFcerca : public QDialog {
  Q_OBJECT
 public:
  explicit TFcerca(SearchWindowHost host = {}, QWidget* parent = nullptr);
  ~TFcerca() override;

  // --- set by the host before the window shows -------------------------------------------------
  // Snippet mode when set.
  QPointer<TWrapperPanel> WrapperPanel;
  // Snippet mode: the host shows its next item in the panel, or sets Stop
  // when it has none.
  std::function<void(QObject* Sender, bool& Stop)> OnNextItem;
  // Snippet mode: who the item shown is (the search ends when an item comes
  // back); empty when the host cannot say.
  std::function<std::optional<std::int64_t>()> CurrentItemId;

  // --- components --------------------------------------------------------------------------------
  QTabWidget* PageControl1 = nullptr;
  QWidget *TSkey = nullptr, *TSparola = nullptr, *TSsost = nullptr, *TSdove = nullptr, *TSlista = nullptr;
  QWidget* PanelTit = nullptr;
  QLabel* LabelTit = nullptr;
  // The keyword tab.
  QLineEdit* Edit1 = nullptr;
  TAEHListView *AEHListViewKW = nullptr, *AEHListViewPag = nullptr;
  QLabel* Label3 = nullptr;
  // The word tab.
  QComboBox *Edit2 = nullptr, *Edit3 = nullptr, *Edit5 = nullptr, *Edit6 = nullptr;
  QWidget* PanelOp = nullptr;
  QToolButton* Bcancel = nullptr;
  QCheckBox *CBcomp1 = nullptr, *CBcaps1 = nullptr;
  QPushButton *BCNellaPagina = nullptr, *BContinuaNellIpertesto = nullptr, *BAllHtml = nullptr,
              *SpeedButton1 = nullptr;
  TAEHListView* AEHListViewPagPar = nullptr;
  // The replace tab.
  QComboBox *EsostSrc = nullptr, *EsostDest = nullptr;
  QCheckBox *CBcomp = nullptr, *CBcaps = nullptr, *CBconferma = nullptr, *CBconfT = nullptr;
  TRadioGroup* RGparti = nullptr;
  QPushButton *Bcerca2 = nullptr, *Bsost = nullptr, *BsostTutte = nullptr, *BSostTutteIpertesto = nullptr,
              *BSostAllHtml = nullptr;

  // --- interfaces ----------------------------------------------------------------------------------
  // Shows the window, raised and active, on one of its tabs.
  void ShowOnTab(QWidget* tab);
  // Shows the window in front with the keyboard, also when it was open
  // behind another window.
  void ShowInFront();
  void SaveOptions();
  void ReadOptions();
  // The page-search button back to its start; in document mode the replace
  // tab offered again unless the main editor is read-only.
  void ResetPageSearch();
  // Document mode: the keyword list reloaded, no keyword chosen, no page
  // listed (for a keyword or for the words).
  void ResetKeywordLists();
  // The frame set searched: the main editor, or the panel's editor.
  TAEHCustomFrameSet* SearchFrameSet() const;
  bool SnippetMode() const { return !WrapperPanel.isNull(); }
  // The search options byte: bit 0 whole words, bit 1 match case.
  int SearchOptionsByte() const;
  // The index of the keyword chosen (-2 none yet, -1 after a reset).
  int SelectedKeyword() const { return selectedKeyword_; }

  // --- handlers --------------------------------------------------------------------------------
  void FormShow();
  void FormActivate();
  void FormDeactivate();
  void FormClose();
  // Enter in Edit1: the first keyword that begins with its text.
  void Edit1KeyPress();
  void AEHListViewKWClick();
  void AEHListViewPagClick();
  void SpeedButton1Click();
  void AEHListViewPagParClick();
  // Find in the page; true when an occurrence was selected.
  bool BCNellaPaginaClick();
  // Find in the following pages (snippet mode: the host's items); true when
  // an occurrence was selected.
  bool BContinuaNellIpertestoClick();
  void BcancelClick();
  void Bcerca2Click();
  void BsostClick();
  void BsostTutteClick();
  void BSostTutteIpertestoClick();
  // F3 and F4; true when the key is consumed.
  bool FormKeyDown(int key, Qt::KeyboardModifiers shift = Qt::NoModifier);
  void PageControl1Change();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void bind();
  void applyOptions();
  void offerReplaceTab(bool offered);
  void selectKeyword(int row);
  void reloadKeywords();
  void showStatus(const QString& text);
  void companionChanged(QComboBox* box);
  // In-page replacing with the confirmation given (empty: none), over the
  // whole page whatever the place of the caret.
  ReplaceLoopResult replaceAllInPage(const std::function<ReplaceAnswer()>& ask);
  bool replaceSelected();
  // The next occurrence after the selection, or the first of the page.
  std::optional<FoundPlace> findNextPlace(const QString& text, bool fromPageTop = false);
  bool askNextItem();
  bool searchItems(const QString& text);
  void replaceThroughDocument(const std::function<ReplaceAnswer()>& ask);
  void replaceThroughItems(const std::function<ReplaceAnswer()>& ask);
  QString optionKey() const;
  // The document searched (the panel's in snippet mode) and its code page.
  TAEHset* searchedDocument() const;
  int codePage() const;
  // A search text in the document's bytes; none when the code page cannot
  // hold one of its characters.
  std::optional<std::string> searchBytes(const QString& text) const;
  // The four word boxes, the word given in place of the first.
  SearchTerms wordTerms(const QString& word) const;
  // The page whose keyword slots count for a page of the document: the
  // main editor's instance of it while it is shown, else the page itself.
  const TAEHoggetto& keywordSlotsOf(const TAEHoggetto& page) const;

  SearchWindowHost host_;
  TQoSingleTimer* frontTimer_ = nullptr;
  int selectedKeyword_ = -2;
  bool syncing_ = false;
  bool optionsRead_ = false;
};

// The find window a dialog keeps for one of its snippet panels: made on
// first use with the dialog as its parent (so it goes with the dialog),
// searching only the snippet shown.
class SnippetSearchWindow {
 public:
  SnippetSearchWindow(QWidget* owner, TWrapperPanel* panel) : owner_(owner), panel_(panel) {}
  // Makes the window once and shows it when hidden; nothing when resources
  // are low.
  void Open();
  // A key on the panel's sheet: while the window exists every key goes to
  // it, otherwise F3 and F4 open it. True when the key is consumed.
  bool Key(int key, Qt::KeyboardModifiers modifiers);
  TFcerca* Window() const { return window_.data(); }

 private:
  QWidget* owner_;
  TWrapperPanel* panel_;
  QPointer<TFcerca> window_;
};
