// The document file: round trips, hand-made files from the byte layout, hostile
// files, and saves that fail without harming the file that was there.

#include "document/document_container.h"
#include "document/page_object.h"
#include "document/read_ahead.h"
#include "foundation/program_state.h"
#include "foundation/text_case.h"
#include "platform/message_box.h"
#include "document_fakes.h"
#include "object_fixtures.h"
#include "picture_fixtures.h"
#include "file_size_limit.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <cctype>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <stdexcept>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using fixtures::add;

QByteArray documentBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// --- a hand-made file, field by field ------------------------------------------

void put32(QByteArray& b, qsizetype at, std::int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * i));
}
void put16(QByteArray& b, qsizetype at, std::int16_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void putStr(QByteArray& b, qsizetype at, const QByteArray& s) {
  b[at] = static_cast<char>(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) b[at + 1 + i] = s[i];
}

struct HandMadeRecord {
  int kind;
  QByteArray record;     // the stored record (its size is the kind's size in this file)
  QByteArray content;    // placed in the data area, position and size patched in
  int contentPos = -1, contentSize = -1;
};

// header (1978) | kind table ((n+1) x 12) | area size | records | data
QByteArray handMadeFile(const char* signature, int version, int lastKind, const std::vector<HandMadeRecord>& records,
                        int startPage = 0) {
  QByteArray header(1978, '\0');
  for (int i = 0; i < 4; ++i) header[i] = signature[i];
  putStr(header, 4, "Prova");
  header[1620] = static_cast<char>(lastKind);
  put16(header, 1621, static_cast<std::int16_t>(version));
  put32(header, 1628, startPage);
  put32(header, 1632, 7);  // save counter
  put32(header, 1758, 0);

  std::vector<std::vector<const HandMadeRecord*>> byKind(static_cast<std::size_t>(lastKind + 1));
  for (const auto& r : records) byKind[static_cast<std::size_t>(r.kind)].push_back(&r);
  QByteArray table, area, data;
  for (int k = 0; k <= lastKind; ++k) {
    const auto& list = byKind[static_cast<std::size_t>(k)];
    const int size = list.empty() ? 0 : static_cast<int>(list.front()->record.size());
    QByteArray entry(12, '\0');
    put32(entry, 0, static_cast<std::int32_t>(area.size()));
    put32(entry, 4, size);
    put32(entry, 8, static_cast<std::int32_t>(list.size()));
    table += entry;
    for (const HandMadeRecord* r : list) {
      QByteArray rec = r->record;
      if (r->contentPos >= 0) {
        put32(rec, r->contentPos, static_cast<std::int32_t>(data.size()));
        put32(rec, r->contentSize, static_cast<std::int32_t>(r->content.size()));
        data += r->content;
      }
      area += rec;
    }
  }
  QByteArray areaSize(4, '\0');
  put32(areaSize, 0, static_cast<std::int32_t>(area.size()));
  return header + table + areaSize + area + data;
}

// Many records: `count` records of one kind, all of them the same bytes.
struct RecordRun {
  TOggettiHel kind;
  int count;
  QByteArray record;
};

// header (1978) | kind table (26 x 12) | area size | the runs' records | data
QByteArray manyRecordsFile(int version, const std::vector<RecordRun>& runs, const QByteArray& data = {}) {
  QByteArray header(1978, '\0');
  header.replace(0, 4, "QORV");
  header[1620] = 25;
  put16(header, 1621, static_cast<std::int16_t>(version));
  put32(header, 1632, 7);  // save counter
  QByteArray table(26 * 12, '\0');
  QByteArray area;
  for (const RecordRun& run : runs) {
    const qsizetype entry = 12 * KindOrdinal(run.kind);
    put32(table, entry, static_cast<std::int32_t>(area.size()));
    put32(table, entry + 4, static_cast<std::int32_t>(run.record.size()));
    put32(table, entry + 8, run.count);
    area += run.record.repeated(run.count);
  }
  QByteArray areaSize(4, '\0');
  put32(areaSize, 0, static_cast<std::int32_t>(area.size()));
  return header + table + areaSize + area + data;
}

HandMadeRecord pageRecord(int size, const QByteArray& title, const QByteArray& markup) {
  HandMadeRecord r{0, QByteArray(size, '\0'), markup + QByteArray(1, '\0'), 0, 185};
  putStr(r.record, 5, title);
  r.record[4] = 0;
  r.record[195] = 2;
  return r;
}

// Makes opening any further file fail for as long as it lives.
struct NoNewFiles {
  rlimit saved{};
  NoNewFiles() {
    getrlimit(RLIMIT_NOFILE, &saved);
    // A new file always takes the lowest free descriptor: allow none from there on.
    const int lowestFree = ::dup(0);
    ::close(lowestFree);
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(lowestFree);
    setrlimit(RLIMIT_NOFILE, &tight);
  }
  ~NoNewFiles() { setrlimit(RLIMIT_NOFILE, &saved); }
};

// A document with an object of every kind that has a record of its own.
void fillEveryKind(TAEHset& doc, const QTemporaryDir& dir) {
  TAEHoggetto* page = add(doc, TOggettiHel::testoHtml, "Prima");
  page->SetAttribute("autore", "io");
  add(doc, TOggettiHel::testoHtml, "Seconda");
  TAEHoggetto::RegisterInSet(doc.NewLinkObject("http://esempio.invalid/"));
  fixtures::writeBytes(dir.filePath("dati.bin"), QByteArray(3000, 'd'));
  doc.AddFileObject(dir.filePath("dati.bin"));
  add(doc, TOggettiHel::keyword, "mare");
  fixtures::pictureObject(doc, "onda.gif", fixtures::gifBytes(9, 7, Qt::red));
  add(doc, TOggettiHel::programma, "prog")->SetSubtype(2);
  TAEHoggetto* table = add(doc, TOggettiHel::tabellaHtml);
  table->SetContent(QByteArray(40, 't'));
  table->Record().setI32(rec::table::ContentPresent, 1);
  add(doc, TOggettiHel::mappaFrame)->SetContent(QByteArray(24, 'f'));
  TAEHoggetto* spec = add(doc, TOggettiHel::speclink);
  spec->Record().setI32(rec::speclink::Target, page->GetRef());
  spec->SetAttribute("title", "vai");
  TAEHoggetto* marker = add(doc, TOggettiHel::shortObj);
  marker->SetSubtype(10);
  marker->SetContent("testo");
  add(doc, TOggettiHel::custom, "Scheda")->SetContent(QByteArray(4, '\0') + "defs");
  doc.SettingsObject()->SetSetting("chiave", "valore");
  TAEHoggetto* inst = TAEHoggetto::RegisterInSet(doc.AddImmagineNew(doc.ObjectAt(KindOrdinal(TOggettiHel::immagine), 0)));
  inst->SetFloating(true);
  for (int i = 0; i < 20; ++i) inst->Record().setU8(rec::instance::FloatBlock + i, static_cast<std::uint8_t>(i));
  add(doc, TOggettiHel::stileParagrafo, "Titolo");
  add(doc, TOggettiHel::fontFace, "Arial");
  add(doc, TOggettiHel::formato);
  add(doc, TOggettiHel::inputStat, "campo")->SetAttribute("size", "10");
  add(doc, TOggettiHel::inputDin, "din")->SetContent("x");
  add(doc, TOggettiHel::bottoneCGI, "invia")->SetAttribute("value", "Invia");
  add(doc, TOggettiHel::inizioForm, "form")->SetAttribute("action", "mailto:x@y.invalid");
  TAEHoggetto* media = add(doc, TOggettiHel::multiMedia);
  media->SetSubtype(5);
  media->SetContent("<embed>");
  TAEHoggetto* gone = add(doc, TOggettiHel::internetLink, "cancellato");
  gone->Clear();  // a deleted slot is saved too
}

// Bytes of a saved file apart from the save counter and the pixels per inch.
QByteArray comparable(QByteArray bytes) {
  if (bytes.size() >= 1978) {
    bytes.replace(1632, 4, QByteArray(4, '\0'));
    bytes.replace(1722, 2, QByteArray(2, '\0'));
  }
  return bytes;
}

// Loads read the records of a large file on threads of their own (from
// ReadAhead::leastBytes of records on): while it lives, every load
// does so, or none does.
struct RecordsReadAhead {
  std::int64_t saved = ReadAhead::leastBytes;
  explicit RecordsReadAhead(bool always) {
    ReadAhead::leastBytes = always ? 0 : std::numeric_limits<std::int64_t>::max();
  }
  ~RecordsReadAhead() { ReadAhead::leastBytes = saved; }
};

// Every object of a document as bytes: its slot, record, blocks and whether
// its slot counts as free.
QByteArray objectsOf(const TAEHset& doc) {
  QByteArray out;
  for (int kind = 0; kind < KindCountAll; ++kind) {
    out += "kind " + QByteArray::number(kind) + " " + QByteArray::number(doc.KindCount(kind)) + "\n";
    for (int i = 0; i < doc.KindCount(kind); ++i) {
      const TAEHoggetto* o = doc.ObjectAt(kind, i);
      if (!o) {
        out += "none\n";
        continue;
      }
      std::uint8_t record[ObjectRecord::Size] = {};
      if (!o->Record().copyOut(0, ObjectRecord::Size, record)) out += "record unread ";
      out += QByteArray::number(o->Index()) + (o->IsDeleted() ? " deleted " : " ") + (o->ContentInFile() ? "file " : "") +
             QByteArray(reinterpret_cast<const char*>(record), ObjectRecord::Size).toHex() + "\n";
      out += o->MemoryContent() ? "content " + o->MemoryContent()->toHex() + "\n" : "no content\n";
      out += o->AttrBlock() ? "attributes " + o->AttrBlock()->toHex() + "\n" : "no attributes\n";
    }
  }
  return out;
}

// A saved document of many objects: pages with text and attributes, special
// links to them, some deleted, and an object of every kind.
QString manyObjectsFile(const QTemporaryDir& dir) {
  const QString path = dir.filePath("molti.aeh");
  TAEHset doc;
  fillEveryKind(doc, dir);
  for (int i = 0; i < 3000; ++i) {
    TAEHoggetto* page = add(doc, TOggettiHel::testoHtml, "Pagina " + std::to_string(i));
    page->SetContent("<Z S0 >Testo " + QByteArray::number(i) + QByteArray(i % 700, 'x'));
    page->SetAttribute("n", std::to_string(i));
    TAEHoggetto* link = add(doc, TOggettiHel::speclink);
    link->Record().setI32(rec::speclink::Target, page->GetRef());
    link->SetAttribute("title", std::string(static_cast<std::size_t>(i % 5000), 't'));
    if (i % 97 == 0) link->Clear();
  }
  return doc.SaveToFile(path) ? path : QString();
}

} // namespace

