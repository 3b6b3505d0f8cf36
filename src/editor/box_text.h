#pragma once
// The text box's plain logic: the paragraphs of one page (with those of its
// header and footer pages) or of one table cell, their incremental layout,
// text positions, hit tests and the selection. No widget: the text box widget
// (TAEHbox) builds on it and adds the window, the caret's drawing, painting and
// input; the page view and frame set are reached through BoxHost, so the whole
// of it runs headless with the fixed-width measurer.
//
// The paragraphs are the header page's (Region 1, the first HeaderCount), the
// page's own (Region 0: the editable text), then the footer page's (Region 2,
// the last FooterCount). Paragraph tops are box coordinates; an edit lays out
// the paragraphs it touched and moves the following ones by the height
// change, without measuring them again (and, by blocks, without visiting
// each: paragraph_list.h).

#include "editor/box_host.h"
#include "editor/paragraph.h"
#include "editor/paragraph_list.h"
#include "editor/text_pos.h"

#include <QBuffer>
#include <QRect>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TAEHtesto;
class TAEHTextAttributes;
class TAEHParaAttributes;

// The selection and caret as SaveSelectionState takes them and
// RestoreSelectionState puts them back. It lives only in memory: the
// positions name paragraphs of the running box.
struct BoxSelectionState {
  bool HasSelection = false;
  bool SelectionShown = false;
  bool ExtendableSelection = false;
  TAEHTextPos Anchor;
  TAEHTextPos SelEnd;
  TAEHTextPos Caret;
  bool CaretShown = false;
};

class BoxText : public ParagraphBox {
 public:
  // Holds the box's update bracket for a scope.
  class UpdateScope {
   public:
    explicit UpdateScope(BoxText& box) : box_(box) { box_.BeginUpdate(); }
    ~UpdateScope() { box_.EndUpdate(); }
    UpdateScope(const UpdateScope&) = delete;
    UpdateScope& operator=(const UpdateScope&) = delete;

   private:
    BoxText& box_;
  };

  // The measurer is borrowed and must outlive the box.
  explicit BoxText(TextMeasurer& measurer);
  ~BoxText() override;
  BoxText(const BoxText&) = delete;
  BoxText& operator=(const BoxText&) = delete;

  // --- data --------------------------------------------------------------------
  std::int32_t HeaderCount = 0;
  std::int32_t FooterCount = 0;
  bool InSetBounds = false;
  // The widest extent the text needs (at least the layout width).
  std::int32_t TextWidth = 0;
  std::int32_t UpdateCount = 0;
  bool TextLoaded = false;
  // The selection's two ends; while a selection exists Anchor is the earlier.
  TAEHTextPos Anchor;
  TAEHTextPos SelEnd;
  bool HasSelection = false;
  bool ExtendableSelection = false;
  bool MouseSelecting = false;
  bool Pressed = false;
  bool DragCandidate = false;
  // The caret: its text position and whether it is shown. The caret widget
  // follows them (CaretChanged).
  TAEHTextPos CaretPos;
  bool CaretShown = false;
  // For a table cell, the table object whose view holds the cell; a box is a
  // table cell exactly when it is set.
  TAEHoggetto* CellTable = nullptr;
  // The Region of the paragraph under the last mouse press, or of the
  // paragraph a Shift move started a selection in.
  std::uint8_t PressRegion = 0;
  // What the last position function reported besides its position: 0
  // nothing; 1 a move back at the start of the editable text, 2 forward at its
  // end, 3 up from its first line (or to the previous paragraph from its
  // first), 4 down from its last line (or paragraph); 5 to 8 a move onto a
  // paragraph that begins with a table, which is then entered from its end (5,
  // moving back), its start (6, forward), below (7, up) or above (8, down). A
  // move that reports a code keeps its position. TableParagraph is the
  // paragraph of codes 5 to 8.
  std::uint8_t LeaveCode = 0;
  TAEHparag* TableParagraph = nullptr;
  // Appearance (painted by the widget).
  bool Transparent = false;
  std::int32_t BackImageMode = 0;  // bit 0: fixed to the window; bit 1: drawn once
  std::int32_t BorderWidth = 0;
  std::int32_t BackColor = 0xF0F0F0;
  TAEHoggetto* BackImage = nullptr;  // an image object of the document; borrowed
  std::int32_t SideMargin = 10;
  ParagraphList Paragraphs;

