#pragma once
// TFwordcount ("Conteggio parole"): words, paragraphs and characters of the
// selection of the main editor, of the page of its current text box and of
// the whole hypertext. Two options (kept as "WordCountNumbers" and
// "WordCountSpaces") say whether numbers count as words and separators as
// characters; the letters of a word are those of the document's code page.
//
// The hypertext is counted page by page in the main thread, the window
// repainting between pages; the page the current text box shows, and a page
// edited in another frame, count with their texts as edited, every other
// page with its stored text. A document of
// more than 50 live pages is counted only when the author presses "Conta!".
// While a count runs the dialog does not close.

#include "foundation/widgets/property_form.h"

#include <QPointer>
#include <functional>
#include <map>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class TAEHset;
class TAEHCustomFrameSet;

// What the word count needs of the main window.
struct WordCountHost {
  // The open document (mainAEHset) and the main editor (Editor).
  TAEHset* Document = nullptr;
  QPointer<TAEHCustomFrameSet> MainEditor;
  // F1 (TMainForm.ShowHelp).
  std::function<void(QWidget* form)> ShowHelp;
};

// Words, paragraphs and characters, as CountWords adds them up.
struct WordTotals {
  int Words = 0;
  int Paragraphs = 0;
  int Characters = 0;
};

class TFwordcount : public PropertyForm {
  Q_OBJECT
 public:
  explicit TFwordcount(WordCountHost host, QWidget* parent = nullptr);
  ~TFwordcount() override;

  // --- components ------------------------------------------------------------------------
  QLabel *Label8 = nullptr, *Label3 = nullptr, *Label5 = nullptr;
  QLabel *Label4 = nullptr, *Label1 = nullptr, *Label2 = nullptr;
  QLabel *LSelText = nullptr, *LselTextPar = nullptr, *LselTextChar = nullptr;
  QLabel *Lpage = nullptr, *LpagePar = nullptr, *LpageChar = nullptr;
  QLabel *Lhypertext = nullptr, *LhypertextPar = nullptr, *LhypertextChar = nullptr;
  QPushButton *BCalcHyp = nullptr, *Button1 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QCheckBox *CBnumbers = nullptr, *CBspaces = nullptr;

  // Bit 0: numbers count as words; bit 1: separators count as characters.
  int Options() const { return options_; }
  bool Busy() const { return busy_; }
  // Documents with more live pages wait for "Conta!".
  static constexpr int AutoCountLimit = 50;

  // --- handlers ----------------------------------------------------------------------------
  void FormShow();
  // The selection and the page of the current box (rows one and two).
  void CountCurrent();
  // The whole hypertext (row three).
  void CountHypertext();
  void BCalcHypClick();
  void CBChange();
  void Button1Click();
  bool FormCloseQuery() const { return !busy_; }

  // The totals the rows show.
  WordTotals SelectionTotals() const { return selection_; }
  WordTotals PageTotals() const { return page_; }
  WordTotals HypertextTotals() const { return hypertext_; }
  // Runs after each page of a hypertext count (tests look in there).
  std::function<void(int page)> OnPageCounted;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;

 private:
  void readOptions();
  int codePage() const;
  static void showTotals(const WordTotals& totals, QLabel* words, QLabel* paragraphs, QLabel* characters);

  WordCountHost host_;
  int options_ = 0;
  bool busy_ = true;
  bool hypertextCounted_ = false;
  int busyOkPresses_ = 0;
  // The page the live counts stand for (-1: none), and those counts.
  int livePage_ = -1;
  WordTotals selection_, page_, hypertext_;
  // The pages edited in the other frames shown, by slot, as edited.
  std::map<int, WordTotals> otherLivePages_;
};
