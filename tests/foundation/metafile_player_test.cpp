// The metafile reader and player: fixtures written with libUEMF are played
// and compared with the same pictures drawn straight with QPainter; damaged
// and hostile files are read and played without harm.

#include "foundation/graphic.h"
#include "foundation/little_endian.h"
#include "foundation/metafile_player.h"
#include "foundation/metafile_reader.h"
#include "foundation/metafile_records.h"
#include "look_pictures.h"
#include "metafile_fixtures.h"

#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

namespace fx = metafile_fixtures;

Metafile readOrFail(const QByteArray& bytes) {
  QString error;
  auto metafile = Metafile::read(bytes, &error);
  if (!metafile) throw std::runtime_error(error.toStdString());
  return *metafile;
}

// EMF records put together by hand, for what the writer library does not make.
struct EmfBytes {
  QByteArray bytes;
  int records = 0;
  EmfBytes(int handles = 4) {
    // The header: bounds 0..95, frame 0..2540 (0.01 mm), " EMF", version,
    // size and count (filled in by done()), handles, reserved, no
    // description, no palette, device 960 x 960 pixels over 254 x 254 mm.
    record(emr::Header, {0, 0, 95, 95, 0, 0, 2540, 2540, 0x464D4520, 0x10000, 0, 0,
                         handles, 0, 0, 0, 960, 960, 254, 254});
  }
  void record(std::uint32_t type, std::initializer_list<std::int32_t> fields) {
    AppendLE32(bytes, static_cast<std::int32_t>(type));
    AppendLE32(bytes, static_cast<std::int32_t>(8 + 4 * fields.size()));
    for (std::int32_t f : fields) AppendLE32(bytes, f);
    ++records;
  }
  QByteArray done() {
    record(emr::Eof, {0, 16, 20});
    PutLE32At(bytes, 48, static_cast<std::int32_t>(bytes.size()));
    PutLE32At(bytes, 52, records);
    return bytes;
  }
};

QImage played(const QByteArray& bytes, QSize size = QSize(96, 96), MetafilePlayback* counts = nullptr) {
  return renderMetafile(readOrFail(bytes), size, counts);
}

} // namespace

TEST(MetafilePlayer, FixturesDrawAsTheSameShapesDrawnWithQPainter) {
  struct Case {
    const char* name;
    QByteArray (*make)();
    void (*draw)(QPainter&);
    double tolerated;  // share of pixels that may differ (antialiased edges, text hinting)
  };
  const Case cases[] = {
      {"shapes", fx::shapesEmf, fx::drawShapes, 0.01},
      {"mapping, world transform, clip, saved context", fx::mappedEmf, fx::drawMapped, 0.01},
      {"bitmaps", fx::bitmapEmf, fx::drawBitmap, 0.002},
      {"text", fx::textEmf, fx::drawText, 0.01},
      {"windows metafile", fx::mappedWmf, fx::drawMappedWmf, 0.01},
  };
  for (const Case& c : cases) {
    const QByteArray bytes = c.make();
    MetafilePlayback counts;
    const QImage picture = played(bytes, QSize(96, 96), &counts);
    const QImage expected = fx::reference(c.draw, QSize(96, 96));
    look::save(picture, QStringLiteral("metafile-%1").arg(QString::fromLatin1(c.name).left(6)));
    look::save(expected, QStringLiteral("metafile-%1-reference").arg(QString::fromLatin1(c.name).left(6)));
    EXPECT_LE(fx::differingShare(picture, expected), c.tolerated) << c.name;
    EXPECT_EQ(counts.skipped, 0) << c.name;
    EXPECT_GT(counts.played, 3) << c.name;
  }
}

