// The picture gallery made headless over a document: pictures written into a
// temporary folder, converted and imported, index and detail pages built as
// markup.

#include "converters/picture_gallery.h"
#include "converters/window_features.h"
#include "document/document_access.h"
#include "document/page_object.h"
#include "document/picture.h"
#include "document/page_text_services.h"
#include "document/record_layout.h"
#include "foundation/jpeg_codec.h"
#include "foundation/resample_filters.h"
#include "page_fixtures.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace pagefixtures;

// Counts occurrences that do not overlap, since the search resumes behind the one found. The part
// must not be empty, or the search would never advance.
int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// A page that does not exist gives an empty text, so a wrong index shows up as a failed comparison
// and not as a crash.
std::string pageText(const TAEHset& doc, int page) {
  const TAEHoggetto* object = aeh::ObjectAt(doc, PageKind, page);
  return object ? std::string(StoredPageText(object->ContentBytes())) : std::string();
}

// The tag that starts a link to a page: kind 00, then the page index as six hexadecimal digits.
// Page 18 gives "<$00000012>". The buffer holds the six digits and the closing zero.
std::string pageLinkTo(int page) {
  char digits[7];
  std::snprintf(digits, sizeof digits, "%06x", page);
  return std::string("<$00") + digits + ">";
}

// The indexes of the picture instances a text shows, in order.
std::vector<int> instancesIn(const std::string& text) {
  // Kind 10 marks a picture instance, and its index is read as hexadecimal: "<$1000000c>" yields
  // 12. The index is that of the instance, not of the picture it shows; the instance's record
  // leads on to the picture.
  std::vector<int> found;
  static const QRegularExpression instance(QStringLiteral("<\\$10([0-9a-f]{6})>"));
  for (const QRegularExpressionMatch& match : instance.globalMatch(QString::fromLatin1(text)))
    found.push_back(match.captured(1).toInt(nullptr, 16));
  return found;
}

// Each test gets its own temporary folder, document and default settings, so it can change the
// settings freely and sets just what it is about.
class PictureGalleryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    aeh::New(doc);
    // The page the gallery starts from. It already has text, which lets the tests see that the
    // album is added after it.
    shown = addPage(doc, "<Z S0 >Le mie foto")->Index();
  }

  // Writes a picture of one colour and returns its full path. The format decides how it is
  // encoded, whatever the extension says. The name may contain a subfolder, which must exist
  // already.
  QString writePicture(const QString& name, QSize size, const char* format, QColor color = QColor(200, 40, 40)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    const QString path = folder.filePath(name);
    EXPECT_TRUE(image.save(path, format));
    return path;
  }

  // The pictures differ in width (200 to 211) and in colour, so no two files are alike. The
  // numbers are padded to two digits, foto00 to foto11.
  QStringList twelvePictures() {
    QStringList files;
    for (int i = 0; i < 12; ++i)
      files << writePicture(QStringLiteral("foto%1.jpg").arg(i, 2, 10, QLatin1Char('0')), QSize(200 + i, 100), "JPG",
                            QColor(20 * i, 255 - 20 * i, 100));
    return files;
  }

  // Reads the size from the picture's record without decoding its data, so it checks what the
  // import wrote there.
  static QSize storedSize(const TAEHoggetto* picture) {
    return QSize(picture->Record().i16(rec::picture::Width), picture->Record().i16(rec::picture::Height));
  }

  QTemporaryDir folder;
  // Must stay before doc, which is a reference to the document this handle holds. Members are
  // initialised in the order of their declaration.
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  int shown = -1;
  GallerySettings settings;
};

