// Frame maps: the 58-byte record, the preorder stream with its head, *.frm
// files, hostile maps, and the FRAMESET text of TNonVisCornice.

#include "document/document_access.h"
#include "document/frame_map.h"
#include "document/frameset_writer.h"
#include "document/record_layout.h"
#include "foundation/little_endian.h"
#include "object_fixtures.h"
#include "test_support.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The name set here replaces the one NewFrameRecord derives from the id, so expected texts don't
// depend on the id's hex digits.
TFrameRecord frame(std::int32_t id, const std::string& name) {
  TFrameRecord r = NewFrameRecord(id);
  r.SetName(name);
  return r;
}

// A root split side by side into a left frame of 30 percent and a "*" frame.
FrameNode leftSplitRoot() {
  // Neither ParentIds nor HasSubFrames are set by hand: they are filled in when the tree is
  // written. A tree read back is therefore compared with another tree read back, or through its
  // bytes, and not with this one directly. Page references 5 and 7 show up in the texts as
  // $00000005 and $00000007.
  FrameNode root{frame(1, "Pag0"), {}};
  root.Record.SetPosition(0);
  FrameNode left{frame(2, "sinistra"), {}};
  left.Record.SetPosition(1);
  left.Record.SetSizePercent(30);
  left.Record.SetPageRef(5);
  FrameNode rest{frame(3, "destra"), {}};
  rest.Record.SetPosition(5);
  rest.Record.SetSizeKind(FrameSizeKind::Rest);
  rest.Record.SetPageRef(0x7);
  root.SubFrames = {left, rest};
  return root;
}

// Low byte first, overwriting four bytes that must already be in the array. The cast to unsigned
// makes negative values shift as plain bits, so -1 becomes FF FF FF FF.
void putMap32(QByteArray& b, qsizetype at, std::int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * i));
}

// Signature first, then the size of one record, both little-endian: for 58 the bytes are 34 12 00
// 00 3A 00 00 00. Zero and negative sizes are written as they come, which the refusal cases rely
// on.
QByteArray head(std::int32_t recordSize) {
  QByteArray h(8, '\0');
  putMap32(h, 0, 0x1234);
  putMap32(h, 4, recordSize);
  return h;
}

// A record of `size` bytes made by hand: Id, ParentId, then the margins at 29
// and 30 (where the size reaches them), the rest 0.
QByteArray handRecord(int size, std::int32_t id, std::int32_t parent, char margin1 = 0, char margin2 = 0) {
  // The size must be at least 8, for the two ids. The margins are written from 31 bytes up, since
  // offset 30 has to exist. All other bytes stay 0, unlike in NewFrameRecord, so a nonzero value
  // read later was put there by the test or by the reader.
  QByteArray r(size, '\0');
  putMap32(r, 0, id);
  putMap32(r, 4, parent);
  if (size > 30) {
    r[29] = margin1;
    r[30] = margin2;
  }
  return r;
}

TEST(FrameRecord, NewFrameDefaultsAndLayout) {
  // The default name takes the low 24 bits of the id: 0x12abcdef loses its 0x12 and gives "Frame"
  // plus "abcdef", the 11 characters counted by the length byte at offset 8.
  const TFrameRecord r = NewFrameRecord(0x12abcdef);
  EXPECT_EQ(r.Name(), "Frameabcdef");
  const std::uint8_t* b = r.bytes().data();
  EXPECT_EQ(b[8], 11);                                            // name length byte
  EXPECT_EQ(b[31], 1);                                            // scroll bars
  EXPECT_EQ(r.PageRef(), -1);
  EXPECT_EQ(b[38], 100);                                          // SizePercent
  EXPECT_EQ(static_cast<std::uint32_t>(r.BarColor()), 0x8000000Fu);
  EXPECT_EQ(b[51], 1);                                            // border
  EXPECT_EQ(b[52], 20);                                           // SizePixels
  EXPECT_EQ(b[56], 3);                                            // bar width
  EXPECT_EQ(b[57], 0);                                            // size kind
  TFrameRecord named = r;
  // A name holds 19 characters; the longer one is cut after the "l" of "lungo" and not refused.
  named.SetName("un nome molto piu lungo di diciannove");
  EXPECT_EQ(named.Name(), "un nome molto piu l");

  // Masked to 24 bits because default names use just those: two ids that differed in the top byte
  // alone would give two frames the same name.
  const std::int32_t a = NewFrameIdentity(), c = NewFrameIdentity();
  EXPECT_NE(a & 0xFFFFFF, c & 0xFFFFFF);
}

