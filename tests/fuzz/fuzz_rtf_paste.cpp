// Arbitrary bytes as RTF on the clipboard (after one byte that picks the
// place and the paste options), read by the RTF converter into a text
// fragment and pasted into a page's text box that shows a picture: the paste
// of another program's RTF. Nothing may crash, read outside its input or
// hang; the fragment reads whole, and the box keeps its paragraphs one below
// the other with a record per character, every object shown once, the
// selection inside the text, and a text that reads back to itself.

#include "converters/rtf_writer.h"
#include "document/object_views.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "editor/box_text.h"
#include "editor/text_attributes.h"
#include "editor/text_fragment.h"
#include "editor/text_fragment_transfer.h"
#include "platform/message_box.h"
#include "box_fragment_checks.h"
#include "editor_fakes.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QObject>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <memory>
#include <vector>

using namespace fuzzbox;

namespace {

QGuiApplication& application() {
  static int argc = 1;
  static char name[] = "fuzz_rtf_paste";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  return *app;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    application();
    platform::setMessageResponder([](const platform::MessageBoxRequest&) { return platform::ResultOk; });
    return true;
  }();
  (void)quiet;
  if (size < 1) return 0;
  const std::uint8_t pick = data[0];
  QByteArray rtf(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));

  World world;
  BoxText& box = world.box;
  QByteArray fragmentBytes;
  {
    TAEHtortf conv;
    conv.LinkedAEHset = &world.doc;
    QBuffer in(&rtf);
    in.open(QIODevice::ReadOnly);
    QBuffer out(&fragmentBytes);
    out.open(QIODevice::WriteOnly);
    conv.ImportStream(in, out, false, 0);
  }
  TextFragment fragment;
  check(ReadTextFragment(fragmentBytes, fragment) == FragmentReadResult::Read);

  FragmentPasteOptions options;
  options.PageView = &world.page.view;
  options.JoinSeams = (pick & 0x03) != 3;
  QBuffer stream;
  stream.setData(fragmentBytes);
  stream.open(QIODevice::ReadOnly);
  const FragmentPasteResult pasted = PasteTextFragment(box, {pick % 3, (pick >> 2) % 16}, stream, options);
  check(pasted.Inserted);
  checkBox(box);
  const QByteArray stored = world.store();
  box.ReReadParagraphs(0, static_cast<int>(box.Paragraphs.size()) - 1);
  box.LayoutRange(0, static_cast<int>(box.Paragraphs.size()) - 1);
  checkBox(box);
  check(world.store() == stored);
  return 0;
}