TEST(MetafilePlayer, APictureStretchesOverAnySize) {
  // Twice as wide, three times as high: the shapes stretch with it; the
  // pen's width too, as the records give it in logical units.
  for (QSize size : {QSize(192, 288), QSize(48, 24)}) {
    using Make = QByteArray (*)();
    using Draw = void (*)(QPainter&);
    for (auto [make, draw] : {std::pair<Make, Draw>{fx::shapesEmf, fx::drawShapes}, std::pair<Make, Draw>{fx::mappedEmf, fx::drawMapped}}) {
      const QImage picture = played(make(), size);
      EXPECT_LE(fx::differingShare(picture, fx::reference(draw, size)), 0.02) << size.width();
    }
  }
  // Into a rectangle of a larger picture, which stays untouched around it.
  QImage canvas(200, 100, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  painter.setClipRect(0, 0, 200, 100);
  painter.translate(10, 5);
  const Metafile mapped = readOrFail(fx::mappedEmf());
  playMetafile(mapped, painter, QRectF(100, 0, 80, 80));
  // The painter's own state is as it was.
  EXPECT_EQ(painter.worldTransform(), QTransform::fromTranslate(10, 5));
  EXPECT_EQ(painter.clipBoundingRect(), QRectF(-10, -5, 200, 100));
  painter.end();
  EXPECT_EQ(canvas.pixel(5, 5), qRgb(255, 255, 255));
  // The red quarter was clipped to the top right: (150..190, 5..45) in the canvas.
  EXPECT_EQ(canvas.pixel(180, 15), qRgb(255, 0, 0));
  EXPECT_EQ(canvas.pixel(114, 9), qRgb(255, 255, 255));
  EXPECT_EQ(canvas.pixel(120, 15), qRgb(0, 160, 0));
}

TEST(MetafilePlayer, ABitmapsPixelsLandWhereTheyWereStretched) {
  const QImage picture = played(fx::bitmapEmf());
  const QImage bitmap = fx::fixtureBitmap();
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) {
      // Stretched: each pixel a 10 x 20 block from (4, 4); plain: one pixel at (60, 60).
      EXPECT_EQ(picture.pixel(4 + 10 * x + 5, 4 + 20 * y + 10), bitmap.pixel(x, y)) << x << "," << y;
      EXPECT_EQ(picture.pixel(60 + x, 60 + y), bitmap.pixel(x, y)) << x << "," << y;
    }
  }
  // Transparent where nothing was drawn: a metafile is never opaque.
  EXPECT_EQ(qAlpha(picture.pixel(90, 10)), 0);
}

TEST(MetafilePlayer, ObjectsAreSelectedAndDeletedByHandle) {
  EmfBytes emf(3);
  emf.record(emr::SelectObject, {static_cast<std::int32_t>(0x80000008)});  // the stock null pen
  emf.record(emr::CreateBrushIndirect, {1, 0, 0x0000FF, 0});               // red (COLORREF 0x00BBGGRR)
  emf.record(emr::CreateBrushIndirect, {2, 0, 0xFF0000, 0});               // blue
  emf.record(emr::SelectObject, {1});
  emf.record(emr::Rectangle, {0, 0, 40, 40});
  emf.record(emr::SelectObject, {2});
  emf.record(emr::DeleteObject, {1});
  emf.record(emr::SelectObject, {1});                  // deleted: skipped, the blue brush stays
  emf.record(emr::Rectangle, {50, 0, 90, 40});
  emf.record(emr::CreateBrushIndirect, {3, 0, 0, 0});  // beyond the header's 3 handles: skipped
  emf.record(emr::SelectObject, {0x12345});            // no such handle: skipped
  emf.record(emr::DeleteObject, {7});                  // nothing there: skipped
  emf.record(emr::SelectObject, {static_cast<std::int32_t>(0x80000004)});  // the stock black brush
  emf.record(emr::Rectangle, {0, 50, 40, 90});
  MetafilePlayback counts;
  const QImage picture = played(emf.done(), QSize(96, 96), &counts);
  EXPECT_EQ(picture.pixel(20, 20), qRgb(255, 0, 0));
  EXPECT_EQ(picture.pixel(70, 20), qRgb(0, 0, 255));
  EXPECT_EQ(picture.pixel(20, 70), qRgb(0, 0, 0));
  EXPECT_EQ(counts.skipped, 4);
}

