// Factories of the document: file and picture objects made from disk files,
// pictures and prototypes taken from other documents, links, picture
// instances, hypertext links and the CD folder.

#include "document/document_container.h"
#include "document/prototype_files.h"
#include "foundation/option_store.h"
#include "picture_fixtures.h"
#include "platform/paths.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Feeds the document's factories with small files written to a folder made for the test, then
// checks the objects that come out: kind, subtype, record fields, bytes and owner. ImportImage and
// AddFileObject give objects registered in the document, while MakeImageObject, CopyImageObject,
// NewLinkObject and AddImmagineNew can hand back unregistered ones that the caller owns. Message
// boxes are collected by a MessageScript, so a test can state what the user would have been told.
// The CD folder tests go through a stored option and set it themselves before using it.
QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Appends the lowest byte first, so 20 becomes 14 00 00 00 in hex. The value is made unsigned
// before the shift, so that a negative one such as -1 gives its plain bit pattern, four FF bytes.
void appendInt32(QByteArray& bytes, std::int32_t value) {
  for (int i = 0; i < 4; ++i) bytes.append(static_cast<char>(static_cast<std::uint32_t>(value) >> (8 * i)));
}

// Builds the binary front of a prototype's content: a byte count followed by references, four
// bytes for each number.
QByteArray int32Bytes(std::initializer_list<std::int32_t> values) {
  QByteArray bytes;
  for (std::int32_t v : values) appendInt32(bytes, v);
  return bytes;
}

// Puts an object into the document without going through a factory. Ownership passes to the
// document in RegisterInSet, so the pointer returned is for looking and must not be deleted. With
// an empty name the object keeps whatever name it has after InitDefaults.
TAEHoggetto* registeredObject(TAEHset& doc, TOggettiHel kind, const std::string& name = {}) {
  auto o = std::make_unique<TAEHoggetto>();
  o->SetKind(kind);
  o->SetDocument(&doc);
  o->Clear();
  o->InitDefaults();
  if (!name.empty()) o->SetName(name);
  return TAEHoggetto::RegisterInSet(std::move(o));
}

// GoogleTest builds a new fixture for each test, so the folder starts empty and no message is left
// over from the test before.
class DocumentFactories : public ::testing::Test {
 protected:
  // Joins the path and creates nothing, so it also serves to name files that must be missing.
  QString file(const QString& name) const { return dir_.filePath(name); }
  // The picture is 6 wide and 4 high, the sizes the import test expects to read back from the
  // record.
  QString writeGif(const QString& name, QColor colour, bool transparent = false) {
    EXPECT_TRUE(fixtures::writeBytes(file(name), fixtures::gifBytes(6, 4, colour, transparent)));
    return file(name);
  }
  QString writeFile(const QString& name, const QByteArray& bytes) {
    EXPECT_TRUE(fixtures::writeBytes(file(name), bytes));
    return file(name);
  }

  testing_support::MessageScript script_;
  QTemporaryDir dir_;
};

} // namespace

// --- pictures ------------------------------------------------------------------------

TEST_F(DocumentFactories, ImportingAPictureTwiceGivesTheSamePictureObject) {
  TAEHset doc;
  const QString gif = writeGif("Tramonto.gif", Qt::red, true);
  TAEHoggetto* first = doc.ImportImage(gif);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->Registered());
  EXPECT_EQ(first->Subtype(), 0);
  EXPECT_EQ(first->GetName(), "Tramonto");
  EXPECT_EQ(first->GetFileName(), "Tramonto.gif");
  // The GIF written with transparency gives -1; the JPEG further down gives -2, as does the opaque
  // GIF in the MakeImageObject test.
  EXPECT_EQ(first->Record().i32(rec::picture::Transparent), -1);
  EXPECT_EQ(first->Record().i16(rec::picture::Width), 6);
  EXPECT_EQ(first->Record().i16(rec::picture::Height), 4);
  // The record holds the size of the whole file, and the object holds its bytes unchanged.
  EXPECT_EQ(first->Record().i32(rec::picture::DataSize), QFileInfo(gif).size());
  EXPECT_EQ(*first->MemoryContent(), readAll(gif));

  EXPECT_EQ(doc.ImportImage(gif), first);
  // Equal bytes under another name are the same picture too: stored once.
  EXPECT_EQ(doc.ImportImage(writeFile("copia.gif", readAll(gif))), first);
  // Three imports, from two paths, have left one object.
  EXPECT_EQ(doc.LiveCount(KindOrdinal(TOggettiHel::immagine)), 1);

  // The capital letters in ".JPG" must not keep the file from being taken as a JPEG, which has
  // subtype 1.
  TAEHoggetto* photo = doc.ImportImage(writeFile("foto.JPG", fixtures::jpegBytes(3, 2, Qt::blue)));
  ASSERT_NE(photo, nullptr);
  EXPECT_NE(photo, first);
  EXPECT_EQ(photo->Subtype(), 1);
  EXPECT_EQ(photo->Record().i32(rec::picture::Transparent), -2);
  EXPECT_EQ(photo->Record().i16(rec::picture::Width), 3);
  EXPECT_EQ(doc.LiveCount(KindOrdinal(TOggettiHel::immagine)), 2);
  EXPECT_TRUE(script_.boxes().empty());
}

