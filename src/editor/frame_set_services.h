#pragma once
// What a control on a page needs of the frame set that shows it, and how it
// finds that frame set. The frame set implements FrameSetServices; page views,
// text boxes and object views implement FrameSetProvider, and a control asks
// the first provider among its parents.

class QObject;

class FrameSetServices {
 public:
  virtual ~FrameSetServices() = default;
  // A control starts being edited: it becomes the active control (a text box
  // that was active before loses its selection) and OnEditStart fires.
  virtual void DoEditStart(QObject* control) = 0;
  // A control is deselected or a box deactivated: OnEditStop fires.
  virtual void DoEditStop(QObject* control) = 0;
};

class FrameSetProvider {
 public:
  virtual ~FrameSetProvider() = default;
  // The frame set showing this page or control; nullptr when none does.
  virtual FrameSetServices* GetFrameSet() = 0;
};

// The frame set of the first FrameSetProvider among the object's parents
// (the object itself not included); nullptr when there is none.
FrameSetServices* FrameSetOfParents(const QObject* object);
