// The text fragment layout: what the writer writes, what the reader accepts,
// and the fragments it refuses whole (truncated, hostile counts, objects of
// another kind than stated, markup without its closing 0 byte).

#include "document/document_access.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "editor/text_fragment.h"
#include "foundation/little_endian.h"
#include "foundation/support_address.h"
#include "test_support.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Hand-made fields, as the layout tables give them.
QByteArray le32(std::int32_t value) {
  QByteArray out;
  AppendLE32(out, value);
  return out;
}

// One object in the object copy format: index, kind byte, the 668 record
// bytes (here all `fill` but the subtype at offset 4), no external path, the
// content (size, reserved word, bytes), no attribute block.
QByteArray objectCopy(std::int32_t index, std::uint8_t kind, char fill, const QByteArray& content = {},
                      std::uint8_t subtype = 0) {
  QByteArray out = le32(index);
  // A fragment entry also states the kind, as a 32-bit number ahead of this copy. The reader
  // accepts the entry only when that number and this byte agree.
  out += static_cast<char>(kind);
  QByteArray record(RecordMemorySize, fill);
  // Set after the fill, so a record of 0xFF bytes still carries the subtype asked for and not
  // 0xFF.
  record[4] = static_cast<char>(subtype);
  out += record;
  out += le32(0);  // path length
  out += le32(static_cast<std::int32_t>(content.size()));
  out += le32(0);  // reserved
  out += content;
  out += le32(0);  // attribute size
  return out;
}

// The object is attached to no document, which is enough for writing it into a fragment. The index
// is set last, so nothing that Clear or InitDefaults does can replace it.
std::unique_ptr<TAEHoggetto> makeObject(TOggettiHel kind, int index) {
  auto o = std::make_unique<TAEHoggetto>();
  o->SetKind(kind);
  o->Clear();
  o->InitDefaults();
  o->SetIndex(index);
  return o;
}

// Parses bytes held in memory. It can't tell where reading stopped, so the tests that check the
// stream position open a QBuffer themselves.
FragmentReadResult parse(const QByteArray& bytes, TextFragment& fragment) { return ReadTextFragment(bytes, fragment); }

TEST(TextFragmentLayout, WrittenFragmentReadsBackEntryByEntry) {
  auto link = makeObject(TOggettiHel::internetLink, 4);
  link->SetName("http://www.esempio.invalid/");
  auto picture = makeObject(TOggettiHel::immagine, 7);
  picture->SetContent("GIF89a-not-really");
  picture->SetAttribute("alt", "una foto");
  auto instance = makeObject(TOggettiHel::immagineNew, 0);
  instance->Record().setI32(rec::instance::Picture, 7);

  TextFragment fragment;
  // The entries take plain pointers here, so link, picture and instance must stay alive until
  // TextFragmentBytes has run.
  fragment.Targets.emplace_back(1, MakeRef(LocalKindByte, 2), link.get());
  // A support has no key in the layout. What identifies it is the index inside its copy: 7 here,
  // the number the instance's Picture field holds.
  fragment.Supports.emplace_back(5, NoRef, picture.get());
  fragment.Objects.emplace_back(16, 9, instance.get());
  fragment.Objects.emplace_back(16, 10, nullptr);  // no object: left out
  fragment.ParagraphCount = 2;
  // `<$6f000002>` names the target with local key 2 and `<$FF000009>` the object with view index
  // 9. Style S3 is named without being carried, and the fragment still reads: matching tags to
  // entries is no part of reading.
  fragment.Markup = "<Z S0 >uno <$6f000002>link<%><Z S3 >due<$FF000009>";
  const QByteArray bytes = TextFragmentBytes(fragment);

  QBuffer stream;
  // Without bytes after the fragment, a reader that ran on to the end of the stream would pass the
  // position check as well.
  stream.setData(bytes + "after");
  stream.open(QIODevice::ReadOnly);
  TextFragment read;
  ASSERT_EQ(ReadTextFragment(stream, read), FragmentReadResult::Read);
  EXPECT_EQ(stream.pos(), bytes.size());  // just after the closing 0 byte
  EXPECT_EQ(read.Version, 1);
  ASSERT_EQ(read.Targets.size(), 1u);
  ASSERT_EQ(read.Supports.size(), 1u);
  // Two entries went in and one comes back, so the written count must leave out the null one. A
  // count of 2 would make the reader take the paragraph count for the start of another entry.
  ASSERT_EQ(read.Objects.size(), 1u);
  EXPECT_EQ(read.Targets[0].Kind, 1);
  EXPECT_EQ(read.Targets[0].Key, MakeRef(LocalKindByte, 2));
  EXPECT_EQ(read.Targets[0].Owned->GetName(), "http://www.esempio.invalid/");
  EXPECT_EQ(read.Supports[0].Kind, 5);
  EXPECT_EQ(read.Supports[0].Key, NoRef);
  EXPECT_EQ(read.Supports[0].Owned->Index(), 7);
  EXPECT_EQ(read.Supports[0].Owned->ContentBytes(), QByteArray("GIF89a-not-really"));
  EXPECT_EQ(read.Supports[0].Owned->GetAttribute("alt"), "una foto");
  EXPECT_EQ(read.Objects[0].Key, 9);
  EXPECT_EQ(read.Objects[0].Owned->Record().i32(rec::instance::Picture), 7);
  // Reading creates the objects, so each entry owns its own, and Object has to point at that same
  // one.
  for (const auto* section : {&read.Targets, &read.Supports, &read.Objects})
    for (const FragmentEntry& entry : *section) EXPECT_EQ(entry.Object, entry.Owned.get());
  EXPECT_EQ(read.ParagraphCount, 2);
  EXPECT_EQ(read.Markup, fragment.Markup);
  // Written again, the same bytes.
  EXPECT_EQ(TextFragmentBytes(read), bytes);
}

