// The object copy format (one object as a stream), the picture clipboard data
// made of such copies, replacing a picture and copying it to the clipboard.

#include "document/document_container.h"
#include "document/page_object.h"
#include "document/picture.h"
#include "foundation/program_clipboard.h"
#include "document_fakes.h"
#include "picture_fixtures.h"
#include "test_support.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// index, kind, record, path length, content size, reserved word, attribute size
constexpr int CopyOverhead = 4 + 1 + 668 + 4 + 4 + 4 + 4;
// This text closes picture clipboard data in these tests. It is compared as raw bytes together
// with one zero byte after it, so a clip that drops the terminator or adds bytes behind it fails.
const char ClipText[] = "<Z S0 ><$FF000001>";

// Reads four bytes as a little-endian number. Going through uint8_t first matters where char is
// signed: byte 0xFB would otherwise widen to 0xFFFFFFFB and fill the higher bytes. The caller must
// make sure that four bytes exist from the given position.
std::int32_t int32At(const QByteArray& bytes, qsizetype at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + i])) << (8 * i);
  return static_cast<std::int32_t>(v);
}

// Overwrites four bytes in place, lowest byte first, the inverse of int32At. The value is made
// unsigned before shifting, so negative sizes keep their bit pattern: -5 is stored as FB FF FF FF.
// The array keeps its length, so the fields behind it stay where they were.
void putInt32(QByteArray& bytes, qsizetype at, std::int32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(static_cast<std::uint32_t>(value) >> (8 * i));
}

// Builds an object that belongs to no set, even when a document is given: SetDocument alone does
// not register it. That matters for loading, because an unregistered object takes the index and
// kind of the copy, while a registered one keeps its own.
std::unique_ptr<TAEHoggetto> newObject(TOggettiHel kind, TAEHset* doc = nullptr) {
  auto o = std::make_unique<TAEHoggetto>();
  o->SetKind(kind);
  o->SetDocument(doc);
  o->Clear();
  o->InitDefaults();
  return o;
}

// Gives the name before registration, then hands ownership to RegisterInSet. The plain pointer
// that comes back must not be deleted by the caller. Objects of one kind are numbered from 0 in
// the order they are registered, which several tests count on.
TAEHoggetto* registeredNamed(TAEHset& doc, TOggettiHel kind, const std::string& name = {}) {
  std::unique_ptr<TAEHoggetto> o = newObject(kind, &doc);
  if (!name.empty()) o->SetName(name);
  return TAEHoggetto::RegisterInSet(std::move(o));
}

// The buffer owns its bytes, so the array returned stays valid after the buffer is gone. The
// result of SaveToStream is not checked here; the callers judge the bytes.
QByteArray copyOf(const TAEHoggetto& o) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  o.SaveToStream(buffer);
  return buffer.data();
}

// Loads from a private copy of the bytes, because QBuffer wants a modifiable array. The position
// is reported after a refusal too, which lets a test see how far the reader went before it gave
// up.
bool loadCopy(TAEHoggetto& o, const QByteArray& bytes, qint64* position = nullptr) {
  QByteArray data = bytes;
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  const bool ok = o.LoadFromStream(buffer);
  if (position) *position = buffer.pos();
  return ok;
}

// Takes a non-const object because writing a clip can change it: an instance with its own picture
// gets the "externalfile" attribute on the way. A failed write is reported as a test failure, but
// the bytes written so far are still returned.
QByteArray clipOf(TAEHoggetto& o) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(o.WritePictureClip(buffer));
  return buffer.data();
}

// Walks through picture clipboard data, field by field.
class ClipReader {
 public:
  // The bytes are copied into the member before the buffer is pointed at them, so a reader may be
  // built straight from a temporary such as clipOf(...). The buffer keeps a pointer to that
  // member, not a copy.
  explicit ClipReader(const QByteArray& bytes) : bytes_(bytes) {
    buffer_.setBuffer(&bytes_);
    buffer_.open(QIODevice::ReadOnly);
  }
  // A short read gives -999, a value that none of the expected fields has, so a clip that ends too
  // early shows up as a failed comparison and not as a read past the end.
  std::int32_t i32() {
    const QByteArray four = buffer_.read(4);
    return four.size() == 4 ? int32At(four, 0) : -999;
  }
  // Loads one object copy from the current position and leaves the buffer just behind it. This
  // works because the copy holds its own lengths, so the next i32 starts at the right byte without
  // the reader knowing the object's size.
  std::unique_ptr<TAEHoggetto> object() {
    auto o = std::make_unique<TAEHoggetto>();
    EXPECT_TRUE(o->LoadFromStream(buffer_));
    return o;
  }
  QByteArray rest() { return buffer_.readAll(); }

