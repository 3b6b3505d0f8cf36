#pragma once
// TFemail: the dialog that asks once for the SMTP server and the sender
// address before the first form is sent by e-mail (also opened by the main
// window's e-mail options and the shopping cart). It reads and writes the
// options "smtp1" and "email1".

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class TFemail : public QDialog {
  Q_OBJECT
 public:
  explicit TFemail(QWidget* parent = nullptr);

  QLabel* Label3;
  QLabel* Label1;
  QLineEdit* Esmtp;
  QLabel* Label2;
  QLineEdit* Email;
  QPushButton* Button1;

  // F1: the program's help, when the main window gives it.
  std::function<void(QWidget* Sender)> OnHelp;

  void FormShow();
  void FocusSmtp();
  void Button1Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QTimer* focusTimer_;
};

// Runs the dialog modally; true when confirmed with Ok.
bool ShowEmailSettings(QWidget* parent = nullptr);