  // --- page, document, state ------------------------------------------------------
  // The page view the box sits on; nullptr: none (the box then talks to no one).
  void SetPage(BoxHost* page);
  BoxHost* Page() const { return page_; }
  bool HasPage() const { return page_ != &noPage_; }
  // The document: set, or else taken from the page on first use.
  void SetDocument(TAEHset* document) { document_ = document; }
  TAEHset* GetDocument() const;
  bool IsTableCell() const { return CellTable != nullptr; }
  // The page's horizontal scroll position; 0 in a cell.
  int GetScrollLeft() const;
  // The page's client width; the box's own width in a cell.
  int GetLayoutWidth() const;
  QRect Bounds() const { return bounds_; }
  void SetCellPadding(int padding) { cellPadding_ = padding; }
  // A cell: the width its column gives it before content widens the column.
  void SetColumnShare(int width) { columnShare_ = width; }
  void SetLayoutWidth(int width) { layoutWidth_ = width; }
  // The box's own states, which the widget keeps (read-only, locked, focused).
  void SetEditState(bool readOnly, bool locked);
  void SetFocusState(bool focused) { focused_ = focused; }
  virtual bool HasFocus() const { return focused_; }
  virtual bool IsLocked() const { return locked_; }
  bool IsEditable() const { return !ReadOnly() && !IsLocked(); }
  // The box of a table view itself (not one of its cells).
  virtual bool IsTableOwnBox() const { return false; }
  // The frame set's and page view's modified flags are set.
  void SetModified();
  // The boxes of the cells of an embedded table, row by row, each row column
  // by column; none for a table without its view.
  virtual std::vector<BoxText*> TableCellBoxes(TAEHoggetto& table) {
    (void)table;
    return {};
  }
  // For a table cell: the box whose text holds the cell's table; nullptr for
  // any other box.
  virtual BoxText* OuterBox() const { return nullptr; }

  // --- update bracket ---------------------------------------------------------------
  void BeginUpdate() override;
  void EndUpdate() override;

  // --- editing ------------------------------------------------------------------------
  // The attribute objects through which every editing command runs (nullptr
  // while an update runs, as for a command that must not start now), and
  // the same objects at any time.
  TAEHTextAttributes* GetSelAttributes() { return UpdateCount == 0 ? selAttributes_.get() : nullptr; }
  TAEHParaAttributes* GetParaAttributes() { return UpdateCount == 0 ? paraAttributes_.get() : nullptr; }
  TAEHTextAttributes& SelAttributes() { return *selAttributes_; }
  TAEHParaAttributes& ParaAttributes() { return *paraAttributes_; }
  // The control the box's undo steps are recorded for (the text box widget);
  // nullptr: none, and no step is recorded.
  virtual QObject* UndoControl() { return nullptr; }
  // The frame set's typographic quotes and raw-HTML mode; its OnAddStyle.
  bool AutoEngQuote() const { return page_->AutoEngQuote(); }
  bool WrapperMode() const { return page_->WrapperMode(); }
  // The frame set's converters to and from plain text and RTF (empty
  // factories when it has none).
  const TextConverters& Converters() const;
  void StylesAdded() { page_->StylesAdded(); }
  // What an object is given to make its view on the box's page.
  QObject* ViewOwner() { return page_->ViewOwner(); }
  // An embedded object that left the text goes: its view, and the object
  // itself when it is a copy the page instance holds.
  void ReleaseObject(TAEHoggetto* object);
  // The view of an object made again by an undo step takes its old index in
  // the page's control registry, where older steps look for it.
  virtual void PutViewBack(TAEHoggetto& object, int index) {
    (void)object;
    (void)index;
  }
  // A table keeps the registry indexes of its cells; undoing the deletion
  // of a table gives them back.
  virtual QByteArray TableCellIndexes(TAEHoggetto& table) {
    (void)table;
    return {};
  }
  virtual void RestoreTableCellIndexes(TAEHoggetto& table, const QByteArray& indexes) {
    (void)table;
    (void)indexes;
  }
  // A table cell lays itself out again in its table (ACM_CELLLAYOUT).
  virtual void PostCellLayout() {}
  // A table just inserted into the text sits in this box, each cell with
  // one empty paragraph (its view's cells are new and hold nothing yet).
  virtual void AnchorNewTable(TAEHoggetto& table) { (void)table; }
  // New paragraphs of this box read from markup (mode as ReadMarkup) up to
  // its end, one per head.
  std::vector<std::unique_ptr<TAEHparag>> ReadParagraphs(const QByteArray& markup, int mode);
  // Paragraphs first..last (none when last < first) give way to the given
  // ones, which take the old paragraphs' regions. Objects the old paragraphs
  // held and the new ones do not have left the text and are released; the
  // others stay with the new paragraphs.
  void ReplaceParagraphs(int first, int last, std::vector<std::unique_ptr<TAEHparag>> fresh);