TEST_F(DocumentFactories, APngIsImportedAsItIs) {
  // Pictures of exported sites and of Linux programs come as PNG.
  TAEHset doc;
  QImage image(7, 3, QImage::Format_ARGB32);
  image.fill(Qt::green);
  ASSERT_TRUE(image.save(file("mappa.png")));
  TAEHoggetto* picture = doc.ImportImage(file("mappa.png"));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->GetFileName(), "mappa.png");
  EXPECT_EQ(picture->Record().i16(rec::picture::Width), 7);
  EXPECT_EQ(picture->Record().i16(rec::picture::Height), 3);
  // Unlike a bitmap, a PNG is not converted: the stored bytes are those of the file.
  EXPECT_EQ(*picture->MemoryContent(), readAll(file("mappa.png")));
  // A matching extension is not enough: the data cannot be read as a picture, so nothing is
  // imported.
  EXPECT_EQ(doc.ImportImage(writeFile("rotto.png", "\x89PNG non una png")), nullptr);
}

TEST_F(DocumentFactories, ABitmapIsImportedAsAGif) {
  TAEHset doc;
  ASSERT_TRUE(fixtures::writeBmp(file("schema.bmp"), 5, 5, Qt::yellow));
  TAEHoggetto* picture = doc.ImportImage(file("schema.bmp"));
  ASSERT_NE(picture, nullptr);
  // The object takes the extension of what is stored, not that of the file chosen by the user.
  EXPECT_EQ(picture->GetFileName(), "schema.gif");
  EXPECT_EQ(picture->Subtype(), 0);
  EXPECT_EQ(picture->Record().i16(rec::picture::Width), 5);
  // "GIF8" is the part that the GIF87a and GIF89a signatures share, so either kind is accepted.
  EXPECT_TRUE(picture->MemoryContent()->startsWith("GIF8"));
  // The converted file went with the import.
  EXPECT_TRUE(QDir(doc.TempFolder()).entryList(QDir::Files).isEmpty());
  // Cleaning up concerns the converted file; the user's bitmap stays where it was.
  EXPECT_TRUE(QFileInfo::exists(file("schema.bmp")));

  // A file of the converted name already in the temporary folder (the
  // chooser's preview of the same bitmap) leaves the picture its names.
  ASSERT_TRUE(fixtures::writeBmp(file("pianta.bmp"), 4, 3, Qt::blue));
  // Takes the name the conversion would use. The import must neither overwrite this file nor let
  // the clash show in the object: it is still called "pianta.gif", and the file still holds its
  // own bytes.
  ASSERT_TRUE(fixtures::writeBytes(doc.TempFolder() + QStringLiteral("pianta.gif"), "anteprima"));
  TAEHoggetto* second = doc.ImportImage(file("pianta.bmp"));
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, picture);
  EXPECT_EQ(second->GetName(), "pianta");
  EXPECT_EQ(second->GetFileName(), "pianta.gif");
  EXPECT_EQ(readAll(doc.TempFolder() + QStringLiteral("pianta.gif")), QByteArray("anteprima"));
}

TEST_F(DocumentFactories, WhatIsNoPictureIsNotImported) {
  TAEHset doc;
  // The refusals cover a missing file, damaged data under two known extensions, an extension that
  // is no picture, and a folder.
  EXPECT_EQ(doc.ImportImage(file("manca.gif")), nullptr);
  EXPECT_EQ(doc.ImportImage(writeFile("rotto.gif", "GIF89a\x01\x00 non una gif")), nullptr);
  EXPECT_EQ(doc.ImportImage(writeFile("rotto.bmp", "BM non una bitmap")), nullptr);
  EXPECT_EQ(doc.ImportImage(writeFile("testo.txt", "ciao")), nullptr);
  EXPECT_EQ(doc.ImportImage(dir_.path()), nullptr);
  EXPECT_EQ(doc.KindCount(KindOrdinal(TOggettiHel::immagine)), 0);
  // ImportImage refuses quietly; telling the user about a missing file is what MakeImageObject
  // does in the next test.
  EXPECT_TRUE(script_.boxes().empty());
  // The failed bitmap conversion must leave no half-made file behind either.
  EXPECT_TRUE(QDir(doc.TempFolder()).entryList(QDir::Files).isEmpty());
}

