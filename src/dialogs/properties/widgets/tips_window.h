#pragma once
// TTipForm: the small window that greets the author at program start with a
// tip chosen at random ("Sapevate che...?"). It stays on top and is not
// modal: the main window works while it is open. "Chiudi" writes its check
// box to the option "TipOfTheDay", and so does any other way of closing it
// once the author changed the box; closing it by any way writes
// "TipPassed" = "44", so that a start during which it never closed (the
// program stalled) leaves "KO"
// and the next start does not show it again. While a modal window the
// author must answer is open it steps aside, and comes back as it was once
// that window is answered.

#include <QDialog>
#include <QStringList>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

// The compiled-in tips, one a line, lines ended by CR LF.
extern const char* const TipsText;
QStringList TipsFromText(const char* text);

class TTipForm : public QDialog {
  Q_OBJECT
 public:
  explicit TTipForm(QWidget* parent = nullptr);

  QStringList Tips;

  QLabel *Header = nullptr, *TipHelp = nullptr, *TipText = nullptr, *Image1 = nullptr, *LabelAV = nullptr;
  QCheckBox* ShowAtStart = nullptr;
  QPushButton *Next = nullptr, *CloseBtn = nullptr;

  // F1: the program's help for dialogs with this window; LabelAV: the
  // maker's contact page. Unset: nothing happens.
  std::function<void(QWidget*)> ShowHelp;
  std::function<void()> OpenContactPage;

  void FormShow();
  void NextClick();
  void OkClick();

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showRandomTip();
  void formClose();
  void writeShowAtStart();
  bool closed_ = false;
  bool checkedAtShow_ = false;
  bool hiddenWhileBlocked_ = false;
  bool comingBack_ = false;
};
