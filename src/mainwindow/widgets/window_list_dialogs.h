#pragma once
// Two small modal dialogs of the main window:
//
// - TFFinestre ("Finestre"): the program's other open windows by caption;
//   the author shows or closes them, one or all.
// - TFtoolbar ("Toolbars"): the toolbars docked in the main window (top,
//   bottom, left and right, each dock in its order) and the visibility mode
//   of each: hidden, shown, or shown while they serve (automatic). A change
//   applies at once and stays whatever button ends the dialog.

#include "dialogs/properties/widgets/property_kit.h"

#include <QPointer>
#include <vector>

class QListWidget;
class QMainWindow;
class QPushButton;
class TQoToolBar97;
class TRadioGroup;

class TFFinestre : public PropertyForm {
  Q_OBJECT
 public:
  // mainWindow: the window the list leaves out with the dialog itself.
  explicit TFFinestre(QWidget* mainWindow, QWidget* parent = nullptr);

  QListWidget* ListBox1 = nullptr;
  QPushButton *Bchiudi = nullptr, *BMostra = nullptr, *BchiudiTutto = nullptr, *BOk = nullptr, *BAnnulla = nullptr;

  void FormShow();
  void BchiudiClick();
  void BMostraClick();
  void BchiudiTuttoClick();
  void BOkClick() { accept(); }
  void BAnnullaClick() { reject(); }

  // The window of each row.
  QWidget* WindowAt(int row) const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void enableButtons();

  QPointer<QWidget> mainWindow_;
  std::vector<QPointer<QWidget>> windows_;
};

class TFtoolbar : public PropertyForm {
  Q_OBJECT
 public:
  explicit TFtoolbar(QMainWindow* mainWindow, QWidget* parent = nullptr);

  QListWidget* ListaTool = nullptr;
  TRadioGroup *RGsel = nullptr, *RGglob = nullptr;
  QPushButton *BapplicaGlob = nullptr, *BOk = nullptr, *BAnnulla = nullptr;

  void FormShow();
  void ListaToolClick();
  void RGselClick();
  void BapplicaGlobClick();
  void BOkClick() { accept(); }
  void BAnnullaClick() { reject(); }

  // The toolbar of each row.
  TQoToolBar97* ToolbarAt(int row) const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QPointer<QMainWindow> mainWindow_;
  std::vector<QPointer<TQoToolBar97>> toolbars_;
};

// The toolbars docked in the window: top, bottom, left, right, each dock's
// in the order the window was given them (a hidden toolbar has no place on
// the screen to go by); floating ones are left out.
std::vector<TQoToolBar97*> DockedToolbars(QMainWindow& window);
