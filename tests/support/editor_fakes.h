#pragma once
// Stand-ins for what the text engine talks to, shared by every test (and fuzz
// target) that needs one: the page a text box sits on (BoxHost), the box a
// paragraph belongs to (ParagraphBox) and the frame set a control asks
// (FrameSetServices). Each records what it is told and answers from public
// fields a test sets.

#include "document_fakes.h"
#include "editor/box_host.h"
#include "editor/box_text.h"
#include "editor/frame_set_services.h"
#include "editor/free_objects.h"
#include "editor/paragraph.h"
#include "editor/paragraph_box.h"
#include "editor/text_converter.h"
#include "editor/text_measurer.h"

#include <QBuffer>
#include <QEvent>
#include <QObject>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class PageFrame;

namespace fakes {

// The page view a text box sits on: scroll positions and ranges are kept as
// numbers, repaints and notifications are recorded, the views of the objects
// shown sit in a control registry by index (the box itself takes index 0, as
// on a page), and the page's free-placed objects are read and written as the
// page view does. Host is the interface it implements: BoxHost, or one that
// builds on it (a widget page view overrides the page area with its own).
template <class Host>
class BasicBoxPage : public Host {
 public:
  // BoxPageArea
  int ClientWidth() const override { return clientWidth; }
  int ClientHeight() const override { return clientHeight; }
  int ScrollBarWidth() const override { return scrollBarWidth; }
  int HorzPosition() const override { return horzPosition; }
  int VertPosition() const override { return vertPosition; }
  int HorzRange() const override { return horzRange; }
  int VertRange() const override { return vertRange; }
  void SetHorzPosition(int p) override { horzPosition = p; }
  void SetVertPosition(int p) override { vertPosition = p; }
  void SetHorzRange(int r) override { horzRange = r; }
  void SetVertRange(int r) override { vertRange = r; }
  void PageSizeChanged() override { ++sizeChanges; }
  // BoxRepainting
  void InvalidateRect(const QRect& rect, bool) override { invalidated.push_back(rect); }
  // BoxNotifications
  void SetFrameSetModified(bool m) override { frameSetModified = m; }
  void SetPageModified(bool m) override { pageModified = m; }
  void SetActiveControl() override { ++activations; }
  void RulerPosChanged() override { ++rulerChanges; }
  // BoxSettings
  const TextConverters* Converters() const override { return converters; }
  // BoxSpelling
  void StopSpelling() override { ++spellingStops; }
  void ScheduleSpelling(bool) override { ++spellingSchedules; }
  // BoxPageContent
  TAEHset* Document() const override { return doc; }
  void ReadFreeObjects(QBuffer& stream, BoxText& box) override {
    ReadFreeObjectParagraphs(stream, box, freeObjects);
  }
  void WriteFreeObjects(QIODevice& stream) override { WriteFreeObjectParagraphs(stream, freeObjects); }
  TAEHoggetto* ViewObjectByIndex(int index) override {
    return index >= 0 && static_cast<std::size_t>(index) < registry.size() ? registry[static_cast<std::size_t>(index)]
                                                                            : nullptr;
  }

  TAEHset* doc = nullptr;
  int clientWidth = 100;
  int clientHeight = 60;
  int scrollBarWidth = 16;
  int horzPosition = 0, vertPosition = 0, horzRange = 0, vertRange = 0;
  int sizeChanges = 0, activations = 0, rulerChanges = 0, spellingStops = 0, spellingSchedules = 0;
  bool frameSetModified = true, pageModified = true;
  std::vector<QRect> invalidated;
  ViewRegistry registry{nullptr};  // index 0: the box
  std::vector<TAEHoggetto*> freeObjects;
  const TextConverters* converters = nullptr;
  QObject view;  // what the object factories are given as the page view
};

using BoxPage = BasicBoxPage<BoxHost>;

// Every object view made for the document is a view of that size registered
// on the page.
void objectViewsOn(TAEHset& doc, BoxPage& page, int width = 30, int height = 20);

// A box of paragraphs without widgets: it measures with the measurer it holds
// (fixed widths unless another is given), records the layout's requests for
// the object views, finds objects by the view indexes of `views`, and answers
// the selection and geometry set in its fields.
//
// With keepsTableCells, a table reads its cells from the markup after its
// marker into paragraphs kept here (up to cellDepthLimit tables deep, -1: no
// limit; a table deeper than that reads none) and writes them back the same
// way; a table that never read cells writes "<@>" (it keeps what it has).
class ParagraphHost : public ParagraphBox {
 public:
  explicit ParagraphHost(TAEHset* document = nullptr,
                         std::unique_ptr<TextMeasurer> measuring = std::make_unique<FixedWidthMeasurer>());
  // The box measures with this one from now on; returns it.
  template <class M>
  M& UseMeasurer(std::unique_ptr<M> measuring) {
    M& made = *measuring;
    measurer = std::move(measuring);
    return made;
  }

  // Forgets what was recorded (a box that lives on from one run to the next).
  void ClearRecords();

