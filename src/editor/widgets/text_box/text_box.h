#pragma once
// The text box: the control that shows and edits the text of one page (and,
// as the same class, of every table cell). The text, its layout, positions
// and the selection are BoxText's plain logic; the widget adds the window on
// the page view, the caret and its drawing, painting and the background, the
// read-only, locked and animated modes, the focus, and following a link.
//
// A page box is the content of its page view's scroll box and is sized to its
// text; a page instance makes it through its document's page-box factory
// (MakePageBoxFactory), and owns it as its view.

#include "document/object_views.h"
#include "document/undo_list.h"
#include "editor/box_text.h"
#include "editor/caret.h"
#include "editor/widgets/text_box/drag_control.h"

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QPixmap>
#include <cstdint>
#include <memory>

class PageViewHost;
class QAction;
class QIODevice;
class QMenu;

class TAEHbox : public TDragCustomControl,
                public BoxText,
                public DocumentPageBox,
                public UndoChainLink,
                private CaretHost {
  Q_OBJECT
 public:
  // The measurer is borrowed and must outlive the box; none: the screen's
  // (ScreenTextMeasurer).
  explicit TAEHbox(QWidget* parent = nullptr, TextMeasurer* measurer = nullptr);
  ~TAEHbox() override;

  // --- data -----------------------------------------------------------------
  // Cleared by the first mouse press; a release before any press is ignored.
  bool NoMouseDownYet = true;
  // The link whose hint is shown; -1 none.
  std::int32_t HintLink = -1;
  // The focus trick (SetFocus): while it is armed the box tells the scroll box
  // that the place to keep in view is the one already shown.
  bool FocusingNoScroll = false;
  QPoint FakeOrigin;
  TAEHcursor Caret;
  TAEHcursor DropCaret;
  // The box's own context menu (its page view's).
  QPointer<QMenu> PopupMenu;

  // --- mouse and drag state (text_box_input.cpp, text_box_drag.cpp) ----------------------
  // The misspelled word under the last right click: paragraph, first and last
  // character, and its text.
  struct WordRange {
    int paragraph = -1;
    int first = 0;
    int last = 0;
  };
  WordRange SpellWord;
  QString SpellWordText;
  // Where the last press was, in box coordinates, and its text position.
  int PressX = 0;
  int PressY = 0;
  TAEHTextPos PressPos;
  // The class library's double click happened: the next press is ignored
  // and the release selects the word (or follows the link).
  bool DoubleClicked = false;
  // A text drag: the modifiers when it started, the button that started it,
  // where the drop lands, the box it is over and the box it came from.
  Qt::KeyboardModifiers DragShift;
  Qt::MouseButton DragButton = Qt::NoButton;
  bool InDragOver = false;
  TAEHTextPos DropPos;
  QPointer<TAEHbox> DropTarget;
  QPointer<TAEHbox> DragSource;

  // --- page and registry -------------------------------------------------------
  // The page view the box sits on (its carets with it); nullptr: none.
  void SetPage(PageViewHost* page);
  PageViewHost* PageView() const { return pageView_; }
  // The box's index in the page's control registry, registering it on first
  // use; -1 without a page view.
  int GetUndoIndex();

  // --- modes and focus ----------------------------------------------------------
  void SetReadOnly(bool b) override;
  void SetAnimated(bool b) override;
  void SetLocked(bool b) override;
  void SetLocked(int lock) override { SetLocked(lock != 0); }
  void Activate() override;
  void Deactivate() override;
  // Takes the focus without scrolling the page (the focus trick).
  void SetFocus();
  // The box takes the focus (without scrolling) when it can and has not got it.
  void TakeFocus() override;
  // An editable box that can take the focus takes it; the caret shows.
  void FocusAndShowCaret();
  // Clears the selection, hides the caret and asks the frame set to follow
  // the link (a reference the page instance resolves).
  void FollowLink(ObjectRef link);

  // --- keyboard (text_box_input.cpp) -------------------------------------------------
  // A key pressed with its modifiers; true when the box handled it. Nothing
  // at all while an update bracket is open.
  bool KeyDown(int key, Qt::KeyboardModifiers modifiers);
  // Typed text: each character of the document's code page goes in at the
  // caret (one the code page lacks as "?"); control characters do nothing.
  void KeyPress(const QString& typed);
  // Backspace: the character before the caret goes, or the paragraph end
  // before it (the paragraphs join); at the start of the text, or just after
  // a table, nothing happens.
  void Backspace();
  // Delete: the selection, else the character after the caret, or the
  // paragraph end (the next paragraph joins); nothing at the end of the text.
  void DeleteAtCaret();
  // The clipboard (text_box_clipboard.cpp): the selection is copied as a text
  // fragment, as a picture when it is one image, and as plain text; a cut
  // then deletes it; a paste takes the richest form the clipboard offers.
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  // The wait form of a paste that takes longer than 200 ms (PasteWaitForm):
  // "Clipboard", no text yet.
  void ShowPasteWaitForm();
  // F2: the link at the caret. An address the desktop opens (http, https, ftp,
  // mailto) in an editable box goes to the desktop; any other link, and every
  // link of a read-only box, goes to the frame set.
  void FollowLinkAtCaret();

  // --- mouse (text_box_input.cpp) ------------------------------------------------------------
  // The handlers of the mouse, in box coordinates; the events call them.
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void MouseMove(Qt::KeyboardModifiers shift, int x, int y);
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void DblClick() { DoubleClicked = true; }
  // The word at the point is selected, linked or not; in a read-only or
  // locked box a linked character is followed instead.
  void DoubleClickAt(int x, int y);
  // The context menus, after a release of the right button: 0 the box's own,
  // 1 the special-link menu, 2 the generic-link menu; a locked box or header
  // and footer text gives the frame set's inactive menu, a misspelled word
  // the spelling menu.
  void ShowPopup(int kind);
  // The same menus at a point of the box, whatever the button.
  void PopupAt(int kind, QPoint point);
  // The menu key and Shift+F10: the box's menu at the caret, or at the start
  // of the selection.
  void PopupFromKeyboard();
  // The spelling menu for the word: the spell checker's suggestions, then
  // "&Ignora tutti", "&Aggiungi", "&Controllo ortografia".
  void BuildSpellMenu(const QString& word);
  void ReplaceWithSuggestion(QAction* item);
  void SpellMenuAction(QAction* item);
  // Files dropped from the desktop at a point of the box.
  void DropFiles(const QStringList& files, QPoint at);

  // --- dragging text (text_box_drag.cpp) -------------------------------------------------------
  // A drag of this box's selection is under way.
  bool Dragging() const { return dragging_; }
  // The drag from source is over the point: the drop caret (in the source) or
  // the caret (in another box) follows it; false when the drop is refused.
  bool DragOver(TAEHbox* source, int x, int y);
  // The drag from source is dropped at the point.
  void DragDrop(TAEHbox* source, int x, int y);
  // The drag of this box ends (dropped or given up).
  void DoEndDrag();
  // The drag's source selection goes to DropPos: moved, or copied. They are
  // also the commands of the frame set's drag menu.
  void DropMove();
  void DropCopy();

  // --- table cells -----------------------------------------------------------------------
  // ACM_CELLLAYOUT (posted to a cell): the cell's table lays itself out again
  // in its text; with wParam 1 the cell then takes the focus when it can. A
  // box that is no cell does nothing.
  void CellLayout(int wParam);

  // --- geometry -------------------------------------------------------------------
  // A page box on a page view sizes itself to its text (BoxText::SetBounds):
  // it takes the size, and its scroll box keeps its place; any other box
  // takes the bounds as they are.
  void SetBounds(int left, int top, int width, int height) override;
  using TQoTransCustomControl::SetBounds;

  // --- appearance (text_box_paint.cpp) ------------------------------------------------
  // Each stores and repaints when the value changes.
  void SetBackColor(std::int32_t colour);
  void SetBackImage(TAEHoggetto* image);
  void SetBackImageMode(std::int32_t mode);
  void SetTransparent(bool b);
  // The background as a stream: the colour (int32), then, with a background
  // picture, the picture object in the copy format.
  void SaveBackground(QIODevice& stream) const;
  // Nothing for an empty stream. The picture read becomes the document's
  // object of that index when it is the same, else an equal picture of the
  // document, else the box keeps it as a picture of its own. The page
  // instance takes the box's background.
  void LoadBackground(QIODevice& stream);
  // A picture the box read and keeps (not in the document); nullptr: none.
  TAEHoggetto* OwnBackImage() const { return ownBackImage_.get(); }
  bool IsOpaque() const override;
  // Paints the clip rectangle of the box: background, hatch, border, then the
  // paragraphs that meet it. The carets are drawn by the paint event.
  void PaintArea(QPainter& painter, const QRect& clip);
  // A cell repaints, in every enclosing box, the paragraph holding its table.
  void RepaintInAncestors();
  // A cell: the box whose text holds its table (the table view's parent box).
  BoxText* OuterBox() const override;

  // --- embedded tables (text_box_tables.cpp) --------------------------------------------
  // The box takes that index in its page's control registry (an undo step
  // makes a cell again where older steps look for it).
  void PutAtUndoIndex(int index);
  void SetUndoIndex(int index) override { PutAtUndoIndex(index); }
  std::vector<BoxText*> TableCellBoxes(TAEHoggetto& table) override;
  std::vector<TAEHparag*> TableCellParagraphs(TAEHoggetto& table) override;
  bool ReadTableCells(TAEHoggetto& table, QBuffer& stream, int mode, const MarkupRemap* remap) override;
  void AnchorNewTable(TAEHoggetto& table) override;
  // Tab (forward) and Shift+Tab in an editable box, which takes them: in a
  // cell the caret goes to the start of the next cell or the end of the
  // previous one, and Tab in the last cell adds a row; in any other text
  // they insert nothing, as every control character. False in a read-only
  // or locked box (Tab then moves the focus as usual).
  bool TabKey(bool forward);
  void WriteObjectMarkup(TAEHoggetto& object, QIODevice& stream, int mode, bool inRange) override;
  QByteArray TableCellIndexes(TAEHoggetto& table) override;
  void RestoreTableCellIndexes(TAEHoggetto& table, const QByteArray& indexes) override;

  // --- DocumentPageBox ------------------------------------------------------------------
  void StoreText(TAEHtesto& instance) override { BoxText::StoreText(instance); }
  void LoadText(TAEHtesto& instance) override { BoxText::LoadText(instance); }
  TAEHoggetto* ViewObjectByIndex(int index) override { return BoxText::ViewObjectByIndex(index); }
  int ViewWidth() const override { return width(); }
  int ViewHeight() const override { return height(); }
  bool HiddenInMode(int) const override { return false; }
  // Registers the box on first use, as GetUndoIndex.
  int UndoIndex() const override { return const_cast<TAEHbox*>(this)->GetUndoIndex(); }
  TAEHtesto* PageInstance() const override { return BoxText::PageInstance(); }

  // --- undo ------------------------------------------------------------------------------------
  QObject* UndoControl() override { return this; }
  // A change is being recorded: the box and its page are modified.
  int UndoChainIndex() override;
  void ClearSelectionAfterUndo() override { ClearSelection(); }
  void PutViewBack(TAEHoggetto& object, int index) override;
  // Posted to the box (ACM_CELLLAYOUT): a cell has its table laid out again.
  void PostCellLayout() override;

  // --- BoxText and ParagraphBox -----------------------------------------------------------
  // Closing the last bracket paints what was asked for while it was open.
  void EndUpdate() override;
  bool HasFocus() const override { return hasFocus(); }
  bool IsLocked() const override { return Locked; }
  void HoldCaretVisible() override { Caret.HoldVisible(); }
  QColor HighlightColor() const override;
  QColor HighlightTextColor() const override;
  QColor ButtonHighlightColor() const override;
  QColor ButtonShadowColor() const override;
  QColor ColorOf(std::int32_t value) const override;

  // --- the object views in the text (text_box_views.cpp) ----------------------------------
  // The screen point of the last release on the box, or of the last press
  // on one of its object views: a pop-up opened by a link goes next to it.
  QPoint LastClickPoint;
  // The object shown by a view (an object view or a table) becomes a
  // one-character selection; the box becomes the frame set's active control
  // and takes the focus. False when the object is not in the text.
  bool SelectObjectView(QWidget* view);
  // The caret goes right after the object shown by a view, with nothing
  // selected; the box becomes the frame set's active control and takes the
  // focus. False when the object is not in the text.
  bool CaretAfterObjectView(QWidget* view);
  // The view of an object of the text waits for the focus (the paint that
  // places it gives it), shows, and the page scrolls to the object's place.
  void ShowObjectView(TAEHoggetto& object);
  // A press must move the pointer further than this before a drag or a mouse
  // selection starts.
  static constexpr int DragThreshold = 4;
  // A drag of the selection started from an object view: the box takes the
  // mouse and the drag goes on as one of its own. EndDrag gives it up.
  void BeginDrag();
  void EndDrag();
  // Layout gives a view without a parent the box and refreshes it, then the
  // width it may take; parking moves it out of sight until the next paint
  // places it (a view marked for the focus takes it then).
  void PrepareObjectView(TAEHoggetto& object, int availableWidth) override;
  void ParkObjectView(TAEHoggetto& object) override;
  void ParkMovedObjectView(TAEHoggetto& object) override;
  bool PlaceObjectView(TAEHoggetto& object, int x, int top) override;
  void MarkObjectHighlighted(TAEHoggetto& object, bool highlighted) override;
  void BecomeActiveControl() override;
  void AnnounceRulerPos() override;
  bool CarriesRuler() override;

 protected:
  void CaretChanged() override;
  void RepaintBoxRect(const QRect& rect, bool throughParents) override;
  QPoint OriginInPage() const override;
  bool FocusesOnClick() const override { return false; }
  bool TellsFrameSet() const override { return !IsTableOwnBox(); }

  // A table's own box (the table view): lays its cells out again and has the
  // box that holds it lay out the table's paragraph; its first cell.
  virtual void RelayoutTable() {}
  virtual TAEHbox* FirstCell() { return nullptr; }
  // A cell's text changed its width or height: its table lays itself out
  // again (unless it is already doing so).
  void CellTextWidthChanged() override;
  void CellTextHeightChanged() override;
  void RefreshTable(TAEHoggetto& table) override;
  BoxText* FirstCellOf(TAEHoggetto& table) override;
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // Accepts the mouse event of a table or a cell, so that the boxes around
  // them do not handle it too.
  void keepClickInTable(QMouseEvent* event) const;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 private:
  void caretAfterPaste();
  // The text place of the object a view shows (paragraph -1: not in the text).
  TAEHTextPos objectViewPos(QWidget* view);
  // CaretHost
  TAEHparag* BoxFirstParagraph() const override;
  bool BoxFocused() const override { return hasFocus(); }
  // A box that a text drag is over shows with its caret where the text
  // would go, but its blinking caret does not take the focus: the box
  // dragged from would lose its selection, and with it the text dropped.
  bool BoxCanFocus() const override { return CanFocus() && DropTarget != this; }
  bool BoxReadOnly() const override { return TDragCustomControl::ReadOnly; }
  bool BoxLocked() const override { return Locked; }
  void FocusBox() override { SetFocus(); }
  void ScrollBoxRectIntoView(const QRect& rect) override;
  int PageClientHeight() const override;
  void UpdateBoxRect(const QRect& rect) override { update(rect); }

  void armFocusTrick();
  void disarmFocusTrick();
  // The parent table view's box when the box is one of its cells.
  TAEHbox* parentTable() const;
  void paintBackground(QPainter& painter, const QRect& clip);
  void paintBackPicture(QPainter& painter, const QRect& clip, const QImage& image, int width, int height);
  void paintBorder(QPainter& painter);
  // With a colour, fills the clip with it along with the paragraphs.
  void paintParagraphs(QPainter& painter, const QRect& clip, const QColor* fill);
  // The drawable of the background picture, cached while the picture lasts.
  const QPixmap* backTile(const QImage& image);
  void syncBounds();
  // Input (text_box_input.cpp).
  bool readOnlyKey(int key, Qt::KeyboardModifiers modifiers);
  bool editKey(int key, Qt::KeyboardModifiers modifiers);
  // The page view scrolls by (dx, dy).
  void scrollPage(int dx, int dy);
  // Hovering: the pointer shape and the link hint at the point.
  void hover(const TAEHTextPos& at, int x, int y);
  // Dragging (text_box_drag.cpp). The drag of this box's selection: started, moved to a screen point,
  // ended with a drop or without.
  void startDrag(Qt::KeyboardModifiers shift);
  void dragTo(QPoint global);
  void endDrag(QPoint global, bool drop);
  // The text box under a screen point (a table's own box refuses drops
  // itself); nullptr when none.
  static TAEHbox* dropBoxAt(QPoint global);
  // The drop caret or the caret leaves the box the drag is no longer over.
  void dragLeave();
  // Whether the box lies (at any depth) inside a control whose character the
  // source box has selected, a table's cell or a floating frame's page: a
  // drop there lands inside the selection, and moving the text would delete
  // the box it goes to.
  bool insideSelectionOf(const TAEHbox& source) const;
  // The page scrolls while a drag comes near its client edges.
  void dragScroll(int x, int y);
  void dropText(bool move);

  PageViewHost* pageView_ = nullptr;
  int undoIndex_ = -1;
  std::unique_ptr<TAEHoggetto> ownBackImage_;
  QPixmap tile_;
  qint64 tileKey_ = 0;
  bool applyingBounds_ = false;
  // What was to be painted while an update bracket was open.
  QRegion unpainted_;
  // The button of the last release (the context menus answer the right one).
  Qt::MouseButton releaseButton_ = Qt::NoButton;
  QPoint releasePoint_;
  bool dragging_ = false;
  // The box the drag of this box is over.
  QPointer<TAEHbox> dragOverBox_;
  bool dragAccepted_ = false;
};

class TFTimeElapse;
// The wait form of the paste under way; nullptr when none is shown.
TFTimeElapse* PasteWaitForm();

// The measurer of text shown on screen: one for every box of the program
// (main thread only).
TextMeasurer& ScreenTextMeasurer();

// The factory of a document's page boxes: a TAEHbox on the page view the
// owner is (nullptr when it is none), registered in the page's control
// registry, made the content of its scroll box, sized to it and given the
// page view's read-only state and the page's background.
PageBoxFactory MakePageBoxFactory(TextMeasurer* measurer = nullptr);
