#pragma once
// The object view base: the control that shows one document object embedded
// in a page's text (a form field, a floating frame, a picture, a button, a
// marker, media). Every view keeps the object it shows and the object keeps
// its view (it owns it); the page view that made it is its owner, and the
// text box that holds the object's character is its parent.
//
// Life of a view: made by its object on a page view (TAEHoggetto::CreateVisual
// through the factory of editor_view_factories.h), registered in the page's
// control registry and bound to the object; parked out of sight (left
// -20000) until the paragraph that holds its character is painted, which
// places and shows it; parked again by every layout of that paragraph;
// unregistered when it goes.
//
// A press on a view passes through pending to a drag of the object's
// character inside the text, a move of a free-placed view, or a plain
// click; a double click swallows the release that follows it. In read mode
// a click runs the view's read-mode action (a picture follows its link).
//
// Form fields and the floating frame send what they hold with a form: the
// values are the document's bytes (its code page), as the record keeps them.

#include "document/object_views.h"
#include "editor/object_undo_steps.h"
#include "editor/text_pos.h"
#include "editor/widgets/text_box/drag_control.h"
#include "editor/widgets/object_views/view_hosts.h"
#include "editor/widgets/text_box/embedded_views.h"
#include "editor/widgets/text_box/popup_component.h"

#include <QMenu>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <string>

class ControlRegistry;
class TAEHbackup;
class TAEHbox;
class TAEHoggetto;
class TAEHtesto;