TEST(DocumentFile, EveryKindRoundTripsToTheSameBytes) {
  QTemporaryDir dir;
  testing_support::MessageScript script;
  const QString first = dir.filePath("primo.aeh");
  const QString second = dir.filePath("secondo.aeh");
  {
    TAEHset doc;
    fillEveryKind(doc, dir);
    ASSERT_TRUE(doc.SaveToFile(first)) << doc.ErrorList.join("\n").toStdString();
  }
  TAEHset doc;
  ASSERT_TRUE(doc.LoadFromFile(first));
  EXPECT_EQ(doc.LiveCount(KindOrdinal(TOggettiHel::testoHtml)), 2);
  EXPECT_EQ(doc.ObjectAt(0, 0)->GetAttribute("autore"), "io");
  EXPECT_EQ(doc.ObjectAt(KindOrdinal(TOggettiHel::genLink), 0)->ContentBytes(), QByteArray(3000, 'd'));
  EXPECT_EQ(doc.SettingsObject()->GetSetting("chiave"), "valore");
  TAEHoggetto* inst = doc.ObjectAt(KindOrdinal(TOggettiHel::immagineNew), 0);
  ASSERT_TRUE(inst);
  EXPECT_EQ(inst->Record().u8(rec::instance::FloatBlock + 19), 19);
  EXPECT_TRUE(doc.ObjectAt(KindOrdinal(TOggettiHel::internetLink), 1)->IsDeleted());
  ASSERT_TRUE(doc.SaveToFile(second));

  const QByteArray a = documentBytes(first), b = documentBytes(second);
  ASSERT_EQ(a.size(), b.size());
  EXPECT_TRUE(comparable(a) == comparable(b));
  EXPECT_NE(a.mid(1632, 4), b.mid(1632, 4));  // the save counter moved on

  // The written kind table has 26 entries: the record area starts at 2294.
  EXPECT_EQ(static_cast<unsigned char>(a[1620]), 25);
  std::int32_t firstOffset = 0;
  std::memcpy(&firstOffset, a.constData() + 1978, 4);
  EXPECT_EQ(firstOffset, 0);
  std::int32_t pageSize = 0;
  std::memcpy(&pageSize, a.constData() + 1982, 4);
  EXPECT_EQ(pageSize, 292);
  EXPECT_TRUE(script.boxes().empty());
}

TEST(DocumentFile, HandMadeFilesLoadAsTheLayoutSays) {
  QTemporaryDir dir;
  testing_support::MessageScript script;
  const QString path = dir.filePath("fatto.aeh");

  // A lower-case signature, a short (older) page record and a start page out of range.
  ASSERT_TRUE(writeAll(path, handMadeFile("qorv", 2, 25, {pageRecord(243, "Uno", "<Z S0 >ciao")}, 5)));
  TAEHset doc;
  ASSERT_TRUE(doc.LoadFromFile(path));
  ASSERT_EQ(doc.KindCount(0), 1);
  EXPECT_EQ(doc.ObjectAt(0, 0)->GetName(), "Uno");
  EXPECT_EQ(doc.ObjectAt(0, 0)->ContentBytes(), QByteArray("<Z S0 >ciao", 11) + QByteArray(1, '\0'));
  EXPECT_EQ(doc.StartPageIndex(), 0);
  EXPECT_EQ(doc.LiveCount(KindOrdinal(TOggettiHel::stileParagrafo)), 2);  // no styles in the file: defaults made
  EXPECT_TRUE(script.boxes().empty());
  EXPECT_EQ(doc.AEHFileName(), path);
}

// The save counter comes from the file and may hold any int32: the stamp an
// older record gets (the save before) and the counter a save writes (the save
// after) wrap around at its ends, as the 32-bit counter of the file does.
TEST(DocumentFile, SaveCountersAtTheirEndsWrap) {
  QTemporaryDir dir;
  testing_support::MessageScript script;
  constexpr std::int32_t Lowest = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t Highest = std::numeric_limits<std::int32_t>::max();
  struct Case {
    std::int32_t counter, olderStamp, saved;
  };
  for (const Case& c : {Case{Lowest, Highest, Lowest + 1}, Case{Highest, Highest - 1, Lowest}}) {
    QByteArray bytes = handMadeFile("QORV", 2, 25, {pageRecord(200, "Vecchia", "ciao")});
    put32(bytes, 1632, c.counter);
    const QString path = dir.filePath("contatore.aeh");
    ASSERT_TRUE(writeAll(path, bytes));
    TAEHset doc;
    ASSERT_TRUE(doc.LoadFromFile(path)) << c.counter;
    EXPECT_EQ(doc.ObjectAt(0, 0)->GetStamp(), c.olderStamp) << c.counter;
    ASSERT_TRUE(doc.SaveToFile(dir.filePath("salvato.aeh"), 2, 1)) << c.counter;
    QByteArray saved(4, '\0');
    put32(saved, 0, c.saved);
    EXPECT_EQ(documentBytes(dir.filePath("salvato.aeh")).mid(1632, 4), saved) << c.counter;
  }
}

TEST(DocumentFile, VersionOneFilesAreUpgradedWithTheirReferences) {
  QTemporaryDir dir;
  testing_support::MessageScript script;
  const QString path = dir.filePath("vecchio.aeh");
  // A clickable picture (kind 6) in slot 0 with data, a zip link (kind 2), a
  // 200-byte page record of the first format.
  HandMadeRecord map{6, QByteArray(600, '\0'), "GIF89a", 0, 174};
  putStr(map.record, 5, "mappa");
  putStr(map.record, 94, "mappa.gif");
  HandMadeRecord zip{2, QByteArray(85, '\0'), {}, -1, -1};
  putStr(zip.record, 5, "arch.zip");
  zip.record[4] = 4;
  HandMadeRecord page = pageRecord(200, "Vecchia", "<Z S0 >testo");
  page.record.resize(200);
  ASSERT_TRUE(writeAll(path, handMadeFile("QORV", 1, 20, {page, zip, map})));

  TAEHset doc;
  ASSERT_TRUE(doc.LoadFromFile(path));
  TAEHoggetto* picture = doc.ObjectByRef(0x06000000);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Kind(), TOggettiHel::immagine);
  EXPECT_EQ(picture->Record().i32(rec::picture::OldIndex), 0);
  EXPECT_EQ(picture->ContentBytes(), QByteArray("GIF89a"));
  TAEHoggetto* file = doc.ObjectByRef(0x02000000);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Kind(), TOggettiHel::genLink);
  EXPECT_EQ(doc.KindCount(KindOrdinal(TOggettiHel::mappaClic)), 0);
  EXPECT_EQ(doc.KindCount(KindOrdinal(TOggettiHel::zipLink)), 0);
  TAEHoggetto* oldPage = doc.ObjectAt(0, 0);
  EXPECT_EQ(oldPage->Record().u8(rec::page::Format), 1);
  EXPECT_EQ(oldPage->Record().i32(rec::page::HeaderPage), -1);
  EXPECT_EQ(oldPage->GetStamp(), 6);  // save counter - 1
  EXPECT_EQ(doc.Header().i32(hdr::DefaultHeader), -1);
  EXPECT_EQ(doc.Header().str(hdr::ExportPrefix, 16), "vecchio_");

  // Saved again, the old page is written in the current markup format.
  ASSERT_TRUE(doc.SaveToFile(dir.filePath("nuovo.aeh")));
  TAEHset again;
  ASSERT_TRUE(again.LoadFromFile(dir.filePath("nuovo.aeh")));
  EXPECT_EQ(again.ObjectAt(0, 0)->Record().u8(rec::page::Format), 2);
  EXPECT_TRUE(again.ObjectAt(0, 0)->ContentBytes().contains("testo"));
}

// --- pages of the first markup format ------------------------------------------

// A full-size page record whose byte 195 says the text is in the first format.
HandMadeRecord oldFormatPage(const QByteArray& title, const QByteArray& text) {
  HandMadeRecord r = pageRecord(292, title, text);
  r.record[195] = 1;
  return r;
}

// The text a page holds, without its final 0 byte.
std::string pageText(const TAEHoggetto* page) {
  QByteArray text = page->ContentBytes();
  if (text.endsWith('\0')) text.chop(1);
  return text.toStdString();
}

