#pragma once
// What the benchmarks that show pages share: the program's environment
// (offscreen unless a platform is named, message boxes answered with the
// choice that changes nothing) and pages made by hand.

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/object_kinds.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QByteArray>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace benchsupport {

// Style 0 in Arial, 10 points.
inline void arialStyleZero(TAEHset& doc) {
  TAEHoggetto* style = aeh::ObjectAt(doc, static_cast<int>(TOggettiHel::stileParagrafo), 0);
  style->Record().setStr(rec::style::FontName, rec::style::FontNameCapacity, "Arial");
  style->Record().setI16(rec::style::FontSize, 10);
}

// A registered page of the document holding the markup (its 0 byte added
// when missing), without header and footer.
inline TAEHoggetto* addPage(TAEHset& doc, QByteArray markup) {
  std::unique_ptr<TAEHoggetto> page(new TAEHtesto);
  page->SetKind(TOggettiHel::testoHtml);
  page->SetDocument(&doc);
  page->Clear();
  page->InitDefaults();
  if (!markup.endsWith('\0')) markup += '\0';
  page->SetContent(markup);
  page->Record().setI32(rec::page::HeaderPage, -1);
  page->Record().setI32(rec::page::FooterPage, -1);
  return TAEHoggetto::RegisterInSet(std::move(page));
}

// A registered object of the kind with its defaults.
inline TAEHoggetto* addObject(TAEHset& doc, TOggettiHel kind) {
  auto object = std::make_unique<TAEHoggetto>();
  object->SetKind(kind);
  object->SetDocument(&doc);
  object->Clear();
  object->InitDefaults();
  return TAEHoggetto::RegisterInSet(std::move(object));
}

// The embed marker of an object in page markup.
inline std::string marker(ObjectRef ref) {
  char text[16];
  std::snprintf(text, sizeof text, "<$%08x>", static_cast<unsigned>(ref));
  return text;
}

// The text that the clipboard benchmarks copy: paragraphs of the given
// length, each with a link of its own, and a picture of its own in every
// (paragraphs / pictures)-th paragraph.
inline std::string linksAndPicturesMarkup(TAEHset& doc, int paragraphs, int paragraphLength, int pictures) {
  std::vector<TAEHoggetto*> images;
  for (int i = 0; i < pictures; ++i) {
    TAEHoggetto* picture = addObject(doc, TOggettiHel::immagine);
    const QByteArray bytes = "GIF89a" + QByteArray::number(i) + QByteArray(2000, 'p');
    picture->SetContent(bytes);
    picture->Record().setI32(rec::picture::DataSize, static_cast<std::int32_t>(bytes.size()));
    images.push_back(TAEHoggetto::RegisterInSet(aeh::AddImmagineNew(doc, picture)));
  }
  std::string text;
  for (int n = 0; n < paragraphs; ++n) {
    TAEHoggetto* link =
        TAEHoggetto::RegisterInSet(aeh::NewLinkObject(doc, "http://www.esempio.invalid/" + std::to_string(n)));
    std::string p = "<Z S0 >testo di <Y y1 >prova<Y y0 > " + marker(link->GetRef()) + "collegamento<%> ";
    int length = 34;
    if (n % (paragraphs / pictures) == 0) {
      p += marker(images[static_cast<std::size_t>(n / (paragraphs / pictures))]->GetRef());
      ++length;
    }
    for (; length < paragraphLength; ++length) p += length % 8 == 0 ? ' ' : static_cast<char>('a' + length % 26);
    text += p;
  }
  return text;
}

// The main of a benchmark that needs widgets.
inline int runWidgetBenchmarks(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  platform::setMessageResponder(
      [](const platform::MessageBoxRequest& request) { return platform::cautiousAnswer(request.buttons); });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

} // namespace benchsupport
