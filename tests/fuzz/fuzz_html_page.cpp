// A page of arbitrary markup written as HTML (TAEHtoHtml::WritePage), its
// document holding objects made from the input: the page writer and the
// object writer may not crash, read outside their input or hang, and the page
// they write is balanced HTML (every element closed in order, void elements
// without end tags, comments ended).
//
// Input: one byte N (objects, at most 12), then per object a kind selector,
// a subtype, 12 (offset, value) pairs written into its record and 16 bytes
// of content; the rest is the page's markup. The objects have no wrapper
// code: the author's raw HTML is written as it stands and need not balance.

#include "../converters/html_balance.h"
#include "converters/html_export.h"
#include "document/document_access.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "platform/message_box.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

QGuiApplication& application() {
  static int argc = 1;
  static char name[] = "fuzz_html_page";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  return *app;
}

constexpr TOggettiHel Kinds[] = {
    TOggettiHel::immagine,  TOggettiHel::immagineNew, TOggettiHel::tabellaHtml, TOggettiHel::shortObj,
    TOggettiHel::inputStat, TOggettiHel::bottoneCGI,  TOggettiHel::inizioForm,  TOggettiHel::multiMedia,
    TOggettiHel::speclink,  TOggettiHel::internetLink, TOggettiHel::genLink,    TOggettiHel::testoHtml,
    TOggettiHel::custom,    TOggettiHel::mappaFrame,  TOggettiHel::keyword,     TOggettiHel::stileParagrafo,
};

TAEHoggetto* add(TAEHset& doc, TOggettiHel kind) {
  std::unique_ptr<TAEHoggetto> made(kind == TOggettiHel::testoHtml ? new TAEHtesto : new TAEHoggetto);
  made->SetKind(kind);
  made->SetDocument(&doc);
  made->Clear();
  made->InitDefaults();
  return TAEHoggetto::RegisterInSet(std::move(made));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  application();
  platform::setMessageResponder([](const platform::MessageBoxRequest&) { return platform::ResultOk; });
  std::size_t pos = 0;
  auto byte = [&]() -> std::uint8_t { return pos < size ? data[pos++] : 0; };
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  const int objects = byte() % 13;
  for (int n = 0; n < objects; ++n) {
    const TOggettiHel kind = Kinds[byte() % std::size(Kinds)];
    TAEHoggetto* object = add(doc, kind);
    if (!object) continue;
    const std::uint8_t subtype = byte();
    // A plug-in link's head block is the plug-in's own HTML.
    if (!(kind == TOggettiHel::speclink && subtype == 10)) object->SetSubtype(subtype);
    for (int k = 0; k < 12; ++k) {
      const int offset = 5 + byte() * 2;
      object->Record().setU8(offset, byte());
    }
    QByteArray content;
    for (int k = 0; k < 16; ++k) content.append(static_cast<char>(byte()));
    if (kind != TOggettiHel::testoHtml) object->SetContent(content);
  }
  QByteArray markup(reinterpret_cast<const char*>(data + pos), static_cast<qsizetype>(size - pos));
  markup.append('\0');
  TAEHoggetto* page = add(doc, TOggettiHel::testoHtml);
  page->SetContent(markup);

  TAEHtoHtml conv;
  conv.LinkedAEHset = &doc;
  conv.ExpCompatibleOB = (size & 1) != 0;
  std::vector<ObjectRef> secondary, media;
  QByteArray html;
  QBuffer out(&html);
  out.open(QIODevice::WriteOnly);
  conv.WritePage(*page, out, &secondary, media, (size & 2) ? HtmlNameMode::Secondary : HtmlNameMode::Site);
  const std::string fault = htmlcheck::BalanceError(html.toStdString());
  if (!fault.empty()) {
    std::fprintf(stderr, "unbalanced page: %s\n%s\n", fault.c_str(), html.constData());
    std::abort();
  }
  return 0;
}