 private:
  // Declared before the buffer so that it is destroyed after it; the buffer refers to these bytes
  // as long as it lives.
  QByteArray bytes_;
  QBuffer buffer_;
};

} // namespace

// --- the copy format -------------------------------------------------------------------

TEST(ObjectCopy, EveryKindComesBackWholeWithAndWithoutBlocks) {
  // The two accented letters take two bytes each in UTF-8, so this path has 30 characters but 32
  // bytes. The length in the copy counts bytes: without blocks the copy measures 689 + 32 = 721
  // bytes, and a count of characters would be two short.
  const QString path = QStringLiteral("/cartella/sottocartella/\u00E0\u00E8.gif");
  const qsizetype pathBytes = path.toUtf8().size();
  for (int kind = 0; kind < KindCountAll; ++kind) {
    for (const bool withBlocks : {false, true}) {
      SCOPED_TRACE("kind " + std::to_string(kind) + (withBlocks ? " with blocks" : " without blocks"));
      std::unique_ptr<TAEHoggetto> source = newObject(static_cast<TOggettiHel>(kind));
      source->SetIndex(1000 + kind);
      // Fills the tail of the record with a pattern that depends on position and kind, reduced to
      // one byte: at 300 it is 2100 mod 256 = 52 for kind 0 and 53 for kind 1. Shifted, lost or
      // mixed-up record bytes then break the comparison.
      for (int at = 300; at < 668; ++at) source->Record().setU8(at, static_cast<std::uint8_t>(at * 7 + kind));
      source->SetExternalPath(path);
      // Makes sure no content is left from the defaults, so the size check without blocks can be
      // exact. The path also has to name no existing file, since some kinds would then save that
      // file's bytes as content.
      source->DropContent();
      if (withBlocks) {
        // The length is given explicitly because of the zero byte in the middle: 9 letters, the
        // zero and 9 more characters make 19. Content handled as a C string would come back as
        // "contenuto".
        source->SetContent(QByteArray("contenuto\0di prova ", 19) + QByteArray::number(kind));
        source->SetAttrBlock(QByteArray("\x04\0\0\0attr", 8) + QByteArray::number(kind));
      }

      const QByteArray copy = copyOf(*source);
      if (!withBlocks) {
        EXPECT_EQ(copy.size(), CopyOverhead + pathBytes);
      }

      TAEHoggetto loaded;
      ASSERT_TRUE(loadCopy(loaded, copy));
      EXPECT_EQ(loaded.KindByte(), kind);
      EXPECT_EQ(loaded.Index(), 1000 + kind);  // taken: the object is unregistered
      EXPECT_TRUE(loaded.Record() == source->Record());
      EXPECT_EQ(loaded.ExternalPath(), path);
      EXPECT_EQ(loaded.HasContent(), withBlocks);
      EXPECT_EQ(loaded.HasAttrBlock(), withBlocks);
      if (withBlocks) {
        EXPECT_EQ(*loaded.MemoryContent(), *source->MemoryContent());
        EXPECT_EQ(*loaded.AttrBlock(), *source->AttrBlock());
      }
    }
  }
}

// For these three kinds SaveToStream puts the bytes of the external file in place of missing
// content, so the loaded object holds the picture itself and no longer depends on the file being
// there.
TEST(ObjectCopy, AFilePictureWithoutContentCarriesItsExternalFile) {
  QTemporaryDir dir;
  const QByteArray gif = fixtures::gifBytes(3, 2, Qt::red);
  ASSERT_TRUE(fixtures::writeBytes(dir.filePath("a.gif"), gif));
  for (TOggettiHel kind : {TOggettiHel::genLink, TOggettiHel::immagine, TOggettiHel::immagineNew}) {
    std::unique_ptr<TAEHoggetto> source = newObject(kind);
    source->DropContent();
    source->SetExternalPath(dir.filePath("a.gif"));
    TAEHoggetto loaded;
    ASSERT_TRUE(loadCopy(loaded, copyOf(*source)));
    ASSERT_NE(loaded.MemoryContent(), nullptr) << KindOrdinal(kind);
    EXPECT_EQ(*loaded.MemoryContent(), gif);
  }
  // Other kinds never read the external file.
  std::unique_ptr<TAEHoggetto> program = newObject(TOggettiHel::programma);
  // The path points at the same existing file, so the exact size shows that nothing was read from
  // it: the copy consists of the fixed fields and the path.
  program->SetExternalPath(dir.filePath("a.gif"));
  EXPECT_EQ(copyOf(*program).size(), CopyOverhead + dir.filePath("a.gif").toUtf8().size());
}

