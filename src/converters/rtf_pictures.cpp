#include "converters/rtf_pictures.h"

#include "foundation/color_reduction.h"
#include "foundation/gif_codec.h"
#include "foundation/graphic.h"
#include "foundation/jpeg_codec.h"
#include "foundation/little_endian.h"
#include "foundation/metafile.h"
#include "foundation/metafile_player.h"
#include "foundation/metafile_reader.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr int MaxSide = 32767;
// A picture drawn from a metafile is held within this many pixels a side.
constexpr int MaxDrawnSide = 4096;

std::uint16_t u16At(const QByteArray& b, qsizetype at) {
  return at >= 0 && at + 2 <= b.size() ? le::load16(b.constData() + at) : 0;
}
std::uint32_t u32At(const QByteArray& b, qsizetype at) {
  return at >= 0 && at + 4 <= b.size() ? le::load32(b.constData() + at) : 0;
}

int side(int pixels) { return std::clamp(pixels, 1, MaxSide); }

// The placeable header of a metafile of that size: key, handle 0, bounding
// box (0, 0) to the size, 96 units to the inch, reserved 0, and the checksum
// of the ten words before it.
QByteArray placeableHeader(int width, int height) {
  QByteArray h;
  AppendLE32(h, static_cast<std::int32_t>(0x9AC6CDD7u));
  AppendLE16(h, 0);
  AppendLE16(h, 0);
  AppendLE16(h, 0);
  AppendLE16(h, static_cast<std::int16_t>(width));
  AppendLE16(h, static_cast<std::int16_t>(height));
  AppendLE16(h, 96);
  AppendLE32(h, 0);
  std::uint16_t sum = 0;
  for (int i = 0; i < 10; ++i) sum ^= u16At(h, 2 * i);
  AppendLE16(h, static_cast<std::int16_t>(sum));
  return h;
}

// A standard metafile's header: type 1 or 2, header size 9 words.
bool isStandardMetafile(const QByteArray& wmf, qsizetype at) {
  const std::uint16_t type = u16At(wmf, at);
  return (type == 1 || type == 2) && u16At(wmf, at + 2) == 9 && wmf.size() >= at + 18;
}

std::optional<QByteArray> gifBytes(const QImage& image) {
  auto indexed = reduceColors(image, static_cast<int>(ColorReduction::Quantize));
  if (!indexed) indexed = reduceColors(image, static_cast<int>(ColorReduction::WebPalette));
  if (!indexed) return std::nullopt;
  return encodeGif(gifFromIndexed(std::move(*indexed)));
}

// The picture as a GIF, else as a JPEG; false when neither can be written.
bool storeBitmap(RtfPicture& picture, const QImage& image) {
  if (std::optional<QByteArray> gif = gifBytes(image)) {
    picture.bytes = std::move(*gif);
    picture.fileName = QStringLiteral("p.gif");
    return true;
  }
  if (std::optional<QByteArray> jpeg = encodeJpeg(flattenOnWhite(image), 90)) {
    picture.bytes = std::move(*jpeg);
    picture.fileName = QStringLiteral("p.jpg");
    return true;
  }
  return false;
}

// The placeholder of a picture that cannot be read.
void storePlaceholder(RtfPicture& picture) {
  QImage image(100, 100, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, 99, 99);
    // Text needs the fonts of a GUI application; without one the box stays empty.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
      QFont font(QStringLiteral("Arial"));
      font.setPixelSize(13);
      painter.setFont(font);
      const int ascent = painter.fontMetrics().ascent();
      painter.drawText(2, 2 + ascent, QStringLiteral("Errore import"));
      painter.drawText(2, 25 + ascent, QStringLiteral("o oggetto"));
      painter.drawText(2, 50 + ascent, QStringLiteral("esterno."));
    }
  }
  picture.width = picture.height = picture.shownWidth = picture.shownHeight = 100;
  picture.failed = true;
  if (!storeBitmap(picture, image)) {
    picture.bytes.clear();
    picture.fileName = QStringLiteral("p.gif");
  }
}

// An image decoded by Qt's reader of that format, its declared size checked first.
QImage decodeWithQt(const QByteArray& bytes, const char* format, const DecodeLimits& limits) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  const QSize size = reader.size();
  if (!size.isValid() || !imageFits(size.width(), size.height(), limits)) return {};
  return reader.read();
}