TEST(FrameMap, TwoChildRootWrites182BytesAndReadsBackEqual) {
  const FrameNode root = leftSplitRoot();
  const QByteArray bytes = FrameMapStreamBytes(root);
  // 8 bytes of head and three records of 58: 8 + 174 = 182.
  ASSERT_EQ(bytes.size(), 182);
  EXPECT_EQ(bytes.left(8), head(58));
  // ParentIds and HasSubFrames come from the tree.
  EXPECT_EQ(bytes[8 + 32], 1);
  // The second record starts at 8 + 58 = 66. Its ParentId, 4 bytes in, holds the root's Id 1, and
  // its flag at 32 is 0 because the left frame is a leaf.
  EXPECT_EQ(bytes[8 + 58 + 4], 1);
  EXPECT_EQ(bytes[8 + 58 + 32], 0);

  const FrameMapResult back = ReadFrameMapStream(bytes);
  ASSERT_TRUE(back.root) << FrameMapErrorText(back.error).toStdString();
  EXPECT_EQ(back.consumed, 182);
  ASSERT_EQ(back.root->SubFrames.size(), 2u);
  EXPECT_EQ(back.root->SubFrames[0].Record.Name(), "sinistra");
  EXPECT_EQ(back.root->SubFrames[0].Record.SizePercent(), 30);
  EXPECT_EQ(back.root->SubFrames[1].Record.SizeKind(), 2);
  // Bytes are compared here because the tree read back also carries the parent ids and flags
  // filled in by writing.
  EXPECT_EQ(FrameMapStreamBytes(*back.root), bytes);
  // Without the head, as a frame-map object keeps them.
  const FrameMapResult records = ReadFrameRecords(FrameRecordsBytes(root), 58);
  ASSERT_TRUE(records.root);
  EXPECT_EQ(*records.root, *back.root);
}

TEST(FrameMap, PreorderRebuildsNestedTreesAndStopsAtAForeignRecord) {
  // 1 ( 2 ( 4, 5 ), 3 ), then a record of no frame on the way, then more.
  QByteArray bytes = head(58);
  // A record's parent must be on the path from the root to the frame read last. Record 3 names 1,
  // so it closes frame 2 and becomes the root's second child. Record 9 names 77, which is not on
  // the path, and ends the map; record 6 would fit under the root but comes too late.
  for (auto [id, parent] : std::vector<std::pair<int, int>>{{1, -1}, {2, 1}, {4, 2}, {5, 2}, {3, 1}, {9, 77}, {6, 1}})
    bytes += handRecord(58, id, parent);
  const FrameMapResult map = ReadFrameMapStream(bytes);
  ASSERT_TRUE(map.root);
  EXPECT_EQ(map.root->Count(), 5);
  ASSERT_EQ(map.root->SubFrames.size(), 2u);
  EXPECT_EQ(map.root->SubFrames[0].SubFrames.size(), 2u);
  EXPECT_EQ(map.root->SubFrames[0].SubFrames[1].Record.Id(), 5);
  EXPECT_EQ(map.root->SubFrames[1].Record.Id(), 3);
  // The foreign record is not counted as consumed: 8 + 5 * 58 = 298 is where it starts, so a
  // caller can go on reading from there.
  EXPECT_EQ(map.consumed, 8 + 5 * 58);
}

TEST(FrameMap, ShortRecordsAreWidened) {
  // Size 57 in the head: the margins decide the bar width, then go to 0.
  QByteArray bytes = head(57) + handRecord(57, 1, -1, 0, 0) + handRecord(57, 2, 1, 4, 0);
  // Skips the 8-byte head to take out the root's record, which is put back at the same place with
  // its border byte set.
  QByteArray root57 = bytes.mid(8, 57);
  root57[51] = 1;  // a border, dropped by the rule
  bytes.replace(8, 57, root57);
  const FrameMapResult map = ReadFrameMapStream(bytes);
  ASSERT_TRUE(map.root);
  ASSERT_EQ(map.root->SubFrames.size(), 1u);
  for (const TFrameRecord& r : {map.root->Record, map.root->SubFrames[0].Record}) {
    EXPECT_EQ(r.SizeKind(), 0);
    // The hand-made bytes hold 0 here, so the 20 pixels and the bar colour are defaults supplied
    // by the widening, the same as those of a new frame.
    EXPECT_EQ(r.SizePixels(), 20);
    EXPECT_EQ(r.Border(), 0);
    EXPECT_EQ(static_cast<std::uint32_t>(r.BarColor()), 0x8000000Fu);
    EXPECT_EQ(r.Margin1() + r.Margin2(), 0);
  }
  // The root's margins are 0 and 0, which gives no bar; the child's are 4 and 0, which gives width
  // 3. A 57-byte record ends before offset 57, so its size kind is also filled in, as 0.
  EXPECT_EQ(map.root->Record.BarWidth(), 0);
  EXPECT_EQ(map.root->SubFrames[0].Record.BarWidth(), 3);
  // Written again, they are 58-byte records.
  EXPECT_EQ(FrameMapStreamBytes(*map.root).size(), 8 + 2 * 58);
}