TEST_F(DocumentFactories, MakeImageObjectReportsAMissingFile) {
  TAEHset doc;
  // The height comes before the width in these arguments: 10, 20 is read back further down as
  // width 20 and height 10.
  TAEHset::FactoryResult made = doc.MakeImageObject(file("manca.gif"), false, 10, 20);
  // A missing file still yields an object, with no data in it, so a caller has to look at the data
  // size and not just at the pointer.
  ASSERT_TRUE(made.fresh);
  EXPECT_EQ(made.existing, nullptr);
  EXPECT_FALSE(made.fresh->Registered());
  EXPECT_EQ(made.fresh->DataSize(), 0);
  ASSERT_EQ(script_.boxes().size(), 1u);
  EXPECT_EQ(script_.boxes()[0].text, "File non trovato: " + file("manca.gif"));

  // With a file: the given sizes are stored, the object stays the caller's.
  script_.clear();
  // The GIF itself is 6 by 4, but sizes passed in win over those of the file.
  made = doc.MakeImageObject(writeGif("b.gif", Qt::green), false, 10, 20);
  ASSERT_TRUE(made.fresh);
  EXPECT_EQ(made.fresh->Record().i16(rec::picture::Width), 20);
  EXPECT_EQ(made.fresh->Record().i16(rec::picture::Height), 10);
  EXPECT_EQ(made.fresh->Record().i32(rec::picture::Transparent), -2);
  // Making the object uses no slot in the document; that happens when the caller registers it.
  EXPECT_EQ(doc.KindCount(KindOrdinal(TOggettiHel::immagine)), 0);
  EXPECT_TRUE(script_.boxes().empty());
}

TEST_F(DocumentFactories, PicturesOfAnotherDocumentAreCopiedOnce) {
  TAEHset source;
  TAEHset target;
  TAEHoggetto* original = source.ImportImage(writeGif("logo.gif", Qt::blue));
  ASSERT_NE(original, nullptr);
  original->SetAttribute("alt", "logo");
  // Asking for the data file has an effect: the bytes then stand on disk, and the copy below has
  // to fetch them from there and hold them in memory itself.
  ASSERT_FALSE(original->GetDataFile().isEmpty());  // the data now stands in a file of the source

  TAEHset::FactoryResult copy = target.CopyImageObject(*original);
  ASSERT_TRUE(copy.fresh);
  EXPECT_EQ(copy.fresh->Document(), &target);
  // The two records are equal as a whole, which lets the second copy be recognised as the same
  // picture.
  EXPECT_TRUE(copy.fresh->Record() == original->Record());
  ASSERT_NE(copy.fresh->MemoryContent(), nullptr);
  EXPECT_EQ(*copy.fresh->MemoryContent(), readAll(file("logo.gif")));
  EXPECT_EQ(copy.fresh->GetAttribute("alt"), "logo");
  // Ownership moves to the target document, so copy.fresh is empty from here on and the object is
  // reached through this pointer.
  TAEHoggetto* kept = TAEHoggetto::RegisterInSet(std::move(copy.fresh));

  // A second copy finds the equal picture already there.
  TAEHset::FactoryResult again = target.CopyImageObject(*original);
  // A result carries either a fresh object, owned by the caller, or an existing one, owned by the
  // document. For an equal picture it is the second.
  EXPECT_FALSE(again.fresh);
  EXPECT_EQ(again.existing, kept);

  std::unique_ptr<TAEHoggetto> link = source.NewLinkObject("http://x");
  // A link is no picture, so the result holds neither and tests as false.
  EXPECT_FALSE(target.CopyImageObject(*link));
}

// --- file objects --------------------------------------------------------------------

TEST_F(DocumentFactories, FileObjectsCarryACopyInTheTemporaryFolder) {
  TAEHset doc;
  const QString userFile = writeFile("dati.txt", "contenuto");
  TAEHoggetto* first = doc.AddFileObject(userFile);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->Registered());
  EXPECT_EQ(first->Kind(), TOggettiHel::genLink);
  EXPECT_EQ(first->Subtype(), 4);
  EXPECT_EQ(first->GetFileName(), "dati.txt");
  // The object points at the document's own copy, so later changes to the user's file do not reach
  // it.
  EXPECT_TRUE(platform::isInsideFolder(first->ExternalPath(), doc.TempFolder()));
  EXPECT_EQ(readAll(first->ExternalPath()), "contenuto");
  // Its size, as the album lists it, is the file's until a save stores it.
  EXPECT_EQ(first->DataSize(), 9);

  // The same name again gets a name of its own.
  TAEHoggetto* second = doc.AddFileObject(userFile);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(QRegularExpression("^ed[0-9a-f]{6}\\.txt$")
                  .match(QString::fromStdString(second->GetFileName()))
                  .hasMatch())
      << second->GetFileName();
  EXPECT_NE(second->ExternalPath(), first->ExternalPath());

  // Refilling a registered object replaces its temporary copy.
  const QString oldCopy = first->ExternalPath();
  const int index = first->Index();
  // Refilling keeps the object and its slot, so references to it stay valid while name, bytes and
  // size change.
  EXPECT_EQ(doc.AddFileObject(writeFile("altro.bin", "nuovo"), first), first);
  EXPECT_EQ(first->Index(), index);
  EXPECT_EQ(first->GetFileName(), "altro.bin");
  EXPECT_EQ(readAll(first->ExternalPath()), "nuovo");
  EXPECT_EQ(first->DataSize(), 5);
  // The earlier copy was inside the temporary folder and belonged to the object, so it is deleted
  // with the refill.
  EXPECT_FALSE(QFileInfo::exists(oldCopy));
  EXPECT_TRUE(script_.boxes().empty());
}

