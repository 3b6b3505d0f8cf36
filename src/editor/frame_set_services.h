#pragma once
// What a control on a page needs of the frame set that shows it, and how it
// finds that frame set. The frame set implements FrameSetServices; page views,
// text boxes and object views implement FrameSetProvider, and a control asks
// the first provider among its parents.

class QObject;
class TAEHoggetto;

class FrameSetServices {
 public:
  virtual ~FrameSetServices() = default;
  // A control starts being edited: it becomes the active control (a text box
  // that was active before loses its selection) and OnEditStart fires.
  virtual void DoEditStart(QObject* control) = 0;
  // A control is deselected or a box deactivated: OnEditStop fires.
  virtual void DoEditStop(QObject* control) = 0;
  // A box took the focus: in read-only mode it becomes the box that keyboard
  // scrolling acts on, and the box that had it before loses its selection.
  virtual void SetLastBox(QObject* box) { (void)box; }

  // The frame set's own object, which its private messages are posted to;
  // nullptr: it takes none.
  virtual QObject* FrameSetObject() { return nullptr; }
  // A disabled frame set follows no link.
  virtual bool FrameSetEnabled() const { return true; }
  virtual bool FrameSetReadOnly() const { return false; }
  // Whether cells without a border show a dotted outline.
  virtual bool ShowBoundaries() const { return true; }
  // Set around the switch to read-only: boxes then drop their spelling marks.
  virtual bool SpellMarksOff() const { return false; }

  // Posts the link to follow (ACM_DOLINK) to the frame set: the target object
  // and the control that asked. The keeper is the object whose life bounds a
  // target that the document does not hold (the page view of a page-local
  // link); the message is dropped when the target or the source is gone.
  virtual void PostLink(QObject* source, TAEHoggetto* target, QObject* keeper);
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
