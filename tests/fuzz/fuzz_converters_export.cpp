// Arbitrary bytes as copied markup, converted by the RTF and the plain-text
// converters (ExportStream, the clipboard copy): neither may crash, read
// outside its input or hang; the RTF is always one balanced group (every "{"
// closed, none closed early) beginning "{\rtf1", and both end in their 0 byte.
// The document holds a table (also at view index 1), an address link, a
// note, a placeholder and a special link, so that the markers of the input
// reach every kind of object the writers treat.

#include "converters/rtf_writer.h"
#include "converters/text_converter.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/record_layout.h"
#include "platform/message_box.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

QGuiApplication& application() {
  static int argc = 1;
  static char name[] = "fuzz_converters_export";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  return *app;
}

struct World {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  TAEHoggetto* table = nullptr;

  World() {
    application();
    platform::setMessageResponder([](const platform::MessageBoxRequest&) { return platform::ResultOk; });
    table = add(TOggettiHel::tabellaHtml);
    table->Record().setU8(rec::table::Rows, 2);
    table->Record().setU8(rec::table::Columns, 3);
    TAEHoggetto::RegisterInSet(aeh::NewLinkObject(doc, "http://a\"b{c}\\d"));
    add(TOggettiHel::shortObj)->SetSubtype(10);
    add(TOggettiHel::shortObj)->SetSubtype(27);
    add(TOggettiHel::speclink)->SetSubtype(1);
  }
  TAEHoggetto* add(TOggettiHel kind) {
    auto made = std::make_unique<TAEHoggetto>();
    made->SetKind(kind);
    made->SetDocument(&doc);
    made->Clear();
    made->InitDefaults();
    return TAEHoggetto::RegisterInSet(std::move(made));
  }
};

QByteArray exported(TAEHconv& converter, const QByteArray& markup) {
  QByteArray source = markup;
  QBuffer in(&source);
  in.open(QIODevice::ReadOnly);
  QByteArray result;
  QBuffer out(&result);
  out.open(QIODevice::WriteOnly);
  converter.ExportStream(in, out);
  return result;
}

bool balanced(const QByteArray& rtf) {
  int depth = 0;
  for (qsizetype i = 0; i < rtf.size(); ++i) {
    const char c = rtf[i];
    if (c == '\\') {
      ++i;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}' && --depth < 0) {
      return false;
    }
  }
  return depth == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  const QByteArray markup(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const auto viewIndex = [](int index) { return index == 1 ? world.table : nullptr; };

  TAEHtortf rtf;
  rtf.LinkedAEHset = &world.doc;
  rtf.FViewIndex = viewIndex;
  QByteArray document = exported(rtf, markup);
  check(document.endsWith('\0'));
  document.chop(1);
  check(document.startsWith("{\\rtf1"));
  check(balanced(document));

  TAEHtoTxt text;
  text.LinkedAEHset = &world.doc;
  text.FViewIndex = viewIndex;
  check(exported(text, markup).endsWith('\0'));
  return 0;
}