TEST_F(DocumentFactories, RefillingNeverDeletesAFileOfTheUser) {
  TAEHset doc;
  const QString userFile = writeFile("mio.txt", "mio");
  TAEHoggetto* object = doc.AddFileObject(writeFile("a.txt", "a"));
  ASSERT_NE(object, nullptr);
  object->SetExternalPath(userFile);  // as a loaded record may point at any file
  ASSERT_EQ(doc.AddFileObject(writeFile("b.txt", "b"), object), object);
  // The old path lay outside the document's temporary folder, and that is what spares the file.
  EXPECT_EQ(readAll(userFile), "mio");

  // A missing file leaves the object as it was.
  const QString before = object->ExternalPath();
  EXPECT_EQ(doc.AddFileObject(file("manca.txt"), object), nullptr);
  ASSERT_EQ(script_.boxes().size(), 1u);
  EXPECT_EQ(script_.boxes()[0].text, "File non trovato: " + file("manca.txt"));
  // The source file has to be checked before anything in the object is changed, or a failed refill
  // would lose the old copy and its name.
  EXPECT_EQ(object->ExternalPath(), before);
  EXPECT_EQ(object->GetFileName(), "b.txt");

  // Only a file object of this document can be refilled.
  TAEHoggetto* link = registeredObject(doc, TOggettiHel::internetLink, "http://x");
  // The link is registered in this document but is of another kind, so it is refused and keeps its
  // name.
  EXPECT_EQ(doc.AddFileObject(writeFile("c.txt", "c"), link), nullptr);
  EXPECT_EQ(link->GetName(), "http://x");
}

TEST_F(DocumentFactories, AnObjectHandedOverIsRegisteredOrFreed) {
  TAEHset doc;
  auto handed = std::make_unique<TAEHoggetto>();
  // The plain pointer is taken before the move, to check afterwards that the very same object was
  // registered.
  TAEHoggetto* object = handed.get();
  EXPECT_EQ(doc.AddFileObject(writeFile("dati.txt", "dati"), std::move(handed)), object);
  EXPECT_TRUE(object->Registered());
  EXPECT_EQ(object->Kind(), TOggettiHel::genLink);
  EXPECT_EQ(doc.ObjectAt(KindOrdinal(TOggettiHel::genLink), object->Index()), object);

  // An unregistered object only lent is refused; one handed over with a file
  // that cannot be carried is freed (the leak checker would see it otherwise).
  TAEHoggetto lent;
  EXPECT_EQ(doc.AddFileObject(writeFile("altro.txt", "x"), &lent), nullptr);
  EXPECT_EQ(doc.AddFileObject(file("manca.txt"), std::make_unique<TAEHoggetto>()), nullptr);
  EXPECT_EQ(doc.LiveCount(KindOrdinal(TOggettiHel::genLink)), 1);
  // The one box comes from the missing file; the lent object was refused without a message.
  EXPECT_EQ(script_.boxes().size(), 1u);  // "File non trovato"
}

// --- prototypes ----------------------------------------------------------------------

