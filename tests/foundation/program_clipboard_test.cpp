// The program's clipboard: several formats put in one opening, raw streams,
// and pictures loaded from the clipboard's formats.

#include "foundation/graphic.h"
#include "foundation/program_clipboard.h"
#include "metafile_fixtures.h"

#include <QBuffer>
#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Real PNG data of a known size, so that a test can tell by the width which format a picture was
// loaded from.
QByteArray pngBytes(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// An enhanced metafile header: record type 1, bounds 0,0-9,9, " EMF".
QByteArray emfBytes() {
  // The zero fill supplies the left and top bounds. Numbers in the header are little-endian and
  // these are all below 256, so setting the lowest byte of each field is enough.
  QByteArray bytes(88, '\0');
  bytes[0] = 1;
  bytes[4] = 88;
  bytes[16] = 9;
  bytes[20] = 9;
  bytes[40] = ' ';
  bytes[41] = 'E';
  bytes[42] = 'M';
  bytes[43] = 'F';
  return bytes;
}

// Passes only when the call throws ClipboardError with this exact text. Returning normally is
// reported as a failure.
void expectInvalidFormat(const std::function<void()>& load) {
  try {
    load();
    ADD_FAILURE() << "no exception";
  } catch (const ClipboardError& e) {
    EXPECT_STREQ(e.what(), "Invalid clipboard format");
  }
}

} // namespace

TEST(ProgramClipboard, FormatsPutInOneOpeningAllStayAndReplaceWhatWasThere) {
  TQoClipboard& clipboard = QoClipboard();
  // Puts a format on the clipboard that the next opening has to remove.
  clipboard.PutStream(ClipFmtZone, QByteArray("zona", 4));
  ASSERT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(ClipFmtZone));

  clipboard.Open();
  // The length is given because the data ends in a zero byte, which a plain C string would lose:
  // seven letters and the zero make 8.
  clipboard.PutStream(ClipFmtObjects, QByteArray("oggetti\0", 8));
  clipboard.PutStream(ClipFmtRtf, "{\\rtf1 testo}");
  clipboard.SetAsText("testo");
  clipboard.Close();

  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->data(ClipFmtObjects), QByteArray("oggetti\0", 8));
  EXPECT_EQ(data->data(ClipFmtRtf), "{\\rtf1 testo}");
  EXPECT_EQ(data->text(), "testo");
  EXPECT_FALSE(data->hasFormat(ClipFmtZone));  // the first put of the opening emptied it

  QByteArray stream;
  // The return value is the number of bytes, the final zero included.
  EXPECT_EQ(clipboard.GetStream(ClipFmtObjects, stream), 8);
  EXPECT_EQ(stream, QByteArray("oggetti\0", 8));
  EXPECT_EQ(clipboard.AsText(), "testo");
  EXPECT_EQ(ClipboardFormatName(ClipFmtObjects), "Oxel30 objects");
  EXPECT_EQ(ClipboardFormatName(ClipFmtRtf), "Rich Text Format");
}

// The text converter ends its lines with CR LF; the programs that take the
// text from the clipboard here want LF alone.
TEST(ProgramClipboard, TextLinesEndWithLineFeedsAlone) {
  // Mixes CR LF, an empty line, a tab and a lone LF. Each CR LF becomes one LF, so the empty line
  // stays, and the rest passes through unchanged.
  QoClipboard().SetAsText(QStringLiteral("uno\r\ndue\r\n\r\ntre\ttab\nquattro"));
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->data(QStringLiteral("text/plain")), "uno\ndue\n\ntre\ttab\nquattro");
  EXPECT_EQ(QoClipboard().AsText(), QStringLiteral("uno\ndue\n\ntre\ttab\nquattro"));
}

TEST(ProgramClipboard, AnAbsentFormatGivesZeroAndLeavesTheStream) {
  // This put replaces whatever an earlier test left, so the format asked for next is certain to be
  // absent.
  QoClipboard().PutStream(ClipFmtObjects, "x");
  QByteArray stream("intatto");
  EXPECT_EQ(QoClipboard().GetStream(ClipFmtZone, stream), 0);
  EXPECT_EQ(stream, "intatto");
}

TEST(ProgramClipboard, AWorkerThreadReadsThroughTheMainThread) {
  QoClipboard().PutStream(ClipFmtRtf, "{\\rtf1 dal thread}");
  QByteArray stream;
  // Neither the 0 of an absent format nor a real size, so a read that never happened would show.
  std::int32_t size = -1;
  QEventLoop loop;
  QThread* worker = QThread::create([&] { size = QoClipboard().GetStream(ClipFmtRtf, stream); });
  // The signal comes from the worker while the loop belongs to the main thread, so the quit is
  // queued. It is not lost even if the worker finishes before exec() starts.
  QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
  worker->start();
  // The main thread has to process events while the worker reads. Going straight to wait() would
  // block the very thread that the read goes through.
  loop.exec();
  worker->wait();
  delete worker;
  EXPECT_EQ(size, 18);
  EXPECT_EQ(stream, "{\\rtf1 dal thread}");
}

