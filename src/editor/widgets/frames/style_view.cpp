#include "editor/widgets/frames/style_view.h"

#include "document/document_access.h"
#include "document/page_object.h"
#include "editor/widgets/object_views/editor_view_factories.h"

#include <QBuffer>
#include <QRandomGenerator>

namespace {

// Three paragraphs of style 2, each with a link to the page itself so that
// the link font shows.
const char SampleText[] =
    "<Z S2 >The quick brown fox jumps over the lazy dog. The quick <$00000000>brown<%> fox jumps over the lazy "
    "dog. The quick brown fox jumps over the lazy dog.<Z S2 >The quick brown fox jumps over the lazy dog. The "
    "quick brown fox <$00000000>jumps over the lazy dog. The quick brown fox jumps<%> over the lazy dog,  "
    "1234567890 times. The quick brown fox jumps over the lazy dog.<Z S2 >The quick brown fox jumps over the lazy "
    "dog. The quick <$00000000>brown<%> fox jumps over the lazy dog. The quick brown fox jumps over the lazy dog.";

// One object into another through the copy format.
void copyObject(const TAEHoggetto& from, TAEHoggetto& to) {
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  from.SaveToStream(out);
  out.close();
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  to.LoadFromStream(in);
}

} // namespace

TAEHstyleView::TAEHstyleView(QWidget* parent, FrameSetClock* clock)
    : TAEHCustomFrameSet(parent, clock), PreviewDocument(aeh::MakeDocument()) {
  RandomNumber = [] { return static_cast<int>(QRandomGenerator::global()->bounded(10000)); };
  SetShowNested(false);
  SetReadOnly(true);
  SetSaveOnExit(false);
  InstallEditorViewFactories(*PreviewDocument);
  SetLinkedAEHset(PreviewDocument.get());

  // A new document has the paragraph styles 0 and 1: this one is style 2.
  auto style = std::make_unique<TAEHoggetto>();
  style->SetKind(TOggettiHel::stileParagrafo);
  style->SetDocument(PreviewDocument.get());
  style->Clear();
  style->InitDefaults();
  PreviewStyle = TAEHoggetto::RegisterInSet(std::move(style), -1);

  std::unique_ptr<TAEHoggetto> page(new TAEHtesto);
  page->SetKind(TOggettiHel::testoHtml);
  page->SetDocument(PreviewDocument.get());
  page->Clear();
  page->SetContent(QByteArray(SampleText, sizeof SampleText));  // with its ending 0 byte
  TAEHoggetto::RegisterInSet(std::move(page), -1);
  SetMainPageNumber(-1);
}

TAEHstyleView::~TAEHstyleView() {
  // The page shown goes before the frame set, and the frame set leaves the
  // document before the document goes.
  ClosePage();
  SetLinkedAEHset(nullptr);
}

void TAEHstyleView::LoadStyle(TAEHoggetto* Style) {
  if (Style && PreviewStyle) {
    copyObject(*Style, *PreviewStyle);
    if (MainPageNumber() != 0) {
      SetMainPageNumber(0);
    } else {
      ReformatPages();
    }
  } else {
    SetMainPageNumber(-1);
  }
  if (OnStyleChange) OnStyleChange(this);
}

void TAEHstyleView::StoreStyle(TAEHoggetto* Style) {
  if (Style && PreviewStyle) copyObject(*PreviewStyle, *Style);
}

void TAEHstyleView::NewStyle() {
  if (PreviewStyle) {
    PreviewStyle->Clear();
    PreviewStyle->InitDefaults();
    const int number = RandomNumber ? RandomNumber() : 0;
    PreviewStyle->SetName("Nuovo stile " + std::to_string(number));
  }
  SetMainPageNumber(-1);
}
