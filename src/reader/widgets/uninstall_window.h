#pragma once
// The uninstall window "Deinstallazione" of the reader started with a
// publication's identifier and "/DEINST": 300 ms after it is shown it asks
// for confirmation and runs the uninstall (TDeinstaller), showing each file
// it handles; closing it reports what could not be deleted and hands the
// deletion of the reader itself to its temporary copy.

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class TDeinstaller;

class TFdeInst : public QDialog {
  Q_OBJECT
 public:
  // readerPath: the running reader's file; identifier: parameter 1 of the
  // command line.
  TFdeInst(const QString& readerPath, const QString& identifier, QWidget* parent = nullptr);
  ~TFdeInst() override;

  QLabel* ImageSet1 = nullptr;
  QLabel* Label25 = nullptr;
  QLabel* Label1 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QPushButton* BAnnulla = nullptr;
  QTimer* Timer1 = nullptr;

  void FormShow();
  void Timer1Timer();
  // The report and the hand-over; the window always closes.
  void FormCloseQuery();
  void BannullaClick() { close(); }

  TDeinstaller& Deinstaller() { return *deinstaller_; }
  // True once the user confirmed and the uninstall ran.
  bool Uninstalled() const { return uninstalled_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  std::unique_ptr<TDeinstaller> deinstaller_;
  bool uninstalled_ = false;
  bool closed_ = false;
  bool running_ = false;
};

// The reader started with "/DEINST": the uninstall window for the identifier
// (parameter 1), with the start-up's folder clean-up, shown modally until it
// closes. readerPath: the running reader's file. Answers the exit code.
int RunUninstallWindow(const QString& readerPath, const QString& identifier);