TEST(ProgramClipboard, PicturesLoadFromTheFirstFormatThatIsNotAMetafile) {
  TQoClipboard& clipboard = QoClipboard();
  TPicture picture;

  clipboard.PutStream(QStringLiteral("image/x-emf"), emfBytes());
  // The metafile is the only format present, so the search finds nothing it may use and throws,
  // and the picture stays empty.
  expectInvalidFormat([&] { clipboard.LoadFirstPicture(picture); });
  EXPECT_TRUE(picture.empty());
  EXPECT_FALSE(clipboard.IsOpen());  // closed again after the failure
  // Asked for by name, the metafile loads.
  clipboard.LoadPicture(picture, QStringLiteral("image/x-emf"));
  ASSERT_NE(picture.graphic(), nullptr);
  EXPECT_EQ(picture.graphic()->kind(), GraphicKind::Metafile);

  // The usable PNG is put last, behind a metafile and a format that is no picture, so the search
  // has to pass over both.
  clipboard.Open();
  clipboard.PutStream(QStringLiteral("image/x-emf"), emfBytes());
  clipboard.PutStream(ClipFmtObjects, "x");
  clipboard.PutStream(QStringLiteral("image/png"), pngBytes(5, 3));
  clipboard.Close();
  clipboard.LoadFirstPicture(picture);
  EXPECT_EQ(picture.graphic()->kind(), GraphicKind::Png);
  EXPECT_EQ(picture.width(), 5);

  // Present but not a picture. It gives the same error as the absent format on the next line.
  expectInvalidFormat([&] { clipboard.LoadPicture(picture, ClipFmtObjects); });
  expectInvalidFormat([&] { clipboard.LoadPicture(picture, QStringLiteral("image/gif")); });  // absent

  // A picture put as an image comes back in Qt's own picture format.
  TPicture square;
  // The pixels are never set, since only the size is checked. A width of 4 differs from the 5
  // loaded before, which shows that the picture was replaced.
  square.setGraphic(TGraphic::fromImage(QImage(4, 4, QImage::Format_RGB32)));
  clipboard.Assign(square);
  clipboard.LoadFirstPicture(picture);
  EXPECT_EQ(picture.width(), 4);
  EXPECT_TRUE(clipboard.HasFormat(ClipFmtLibPicture));
}

TEST(ProgramClipboard, MetafilesAreFoundByTheirBytesUnderEveryNameTheyTravelBy) {
  const QByteArray emf = metafile_fixtures::shapesEmf();
  const QByteArray wmf = metafile_fixtures::mappedWmf();
  struct Case {
    const char* format;
    QByteArray bytes;
    bool enhanced, windows;
  } cases[] = {
      {"image/x-emf", emf, true, false},
      {"image/emf", emf, true, false},
      {"image/x-wmf", wmf, false, true},
      {"image/wmf", wmf, false, true},
      {"application/x-openoffice-emf;windows_formatname=\"Image EMF\"", emf, true, false},
      {"application/x-openoffice-wmf;windows_formatname=\"Image WMF\"", wmf, false, true},
      // A metafile's name over the other kind's bytes, or over no metafile.
      {"image/x-wmf", emf, true, false},
      {"image/x-emf", pngBytes(2, 2), false, false},
      // Not a metafile format, whatever it holds.
      {"application/octet-stream", emf, false, false},
  };
  TQoClipboard& clipboard = QoClipboard();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    // A put outside Open() and Close() replaces the whole contents, so each case is alone on the
    // clipboard.
    clipboard.PutStream(QString::fromLatin1(c.format), c.bytes);
    // The bytes decide the kind, not the name: EMF data under "image/x-wmf" is returned for
    // Enhanced, and the Windows query gives an empty array.
    EXPECT_EQ(clipboard.MetafileBytes(MetafileKind::Enhanced), c.enhanced ? c.bytes : QByteArray());
    EXPECT_EQ(clipboard.MetafileBytes(MetafileKind::Windows), c.windows ? c.bytes : QByteArray());
    // An "image/" name counts as a picture even when its bytes are no metafile, as in the row with
    // PNG data under "image/x-emf". The other names count only when a metafile is found in them.
    EXPECT_EQ(clipboard.HasPicture(), c.enhanced || c.windows || QByteArray(c.format).startsWith("image/"));
  }
  clipboard.PutStream(ClipFmtObjects, "x");
  EXPECT_FALSE(clipboard.HasPicture());
}

TEST(ProgramClipboard, AMetafilePictureIsPutAsItselfBesideItsDrawing) {
  for (const QByteArray& bytes : {metafile_fixtures::shapesEmf(), metafile_fixtures::mappedWmf()}) {
    // Taken from the bytes, because GraphicKind::Metafile covers both kinds and the format name
    // expected below depends on which it is.
    const bool enhanced = metafileKind(bytes) == MetafileKind::Enhanced;
    SCOPED_TRACE(enhanced ? "EMF" : "WMF");
    TPicture picture;
    picture.setGraphic(TGraphic::decode(bytes, GraphicKind::Metafile));
    ASSERT_FALSE(picture.empty());
    QoClipboard().Assign(picture);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // The original bytes must arrive unchanged under the name of their own kind, and the other
    // kind's name must not be offered.
    EXPECT_EQ(data->data(enhanced ? QStringLiteral("image/x-emf") : QStringLiteral("image/x-wmf")), bytes);
    EXPECT_FALSE(data->hasFormat(enhanced ? QStringLiteral("image/x-wmf") : QStringLiteral("image/x-emf")));
    // The drawing goes along as an ordinary image, for programs that cannot read metafiles.
    EXPECT_TRUE(data->hasImage());
  }
}
