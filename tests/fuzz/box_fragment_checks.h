#pragma once
// What the fuzz targets that paste into a text box check after each paste:
// a document with a page of three paragraphs shown in a box, and the box's
// invariants (paragraphs one below the other with a record per character,
// every object shown once, the selection inside the text, a text that reads
// back to itself). A failed check aborts, naming its line.

#include "document/document_access.h"
#include "document/object_views.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "editor/box_text.h"
#include "editor/text_attributes.h"
#include "editor/text_fragment.h"
#include "editor/text_fragment_transfer.h"
#include "editor_fakes.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <memory>
#include <vector>

namespace fuzzbox {

inline void checkAt(bool condition, int line) {
  if (!condition) {
    std::fprintf(stderr, "check failed at line %d\n", line);
    std::abort();
  }
}
#define check(condition) checkAt((condition), __LINE__)

// One document with a page of three paragraphs shown in a box, made afresh
// for every input: whatever a paste files in the document stays out of the
// next one.
struct World {
  fakes::BoxPage page;  // outlives the views it lists
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  FixedWidthMeasurer measurer;
  std::unique_ptr<TAEHtesto> instance;
  BoxText box{measurer};

  World() {
    page.doc = &doc;
    page.clientWidth = 200;
    page.clientHeight = 120;
    page.scrollBarWidth = 0;
    aeh::Header(doc).setI32(hdr::DefaultHeader, -1);
    aeh::Header(doc).setI32(hdr::DefaultFooter, -1);
    fakes::objectViewsOn(doc, page, 24, 16);
    auto picture = std::make_unique<TAEHoggetto>();
    picture->SetKind(TOggettiHel::immagine);
    picture->SetDocument(&doc);
    picture->Clear();
    picture->InitDefaults();
    picture->SetContent("GIF89a");
    TAEHoggetto* image = TAEHoggetto::RegisterInSet(aeh::AddImmagineNew(doc, TAEHoggetto::RegisterInSet(std::move(picture))));

    // The page shows an image of the picture: its view has index 1.
    auto stored = std::make_unique<TAEHtesto>();
    stored->SetKind(TOggettiHel::testoHtml);
    stored->SetDocument(&doc);
    stored->Clear();
    stored->InitDefaults();
    char marker[16];
    std::snprintf(marker, sizeof marker, "<$%08x>", static_cast<unsigned>(image->GetRef()));
    stored->SetContent(QByteArray("<Z S0 >prima riga<Z S1 A2 >seconda ") + marker + "<Y y1 >riga<Z S0 >" +
                       QByteArray(1, '\0'));
    stored->Record().setI32(rec::page::HeaderPage, -1);
    stored->Record().setI32(rec::page::FooterPage, -1);
    TAEHoggetto* page0 = TAEHoggetto::RegisterInSet(std::move(stored));
    instance = page0->NewTesto(0, nullptr, nullptr);
    // As the page instance does for its box: each embedded copy gets its view
    // and its marker the view's index.
    for (std::size_t i = 0; i < instance->EmbeddedCopies().size(); ++i) {
      TAEHoggetto* copy = instance->EmbeddedCopies()[i];
      copy->CreateVisual(&page.view);
      instance->SetMarkerRef(static_cast<int>(i), copy->VisualIndex(), EmbeddedKindByte);
    }
    instance->ClearWaitingCopies();
    box.SetPage(&page);
    box.SetBounds(0, 0, page.ClientWidth(), page.ClientHeight());
    box.LoadText(*instance);
  }
  ~World() {
    // The box's paragraphs free the views of the objects the instance owns.
    box.Paragraphs.clear();
  }

  QByteArray store() {
    QByteArray out;
    QBuffer stream(&out);
    stream.open(QIODevice::WriteOnly);
    box.WriteParagraphs(stream);
    return out;
  }
};

inline void checkBox(const BoxText& box) {
  check(!box.Paragraphs.empty());
  std::vector<const TAEHoggetto*> shown;
  for (const auto& p : box.Paragraphs) shown.insert(shown.end(), p->Objects().begin(), p->Objects().end());
  std::sort(shown.begin(), shown.end());
  check(std::adjacent_find(shown.begin(), shown.end()) == shown.end());
  for (std::size_t i = 0; i < box.Paragraphs.size(); ++i) {
    const TAEHparag& p = *box.Paragraphs[i];
    check(p.RecordCount() == static_cast<int>(p.Text.size()) + 1);
    if (i > 0) check(p.Top() == box.Paragraphs[i - 1]->Bottom() + 1);
  }
  for (const TextPosition end : {box.GetSelStart(), box.GetSelEnd()}) {
    check(end.paragraph >= 0 && end.paragraph < static_cast<int>(box.Paragraphs.size()));
    const TAEHparag& p = *box.Paragraphs[static_cast<std::size_t>(end.paragraph)];
    check(end.character >= 0 && end.character <= static_cast<int>(p.Text.size()));
  }
}

} // namespace fuzzbox
