// Pictures and data files of document objects: extraction into the temporary
// folder, the picture cache, instance pictures and the bitmap export.

#include "document/document_access.h"
#include "document/picture.h"
#include "foundation/program_state.h"
#include "picture_fixtures.h"
#include "platform/paths.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray pictureFileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A picture view that records what the cache tells it.
class FakeImageView : public DocumentImageView {
 public:
  explicit FakeImageView(const void* shown) : shown_(shown) {}
  const void* ShownPicture() const override { return shown_; }
  void StopAnimation() override { ++stops; }
  void ForgetPicture() override {
    ++forgets;
    shown_ = nullptr;
  }
  int stops = 0;
  int forgets = 0;

 private:
  const void* shown_;
};

} // namespace

TEST(ObjectPictures, APictureIsExtractedOnceAndThenComesFromTheCache) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  const QByteArray gif = fixtures::gifBytes(7, 5, Qt::red);
  TAEHoggetto* picture = fixtures::pictureObject(doc, "rosso.gif", gif);
  picture->Record().setI16(rec::picture::Width, 0);
  picture->Record().setI16(rec::picture::Height, 0);

  TAEHpicture* decoded = picture->GetPicture();
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(decoded->width(), 7);
  EXPECT_EQ(picture->Record().i16(rec::picture::Width), 7);
  EXPECT_EQ(picture->Record().i16(rec::picture::Height), 5);
  // The data now lives in a file of the temporary folder, no longer in memory.
  EXPECT_FALSE(picture->HasContent());
  EXPECT_TRUE(platform::isInsideFolder(picture->ExternalPath(), aeh::TempFolder(doc)));
  EXPECT_EQ(QFileInfo(picture->ExternalPath()).fileName(), "rosso.gif");
  EXPECT_EQ(pictureFileBytes(picture->ExternalPath()), gif);

  EXPECT_EQ(picture->GetPicture(), decoded);
  EXPECT_EQ(picture->GetDataFile(), picture->ExternalPath());
  EXPECT_EQ(aeh::CachedPictureCount(doc), 1);
  EXPECT_TRUE(aeh::IsCachedGif(doc, decoded));
}

TEST(ObjectPictures, TheCacheEvictsTheOldestPastItsLimitAndTellsTheViews) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  aeh::SetMaxCachedPictures(doc, 20);
  const QByteArray gif = fixtures::gifBytes(2, 2, Qt::blue);
  std::vector<TAEHoggetto*> pictures;
  for (int i = 0; i < 21; ++i) {
    const std::string name = std::string("p").append(std::to_string(i)).append(".gif");
    pictures.push_back(fixtures::pictureObject(doc, name, gif));
  }

  FakeImageView firstView(pictures[0]->GetPicture());
  FakeImageView otherView(pictures[1]->GetPicture());
  aeh::RegisterImageView(doc, &firstView);
  aeh::RegisterImageView(doc, &otherView);
  for (int i = 2; i < 20; ++i) ASSERT_NE(pictures[static_cast<std::size_t>(i)]->GetPicture(), nullptr);
  EXPECT_EQ(aeh::CachedPictureCount(doc), 20);
  EXPECT_EQ(firstView.forgets, 0);

  ASSERT_NE(pictures[20]->GetPicture(), nullptr);
  EXPECT_EQ(aeh::CachedPictureCount(doc), 20);
  EXPECT_EQ(aeh::CachedPicture(doc, pictures[0]), nullptr);
  EXPECT_NE(aeh::CachedPicture(doc, pictures[1]), nullptr);
  EXPECT_EQ(firstView.stops, 1);
  EXPECT_EQ(firstView.forgets, 1);
  EXPECT_EQ(otherView.forgets, 0);

  // The evicted picture is decoded again on demand, now pushing out the next oldest.
  EXPECT_NE(pictures[0]->GetPicture(), nullptr);
  EXPECT_EQ(otherView.forgets, 1);
  EXPECT_EQ(firstView.forgets, 1);  // unregistered at its eviction
}