// Five in a row and two rows make ten to a page, so twelve pictures need a second index page with
// two on it.
TEST_F(PictureGalleryTest, TwelvePicturesFillTwoIndexPagesAndTwelveDetailPages) {
  settings.PerRow = 5;
  settings.PerPage = 2;
  const int pagesBefore = aeh::LiveCount(doc, PageKind);
  const GalleryResult result = MakeGallery(doc, shown, twelvePictures(), settings);

  ASSERT_FALSE(result.Cancelled);
  ASSERT_EQ(result.IndexPages.size(), 2u);
  EXPECT_EQ(result.IndexPages[0], shown);
  ASSERT_EQ(result.DetailPages.size(), 12u);
  // One new index page, not two, because the page shown serves as the first, and one detail page
  // for each of the twelve pictures.
  EXPECT_EQ(aeh::LiveCount(doc, PageKind), pagesBefore + 1 + 12);
  for (const GalleryPicture& picture : result.Pictures) {
    ASSERT_NE(picture.Large, nullptr);
    ASSERT_NE(picture.Thumbnail, nullptr);
    EXPECT_EQ(storedSize(picture.Thumbnail).width(), 120);
  }

  // The page shown keeps its text, with the album's heading in a paragraph
  // after it, and gets ten thumbnails in two rows, each a link to its detail
  // page; the second index page, empty until now, gets the last two.
  const std::string first = pageText(doc, shown);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(first.rfind("<Z S0 >Le mie foto<Z S0 >Pagina 1<Z S0 >", 0), 0u) << first;
  // The large pictures are not on the index page, so its instances are the thumbnails alone.
  EXPECT_EQ(instancesIn(first).size(), 10u);
  for (int i = 0; i < 10; ++i)
    EXPECT_NE(first.find(pageLinkTo(result.DetailPages[i]) + "<$10"), std::string::npos) << i;
  const std::string second = pageText(doc, result.IndexPages[1]);
  EXPECT_EQ(instancesIn(second).size(), 2u);
  EXPECT_EQ(second.rfind("<Z S0 >Pagina 2<Z S0 >", 0), 0u) << second;

  // Both carry the navigation line at the top and at the bottom.
  const std::string navigation = "<Z S0 >" + pageLinkTo(shown) + "Pagina 1<%> " + pageLinkTo(result.IndexPages[1]) +
                                 "Pagina 2<%> <Z S0 >";
  EXPECT_EQ(count(first, navigation), 2) << first;
  EXPECT_EQ(count(second, navigation), 2) << second;
  // The last navigation line starts exactly its own length before the end: nothing follows it on
  // the page.
  EXPECT_EQ(first.size() - navigation.size(), first.rfind(navigation));
  // Two full rows: a paragraph after the fifth and the tenth thumbnail.
  EXPECT_EQ(count(first, "<%> <Z S0 >"), 2 + 2);

  // The detail pages: title with the number, the large picture, the links to
  // the neighbours (none before the first, none after the last) and the
  // navigation line.
  const std::string detail1 = pageText(doc, result.DetailPages[0]);
  // Titles count from 1, while the list of detail pages counts from 0. The picture's tag follows
  // directly in the next paragraph.
  EXPECT_EQ(detail1.rfind("<Z S0 >Immagine  1<Z S0 ><$10", 0), 0u) << detail1;
  // The arrows are stored as entities, so this looks for the escaped form. Its absence shows that
  // the first page has no link back.
  EXPECT_EQ(detail1.find("&lt;&lt;"), std::string::npos);
  EXPECT_NE(detail1.find(pageLinkTo(result.DetailPages[1]) + "Seguente &gt;&gt;<%>"), std::string::npos);
  EXPECT_NE(detail1.find(navigation), std::string::npos);
  const std::string detail12 = pageText(doc, result.DetailPages[11]);
  EXPECT_NE(detail12.find(pageLinkTo(result.DetailPages[10]) + "&lt;&lt; Precedente<%> "), std::string::npos);
  EXPECT_EQ(detail12.find("&gt;&gt;"), std::string::npos);
  const std::vector<int> shownLarge = instancesIn(detail12);
  ASSERT_EQ(shownLarge.size(), 1u);
  const TAEHoggetto* instance = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::immagineNew), shownLarge[0]);
  ASSERT_NE(instance, nullptr);
  // The page holds an instance, and the instance names the picture by index. It must be the large
  // version and not the thumbnail, which is an instance on the index page.
  EXPECT_EQ(instance->Record().i32(rec::instance::Picture), result.Pictures[11].Large->Index());

  // The new pages are made in order: index page 2 first, then the details.
  for (int i = 1; i < 12; ++i) EXPECT_GT(result.DetailPages[i], result.DetailPages[i - 1]);
  EXPECT_LT(result.IndexPages[1], result.DetailPages[0]);
}