  // ParagraphMeasuring
  TAEHset* Document() const override { return doc; }
  TextMeasurer& Measurer() override { return *measurer; }
  int LayoutWidth() const override { return width; }
  bool IsCellBox() const override { return cell; }
  int CellPadding() const override { return padding; }
  bool ReadOnly() const override { return readOnly; }
  bool ShowsLeftOfEdge() const override { return showsLeftOfEdge; }
  int ZoomScale(int size) const override { return size * zoom; }
  void GrowWidestText(int w) override { widest = std::max(widest, w); }
  int BoxHeight() const override { return boxHeight; }
  void SetBoxHeight(int h) override { boxHeight = h; }
  // ParagraphRepainting
  void BeginUpdate() override { ++updates; }
  void EndUpdate() override { --updates; }
  void Invalidate(const QRect& rect) override { invalidated.push_back(rect); }
  // ParagraphObjects
  TAEHoggetto* ViewObjectByIndex(int index) override;
  bool ReadTableCells(TAEHoggetto& table, QBuffer& stream, int mode, const MarkupRemap* remap) override;
  void WriteObjectMarkup(TAEHoggetto& object, QIODevice& stream, int mode, bool inRange) override;
  std::vector<TAEHparag*> TableCellParagraphs(TAEHoggetto&) override { return cellParagraphs; }
  TAEHtesto* PageInstance() const override { return page; }
  // ParagraphObjectViews
  void PrepareObjectView(TAEHoggetto&, int availableWidth) override { prepared.push_back(availableWidth); }
  void ParkObjectView(TAEHoggetto&) override { ++parked; }
  bool PlaceObjectView(TAEHoggetto& object, int x, int top) override;
  // ParagraphPainting
  bool SelectionShown() const override { return selectionShown || selectionStart != selectionEnd; }
  TextPosition SelectionStart() const override { return selectionStart; }
  TextPosition SelectionEnd() const override { return selectionEnd; }

  TAEHset* doc;
  std::unique_ptr<TextMeasurer> measurer;
  int width = 600;
  bool cell = false;
  int padding = 0;
  bool readOnly = false;
  bool showsLeftOfEdge = false;  // as a printed page's box
  int zoom = 1;
  int widest = 0;
  int boxHeight = 0;
  int updates = 0;
  std::vector<QRect> invalidated;
  std::map<int, TAEHoggetto*> views;  // by view index
  bool keepsTableCells = false;
  int cellDepthLimit = -1;
  std::map<TAEHoggetto*, std::vector<std::unique_ptr<TAEHparag>>> tableCells;
  int cellReads = 0;
  std::vector<TAEHparag*> cellParagraphs;  // what TableCellParagraphs gives for any table
  TAEHtesto* page = nullptr;
  std::vector<int> prepared;
  int parked = 0;
  std::vector<std::pair<int, int>> placed;
  bool selectionShown = false;  // also shown whenever the two ends differ
  TextPosition selectionStart, selectionEnd;

 private:
  int cellDepth_ = 0;
};

// A frame set as the controls on its pages see it: it records the edit
// notifications ("start NAME", "stop NAME"), the active control, the last box,
// the frames selected and the ruler notifications; it answers the settings in
// its fields, finds one frame by name, registers page views, and takes the
// links posted to it.
class FrameSet : public QObject, public FrameSetServices {
 public:
  explicit FrameSet(TAEHset* document = nullptr) : doc(document) {}

  // FrameSetFocus
  void DoEditStart(QObject* control) override { calls.push_back("start " + nameOf(control)); }
  void DoEditStop(QObject* control) override { calls.push_back("stop " + nameOf(control)); }
  void SetLastBox(QObject* box) override { lastBox = box; }
  void SetActiveControl(QObject* control) override { activeControl = control; }
  // FrameSetNotifications
  void DoRulerPosChanged(QObject*) override { ++rulerChanges; }
  bool FrameSetModified() const override { return modified; }
  void SetFrameSetModified(bool m) override { modified = m; }
  // FrameSetSettings
  bool FrameSetEnabled() const override { return enabled; }
  bool FrameSetReadOnly() const override { return readOnly; }
  bool ShowBoundaries() const override { return boundaries; }
  bool SpellMarksOff() const override { return spellMarksOff; }
  bool FrameSetActivePreview() const override { return activePreview; }
  bool FrameSetAutoSpellCheck() const override { return autoSpellCheck; }
  std::uint8_t FrameSetSearchOptions() const override { return searchOptions; }
  const TextConverters* FrameSetConverters() const override { return &converters; }
  // FrameSetLinks
  void SelectFrame(PageFrame* selected) override { selectedFrames.push_back(selected); }
  PageFrame* FindFrame(const QString& name) override;
  // FrameSetPages
  QObject* FrameSetObject() override { return this; }
  TAEHset* FrameSetDocument() const override { return doc; }
  int RegisterPageView(QObject* pageView) override;
  void UnregisterPageView(int index) override;

  TAEHset* doc;
  std::vector<std::string> calls;
  QObject* activeControl = nullptr;
  QObject* lastBox = nullptr;
  int rulerChanges = 0;
  bool modified = false;
  bool enabled = true, readOnly = false, boundaries = true, spellMarksOff = false;
  bool activePreview = false, autoSpellCheck = false;
  std::uint8_t searchOptions = 0;
  TextConverters converters;  // none unless a test gives them
  std::vector<PageFrame*> selectedFrames;
  QString frameName;  // the one frame FindFrame finds (without regard to case)
  PageFrame* frame = nullptr;
  std::vector<QObject*> pageViews;
  struct Link {
    TAEHoggetto* target;
    QObject* source;
  };
  std::vector<Link> links;

 protected:
  bool event(QEvent* e) override;

 private:
  static std::string nameOf(QObject* control);
};

} // namespace fakes