// A content or attribute size of 0 means "not in this copy", not "empty it". The record is
// replaced, as the new name shows, while both blocks of the target survive. Code that loads into a
// used object and wants the old blocks gone must drop them itself.
TEST(ObjectCopy, ContentSizeZeroKeepsWhatTheObjectHolds) {
  std::unique_ptr<TAEHoggetto> source = newObject(TOggettiHel::immagine);
  source->SetName("nuova");
  TAEHoggetto target;
  target.SetKind(TOggettiHel::immagine);
  target.SetContent("vecchio contenuto");
  target.SetAttrBlock("vecchi attributi");

  ASSERT_TRUE(loadCopy(target, copyOf(*source)));
  EXPECT_EQ(target.GetName(), "nuova");
  ASSERT_NE(target.MemoryContent(), nullptr);
  EXPECT_EQ(*target.MemoryContent(), "vecchio contenuto");
  ASSERT_NE(target.AttrBlock(), nullptr);
  EXPECT_EQ(*target.AttrBlock(), "vecchi attributi");
}

// A registered object is found through its kind and index, so loading may change neither. The same
// kind is accepted with the index in the copy ignored; another kind is refused before the object
// is touched, and unlike the refusal of a damaged copy it leaves the blocks in place.
TEST(ObjectCopy, ARegisteredObjectKeepsItsSlotAndRefusesAnotherKind) {
  testing_support::MessageScript script;
  TAEHset doc;
  registeredNamed(doc, TOggettiHel::internetLink, "http://primo");
  TAEHoggetto* link = registeredNamed(doc, TOggettiHel::internetLink, "http://secondo");
  ASSERT_EQ(link->Index(), 1);

  std::unique_ptr<TAEHoggetto> other = newObject(TOggettiHel::internetLink);
  // Differs from the link's own index 1, so the check below can tell that the slot was kept and
  // not overwritten with the same number.
  other->SetIndex(7);
  other->SetName("http://altro");
  ASSERT_TRUE(loadCopy(*link, copyOf(*other)));
  EXPECT_EQ(link->Index(), 1);
  EXPECT_EQ(link->GetName(), "http://altro");
  EXPECT_EQ(doc.ObjectAt(KindOrdinal(TOggettiHel::internetLink), 1), link);

  // A copy of another kind: a message, and nothing of the copy is taken.
  link->SetAttrBlock("attributi");
  // A copy by value, taken before the refused load; a reference would compare the record with
  // itself.
  const ObjectRecord before = link->Record();
  std::unique_ptr<TAEHoggetto> keyword = newObject(TOggettiHel::keyword);
  keyword->SetContent("parola");
  qint64 position = 0;
  EXPECT_FALSE(loadCopy(*link, copyOf(*keyword), &position));
  EXPECT_EQ(position, 5);  // index and kind: the rest stays unread
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text,
            "In un TAEHoggetto registrato si pu\u00F2 caricare solo un TAEHoggetto dello stesso tipo!");
  EXPECT_EQ(script.boxes()[0].icon, platform::MessageIcon::Error);
  EXPECT_EQ(link->Kind(), TOggettiHel::internetLink);
  EXPECT_TRUE(link->Registered());
  EXPECT_TRUE(link->Record() == before);
  ASSERT_NE(link->AttrBlock(), nullptr);
  EXPECT_EQ(*link->AttrBlock(), "attributi");
  EXPECT_EQ(doc.ObjectAt(KindOrdinal(TOggettiHel::internetLink), 1), link);
}