// The picture copy of an image, as its byte table gives it: version 3, no
// links, one picture, one instance of view index 1, the one paragraph that
// embeds it.
TEST(TextFragmentLayout, HandMadePictureCopyOfVersionThree) {
  const QByteArray gif("GIF89a");
  QByteArray bytes = le32(3);
  bytes += le32(0);                                            // links
  bytes += le32(1) + le32(5) + objectCopy(2, 5, '\0', gif);    // pictures: kind 5, picture 2
  // The number after kind 16 is the view index, which the tag `<$FF000001>` names; the index
  // inside the copy is separate and stays 0. With the record filled with 0xFF, the subtype 1 read
  // below can only come from offset 4.
  bytes += le32(1) + le32(16) + le32(1) + objectCopy(0, 16, '\xFF', {}, 1);  // one instance, view index 1
  bytes += le32(1) + QByteArray("<Z S0 ><$FF000001>") + QByteArray(1, '\0');

  TextFragment read;
  ASSERT_EQ(parse(bytes, read), FragmentReadResult::Read);
  EXPECT_EQ(read.Version, 3);
  EXPECT_TRUE(read.Targets.empty());
  ASSERT_EQ(read.Supports.size(), 1u);
  EXPECT_EQ(read.Supports[0].Owned->Kind(), TOggettiHel::immagine);
  EXPECT_EQ(read.Supports[0].Owned->Index(), 2);
  EXPECT_EQ(read.Supports[0].Owned->ContentBytes(), gif);
  ASSERT_EQ(read.Objects.size(), 1u);
  EXPECT_EQ(read.Objects[0].Kind, 16);
  EXPECT_EQ(read.Objects[0].Key, 1);
  EXPECT_EQ(read.Objects[0].Owned->Subtype(), 1);
  EXPECT_EQ(read.ParagraphCount, 1);
  EXPECT_EQ(read.Markup, "<Z S0 ><$FF000001>");

  // What the document's own picture copy writes reads the same way.
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  auto image = makeObject(TOggettiHel::immagine, 0);
  image->SetDocument(&doc);
  image->SetContent(gif);
  // The image is moved away here, so the test goes on with the returned pointer. Its index is
  // asked for later, so no particular slot is assumed.
  TAEHoggetto* registered = TAEHoggetto::RegisterInSet(std::move(image));
  QBuffer clip;
  clip.open(QIODevice::WriteOnly);
  ASSERT_TRUE(registered->WritePictureClip(clip));
  TextFragment fromClip;
  ASSERT_EQ(parse(clip.data(), fromClip), FragmentReadResult::Read);
  EXPECT_EQ(fromClip.Version, 3);
  ASSERT_EQ(fromClip.Objects.size(), 1u);
  EXPECT_EQ(fromClip.Objects[0].Owned->Record().i32(rec::instance::Picture), registered->Index());
  EXPECT_EQ(fromClip.Markup, "<Z S0 ><$FF000001>");
}

// What the converters give for clipboard text that is not RTF.
TEST(TextFragmentLayout, EmptyFragmentOfTheConverters) {
  // Five numbers, seven markup characters and the 0 byte: 28 bytes. The test reads them and also
  // expects the writer to produce exactly these.
  const QByteArray bytes = le32(1) + le32(0) + le32(0) + le32(0) + le32(1) + QByteArray("<Z S0 >") + QByteArray(1, '\0');
  TextFragment read;
  ASSERT_EQ(parse(bytes, read), FragmentReadResult::Read);
  EXPECT_EQ(read.ParagraphCount, 1);
  EXPECT_EQ(read.Markup, "<Z S0 >");
  TextFragment written;
  written.ParagraphCount = 1;
  written.Markup = "<Z S0 >";
  EXPECT_EQ(TextFragmentBytes(written), bytes);
}

TEST(TextFragmentLayout, OtherVersionsAreLeftAfterTheirVersion) {
  for (std::int32_t version : {0, 2, 4, -1}) {
    QBuffer stream;
    // Everything after the version is a well-formed empty body, so the version alone decides the
    // result. Its 17 bytes stay unread.
    stream.setData(le32(version) + le32(0) + le32(0) + le32(0) + le32(0) + QByteArray(1, '\0'));
    stream.open(QIODevice::ReadOnly);
    TextFragment read;
    EXPECT_EQ(ReadTextFragment(stream, read), FragmentReadResult::OtherVersion) << version;
    EXPECT_EQ(stream.pos(), 4) << version;
  }
}