class TMyyVisual : public TDragCustomControl,
                   public DocumentObjectView,
                   public ObjectViewUndo,
                   public EmbeddedObjectView {
  Q_OBJECT
 public:
  // The view starts without a parent: the layout gives it the box that holds
  // its character. 105 x 105 pixels, hidden.
  explicit TMyyVisual(QWidget* parent = nullptr);
  ~TMyyVisual() override;

  // --- data ---------------------------------------------------------------------------------
  // A free-placed view is being moved with the mouse, from (GrabX, GrabY).
  bool MovingFree = false;
  int GrabX = 0, GrabY = 0;
  // The client point of the last press or release.
  int LastClickX = 0, LastClickY = 0;
  // The view asked for the focus from a press: moves wait for it.
  bool FocusByClick = false;
  // Answer mask of HiddenInMode (0: never hidden).
  std::uint8_t ModeMask = 0;
  // Set by a double click: the next release does nothing but clear it.
  bool SwallowRelease = false;
  // A press waits to become a drag, at (PressX, PressY).
  bool PressPending = false;
  int PressY = 0, PressX = 0;
  // A press on the object while its character is selected: the box's drag of
  // the selection starts once the pointer moves as far as a text drag needs.
  bool SelectionDragPending = false;
  // The view's kind has a context menu of the frame set (KindMenu).
  bool HasKindMenu = false;
  QPointer<QMenu> KindMenu;
  // The view's own context menu.
  QPointer<QMenu> PopupMenu;
  // The caption of the undo step BackupState records.
  QString UndoCaption;
  // The width the paragraph layout offers.
  int AvailableWidth = 0;
  // Where the object's character was when a resize began.
  TAEHTextPos ResizeTextPos;
  // The object stands freely on the page, not as a character of the text.
  bool FreePlaced = false;

  // --- owner and registry -----------------------------------------------------------------------
  // The page view that made the view (its registry and its page box).
  QObject* Owner() const { return owner_.data(); }
  ObjectViewPage* OwnerPage() const;
  // The page's own text box, shown in the page view's scroll box; none
  // outside a page view.
  TAEHbox* OwnerPageBox() const;
  virtual void SetOwner(QObject* pageView);
  int UndoIndex() const override { return undoIndex_; }
  void SetUndoIndex(int index) override { undoIndex_ = index; }

  // --- the operations every view has --------------------------------------------------------------
  // Binds the view to its object; without a frame set an information box
  // says so and nothing changes.
  virtual void SetObject(TAEHoggetto* object);
  // What the view sends with a form; empty in the base.
  virtual std::string GetValue() { return {}; }
  // The text the view shows (a drop-down list: its label).
  virtual std::string GetText() { return {}; }
  virtual void SetValue(const std::string& text) { (void)text; }
  // Builds the view's look from its object.
  void ApplyObject() override {}
  // Records an undo step of the view (TimBackup) with UndoCaption; nullptr
  // when none was recorded (the view is on no frame set's page).
  TAEHbackup* BackupState();
  // A dialog's change of the object: the step first (a failure to record it
  // lets the change go on without it), then the object shown again in place.
  void RecordChangeStep() override;
  void ShowChangedObject() override;
  // Re-places the view in its text: its paragraph is laid out again and the
  // view waits for the next paint (with focus: it then takes the focus).
  virtual void Reanchor(bool focus);
  // An undo step re-places the view without the focus.
  void Reanchor() override { Reanchor(false); }
  // --- EmbeddedObjectView (the object shown, DocObject, and its placing) ---------------------------
  TDragCustomControl& ViewControl() override { return *this; }
  void SetAvailableWidth(int width) override;
  void Refresh() override {}
  bool RefreshesWhenPlaced() const override { return false; }
  // The form's reset button: the view's initial empty state.
  virtual void Reset() {}
  virtual void ReadModeClick() {}
  // The double-click handling; inner controls call it for their own.
  void DoDblClick() { DblClick(); }
  // Copies the object as a one-character selection of its box.
  virtual void CopyToClipboard();
  virtual bool CanPaste(const QString& format) {
    (void)format;
    return false;
  }
  virtual void PasteFromClipboard() {}
  // True when the view takes no room in the text in that mode (1 read-only).
  bool HiddenInMode(int mode) const override { return ((mode != 0 ? 1 : 0) & ModeMask) != 0; }
  // The page view was resized.
  virtual void PageResized(int width, int height) {
    (void)width;
    (void)height;
  }

  // The text box that holds the view (a page box or a table cell); nullptr
  // when the parent is none.
  TAEHbox* ParentBox() const;
  // The frame set with its menus (ObjectViewFrameSet); nullptr when the frame
  // set offers none (or there is none).
  ObjectViewFrameSet* FrameSetWidget();
  // For a focused, free-placed view: the object goes to the front (or back) of
  // its page's free objects and the view and its handles with it.
  void BringToFrontOnPage();
  void SendToBackOnPage();

  // --- the page-control states ---------------------------------------------------------------------
  bool IsOpaque() const override { return true; }
  void SetReadOnly(bool b) override;
  void SetLocked(bool b) override;
  void SetLocked(int lock) override { SetLocked(lock != 0); }
  void BeforeResize() override;
  void AfterResize() override;

  // --- DocumentObjectView ---------------------------------------------------------------------------
  int ViewWidth() const override { return width(); }
  int ViewHeight() const override { return height(); }
  // The page instance of the box that holds the view (else of its page view).
  TAEHtesto* PageInstance() const override;

  // --- the mouse and the keys (the events call them; client coordinates) ---------------------------
  virtual void MouseDown(Qt::MouseButton button, int x, int y);
  virtual void MouseMove(int x, int y);
  virtual void MouseUp(Qt::MouseButton button, int x, int y);
  virtual void DblClick();
  // True when the key was handled here.
  bool KeyDown(int key, Qt::KeyboardModifiers modifiers);

 protected:
  // The end of a move of a free-placed view (a picture stores its place).
  virtual void FreeMoveEnded() {}
  // Delete on a free-placed view: the object leaves its page.
  void DeleteFreePlaced();
  // The context menu the view shows now: PopupInactive while locked in edit
  // mode, else its kind's menu (only for views that have one).
  void UpdateKindMenu();
  // Shows a menu at a client point with this view as its popup component.
  void PopupAt(QMenu* menu, QPoint clientPoint);
  // The view's context menu at a client point (the inactive menu while
  // locked in edit mode); the view then takes the focus.
  void ShowOwnMenu(QPoint clientPoint);

  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  enum class PointerShape { Default, Drag, Move };
  void setPointer(PointerShape shape);

  QPointer<QObject> owner_;
  int undoIndex_ = -1;
  PointerShape pointer_ = PointerShape::Default;
};

// The document object shown by the control at that index of a page's
// registry: a view's object; nullptr for an empty entry or another control.
TAEHoggetto* ViewObjectByIndex(const ControlRegistry& registry, int index);
// The page instance of the page view that owns the control (a view's page
// view, or a box's); nullptr without one.
TAEHtesto* OwnerPageObject(QObject* control);
// The view's character becomes the selection of its box.
void SelectObjectInText(TMyyVisual* view);
