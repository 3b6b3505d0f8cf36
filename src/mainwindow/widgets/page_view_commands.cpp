/*
 * Sends the editor to another page, or changes how the page it shows is displayed. A target is
 * looked up in the document and must exist undeleted before the editor is sent to it, by page
 * number at once or through a posted link. References, which carry an object kind, and bare page
 * indexes are both in use and are converted where they meet. When a header or footer command finds
 * no target, it only gives the focus back.
 */
#include "mainwindow/widgets/page_view_commands.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "document/widgets/ordered_tree.h"
#include "editor/private_messages.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/frames/page_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/absorbed_failure.h"
#include "foundation/low_resources.h"
#include "mainwindow/widgets/command_window.h"
#include "mainwindow/widgets/main_services.h"
#include "mainwindow/widgets/selection_feedback.h"

#include <QAction>
#include <QVariant>

namespace {

// The page view of the box, nullptr when none.
TAEHpage* pageViewOfBox(TAEHbox* box) { return box ? dynamic_cast<TAEHpage*>(box->PageView()) : nullptr; }

} // namespace

// Walks the editor's registry of page views and compares the title in each view's working instance
// with the one in its stored page. Views already destroyed, and views with no stored page or a
// negative reference, add nothing. If two views show the same page, the later one in the registry
// that qualifies sets the title.
std::map<ObjectRef, std::string> TitlesBeingEdited(const TInsiemeCornici& editor, const TAEHset& document) {
  std::map<ObjectRef, std::string> edited;
  for (const QPointer<TAEHpage>& view : editor.PageViewRegistry) {
    if (!view || !view->Instance || !view->StoredPage || view->StoredRef < 0) continue;
    // Only a page the document still holds as the one shown is the same page.
    if (aeh::ObjectByRef(document, view->StoredRef) != view->StoredPage) continue;
    std::string title = view->Instance->GetName();
    if (title != view->StoredPage->GetName() && view->HasEditsToStore()) edited[view->StoredRef] = std::move(title);
  }
  return edited;
}

PageViewCommands::PageViewCommands(MainServices& services, TInsiemeCornici& editor, TAEHset& document,
                                   PageViewWindow window)
    : services_(services), editor_(editor), document_(document), window_(window) {}

void PageViewCommands::Cover() { editor_.ShowCoverPage(); }

void PageViewCommands::Summary() { editor_.ShowSummaryPage(); }

void PageViewCommands::ShowFrames(bool shown) {
  if (window_.FramesSwitch) window_.FramesSwitch->setChecked(shown);
  editor_.SetShowNested(shown);
  services_.Window->Refocus();
}

void PageViewCommands::EditFrameAlone() {
  const TAEHpage* view = services_.Feedback->GetCurrentPageView();
  // A page still new or without a reference cannot be reached through a link, so the frames view
  // stays as it is.
  if (!view || view->NewPage || view->StoredRef < 0) {
    services_.Window->Refocus();
    return;
  }
  // The reference is copied out before the display changes, so nothing below reads the view again.
  const ObjectRef page = view->StoredRef;
  if (window_.FramesSwitch) window_.FramesSwitch->setChecked(false);
  editor_.SetShowNested(false);
  editor_.PostLinkToRef(page);
}

void PageViewCommands::PrintFrame() {
  if (LowResources(true)) return;
  editor_.PrintShownPage(nullptr);
  services_.Window->Refocus();
}

void PageViewCommands::ReloadPage() {
  // The number is read before -1 replaces it. With no page shown it is already negative, and the
  // second call is skipped.
  const int page = editor_.MainPageNumber();
  editor_.SetMainPageNumber(-1);
  if (page >= 0) editor_.SetMainPageNumber(page);
}

void PageViewCommands::followHeaderOrFooter(int field) {
  TAEHtesto* page = services_.Feedback->GetCurrentPage();
  // The field holds a page index, not a reference: 7 leads to page 7, -1 to the document's
  // default, and -2 to nothing. Without a current page -2 is assumed, so the code falls through to
  // the refocus. A negative default ends there too.
  std::int32_t index = page ? page->Record().i32(field) : -2;
  // -1: the document's own header (footer).
  if (index == -1)
    index = aeh::Header(document_).i32(field == rec::page::HeaderPage ? hdr::DefaultHeader : hdr::DefaultFooter);
  const TAEHoggetto* target = index >= 0 ? aeh::ObjectAt(document_, PageKind, index) : nullptr;
  if (!target || target->IsDeleted()) {
    services_.Window->Refocus();
    return;
  }
  editor_.PostLinkToRef(MakeRef(PageKind, index));
}

void PageViewCommands::GoToHeader() { followHeaderOrFooter(rec::page::HeaderPage); }

void PageViewCommands::GoToFooter() { followHeaderOrFooter(rec::page::FooterPage); }

void PageViewCommands::dropHeaderOrFooter(int field) {
  // A read-only editor stores no page: it changes none.
  TAEHtesto* page = services_.Feedback->GetCurrentPage();
  if (!page || editor_.ReadOnly) return;
  // The value must be -2, because -1 would bring in the document's own header or footer.
  page->Record().setI32(field, -2);
  // The page is shown again once this command is over.
  postPrivateMessage(&editor_, ACM_RELOADPAGE, editor_.MainPageNumber(), 0);
  editor_.Modified = true;
}

void PageViewCommands::DropHeader() { dropHeaderOrFooter(rec::page::HeaderPage); }

void PageViewCommands::DropFooter() { dropHeaderOrFooter(rec::page::FooterPage); }

TAEHoggetto* PageViewCommands::NextSlide() const {
  const TAEHpage* view = pageViewOfBox(editor_.CurrentBox());
  const TAEHtesto* page = view ? view->Instance : nullptr;
  if (!page) return nullptr;
  // Read from the view's working instance, so a next slide set but not yet stored counts. Unlike
  // the header field it holds a full reference, hence the check of its kind before the lookup.
  const std::int32_t next = page->Record().i32(rec::page::NextSlide);
  if (next < 0 || RefKind(next) != PageKind) return nullptr;
  TAEHoggetto* target = aeh::ObjectByRef(document_, next);
  return target && !target->IsDeleted() ? target : nullptr;
}

bool PageViewCommands::showLivePage(int ref) {
  if (ref < 0 || RefKind(ref) != PageKind) return false;
  const TAEHoggetto* page = aeh::ObjectByRef(document_, ref);
  if (!page || page->IsDeleted()) return false;
  // The editor counts pages by index, so the kind is stripped from the reference here. On every
  // false return the page shown is left alone.
  editor_.SetMainPageNumber(RefIndex(ref));
  return true;
}

void PageViewCommands::ShowSlide(const QVariant& ref) {
  bool ok = false;
  const int number = ref.toInt(&ok);
  // A value that is no number converts to 0, which could pass for a reference, so ok decides and
  // not the number.
  if (ok) showLivePage(number);
}

void PageViewCommands::ShowTreePage(const QTreeWidgetItem* item) {
  try {
    const OrderNodeData data = TAEHorderedTree::NodeData(item);
    // Tree items can hold other kinds of data than a page; those are ignored.
    if (const auto* page = std::get_if<TAEHpageOgg>(&data)) showLivePage(page->Ref);
  } catch (...) {
    absorbFailure("the page stays as it was; the tree can be clicked again");
  }
}

bool PageViewCommands::RestartSlideShow() {
  // Checked before the reload, so a page without a live next slide is not built again.
  if (!NextSlide()) return false;
  ReloadPage();
  return true;
}