TEST(DocumentFile, OldFormatPagesAreUpgradedOnceWhateverBecomesOfTheSave) {
  QTemporaryDir dir;
  testing_support::MessageScript script;
  const QString original = dir.filePath("vecchio.aeh");
  // Three lines, the first word bold.
  ASSERT_TRUE(writeAll(original, handMadeFile("QORV", 2, 25, {oldFormatPage("Tre righe", "<B>uno</B><BR>due<BR>tre")})));

  // What one upgrade makes of the page: a bold run and two further paragraphs.
  std::string expected;
  {
    TAEHset doc;
    ASSERT_TRUE(doc.LoadFromFile(original));
    ASSERT_TRUE(doc.SaveToFile(dir.filePath("riferimento.aeh")));
    expected = pageText(doc.ObjectAt(0, 0));
    ASSERT_NE(expected.find("y1 p0 >uno<Z S0 "), std::string::npos) << expected;
    ASSERT_NE(expected.find("<Z S0 ", expected.rfind("due")), std::string::npos) << expected;
  }

  struct Case {
    const char* name;
    std::function<void(TAEHset&)> firstSave;
  };
  const std::vector<Case> cases = {
      {"a copy", [&](TAEHset& doc) { ASSERT_TRUE(doc.SaveToFile(dir.filePath("copia.aeh"), 2, 1)); }},
      {"a save that fills the disk",
       [&](TAEHset& doc) {
         testing_support::FileSizeLimit limit(2000);
         ASSERT_FALSE(doc.SaveToFile(dir.filePath("pieno.aeh")));
       }},
      {"a save over the open file that fails",
       [&](TAEHset& doc) {
         testing_support::FileSizeLimit limit(2000);
         ASSERT_FALSE(doc.SaveToFile(original));
       }},
  };
  for (const Case& c : cases) {
    TAEHset doc;
    ASSERT_TRUE(doc.LoadFromFile(original)) << c.name;
    c.firstSave(doc);
    EXPECT_EQ(pageText(doc.ObjectAt(0, 0)), expected) << c.name;
    // The next save, and the next look at the page, find the current format.
    EXPECT_EQ(doc.ObjectAt(0, 0)->Record().u8(rec::page::Format), 2) << c.name;
    const QString next = dir.filePath("dopo.aeh");
    ASSERT_TRUE(doc.SaveToFile(next)) << c.name;
    TAEHset again;
    ASSERT_TRUE(again.LoadFromFile(next)) << c.name;
    EXPECT_EQ(pageText(again.ObjectAt(0, 0)), expected) << c.name;
    TAEHtesto shown;
    shown.Assign(*again.ObjectAt(0, 0));
    EXPECT_EQ(pageText(&shown), expected) << c.name;
  }
  EXPECT_TRUE(documentBytes(original).contains("<B>uno</B>"));  // the failed save left it whole
}

TEST(DocumentFile, OldFormatPagesWithPicturesAndFieldsSaveFirstTime) {
  QTemporaryDir dir;
  testing_support::MessageScript script;
  // A picture (kind 5, slot 0): live, named, its data lazily in the data area.
  HandMadeRecord picture{KindOrdinal(TOggettiHel::immagine), QByteArray(667, '\0'), "GIF89a", 0, 174};
  putStr(picture.record, 5, "foto");
  putStr(picture.record, 94, "foto.gif");
  put16(picture.record, 85, 30);  // width
  put16(picture.record, 87, 20);  // height
  put32(picture.record, 662, -1);
  // A form field (kind 20, slot 0) of subtype 12, which the current format keeps as a marker object.
  HandMadeRecord field{KindOrdinal(TOggettiHel::inputStat), QByteArray(192, '\0'), {}, -1, -1};
  field.record[4] = 12;
  putStr(field.record, 17, "campo");
  const QString path = dir.filePath("vecchio.aeh");
  ASSERT_TRUE(writeAll(path, handMadeFile("QORV", 2, 25,
                                          {oldFormatPage("Foto", "prima <$05000000> dopo"),
                                           oldFormatPage("Campo", "nome: <$14000000>"), picture, field})));

  TAEHset doc;
  ASSERT_TRUE(doc.LoadFromFile(path));
  const QString saved = dir.filePath("nuovo.aeh");
  ASSERT_TRUE(doc.SaveToFile(saved)) << doc.ErrorList.join("\n").toStdString();
  EXPECT_TRUE(doc.ErrorList.isEmpty());

  TAEHset again;
  ASSERT_TRUE(again.LoadFromFile(saved));
  ASSERT_EQ(again.LiveCount(KindOrdinal(TOggettiHel::immagineNew)), 1);
  const TAEHoggetto* instance = again.ObjectAt(KindOrdinal(TOggettiHel::immagineNew), 0);
  EXPECT_EQ(instance->Record().i32(rec::instance::Picture), 0);
  EXPECT_NE(pageText(again.ObjectAt(0, 0)).find(fixtures::marker(instance->GetRef())), std::string::npos);
  const TAEHoggetto* marker = nullptr;
  for (int i = 0; i < again.KindCount(KindOrdinal(TOggettiHel::shortObj)); ++i) {
    const TAEHoggetto* o = again.ObjectAt(KindOrdinal(TOggettiHel::shortObj), i);
    if (o && !o->IsDeleted() && o->Subtype() == 12) marker = o;
  }
  ASSERT_NE(marker, nullptr);
  EXPECT_NE(pageText(again.ObjectAt(0, 1)).find(fixtures::marker(marker->GetRef())), std::string::npos);
  EXPECT_TRUE(again.ObjectAt(KindOrdinal(TOggettiHel::inputStat), 0)->IsDeleted());
  for (int page = 0; page < 2; ++page) EXPECT_EQ(again.ObjectAt(0, page)->Record().u8(rec::page::Format), 2);
}

TEST(DocumentFile, RefusedFilesLeaveANewDocument) {
  QTemporaryDir dir;
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* fault;  // beginning of the fault named after the read error, or "" for none
  };
  QByteArray tooManyKinds = handMadeFile("QORV", 2, 25, {});
  tooManyKinds[1620] = 27;
  QByteArray brokenTable = handMadeFile("QORV", 2, 25, {pageRecord(292, "x", "<Z S0 >")});
  put32(brokenTable, 1978 + 8, 100000);  // 100000 pages in a file that holds one
  QByteArray hugeArea = handMadeFile("QORV", 2, 25, {});
  put32(hugeArea, 1978 + 26 * 12, 0x7FFFFFF0);
  // Two megabytes of 4-byte records claim 524,288 objects: far more memory
  // than a file of that size may take.
  const QByteArray tinyRecords = manyRecordsFile(2, {{TOggettiHel::shortObj, 524288, QByteArray(4, '\0')}});
  // 3,000 text markers whose contents are all the same 100,000-byte block.
  QByteArray marker(28, '\0');
  marker[4] = 10;
  put32(marker, 13, 100000);
  const QByteArray sharedBlock =
      manyRecordsFile(2, {{TOggettiHel::shortObj, 3000, marker}}, QByteArray(100000, 'x'));
  // Two pages cut short in their records.
  const QByteArray twoPages = handMadeFile("QORV", 2, 25, {pageRecord(292, "a", "<Z S0 >"), pageRecord(292, "b", "<Z S0 >")});
  const QByteArray cut = twoPages.left(twoPages.size() - 300);
  const std::vector<Case> cases = {
      {"short", QByteArray(1000, 'Q'), ""},
      {"signature", handMadeFile("ABCD", 2, 25, {}), "Formato sconosciuto."},
      {"version3", handMadeFile("QORV", 3, 25, {}), "File non supportato dalla corrente versione del programma."},
      {"version1old", handMadeFile("QORV", 1, 7, {}), "Attenzione: file salvato con una versione del programma"},
      {"n27", tooManyKinds, "File non supportato dalla corrente versione del programma."},
      {"table", brokenTable, ""},
      {"area", hugeArea, ""},
      {"tinyRecords", tinyRecords, ""},
      {"sharedBlock", sharedBlock, ""},
      {"cut", cut, ""},
  };
  // Each refused alike, whether the records are read by a thread of their
  // own or not.
  for (const bool readAhead : {false, true}) {
    for (const Case& c : cases) {
      const RecordsReadAhead records(readAhead);
      const QString path = dir.filePath(QString::fromLatin1(c.name) + ".aeh");
      ASSERT_TRUE(writeAll(path, c.bytes));
      testing_support::MessageScript script;
      TAEHset doc;
      add(doc, TOggettiHel::testoHtml);
      EXPECT_FALSE(doc.LoadFromFile(path)) << c.name;
      // One message: the file, and on the next line what is wrong with it.
      ASSERT_EQ(script.boxes().size(), 1u) << c.name;
      const QString text = script.boxes().front().text;
      if (*c.fault) {
        EXPECT_TRUE(text.startsWith("Errore nella lettura file: " + path + "\r" + c.fault)) << c.name;
      } else {
        EXPECT_EQ(text, "Errore nella lettura file: " + path) << c.name;
      }
      EXPECT_EQ(doc.KindCount(0), 0) << c.name;  // a new document
      EXPECT_EQ(doc.LiveCount(KindOrdinal(TOggettiHel::stileParagrafo)), 2) << c.name;
      EXPECT_FALSE(doc.Modified()) << c.name;
    }
  }
}

// What the process has read so far (/proc/self/io): the calls and the bytes.
struct ReadCount {
  long long calls = 0;
  long long bytes = 0;
};
ReadCount readSoFar() {
  ReadCount count;
  QFile io(QStringLiteral("/proc/self/io"));
  if (!io.open(QIODevice::ReadOnly)) return count;
  for (const QByteArray& line : io.readAll().split('\n')) {
    if (line.startsWith("syscr:")) count.calls = line.mid(6).trimmed().toLongLong();
    if (line.startsWith("rchar:")) count.bytes = line.mid(6).trimmed().toLongLong();
  }
  return count;
}