  // --- text -------------------------------------------------------------------------
  // Builds the paragraphs of a page instance (with its header and footer
  // pages). A text of the first format is not loaded: an error box says so and
  // the box stays empty.
  void LoadText(TAEHtesto& instance);
  // The general loader: the header text (Region 1), then the stream (Region
  // mode), then the footer text (Region 2), each read from its current
  // position; a page box is then laid out. Nothing without a stream.
  void LoadParagraphs(int mode, QBuffer* stream, const MarkupRemap* remap, QBuffer* footer, QBuffer* header);
  // The general loader on a page's text read from the stream, with the texts
  // of the instance's header and footer pages.
  void LoadPageParagraphs(QBuffer& stream, const TAEHtesto& instance);
  // Writes the text into the instance's content block as a page text (free-
  // placed objects, the editable paragraphs, a 0 byte; text format 2).
  void StoreText(TAEHtesto& instance);
  // The page text StoreText writes, with its 0 byte; empty while the box
  // never loaded its text.
  QByteArray TextAsStored() const;
  // The editable paragraphs in write mode 0.
  void WriteParagraphs(QIODevice& stream) const;
  // The whole editable text as plain text, as a copy of all of it gives it
  // (CopyPlainText); the selection and the caret stay as they were.
  QString GetPlainText();
  // Rebuilds paragraphs first..last from their own markup (after a style
  // change: measurements and run fonts are taken anew). Their place (the first
  // one's Top, the last one's Bottom) is kept; lay them out afterwards.
  void ReReadParagraphs(int first, int last);
  void RefreshAllParagraphs();
  void CollectElementNames(std::vector<std::pair<std::string, TAEHoggetto*>>& names) const;
  // The form-start object of a form button; first..last is the index range of
  // the form's entries in names (filled here with CollectElementNames).
  TAEHoggetto* FindFormOf(std::vector<std::pair<std::string, TAEHoggetto*>>& names, int& first,
                          const TAEHoggetto* button, int& last) const;

  // --- layout and size ------------------------------------------------------------------
  // Lays out paragraphs first..last chained from top and returns the next top;
  // when that differs from oldNextTop the following paragraphs are shifted by
  // the difference. With select, the given range becomes the selection.
  int LayoutParagraphs(int first, int last, const TextRange* select, int oldNextTop, int top);
  // Lays out first..last where they stand, then resolves the caret and the
  // selection again.
  void LayoutRange(int first, int last);
  // The same for a box that holds an object view or table, without the caret.
  static void LayoutRangeOf(BoxText& box, int first, int last);
  // Moves the paragraphs from first on by dy (an offset: nothing is measured
  // or laid out again) and follows with the scroll range or the cell height.
  void ShiftFollowing(int dy, int first);
  void UpdateScrollRange();
  // A table cell: lays its text out for its layout width and takes the
  // bounds the text needs at (left, top).
  void RelayoutAll(int left, int top);
  // Sizes a page box for the requested bounds: lays the text out for the
  // page's client width when that changed, sets the scroll ranges, and
  // returns the bounds the box takes (a cell, or a box without a page, takes
  // the requested bounds as they are).
  QRect SetBounds(int left, int top, int width, int height);
  // Where the text ends: the last paragraph's Bottom + 1 less its space below.
  int TextHeight() const;