TEST(MetafilePlayer, UnknownAndShortRecordsAreSkippedAndCounted) {
  EmfBytes emf;
  emf.record(emr::SetIcmMode, {1});                       // not played
  emf.record(emr::Comment, {4, 0x2B464D45});              // an EMF+ comment: not played
  emf.record(emr::Rectangle, {0, 0});                     // too short for its box
  emf.record(emr::Polygon, {0, 0, 0, 0, 1000000, 1, 2});  // more points than it holds
  emf.record(emr::RestoreDC, {-1});                       // nothing saved
  emf.record(emr::ExtTextOutW, {0, 0, 0, 0, 1, 0, 0, 0, 0, 500, 68, 0, 0, 0, 0, 0, 0});  // text beyond the record
  emf.record(emr::Rectangle, {10, 10, 20, 20});
  MetafilePlayback counts;
  played(emf.done(), QSize(96, 96), &counts);
  EXPECT_EQ(counts.skipped, 6);
  EXPECT_EQ(counts.played, 3);  // the header, the rectangle, the end
}

TEST(MetafilePlayer, ShapesFarBeyondThePictureAndIntricateClipsStayCheap) {
  EmfBytes emf;
  emf.record(emr::SelectObject, {static_cast<std::int32_t>(0x80000008)});  // no pen
  emf.record(emr::CreateBrushIndirect, {1, 0, 0x00FF00, 0});               // green
  emf.record(emr::SelectObject, {1});
  emf.record(emr::Rectangle, {-100000000, -100000000, 100000000, 100000000});
  emf.record(emr::CreatePen, {2, 0, 4, 4, 0x0000FF});  // red, 4 wide
  emf.record(emr::SelectObject, {2});
  emf.record(emr::MoveToEx, {-1000000000, 48});
  emf.record(emr::LineTo, {1000000000, 48});
  // Thousands of holes cut into the clip: those past what a clip may hold
  // are skipped.
  for (int i = 0; i < 3000; ++i) {
    const int x = i % 40 * 2 + 1, y = i / 40 * 2 + 1;
    emf.record(emr::ExcludeClipRect, {x, y, x + 1, y + 1});
  }
  MetafilePlayback counts;
  const QImage picture = played(emf.done(), QSize(96, 96), &counts);
  EXPECT_EQ(picture.pixel(80, 80), qRgb(0, 255, 0));
  EXPECT_EQ(picture.pixel(20, 48), qRgb(255, 0, 0));
  EXPECT_GT(counts.skipped, 0);
  EXPECT_LT(counts.skipped, 3000);
}

TEST(MetafilePlayer, HeadersAreCheckedBeforeAnythingIsMade) {
  const QByteArray good = fx::shapesEmf();
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* error;  // nullptr: read, maybe only in part
  };
  QByteArray shortHeader = good;
  PutLE32At(shortHeader, 4, 80);
  QByteArray manyRecords = good;
  PutLE32At(manyRecords, 52, 2'000'000'000);
  QByteArray headerPastEnd = good.left(60);
  QByteArray lyingSize = good;
  PutLE32At(lyingSize, 48, 0x7FFFFFF0);  // larger than the file: only what is there is read
  std::int32_t headerSize = 0;
  ASSERT_TRUE(LE32At(good, 4, headerSize));
  QByteArray overrun = good;
  PutLE32At(overrun, headerSize + 4, 0x7FFFFFF0);  // the first record after the header claims everything
  QByteArray wmfShort = fx::mappedWmf();
  wmfShort.truncate(22 + 10);
  const Case cases[] = {
      {"header shorter than its fields", shortHeader, "the metafile header is damaged"},
      {"two billion records", manyRecords, "the metafile has too many records"},
      {"header cut short", headerPastEnd, "the metafile header is damaged"},
      {"text", QByteArray("hello, not a metafile"), "not a metafile"},
      {"a WMF header cut short", wmfShort, "the metafile header is damaged"},
      {"file size beyond the file", lyingSize, nullptr},
      {"a record overrunning the file", overrun, nullptr},
  };
  for (const Case& c : cases) {
    QString error;
    const auto m = Metafile::read(c.bytes, &error);
    if (c.error) {
      EXPECT_FALSE(m) << c.name;
      EXPECT_EQ(error, c.error) << c.name;
    } else {
      ASSERT_TRUE(m) << c.name;
      EXPECT_FALSE(renderMetafile(*m, QSize(20, 20)).isNull()) << c.name;
    }
  }
  // A record overrunning the file ends the list where the last whole record ends.
  EXPECT_EQ(Metafile::read(overrun)->records().size(), 1u);
}