// Copies cut short or made up: each is refused without a message, and the
// object is left without blocks.
TEST(ObjectCopy, ShortAndHostileStreamsAreRefused) {
  // The good copy has short fields, so the offsets can be followed by hand: 4 + 1 + 668 puts the
  // path length at 673, its 4 bytes and the 2 of "/p" put the content size at 679, the reserved
  // word moves the content to 687, and 10 bytes of content put the attribute size at 697. With 4 +
  // 6 bytes more the copy is 707 bytes long.
  std::unique_ptr<TAEHoggetto> source = newObject(TOggettiHel::genLink);
  source->SetExternalPath("/p");
  source->SetContent("0123456789");
  source->SetAttrBlock("abcdef");
  const QByteArray good = copyOf(*source);
  // Where the fields lie in that copy (path "/p": 2 bytes).
  constexpr qsizetype KindAt = 4, PathLengthAt = 673, ContentSizeAt = 679, ContentAt = 687, AttrSizeAt = 697;
  ASSERT_EQ(good.size(), AttrSizeAt + 4 + 6);

  // Both helpers start from a fresh copy of the good bytes, so a damaged case differs from it in
  // one field and its refusal can be put down to that field.
  auto withInt32 = [&](qsizetype at, std::int32_t value) {
    QByteArray bytes = good;
    putInt32(bytes, at, value);
    return bytes;
  };
  auto withByte = [&](qsizetype at, char value) {
    QByteArray bytes = good;
    bytes[at] = value;
    return bytes;
  };
  // The sizes are chosen around the limits. Behind the content size and the reserved word 20 bytes
  // remain (10 + 4 + 6), so 21 is the smallest size that cannot fit. The values near 0x7FFFFFFF
  // would overflow if a position were added in 32 bits, and the smallest 32-bit number stays
  // negative even when its sign is turned.
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"empty", QByteArray()},
      {"cut in the index", good.left(2)},
      {"cut after the kind", good.left(5)},
      {"cut in the record", good.left(300)},
      {"cut in the path", good.left(PathLengthAt + 5)},
      {"cut before the content size", good.left(ContentSizeAt)},
      {"cut in the content", good.left(ContentAt + 3)},
      {"cut in the attribute size", good.left(AttrSizeAt + 2)},
      {"cut in the attributes", good.left(good.size() - 1)},
      {"kind beyond the kinds", withByte(KindAt, char(200))},
      {"negative path length", withInt32(PathLengthAt, -1)},
      {"huge path length", withInt32(PathLengthAt, 0x7FFFFFFF)},
      {"negative content size", withInt32(ContentSizeAt, -5)},
      {"huge content size", withInt32(ContentSizeAt, 0x7FFFFFF0)},
      {"content size one past the end", withInt32(ContentSizeAt, 10 + 4 + 6 + 1)},
      {"negative attribute size", withInt32(AttrSizeAt, std::numeric_limits<std::int32_t>::min())},
      {"huge attribute size", withInt32(AttrSizeAt, 0x7FFFFFFF)},
  };
  testing_support::MessageScript script;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts with both blocks filled, so that the checks below show them dropped by the failed
    // load and not merely absent from the start.
    TAEHoggetto target;
    target.SetKind(TOggettiHel::genLink);
    target.SetContent("da perdere");
    target.SetAttrBlock("da perdere");
    EXPECT_FALSE(loadCopy(target, c.bytes));
    EXPECT_FALSE(target.HasContent());
    EXPECT_FALSE(target.HasAttrBlock());
    // Holds for the kind byte 200 as well: a kind outside the range is turned down before it
    // reaches the object.
    EXPECT_EQ(target.KindByte(), KindOrdinal(TOggettiHel::genLink));
  }
  // Every shorter prefix of a good copy fails the same way.
  for (qsizetype n = 0; n < good.size(); ++n) {
    TAEHoggetto target;
    ASSERT_FALSE(loadCopy(target, good.left(n))) << n;
    ASSERT_FALSE(target.HasContent() || target.HasAttrBlock()) << n;
  }
  EXPECT_TRUE(script.boxes().empty());

  TAEHoggetto target;
  EXPECT_TRUE(loadCopy(target, good));
}

// --- picture clipboard data --------------------------------------------------------------

