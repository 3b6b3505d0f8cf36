// A whole hypertext built in memory: pages, styles, links of every kind,
// pictures, a settings object and a prototype; references resolve, are
// dropped without leaving a trace, and are remapped.

#include "document/document_access.h"
#include "document/page_object.h"
#include "document/picture.h"
#include "picture_fixtures.h"
#include "object_fixtures.h"
#include "test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using fixtures::add;
using fixtures::marker;
using fixtures::setMarkup;

// Every live object of the document, for "nothing refers to it any more".
int usesAnywhere(TAEHset& doc, ObjectRef ref) {
  // Counts objects, not references: one that names the reference several times adds 1, since only
  // a nonzero result of UsesRef matters.
  int uses = 0;
  // Kinds run from 0 to 24; a kind added above that must be added to both loops, or its references
  // go unchecked.
  for (int kind = 0; kind < 25; ++kind) {
    for (int i = 0; i < aeh::KindCount(doc, kind); ++i) {
      TAEHoggetto* o = aeh::ObjectAt(doc, kind, i);
      // KindCount counts slots, not live objects, so a slot may be empty or hold a deleted object.
      // What a deleted object still names doesn't count as a use.
      if (o && !o->IsDeleted() && o->UsesRef(ref) != 0) ++uses;
    }
  }
  return uses;
}

// Unlike the count above, this also visits deleted objects.
void dropEverywhere(TAEHset& doc, ObjectRef ref) {
  for (int kind = 0; kind < 25; ++kind) {
    for (int i = 0; i < aeh::KindCount(doc, kind); ++i) {
      if (TAEHoggetto* o = aeh::ObjectAt(doc, kind, i)) o->DropRef(ref);
    }
  }
}

// The document owns its objects; the raw pointers below last only as long as it does and must not
// be deleted. Member order matters: doc is bound through docHandle, and the directory, declared
// first, is destroyed last, after the document.
struct Hypertext {
  QTemporaryDir dir;
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  TAEHoggetto* home = nullptr;
  TAEHoggetto* second = nullptr;
  TAEHoggetto* header = nullptr;
  TAEHoggetto* web = nullptr;
  TAEHoggetto* mail = nullptr;
  TAEHoggetto* other = nullptr;
  TAEHoggetto* plain = nullptr;
  TAEHoggetto* file = nullptr;
  TAEHoggetto* pageLink = nullptr;
  TAEHoggetto* gif = nullptr;
  TAEHoggetto* jpeg = nullptr;
  TAEHoggetto* instance = nullptr;
  TAEHoggetto* style = nullptr;
  TAEHoggetto* keyword = nullptr;
  TAEHoggetto* prototype = nullptr;