TEST(DocumentFile, ALoadReadsTheFileInPiecesNotObjectByObject) {
  QTemporaryDir dir;
  testing_support::MessageScript script;
  // 20,000 text markers (28-byte records) whose content is the first byte of
  // the data area and whose attributes are the second one; then 64 KB more.
  constexpr int Markers = 20000;
  QByteArray marker(28, '\0');
  marker[4] = 10;
  put32(marker, 13, 1);  // content: 1 byte at 0
  put32(marker, 20, 1);  // attributes: at 1
  put32(marker, 24, 1);  // of 1 byte
  const QByteArray bytes =
      manyRecordsFile(2, {{TOggettiHel::shortObj, Markers, marker}}, "ab" + QByteArray(65536, 'x'));
  const QString path = dir.filePath("segni.aeh");
  ASSERT_TRUE(writeAll(path, bytes));

  TAEHset doc;
  const ReadCount before = readSoFar();
  ASSERT_TRUE(doc.LoadFromFile(path));
  const ReadCount after = readSoFar();
  ASSERT_EQ(doc.KindCount(KindOrdinal(TOggettiHel::shortObj)), Markers);
  for (int i : {0, Markers / 2, Markers - 1}) {
    const TAEHoggetto* o = doc.ObjectAt(KindOrdinal(TOggettiHel::shortObj), i);
    ASSERT_NE(o->MemoryContent(), nullptr) << i;
    EXPECT_EQ(*o->MemoryContent(), "a") << i;
    ASSERT_NE(o->AttrBlock(), nullptr) << i;
    EXPECT_EQ(*o->AttrBlock(), "b") << i;
  }
  // The file is read a few pieces at a time and about once: not a call, nor
  // a buffer of the file, for every record and block.
  EXPECT_LT(after.calls - before.calls, 200);
  EXPECT_LT(after.bytes - before.bytes, 2 * bytes.size());
  EXPECT_TRUE(script.boxes().empty());
}

TEST(DocumentFile, AMegabyteOfTinyOldFileRecordsLoadsWithUniqueNames) {
  QTemporaryDir dir;
  testing_support::MessageScript script;
  // A version-1 file of 1 MB: 13,100 records each of zip links, file objects,
  // pictures and clickable pictures, 20 bytes long, far shorter than today's.
  // Every file object reads the same empty name, every picture the same name
  // of 75 bytes 0xFF (the bytes a short record lacks).
  constexpr int PerKind = 13100;
  const QByteArray record(20, '\0');
  const QByteArray bytes = manyRecordsFile(1, {{TOggettiHel::zipLink, PerKind, record},
                                               {TOggettiHel::genLink, PerKind, record},
                                               {TOggettiHel::immagine, PerKind, record},
                                               {TOggettiHel::mappaClic, PerKind, record}});
  ASSERT_GE(bytes.size(), 1 << 20);
  const QString path = dir.filePath("minuti.aeh");
  ASSERT_TRUE(writeAll(path, bytes));

  TAEHset doc;
  ASSERT_TRUE(doc.LoadFromFile(path));
  EXPECT_TRUE(script.boxes().empty());
  EXPECT_EQ(doc.KindCount(KindOrdinal(TOggettiHel::zipLink)), 0);
  EXPECT_EQ(doc.KindCount(KindOrdinal(TOggettiHel::mappaClic)), 0);
  ASSERT_EQ(doc.KindCount(KindOrdinal(TOggettiHel::genLink)), 2 * PerKind);
  ASSERT_EQ(doc.KindCount(KindOrdinal(TOggettiHel::immagine)), 2 * PerKind);

  // The first object of each name keeps it; every other one was renamed "ed"
  // + six hexadecimal digits, and no two names are equal, whatever the case.
  std::set<std::string> names;
  int renamed = 0;
  for (TOggettiHel kind : {TOggettiHel::genLink, TOggettiHel::immagine}) {
    for (int i = 0; i < doc.KindCount(KindOrdinal(kind)); ++i) {
      const std::string name = doc.ObjectAt(KindOrdinal(kind), i)->GetFileName();
      names.insert(CodePageLowered(name, doc.TextCodePage()));
      if (name.size() == 8 && name.rfind("ed", 0) == 0) ++renamed;
    }
  }
  EXPECT_EQ(names.size(), 4u * PerKind);
  EXPECT_EQ(renamed, 4 * PerKind - 2);
  EXPECT_EQ(names.count(""), 1u);
  EXPECT_EQ(names.count(std::string(75, '\xFF')), 1u);

  // References to the old objects lead to the objects that replaced them.
  TAEHoggetto* fromZip = doc.ObjectByRef(MakeRef(KindOrdinal(TOggettiHel::zipLink), 5));
  ASSERT_NE(fromZip, nullptr);
  EXPECT_EQ(fromZip->Kind(), TOggettiHel::genLink);
  EXPECT_GE(fromZip->Index(), PerKind);
  TAEHoggetto* fromMap = doc.ObjectByRef(MakeRef(KindOrdinal(TOggettiHel::mappaClic), PerKind - 1));
  ASSERT_NE(fromMap, nullptr);
  EXPECT_EQ(fromMap->Kind(), TOggettiHel::immagine);
  EXPECT_EQ(fromMap->Record().i32(rec::picture::OldIndex), PerKind - 1);
}

TEST(DocumentFile, LoadingIsBusyWorkThatRunsNothingElse) {
  QTemporaryDir dir;
  testing_support::MessageScript script;
  const QString path = dir.filePath("libro.aeh");
  {
    TAEHset doc;
    add(doc, TOggettiHel::testoHtml, "Pagina");
    ASSERT_TRUE(doc.SaveToFile(path));
  }
  ASSERT_TRUE(writeAll(dir.filePath("rotto.aeh"), QByteArray(1000, 'x')));

  TAEHset doc;
  std::vector<std::pair<bool, std::size_t>> busy;  // with the message boxes shown so far
  doc.OnBusy = [&](bool on) { busy.emplace_back(on, script.boxes().size()); };
  bool timerRan = false;
  // A timer of the test's own: it goes with the test, never firing into a
  // later test of the same process.
  QTimer pending;
  pending.setSingleShot(true);
  QObject::connect(&pending, &QTimer::timeout, [&] { timerRan = true; });
  pending.start(0);
  ASSERT_TRUE(doc.LoadFromFile(path));
  EXPECT_FALSE(timerRan);  // the load never ran the event loop
  EXPECT_EQ(busy, (std::vector<std::pair<bool, std::size_t>>{{true, 0}, {false, 0}}));

  // A failed load is no longer busy when it reports.
  busy.clear();
  EXPECT_FALSE(doc.LoadFromFile(dir.filePath("rotto.aeh")));
  EXPECT_EQ(busy, (std::vector<std::pair<bool, std::size_t>>{{true, 0}, {false, 0}}));
  EXPECT_EQ(script.boxes().size(), 1u);
}

// The end of the busy spell is told from a destructor: a notice that fails
// there is recorded, and the load stands.
TEST(DocumentFile, AFailingEndOfBusyNoticeIsRecordedAndTheLoadStands) {
  QTemporaryDir dir;
  const QString path = dir.filePath("libro.aeh");
  {
    TAEHset doc;
    add(doc, TOggettiHel::testoHtml, "Pagina");
    ASSERT_TRUE(doc.SaveToFile(path));
  }
  TAEHset doc;
  doc.OnBusy = [](bool on) {
    if (!on) throw std::runtime_error("cursore perso");
  };
  testing_support::ExpectAbsorbedFailure expect;
  EXPECT_TRUE(doc.LoadFromFile(path));
  EXPECT_EQ(doc.AEHFileName(), path);
  ASSERT_EQ(expect.failures().size(), 1u);
  EXPECT_EQ(expect.failures()[0].what, "cursore perso");
}

TEST(DocumentFile, EmptyAndMissingFiles) {
  QTemporaryDir dir;
  testing_support::MessageScript script;
  const QString empty = dir.filePath("Mio Libro.aeh");
  ASSERT_TRUE(writeAll(empty, {}));
  TAEHset doc;
  EXPECT_TRUE(doc.LoadFromFile(empty));
  EXPECT_EQ(doc.AEHFileName(), empty);
  EXPECT_EQ(doc.GetExpPrefix(), "mio_libr");
  EXPECT_TRUE(script.boxes().empty());

  add(doc, TOggettiHel::testoHtml);
  EXPECT_FALSE(doc.LoadFromFile(dir.filePath("manca.aeh")));
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, dir.filePath("manca.aeh") + " non esiste");
  EXPECT_EQ(doc.KindCount(0), 1);  // untouched
}

TEST(DocumentFile, RecordsReadAheadMakeTheDocumentAReadHereMakes) {
  QTemporaryDir dir;
  testing_support::MessageScript script;
  const QString path = manyObjectsFile(dir);
  ASSERT_FALSE(path.isEmpty());
  TAEHset here, ahead;
  {
    const RecordsReadAhead never(false);
    ASSERT_TRUE(here.LoadFromFile(path));
  }
  {
    const RecordsReadAhead always(true);
    ASSERT_TRUE(ahead.LoadFromFile(path));
  }
  EXPECT_EQ(ahead.KindCount(0), here.KindCount(0));
  EXPECT_GT(ahead.KindCount(0), 3000);
  EXPECT_TRUE(objectsOf(ahead) == objectsOf(here));
  // The deleted slots are free alike: a new link takes the same one.
  auto newLink = [](TAEHset& doc) {
    return TAEHoggetto::RegisterInSet(doc.NewLinkObject("http://esempio.invalid/nuovo"))->Index();
  };
  EXPECT_EQ(newLink(ahead), newLink(here));
  // And both save the same file.
  ASSERT_TRUE(here.SaveToFile(dir.filePath("qui.aeh")));
  ASSERT_TRUE(ahead.SaveToFile(dir.filePath("avanti.aeh")));
  EXPECT_TRUE(comparable(documentBytes(dir.filePath("qui.aeh"))) == comparable(documentBytes(dir.filePath("avanti.aeh"))));
  EXPECT_TRUE(script.boxes().empty());
}