// A metafile without a bitmap of its own, played over the size (held within
// MaxDrawnSide) on white; a null image when it cannot be read.
QImage playedOnWhite(const QByteArray& metafile, int width, int height, const DecodeLimits& limits) {
  const auto read = Metafile::read(metafile, nullptr, limits);
  if (!read) return {};
  const double scale = std::min(1.0, static_cast<double>(MaxDrawnSide) / std::max(width, height));
  const QSize size(std::max(1, static_cast<int>(width * scale)), std::max(1, static_cast<int>(height * scale)));
  if (!imageFits(size.width(), size.height(), limits)) return {};
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.drawImage(0, 0, renderMetafile(*read, size));
  return image;
}

// The image stretched to a size held within MaxDrawnSide, keeping its shape.
QImage drawnAt(const QImage& image, int width, int height) {
  const double scale = std::min(1.0, static_cast<double>(MaxDrawnSide) / std::max(width, height));
  const int w = std::max(1, static_cast<int>(width * scale));
  const int h = std::max(1, static_cast<int>(height * scale));
  if (image.width() == w && image.height() == h) return image;
  return image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

DecodeLimits RtfPictureLimits() {
  DecodeLimits limits;
  limits.maxImageBytes = std::int64_t{64} * 1024 * 1024;
  limits.maxFileBytes = RtfMaxPictureBytes;
  return limits;
}

QImage DecodeDib(const QByteArray& dib, const DecodeLimits& limits) {
  const std::uint32_t headerSize = u32At(dib, 0);
  std::int64_t width = 0;
  std::int64_t height = 0;
  int bits = 0;
  std::uint32_t compression = 0;
  std::uint32_t colorsUsed = 0;
  int paletteEntry = 4;
  if (headerSize == 12) {
    width = u16At(dib, 4);
    height = static_cast<std::int16_t>(u16At(dib, 6));
    bits = u16At(dib, 10);
    paletteEntry = 3;
  } else if (headerSize >= 40 && headerSize <= 124) {
    width = static_cast<std::int32_t>(u32At(dib, 4));
    height = static_cast<std::int32_t>(u32At(dib, 8));
    bits = u16At(dib, 14);
    compression = u32At(dib, 16);
    colorsUsed = u32At(dib, 32);
  } else {
    return {};
  }
  if (height < 0) height = -height;
  if (!imageFits(width, height, limits) || static_cast<qsizetype>(headerSize) > dib.size()) return {};
  std::int64_t colors = colorsUsed;
  if (colors == 0 && bits > 0 && bits <= 8) colors = std::int64_t{1} << bits;
  if (colors > 256) colors = 256;
  std::int64_t offset = 14 + headerSize + colors * paletteEntry;
  if (headerSize == 40 && (compression == 3 || compression == 6)) offset += compression == 3 ? 12 : 16;
  if (offset - 14 > dib.size()) return {};
  // A bitmap file around the packed bitmap: Qt's reader checks the rest.
  QByteArray file("BM");
  AppendLE32(file, static_cast<std::int32_t>(14 + dib.size()));
  AppendLE32(file, 0);
  AppendLE32(file, static_cast<std::int32_t>(offset));
  file += dib;
  return decodeWithQt(file, "BMP", limits);
}

QImage DibFromMetafile(const QByteArray& metafile, const DecodeLimits& limits) {
  qsizetype at = u32At(metafile, 0) == 0x9AC6CDD7u ? 22 : 0;
  if (!isStandardMetafile(metafile, at)) return {};
  at += 18;
  while (at + 6 <= metafile.size()) {
    const std::int64_t size = std::int64_t{u32At(metafile, at)} * 2;
    if (size < 6 || size > metafile.size() - at) return {};
    const std::uint16_t function = u16At(metafile, at + 4);
    qsizetype dib = -1;
    switch (function) {
      case 0x0F43: dib = at + 28; break;  // STRETCHDIB
      case 0x0B41: dib = at + 26; break;  // DIBSTRETCHBLT
      case 0x0940: dib = at + 22; break;  // DIBBITBLT
      case 0x0D33: dib = at + 24; break;  // SETDIBITSTODEVICE
      default: break;
    }
    if (function == 0) return {};
    if (dib > 0 && dib < at + size) {
      const QImage image = DecodeDib(metafile.mid(dib, at + size - dib), limits);
      if (!image.isNull()) return image;
    }
    at += size;
  }
  return {};
}

RtfPicture ReadRtfPicture(RtfInput& in, bool convertToGif) {
  RtfPicture picture;
  const DecodeLimits limits = RtfPictureLimits();
  RtfWordList words;
  QByteArray data;
  while (!in.atEnd()) {
    const std::size_t before = in.pos;
    const std::size_t wordsBefore = words.size();
    ReadControlWords(in, words);
    const char c = in.peek();
    // A "\bin" read just now carries its bytes; one read before has given
    // them already (and must not stop the reading where nothing follows).
    if (words.size() > wordsBefore && words.back().name == "bin" && words.back().data >= before) {
      const RtfWord& bin = words.back();
      const std::size_t count = in.pos - bin.data;
      if (static_cast<std::int64_t>(data.size() + count) <= RtfMaxPictureBytes)
        data.append(in.data + bin.data, static_cast<qsizetype>(count));
      continue;
    }
    if (c == '{') {
      // The picture's properties ("{\*\picprop ...}") and the like.
      SkipGroup(in, 0);
      continue;
    }
    if (c == '}') break;
    HexToBinary(in, data, RtfMaxPictureBytes);
    if (in.pos == before) in.pos += std::min<std::size_t>(in.peek() == '\\' ? 2 : 1, in.left());
  }
  SkipGroup(in, 1);

  const auto word = [&](std::string_view name) { return FindControlWord(name, words); };
  const auto has = [&](std::string_view name) { return word(name) != RtfWordMissing; };
  int picw = word("picw");
  int pich = word("pich");
  if (picw < 1) picw = 1000;
  if (pich < 1) pich = 1000;
  int goalw = word("picwgoal");
  int goalh = word("pichgoal");
  if (goalw < 1) goalw = picw;
  if (goalh < 1) goalh = pich;
  const bool bitmapMode = convertToGif || has("picbmp");
  if (bitmapMode) {
    picw = std::min(picw, goalw);
    pich = std::min(pich, goalh);
  }
  picture.width = side(RtfTwipsToPixels(picw));
  picture.height = side(RtfTwipsToPixels(pich));
  // A picture the writer's author scaled keeps its goal size and says the
  // scale apart, in percent ("\\picscalex", "\\picscaley").
  const auto scaled = [&](int size, std::string_view scale) {
    const int percent = word(scale);
    if (percent < 1 || percent > 10000 || percent == 100) return size;
    return side(static_cast<int>(std::lround(double(size) * percent / 100.0)));
  };
  picture.shownWidth = scaled(side(RtfTwipsToPixels(goalw)), "picscalex");
  picture.shownHeight = scaled(side(RtfTwipsToPixels(goalh)), "picscaley");

  // Raster pictures keep their own size; they are shown at the goal size.
  const auto raster = [&](const QImage& image) {
    if (image.isNull()) return false;
    picture.width = side(image.width());
    picture.height = side(image.height());
    if (!has("picwgoal")) picture.shownWidth = scaled(picture.width, "picscalex");
    if (!has("pichgoal")) picture.shownHeight = scaled(picture.height, "picscaley");
    return true;
  };

  if (has("jpegblip")) {
    const std::optional<QImage> jpeg = decodeJpeg(data, nullptr, limits);
    if (jpeg && raster(*jpeg)) {
      if (!convertToGif) {
        picture.bytes = data;
        picture.fileName = QStringLiteral("p.jpg");
        return picture;
      }
      if (storeBitmap(picture, *jpeg)) return picture;
    }
  } else if (has("pngblip")) {
    // A PNG is kept as it is (its colours and transparency) unless every
    // picture is to become a GIF.
    const QImage png = decodeWithQt(data, "PNG", limits);
    if (raster(png)) {
      if (!convertToGif) {
        picture.bytes = data;
        picture.fileName = QStringLiteral("p.png");
        return picture;
      }
      if (storeBitmap(picture, png)) return picture;
    }
  } else if (has("dibitmap")) {
    const QImage dib = DecodeDib(data, limits);
    if (raster(dib) && storeBitmap(picture, dib)) return picture;
  } else if (has("emfblip")) {
    if (metafileKind(data) == MetafileKind::Enhanced) {
      picture.bytes = data;
      picture.fileName = QStringLiteral("p.emf");
      return picture;
    }
  } else if (has("wmetafile")) {
    QByteArray wmf = placeableHeader(picture.width, picture.height) + data;
    if (isStandardMetafile(wmf, 22)) {
      if (bitmapMode) {
        QImage dib = DibFromMetafile(wmf, limits);
        if (dib.isNull()) dib = playedOnWhite(wmf, picture.width, picture.height, limits);
        if (!dib.isNull() && storeBitmap(picture, drawnAt(dib, picture.width, picture.height))) {
          picture.width = side(std::min(picture.width, MaxDrawnSide));
          picture.height = side(std::min(picture.height, MaxDrawnSide));
          return picture;
        }
      }
      // A metafile is kept as it is, to be played where it is shown.
      picture.bytes = std::move(wmf);
      picture.fileName = QStringLiteral("p.wmf");
      return picture;
    }
  }
  storePlaceholder(picture);
  return picture;
}
