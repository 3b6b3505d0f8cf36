#pragma once
// What the benchmarks that show pages share: the program's environment
// (offscreen unless a platform is named, message boxes answered with the
// choice that changes nothing) and pages made by hand.

#include "document/document_container.h"
#include "document/object_kinds.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QByteArray>
#include <benchmark/benchmark.h>
#include <memory>

namespace benchsupport {

// Style 0 in Arial, 10 points.
inline void arialStyleZero(TAEHset& doc) {
  TAEHoggetto* style = doc.ObjectAt(static_cast<int>(TOggettiHel::stileParagrafo), 0);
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
