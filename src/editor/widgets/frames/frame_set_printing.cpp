// The frame set's printing of the page shown and the plain text of that page
// for a program started by a link. The printing itself (the printer, its
// profile and its dialog, the printed layout) is the program's, given through
// PagePrinter; a read-only frame set prints the page its box shows, which is
// what the reader sees (a read-only view never changes its page).

#include "document/page_object.h"
#include "editor/text_attributes.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/frames/page_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/widgets/wait_cursor.h"

std::function<void(TAEHoggetto*)> TAEHCustomFrameSet::PagePrinter;

TAEHbox* TAEHCustomFrameSet::BoxToPrint(QObject* Source) const {
  auto* widget = qobject_cast<QWidget*>(Source);
  if (qobject_cast<TAEHbox*>(Source) || (widget && PageViewOf(widget))) {
    if (TAEHpage* view = PageViewOf(widget); view && view->Box) return view->Box;
    if (auto* box = qobject_cast<TAEHbox*>(Source)) return box;
  }
  return CurrentBox();
}

TAEHoggetto* TAEHCustomFrameSet::PageToPrint(TAEHbox* Box) const {
  if (!Box) return nullptr;
  if (TAEHpage* view = PageViewOf(Box); view && view->StoredPage && view->Instance == Box->PageInstance())
    return view->StoredPage;
  return Box->PageInstance();
}

void TAEHCustomFrameSet::PrintShownPage(QObject* Source) {
  if (!ReadOnly || !PagePrinter) return;
  TAEHoggetto* page = PageToPrint(BoxToPrint(Source));
  if (!page) return;
  PagePrinter(page);
  RefocusActiveControl();
}

void TAEHCustomFrameSet::WritePageText(QIODevice& Stream) {
  if (!ReadOnly) return;
  TAEHbox* box = BoxToPrint(LastLinkSource.data());
  if (!box) return;
  WaitCursor hourglass;
  auto* active = qobject_cast<TAEHbox*>(ActiveControl.data());
  const BoxSelectionState kept = active ? active->SaveSelectionState() : BoxSelectionState{};
  box->SelectAll();
  box->SelAttributes().CopyAsText(Stream);
  box->ClearSelection();
  if (active) active->RestoreSelectionState(kept);
}