  // --- selection ------------------------------------------------------------------------
  void SetSelection(TextPosition start, TextPosition end);
  void SetSelectionShown(TextPosition start, TextPosition end);
  void SelectAll();
  void ClearSelection();
  void HideSelection();
  void ShowSelection();
  TAEHTextPos GetSelStartPos() const;
  TAEHTextPos GetSelEndPos() const;
  TextPosition GetSelStart() const;
  TextPosition GetSelEnd() const;
  bool IsInSelection(TextPosition position) const;
  BoxSelectionState SaveSelectionState() const;
  void RestoreSelectionState(const BoxSelectionState& state);
  void RefreshCaret();
  // After the selection changed: the caret shows in a focused box without
  // selection (not in a read-only or locked one), and a focused box tells the
  // frame set.
  void SelectionChanged();
  // Clears the selection and puts the caret and both ends at the text start;
  // when the text begins with a table, does the same in its first cell and
  // returns the table.
  TAEHoggetto* CaretToStart();
  // Repaints the text between two positions (the stretches of the touched
  // lines).
  void InvalidateRange(const TAEHTextPos& from, const TAEHTextPos& to, bool throughParents);

  // --- positions ------------------------------------------------------------------------
  // Fills in paragraph, line, top, height, left and right; false (no paragraph,
  // height -1) when the paragraph index or the character index is out of range.
  bool ResolvePos(TextPosition position, TAEHTextPos& result) const;
  void ValidatePos(TAEHTextPos& position) const { ResolvePos(position, position); }
  TAEHTextPos Resolved(TextPosition position) const;
  TAEHTextPos TextStartPos() const;
  TAEHTextPos TextEndPos() const;
  TAEHTextPos BoxStartPos() const;
  TAEHTextPos BoxEndPos() const;
  // Hit test. Modes 0, 3 and 4 look at the editable paragraphs, 5 at all;
  // any other mode gives no position (paragraph and character -1, height -1).
  TAEHTextPos PosFromPoint(int mode, int x, int y) const;
  static bool PointInChar(int x, int y, const TAEHTextPos& position);
  ObjectRef GetLinkAt(TextPosition position) const;
  bool ObjectAtCaret() const;
  ObjectRef SelectLinkAtCaret();
  // The text position of an embedded object whose view's top-left corner is
  // at viewTopLeft (a parked view lies left of -9999); paragraph -1 when the
  // object is not in the text.
  TAEHTextPos FindObjectPos(QPoint viewTopLeft, const TAEHoggetto& object) const;
  // The document object of the link run around an object's character.
  TAEHoggetto* LinkAroundView(QPoint viewTopLeft, const TAEHoggetto& object) const;
  // Scrolls the page so that a rectangle of the box is in view.
  void ScrollRectIntoView(int x, int y, int height, int width);
  // The scroll positions that show a rectangle of the page's content within
  // a client area of the given size.
  static QPoint ScrollPositionsFor(const QRect& rect, QSize client, QPoint position);

  // --- moving by keys (box_moves.cpp) ---------------------------------------------------------
  // Each takes a resolved position and returns the position moved to,
  // resolved; a move that cannot take place sets LeaveCode (and for codes 5 to
  // 8 TableParagraph) and returns the position unchanged.
  TAEHTextPos PrevCharPos(const TAEHTextPos& position);
  TAEHTextPos NextCharPos(const TAEHTextPos& position);
  // The previous or next line at the same x: the first character whose
  // accumulated advance from the line's start reaches the position's left.
  TAEHTextPos LineUpPos(const TAEHTextPos& position);
  TAEHTextPos LineDownPos(const TAEHTextPos& position);
  // Mode 0 (keys): the start of the previous or next word, across paragraph
  // ends. Mode 1 (double click): the start of the word at the position and
  // the end of that word with the blanks that follow it, within the paragraph.
  TAEHTextPos PrevWordPos(const TAEHTextPos& position, int mode);
  TAEHTextPos NextWordPos(const TAEHTextPos& position, int mode);
  TAEHTextPos PrevParagraphPos(const TAEHTextPos& position);
  TAEHTextPos NextParagraphPos(const TAEHTextPos& position);
  TAEHTextPos LineStartPos(const TAEHTextPos& position) const;
  TAEHTextPos LineEndPos(const TAEHTextPos& position) const;
  // The caret moves by NextCharPos or LineUpPos.
  void CaretNextChar();
  void CaretLineUp();