TEST(PictureClip, APictureGoesWithAnInstanceOfItsOwnSize) {
  TAEHset doc;
  registeredNamed(doc, TOggettiHel::immagine);  // so that the picture's index is 1
  TAEHoggetto* picture = fixtures::pictureObject(doc, "logo.gif", fixtures::gifBytes(6, 4, Qt::blue));
  ASSERT_EQ(picture->Index(), 1);
  picture->SetName("un nome di immagine piuttosto lungo");
  // The record says 60 by 40 while the image itself is 6 by 4. The instance must take the size
  // from the record, so the two are kept different.
  picture->Record().setI16(rec::picture::Width, 60);
  picture->Record().setI16(rec::picture::Height, 40);

  const QByteArray clip = clipOf(*picture);
  // The reads below follow the order of the format: a leading 3, the count of links, the count of
  // pictures with their copies, then the instance with its own numbers in front, one more number
  // and the closing text. Skipping one read shifts the ones after it.
  ClipReader in(clip);
  EXPECT_EQ(in.i32(), 3);
  EXPECT_EQ(in.i32(), 0);  // no links
  EXPECT_EQ(in.i32(), 1);
  EXPECT_EQ(in.i32(), 5);
  std::unique_ptr<TAEHoggetto> pictureCopy = in.object();
  EXPECT_TRUE(pictureCopy->Record() == picture->Record());
  ASSERT_NE(pictureCopy->MemoryContent(), nullptr);
  EXPECT_EQ(*pictureCopy->MemoryContent(), fixtures::gifBytes(6, 4, Qt::blue));

  EXPECT_EQ(in.i32(), 1);
  EXPECT_EQ(in.i32(), 16);
  EXPECT_EQ(in.i32(), 1);
  std::unique_ptr<TAEHoggetto> instance = in.object();
  EXPECT_EQ(instance->Kind(), TOggettiHel::immagineNew);
  EXPECT_EQ(instance->Subtype(), 1);
  // The instance points at its picture by index, not by the reference that GetRef gives. It is 1
  // here because another picture was registered first, so a field left at 0 would be noticed.
  EXPECT_EQ(instance->Record().i32(rec::instance::Picture), picture->Index());
  EXPECT_EQ(instance->Record().i16(rec::instance::Width15), 60);
  EXPECT_EQ(instance->Record().i16(rec::instance::Width19), 60);
  EXPECT_EQ(instance->Record().i16(rec::instance::Height17), 40);
  EXPECT_EQ(instance->Record().i16(rec::instance::Height21), 40);
  EXPECT_EQ(instance->GetName(), "un nome di immagine piuttosto lu");  // name + "=", cut to 32
  EXPECT_FALSE(instance->IsFloatingImage());

  EXPECT_EQ(in.i32(), 1);
  EXPECT_EQ(in.rest(), QByteArray(ClipText) + QByteArray(1, '\0'));

  // Without the instance-names option the instance has no name.
  doc.InstanceNames = false;
  picture->SetName("corto");
  // Four numbers, the picture, then three numbers lead to the instance when there are no links and
  // one picture.
  ClipReader again(clipOf(*picture));
  for (int i = 0; i < 4; ++i) again.i32();
  again.object();
  for (int i = 0; i < 3; ++i) again.i32();
  EXPECT_EQ(again.object()->GetName(), "");
  doc.InstanceNames = true;
  ClipReader named(clipOf(*picture));
  for (int i = 0; i < 4; ++i) named.i32();
  named.object();
  for (int i = 0; i < 3; ++i) named.i32();
  // Short enough to keep the "=" behind the name. The long name above has 35 characters, so its
  // "=" would be the 36th and falls to the cut at 32.
  EXPECT_EQ(named.object()->GetName(), "corto=");
}