TEST_F(DocumentFactories, PrototypesBringTheirFilesAlongOnce) {
  TAEHset source;
  TAEHset target;
  TAEHoggetto* data = source.AddFileObject(writeFile("scheda.txt", "file della scheda"));
  ASSERT_NE(data, nullptr);
  TAEHoggetto* proto = registeredObject(source, TOggettiHel::custom);
  proto->SetName("Scheda");
  // The list opens with the byte count of its references: two of four bytes each make 8. The
  // definitions follow straight after them.
  proto->SetContent(int32Bytes({8, data->GetRef(), 0}) + "DEFINIZIONI");
  proto->SetAttrBlock("ATTRIBUTI");

  TAEHoggetto* imported = nullptr;
  // 2 stands for a new copy of a prototype with a file list. Below, 1 means found by name and left
  // alone, and 3 found and refreshed. The next tests but one get 0 both for a copy without a
  // usable list and for a refusal, so the pointer has to be looked at too.
  EXPECT_EQ(target.ImportCustomObject(*proto, false, imported), 2);
  ASSERT_NE(imported, nullptr);
  EXPECT_TRUE(imported->Registered());
  EXPECT_EQ(imported->GetName(), "Scheda");
  ASSERT_EQ(target.LiveCount(KindOrdinal(TOggettiHel::genLink)), 1);
  TAEHoggetto* copied = target.ObjectAt(KindOrdinal(TOggettiHel::genLink), 0);
  EXPECT_EQ(copied->GetFileName(), "scheda.txt");
  EXPECT_EQ(copied->Subtype(), 4);
  // The file is carried over as a copy in the target's own folder, so the target does not depend
  // on the source document staying open.
  EXPECT_TRUE(platform::isInsideFolder(copied->ExternalPath(), target.TempFolder()));
  EXPECT_EQ(readAll(copied->ExternalPath()), "file della scheda");
  // The reference list names the copy; the zero entry names no file and stays.
  EXPECT_EQ(*imported->MemoryContent(), int32Bytes({8, copied->GetRef(), 0}) + "DEFINIZIONI");
  EXPECT_EQ(*imported->AttrBlock(), "ATTRIBUTI");
  EXPECT_EQ(imported->Record().i32(rec::custom::ContentSize), imported->MemoryContent()->size());

  // Found by name (any case) and left alone...
  proto->SetName("SCHEDA");
  TAEHoggetto* again = nullptr;
  EXPECT_EQ(target.ImportCustomObject(*proto, false, again), 1);
  EXPECT_EQ(again, imported);
  // ...or refreshed, reusing the file object of the same name.
  proto->SetAttrBlock("NUOVI");
  EXPECT_EQ(target.ImportCustomObject(*proto, true, again), 3);
  EXPECT_EQ(again, imported);
  // The refresh found "scheda.txt" already in the target and filled that object again, so there is
  // still one file and one prototype.
  EXPECT_EQ(target.LiveCount(KindOrdinal(TOggettiHel::genLink)), 1);
  EXPECT_EQ(target.LiveCount(KindOrdinal(TOggettiHel::custom)), 1);
  EXPECT_EQ(*imported->AttrBlock(), "NUOVI");
  // A refresh takes over the source's spelling of the name as well.
  EXPECT_EQ(imported->GetName(), "SCHEDA");

  std::vector<TAEHoggetto*> users;
  // Goes the other way, from a file object to the prototypes whose lists name it.
  target.FindCustomUsers(*copied, users);
  EXPECT_EQ(users, std::vector<TAEHoggetto*>{imported});
  // Emptied first, so that an empty list afterwards speaks for the second search alone.
  users.clear();
  target.FindCustomUsers(*target.SettingsObject(), users);
  EXPECT_TRUE(users.empty());
  EXPECT_TRUE(script_.boxes().empty());
}

// The template names a prototype's files by their places in its list
// ("!ReCF:" + the place): an entry that brings no file (a zero, a file gone, a
// reference to no file object) stays as 0, so the files after it keep theirs.
TEST_F(DocumentFactories, APrototypesFilesKeepTheirPlacesInTheCopy) {
  TAEHset source;
  TAEHset target;
  TAEHoggetto* gone = source.AddFileObject(writeFile("vecchio.txt", "vecchio"));
  TAEHoggetto* first = source.AddFileObject(writeFile("primo.js", "uno()"));
  TAEHoggetto* second = source.AddFileObject(writeFile("secondo.css", "p{}"));
  TAEHoggetto* page = registeredObject(source, TOggettiHel::testoHtml, "Pagina");
  ASSERT_TRUE(gone && first && second && page);
  // The reference is saved while the object is live; once cleared, the object serves as the "file
  // gone" entry of the list.
  const ObjectRef goneRef = gone->GetRef();
  gone->Clear();
  TAEHoggetto* proto = registeredObject(source, TOggettiHel::custom);
  proto->SetName("Posti");
  // Five references of four bytes make 20. By place they are: zero, the script, the file gone, a
  // page that is no file object, and the style sheet.
  proto->SetContent(int32Bytes({20, 0, first->GetRef(), goneRef, page->GetRef(), second->GetRef()}) + "DEF");

  TAEHoggetto* imported = nullptr;
  EXPECT_EQ(target.ImportCustomObject(*proto, false, imported), 2);
  ASSERT_NE(imported, nullptr);
  const PrototypeFileList list = ReadPrototypeFileList(imported->ContentBytes());
  ASSERT_EQ(list.refs.size(), 5u);
  EXPECT_EQ(list.refs[0], 0);
  // Place 2 is the file gone and place 3 the page; both turn to 0, while the two real files stay
  // at places 1 and 4.
  EXPECT_EQ(list.refs[2], 0);
  EXPECT_EQ(list.refs[3], 0);
  TAEHoggetto* firstCopy = target.ObjectByRef(list.refs[1]);
  TAEHoggetto* secondCopy = target.ObjectByRef(list.refs[4]);
  ASSERT_TRUE(firstCopy && secondCopy);
  EXPECT_EQ(firstCopy->GetFileName(), "primo.js");
  EXPECT_EQ(secondCopy->GetFileName(), "secondo.css");
  // The definitions begin at byte 24, after the count (4 bytes) and the references (20 bytes).
  EXPECT_EQ(imported->ContentBytes().mid(list.definitions), "DEF");

  // Refreshed from the source, the places stay as they were.
  TAEHoggetto* again = nullptr;
  EXPECT_EQ(target.ImportCustomObject(*proto, true, again), 3);
  EXPECT_EQ(again, imported);
  // Equal references show that the refresh reused the file objects of the first import and added
  // none.
  EXPECT_EQ(ReadPrototypeFileList(imported->ContentBytes()).refs, list.refs);
  EXPECT_TRUE(script_.boxes().empty());
}

