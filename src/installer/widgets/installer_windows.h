#pragma once
// The installer's program windows: the full-screen backdrop TFsfondo over
// which the wizard runs, and the reinstall window TfReinstall that offers to
// open a publication installed already.

#include "installer/reinstall_check.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTimer;
class TBackDrop;

// The installer's names: the one a running installer answers to, and the
// title the user reads beside each window's title and on its message boxes.
inline constexpr char InstallerInstanceName[] = "BWI CDROM";
// The local socket a running installer listens on under that name (another
// start finds it there).
QString InstallerInstanceKey(const QString& name);
void ApplyInstallerNames();

class TfReinstall : public QDialog {
  Q_OBJECT
 public:
  explicit TfReinstall(const QString& name, QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;

  // Runs the window: what the user chose.
  static ReinstallChoice Ask(const QString& name);
};

class TFsfondo : public QWidget {
  Q_OBJECT
 public:
  explicit TFsfondo(QWidget* parent = nullptr);

  TBackDrop* BackDrop1 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Image1 = nullptr;
  QTimer* Timer1 = nullptr;

  // Shows the wizard modally; set by the program block.
  std::function<void()> ShowWizard;

  void Timer1Timer();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool wizardStarted_ = false;
};
