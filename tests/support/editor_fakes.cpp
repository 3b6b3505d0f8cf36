#include "editor_fakes.h"

#include "document/object_kinds.h"
#include "editor/private_messages.h"
#include "foundation/markup_tags.h"

#include <QByteArray>

namespace fakes {

// The factory keeps a reference to the page, so the page must live as long as the document may
// make views.
void objectViewsOn(TAEHset& doc, BoxPage& page, int width, int height) {
  aeh::ViewFactories(doc).Visual = [&page, width, height](TAEHoggetto& object, VisualClass, QObject*) {
    return std::unique_ptr<DocumentObjectView>(new ObjectView(page.registry, object, width, height));
  };
}

// --- ParagraphHost ----------------------------------------------------------------------

ParagraphHost::ParagraphHost(TAEHset* document, std::unique_ptr<TextMeasurer> measuring)
    : doc(document), measurer(std::move(measuring)) {}

// The cell paragraphs, cellReads, widest and the update count stay as they are.
void ParagraphHost::ClearRecords() {
  invalidated.clear();
  prepared.clear();
  placed.clear();
  parked = 0;
}

TAEHoggetto* ParagraphHost::ViewObjectByIndex(int index) {
  const auto found = views.find(index);
  return found == views.end() ? nullptr : found->second;
}

bool ParagraphHost::ReadTableCells(TAEHoggetto& table, QBuffer& stream, int mode, const MarkupRemap* remap) {
  if (!keepsTableCells) return ParagraphBox::ReadTableCells(table, stream, mode, remap);
  // With a limit of 1, a table in the outer text reads its cells at depth 0, while a table inside
  // one of them meets depth 1 and leaves the stream untouched.
  if (cellDepthLimit >= 0 && cellDepth_ >= cellDepthLimit) return true;
  ++cellReads;
  ++cellDepth_;
  std::vector<std::unique_ptr<TAEHparag>> read;
  while (true) {
    auto cell = std::make_unique<TAEHparag>(this);
    const qint64 before = stream.pos();
    const bool ended = cell->ReadMarkup(stream, mode);
    read.push_back(std::move(cell));
    // A cell that consumed nothing ends the loop too, or malformed markup would repeat it forever.
    // The last paragraph is kept either way, so the list is never empty.
    if (ended || stream.pos() == before) break;
  }
  --cellDepth_;
  tableCells[&table] = std::move(read);
  return true;
}

void ParagraphHost::WriteObjectMarkup(TAEHoggetto& object, QIODevice& stream, int mode, bool inRange) {
  // The marker names the object by its index here, as ViewObjectByIndex finds it.
  const auto named =
      std::find_if(views.begin(), views.end(), [&](const auto& entry) { return entry.second == &object; });
  if (named == views.end()) {
    ParagraphBox::WriteObjectMarkup(object, stream, mode, inRange);
  } else {
    const std::string marker = EmbeddedObjectMarker(named->first);
    stream.write(marker.data(), static_cast<qint64>(marker.size()));
  }
  if (!keepsTableCells || object.Kind() != TOggettiHel::tabellaHtml) return;
  if (cellDepthLimit >= 0 && cellDepth_ >= cellDepthLimit) return;
  if (mode != 0 && mode != 3) return;
  const auto cells = tableCells.find(&object);
  // Mode 3 writes cells for a table in the range, mode 0 for one outside it too. Two kept cells
  // give the marker, both paragraphs and "<T>".
  if ((mode == 3 && !inRange) || cells == tableCells.end() || cells->second.empty()) {
    stream.write("<@>");
    return;
  }
  ++cellDepth_;
  for (auto& cellParagraph : cells->second) cellParagraph->WriteMarkup(stream, 0);
  --cellDepth_;
  stream.write("<T>");
}

bool ParagraphHost::PlaceObjectView(TAEHoggetto& object, int x, int top) {
  placed.emplace_back(x, top);
  return object.View() != nullptr;
}

// --- FrameSet ---------------------------------------------------------------------------

PageFrame* FrameSet::FindFrame(const QString& name) {
  return name.compare(frameName, Qt::CaseInsensitive) == 0 ? frame : nullptr;
}

int FrameSet::RegisterPageView(QObject* pageView) {
  pageViews.push_back(pageView);
  return static_cast<int>(pageViews.size()) - 1;
}

// The slot is emptied, not erased, because the indexes handed out must stay valid: after views 0
// and 1, dropping 0 leaves 1 in place and the next view gets 2.
void FrameSet::UnregisterPageView(int index) {
  if (index >= 0 && index < static_cast<int>(pageViews.size())) pageViews[static_cast<std::size_t>(index)] = nullptr;
}

bool FrameSet::event(QEvent* e) {
  if (dispatchPrivateMessage(e, [this](const TPrivateMessage& m) {
        if (m.Message() == ACM_DOLINK) links.push_back({m.WParam.object(), m.LParam.control()});
      }))
    return true;
  return QObject::event(e);
}

std::string FrameSet::nameOf(QObject* control) {
  return control ? control->objectName().toStdString() : "-";
}

} // namespace fakes