// The clip has to stand on its own when pasted elsewhere, so it carries what the instance refers
// to: links from its zones, targets of special links and its pictures. A target goes ahead of the
// special link that needs it, so a reader working from front to back already has it.
TEST(PictureClip, AnInstanceCarriesItsLinksAndPictures) {
  TAEHset doc;
  TAEHoggetto* main = fixtures::pictureObject(doc, "a.gif", fixtures::gifBytes(2, 2, Qt::red));
  TAEHoggetto* rollover = fixtures::pictureObject(doc, "b.gif", fixtures::gifBytes(2, 2, Qt::green));
  TAEHoggetto* site = registeredNamed(doc, TOggettiHel::internetLink, "http://sito");
  TAEHoggetto* target = registeredNamed(doc, TOggettiHel::internetLink, "http://bersaglio");

  TAEHtesto page;
  page.SetDocument(&doc);
  std::unique_ptr<TAEHoggetto> special = newObject(TOggettiHel::speclink, &doc);
  // The target is not in a zone itself. It can get into the clip only by following the special
  // link.
  special->Record().setI32(rec::speclink::Target, target->GetRef());
  // A page-local object is known to its page instance and not to the document, so this reference
  // can be resolved only through the page.
  const ObjectRef specialRef = page.AddLocalObject(std::move(special));
  ASSERT_EQ(RefKind(specialRef), LocalKindByte);

  std::unique_ptr<TAEHoggetto> instance = newObject(TOggettiHel::immagineNew, &doc);
  ObjectRecord& r = instance->Record();
  // Picture fields hold indexes, with -1 for none, while the zones below hold references. Mixing
  // the two would point at the wrong object.
  r.setI32(rec::instance::Picture, main->Index());
  r.setI32(rec::instance::Picture5, -1);
  r.setI32(rec::instance::Rollover, rollover->Index());
  r.setU8(rec::instance::Placement, 4);
  // Zones lie 16 bytes apart. They are emptied first, so that the links found later are just the
  // three set below.
  for (int i = 0; i < rec::instance::ZoneCount; ++i) r.setI32(rec::instance::Zones + 16 * i, -1);
  r.setI32(rec::instance::Zones + 0, site->GetRef());
  r.setI32(rec::instance::Zones + 16, specialRef);
  r.setI32(rec::instance::Zones + 32, site->GetRef());  // the same link twice: carried once

  // The writer reaches page-local links through the view's page instance, so the fake view has to
  // name this page. The lambda refers to the page and does not own it; the page is declared before
  // the instance and therefore outlives it.
  doc.ViewFactories.Visual = [&](TAEHoggetto&, VisualClass, QObject*) {
    auto view = std::make_unique<fakes::ObjectView>(10, 10, 1);
    view->pageInstance = &page;  // the view shows its object in the page instance
    return std::unique_ptr<DocumentObjectView>(std::move(view));
  };
  QObject pageView;
  ASSERT_NE(instance->CreateVisual(&pageView), nullptr);

  ClipReader in(clipOf(*instance));
  EXPECT_EQ(in.i32(), 3);
  // Four links are met on the way: site, special link, its target and site again. The repeated one
  // is dropped, which leaves three. The count must hold before the loop reads on, or it would take
  // picture data for links.
  ASSERT_EQ(in.i32(), 3);
  // The special link's target comes before the special link.
  const struct {
    TOggettiHel kind;
    ObjectRef ref;
    std::string name;
  } expected[] = {{TOggettiHel::internetLink, site->GetRef(), "http://sito"},
                  {TOggettiHel::internetLink, target->GetRef(), "http://bersaglio"},
                  {TOggettiHel::speclink, specialRef, ""}};
  for (const auto& e : expected) {
    EXPECT_EQ(in.i32(), KindOrdinal(e.kind));
    // The old reference travels with the link's copy. The record of the instance is written
    // unchanged, as checked further down, so this number is what ties its zones to the links in
    // the clip.
    EXPECT_EQ(in.i32(), e.ref);
    std::unique_ptr<TAEHoggetto> link = in.object();
    EXPECT_EQ(link->Kind(), e.kind);
    if (!e.name.empty()) {
      EXPECT_EQ(link->GetName(), e.name);
    }
  }
  ASSERT_EQ(in.i32(), 2);  // main picture and rollover; none at 5
  EXPECT_EQ(in.i32(), 5);
  EXPECT_EQ(*in.object()->MemoryContent(), fixtures::gifBytes(2, 2, Qt::red));
  EXPECT_EQ(in.i32(), 5);
  EXPECT_EQ(*in.object()->MemoryContent(), fixtures::gifBytes(2, 2, Qt::green));
  EXPECT_EQ(in.i32(), 1);
  EXPECT_EQ(in.i32(), 16);
  EXPECT_EQ(in.i32(), 1);
  EXPECT_TRUE(in.object()->Record() == instance->Record());
  EXPECT_EQ(in.i32(), 1);
  EXPECT_EQ(in.rest(), QByteArray(ClipText) + QByteArray(1, '\0'));
}

// Links are gathered through the view. Without one the clip is still written, but with a link
// count of 0 even though the first zone holds a valid link, and a message tells the user about it.
TEST(PictureClip, AnInstanceWithoutAViewHasNoLinks) {
  testing_support::MessageScript script;
  QTemporaryDir dir;
  ASSERT_TRUE(fixtures::writeBytes(dir.filePath("proprio.gif"), fixtures::gifBytes(3, 3, Qt::red)));
  TAEHset doc;
  std::unique_ptr<TAEHoggetto> instance = newObject(TOggettiHel::immagineNew, &doc);
  instance->Record().setI32(rec::instance::Picture, -1);
  instance->Record().setI32(rec::instance::Zones, registeredNamed(doc, TOggettiHel::internetLink, "http://x")->GetRef());
  auto own = std::make_unique<TAEHpicture>();
  // The picture belongs to the instance alone and is in no set, so it cannot travel by index. The
  // clip names its file in an attribute, and the count of pictures stays 0.
  own->SetImageNameL(dir.filePath("proprio.gif"));
  instance->SetOwnPicture(std::move(own));

  const QByteArray clip = clipOf(*instance);
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, "Mah.Occorre salvare oggetti reg?");
  EXPECT_EQ(script.boxes()[0].icon, platform::MessageIcon::Information);
  // Its own picture is named in its attributes, and there is no main picture.
  EXPECT_EQ(QString::fromStdString(instance->GetAttribute("externalfile")), dir.filePath("proprio.gif"));

  ClipReader in(clip);
  EXPECT_EQ(in.i32(), 3);
  EXPECT_EQ(in.i32(), 0);
  EXPECT_EQ(in.i32(), 0);
  EXPECT_EQ(in.i32(), 1);
  EXPECT_EQ(in.i32(), 16);
  EXPECT_EQ(in.i32(), 1);
  EXPECT_EQ(in.object()->GetAttribute("externalfile"), instance->GetAttribute("externalfile"));
  EXPECT_EQ(in.i32(), 1);
  EXPECT_EQ(in.rest(), QByteArray(ClipText) + QByteArray(1, '\0'));
}

