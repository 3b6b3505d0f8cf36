// The page views of the leaves: showing a page in a leaf (at once, or first
// its background and then its text), handing a page view to another frame,
// and the walks over the tree's page views.

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "editor/widgets/frames/frame_panel.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/frames/frame_tree_layout.h"
#include "editor/widgets/frames/page_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/absorbed_failure.h"
#include "foundation/messages_and_shell.h"
#include "foundation/program_state.h"

#include <QPointer>
#include <vector>

namespace {
TAEHtesto* asPage(TAEHoggetto* object) { return dynamic_cast<TAEHtesto*>(object); }
} // namespace

// --- walks over the tree -------------------------------------------------------------

void TAEHFramePanel::PageViews(QList<TAEHpage*>& List) const {
  if (TAEHpage* own = OwnPage()) List.append(own);
  for (TAEHFrame* frame : ChildFrames()) frame->PageViews(List);
}

void TAEHFramePanel::ReformatPages() {
  QList<TAEHpage*> views;
  PageViews(views);
  for (TAEHpage* view : views) {
    if (view->Box) view->Box->RefreshAllParagraphs();
    // Free-placed pictures stand outside the paragraphs: laid out apart.
    view->RefreshFreePictures();
    // The floating frames of the page show pages of the same document, in
    // the same styles: they are measured again too, or their text would be
    // painted in a changed font at the old widths. Taken as they stand after
    // the page's own text was rebuilt.
    for (const QPointer<QObject>& nested : std::vector<QPointer<QObject>>(view->NestedFrameSets)) {
      if (auto* frameSet = qobject_cast<TAEHFramePanel*>(nested.data())) frameSet->ReformatPages();
    }
  }
}

void TAEHFramePanel::RepaintPages() {
  QList<TAEHpage*> views;
  PageViews(views);
  for (TAEHpage* view : views) {
    if (view->Box) view->Box->update();
  }
}

void TAEHFramePanel::StorePages() {
  QList<TAEHpage*> views;
  PageViews(views);
  for (TAEHpage* view : views) view->StorePage();
}

void TAEHFramePanel::DropPages() {
  QList<TAEHpage*> views;
  PageViews(views);
  for (TAEHpage* view : views) view->DropPage();
}

void TAEHFramePanel::ClearPages() {
  QList<TAEHpage*> views;
  PageViews(views);
  for (TAEHpage* view : views) view->ClearPage();
}

// --- a leaf's page view -----------------------------------------------------------------

TAEHpage* TAEHFrame::OwnPage() const { return Page.data(); }

TAEHtesto* TAEHFrame::PageObject() const { return Page ? Page->Instance : nullptr; }

void TAEHFrame::NodeReadOnlyChanged() {
  if (Page) Page->SetReadOnly(ReadOnly);
}

void TAEHFrame::NodeAnimatedChanged() {
  if (Page) Page->SetAnimated(Animated);
}

void TAEHFrame::NodeShowFramesOnlyChanged() {
  if (!Page) return;
  Page->SetShowFramesOnly(ShowFramesOnly);
  Page->setVisible(!ShowFramesOnly);
}

void TAEHFrame::ReleasePage() {
  if (!Page) return;
  try {
    if (FrameSet && FrameSet->SaveOnExit()) Page->StorePage();
    else Page->DropPage();
  } catch (...) {
    // The page shown may not be stored: the author must know, unless the
    // program is closing and nobody is left to tell.
    if (MainWindowClosing) absorbFailure("the program closes; the page goes unstored");
    else MsgError(caughtFailureText());
  }
  delete Page.data();
  Page = nullptr;
}

namespace {
// A new page view in the leaf, set up as the leaf shows its pages.
TAEHpage* newPageView(TAEHFrame& frame) {
  auto* view = new TAEHpage(frame.Inner);
  view->FrameSetCache = frame.FrameSet.data();
  view->PopupMenu = frame.PopupMenu;
  addAligned(frame.Inner, view, TAlign::alClient);
  view->SetReadOnly(frame.ReadOnly);
  view->SetAnimated(frame.Animated);
  view->SetShowFramesOnly(frame.ShowFramesOnly);
  if (frame.Tag == 0) frame.Inner->SetMargin(frame.FrameMargins ? 10 : 0);
  view->SetScrollMode(frame.ScrollMode);
  view->resize(frame.ClientSizeForPage());
  if (!frame.ShowFramesOnly) {
    if (frame.Record.Border() == 0) view->SetBorderSingle(false);
    else if (frame.Record.Border() == 1) view->SetBorderSingle(true);
  }
  view->setVisible(!frame.ShowFramesOnly);
  applyLayout(frame.Inner);
  return view;
}
} // namespace