TEST_F(DocumentFactories, PrototypesWithoutOrWithABrokenReferenceList) {
  TAEHset source;
  TAEHset target;
  TAEHoggetto* small = registeredObject(source, TOggettiHel::custom);
  small->SetName("Piccolo");
  // Two bytes are too short to hold even the count, so they are all taken as definitions; the copy
  // gets a count of 0 in front, and with it a well-formed list.
  small->SetContent("ab");
  TAEHoggetto* result = nullptr;
  EXPECT_EQ(target.ImportCustomObject(*small, false, result), 0);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(*result->MemoryContent(), int32Bytes({0}) + "ab");

  // A prototype without content still arrives with its name and definitions.
  TAEHoggetto* empty = registeredObject(source, TOggettiHel::custom);
  empty->SetName("Vuoto");
  empty->SetAttrBlock("DEF");
  EXPECT_EQ(target.ImportCustomObject(*empty, false, result), 0);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->GetName(), "Vuoto");
  // Missing content stays missing: no empty list is made up for it, unlike the two-byte case
  // above.
  EXPECT_FALSE(result->HasContent());
  EXPECT_EQ(*result->AttrBlock(), "DEF");

  TAEHoggetto* broken = registeredObject(source, TOggettiHel::custom);
  broken->SetName("Rotto");
  // The count promises 1000 bytes of references, but only four follow. The import is refused with
  // a message.
  broken->SetContent(int32Bytes({1000, 1}));
  EXPECT_EQ(target.ImportCustomObject(*broken, false, result), 0);
  // The variable still pointed at the previous copy, so the call has to reset it; otherwise a
  // caller would take the old prototype for the new one.
  EXPECT_EQ(result, nullptr);
  ASSERT_EQ(script_.boxes().size(), 1u);
  EXPECT_EQ(script_.boxes()[0].text, "Error in custom comp.");
  EXPECT_EQ(target.LiveCount(KindOrdinal(TOggettiHel::custom)), 2);
}

// --- links and picture instances -----------------------------------------------------

TEST(DocumentFactoriesLinks, NewLinkObjectsTakeTheirSubtypeFromTheAddress) {
  TAEHset doc;
  // The address prefix decides the subtype and its case matters: "mailto:" gives 8, but "MAILTO:"
  // falls to 4, like any address in the table that matches no known prefix.
  const struct {
    const char* address;
    int subtype;
  } cases[] = {
      {"mailto:chi@dove.it", 8}, {"oxel://libro.aeh|3", 6}, {"http://www.x.it", 7},
      {"ftp://x", 4},            {"MAILTO:chi@dove.it", 4}, {"", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    std::unique_ptr<TAEHoggetto> link = doc.NewLinkObject(c.address);
    EXPECT_EQ(link->Kind(), TOggettiHel::internetLink);
    EXPECT_EQ(link->Subtype(), c.subtype);
    EXPECT_EQ(link->GetName(), c.address);
    EXPECT_FALSE(link->Registered());
    EXPECT_EQ(link->Document(), &doc);
  }
  // Several links have been made by now, and none has taken a slot, since each stayed with its
  // caller.
  EXPECT_EQ(doc.KindCount(KindOrdinal(TOggettiHel::internetLink)), 0);
  // The address has 207 characters; the name keeps 127 of them.
  EXPECT_EQ(doc.NewLinkObject("http://" + std::string(200, 'a'))->GetName().size(), 127u);
}

TEST(DocumentFactoriesLinks, PictureInstances) {
  testing_support::MessageScript script;
  TAEHset doc;

  // No picture at all: the four sizes are 100.
  std::unique_ptr<TAEHoggetto> bare = doc.AddImmagineNew(nullptr);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->Subtype(), 1);
  EXPECT_FALSE(bare->Registered());
  // -1 says that the instance shows no picture, which is possible here because the document holds
  // none yet.
  EXPECT_EQ(bare->Record().i32(rec::instance::Picture), -1);
  EXPECT_EQ(bare->GetName(), "");
  for (int offset : {rec::instance::Width15, rec::instance::Height17, rec::instance::Width19, rec::instance::Height21})
    EXPECT_EQ(bare->Record().i16(offset), 100);
  EXPECT_EQ(bare->PlacementCode(), 4);
  EXPECT_EQ(bare->Record().u8(rec::instance::Byte14), 0);
  EXPECT_EQ(bare->Record().u8(rec::instance::Byte23), 0);

  TAEHoggetto* picture = fixtures::pictureObject(doc, "foto.gif", "x");
  picture->SetName("foto");
  // Width and height differ so that a swap of the two would show in the checks below.
  picture->Record().setI16(rec::picture::Width, 30);
  picture->Record().setI16(rec::picture::Height, 20);
  // Each byte gets a value that depends on its place, so a copy that is shifted or cut short would
  // fail the comparison.
  for (int i = 0; i < rec::picture::ZoneBytes; ++i)
    picture->Record().setU8(rec::picture::Zones + i, static_cast<std::uint8_t>(i));

  // Without a picture, picture 0 stands in; its zones come along.
  std::unique_ptr<TAEHoggetto> instance = doc.AddImmagineNew(nullptr);
  EXPECT_EQ(instance->Record().i32(rec::instance::Picture), picture->Index());
  EXPECT_EQ(instance->GetName(), "foto");
  EXPECT_EQ(instance->Record().i16(rec::instance::Width15), 30);
  EXPECT_EQ(instance->Record().i16(rec::instance::Width19), 30);
  EXPECT_EQ(instance->Record().i16(rec::instance::Height17), 20);
  EXPECT_EQ(instance->Record().i16(rec::instance::Height21), 20);
  EXPECT_EQ(std::memcmp(instance->Record().data() + rec::instance::Zones,
                        picture->Record().data() + rec::picture::Zones, rec::picture::ZoneBytes),
            0);

  // With this switch off, the instance no longer takes over the picture's name.
  doc.InstanceNames = false;
  EXPECT_EQ(doc.AddImmagineNew(picture)->GetName(), "");

  // An unregistered picture is registered, and its zones are not copied.
  TAEHset::FactoryResult loose = doc.MakeImageObject("", false, 1, 1);
  script.clear();  // its "File non trovato" is not what this test is about
  ASSERT_TRUE(loose.fresh);
  // The 7s are there to be missed: finding one in the instance would mean that the zones had been
  // copied.
  std::memset(loose.fresh->Record().data() + rec::picture::Zones, 7, rec::picture::ZoneBytes);
  // Kept because the call below takes the owning pointer; the picture itself lives on in the
  // document.
  TAEHoggetto* handed = loose.fresh.get();
  std::unique_ptr<TAEHoggetto> ofLoose = doc.AddImmagineNew(std::move(loose.fresh));
  EXPECT_TRUE(handed->Registered());
  EXPECT_EQ(ofLoose->Record().i32(rec::instance::Picture), handed->Index());
  EXPECT_NE(ofLoose->Record().u8(rec::instance::Zones), 7);

  // A picture only lent, not handed over, cannot be taken over: no instance.
  TAEHset::FactoryResult lent = doc.MakeImageObject("", false, 1, 1);
  script.clear();
  // Passing the plain pointer leaves ownership with the test. Registering the picture here would
  // give it two owners, so it must stay unregistered.
  EXPECT_EQ(doc.AddImmagineNew(lent.fresh.get()), nullptr);
  EXPECT_FALSE(lent.fresh->Registered());

  // A picture of another document is refused.
  TAEHset other;
  TAEHoggetto* foreign = fixtures::pictureObject(other, "altro.gif", "y");
  EXPECT_EQ(doc.AddImmagineNew(foreign), nullptr);
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, "Different AEHset in AddImmagineNew!");
}