  Hypertext() {
    home = add(doc, TOggettiHel::testoHtml, "Benvenuti");
    second = add(doc, TOggettiHel::testoHtml, "Seconda");
    header = add(doc, TOggettiHel::testoHtml, "Intestazione");
    style = add(doc, TOggettiHel::stileParagrafo, "Titolo");
    keyword = add(doc, TOggettiHel::keyword, "mare");

    // Four schemes for four subtypes: the first test expects 7 for http, 8 for mailto, 6 for oxel
    // and 4 for ftp.
    web = TAEHoggetto::RegisterInSet(aeh::NewLinkObject(doc, "http://www.esempio.invalid/"));
    mail = TAEHoggetto::RegisterInSet(aeh::NewLinkObject(doc, "mailto:autore@esempio.invalid"));
    other = TAEHoggetto::RegisterInSet(aeh::NewLinkObject(doc, "oxel://altro.aeh|2"));
    plain = TAEHoggetto::RegisterInSet(aeh::NewLinkObject(doc, "ftp://archivio.invalid/"));

    const QString source = dir.filePath("dati.zip");
    // The space after \x04 is needed: a "c" straight after it would be read as another hex digit.
    fixtures::writeBytes(source, "PK\x03\x04 contenuto");
    file = aeh::AddFileObject(doc, source);

    pageLink = add(doc, TOggettiHel::speclink);
    pageLink->Record().setI32(rec::speclink::Target, second->GetRef());
    pageLink->Record().setU8(rec::speclink::Mode, 2);
    for (int sub : {3, 4, 5, 8}) add(doc, TOggettiHel::speclink)->SetSubtype(sub);

    const QString gifFile = dir.filePath("onda.gif");
    const QString jpegFile = dir.filePath("faro.jpg");
    fixtures::writeBytes(gifFile, fixtures::gifBytes(12, 8, Qt::blue, true));
    fixtures::writeBytes(jpegFile, fixtures::jpegBytes(16, 16, Qt::yellow));
    gif = aeh::ImportImage(doc, gifFile);
    jpeg = aeh::ImportImage(doc, jpegFile);
    instance = TAEHoggetto::RegisterInSet(aeh::AddImmagineNew(doc, gif));
    instance->Record().setI32(rec::instance::Zones, pageLink->GetRef());

    prototype = add(doc, TOggettiHel::custom, "Scheda");
    // The content is the bytes 04 00 00 00 followed by the four bytes of the file's reference,
    // copied as they lie in memory.
    QByteArray content(4, '\0');
    content[0] = 4;
    const ObjectRef fileRef = file->GetRef();
    content.append(reinterpret_cast<const char*>(&fileRef), 4);
    prototype->SetContent(content);

    // A marker with a reference opens a link run and marker(-1) ends it. The picture instance
    // stands alone and has no end marker.
    setMarkup(home, "Vai " + marker(second->GetRef()) + "avanti" + marker(-1) + " " + marker(web->GetRef()) +
                        "sito" + marker(-1) + " " + marker(instance->GetRef()) + " fine");
    // These three page fields take the bare slot index, because the field itself implies the kind.
    // Link targets and markup take the full reference, with the kind in the top byte.
    home->Record().setI32(rec::page::HeaderPage, header->Index());
    home->Record().setI32(rec::page::BackgroundPicture, jpeg->Index());
    home->Record().setI32(rec::page::Keywords, keyword->Index());
    // The run of the second link has no end marker of its own; the file's marker follows while it
    // is still open.
    setMarkup(second, marker(mail->GetRef()) + "scrivi" + marker(-1) + marker(other->GetRef()) + "altro" +
                          marker(file->GetRef()) + "file" + marker(-1));
  }
};

} // namespace

TEST(DocumentInMemory, EverythingResolvesAndIsCountedOnce) {
  Hypertext h;
  ASSERT_TRUE(h.file && h.gif && h.jpeg && h.instance);
  TAEHset& doc = h.doc;
  // The three pages are home, second and header.
  EXPECT_EQ(aeh::LiveCount(doc, KindOrdinal(TOggettiHel::testoHtml)), 3);
  // The speclink objects are of another kind and don't add to these four.
  EXPECT_EQ(aeh::LiveCount(doc, KindOrdinal(TOggettiHel::internetLink)), 4);
  EXPECT_EQ(h.web->Subtype(), 7);
  EXPECT_EQ(h.mail->Subtype(), 8);
  EXPECT_EQ(h.other->Subtype(), 6);
  EXPECT_EQ(h.plain->Subtype(), 4);
  EXPECT_EQ(h.gif->Subtype(), 0);
  EXPECT_EQ(h.jpeg->Subtype(), 1);
  EXPECT_EQ(aeh::ObjectByRef(doc, h.pageLink->GetRef()), h.pageLink);
  EXPECT_EQ(aeh::ObjectByRef(doc, h.pageLink->Record().i32(rec::speclink::Target)), h.second);
  EXPECT_EQ(h.instance->AuxObject(), h.gif);
  EXPECT_EQ(h.home->AuxObject(), h.jpeg);
  EXPECT_NE(aeh::SettingsObject(doc), nullptr);
  EXPECT_EQ(aeh::SettingsObject(doc), aeh::SettingsObject(doc));

  // Equal files and pictures are carried once.
  const int pictures = aeh::KindCount(doc, KindOrdinal(TOggettiHel::immagine));
  // Importing the picture's own data file must give back the existing object; the slot count below
  // shows that no slot was appended for a copy.
  EXPECT_EQ(aeh::ImportImage(doc, h.gif->GetDataFile()), h.gif);
  EXPECT_EQ(aeh::KindCount(doc, KindOrdinal(TOggettiHel::immagine)), pictures);

  std::vector<ObjectRef> reached;
  h.home->CollectLinkedRefs(reached);
  EXPECT_NE(std::find(reached.begin(), reached.end(), h.second->GetRef()), reached.end());
  EXPECT_NE(std::find(reached.begin(), reached.end(), h.web->GetRef()), reached.end());
}