TEST(FrameMap, LongRecordsKeepTheirFirst58Bytes) {
  QByteArray first = handRecord(200, 1, -1);
  // Offset 57 is the last byte kept, so the size kind must survive while the byte right after it
  // is dropped.
  first[57] = 2;
  first[58] = 'x';  // past the record: skipped
  const QByteArray bytes = head(200) + first + handRecord(200, 2, 1);
  const FrameMapResult map = ReadFrameMapStream(bytes);
  ASSERT_TRUE(map.root);
  EXPECT_EQ(map.root->Record.SizeKind(), 2);
  ASSERT_EQ(map.root->SubFrames.size(), 1u);
  // The second record starts at 8 + 200 = 208. Finding Id 2 there shows that the reader steps by
  // the size in the head and not by 58.
  EXPECT_EQ(map.root->SubFrames[0].Record.Id(), 2);
  EXPECT_EQ(map.consumed, bytes.size());
}

TEST(FrameMap, HostileMapsAreRefused) {
  // A chain in which each record is the child of the one before. The root counts as a level:
  // FrameMapMaxDepth records in a line are accepted, one more is refused.
  QByteArray deep = head(58);
  for (int i = 1; i <= FrameMapMaxDepth + 1; ++i) deep += handRecord(58, i, i == 1 ? -1 : i - 1);
  QByteArray justDeepEnough = head(58);
  for (int i = 1; i <= FrameMapMaxDepth; ++i) justDeepEnough += handRecord(58, i, i == 1 ? -1 : i - 1);

  // Each case breaks one rule and names the error it must give. In the wrong signature the length
  // 8 is passed explicitly because the bytes contain zeros; its ':' is 0x3A, a valid size of 58,
  // so the signature alone is at fault. The two cycles repeat an Id that is still on the path,
  // once directly below itself and once two levels down.
  struct Case {
    const char* name;
    QByteArray bytes;
    FrameMapError error;
  } cases[] = {
      {"empty", {}, FrameMapError::Empty},
      {"wrong signature", QByteArray("\x35\x12\0\0:\0\0\0", 8) + handRecord(58, 1, -1), FrameMapError::WrongSignature},
      {"record size 0", head(0) + handRecord(58, 1, -1), FrameMapError::BadRecordSize},
      {"record size -58", head(-58) + handRecord(58, 1, -1), FrameMapError::BadRecordSize},
      {"head alone", head(58), FrameMapError::Truncated},
      {"half a head", head(58).left(6), FrameMapError::Truncated},
      {"a cut record", head(58) + handRecord(40, 1, -1), FrameMapError::Truncated},
      {"own parent", head(58) + handRecord(58, 1, -1) + handRecord(58, 1, 1), FrameMapError::Cycle},
      {"grandparent again", head(58) + handRecord(58, 1, -1) + handRecord(58, 2, 1) + handRecord(58, 1, 2),
       FrameMapError::Cycle},
      {"too deep", deep, FrameMapError::TooDeep},
  };
  for (const Case& c : cases) {
    // A refused map gives no partial tree: root is empty even when the first records were good.
    const FrameMapResult map = ReadFrameMapStream(c.bytes);
    EXPECT_FALSE(map.root) << c.name;
    EXPECT_EQ(map.error, c.error) << c.name;
    EXPECT_FALSE(FrameMapErrorText(map.error).isEmpty()) << c.name;
  }
  EXPECT_EQ(FrameMapErrorText(FrameMapError::WrongSignature), QStringLiteral("Formato file errato!"));
  EXPECT_TRUE(ReadFrameMapStream(justDeepEnough).root);
  // Without a head the record size comes from the caller, and it is checked in the same way.
  EXPECT_EQ(ReadFrameRecords(handRecord(58, 1, -1), 0).error, FrameMapError::BadRecordSize);
}