TEST(MetafilePlayer, EveryCutOfAFixtureReadsOrFailsCleanly) {
  for (auto make : {fx::shapesEmf, fx::bitmapEmf, fx::textEmf, fx::mappedWmf}) {
    const QByteArray whole = make();
    for (qsizetype n = 0; n < whole.size(); n += 7) {
      QString error;
      if (const auto m = Metafile::read(whole.left(n), &error)) {
        renderMetafile(*m, QSize(24, 24));
      } else {
        EXPECT_FALSE(error.isEmpty());
      }
    }
  }
}

TEST(MetafilePlayer, BitmapsInsideAMetafileKeepToTheLimits) {
  // A bitmap whose header declares it huge is never decoded: its record is skipped.
  MetafilePlayback counts;
  QByteArray huge = fx::bitmapEmf();
  const qsizetype info = huge.indexOf(QByteArray("\x28\0\0\0\x04\0\0\0\x02\0\0\0", 12));
  ASSERT_GT(info, 0);
  PutLE32At(huge, info + 4, 0x7FFFFFFF);
  const auto bad = Metafile::read(huge);
  ASSERT_TRUE(bad);
  renderMetafile(*bad, QSize(96, 96), &counts);
  EXPECT_EQ(counts.skipped, 1);
  // A picture larger than the limits is refused by its header.
  DecodeLimits tight;
  tight.maxImageBytes = 96 * 96 * 4 - 1;
  QString error;
  EXPECT_FALSE(Metafile::read(fx::bitmapEmf(), &error, tight));
  EXPECT_EQ(error, "the picture is too large");
}

TEST(MetafilePlayer, PrintsAsVectors) {
  // Played onto a PDF page the shapes stay paths: the file holds no picture.
  QTemporaryDir dir;
  const QString path = dir.filePath("shapes.pdf");
  {
    QPdfWriter pdf(path);
    QPainter painter(&pdf);
    playMetafile(readOrFail(fx::shapesEmf()), painter, QRectF(0, 0, 2000, 2000));
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray pdf = file.readAll();
  EXPECT_FALSE(pdf.contains("/Subtype /Image"));
  EXPECT_GT(pdf.size(), 500);
}

TEST(MetafilePlayer, AMetafileGraphicDrawsItselfAndKeepsItsBytes) {
  const QByteArray bytes = fx::shapesEmf();
  const auto graphic = TGraphic::decode(bytes, GraphicKind::Metafile);
  ASSERT_TRUE(graphic);
  EXPECT_EQ(graphic->originalBytes(), bytes);
  EXPECT_EQ(graphic->encode(), bytes);
  EXPECT_EQ(graphic->image().size(), QSize(96, 96));
  EXPECT_LE(fx::differingShare(graphic->image(), fx::reference(fx::drawShapes, QSize(96, 96))), 0.01);
  ASSERT_NE(graphic->metafile(), nullptr);
  // draw() plays it at the size asked for.
  QImage big(192, 192, QImage::Format_ARGB32_Premultiplied);
  big.fill(Qt::transparent);
  QPainter painter(&big);
  painter.setRenderHint(QPainter::Antialiasing);
  graphic->draw(painter, QRectF(0, 0, 192, 192));
  painter.end();
  EXPECT_LE(fx::differingShare(big, fx::reference(fx::drawShapes, QSize(192, 192))), 0.01);
}
