#pragma once
// The main window's dockable toolbar (TQoToolBar97). A toolbar the program
// disables either greys out or disappears, as its VisibleMode says.

#include <QToolBar>

enum TVisibleMode { vmEverInvisible, vmEverVisible, vmAuto };

class TQoToolBar97 : public QToolBar {
  Q_OBJECT
 public:
  explicit TQoToolBar97(QWidget* parent = nullptr);
  explicit TQoToolBar97(const QString& caption, QWidget* parent = nullptr);

  // Always applied: vmEverInvisible hides the toolbar and vmEverVisible shows
  // it, each enabled unless Disabled; vmAuto shows it unless Disabled, always
  // enabled.
  TVisibleMode VisibleMode() const { return visibleMode_; }
  void SetVisibleMode(TVisibleMode mode);
  // Applied only when it changes.
  bool Disabled() const { return disabled_; }
  void SetDisabled(bool disabled);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TVisibleMode visibleMode_ = vmAuto;
  bool disabled_ = false;
};