TEST(FrameMap, FrmFilesRoundTripAndAFailedSaveKeepsTheOldFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("modello.frm");
  ASSERT_TRUE(SaveFrameMapFile(path, leftSplitRoot()));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), FrameMapStreamBytes(leftSplitRoot()));
  f.close();
  const FrameMapResult back = LoadFrameMapFile(path);
  ASSERT_TRUE(back.root);
  // The right-hand tree goes through the stream too, so that both sides have the parent ids and
  // flags filled in by writing.
  EXPECT_EQ(*back.root, *ReadFrameMapStream(FrameMapStreamBytes(leftSplitRoot())).root);

  // The folder "manca" does not exist, so the save has nowhere to write and must report failure.
  EXPECT_FALSE(SaveFrameMapFile(dir.filePath("manca/modello.frm"), leftSplitRoot()));
  EXPECT_EQ(LoadFrameMapFile(dir.filePath("nessuno.frm")).error, FrameMapError::Unreadable);
}

// --- FRAMESET text --------------------------------------------------------------

std::string frameset(const FrameNode& root, FramesetConverter* converter = nullptr,
                     std::vector<TAEHoggetto*>* pages = nullptr, std::int64_t* count = nullptr) {
  // Writes the tree through a TNonVisCornice and checks that the reported byte count matches the
  // output. Without a converter each SRC is the page reference as $ and eight hex digits. The
  // checks are EXPECT because ASSERT needs a function that returns void.
  TNonVisCornice node;
  node.LoadFromNode(root);
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  std::int64_t bytes = 0;
  EXPECT_TRUE(node.WriteFrameset(out, converter, bytes, pages));
  EXPECT_EQ(bytes, out.data().size());
  if (count) *count = bytes;
  return out.data().toStdString();
}

TEST(Frameset, SmallMapsWriteExactText) {
  FrameNode left = leftSplitRoot();
  EXPECT_EQ(frameset(left),
            "<FRAMESET COLS=30%,* BORDER=3 FRAMESPACING=3 >\r\n"
            "<FRAME NAME=\"sinistra\" SRC=\"$00000005\" SCROLLING=auto NORESIZE>\r\n"
            "<FRAME NAME=\"destra\" SRC=\"$00000007\" SCROLLING=auto NORESIZE>\r\n"
            "</FRAMESET>\r\n");

  // A top-split root whose lower frame is split again into columns: rows at
  // the root, a named nested frameset, pixel sizes, a frame without border or
  // scroll bars that can be resized, a name that needs escaping.
  FrameNode root{frame(1, "Pag3"), {}};
  root.Record.SetPosition(1);
  root.Record.SetBarWidth(5);
  FrameNode top{frame(2, "alto"), {}};
  // The size kind picks the field that goes into ROWS or COLS: Pixels writes 120 bare, a
  // percentage writes 40%, and Rest writes *.
  top.Record.SetSizeKind(FrameSizeKind::Pixels);
  top.Record.SetSizePixels(120);
  // Three switches away from the defaults: no border adds FRAMEBORDER=no, scrolling 0 turns auto
  // into no, and resizable drops NORESIZE.
  top.Record.SetBorder(0);
  top.Record.SetScrolling(0);
  top.Record.SetResizable(1);
  top.Record.SetPageRef(0x10);
  FrameNode bottom{frame(3, "basso"), {}};
  bottom.Record.SetPosition(3);
  bottom.Record.SetSizeKind(FrameSizeKind::Rest);
  // BORDER and FRAMESPACING come from the frame that is split, so the nested frameset writes 0
  // while the root keeps its own 5.
  bottom.Record.SetBarWidth(0);
  FrameNode a{frame(4, "a\"<b>&c"), {}};
  a.Record.SetPosition(1);
  a.Record.SetSizePercent(40);
  // A reference of -1 is written as its 32 bits, $ffffffff, and the frame still gets its line.
  a.Record.SetPageRef(-1);
  FrameNode b{frame(5, "b"), {}};
  b.Record.SetPosition(5);
  b.Record.SetSizePercent(60);
  b.Record.SetPageRef(2);
  bottom.SubFrames = {a, b};
  root.SubFrames = {top, bottom};
  EXPECT_EQ(frameset(root),
            "<FRAMESET ROWS=120,* BORDER=5 FRAMESPACING=5 >\r\n"
            "<FRAME NAME=\"alto\" SRC=\"$00000010\" SCROLLING=no FRAMEBORDER=no >\r\n"
            "<FRAMESET NAME=\"basso\" COLS=40%,60% BORDER=0 FRAMESPACING=0 >\r\n"
            "<FRAME NAME=\"a&quot;&lt;b&gt;&amp;c\" SRC=\"$ffffffff\" SCROLLING=auto NORESIZE>\r\n"
            "<FRAME NAME=\"b\" SRC=\"$00000002\" SCROLLING=auto NORESIZE>\r\n"
            "</FRAMESET>\r\n"
            "</FRAMESET>\r\n");

  // A root without children is a single frame.
  EXPECT_EQ(frameset(FrameNode{frame(9, "solo"), {}}),
            "<FRAME NAME=\"solo\" SRC=\"$ffffffff\" SCROLLING=auto NORESIZE>\r\n");
}

