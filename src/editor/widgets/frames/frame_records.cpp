// A frame's record: applying it to the widgets, and reading and writing the
// records of a subtree (frame_map.h has the byte formats).

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "editor/widgets/frames/frame_panel.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/frames/frame_tree_layout.h"
#include "editor/widgets/frames/page_view.h"
#include "foundation/absorbed_failure.h"
#include "foundation/color_value.h"
#include "foundation/program_role.h"

#include <algorithm>

void TAEHFrame::ApplyFrameRecord(bool Arrange) {
  Inner->SetCaption(Record.ParentId() == -1 ? QString() : NameText());
  const QColor barColor = QColorOf(static_cast<std::uint32_t>(Record.BarColor()), palette());
  if (NextBar) NextBar->SetColor(barColor);
  if (PrevBar) PrevBar->SetColor(barColor);
  const bool reader = IsReaderRole();
  if (Page) {
    // The reader starts from no border, so that a border value other than 0
    // and 1 leaves none.
    if (reader) Page->SetBorderSingle(false);
    if (ShowFramesOnly) {
      Page->SetBorderSingle(true);
      SetCaption(NameText());
    } else if (Record.Border() == 0) {
      Page->SetBorderSingle(false);
    } else if (Record.Border() == 1) {
      Page->SetBorderSingle(true);
    }
    Page->update();
  }
  // A frame that must not be resized holds the bars next to it, in read-only
  // mode and always in the reader; the editor may always move them.
  if (ReadOnly || reader) {
    if (NextBar) NextBar->SetSizeable(Record.Resizable() != 0);
    if (PrevBar && Record.Resizable() == 0) PrevBar->SetSizeable(false);
  } else {
    if (NextBar) NextBar->SetSizeable(true);
    if (PrevBar) PrevBar->SetSizeable(true);
  }
  ScrollMode = Record.Scrolling() != 0 ? 3 : 0;
  if (Page) Page->SetScrollMode(ScrollMode);
  BarWidthInUse = ReadOnly ? Record.BarWidth() : std::max<int>(Record.BarWidth(), 3);
  for (TAEHFrame* child : SubFrames) {
    if (child->NextBar) child->NextBar->resize(BarWidthInUse, BarWidthInUse);
  }
  if (Arrange) FrameResize();
}

void TAEHFrame::ReadRecords(const FrameNode& Node) {
  const TFrameRecord& read = Node.Record;
  const bool frameSetRoot = FrameSet && FrameSet->SingleFrame == this;
  if (read.ParentId() == -1 && !frameSetRoot) {
    // A map shown inside one frame: the frame keeps its own place and looks.
    Record.SetId(read.Id());
    Record.SetPosition(read.Position());
    Record.SetHasSubFrames(read.HasSubFrames());
    Record.SetPageRef(read.PageRef());
    Record.SetBarWidth(read.BarWidth());
    Record.SetSizeKind(read.SizeKind());
  } else {
    Record = read;
    switch (Record.Position()) {
      case 1: case 4: SetControlAlign(this, TAlign::alLeft); SetBarMode(0); break;
      case 3: SetControlAlign(this, TAlign::alClient); SetBarMode(1); break;
      case 5: SetControlAlign(this, TAlign::alClient); SetBarMode(0); break;
      case 0: case 2: SetControlAlign(this, TAlign::alTop); SetBarMode(1); break;
      default: break;
    }
  }
  ScrollMode = Record.Scrolling() != 0 ? 3 : 0;
  ApplyFrameRecord(false);
  if (frameSetRoot && read.ParentId() == -1) {
    SetControlAlign(this, TAlign::alClient);
    SetNameText(QStringLiteral("Pag") + QString::number(FrameSet->MainPageNumber()));
  }
  int i = 0;
  for (const FrameNode& childNode : Node.SubFrames) {
    auto* child = new TAEHFrame;
    AttachSubFrame(child, 10 * i, 10 * i, 5);
    child->ReadRecords(childNode);
    SubFrames.append(child);
    // Frames read from a map learn only the bar after them.
    child->PrevBar = child->NextBar;
    switch (child->Record.Position()) {
      case 0: case 1: case 2: case 4: child->NextBar = NewSubFrameBar(child); break;
      default: break;
    }
    child->ApplyFrameRecord(false);
    ++i;
  }
  RelayoutInner();
}

namespace {
// The reference of the page a leaf shows: a page of the document, or (mode 1)
// a new page once it was stored; -1 otherwise.
std::int32_t shownPageRef(const TAEHpage* page, int mode) {
  if (!page) return -1;
  if (!page->NewPage) return page->StoredRef;
  if (mode != 1 || !page->Instance) return -1;
  // A new page stored meanwhile is the document's page now: found by
  // comparing, never by following a pointer the document may have let go.
  const TAEHset* document = page->Document();
  for (int i = 0; document && i < aeh::KindCount(*document, PageKind); ++i) {
    if (aeh::ObjectAt(*document, PageKind, i) == page->Instance) return MakeRef(PageKind, i);
  }
  return -1;
}
} // namespace

FrameNode TAEHFrame::RecordsTree(int Mode) {
  Record.SetId(identity_);
  if (!ShowFramesOnly && (Mode == 0 || Mode == 1)) Record.SetPageRef(shownPageRef(Page.data(), Mode));
  TAEHFrame* parent = ParentFrame();
  Record.SetParentId(parent ? parent->identity_ : -1);
  Record.SetHasSubFrames(HasSubFrames() ? 1 : 0);
  FrameNode node;
  for (TAEHFrame* child : SubFrames) node.SubFrames.push_back(child->RecordsTree(Mode));
  node.Record = Record;
  return node;
}

bool TAEHFrame::WriteRecords(QIODevice& Stream, int Mode) {
  try {
    return WriteFrameRecords(Stream, RecordsTree(Mode));
  } catch (...) {
    absorbFailure("the caller reports the records as not written");
    return false;
  }
}
