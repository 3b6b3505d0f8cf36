#pragma once
// The completion pop-up of the snippet editor (TFloatListBox): a flat list
// that opens under the button that asked for it and closes on a choice
// (double click, Enter, a mouse release over it), on Escape, or when it or
// the application loses activation.

#include <QListWidget>
#include <QPoint>
#include <QPointer>
#include <QRect>

class TFloatListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit TFloatListBox(QWidget* parent = nullptr);

  // The button that opened the list; it is disabled when the list closes
  // (its owner enables it again).
  QPointer<QWidget> Opener;
  // The list closed on a choice.
  bool Accepted = false;

  // The list shows at the screen point, topmost, without changing its size;
  // the first entry is selected.
  void ShowAt(const QPoint& point);
  void CloseList();
  // Ten items high at most.
  int ListHeight() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;
};

// Where the pop-up of the given height and width opens under an opener that
// takes openerRect on the screen: at its bottom-left corner; moved to line up
// with the opener's right edge when it would pass the screen's right edge,
// and above the opener when it would pass the bottom edge.
QPoint PlaceFloatList(const QRect& openerRect, int width, int height, const QRect& screen);