// Stands in for a real converter: it counts its calls and answers with a different name for a null
// object, so the text shows whether a page was found.
class NamingConverter : public FramesetConverter {
 public:
  std::string GetObjectFileName(TAEHoggetto* object, int mode) override {
    ++calls;
    lastMode = mode;
    return object ? "pagina.htm" : "nessuna.htm";
  }
  int calls = 0, lastMode = -1;
};

TEST(Frameset, AConverterNamesTheSources) {
  // With no document the references 5 and 7 lead to no object. The converter is still asked once
  // for each leaf, with null, and the root, being a frameset, has no source to ask for.
  NamingConverter converter;
  std::vector<TAEHoggetto*> pages;
  const std::string text = frameset(leftSplitRoot(), &converter, &pages);
  EXPECT_EQ(converter.calls, 2);
  EXPECT_EQ(converter.lastMode, 1);
  EXPECT_NE(text.find("SRC=\"nessuna.htm\""), std::string::npos);
  EXPECT_TRUE(pages.empty());  // no document: no page objects to collect

  // With a document, the leaves' pages are collected in frame order.
  testing_support::MessageScript script;
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  fixtures::add(doc, TOggettiHel::testoHtml, "Zero");
  TAEHoggetto* five = nullptr;
  for (int i = 1; i <= 7; ++i) {
    // Together with "Zero" this makes eight pages, enough for reference 7. The page wanted is
    // picked by its Index(), not by its place in the loop.
    TAEHoggetto* page = fixtures::add(doc, TOggettiHel::testoHtml, std::string("P").append(std::to_string(i)));
    if (page->Index() == 5) five = page;
  }
  ASSERT_TRUE(five);
  TNonVisCornice root;
  // A plain pointer: docHandle is declared earlier and so outlives this node.
  root.Document = &doc;
  root.LoadFromNode(leftSplitRoot());
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  std::int64_t count = 0;
  ASSERT_TRUE(root.WriteFrameset(out, &converter, count, &pages));
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0], five);
  EXPECT_EQ(pages[1]->Index(), 7);
  EXPECT_NE(out.data().indexOf("SRC=\"pagina.htm\""), -1);
}

TEST(Frameset, LoadFromStreamReadsOneMapAndLeavesTheStreamAfterIt) {
  // Record 40 names parent 99, which is no frame of this map, so it marks the end of the three
  // records before it.
  QByteArray bytes = FrameRecordsBytes(leftSplitRoot()) + handRecord(58, 40, 99);
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  TNonVisCornice node;
  ASSERT_EQ(node.LoadFromStream(in, 58), FrameMapError::None);
  // 3 * 58 = 174: the position is the start of the foreign record, even though its ids had to be
  // read to see that it doesn't belong.
  EXPECT_EQ(in.pos(), 3 * 58);
  ASSERT_EQ(node.Children.size(), 2u);
  EXPECT_EQ(node.Children[1]->ParentNode, &node);
  EXPECT_EQ(node.Children[1]->Record.Name(), "destra");

  QByteArray cyclic = handRecord(58, 1, -1) + handRecord(58, 1, 1);
  // QBuffer works on the array it is given without copying it, so the array must live as long as
  // the buffer.
  QBuffer bad(&cyclic);
  bad.open(QIODevice::ReadOnly);
  TNonVisCornice refused;
  EXPECT_EQ(refused.LoadFromStream(bad, 58), FrameMapError::Cycle);
  // A refused map leaves the stream where it was and the node without children.
  EXPECT_EQ(bad.pos(), 0);
  EXPECT_TRUE(refused.Children.empty());
  EXPECT_TRUE(FramesetTextOfRecords(cyclic, 58).isEmpty());
}