// The name of the file in the temporary folder tells whether a picture was converted: a converted
// one is written there with "_sca_" added to its base name.
TEST_F(PictureGalleryTest, LargePicturesAreTheFilesUnlessResampledOrBitmaps) {
  const QString jpeg = writePicture(QStringLiteral("mare.jpg"), QSize(300, 150), "JPG");
  const QString bitmap = writePicture(QStringLiteral("monti.BMP"), QSize(64, 32), "BMP");
  const QString temp = aeh::TempFolder(doc);

  // Off: a JPEG is used as it is, a bitmap becomes a JPEG at its own width.
  TAEHoggetto* large = MakeGalleryLarge(doc, jpeg, settings);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(storedSize(large), QSize(300, 150));
  // No converted file, so the JPEG was imported as it stood, without being encoded a second time.
  EXPECT_FALSE(QFileInfo::exists(temp + QStringLiteral("mare_sca_.jpg")));
  large = MakeGalleryLarge(doc, bitmap, settings);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(storedSize(large), QSize(64, 32));
  // The extension is in capitals in the source, so the bitmap must be recognised regardless of
  // case.
  EXPECT_TRUE(QFileInfo::exists(temp + QStringLiteral("monti_sca_.jpg")));

  // On: every picture takes the width, a smaller one is enlarged.
  settings.Resample = true;
  // The height follows the width: 150 * 460 / 300 = 230. The source is narrower than 460, so this
  // is an enlargement.
  settings.ResizeWidth = 460;
  large = MakeGalleryLarge(doc, jpeg, settings);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(storedSize(large), QSize(460, 230));
  // Decodes the written file itself, because the record alone could give the new size while the
  // data kept the old one. A file that cannot be opened yields no bytes.
  const std::optional<QImage> written = decodeJpeg([&] {
    QFile file(temp + QStringLiteral("mare_sca_.jpg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }());
  ASSERT_TRUE(written);
  EXPECT_EQ(written->size(), QSize(460, 230));
}

TEST_F(PictureGalleryTest, AThumbnailKeepsTheProportionsAndLiesOnTheBackground) {
  const QString wide = writePicture(QStringLiteral("largo.png"), QSize(1000, 500), "PNG", QColor(0, 0, 255));
  settings.Quality = 100;
  // The size must not depend on which way of scaling is used: 1000 x 500 at a width of 120 gives a
  // height of 60 in both.
  for (bool antialias : {true, false}) {
    SCOPED_TRACE(antialias);
    settings.Antialias = antialias;
    TAEHoggetto* thumbnail = MakeGalleryThumbnail(doc, wide, settings);
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(storedSize(thumbnail), QSize(120, 60));
  }
  // The width is fixed and the height has no upper limit: 1000 * 120 / 3 = 40000.
  EXPECT_EQ(GalleryTargetSize(QSize(3, 1000), 120), QSize(120, 40000));
  // Here the height would be 0.12 and round to nothing, so it is held at 1 to leave a picture that
  // can exist.
  EXPECT_EQ(GalleryTargetSize(QSize(1000, 1), 120), QSize(120, 1));
}

// The unreadable file stands between two good ones, which shows that it neither stops the album
// nor shifts the numbering and links of its neighbours.
TEST_F(PictureGalleryTest, APictureThatCannotBeReadGetsADetailPageButNoThumbnail) {
  QStringList files = {writePicture(QStringLiteral("a.jpg"), QSize(50, 50), "JPG")};
  const QString broken = folder.filePath(QStringLiteral("rotta.jpg"));
  QFile file(broken);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a picture");
  file.close();
  files << broken << writePicture(QStringLiteral("c.jpg"), QSize(50, 50), "JPG");

  const GalleryResult result = MakeGallery(doc, shown, files, settings);
  ASSERT_EQ(result.DetailPages.size(), 3u);
  // The entry stays in the list with null pointers. Code that walks the pictures must expect this,
  // while positions in Pictures and DetailPages still correspond.
  EXPECT_EQ(result.Pictures[1].Large, nullptr);
  EXPECT_EQ(result.Pictures[1].Thumbnail, nullptr);
  EXPECT_EQ(instancesIn(pageText(doc, shown)).size(), 2u);
  const std::string middle = pageText(doc, result.DetailPages[1]);
  EXPECT_TRUE(instancesIn(middle).empty());
  // The number is the position in the list of files, so the broken picture keeps 2 and the next
  // one is 3.
  EXPECT_NE(middle.find("Immagine  2"), std::string::npos);
  EXPECT_NE(middle.find("&lt;&lt; Precedente"), std::string::npos);
  EXPECT_NE(middle.find("Seguente &gt;&gt;"), std::string::npos);
}

// A photo named at length: its large version and its thumbnail carry names
// longer than a picture's record holds. Each keeps its extension, so that it
// is read as a JPEG and shown, and the two keep names of their own.
TEST_F(PictureGalleryTest, APictureWithALongNameShowsItsLargeVersionAndThumbnail) {
  // 6 times 16 characters and the extension make a name of 100 characters, before "_sca_" or
  // "_thu" is added.
  const QString name = QStringLiteral("vacanze_al_mare_").repeated(6) + QStringLiteral(".jpg");
  const QStringList files = {writePicture(name, QSize(300, 150), "JPG")};
  // Makes the large version a written file with a derived name; otherwise the JPEG would be
  // imported under its own.
  settings.Resample = true;

  const GalleryResult result = MakeGallery(doc, shown, files, settings);
  ASSERT_EQ(result.Pictures.size(), 1u);
  const GalleryPicture& picture = result.Pictures[0];
  ASSERT_NE(picture.Large, nullptr);
  ASSERT_NE(picture.Thumbnail, nullptr);
  const std::string large = picture.Large->GetFileName();
  const std::string thumbnail = picture.Thumbnail->GetFileName();
  // The suffixes that tell the two apart come at the end of the name. Simply cutting it to the
  // capacity would drop both them and the extension, and leave two equal names.
  EXPECT_NE(large, thumbnail);
  for (TAEHoggetto* made : {picture.Large, picture.Thumbnail}) {
    const std::string file = made->GetFileName();
    SCOPED_TRACE(file);
    EXPECT_TRUE(file.ends_with(".jpg"));
    EXPECT_LE(file.size(), static_cast<std::size_t>(rec::picture::FileNameCapacity));
    // Decoding proves more than the name does: the data must be recognised as a picture and give a
    // real width.
    const TAEHpicture* decoded = made->GetPicture();
    ASSERT_NE(decoded, nullptr);
    EXPECT_GT(decoded->width(), 0);
  }
  EXPECT_EQ(picture.Thumbnail->GetPicture()->width(), 120);
}

// The photos of two cameras share their names: the second one's large
// version and thumbnail find their names taken in the temporary folder, and
// are still named in the album after the photo, not after the random name
// their files were given.
TEST_F(PictureGalleryTest, PhotosOfOneNameFromTwoFoldersAreNamedAfterThePhoto) {
  // Saving a picture does not create folders, so both must be there before the files are written.
  ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("uno")) && QDir(folder.path()).mkpath(QStringLiteral("due")));
  const QStringList files = {writePicture(QStringLiteral("uno/IMG_0001.JPG"), QSize(300, 200), "JPG", Qt::red),
                             writePicture(QStringLiteral("due/IMG_0001.JPG"), QSize(300, 200), "JPG", Qt::blue)};
  settings.Resample = true;

  const GalleryResult result = MakeGallery(doc, shown, files, settings);
  ASSERT_EQ(result.Pictures.size(), 2u);
  for (const GalleryPicture& picture : result.Pictures) {
    SCOPED_TRACE(picture.Source.toStdString());
    ASSERT_NE(picture.Large, nullptr);
    ASSERT_NE(picture.Thumbnail, nullptr);
    // Both photos expect the same names here. The album name comes from the source file, so it may
    // occur twice even though the files behind it have to differ.
    EXPECT_EQ(picture.Large->GetName(), "IMG_0001_sca_");
    EXPECT_EQ(picture.Thumbnail->GetName(), "IMG_0001_thu");
  }
  // The second photo must get a thumbnail object of its own, not the first one's because the names
  // agree.
  EXPECT_NE(result.Pictures[0].Thumbnail, result.Pictures[1].Thumbnail);
}

// The callback is given the pass and the index within it, and stops the work by returning false.
// Here it does so at the fourth picture of the second pass.
TEST_F(PictureGalleryTest, StoppingKeepsTheImportedPicturesAndTouchesNoPage) {
  const QStringList files = twelvePictures();
  const int pagesBefore = aeh::LiveCount(doc, PageKind);
  const std::string before = pageText(doc, shown);
  const int picturesBefore = aeh::LiveCount(doc, KindOrdinal(TOggettiHel::immagine));
  int calls = 0;
  // The comma counts the call first and then gives the answer, so the call that stops the work is
  // counted as well.
  const GalleryResult result =
      MakeGallery(doc, shown, files, settings, [&](int pass, int index) { return ++calls, !(pass == 2 && index == 3); });
  EXPECT_TRUE(result.Cancelled);
  // The first pass runs through all twelve, then the second is asked for indexes 0 to 3.
  EXPECT_EQ(calls, 12 + 4);
  EXPECT_EQ(aeh::LiveCount(doc, PageKind), pagesBefore);
  EXPECT_EQ(pageText(doc, shown), before);
  // Twelve pictures from the first pass and four from the second. The one at which the work was
  // stopped is included, so the callback is asked after a picture has been imported.
  EXPECT_EQ(aeh::LiveCount(doc, KindOrdinal(TOggettiHel::immagine)), picturesBefore + 12 + 4);
}

// LinkKind 1 opens a pop-up (mode 2) whose window features are stored with the link; LinkKind 2
// opens a named window (mode 1) without them. With AutoSize off the pop-up is 500 by 500. With it
// on it is 579 by 539, which is 499 more than the picture's 80 and 40.
TEST_F(PictureGalleryTest, PopupAndNamedWindowLinksAreSpecialLinks) {
  const QStringList files = {writePicture(QStringLiteral("uno.jpg"), QSize(80, 40), "JPG"),
                             writePicture(QStringLiteral("due.jpg"), QSize(80, 40), "JPG")};
  struct Case {
    int kind;
    bool autoSize;
    int mode;
    int width, height;
  };
  for (const Case& c : {Case{1, false, 2, 500, 500}, Case{1, true, 2, 579, 539}, Case{2, false, 1, 0, 0}}) {
    // Gives 10, 11 and 20 for the three cases, enough to tell them apart in a failure message.
    SCOPED_TRACE(c.kind * 10 + c.autoSize);
    settings.LinkKind = c.kind;
    settings.AutoSize = c.autoSize;
    // Has blanks and angle brackets and is too long. Each of these characters becomes an
    // underscore, and the result is cut to 19 characters: "la__grande__finestr".
    settings.WindowName = "la <grande> finestra di foto";
    // A document for each case, so that special links made by an earlier case cannot be mistaken
    // for those of this one.
    aeh::DocumentHandle albumHandle = aeh::MakeDocument();
    TAEHset& album = *albumHandle;
    aeh::New(album);
    const int start = addPage(album, "<Z S0 >")->Index();
    const GalleryResult result = MakeGallery(album, start, files, settings);
    ASSERT_EQ(result.DetailPages.size(), 2u);
    const std::string index = pageText(album, result.IndexPages[0]);
    // The reference of the first special link whose text matches.
    auto linkIn = [](const std::string& text, const QString& pattern) {
      // The pattern's first group must capture the six hexadecimal digits. -1 means no match,
      // which the callers check before using the result as an index.
      const QRegularExpressionMatch match = QRegularExpression(pattern).match(QString::fromLatin1(text));
      return match.hasMatch() ? match.captured(1).toInt(nullptr, 16) : -1;
    };
    // A special link (kind 0a) directly followed by a picture instance, which is how a linked
    // thumbnail looks on the index page.
    const int linkRef = linkIn(index, QStringLiteral("<\\$0a([0-9a-f]{6})><\\$10"));
    ASSERT_GE(linkRef, 0) << index;
    const TAEHoggetto* link = aeh::ObjectAt(album, KindOrdinal(TOggettiHel::speclink), linkRef);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Subtype(), 1);
    EXPECT_EQ(link->Record().i32(rec::speclink::Target), result.DetailPages[0]);
    EXPECT_EQ(link->Record().u8(rec::speclink::Mode), c.mode);
    EXPECT_EQ(link->Record().str(rec::speclink::WindowName, rec::speclink::WindowNameCapacity),
              "la__grande__finestr");
    // Only a pop-up link has features to read back. The named window case gives 0 for its sizes,
    // and they are not compared.
    if (c.mode == 2) {
      const TWindowFeatures features = TWindowFeatures::FromStream(link->ContentBytes());
      // The position is left open while the size is given, so "not given" has to survive storing
      // as a value distinct from any real position.
      EXPECT_EQ(features.Left, TWindowFeatures::NotGiven);
      EXPECT_EQ(features.ScreenX, TWindowFeatures::NotGiven);
      EXPECT_EQ(features.Width, c.width);
      EXPECT_EQ(features.Height, c.height);
      EXPECT_TRUE(features.Resizable());
      EXPECT_TRUE(features.ScrollBars());
      EXPECT_FALSE(features.MenuBar());
    }
    // The detail pages link on in the same window and carry no navigation line.
    const std::string detail = pageText(album, result.DetailPages[0]);
    const int nextRef = linkIn(detail, QStringLiteral("<\\$0a([0-9a-f]{6})>Seguente"));
    ASSERT_GE(nextRef, 0) << detail;
    const TAEHoggetto* next = aeh::ObjectAt(album, KindOrdinal(TOggettiHel::speclink), nextRef);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Record().u8(rec::speclink::Mode), 0);
    EXPECT_EQ(next->Record().i32(rec::speclink::Target), result.DetailPages[1]);
    // The navigation line would contain the first index page's title, so its absence shows that
    // the line was left out.
    EXPECT_EQ(detail.find("Pagina 1"), std::string::npos);
  }
}