// Decoded pictures count by their size: the cached ones stay within
// MaxCacheBytes, the oldest going first; a picture whose file declares more
// than a picture may take is never decoded, and stays a placeholder that says
// so (here a 35-byte GIF of 65,535 x 1,100 pixels, 288 MB drawn).
TEST(ObjectPictures, TheCacheKeepsWithinItsBytesAndATooLargePictureIsAPlaceholder) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  const QByteArray gif = fixtures::gifBytes(100, 100, Qt::blue);
  std::vector<TAEHoggetto*> pictures;
  for (int i = 0; i < 3; ++i)
    pictures.push_back(fixtures::pictureObject(doc, std::string("b").append(std::to_string(i)).append(".gif"), gif));
  const std::int64_t each = pictures[0]->GetPicture()->DecodedBytes();
  ASSERT_GE(each, 100 * 100 * 4);
  aeh::SetPictureLimits(doc, 20, 2 * each + each / 2, std::int64_t{256} << 20);
  ASSERT_FALSE(pictures[1]->GetPicture()->empty());
  EXPECT_EQ(aeh::CachedPictureBytes(doc), 2 * each);
  ASSERT_FALSE(pictures[2]->GetPicture()->empty());
  EXPECT_EQ(aeh::CachedPictureCount(doc), 2);
  EXPECT_EQ(aeh::CachedPictureBytes(doc), 2 * each);
  EXPECT_EQ(aeh::CachedPicture(doc, pictures[0]), nullptr);

  aeh::SetPictureLimits(doc, 20, std::int64_t{512} << 20, std::int64_t{256} << 20);
  TAEHoggetto* huge = fixtures::pictureObject(doc, "enorme.gif", fixtures::wideScreenGifBytes(65535, 1100));
  huge->Record().setI16(rec::picture::Width, 120);
  TAEHpicture* shown = huge->GetPicture();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->empty());
  EXPECT_EQ(shown->DeclaredSize(), QSize(65535, 1100));
  EXPECT_EQ(shown->TooLargeMessage(), "Immagine troppo grande per essere mostrata (65535 x 1100 pixel)");
  EXPECT_EQ(huge->Record().i16(rec::picture::Width), 120);  // the record keeps its size
  EXPECT_EQ(huge->GetPicture(), shown);                      // decided once
  EXPECT_EQ(aeh::CachedPictureBytes(doc), 2 * each);
}

// A GIF draws its first frame on a screen of its own: one whose screen and
// frame of 8,000 x 6,000 pixels each take more together (432 MB) than a
// picture may, though the screen alone (192 MB) would not. It says so, as a
// picture too large does, instead of showing nothing at all.
TEST(ObjectPictures, AGifWhoseScreenAndFrameTogetherAreTooLargeIsAPlaceholder) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  TAEHoggetto* huge = fixtures::pictureObject(doc, "incollata.gif", fixtures::fullScreenGifBytes(8000, 6000));
  TAEHpicture* shown = huge->GetPicture();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->empty());
  EXPECT_TRUE(shown->TooLarge());
  EXPECT_EQ(shown->TooLargeMessage(), "Immagine troppo grande per essere mostrata (8000 x 6000 pixel)");

  // What a small one costs is the same count.
  TAEHoggetto* small = fixtures::pictureObject(doc, "piccola.gif", fixtures::fullScreenGifBytes(20, 10));
  EXPECT_EQ(TGraphic::leastDecodedBytesOfFile(small->GetDataFile()), 20 * 10 * 9);
}