TEST(DocumentFile, LoadedBlocksOutliveTheirDocumentAndChangeAlone) {
  QTemporaryDir dir;
  testing_support::MessageScript script;
  const QString path = manyObjectsFile(dir);
  ASSERT_FALSE(path.isEmpty());
  QByteArray first, last, attributes;
  {
    auto doc = std::make_unique<TAEHset>();
    ASSERT_TRUE(doc->LoadFromFile(path));
    const int pages = doc->KindCount(0);
    TAEHoggetto* a = doc->ObjectAt(0, pages - 3000);
    TAEHoggetto* b = doc->ObjectAt(0, pages - 2999);
    ASSERT_TRUE(a->MemoryContent() && b->MemoryContent());
    // Side by side in one buffer, each block ends as every QByteArray does.
    const QByteArray& held = *a->MemoryContent();
    EXPECT_EQ(held.constData()[held.size()], '\0');
    EXPECT_EQ(held, "<Z S0 >Testo 0");
    // A change to one block leaves the blocks beside it as they were.
    a->MemoryContent()->append("!");
    a->MemoryContent()->data()[0] = '#';
    EXPECT_EQ(*a->MemoryContent(), "#Z S0 >Testo 0!");
    EXPECT_EQ(*b->MemoryContent(), "<Z S0 >Testo 1" + QByteArray(1, 'x'));
    first = *b->MemoryContent();
    last = *doc->ObjectAt(0, pages - 1)->MemoryContent();
    const int links = doc->KindCount(KindOrdinal(TOggettiHel::speclink));
    attributes = *doc->ObjectAt(KindOrdinal(TOggettiHel::speclink), links - 1)->AttrBlock();
    // The blocks go on after the objects and the document that read them.
  }
  EXPECT_EQ(first, "<Z S0 >Testo 1x");
  EXPECT_EQ(last, "<Z S0 >Testo 2999" + QByteArray(2999 % 700, 'x'));
  EXPECT_TRUE(attributes.contains("title=\"" + QByteArray(2999, 't') + "\""));
  first.append(QByteArray(100000, 'y'));
  EXPECT_EQ(first.size(), 15 + 100000);
}

TEST(DocumentFile, BlocksOutsideTheFileAreNotRead) {
  QTemporaryDir dir;
  testing_support::MessageScript script;
  HandMadeRecord page = pageRecord(292, "Fuori", "<Z S0 >");
  QByteArray bytes = handMadeFile("QORV", 2, 25, {page});
  // Point the page's content far past the end of the file.
  const qsizetype record = 1978 + 26 * 12 + 4;
  put32(bytes, record + 0, 0x7FFF0000);
  put32(bytes, record + 243, 0x10);  // attribute block: past the end too
  put32(bytes, record + 239, 0x7FFFFFF0);
  const QString path = dir.filePath("fuori.aeh");
  ASSERT_TRUE(writeAll(path, bytes));
  TAEHset doc;
  ASSERT_TRUE(doc.LoadFromFile(path));
  EXPECT_FALSE(doc.ObjectAt(0, 0)->HasContent());
  EXPECT_FALSE(doc.ObjectAt(0, 0)->HasAttrBlock());
  // The document knows that its file lacks what it read without.
  EXPECT_TRUE(doc.FileCutShort());
  doc.New();
  EXPECT_FALSE(doc.FileCutShort());
}

// A file whose last bytes are missing (a copy or a download that stopped)
// still loads, and tells that it was cut short; the whole file does not.
TEST(DocumentFile, AFileCutShortLoadsAndTellsIt) {
  QTemporaryDir dir;
  testing_support::MessageScript script;
  const QString path = dir.filePath("intera.aeh");
  {
    TAEHset doc;
    doc.New();
    ASSERT_TRUE(fixtures::writeBytes(dir.filePath("allegato.bin"), QByteArray(3000, 'a')));
    doc.AddFileObject(dir.filePath("allegato.bin"));
    ASSERT_TRUE(doc.SaveToFile(path));
  }
  TAEHset doc;
  ASSERT_TRUE(doc.LoadFromFile(path));
  EXPECT_FALSE(doc.FileCutShort());
  for (const qint64 lost : {1, 2000}) {
    const QString cut = dir.filePath(QStringLiteral("tronca%1.aeh").arg(lost));
    ASSERT_TRUE(QFile::copy(path, cut));
    ASSERT_TRUE(QFile::resize(cut, QFileInfo(path).size() - lost));
    ASSERT_TRUE(doc.LoadFromFile(cut)) << lost;
    EXPECT_TRUE(doc.FileCutShort()) << lost;
    ASSERT_TRUE(doc.LoadFromFile(path));
    EXPECT_FALSE(doc.FileCutShort());
  }
  EXPECT_TRUE(script.boxes().empty());
}

TEST(DocumentFile, ALazyBlockOfAFileThatShrankFailsCleanly) {
  QTemporaryDir dir;
  testing_support::MessageScript script;
  const QString path = dir.filePath("lazy.aeh");
  {
    TAEHset doc;
    fixtures::writeBytes(dir.filePath("grande.bin"), QByteArray(100000, 'g'));
    doc.AddFileObject(dir.filePath("grande.bin"));
    ASSERT_TRUE(doc.SaveToFile(path));
  }
  TAEHset doc;
  ASSERT_TRUE(doc.LoadFromFile(path));
  TAEHoggetto* file = doc.ObjectAt(KindOrdinal(TOggettiHel::genLink), 0);
  ASSERT_TRUE(file->ContentInFile());
  ASSERT_TRUE(QFile::resize(path, 5000));  // someone cut the file under us
  EXPECT_TRUE(file->ContentBytes().isEmpty());
}

// The folder of an open document renamed or removed (or the file itself
// renamed) while it is open: the blocks are still in the file held open, so
// the carried files show and the document saves elsewhere whole.
TEST(DocumentFile, AnOpenDocumentWhoseNameLeadsNowhereStillReadsAndSaves) {
  for (const bool removed : {false, true}) {
    SCOPED_TRACE(removed ? "folder removed" : "folder renamed");
    QTemporaryDir dir;
    testing_support::MessageScript script;
    const QString folder = dir.filePath("libro");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath("libro.aeh");
    {
      TAEHset doc;
      fixtures::writeBytes(dir.filePath("allegato.bin"), QByteArray(70000, 'g'));
      doc.AddFileObject(dir.filePath("allegato.bin"));
      ASSERT_TRUE(doc.SaveToFile(path));
    }
    TAEHset doc;
    ASSERT_TRUE(doc.LoadFromFile(path));
    ASSERT_TRUE(doc.ObjectAt(KindOrdinal(TOggettiHel::genLink), 0)->ContentInFile());
    if (removed) {
      ASSERT_TRUE(QDir(folder).removeRecursively());
    } else {
      ASSERT_TRUE(QDir().rename(folder, dir.filePath("libro spostato")));
    }
    EXPECT_EQ(doc.ObjectAt(KindOrdinal(TOggettiHel::genLink), 0)->ContentBytes(), QByteArray(70000, 'g'));
    const QString rescued = dir.filePath("salvato.aeh");
    ASSERT_TRUE(doc.SaveToFile(rescued)) << doc.ErrorList.join(QLatin1Char('\n')).toStdString();
    TAEHset again;
    ASSERT_TRUE(again.LoadFromFile(rescued));
    EXPECT_EQ(again.ObjectAt(KindOrdinal(TOggettiHel::genLink), 0)->ContentBytes(), QByteArray(70000, 'g'));
  }
}

TEST(DocumentFile, SavingKeepsABackupAndNamesAnUntitledDocument) {
  QTemporaryDir dir;
  testing_support::MessageScript script;
  const QString path = dir.filePath("Mio libro.aeh");
  TAEHset doc;
  add(doc, TOggettiHel::testoHtml, "P");
  ASSERT_TRUE(doc.SaveToFile(path));
  EXPECT_EQ(doc.Header().str(hdr::Title, 79), "Mio libro.");
  EXPECT_EQ(doc.GetExpPrefix(), "mio_libro_aeh");
  EXPECT_EQ(doc.AEHFileName(), path);
  const QByteArray firstBytes = documentBytes(path);

  add(doc, TOggettiHel::testoHtml, "Q");
  ASSERT_TRUE(doc.SaveToFile(path));  // over the open file
  EXPECT_EQ(documentBytes(dir.filePath("Mio libro.bak")), firstBytes);
  EXPECT_EQ(doc.LiveCount(0), 2);
  EXPECT_EQ(doc.AEHFileName(), path);
  EXPECT_TRUE(doc.HasOpenFile());
  EXPECT_FALSE(doc.Modified());

  doc.Backups = false;
  QFile::remove(dir.filePath("Mio libro.bak"));
  ASSERT_TRUE(doc.SaveToFile(path));
  EXPECT_FALSE(QFile::exists(dir.filePath("Mio libro.bak")));
}

// The title an untitled document takes from its file name is in the
// document's code page; a name the code page cannot hold leaves it untitled.
TEST(DocumentFile, TheTitleFromTheFileNameIsInTheDocumentsCodePage) {
  struct Case {
    const char* name;
    int charset;
    std::string title;
  } cases[] = {
      {"Caff\u00e8 \u20ac.aeh", 0, "Caff\xE8 \x80."},
      {"\u041C\u043E\u0441\u043A\u0432\u0430.aeh", 204, "\xCC\xEE\xF1\xEA\xE2\xE0."},
      {"\u041C\u043E\u0441\u043A\u0432\u0430.aeh", 0, "Senza titolo"},
      {"\u65e5\u672c.aeh", 161, "Senza titolo"},
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    TAEHset doc;
    if (c.charset != 0) doc.SetFontCharSet(c.charset);
    add(doc, TOggettiHel::testoHtml, "P");
    ASSERT_TRUE(doc.SaveToFile(dir.filePath(QString::fromUtf8(c.name))));
    EXPECT_EQ(doc.Header().str(hdr::Title, 79), c.title) << c.name;
  }
}

