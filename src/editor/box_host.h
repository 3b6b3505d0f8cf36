#pragma once
// What a text box needs of the page view it sits on and of the frame set that
// shows that page, in roles:
//
//   BoxPageArea       the page's client area and scroll bars
//   BoxRepainting     what is painted again beyond the box
//   BoxNotifications  what the box tells the page and the frame set
//   BoxSettings       how the frame set edits text, and its converters
//   BoxSpelling       the page's background spelling
//   BoxPageContent    the document, the page's free-placed objects and its
//                     control registry
//
// The page view implements them all as BoxHost; a box without a page (a box
// being built, or under test) talks to the defaults, which do nothing.
//
// Coordinates: the box's own client coordinates. A scroll range is the extent
// of the scrolled content (the text height, the widest text), not the largest
// scroll position; a position is the offset of the content shown at the
// client's top-left corner.

#include <QPoint>
#include <QRect>

class QBuffer;
class QObject;
class QIODevice;
class TAEHoggetto;
class TAEHset;
class BoxText;
struct TextConverters;

class BoxPageArea {
 public:
  virtual ~BoxPageArea() = default;
  virtual int ClientWidth() const { return 0; }
  virtual int ClientHeight() const { return 0; }
  // The page's outer width less its client width: what the vertical scroll bar
  // takes while it is shown.
  virtual int ScrollBarWidth() const { return 0; }
  virtual int HorzPosition() const { return 0; }
  virtual int VertPosition() const { return 0; }
  virtual int HorzRange() const { return 0; }
  virtual int VertRange() const { return 0; }
  virtual void SetHorzPosition(int position) { (void)position; }
  virtual void SetVertPosition(int position) { (void)position; }
  virtual void SetHorzRange(int range) { (void)range; }
  virtual void SetVertRange(int range) { (void)range; }
  // Where the box's client origin lies in the page's scrolled content (a page
  // box at the content's origin; a table cell inside its table's box).
  virtual QPoint BoxOrigin() const { return {}; }
  // The page view was resized to hold the box.
  virtual void PageSizeChanged() {}
};

class BoxRepainting {
 public:
  virtual ~BoxRepainting() = default;
  // A rectangle of the box to paint again; through parents: a transparent box
  // lets the controls behind it repaint too (a highlight removed over a
  // transparent box shows what lies behind). Asked by a box without a widget
  // of its own; the text box widget repaints itself.
  virtual void InvalidateRect(const QRect& rect, bool throughParents) {
    (void)rect;
    (void)throughParents;
  }
  // Repaints the frame sets of the page's floating frames.
  virtual void RefreshNestedFrameSets() {}
};

class BoxNotifications {
 public:
  virtual ~BoxNotifications() = default;
  virtual void SetFrameSetModified(bool modified) { (void)modified; }
  virtual void SetPageModified(bool modified) { (void)modified; }
  // The box becomes the frame set's active control (it fires OnSelectionChange).
  virtual void SetActiveControl() {}
  // The frame set fires OnRulerPosChanged.
  virtual void RulerPosChanged() {}
  // Paragraph styles were added to the document: the frame set fires OnAddStyle.
  virtual void StylesAdded() {}
};

class BoxSettings {
 public:
  virtual ~BoxSettings() = default;
  // The frame set turns typed straight quotes into typographic ones
  // (AutoEngQuote).
  virtual bool AutoEngQuote() const { return false; }
  // The frame set edits raw HTML text (its Wrapper flag).
  virtual bool WrapperMode() const { return false; }
  // The frame set's converters to and from plain text and RTF; nullptr: none.
  virtual const TextConverters* Converters() const { return nullptr; }
};

class BoxSpelling {
 public:
  virtual ~BoxSpelling() = default;
  virtual void StopSpelling() {}
  virtual void ScheduleSpelling(bool recheck) { (void)recheck; }
};

class BoxPageContent {
 public:
  virtual ~BoxPageContent() = default;
  // The document the frame set shows (its LinkedAEHset).
  virtual TAEHset* Document() const { return nullptr; }
  // The page's free-placed objects lead its text: the page view reads them
  // before the box reads its paragraphs (the stream is left after them), and
  // writes them before the box writes its paragraphs. free_objects.h does both.
  virtual void ReadFreeObjects(QBuffer& stream, BoxText& box) {
    (void)stream;
    (void)box;
  }
  virtual void WriteFreeObjects(QIODevice& stream) { (void)stream; }
  // Where a free-placed object stands in the page's stacking order (0 the
  // backmost); -1 when it is none of the page's.
  virtual int FreeObjectOrder(const TAEHoggetto* object) const {
    (void)object;
    return -1;
  }
  // An object made again (its view made and registered) goes back among the
  // page's free-placed objects at that place of the stacking order, its view
  // shown on the box.
  virtual void PutFreeObjectBack(TAEHoggetto& object, int order) {
    (void)object;
    (void)order;
  }
  // The object shown by the view of that index in the page's control registry.
  virtual TAEHoggetto* ViewObjectByIndex(int index) {
    (void)index;
    return nullptr;
  }
  // What an object is given to make its view on this page (the page view);
  // nullptr: the object makes none.
  virtual QObject* ViewOwner() { return nullptr; }
};

// Every role, as a page view offers them.
class BoxHost : public BoxPageArea,
                public BoxRepainting,
                public BoxNotifications,
                public BoxSettings,
                public BoxSpelling,
                public BoxPageContent {};