// Runs through the kernels 0 to 6. Weights are tested just outside the support on both sides,
// where a resampler must be able to ignore pixels.
TEST(ResampleFiltersTest, EveryKernelIsOneAtTheCentreAndZeroBeyondItsSupport) {
  for (int number = 0; number <= 6; ++number) {
    SCOPED_TRACE(number);
    const ResampleFilter filter = ResampleFilterNumber(number);
    // The centre is only asked to exceed a half because not every kernel reaches 1 there: number 6
    // gives 8/9, as checked below.
    EXPECT_GT(filter.weight(0.0), 0.5);
    EXPECT_EQ(filter.weight(filter.support + 0.01), 0.0);
    EXPECT_EQ(filter.weight(-filter.support - 0.01), 0.0);
  }
  EXPECT_DOUBLE_EQ(ResampleFilterNumber(2).weight(0.5), 0.5);
  // Compared with a tolerance, since floating-point arithmetic need not arrive at exactly zero.
  EXPECT_NEAR(ResampleFilterNumber(5).weight(1.0), 0.0, 1e-12);
  EXPECT_DOUBLE_EQ(ResampleFilterNumber(6).weight(0.0), 8.0 / 9.0);
  // A number outside 0 to 6 gives a kernel with the bell filter's support, so an unknown setting
  // still yields a usable filter.
  EXPECT_EQ(ResampleFilterNumber(9).support, BellFilter.support);
}

} // namespace