TEST(ObjectPictures, AnImageViewAndItsDocumentLetEachOtherGo) {
  const QByteArray gif = fixtures::gifBytes(2, 2, Qt::green);
  for (const bool windowClosing : {false, true}) {
    SCOPED_TRACE(windowClosing ? "while the main window closes" : "while it is open");
    auto doc = aeh::MakeDocument();
    TAEHoggetto* picture = fixtures::pictureObject(*doc, "verde.gif", gif);
    {
      FakeImageView gone(picture->GetPicture());
      aeh::RegisterImageView(*doc, &gone);
    }
    picture->UncachePicture();  // the eviction does not reach the view that went
    FakeImageView staying(picture->GetPicture());
    aeh::RegisterImageView(*doc, &staying);
    {
      struct Closing {
        explicit Closing(bool on) { MainWindowClosing = on; }
        ~Closing() { MainWindowClosing = false; }
      } closing(windowClosing);
      doc.reset();
    }
    EXPECT_EQ(staying.forgets, windowClosing ? 0 : 1);
  }  // the view goes after its document without coming back to it
}

TEST(ObjectPictures, InstancesShowTheirPictureAndRollover) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  TAEHoggetto* opaque = fixtures::pictureObject(doc, "pieno.jpg", fixtures::jpegBytes(4, 4, Qt::green));
  TAEHoggetto* seeThrough = fixtures::pictureObject(doc, "vuoto.gif", fixtures::gifBytes(4, 4, Qt::green, true));

  std::unique_ptr<TAEHoggetto> instance = aeh::AddImmagineNew(doc, opaque);
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->GetPicture(), opaque->GetPicture());
  EXPECT_TRUE(instance->PictureIsOpaque());
  EXPECT_EQ(instance->RolloverPicture(), nullptr);

  instance->Record().setI32(rec::instance::Rollover, seeThrough->Index());
  EXPECT_EQ(instance->RolloverPicture(), seeThrough->GetPicture());
  EXPECT_FALSE(seeThrough->PictureIsOpaque());

  instance->Record().setI32(rec::instance::Picture, -1);
  EXPECT_EQ(instance->GetPicture(), nullptr);
  EXPECT_TRUE(instance->PictureIsOpaque());  // no picture counts as opaque

  // Other kinds have no picture.
  std::unique_ptr<TAEHoggetto> link = aeh::NewLinkObject(doc, "http://x");
  EXPECT_EQ(link->GetPicture(), nullptr);
  EXPECT_EQ(link->RolloverPicture(), nullptr);
}

TEST(ObjectPictures, DataFilesAreWrittenWhereAskedAndNeverHalfWay) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  QTemporaryDir out;
  const QByteArray data("dati del file", 13);
  TAEHoggetto* picture = fixtures::pictureObject(doc, "a.gif", data);

  // From memory, into a folder that is made on the way.
  const QString nested = out.filePath("uno/due/dati.bin");
  ASSERT_TRUE(picture->SaveDataToFile(nested));
  EXPECT_EQ(pictureFileBytes(nested), data);

  // From the external file once the data has been extracted.
  const QString extracted = picture->GetDataFile();
  ASSERT_FALSE(extracted.isEmpty());
  const QString second = out.filePath("copia.bin");
  ASSERT_TRUE(picture->SaveDataToFile(second));
  EXPECT_EQ(pictureFileBytes(second), data);

  // An object whose data cannot be read: false, and the file that was there stays whole.
  ASSERT_TRUE(fixtures::writeBytes(second, "prima"));
  TAEHoggetto empty;
  EXPECT_FALSE(empty.SaveDataToFile(second));
  EXPECT_EQ(pictureFileBytes(second), "prima");
  TAEHoggetto gone;
  gone.SetExternalPath(out.filePath("non-esiste.bin"));
  EXPECT_FALSE(gone.SaveDataToFile(second));
  EXPECT_EQ(pictureFileBytes(second), "prima");
  EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{"copia.bin"});
}