// --- the frameset text in the document file ---------------------------------------

TEST(FrameMapObject, TheDocumentFileKeepsItsFramesetTextBeforeItsRecords) {
  QTemporaryDir dir;
  testing_support::MessageScript script;
  const QString path = dir.filePath("cornici.aeh");
  const QByteArray records = FrameRecordsBytes(leftSplitRoot());
  const std::string expected = frameset(leftSplitRoot());
  {
    aeh::DocumentHandle docHandle = aeh::MakeDocument();
    TAEHset& doc = *docHandle;
    fixtures::add(doc, TOggettiHel::testoHtml, "Pagina");
    TAEHoggetto* map = fixtures::add(doc, TOggettiHel::mappaFrame);
    // An object's content has no head, so the record size is kept in the object's own record; it
    // is needed again to read the content back.
    map->Record().setI32(rec::framemap::FrameRecordSize, 58);
    map->SetContent(records);
    // Records that make no map: their object still saves, without text.
    TAEHoggetto* broken = fixtures::add(doc, TOggettiHel::mappaFrame);
    // 24 bytes are too few for even one 58-byte record.
    broken->SetContent(QByteArray(24, 'f'));
    ASSERT_TRUE(aeh::SaveToFile(doc, path)) << aeh::ErrorList(doc).join("\n").toStdString();
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // Reads a little-endian number at a byte offset of the whole file.
  auto i32 = [&](qsizetype at) { return static_cast<std::int32_t>(le::load32(bytes.constData() + at)); };
  // Table entries take 12 bytes and start with an offset into the record area; in entry 9 the next
  // number is the record size. Entry 26 is used for its offset alone, and the record area follows
  // right after it: 1978 + 26 * 12 + 4 = 2294.
  const qsizetype kindTable = 1978, recordArea = 2294;
  // Where the records end, the data area begins. The positions stored in the records count from
  // here, not from the start of the file.
  const qsizetype dataStart = recordArea + i32(kindTable + 26 * 12);
  const qsizetype mapRecord = recordArea + i32(kindTable + 9 * 12);
  ASSERT_EQ(i32(kindTable + 9 * 12 + 4), 112);  // the kind's record size
  // Slot 0 is the good map and slot 1 the broken one, in the order they were added.
  for (int slot = 0; slot < 2; ++slot) {
    const qsizetype at = mapRecord + slot * 112;
    const qsizetype textPos = dataStart + i32(at + rec::framemap::FramesetPos);
    const qsizetype textSize = i32(at + rec::framemap::FramesetSize);
    const qsizetype contentPos = dataStart + i32(at);
    if (slot == 0) {
      EXPECT_EQ(bytes.mid(textPos, textSize).toStdString(), expected);
      EXPECT_EQ(contentPos, textPos + textSize);  // the text comes first
      EXPECT_EQ(bytes.mid(contentPos, i32(at + rec::framemap::ContentSize)), records);
    } else {
      // With no text the two positions coincide: the content starts where the text would have
      // been.
      EXPECT_EQ(textSize, 0);
      EXPECT_EQ(contentPos, textPos);
    }
  }
  file.close();

  // A fresh document, so what is checked below comes from the file; the one that was saved went
  // away with its block.
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  ASSERT_TRUE(aeh::LoadFromFile(doc, path));
  const TAEHoggetto* map = aeh::ObjectAt(doc, static_cast<int>(TOggettiHel::mappaFrame), 0);
  ASSERT_TRUE(map && map->MemoryContent());
  // The content comes back as the bare records, without the text stored in front of them, while
  // the record still keeps that text's size.
  EXPECT_EQ(*map->MemoryContent(), records);
  EXPECT_EQ(map->Record().i32(rec::framemap::FramesetSize), static_cast<std::int32_t>(expected.size()));
  const FrameMapResult back = ReadFrameRecords(*map->MemoryContent(), map->Record().i32(rec::framemap::FrameRecordSize));
  ASSERT_TRUE(back.root);
  // Writing the tree again gives the same bytes, so a load followed by a save does not alter the
  // frame records.
  EXPECT_EQ(FrameRecordsBytes(*back.root), records);
}

} // namespace