// The ".bak" of the save before is replaced in one rename, never removed
// first, so that a ".bak" stands at every moment of a save; and the replaced
// backup is let go (its blocks freed) only once the new file stands in place.
// Watched through the folder's notifications: no removal of the ".bak", and
// the replaced backup closed after the new file's rename.
TEST(DocumentFile, TheBackupIsReplacedInOneRenameAndLetGoAfterTheSave) {
  QTemporaryDir dir;
  const QString path = dir.filePath("Diario.aeh");
  TAEHset doc;
  add(doc, TOggettiHel::testoHtml, "P");
  ASSERT_TRUE(doc.SaveToFile(path));
  add(doc, TOggettiHel::testoHtml, "Q");
  ASSERT_TRUE(doc.SaveToFile(path));  // a ".bak" now stands
  const QByteArray previous = documentBytes(path);
  const QByteArray olderBackup = documentBytes(dir.filePath("Diario.bak"));
  ASSERT_FALSE(olderBackup.isEmpty());

  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(),
                                IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_CLOSE_NOWRITE),
            0);
  add(doc, TOggettiHel::testoHtml, "R");
  ASSERT_TRUE(doc.SaveToFile(path));
  QThreadPool::globalInstance()->waitForDone();

  // What happened in the folder, in order: "-" a removal, "+" a creation,
  // ">" a rename into the name, "." a close after reading.
  QStringList events;
  alignas(inotify_event) char buffer[1 << 16];
  for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;) {
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      const QString name = event->len ? QString::fromLocal8Bit(event->name) : QString();
      if (event->mask & IN_DELETE) events << "-" + name;
      if (event->mask & IN_CREATE) events << "+" + name;
      if (event->mask & IN_MOVED_TO) events << ">" + name;
      if (event->mask & IN_CLOSE_NOWRITE) events << "." + name;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  ::close(watch);
  EXPECT_FALSE(events.contains("-Diario.bak")) << events.join(' ').toStdString();
  EXPECT_TRUE(events.contains(">Diario.bak")) << events.join(' ').toStdString();
  const auto newFileInPlace = events.indexOf(">Diario.aeh");
  const auto backupLetGo = events.lastIndexOf(".Diario.bak");
  EXPECT_GE(newFileInPlace, 0) << events.join(' ').toStdString();
  EXPECT_GT(backupLetGo, newFileInPlace) << events.join(' ').toStdString();

  EXPECT_EQ(documentBytes(dir.filePath("Diario.bak")), previous);
  EXPECT_EQ(doc.LiveCount(0), 3);
  // Only the file and its ".bak" are left.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            (QStringList{"Diario.aeh", "Diario.bak"}));
}

// A document reached through a symbolic link, in its own folder or another:
// the ".bak" beside the name used holds the previous version, the link stays
// a link, and the document it points at is the new version.
TEST(DocumentFile, ABackupThroughASymbolicLinkKeepsThePreviousVersion) {
  QTemporaryDir dir;
  testing_support::MessageScript script;
  ASSERT_TRUE(QDir(dir.path()).mkpath("real"));
  struct Case {
    const char* link;
    const char* target;  // as the link names it
    const char* real;
  };
  const Case cases[] = {{"link.aeh", "real.aeh", "real.aeh"}, {"elsewhere.aeh", "real/doc.aeh", "real/doc.aeh"}};
  for (const Case& c : cases) {
    const QString link = dir.filePath(c.link);
    const QString real = dir.filePath(c.real);
    TAEHset doc;
    add(doc, TOggettiHel::testoHtml, "Prima");
    ASSERT_TRUE(doc.SaveToFile(real));
    const QByteArray first = documentBytes(real);
    ASSERT_EQ(::symlink(c.target, QFile::encodeName(link).constData()), 0);

    TAEHset through;
    ASSERT_TRUE(through.LoadFromFile(link));
    add(through, TOggettiHel::testoHtml, "Seconda");
    ASSERT_TRUE(through.SaveToFile(link));
    const QString backup = QFileInfo(link).dir().filePath(QFileInfo(link).completeBaseName() + ".bak");
    EXPECT_FALSE(QFileInfo(backup).isSymLink()) << c.link;
    EXPECT_EQ(documentBytes(backup), first) << c.link;
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << c.link;
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), QFileInfo(real).absoluteFilePath()) << c.link;
    EXPECT_NE(documentBytes(real), first) << c.link;
    EXPECT_EQ(through.LiveCount(0), 2) << c.link;

    // Saved once more, the backup is the second version.
    const QByteArray second = documentBytes(real);
    ASSERT_TRUE(through.SaveToFile(link));
    EXPECT_EQ(documentBytes(backup), second) << c.link;
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << c.link;
  }
}

TEST(DocumentFile, AfterASaveReferencesFindTheObjectsAgain) {
  QTemporaryDir dir;
  testing_support::MessageScript script;
  TAEHset doc;
  add(doc, TOggettiHel::testoHtml, "Copertina");
  TAEHoggetto* chapter = add(doc, TOggettiHel::testoHtml, "Capitolo");
  TAEHoggetto* link = TAEHoggetto::RegisterInSet(doc.NewLinkObject("http://esempio.invalid/"));
  const ObjectRef chapterRef = chapter->GetRef();
  const ObjectRef linkRef = link->GetRef();
  fakes::DocFrameSet frames(&doc);  // records what it is told, in order
  frames.page = chapter->Index();

  // The frame set stores its page (no page), is closed when the document is
  // cleared, and shows its page again from the reloaded document.
  ASSERT_TRUE(doc.SaveToFile(dir.filePath("libro.aeh"), 2, 0));
  EXPECT_EQ(frames.calls, (std::vector<std::string>{"show -1", "close", "show 1"}));
  EXPECT_EQ(doc.ObjectAt(KindOrdinal(TOggettiHel::testoHtml), frames.page)->GetName(), "Capitolo");
  const TAEHoggetto* chapterAfter = doc.ObjectByRef(chapterRef);
  ASSERT_NE(chapterAfter, nullptr);
  EXPECT_EQ(chapterAfter->GetName(), "Capitolo");
  EXPECT_TRUE(chapterAfter->Registered());
  const TAEHoggetto* linkAfter = doc.ObjectByRef(linkRef);
  ASSERT_NE(linkAfter, nullptr);
  EXPECT_EQ(linkAfter->GetName(), "http://esempio.invalid/");
  EXPECT_EQ(linkAfter->Subtype(), 7);

  // A copy keeps the open document and its objects, and leaves the frame set alone.
  frames.calls.clear();
  ASSERT_TRUE(doc.SaveToFile(dir.filePath("copia.aeh"), 2, 1));
  EXPECT_TRUE(frames.calls.empty());
  EXPECT_EQ(doc.ObjectByRef(chapterRef), chapterAfter);

  // While the main window asks to close, the page is not shown again.
  {
    struct CloseQuery {
      CloseQuery() { MainWindowCloseQuery = true; }
      ~CloseQuery() { MainWindowCloseQuery = false; }
    } closing;
    EXPECT_TRUE(doc.SaveToFile(dir.filePath("libro.aeh"), 2, 0));
  }
  EXPECT_EQ(frames.calls, (std::vector<std::string>{"show -1", "close"}));
}

// What a read of a file makes of one object, to compare with an object the
// document kept across a save.
struct SavedObjectState {
  bool present = false;
  ObjectRecord record;
  bool deleted = false, hasContent = false, contentInFile = false, hasAttr = false;
  QByteArray content, attr;
  QString externalPath;
  bool operator==(const SavedObjectState&) const = default;
};

SavedObjectState savedObjectState(const TAEHset& doc, int kind, int index) {
  SavedObjectState s;
  const TAEHoggetto* o = doc.ObjectAt(kind, index);
  if (!o) return s;
  s.present = true;
  s.record = o->Record();
  s.deleted = o->IsDeleted();
  s.hasContent = o->HasContent();
  s.contentInFile = o->ContentInFile();
  s.content = o->ContentBytes();
  s.hasAttr = o->HasAttrBlock();
  if (s.hasAttr) s.attr = *o->AttrBlock();
  s.externalPath = o->ExternalPath();
  return s;
}

// The data area is gathered a megabyte at a time: blocks that end on the
// gathering's edge, pass it, are larger than it, or are copied from a
// carried file between gathered ones all land where their records say. The
// records, written a megabyte at a time too, fill several such pieces.
TEST(DocumentFile, BlocksAroundTheGatheringsEdgeLandWhereTheirRecordsSay) {
  QTemporaryDir dir;
  testing_support::MessageScript script;
  const QString path = dir.filePath("blocchi.aeh");
  TAEHset doc;
  doc.Backups = false;
  ASSERT_TRUE(fixtures::writeBytes(dir.filePath("dati.bin"), QByteArray(70000, 'f')));
  const int kind = KindOrdinal(TOggettiHel::testoHtml);
  std::vector<QByteArray> contents;
  const auto page = [&](qsizetype size, char fill) {
    TAEHoggetto* made = add(doc, TOggettiHel::testoHtml, "p" + std::to_string(contents.size()));
    made->SetContent(QByteArray(size, fill));
    made->SetAttrBlock(QByteArray(4, '\0') + QByteArray::number(static_cast<qlonglong>(contents.size())));
    contents.push_back(made->ContentBytes());
  };
  for (int i = 0; i < 300; ++i) page(3000 + i, static_cast<char>('a' + i % 26));
  page((1 << 20) - 5000, 'E');  // reaches the edge with what was gathered
  page(1 << 20, 'M');           // as large as the gathering: straight to the file
  ASSERT_NE(doc.AddFileObject(dir.filePath("dati.bin")), nullptr);
  page(5 << 20, 'L');
  for (int i = 0; i < 12000; ++i) page(17 + i % 50, 'z');

  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(doc.SaveToFile(path)) << round;
    TAEHset read;
    ASSERT_TRUE(read.LoadFromFile(path)) << round;
    int checked = 0;
    for (int i = 0; i < read.KindCount(kind); ++i) {
      const TAEHoggetto* again = read.ObjectAt(kind, i);
      const std::string name = again ? again->GetName() : std::string();
      if (name.size() < 2 || name[0] != 'p') continue;
      const auto at = static_cast<std::size_t>(std::stoi(name.substr(1)));
      ASSERT_LT(at, contents.size());
      EXPECT_EQ(again->ContentBytes(), contents[at]) << name << " round " << round;
      ASSERT_NE(again->AttrBlock(), nullptr) << name;
      EXPECT_EQ(*again->AttrBlock(), QByteArray(4, '\0') + QByteArray::number(static_cast<qlonglong>(at))) << name;
      ++checked;
    }
    EXPECT_EQ(checked, static_cast<int>(contents.size())) << round;
    const TAEHoggetto* carried = read.ObjectAt(KindOrdinal(TOggettiHel::genLink), 0);
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->ContentBytes(), QByteArray(70000, 'f')) << round;
  }
}

