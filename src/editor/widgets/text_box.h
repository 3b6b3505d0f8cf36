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
#include "editor/widgets/drag_control.h"

#include <QImage>
#include <QRegion>
#include <QPixmap>
#include <cstdint>
#include <memory>

class PageViewHost;
class QIODevice;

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
  // Clears the selection, takes the focus (an editable box that can take it)
  // and puts the caret at the text start; a text that begins with a table
  // hands this to the table's first cell. The caret shows when the box has
  // the focus.
  void FocusAtStart();
  // An editable box that can take the focus takes it; the caret shows.
  void FocusAndShowCaret();
  // Clears the selection, hides the caret and asks the frame set to follow
  // the link (a reference the page instance resolves).
  void FollowLink(ObjectRef link);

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
  void TakeFocus() override {
    if (CanFocus()) SetFocus();
  }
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

 protected:
  void CaretChanged() override;
  void RepaintBoxRect(const QRect& rect, bool throughParents) override;
  QPoint OriginInPage() const override;
  bool FocusesOnClick() const override { return false; }
  bool TellsFrameSet() const override { return !IsTableOwnBox(); }

  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 private:
  // CaretHost
  TAEHparag* BoxFirstParagraph() const override;
  bool BoxFocused() const override { return hasFocus(); }
  bool BoxCanFocus() const override { return CanFocus(); }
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
  void paintParagraphs(QPainter& painter, const QRect& clip);
  // The drawable of the background picture, cached while the picture lasts.
  const QPixmap* backTile(const QImage& image);
  void syncBounds();

  PageViewHost* pageView_ = nullptr;
  int undoIndex_ = -1;
  std::unique_ptr<TAEHoggetto> ownBackImage_;
  QPixmap tile_;
  qint64 tileKey_ = 0;
  bool applyingBounds_ = false;
  // What was to be painted while an update bracket was open.
  QRegion unpainted_;
};

// The measurer of text shown on screen: one for every box of the program
// (main thread only).
TextMeasurer& ScreenTextMeasurer();

// The factory of a document's page boxes: a TAEHbox on the page view the
// owner is (nullptr when it is none), registered in the page's control
// registry, made the content of its scroll box, sized to it and given the
// page view's read-only state and the page's background.
PageBoxFactory MakePageBoxFactory(TextMeasurer* measurer = nullptr);
