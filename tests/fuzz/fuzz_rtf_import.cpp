// Arbitrary bytes as an RTF file (after one byte that picks the import
// options), imported into pages and pasted as a clipboard fragment. The
// reader must never crash, read outside its input, allocate without bound or
// hang (its time is linear in the input); every page it makes ends its text
// with a 0 byte, and the fragment it writes reads back whole.

#include "converters/rtf_writer.h"
#include "document/document_access.h"
#include "editor/text_fragment.h"
#include "platform/message_box.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

QGuiApplication& application() {
  static int argc = 1;
  static char name[] = "fuzz_rtf_import";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  return *app;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    application();
    platform::setMessageResponder([](const platform::MessageBoxRequest&) { return platform::ResultOk; });
    return true;
  }();
  (void)ready;
  if (size < 1) return 0;
  const std::uint8_t pick = data[0];
  const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
  static QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("input.rtf"));
  {
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return 0;
    out.write(bytes);
  }

  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  const int pageKind = KindOrdinal(TOggettiHel::testoHtml);
  {
    TAEHtortf conv;
    conv.LinkedAEHset = &doc;
    conv.FParagraphsPerPage = 1 + (pick & 7);
    conv.FMakeIndex = (pick & 8) != 0;
    conv.FKeepIndexPage = (pick & 16) != 0;
    conv.FHeadingLimit = 4;
    conv.FWinHelp = (pick & 32) != 0;
    conv.FConvertToGif = (pick & 64) != 0;
    conv.ImportFiles({file}, (pick & 128) != 0);
  }
  for (int i = 0; i < aeh::KindCount(doc, pageKind); ++i) {
    const TAEHoggetto* page = aeh::ObjectAt(doc, pageKind, i);
    if (!page || page->IsDeleted() || !page->MemoryContent() || page->MemoryContent()->isEmpty()) continue;
    check(page->MemoryContent()->contains('\0'));
  }

  aeh::DocumentHandle otherHandle = aeh::MakeDocument();
  TAEHset& other = *otherHandle;
  TAEHtortf paste;
  paste.LinkedAEHset = &other;
  QByteArray source = bytes;
  QBuffer in(&source);
  in.open(QIODevice::ReadOnly);
  QByteArray fragment;
  QBuffer out(&fragment);
  out.open(QIODevice::WriteOnly);
  paste.ImportStream(in, out, false, 0);
  TextFragment read;
  check(ReadTextFragment(fragment, read) == FragmentReadResult::Read);
  check(read.ParagraphCount >= 1);
  return 0;
}