// A save that is not a copy keeps the document's objects, and leaves each of
// them exactly as a read of the file it wrote makes it: records cut to what
// their kind saves, the fix-ups a read makes, blocks a read would not find
// dropped, carried files read from the new file, empty slots filled.
TEST(DocumentFile, ASaveLeavesEveryObjectAsAReadOfTheWrittenFile) {
  QTemporaryDir dir;
  testing_support::MessageScript script;
  const QString path = dir.filePath("stato.aeh");
  TAEHset doc;
  doc.Backups = false;
  TAEHoggetto* cover = add(doc, TOggettiHel::testoHtml, "Copertina");
  fixtures::setMarkup(cover, "testo");
  add(doc, TOggettiHel::testoHtml, "Vuota")->SetContent(QByteArray());
  // Deleted, with a text still in memory: a read finds none.
  TAEHoggetto* gone = add(doc, TOggettiHel::testoHtml, "Tolta");
  fixtures::setMarkup(gone, "perso");
  gone->SetSubtype(3);
  // A link whose subtype a read sets from its address.
  TAEHoggetto* link = TAEHoggetto::RegisterInSet(doc.NewLinkObject("http://esempio.invalid/"));
  link->SetSubtype(2);
  // Bytes past what the kind saves, and a style whose tail is 0.
  TAEHoggetto* special = add(doc, TOggettiHel::speclink);
  special->Record().setI32(600, 1234);
  add(doc, TOggettiHel::stileParagrafo, "Stile");
  // A table with a text in memory that its record says it has not.
  TAEHoggetto* table = add(doc, TOggettiHel::tabellaHtml);
  table->SetContent("celle");
  table->Record().setI32(rec::table::ContentPresent, 0);
  // A floating picture instance keeps its placement in memory only.
  TAEHoggetto* picture = fixtures::pictureObject(doc, "a.gif", fixtures::gifBytes(4, 4, Qt::red));
  TAEHoggetto* floating = TAEHoggetto::RegisterInSet(doc.AddImmagineNew(picture));
  floating->SetFloating(true);
  floating->Record().setI32(rec::instance::Top, 40);
  floating->Record().setI32(rec::instance::Left, 70);
  floating->SetAttrBlock(QByteArray(4, '\0') + "alt=\"x\"");
  // A carried file, and a slot whose object left.
  ASSERT_TRUE(fixtures::writeBytes(dir.filePath("dati.bin"), QByteArray(3000, 'd')));
  TAEHoggetto* carried = doc.AddFileObject(dir.filePath("dati.bin"));
  ASSERT_NE(carried, nullptr);
  TAEHoggetto* leaving = add(doc, TOggettiHel::keyword, "chiave");
  ASSERT_NE(doc.FreeSlot(*leaving), nullptr);
  const ObjectRef coverRef = cover->GetRef();

  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(doc.SaveToFile(path)) << round;
    EXPECT_EQ(doc.ObjectByRef(coverRef), cover);
    EXPECT_EQ(doc.AEHFileName(), path);
    EXPECT_FALSE(doc.Modified());
    TAEHset read;
    ASSERT_TRUE(read.LoadFromFile(path));
    EXPECT_TRUE(doc.Header() == read.Header());
    EXPECT_EQ(doc.DataAreaStart(), read.DataAreaStart());
    for (int kind = 0; kind < KindCountAll; ++kind) {
      ASSERT_EQ(doc.KindCount(kind), read.KindCount(kind)) << kind;
      for (int i = 0; i < doc.KindCount(kind); ++i)
        EXPECT_TRUE(savedObjectState(doc, kind, i) == savedObjectState(read, kind, i)) << kind << " " << i;
    }
    EXPECT_EQ(doc.DefaultStyle(0)->GetRef(), read.DefaultStyle(0)->GetRef());
    EXPECT_EQ(doc.ObjectByRef(carried->GetRef())->ContentBytes(), QByteArray(3000, 'd'));
    EXPECT_EQ(floating->Record().i32(rec::instance::Left), 70);
    // The next save goes on from the positions the first one gave.
    fixtures::setMarkup(cover, "testo cambiato");
  }
}

TEST(DocumentFile, ACopyLeavesTheOpenDocumentReadingItsOwnFile) {
  QTemporaryDir dir;
  testing_support::MessageScript script;
  const QString path = dir.filePath("orig.aeh");
  {
    TAEHset doc;
    fixtures::writeBytes(dir.filePath("a.bin"), QByteArray(5000, 'a'));
    add(doc, TOggettiHel::testoHtml, "Pagina lunga")->SetContent(QByteArray(20000, 'p'));
    doc.AddFileObject(dir.filePath("a.bin"));
    ASSERT_TRUE(doc.SaveToFile(path));
  }
  TAEHset doc;
  ASSERT_TRUE(doc.LoadFromFile(path));
  ASSERT_TRUE(doc.SaveToFile(dir.filePath("copia.aeh"), 2, 1));
  EXPECT_EQ(doc.AEHFileName(), path);
  EXPECT_EQ(doc.ObjectAt(KindOrdinal(TOggettiHel::genLink), 0)->ContentBytes(), QByteArray(5000, 'a'));
  TAEHset copy;
  ASSERT_TRUE(copy.LoadFromFile(dir.filePath("copia.aeh")));
  EXPECT_EQ(copy.ObjectAt(KindOrdinal(TOggettiHel::genLink), 0)->ContentBytes(), QByteArray(5000, 'a'));
}

TEST(DocumentFile, FailedSavesLeaveThePreviousFileByteForByte) {
  QTemporaryDir dir;
  testing_support::MessageScript script;
  const QString path = dir.filePath("salvo.aeh");
  TAEHset doc;
  add(doc, TOggettiHel::testoHtml, "Uno");
  ASSERT_TRUE(doc.SaveToFile(path));
  const QByteArray before = documentBytes(path);
  ASSERT_FALSE(before.isEmpty());
  add(doc, TOggettiHel::testoHtml, "Due")->SetContent(QByteArray(400000, 'x'));

  {  // No file can be made beside the target.
    NoNewFiles noFiles;
    EXPECT_FALSE(doc.SaveToFile(path));
  }
  ASSERT_EQ(doc.ErrorList.size(), 2);
  EXPECT_TRUE(doc.ErrorList[0].startsWith("Il programma non pu"));
  EXPECT_EQ(documentBytes(path), before);

  {  // The disk fills up half-way.
    testing_support::FileSizeLimit limit(100000);
    EXPECT_FALSE(doc.SaveToFile(path));
  }
  EXPECT_TRUE(doc.ErrorList.contains("Errore nella scrittura file "));
  // The author is told which file was not written and that the one saved
  // before, and the open document, are as they were.
  const QString told = doc.ErrorList.join("\n");
  EXPECT_TRUE(told.contains("Non salvato: " + QDir::toNativeSeparators(path))) << told.toStdString();
  EXPECT_TRUE(told.contains("Il file salvato prima \u00E8 rimasto com'era")) << told.toStdString();
  EXPECT_TRUE(told.contains("modifiche restano nel documento aperto")) << told.toStdString();
  EXPECT_EQ(documentBytes(path), before);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no leftovers beside it

  {  // A new file: nothing was there before, so nothing is said to be kept.
    testing_support::FileSizeLimit limit(100000);
    EXPECT_FALSE(doc.SaveToFile(dir.filePath("nuovo.aeh")));
  }
  EXPECT_FALSE(doc.ErrorList.join("\n").contains("rimasto com'era"));
  EXPECT_TRUE(doc.ErrorList.contains("Le modifiche restano nel documento aperto: libera spazio e salva di nuovo, "
                                     "o salvalo altrove."));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("nuovo.aeh")));

  // After the failures the document still saves, and its blocks are intact.
  ASSERT_TRUE(doc.SaveToFile(path));
  TAEHset again;
  ASSERT_TRUE(again.LoadFromFile(path));
  EXPECT_EQ(again.ObjectAt(0, 1)->ContentBytes(), QByteArray(400000, 'x'));
}

// A saved file whose settings object is deleted and whose header names a
// settings object that does not exist: two bytes changed. The save's first
// look at the export prefix then makes a new settings object, which takes the
// deleted one's slot.
QByteArray fileWithoutSettings(const QString& dirPath) {
  const QString path = dirPath + "/impostazioni.aeh";
  {
    TAEHset doc;
    add(doc, TOggettiHel::testoHtml, "Pagina");
    doc.SettingsObject()->SetSetting("chiave", "valore");
    if (!doc.SaveToFile(path)) return {};
  }
  QByteArray bytes = documentBytes(path);
  const qsizetype entry = 1978 + 12 * KindOrdinal(TOggettiHel::dbloc);
  const auto field = [&](qsizetype at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return static_cast<std::int32_t>(v);
  };
  const std::int32_t settingsRef = field(1758);
  if (RefKind(settingsRef) != KindOrdinal(TOggettiHel::dbloc) || field(entry + 8) <= RefIndex(settingsRef)) return {};
  const qsizetype record = 1978 + 12 * 26 + 4 + field(entry) + field(entry + 4) * RefIndex(settingsRef);
  bytes[record + 4] = 0;                                // subtype 0: deleted
  bytes[1758] = static_cast<char>(bytes[1758] + 0x40);  // a settings slot past the list
  return bytes;
}