  // The keys that move the caret in an editable box.
  enum class MoveKey { PageUp, PageDown, End, Home, Left, Up, Right, Down };
  // The position a key moves the caret to from the given one (LeaveCode
  // tells a move that left the text or reached a table).
  TAEHTextPos KeyMovePos(MoveKey key, bool ctrl, const TAEHTextPos& from);
  // A movement key pressed: the caret moves, with Shift the selection grows
  // (and never leaves the box); without Shift a shown selection goes, Left
  // and Right leaving the caret at its start or end, the other keys moving
  // on from there. A move beyond the text of a cell goes on in the next
  // cell or out of the table; a move onto a table enters it.
  void MoveByKey(MoveKey key, bool shift, bool ctrl);

  // --- tables and cells (box_moves.cpp) ---------------------------------------------------------
  // The index of the paragraph that holds the object; -1 when none does.
  int ParagraphOfObject(const TAEHoggetto& object) const;
  // The table that begins TableParagraph is entered from the side the code
  // says (5 its end, 6 its start, 7 below, 8 above): the cell the table gives
  // for the code takes the focus, its caret at its text end (5, 7) or start.
  void EnterTable(int code);
  // The caret of this box (the one holding the table) moves out of the table
  // to the side of the code (1 back, 2 forward, 3 up, 4 down); a paragraph
  // reached that begins with another table is entered, else this box takes
  // the focus.
  void LeaveTable(TAEHoggetto& table, int code);
  // The box takes the focus when it can; its caret goes to the text end (1,
  // 3) or start (2, 4).
  void FocusAtEdge(int code);
  // A cell's neighbour in the direction of its table (NeighbourCellIndex):
  // itself at the table's edge; nullptr for a box that is no cell or a cell
  // its table does not list.
  BoxText* NeighbourCell(int direction);
  // The cell of an embedded table that a move with the code (5 to 8) enters.
  BoxText* CellToEnter(TAEHoggetto& table, int code);
  // The box takes the focus (a box that cannot take it does nothing).
  virtual void TakeFocus() { focused_ = true; }
  // Clears the selection and puts the caret at the text start, in the first
  // cell of a table that begins the text; the box (or that cell) takes the
  // focus when it is editable.
  virtual void FocusAtStart();

  // --- caret ------------------------------------------------------------------------------
  // Puts the caret at a position resolved anew (a negative paragraph index
  // reads as the first paragraph, a negative character as 0).
  void PlaceCaret(TextPosition position);
  void SetCaretShown(bool shown);
  // The caret is scrolled into view now (and, drawn by its widget, while it blinks).
  virtual void HoldCaretVisible();