void TAEHFrame::ShowPage(TAEHoggetto* PageObject) {
  try {
    if (Page && PageObject && Page->StoredPage == PageObject) return;
    ReleasePage();
    Page = newPageView(*this);
    if (!ShowFramesOnly) Page->LoadPage(asPage(PageObject));
    if (FrameSet) FrameSet->NumberNewPageApart(Page);
  } catch (...) {
    absorbFailure("a frame whose page cannot be shown stays empty");
  }
}

void TAEHFrame::ShowPage(std::unique_ptr<TAEHtesto> PageObject) {
  try {
    ReleasePage();
    Page = newPageView(*this);
    if (!ShowFramesOnly) Page->LoadPage(std::move(PageObject));
  } catch (...) {
    absorbFailure("a frame whose page cannot be shown stays empty");
  }
}

void TAEHFrame::PrepareView(int Pass, TAEHoggetto* PageObject) {
  try {
    if (Pass == 1) {
      if (Page && PageObject && Page->StoredPage == PageObject) return;
      ReleasePage();
      Page = newPageView(*this);
      if (!ShowFramesOnly) Page->ShowBackground(PageObject);
    } else if (Pass == 2 && Page && !ShowFramesOnly) {
      if (PageObject && Page->StoredPage == PageObject) return;
      Page->LoadPage(asPage(PageObject));
      if (FrameSet) FrameSet->NumberNewPageApart(Page);
    }
  } catch (...) {
    absorbFailure("a frame whose page cannot be shown stays empty");
  }
}

void TAEHFrame::MovePageTo(TAEHFrame* Target) {
  if (!Page || !Target || Target == this) return;
  TAEHpage* view = Page.data();
  Page = nullptr;
  Target->Page = view;
  // The record's page goes with the view: a frames-only view loads no page,
  // and its record is all that names the page the frame shows.
  Target->Record.SetPageRef(Record.PageRef());
  Record.SetPageRef(-1);
  view->PopupMenu = Target->PopupMenu;
  addAligned(Target->Inner, view, TAlign::alClient);
  view->setVisible(!Target->ShowFramesOnly);
  applyLayout(Target->Inner);
}

void TAEHFrame::StoreDeletedFrame(TAEHFrame* Frame) {
  if (Frame->Page) {
    if (!Frame->Page->NewPage) {
      Frame->StorePages();
    } else if (Frame->Page->Modified &&
               MsgYesNo(QStringLiteral(
                   "Salvo in lista pagine la cornice cancellata?\nSe salvo, la pagina non andr\u00E0 persa ma potr\u00E0 "
                   "essere riutilizzata in un'altra cornice, dentro qualsiasi insieme di cornici, oppure come pagina "
                   "singola.")) == platform::ResultYes) {
      Frame->StorePages();
    }
  }
  delete Frame;
}

// --- walks over the leaves --------------------------------------------------------------------

namespace {
TAEHoggetto* pageAtRef(const TAEHFrame& frame, std::int32_t ref) {
  TAEHset* document = frame.FrameSet ? frame.FrameSet->LinkedAEHset() : nullptr;
  if (!document || ref == -1) return nullptr;
  return aeh::ObjectAt(*document, static_cast<int>(TOggettiHel::testoHtml), RefIndex(ref));
}
} // namespace

void TAEHFrame::ShowAllPages() {
  if (!HasSubFrames()) {
    ShowPage(pageAtRef(*this, Record.PageRef()));
    return;
  }
  for (TAEHFrame* child : SubFrames) child->ShowAllPages();
}

void TAEHFrame::PreparePages(int Pass) {
  if (!HasSubFrames()) {
    PrepareView(Pass, pageAtRef(*this, Record.PageRef()));
    return;
  }
  for (TAEHFrame* child : SubFrames) child->PreparePages(Pass);
}

void TAEHFrame::ResetPages(bool DropRefs) {
  if (!HasSubFrames()) {
    ShowPage(nullptr);
    if (DropRefs) Record.SetPageRef(-1);
    return;
  }
  for (TAEHFrame* child : SubFrames) child->ResetPages(DropRefs);
}

void TAEHFrame::ReplacePage(std::int32_t Old, std::int32_t New) {
  if (Record.PageRef() == Old) Record.SetPageRef(New);
  for (TAEHFrame* child : SubFrames) child->ReplacePage(Old, New);
}