TEST(DocumentFile, ASaveThatRegistersAnObjectRestoresOnlyTheObjectsItBeganWith) {
  QTemporaryDir dir;
  testing_support::MessageScript script;
  const QByteArray hostile = fileWithoutSettings(dir.path());
  ASSERT_FALSE(hostile.isEmpty());
  const QString path = dir.filePath("senza.aeh");

  struct Case {
    const char* name;
    std::function<bool(TAEHset&)> save;
    bool saved;
  };
  const std::vector<Case> cases = {
      {"a copy", [&](TAEHset& doc) { return doc.SaveToFile(dir.filePath("copia.aeh"), 2, 1); }, true},
      {"a save that fills the disk",
       [&](TAEHset& doc) {
         testing_support::FileSizeLimit limit(2000);
         return doc.SaveToFile(dir.filePath("pieno.aeh"));
       },
       false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(writeAll(path, hostile));
    TAEHset doc;
    ASSERT_TRUE(doc.LoadFromFile(path)) << c.name;
    EXPECT_EQ(c.save(doc), c.saved) << c.name;
    // The settings object the save made is the document's, live, and not
    // given the record of the deleted object whose slot it took.
    TAEHoggetto* settings = doc.SettingsObject();
    ASSERT_NE(settings, nullptr) << c.name;
    EXPECT_FALSE(settings->IsDeleted()) << c.name;
    EXPECT_EQ(settings->Record().u8(rec::dbloc::Role), 1) << c.name;
    int settingsObjects = 0;
    for (int i = 0; i < doc.KindCount(KindOrdinal(TOggettiHel::dbloc)); ++i) {
      const TAEHoggetto* o = doc.ObjectAt(KindOrdinal(TOggettiHel::dbloc), i);
      if (o && !o->IsDeleted() && o->Record().u8(rec::dbloc::Role) == 1) ++settingsObjects;
    }
    EXPECT_EQ(settingsObjects, 1) << c.name;
    EXPECT_EQ(doc.ObjectAt(0, 0)->GetName(), "Pagina") << c.name;
    // And the document goes on saving and loading.
    const QString next = dir.filePath("dopo.aeh");
    ASSERT_TRUE(doc.SaveToFile(next)) << c.name;
    TAEHset again;
    ASSERT_TRUE(again.LoadFromFile(next)) << c.name;
    EXPECT_EQ(again.ObjectAt(0, 0)->GetName(), "Pagina") << c.name;
    EXPECT_FALSE(again.SettingsObject()->IsDeleted()) << c.name;
  }
}

TEST(DocumentFile, ATableTooLargeForItsSizeFieldIsRefused) {
  QTemporaryDir dir;
  testing_support::MessageScript script;
  const QString path = dir.filePath("tabella.aeh");
  TAEHset doc;
  ASSERT_TRUE(doc.SaveToFile(path));
  const QByteArray before = documentBytes(path);
  TAEHoggetto* table = add(doc, TOggettiHel::tabellaHtml);
  table->Record().setI32(rec::table::ContentPresent, 1);
  table->SetContent(QByteArray(40000, 'c'));
  EXPECT_FALSE(doc.SaveToFile(path));
  ASSERT_EQ(doc.ErrorList.size(), 1);
  EXPECT_TRUE(doc.ErrorList[0].contains("32767"));
  EXPECT_EQ(documentBytes(path), before);
}

TEST(DocumentFile, ADataAreaPastTheLimitIsRefused) {
  // Blocks are placed by int32 positions from the data area's start.
  static_assert(MaxDataAreaBytes == 0x7FFFFFFF);
  QTemporaryDir dir;
  testing_support::MessageScript script;
  const QString path = dir.filePath("limite.aeh");
  TAEHset doc;
  add(doc, TOggettiHel::testoHtml, "Lunga")->SetContent(QByteArray(5000, 'p') + QByteArray(1, '\0'));
  add(doc, TOggettiHel::testoHtml, "Corta")->SetAttribute("autore", "io");
  ASSERT_TRUE(doc.SaveToFile(path));
  const QByteArray before = documentBytes(path);
  const std::int64_t dataArea = before.size() - doc.DataAreaStart();
  ASSERT_GT(dataArea, 5000);

  doc.DataAreaLimit = dataArea;  // exactly full
  ASSERT_TRUE(doc.SaveToFile(path)) << doc.ErrorList.join("\n").toStdString();
  const QByteArray atLimit = documentBytes(path);
  EXPECT_EQ(atLimit.size(), before.size());

  doc.DataAreaLimit = dataArea - 1;  // one byte over
  EXPECT_FALSE(doc.SaveToFile(path));
  ASSERT_EQ(doc.ErrorList.size(), 1);
  EXPECT_EQ(doc.ErrorList[0], QString("Il documento \u00E8 troppo grande per essere salvato (i dati superano %1 byte): "
                                      "togliere file o immagini molto grandi, o dividerlo in pi\u00F9 documenti.")
                                  .arg(dataArea - 1));
  EXPECT_EQ(documentBytes(path), atLimit);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);  // the file and its ".bak"

  // The document goes on reading its file, and saves again within the limit.
  EXPECT_EQ(doc.ObjectAt(0, 0)->ContentBytes().size(), 5001);
  EXPECT_EQ(doc.ObjectAt(0, 1)->GetAttribute("autore"), "io");
  doc.DataAreaLimit = MaxDataAreaBytes;
  ASSERT_TRUE(doc.SaveToFile(path));
  TAEHset again;
  ASSERT_TRUE(again.LoadFromFile(path));
  EXPECT_EQ(again.ObjectAt(0, 0)->ContentBytes(), QByteArray(5000, 'p') + QByteArray(1, '\0'));
}

TEST(DocumentFile, PasswordPagesAskBeforeSaving) {
  QTemporaryDir dir;
  testing_support::MessageScript script;
  TAEHset doc;
  add(doc, TOggettiHel::testoHtml)->Record().setU8(rec::page::Password, 3);
  script.answer(7);
  EXPECT_FALSE(doc.SaveToFile(dir.filePath("p.aeh")));
  EXPECT_FALSE(QFile::exists(dir.filePath("p.aeh")));
  script.answer(6);
  EXPECT_TRUE(doc.SaveToFile(dir.filePath("p.aeh")));
  EXPECT_EQ(script.boxes().size(), 2u);
  testing_support::MessageScript other;
  EXPECT_FALSE(doc.SaveToFile(QString()));
  EXPECT_EQ(other.boxes().back().text, "Nome file non valido!");
}

TEST(DocumentFile, VeryLargeObjectsAreQuestioned) {
  QTemporaryDir dir;
  ResetLargeObjectAnswer();
  testing_support::MessageScript script;
  const QString big = dir.filePath("grande.bin");
  {
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(60'000'000));
  }
  TAEHset doc;
  add(doc, TOggettiHel::testoHtml, "P");
  TAEHoggetto* file = doc.AddFileObject(big);
  ASSERT_TRUE(file);
  script.answer(7);  // No: delete it
  const QString path = dir.filePath("grande.aeh");
  ASSERT_TRUE(doc.SaveToFile(path));
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].buttons, platform::MessageButtons::YesNoAll);
  EXPECT_LT(QFileInfo(path).size(), 100000);
  EXPECT_TRUE(doc.ObjectAt(KindOrdinal(TOggettiHel::genLink), 0)->IsDeleted());
  ResetLargeObjectAnswer();
}

TEST(DocumentFile, AVeryLargePageIsSavedUnlessTheAuthorSaysNo) {
  QTemporaryDir dir;
  const QString path = dir.filePath("pagina.aeh");
  const auto savedSize = [&] {
    ResetLargeObjectAnswer();
    TAEHset doc;
    TAEHoggetto* page = add(doc, TOggettiHel::testoHtml, "Grande");
    page->SetContent(QByteArray("<Z S0 >") + QByteArray(51'000'000, 'a') + QByteArray(1, '\0'));
    EXPECT_TRUE(doc.SaveToFile(path));
    ResetLargeObjectAnswer();
    return QFileInfo(path).size();
  };
  {
    // Nobody to ask: no presenter and no responder.
    const platform::MessageHandler responder = platform::setMessageResponder({});
    const platform::MessageHandler presenter = platform::setMessagePresenter({});
    EXPECT_GT(savedSize(), 51'000'000);
    platform::setMessagePresenter(presenter);
    platform::setMessageResponder(responder);
  }
  testing_support::MessageScript script;
  script.answer(platform::ResultNone);  // the box closed without an answer
  EXPECT_GT(savedSize(), 51'000'000);
  script.answer(8);  // all, then "No" to deleting them all
  script.answer(7);
  EXPECT_GT(savedSize(), 51'000'000);
  EXPECT_EQ(script.boxes().size(), 3u);
}

TEST(DocumentFile, LightReaderOfAnotherDocument) {
  QTemporaryDir dir;
  testing_support::MessageScript script;
  const QString path = dir.filePath("altro.aeh");
  {
    TAEHset doc;
    add(doc, TOggettiHel::testoHtml, "Copertina");
    add(doc, TOggettiHel::testoHtml, "Capitolo");
    doc.SetExpPrefix("altro");
    ASSERT_TRUE(doc.SaveToFile(path));
  }
  EXPECT_EQ(ReadObjectNameFromFile(path, 1), "Capitolo");
  EXPECT_EQ(ReadObjectNameFromFile(path, 2), "");
  EXPECT_EQ(ReadObjectNameFromFile(path, -1), "");
  EXPECT_EQ(ReadObjectNameFromFile(dir.filePath("manca.aeh"), 0), "");
  EXPECT_EQ(ForeignPageFileName(path, 0, ".htm"), "altro_index.htm");
  EXPECT_EQ(ForeignPageFileName(path, 1, ".htm"), "altro_000001.htm");
  EXPECT_EQ(ForeignPageFileName(path, -1, ".htm"), "");
  ASSERT_TRUE(writeAll(dir.filePath("corto.aeh"), QByteArray(100, 'Q')));
  EXPECT_EQ(ReadObjectNameFromFile(dir.filePath("corto.aeh"), 0), "");
  EXPECT_EQ(ForeignPageFileName(dir.filePath("corto.aeh"), 0, ".htm"), "");
}