TEST(TextFragmentLayout, EveryTruncationIsRefusedWhole) {
  TextFragment fragment;
  auto link = makeObject(TOggettiHel::speclink, 1);
  auto style = makeObject(TOggettiHel::stileParagrafo, 3);
  auto table = makeObject(TOggettiHel::tabellaHtml, 0);
  // Gives the table content, so some of the cuts fall inside content bytes too.
  table->SetContent(QByteArray(8, '\x01'));
  fragment.Targets.emplace_back(10, MakeRef(LocalKindByte, 0), link.get());
  fragment.Supports.emplace_back(17, NoRef, style.get());
  fragment.Objects.emplace_back(8, 2, table.get());
  fragment.ParagraphCount = 1;
  fragment.Markup = "<Z S3 ><$FF000002>";
  const QByteArray bytes = TextFragmentBytes(fragment);
  TextFragment read;
  // The whole fragment must read first, or the refusals below would prove nothing. It also fills
  // `read`, so the first cut shows that a failed read clears what an earlier one left.
  ASSERT_EQ(parse(bytes, read), FragmentReadResult::Read);
  // The last size lacks just the closing 0 byte. Sizes 0 to 3 can't even give a version and count
  // as damaged, not as another version.
  for (qsizetype size = 0; size < bytes.size(); ++size) {
    EXPECT_EQ(parse(bytes.left(size), read), FragmentReadResult::Damaged) << size;
    EXPECT_TRUE(read.Targets.empty() && read.Supports.empty() && read.Objects.empty() && read.Markup.empty()) << size;
  }
}

TEST(TextFragmentLayout, HostileCountsAndKindsAreRefused) {
  // A valid copy of 689 bytes: 5 for index and kind, 668 of record, then four numbers of 4 bytes.
  // Cut at 677, it ends just before the content size, where one case puts -5.
  const QByteArray style = objectCopy(0, 17, '\0');
  const QByteArray end = le32(0) + le32(1) + QByteArray("<Z S0 >") + QByteArray(1, '\0');
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  // With a count of 2 and one real entry, the reader meets the 16 bytes of `end` where a second
  // entry of 693 should be. Kind 200 is stated and carried alike, so only its range can refuse it.
  const Case cases[] = {
      {"huge target count", le32(1) + le32(0x7FFFFFFF) + style},
      {"negative support count", le32(1) + le32(0) + le32(-1) + style},
      {"count beyond the entries", le32(1) + le32(0) + le32(2) + le32(17) + style + end},
      {"support of another kind than stated", le32(1) + le32(0) + le32(1) + le32(5) + style + end},
      {"object of a kind outside the kinds", le32(1) + le32(0) + le32(0) + le32(1) + le32(200) + le32(1) +
                                                 objectCopy(0, 200, '\0') + le32(1) + "<Z S0 >" + QByteArray(1, '\0')},
      {"negative content size", le32(1) + le32(0) + le32(1) + le32(17) + style.left(677) + le32(-5) + le32(0) +
                                    le32(0) + end},
      {"negative paragraph count", le32(1) + le32(0) + le32(0) + le32(0) + le32(-1) + "<Z S0 >" + QByteArray(1, '\0')},
      // What follows the markup's 0 byte is no part of the fragment.
      {"paragraph count beyond the markup", le32(1) + le32(0) + le32(0) + le32(0) + le32(9) + "<Z S0 >" +
                                                QByteArray(1, '\0') + QByteArray(20, 'x')},
      {"markup without its 0 byte", le32(1) + le32(0) + le32(0) + le32(0) + le32(1) + "<Z S0 >"},
  };
  for (const Case& c : cases) {
    TextFragment read;
    EXPECT_EQ(parse(c.bytes, read), FragmentReadResult::Damaged) << c.name;
  }
}

TEST(TextFragmentLayout, MarkupEndsAtItsFirstZeroByte) {
  TextFragment fragment;
  fragment.ParagraphCount = 1;
  // The length is given because a plain literal would stop at the inner 0. Of the 12 characters,
  // the 9 before it come back.
  fragment.Markup = std::string("<Z S0 >ab\0cd", 12);
  TextFragment read;
  ASSERT_EQ(parse(TextFragmentBytes(fragment), read), FragmentReadResult::Read);
  EXPECT_EQ(read.Markup, "<Z S0 >ab");
}

TEST(TextFragmentLayout, MessagesOfAFragmentThatCannotBeInserted) {
  EXPECT_EQ(FragmentStreamErrorMessage(), QStringLiteral("Errore leggendo dati da stream!"));
  const QString internal = FragmentInternalErrorMessage();
  // Only the fixed parts are compared. The ending is taken from ErrorReportRequest itself, so
  // rewording that request doesn't break this test.
  EXPECT_TRUE(internal.startsWith(QStringLiteral("#12: Errore interno.")));
  EXPECT_TRUE(internal.contains(QStringLiteral("\"Salva come...\"")));
  EXPECT_TRUE(internal.endsWith(ErrorReportRequest()));
}

} // namespace