TEST(DocumentInMemory, DroppingAnObjectLeavesNoReferenceAnywhere) {
  Hypertext h;
  TAEHset& doc = h.doc;
  // (A zone that holds a page link counts as using the link's target page, not the link.)
  for (TAEHoggetto* gone : {h.second, h.web, h.gif, h.jpeg, h.file, h.header, h.keyword}) {
    const ObjectRef ref = gone->GetRef();
    // Without a use beforehand, the zero below would prove nothing. The order of the list matters:
    // second is already deleted when the file's turn comes, so its markup no longer counts and the
    // prototype's content has to supply the use.
    ASSERT_GT(usesAnywhere(doc, ref), 0) << std::hex << ref;
    dropEverywhere(doc, ref);
    // Clear deletes in place and the object keeps its slot, which is why web's reference can still
    // be asked for after the loop.
    gone->Clear();
    EXPECT_EQ(usesAnywhere(doc, ref), 0) << std::hex << ref;
  }
  const QByteArray text = h.home->ContentBytes();
  EXPECT_FALSE(text.contains(QByteArray::fromStdString(marker(h.web->GetRef()))));
  // This is -1 written as 32 bits in hex, the same value the emptied record fields hold below.
  EXPECT_TRUE(text.contains("<$ffffffff>"));
  EXPECT_EQ(h.home->Record().i32(rec::page::BackgroundPicture), -1);
  EXPECT_EQ(h.home->Record().i32(rec::page::HeaderPage), -1);
}

TEST(DocumentInMemory, OldReferencesAreRemappedToTheirReplacements) {
  Hypertext h;
  // The old references needn't match the kind of their replacement: kind 6, index 3 gives
  // 0x06000003, which must now lead to the gif.
  aeh::AddRemap(h.doc, MakeRef(KindOrdinal(TOggettiHel::mappaClic), 3), h.gif->GetRef());
  aeh::AddRemap(h.doc, MakeRef(KindOrdinal(TOggettiHel::zipLink), 0), h.file->GetRef());
  EXPECT_EQ(aeh::ObjectByRef(h.doc, 0x06000003), h.gif);
  EXPECT_EQ(aeh::ObjectByRef(h.doc, 0x02000000), h.file);
  // A remap covers one exact reference, so index 1 of the same old kind still finds nothing.
  EXPECT_EQ(aeh::ObjectByRef(h.doc, 0x02000001), nullptr);
}

TEST(DocumentInMemory, PictureCacheKeepsAtMostItsLimit) {
  Hypertext h;
  TAEHset& doc = h.doc;
  aeh::SetMaxCachedPictures(doc, 1);
  ASSERT_NE(h.gif->GetPicture(), nullptr);
  EXPECT_EQ(aeh::CachedPictureCount(doc), 1);
  // Has to come before the jpeg is fetched, which pushes the gif out of a cache limited to one
  // picture.
  EXPECT_TRUE(aeh::IsCachedGif(doc, aeh::CachedPicture(doc, h.gif)));
  ASSERT_NE(h.jpeg->GetPicture(), nullptr);
  EXPECT_EQ(aeh::CachedPictureCount(doc), 1);
  // CachedPicture only looks up and doesn't load, so a picture pushed out shows as null.
  EXPECT_EQ(aeh::CachedPicture(doc, h.gif), nullptr);
  // The width is the gif's 12, not the jpeg's 16. The gif has just left the cache, so it has to be
  // fetched again here.
  EXPECT_EQ(h.instance->GetPicture()->width(), 12);  // through its picture
}
