#pragma once
// The drop-down list of undo steps: a popup list under a toolbar button that
// shows the captions of the undo (or redo) steps, newest first. The user
// picks how many to undo by moving down the list; the selection always runs
// from the top item to the current one. The program hands ShowUndoPickList
// to each document's undo list (TAEHundoList::PickList).

#include <QListWidget>
#include <QPointer>
#include <QRect>
#include <QStringList>

class QEventLoop;

class TUndoBox : public QListWidget {
  Q_OBJECT
 public:
  explicit TUndoBox(QWidget* parent = nullptr);
  ~TUndoBox() override;

  // Fills the list, places it under the control, shows it with the first
  // item selected and waits until it is hidden. Returns how many items were
  // chosen from the top; 0 when the list was cancelled or closed.
  int Pick(QWidget* control, const QStringList& captions);

  // Where a list of that size goes under a control whose rectangle on the
  // screen is given: below its bottom-left corner; aligned to its right edge
  // when it would pass the screen's right edge, above it when it would pass
  // the bottom.
  static QRect PlaceUnder(const QRect& control, QSize size, const QRect& screen);

  // The last selected item (the selection is items 0 to it).
  int CurrentItem() const { return current_; }
  void SelectThrough(int item);
  // Hides the list, accepting the selection or not.
  void Finish(bool accept);
  bool Accepted() const { return accepted_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  int itemAt(const QPoint& point) const;

  QPointer<QWidget> control_;
  QEventLoop* loop_ = nullptr;
  int current_ = 0;
  bool tracking_ = false;
  bool accepted_ = false;
};

// The drop-down list of an undo list under the control (a widget); the
// number of steps chosen.
int ShowUndoPickList(QObject* control, const QStringList& captions);
