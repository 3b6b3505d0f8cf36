#pragma once
// Controls aligned to an edge of their parent, as the forms of the programs
// lay them out: each top-aligned control takes the full width at the top of
// the room still free, bottom-aligned ones the bottom, then left and right
// ones the full remaining height at their side, and a client-aligned control
// whatever is left. Controls of one edge are stacked in the order of their
// current positions (top to bottom, left to right, and from the edge inwards
// for bottom and right), so a control moved just past another comes after it.
// A control keeps its own height (top, bottom) or width (left, right); one a
// small parent squeezed gets it back once the room allows.

#include <QLayout>
#include <QList>

#include <functional>

class QWidget;

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// The alignment of a control (kept on the control; alNone when never set).
TAlign ControlAlign(const QWidget* control);
// Sets it and has the parent's layout arrange its children again.
void SetControlAlign(QWidget* control, TAlign align);

// A sender's notification, as the controls' events carry it.
using TNotifyEvent = std::function<void(QObject* Sender)>;

class AlignLayout : public QLayout {
  Q_OBJECT
 public:
  explicit AlignLayout(QWidget* parent = nullptr);
  ~AlignLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

 private:
  QList<QLayoutItem*> items_;
};
