// Arbitrary bytes as a text fragment (after one byte that picks the place and
// the paste options), pasted into a page's text box that shows a picture. The
// reader must never crash, read outside its input, allocate without bound or
// hang; a fragment it accepts must write back to bytes that read the same way;
// pasting must leave the box's paragraphs one below the other with a record
// per character, every object shown in one place only, the selection inside
// the text, and a text that reads back to itself; the pasted text must copy
// out again as a fragment; and deleting it must leave the rest whole (an
// object the paste shared with the page would be freed while the page still
// shows it).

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
#include <QObject>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <memory>
#include <vector>

using namespace fuzzbox;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    platform::setMessageResponder([](const platform::MessageBoxRequest&) { return platform::ResultOk; });
    return true;
  }();
  (void)quiet;
  if (size < 1) return 0;
  const std::uint8_t pick = data[0];
  // A copy of exactly the input, so that a read past its end is caught.
  const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));

  TextFragment fragment;
  const FragmentReadResult result = ReadTextFragment(bytes, fragment);
  if (result == FragmentReadResult::Read) {
    // Written again, it reads to a fragment that writes the same bytes.
    const QByteArray written = TextFragmentBytes(fragment);
    TextFragment again;
    check(ReadTextFragment(written, again) == FragmentReadResult::Read);
    check(TextFragmentBytes(again) == written);
  } else {
    check(fragment.Targets.empty() && fragment.Supports.empty() && fragment.Objects.empty() &&
          fragment.Markup.empty());
  }

  World world;
  BoxText& box = world.box;
  const QByteArray before = world.store();
  const int paragraph = pick % 3;
  const int character = (pick >> 2) % 16;
  FragmentPasteOptions options;
  options.PageView = &world.page.view;
  options.ReplaceParagraph = (pick & 0x40) != 0;
  options.AdoptStyle = (pick & 0x80) != 0;
  options.JoinSeams = (pick & 0x03) != 3;
  QBuffer stream;
  stream.setData(bytes);
  stream.open(QIODevice::ReadOnly);
  const FragmentPasteResult pasted = PasteTextFragment(box, {paragraph, character}, stream, options);
  check(pasted.Inserted == (result == FragmentReadResult::Read && fragment.ParagraphCount > 0));
  if (!pasted.Inserted) {
    check(world.store() == before);
    return 0;
  }
  checkBox(box);

  // Read back from its own markup and laid out again, the same text.
  const QByteArray stored = world.store();
  box.ReReadParagraphs(0, static_cast<int>(box.Paragraphs.size()) - 1);
  box.LayoutRange(0, static_cast<int>(box.Paragraphs.size()) - 1);
  checkBox(box);
  check(world.store() == stored);

  // The pasted text copies out as a fragment that reads whole.
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  WriteBoxFragment(box, pasted.Range.start, pasted.Range.end, {}, out);
  TextFragment copied;
  check(ReadTextFragment(out.data(), copied) == FragmentReadResult::Read);

  // Deleted again, the pasted text takes its own objects with it and
  // nothing else.
  if (pasted.Range.start < pasted.Range.end) {
    box.SetSelection(pasted.Range.start, pasted.Range.end);
    box.SelAttributes().DeleteSelection();
    checkBox(box);
    world.store();
  }
  return 0;
}