// The picture file of an instance is named whole in its copy, double quotes
// in its name included, beside the attributes it had.
TEST(PictureClip, TheOwnPictureFileIsNamedWhole) {
  testing_support::MessageScript script;
  QTemporaryDir dir;
  // Attribute text is written as name="value", so a plain double quote inside the value could end
  // it early. The name must come back complete, and the attributes beside it must not be damaged.
  const QString file = dir.filePath("sedia \"Luigi\".gif");
  ASSERT_TRUE(fixtures::writeBytes(file, fixtures::gifBytes(3, 3, Qt::red)));
  TAEHset doc;
  std::unique_ptr<TAEHoggetto> instance = newObject(TOggettiHel::immagineNew, &doc);
  instance->Record().setI32(rec::instance::Picture, -1);
  auto own = std::make_unique<TAEHpicture>();
  own->SetImageNameL(file);
  instance->SetOwnPicture(std::move(own));
  instance->SetAttribute("alt", "sedia");
  instance->SetAttribute("name", "foto");

  // The first round leaves "externalfile" on the instance itself, so the second starts with the
  // attribute already there. It must give the same result, with "alt" and "name" still intact.
  for (int copy = 0; copy < 2; ++copy) {
    const QByteArray clip = clipOf(*instance);
    ClipReader in(clip);
    // Six numbers come before the instance when there are neither links nor pictures: 3, 0, 0, 1,
    // 16 and 1.
    for (int i = 0; i < 6; ++i) in.i32();
    const std::unique_ptr<TAEHoggetto> pasted = in.object();
    EXPECT_EQ(QString::fromStdString(pasted->GetAttribute("externalfile")), file);
    EXPECT_EQ(pasted->GetAttribute("alt"), "sedia");
    EXPECT_EQ(pasted->GetAttribute("name"), "foto");
  }
}

TEST(PictureClip, CopyToClipboardPutsTheClipAndTheImage) {
  testing_support::MessageScript script;
  TAEHset doc;
  TAEHoggetto* picture = fixtures::pictureObject(doc, "logo.gif", fixtures::gifBytes(6, 4, Qt::blue));
  // Taken before the clipboard is used, so that the same bytes serve for both checks: after the
  // copy, and after the refused copy of a link that must leave them there.
  const QByteArray expected = clipOf(*picture);

  picture->CopyToClipboard();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->data(ClipFmtPicture), expected);
  ASSERT_TRUE(data->hasImage());
  // Programs that do not know the picture format get a plain image. Its size is that of the
  // decoded file, 6 by 4.
  EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).size(), QSize(6, 4));
  EXPECT_TRUE(script.boxes().empty());

  // Other kinds: a message, and the clipboard stays as it was.
  std::unique_ptr<TAEHoggetto> link = newObject(TOggettiHel::internetLink, &doc);
  link->CopyToClipboard();
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, "Allowed only for immagine");
  EXPECT_EQ(script.boxes()[0].icon, platform::MessageIcon::Error);
  EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(ClipFmtPicture), expected);
}

// --- replacing a picture -----------------------------------------------------------------

