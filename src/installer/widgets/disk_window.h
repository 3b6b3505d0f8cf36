#pragma once
// TfDisk ("Inserisci il prossimo disco"): asks for the next disk of an
// installation, or for the folder that holds it. Leaving it without OK asks
// whether to end the installation; either way the copy then goes on from the
// folder left in the path field, unless the user chose to end.

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TQoDirTree;

class TfDisk : public QDialog {
  Q_OBJECT
 public:
  explicit TfDisk(QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QToolButton* SpeedButton2 = nullptr;
  TQoDirTree* QoDirTree1 = nullptr;
  QPushButton* Bok = nullptr;
  QPushButton* Button3 = nullptr;
  bool OkPressed = false;

  // Called when the user confirms ending the installation.
  std::function<void()> OnStopInstallation;

  void FormShow();
  void BokClick();
  void SpeedButton2Click();
  // The close question; true when the window may close.
  bool FormCloseQuery();

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
};
