#pragma once
// TFScegliApriHtml ("Apri"): what the author wants done with an HTML file he
// opens. A page without the marker of this program's export can be imported
// into the open hypertext, become the first page of a new one, or be the
// start page of a new hypertext made of the pages its links reach (RGkind,
// choices 0-2). A page exported from a hypertext names that hypertext: the
// page can be edited there, a copy of the hypertext opened, or the page
// copied into a new or the open hypertext (RGaeh, choices 3-6). When that
// hypertext cannot be found, "Cerca..." looks for it, and choices 3 and 4 ask
// before they fall back to importing the HTML. Copying the page out of its
// hypertext (choices 5 and 6) is the link-target chooser's paste mode.

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;

class TFScegliApriHtml : public QDialog {
  Q_OBJECT
 public:
  explicit TFScegliApriHtml(QWidget* parent = nullptr);

  // --- components -------------------------------------------------------------------------
  QGroupBox *RGkind = nullptr, *RGaeh = nullptr;
  // The items of the two groups, in their order (choices 0-2 and 3-6).
  QList<QRadioButton*> KindItems, AehItems;
  QLabel *LText = nullptr, *LNote = nullptr;
  QPushButton *BCerca = nullptr, *BOk = nullptr, *BAnnulla = nullptr;

  // --- state --------------------------------------------------------------------------------
  // The hypertext the page was exported from (empty: none), set before the
  // dialog is shown; "Cerca..." may replace it.
  QString SourceHypertext;
  // The choice made, 0..6, read after OK.
  int Choice = 0;

  // Tests answer the search for the hypertext instead of the file-search
  // dialog; true with a file chosen.
  std::function<bool(QString& file)> FindHook;

  // --- handlers -----------------------------------------------------------------------------
  // Shows the group that fits SourceHypertext and the text about it.
  void FormShow();
  void BCercaClick();
  void BOkClick();
  // Whether the choice fits the page (0-2 without a hypertext, 3-6 with one).
  bool ChoiceOffered(int choice) const;
  bool SourceExists() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QTimer* front_ = nullptr;
};