// --- hypertext links and the CD folder -----------------------------------------------

TEST(DocumentFactoriesLinks, HypertextLinks) {
  TAEHset doc;
  // These two values feed the results: "/docs" is the folder that relative links start from, and 3
  // is the page of a link that names none.
  doc.SetAEHFileNameField("/docs/libro.aeh");
  doc.Header().setI32(hdr::StartPage, 3);
  // Each row gives a link, the page passed in, and the expected result. When the link is no
  // hypertext, the page passed in comes back untouched, 5 in both rows.
  const struct {
    const char* name;
    const char* link;
    int pageIn;
    bool hypertext;
    const char* file;
    bool thisDocument;
    int page;
  } cases[] = {
      {"not a hypertext", "http://www.x.it", 5, false, "", false, 5},
      {"scheme in capitals", "OXEL://altro.aeh|1", 5, false, "", false, 5},
      {"other file without bar", "oxel://altro.aeh", 0, true, "/docs/altro.aeh", false, 3},
      {"short form", "oxel:altro.aeh|7", 0, true, "/docs/altro.aeh", false, 7},
      {"nothing after bar", "oxel://altro.aeh|", 0, true, "/docs/altro.aeh", false, -2},
      {"not a number", "oxel://altro.aeh|sette", 0, true, "/docs/altro.aeh", false, 0},
      {"negative", "oxel://altro.aeh|-4", 0, true, "/docs/altro.aeh", false, 0},
      {"twelve characters at most", "oxel://altro.aeh|000000000012345", 0, true, "/docs/altro.aeh", false, 12},
      {"subfolder with backslash", "oxel://sub\\altro.aeh|2", 0, true, "/docs/sub/altro.aeh", false, 2},
      {"other folder with drive", "oxel://d:\\altrove\\x.aeh|2", 0, true, "/altrove/x.aeh", false, 2},
      {"this document", "oxel:///DOCS/Libro.aeh|4", 0, true, "/docs/libro.aeh", true, 4},
      {"this document written with a drive", "oxel://C:\\docs\\libro.aeh|4", 0, true, "/docs/libro.aeh", true, 4},
      {"this document by its name alone", "oxel://libro.aeh", 0, true, "/docs/libro.aeh", true, 3},
      // The page part follows the last "|": a file name may hold one.
      {"file name with a bar", "oxel://a|b.aeh|5", 0, true, "/docs/a|b.aeh", false, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The page part has several outcomes: without a bar it is the start page, 3; with nothing
    // after the bar it is -2; text or a negative number gives 0. Of "000000000012345" the first
    // twelve characters count, ten zeros and "12", so the page is 12.
    const TAEHset::HypertextLink r = doc.ParseHypertextLink(c.link, c.pageIn);
    EXPECT_EQ(r.isHypertext, c.hypertext);
    EXPECT_EQ(r.file, QString::fromLatin1(c.file));
    // The document recognises itself whatever the case or the drive letter in the link, and then
    // answers with its own spelling of the path.
    EXPECT_EQ(r.thisDocument, c.thisDocument);
    EXPECT_EQ(r.page, c.page);
  }
}

TEST(DocumentFactoriesLinks, TheCdFolderReplacesEveryCdDrivePrefix) {
  const QString key = QString::fromLatin1(CdDriveKey);
  // The folder is written before it is read, so the test does not depend on what another one
  // stored.
  WriteRegString(key, "cddrive", "D:\\cd\\");
  TAEHset doc;
  // The stored folder ends with a backslash and exactly one stands in the result; the next check
  // shows the same when the text after the prefix brings its own.
  EXPECT_EQ(doc.ResolveCdDrive("cddrive:file.htm", false), "D:\\cd\\file.htm");
  EXPECT_EQ(doc.ResolveCdDrive("cddrive:\\img\\a.gif", false), "D:\\cd\\img\\a.gif");
  // The prefix is found whatever its case, and a second one in the same text is replaced too.
  EXPECT_EQ(doc.ResolveCdDrive("CDDrive:a|cddrive:b", false), "D:\\cd\\a|D:\\cd\\b");
  EXPECT_EQ(doc.ResolveCdDrive("nessun prefisso", false), "nessun prefisso");

  // A hypertext on the CD is opened through a native path.
  const TAEHset::HypertextLink link = doc.ParseHypertextLink("oxel://cddrive:guida.aeh|1", 0);
  // The drive letter is dropped and backslashes become slashes, so "D:\cd\" leads to "/cd/".
  EXPECT_EQ(link.file, "/cd/guida.aeh");
  EXPECT_EQ(link.page, 1);

  // A folder whose name holds the prefix is put in once, not searched again.
  WriteRegString(key, "cddrive", "X:\\cddrive:\\");
  EXPECT_EQ(doc.ResolveCdDrive("cddrive:f", false), "X:\\cddrive:\\f");
}

TEST(DocumentFactoriesLinks, TheCdFolderIsAskedForOnlyWhenAllowed) {
  const QString key = QString::fromLatin1(CdDriveKey);
  WriteRegString(key, "cddrive", "");
  TAEHset doc;
  // With no folder stored and no handler set, the prefix shrinks to a lone backslash; being
  // allowed to ask changes nothing.
  EXPECT_EQ(doc.ResolveCdDrive("cddrive:file.htm", true), "\\file.htm");  // no way to ask

  QStringList asked;
  // Records each question and answers with a folder, so the test can count how often the user
  // would be asked.
  doc.AskCdFolder = [&](const QString& text) {
    asked << text;
    return QStringLiteral("/media/cdrom/");
  };
  // The handler exists now, but false forbids asking, and the result is the same as without a
  // handler.
  EXPECT_EQ(doc.ResolveCdDrive("cddrive:file.htm", false), "\\file.htm");
  EXPECT_TRUE(asked.isEmpty());
  // The slash that ends the answer gives way to the joining backslash, so the two do not stand
  // side by side.
  EXPECT_EQ(doc.ResolveCdDrive("cddrive:file.htm", true), "/media/cdrom\\file.htm");
  EXPECT_EQ(asked, QStringList{"Selezionare percorso per il CD / Cambiare CD:"});
  // What is stored is the answer as given, with its closing slash; the joining changes the result,
  // not the option.
  EXPECT_EQ(ReadRegString(key, "cddrive"), "/media/cdrom/");

  // A page value of -2 lets a hypertext link ask; the answer is kept, so once is enough.
  WriteRegString(key, "cddrive", "");
  EXPECT_EQ(doc.ParseHypertextLink("oxel://cddrive:guida.aeh", -2).file, "/media/cdrom/guida.aeh");
  EXPECT_EQ(doc.ParseHypertextLink("oxel://cddrive:guida.aeh", -2).file, "/media/cdrom/guida.aeh");
  // One question from the part above and one from the first of the two links; the second link
  // finds the stored folder.
  EXPECT_EQ(asked.size(), 2);

  // A cancelled question leaves the folder empty.
  WriteRegString(key, "cddrive", "");
  // A null string plays the cancelled dialog.
  doc.AskCdFolder = [](const QString&) { return QString(); };
  EXPECT_EQ(doc.ResolveCdDrive("cddrive:x", true), "\\x");
  EXPECT_EQ(ReadRegString(key, "cddrive"), "");
}