  // --- ParagraphBox ----------------------------------------------------------------------
  TAEHset* Document() const override { return GetDocument(); }
  TextMeasurer& Measurer() override { return measurer_; }
  int LayoutWidth() const override { return layoutWidth_; }
  bool IsCellBox() const override { return IsTableCell(); }
  int CellPadding() const override { return cellPadding_; }
  bool ReadOnly() const override { return readOnly_; }
  void GrowWidestText(int width) override;
  int BoxHeight() const override { return bounds_.height(); }
  void SetBoxHeight(int height) override { bounds_.setHeight(height); }
  void Invalidate(const QRect& rect) override { RepaintBoxRect(rect, true); }
  TAEHoggetto* ViewObjectByIndex(int index) override { return page_->ViewObjectByIndex(index); }
  // The instance of the page whose text the box shows: the one LoadText was
  // given, or for a table cell that of the box that holds the table (tables
  // nested in cells included), through which the cell files, resolves and
  // restores its objects and links as the page's own text does.
  TAEHtesto* PageInstance() const override;
  bool SelectionShown() const override { return selectionShown_; }
  TextPosition SelectionStart() const override { return GetSelStartPos(); }
  TextPosition SelectionEnd() const override { return GetSelEndPos(); }
  // The box becomes the frame set's active control (OnSelectionChange).
  virtual void BecomeActiveControl() { page_->SetActiveControl(); }
  // The box moved or changed its layout while it is edited: the frame set
  // places the ruler over it (OnRulerPosChanged).
  virtual void AnnounceRulerPos() { page_->RulerPosChanged(); }
  // Whether the ruler stands over this box: the box has the focus, or it is
  // the box being edited while the focus is elsewhere (a toolbar's box).
  virtual bool CarriesRuler() { return HasFocus(); }

 protected:
  // A rectangle of the box to paint again; through parents, what lies behind a
  // transparent box is painted too. A box without a widget asks its page.
  virtual void RepaintBoxRect(const QRect& rect, bool throughParents) { page_->InvalidateRect(rect, throughParents); }
  // Where the box's origin lies in the page's scrolled content.
  virtual QPoint OriginInPage() const { return page_->BoxOrigin(); }
  // The caret's position or visibility changed: its widget follows.
  virtual void CaretChanged() {}
  // The caret or the selection moved by the keys or the mouse: a run of
  // typing or of deletions ends there (what is typed next is a step of its
  // own), and a font chosen for the text typed at the old caret is dropped.
  void ResetAttributeCache();
  // A cell's text width or height changed: its table measures its columns and
  // lays itself out again in its text.
  virtual void CellTextWidthChanged() {}
  virtual void CellTextHeightChanged() {}
  // A table embedded in the text refreshes its cells from their markup.
  virtual void RefreshTable(TAEHoggetto& table) { (void)table; }
  // The box of the first cell of an embedded table (none without its view).
  virtual BoxText* FirstCellOf(TAEHoggetto& table) {
    (void)table;
    return nullptr;
  }

 private:
  int firstEditable() const { return HeaderCount; }
  int lastEditable() const { return static_cast<int>(Paragraphs.size()) - FooterCount - 1; }
  int readStream(QBuffer& stream, int region, const MarkupRemap* remap);
  int layoutAll(int top);
  void setVertRangeKeepingEnd(int range);
  void setVertRangeKeepingPosition(int range);
  // The line at the window's top, as its first character, and how far the
  // window's top lies below that line's top; paragraph -1 without text.
  std::pair<TextPosition, int> lineAtWindowTop() const;
  // The range for a text laid out anew, the window's top on that line again.
  void setVertRangeKeepingLine(int range, const std::pair<TextPosition, int>& line);
  void setHorzRangeForText();
  // The width the text needs: the layout width, or its widest paragraph's
  // when that is wider.
  std::int32_t widestParagraphNeed() const;
  int searchParagraph(int first, int last, int y) const;

  static BoxHost noPage_;
  std::unique_ptr<TAEHTextAttributes> selAttributes_;
  std::unique_ptr<TAEHParaAttributes> paraAttributes_;
  TextMeasurer& measurer_;
  BoxHost* page_ = &noPage_;
  mutable TAEHset* document_ = nullptr;
  TAEHtesto* instance_ = nullptr;
  QRect bounds_;
  std::int32_t layoutWidth_ = 0;
  std::int32_t cellPadding_ = 0;
  bool selectionShown_ = false;
  bool readOnly_ = false;
  bool locked_ = false;
  bool focused_ = false;
  // A cell whose text was wider than its column had part of its text laid
  // out again: its widest line may have become narrower, which only a layout
  // of the whole cell by its table finds out (at the end of the update).
  bool cellMayNarrow_ = false;
  std::int32_t columnShare_ = 0;
};