TEST(ObjectPictures, ExtractionKeepsRecordNamesInsideTheTemporaryFolder) {
  testing_support::MessageScript script;
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  const QString temp = aeh::TempFolder(doc);
  for (const std::string& hostile : {std::string("../../x"), std::string("..\\..\\x"), std::string("/etc/x"),
                                     std::string("c:\\windows\\x")}) {
    SCOPED_TRACE(hostile);
    TAEHoggetto* picture = fixtures::pictureObject(doc, "tmp.gif", "bytes");
    picture->Record().setStr(rec::picture::FileName, rec::picture::FileNameCapacity, hostile);
    const QString file = picture->GetDataFile();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(platform::isInsideFolder(file, temp));
    EXPECT_TRUE(QFileInfo(file).fileName() == "x" || QFileInfo(file).fileName().startsWith("re"));
  }
  EXPECT_FALSE(QFileInfo::exists(temp + "../../x"));
  EXPECT_FALSE(QFileInfo::exists(temp + "../x"));
  // A name that is nothing but ".." still gives a file of the folder.
  TAEHoggetto* dots = fixtures::pictureObject(doc, "tmp.gif", "bytes");
  dots->Record().setStr(rec::picture::FileName, rec::picture::FileNameCapacity, "..");
  EXPECT_TRUE(platform::isInsideFolder(dots->GetDataFile(), temp));
  EXPECT_TRUE(script.boxes().empty());
}

TEST(ObjectPictures, DataFileWithoutNameOrWithUnreadableData) {
  testing_support::MessageScript script;
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  // Without content the external path is the data file.
  TAEHoggetto external;
  external.SetExternalPath("/some/where.dat");
  EXPECT_EQ(external.GetDataFile(), "/some/where.dat");

  // Content but no file name: nothing, and the external path is emptied.
  auto block = std::make_unique<TAEHoggetto>();
  block->SetKind(TOggettiHel::dbloc);
  block->SetDocument(&doc);
  block->SetContent("x");
  block->SetExternalPath("/old/path");
  EXPECT_EQ(block->GetDataFile(), QString());
  EXPECT_TRUE(block->ExternalPath().isEmpty());
  EXPECT_TRUE(script.boxes().empty());

  // Content standing in a document file that is not open cannot be extracted.
  TAEHoggetto* picture = fixtures::pictureObject(doc, "perso.gif", QByteArray());
  picture->DropContent();
  picture->SetContentInFile(true);
  picture->Record().setI32(rec::picture::DataSize, 100);
  EXPECT_EQ(picture->GetDataFile(), QString());
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_TRUE(script.boxes()[0].text.startsWith(
      "Lo spazio su HD potrebbe essere insufficiente! Errore nella scorporazione file: "));
  EXPECT_TRUE(picture->HasContent());  // the object keeps its content block
}

TEST(ObjectPictures, ExportAsBitmapDrawsOnWhiteAndLeavesTheCache) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  QTemporaryDir out;
  TAEHoggetto* picture = fixtures::pictureObject(doc, "trasp.gif", fixtures::gifBytes(5, 3, Qt::red, true));
  ASSERT_TRUE(picture->ExportAsBitmap(out.filePath("immagine.png")));
  EXPECT_FALSE(QFileInfo::exists(out.filePath("immagine.png")));
  const QImage bitmap(out.filePath("immagine.bmp"));
  ASSERT_FALSE(bitmap.isNull());
  EXPECT_EQ(bitmap.size(), QSize(5, 3));
  EXPECT_EQ(bitmap.pixelColor(0, 0), QColor(Qt::white));  // the transparent corner
  EXPECT_EQ(bitmap.pixelColor(4, 2), QColor(Qt::red));
  EXPECT_EQ(aeh::CachedPictureCount(doc), 0);

  // An instance exports its picture too; a name without extension gets ".bmp".
  std::unique_ptr<TAEHoggetto> instance = aeh::AddImmagineNew(doc, picture);
  ASSERT_TRUE(instance->ExportAsBitmap(out.filePath("istanza")));
  EXPECT_EQ(QImage(out.filePath("istanza.bmp")).size(), QSize(5, 3));
  EXPECT_EQ(aeh::CachedPictureCount(doc), 0);

  std::unique_ptr<TAEHoggetto> link = aeh::NewLinkObject(doc, "http://x");
  EXPECT_FALSE(link->ExportAsBitmap(out.filePath("link.bmp")));
  EXPECT_FALSE(QFileInfo::exists(out.filePath("link.bmp")));
}