TEST(ReplaceContent, APictureTakesTheSourceAndRecordsTheChangeFirst) {
  testing_support::MessageScript script;
  TAEHset doc;
  // The save counter becomes the stamp of the changed object. It differs from the stamp 5 of the
  // source, so the check for 42 shows that the source's stamp was not taken over.
  doc.Header().setI32(hdr::SaveCounter, 42);
  TAEHoggetto* picture = fixtures::pictureObject(doc, "vecchia.gif", fixtures::gifBytes(2, 2, Qt::red));
  picture->SetName("vecchia");
  const int index = picture->Index();

  std::vector<std::pair<TAEHoggetto*, QString>> steps;
  // The callback must run while the object still holds its old state, since a listener that wants
  // to undo the change can read it only then. The caption is built from the old name for the same
  // reason.
  doc.OnBeforeObjectChange = [&](TAEHoggetto* object, const QString& caption) {
    // Recorded before anything changes.
    EXPECT_EQ(object->GetName(), "vecchia");
    steps.emplace_back(object, caption);
  };

  std::unique_ptr<TAEHoggetto> source = newObject(TOggettiHel::immagine);
  // An index that the picture must not take: references in the document point at its present slot.
  source->SetIndex(77);
  source->SetName("nuova");
  source->SetFileName("nuova.gif");
  source->SetContent(fixtures::gifBytes(3, 3, Qt::green));
  source->SetAttrBlock("attributi");
  source->SetStamp(5);

  // This overload consumes the source; the pointer must not be used afterwards. The call for the
  // link below uses the overload that takes a reference and leaves its source alone.
  EXPECT_TRUE(picture->ReplaceContent(std::move(source)));
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].first, picture);
  EXPECT_EQ(steps[0].second, "Modifica immagine vecchia");
  EXPECT_EQ(picture->GetName(), "nuova");
  EXPECT_EQ(picture->Index(), index);
  EXPECT_EQ(doc.ObjectAt(KindOrdinal(TOggettiHel::immagine), index), picture);
  EXPECT_EQ(*picture->MemoryContent(), fixtures::gifBytes(3, 3, Qt::green));
  EXPECT_EQ(*picture->AttrBlock(), "attributi");
  EXPECT_EQ(picture->GetStamp(), 42);
  TAEHpicture* decoded = picture->GetPicture();
  ASSERT_NE(decoded, nullptr);
  // The new image is 3 wide and the old one 2, so the width shows that the picture was decoded
  // from the new content.
  EXPECT_EQ(decoded->width(), 3);

  // Only pictures take a content.
  TAEHoggetto* link = registeredNamed(doc, TOggettiHel::internetLink, "http://x");
  EXPECT_FALSE(link->ReplaceContent(*picture));
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, "ReplaceContent called improperly...");
  EXPECT_EQ(script.boxes()[0].icon, platform::MessageIcon::Information);
  EXPECT_EQ(link->GetName(), "http://x");
  // Still one step: the refused call returned before announcing a change, so no empty entry is
  // recorded for it.
  EXPECT_EQ(steps.size(), 1u);
}

TEST(ObjectCopy, ObjectsAndPicturesComeBackEqualThroughTheClipboard) {
  testing_support::MessageScript script;
  TAEHset doc;
  TAEHoggetto* picture = fixtures::pictureObject(doc, "foto.jpg", fixtures::jpegBytes(8, 8, Qt::green));
  std::unique_ptr<TAEHoggetto> link = newObject(TOggettiHel::speclink, &doc);
  link->SetAttribute("title", "vai");

  // The registered picture has content and the special link has attributes, so between them both
  // kinds of block make the trip through the clipboard.
  for (TAEHoggetto* source : {picture, link.get()}) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    source->SaveToStream(out);
    TQoClipboard& clip = QoClipboard();
    // Putting data needs an open clipboard, and it is closed again before the data is read back
    // below.
    clip.Open();
    clip.PutStream(ClipFmtObjects, out.data());
    clip.Close();

    QByteArray back;
    // GetStream returns the number of bytes it found. Comparing it with the size written catches a
    // clipboard that pads or cuts the data before the load is tried.
    ASSERT_EQ(QoClipboard().GetStream(ClipFmtObjects, back), out.data().size());
    QBuffer in(&back);
    in.open(QIODevice::ReadOnly);
    TAEHoggetto copy;
    ASSERT_TRUE(copy.LoadFromStream(in));
    // The copy format holds no document, so it has to be set after loading.
    copy.SetDocument(&doc);
    EXPECT_EQ(copy.Kind(), source->Kind());
    EXPECT_TRUE(copy.Record() == source->Record());
    EXPECT_EQ(copy.ContentBytes(), source->ContentBytes());
    EXPECT_EQ(copy.GetAttribute("title"), source->GetAttribute("title"));
    if (source == picture) {
      EXPECT_TRUE(copy.SameAs(*picture));
    }
  }
  EXPECT_TRUE(script.boxes().empty());
}
