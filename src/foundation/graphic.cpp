#include "foundation/graphic.h"

#include "foundation/gif_codec.h"
#include "foundation/jpeg_codec.h"
#include "foundation/metafile.h"
#include "foundation/metafile_player.h"
#include "foundation/metafile_reader.h"
#include "platform/save_file.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

bool refuse(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

const char* qtFormatOf(GraphicKind kind) {
  switch (kind) {
    case GraphicKind::Bitmap: return "bmp";
    case GraphicKind::Icon: return "ico";
    case GraphicKind::Png: return "png";
    default: return nullptr;
  }
}

std::optional<QImage> decodeWithQt(const QByteArray& bytes, const char* format, QString* error,
                                   const DecodeLimits& limits) {
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  if (!buffer.open(QIODevice::ReadOnly)) {
    refuse(error, QStringLiteral("cannot read the picture"));
    return std::nullopt;
  }
  // Only the format the kind names: Qt would otherwise try every format it
  // knows on bytes its own reader refuses, its GIF reader among them, which
  // draws each frame on a whole screen that no size check here has seen.
  QImageReader reader(&buffer, format);
  reader.setDecideFormatFromContent(false);
  reader.setAutoDetectImageFormat(false);
  // Whatever size the reader finds, it allocates no more than the limit.
  reader.setAllocationLimit(static_cast<int>(std::clamp<std::int64_t>(limits.maxImageBytes >> 20, 1, 1 << 20)));
  // The declared size is checked before the reader allocates anything.
  const QSize declared = reader.size();
  if (declared.isValid() && !imageFits(declared.width(), declared.height(), limits)) {
    refuse(error, QStringLiteral("the picture is too large"));
    return std::nullopt;
  }
  QImage image;
  if (!reader.read(&image) || image.isNull()) {
    refuse(error, reader.errorString());
    return std::nullopt;
  }
  if (!imageFits(image.width(), image.height(), limits)) {
    refuse(error, QStringLiteral("the picture is too large"));
    return std::nullopt;
  }
  return image;
}

bool fits(QSize size, const DecodeLimits& limits) { return imageFits(size.width(), size.height(), limits); }

// A GIF's logical screen: the six signature bytes, then its width and height.
std::optional<QSize> gifScreenSize(QIODevice& in) {
  const QByteArray head = in.read(10);
  if (head.size() < 10 || !head.startsWith("GIF")) return std::nullopt;
  const int width = static_cast<unsigned char>(head[6]) | static_cast<unsigned char>(head[7]) << 8;
  const int height = static_cast<unsigned char>(head[8]) | static_cast<unsigned char>(head[9]) << 8;
  if (width == 0 || height == 0) return std::nullopt;  // the first frame gives the size
  return QSize(width, height);
}

// A JPEG's frame size, from its first start-of-frame marker. The segments
// before it are passed over by their lengths; bytes between segments are
// skipped up to the next marker, as the decoder does.
std::optional<QSize> jpegFrameSize(QIODevice& in) {
  auto next = [&in]() -> int {
    char c = 0;
    return in.getChar(&c) ? static_cast<unsigned char>(c) : -1;
  };
  if (next() != 0xFF || next() != 0xD8) return std::nullopt;
  for (;;) {
    int b = next();
    while (b >= 0 && b != 0xFF) b = next();
    int marker = next();
    while (marker == 0xFF) marker = next();  // fill bytes
    if (b < 0 || marker < 0) return std::nullopt;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // markers without a segment
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;             // no frame before the end or the scan
    const int high = next(), low = next();
    if (low < 0) return std::nullopt;
    const int length = high << 8 | low;
    if (length < 2) return std::nullopt;
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (!frame) {
      if (in.skip(length - 2) != length - 2) return std::nullopt;
      continue;
    }
    const QByteArray fields = in.read(5);  // precision, height, width
    if (fields.size() < 5) return std::nullopt;
    const int height = static_cast<unsigned char>(fields[1]) << 8 | static_cast<unsigned char>(fields[2]);
    const int width = static_cast<unsigned char>(fields[3]) << 8 | static_cast<unsigned char>(fields[4]);
    if (width == 0 || height == 0) return std::nullopt;  // a height given later, in the scan
    return QSize(width, height);
  }
}

// A PNG's size, from its first chunk (the header chunk): the eight signature
// bytes, the chunk's length and type, then width and height (big-endian).
std::optional<QSize> pngHeaderSize(QIODevice& in) {
  const QByteArray head = in.read(24);
  if (head.size() < 24 || !head.startsWith("\x89PNG\r\n\x1A\n") || head.mid(12, 4) != "IHDR") return std::nullopt;
  auto be32 = [&head](int at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(head[at + i]);
    return v;
  };
  const std::uint32_t width = be32(16), height = be32(20);
  if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return std::nullopt;
  return QSize(static_cast<int>(width), static_cast<int>(height));
}

std::int32_t le32At(const QByteArray& bytes, int at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
  return static_cast<std::int32_t>(v);
}

// A device-independent bitmap header (a bitmap file's after its own 14 bytes,
// or an icon's image): a 12-byte core header of 16-bit sizes, or a longer one
// of 32-bit sizes, the height negative for rows stored top first. An icon's
// image holds its colours and its mask one above the other: twice its height.
std::optional<QSize> dibHeaderSize(QIODevice& in, bool icon) {
  const QByteArray dib = in.read(12);
  if (dib.size() < 12) return std::nullopt;
  const std::int32_t headerSize = le32At(dib, 0);
  std::int64_t width = 0, height = 0;
  if (headerSize == 12) {
    width = static_cast<unsigned char>(dib[4]) | static_cast<unsigned char>(dib[5]) << 8;
    height = static_cast<unsigned char>(dib[6]) | static_cast<unsigned char>(dib[7]) << 8;
  } else if (headerSize >= 16) {
    width = le32At(dib, 4);
    height = std::abs(std::int64_t{le32At(dib, 8)});
  }
  if (icon) height /= 2;
  if (width <= 0 || height <= 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return std::nullopt;
  return QSize(static_cast<int>(width), static_cast<int>(height));
}

std::optional<QSize> bitmapHeaderSize(QIODevice& in) {
  const QByteArray file = in.read(14);
  if (file.size() < 14 || !file.startsWith("BM")) return std::nullopt;
  return dibHeaderSize(in, false);
}

// An icon file: its directory, then the first image (the one read), a bitmap
// without its file header or a whole PNG.
std::optional<QSize> iconHeaderSize(QIODevice& in) {
  const qint64 start = in.pos();
  const QByteArray directory = in.read(6 + 16);
  if (directory.size() < 22 || directory[0] != 0 || directory[1] != 0 || (directory[2] != 1 && directory[2] != 2) ||
      (directory[4] == 0 && directory[5] == 0))
    return std::nullopt;
  const std::int32_t offset = le32At(directory, 6 + 12);
  if (offset < 22 || !in.seek(start + offset)) return std::nullopt;
  if (in.peek(8) == QByteArray("\x89PNG\r\n\x1A\n", 8)) return pngHeaderSize(in);
  return dibHeaderSize(in, true);
}

} // namespace

// ---------------------------------------------------------------------------
// TGraphic

TGraphic TGraphic::fromImage(const QImage& image, GraphicKind kind) {
  TGraphic g;
  g.kind_ = kind == GraphicKind::Icon || kind == GraphicKind::Png ? kind : GraphicKind::Bitmap;
  g.image_ = image;
  return g;
}

TGraphic TGraphic::fromGif(GifImage gif) {
  TGraphic g;
  g.kind_ = GraphicKind::Gif;
  g.animate_ = gifAnimatesByDefault();
  g.setGif(std::move(gif));
  return g;
}

TGraphic TGraphic::fromJpeg(const QImage& image, QByteArray original, int quality) {
  TGraphic g;
  g.kind_ = GraphicKind::Jpeg;
  g.image_ = image;
  g.bytes_ = std::move(original);
  g.jpegQuality_ = quality;
  return g;
}

TGraphic TGraphic::fromMetafile(Metafile metafile) {
  TGraphic g;
  g.kind_ = GraphicKind::Metafile;
  g.image_ = renderMetafile(metafile, metafile.size());
  g.bytes_ = metafile.bytes();
  g.metafile_ = std::make_shared<const Metafile>(std::move(metafile));
  return g;
}

void TGraphic::draw(QPainter& painter, const QRectF& target) const {
  if (metafile_) {
    playMetafile(*metafile_, painter, target);
  } else if (!image_.isNull()) {
    painter.drawImage(target, image_);
  }
}

void TGraphic::setGif(GifImage gif) {
  kind_ = GraphicKind::Gif;
  bytes_.clear();
  image_ = gif.composedFrame(0);
  gif_ = std::make_shared<const GifImage>(std::move(gif));
}

bool TGraphic::empty() const {
  switch (kind_) {
    case GraphicKind::Gif: return !gif_ || gif_->empty();
    case GraphicKind::Metafile: return bytes_.isEmpty();
    default: return image_.isNull();
  }
}

int TGraphic::width() const {
  if (kind_ == GraphicKind::Gif) return gif_ ? gif_->screenWidth : 0;
  return image_.width();
}

int TGraphic::height() const {
  if (kind_ == GraphicKind::Gif) return gif_ ? gif_->screenHeight : 0;
  return image_.height();
}

std::optional<GraphicKind> TGraphic::kindForFileName(const QString& fileName) {
  const QString ext = QFileInfo(fileName).suffix().toLower();
  if (ext == QLatin1String("bmp")) return GraphicKind::Bitmap;
  if (ext == QLatin1String("ico")) return GraphicKind::Icon;
  if (ext == QLatin1String("png")) return GraphicKind::Png;
  if (ext == QLatin1String("gif")) return GraphicKind::Gif;
  if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) return GraphicKind::Jpeg;
  if (ext == QLatin1String("wmf") || ext == QLatin1String("emf")) return GraphicKind::Metafile;
  return std::nullopt;
}

std::optional<QSize> TGraphic::declaredSize(QIODevice& device, GraphicKind kind) {
  if (!device.isReadable()) return std::nullopt;
  switch (kind) {
    case GraphicKind::Gif: return gifScreenSize(device);
    case GraphicKind::Jpeg: return jpegFrameSize(device);
    case GraphicKind::Metafile: {
      const auto size = metafileSize(device.read(64));
      return size ? size : std::optional<QSize>(QSize(32, 32));
    }
    case GraphicKind::Png: return pngHeaderSize(device);
    case GraphicKind::Bitmap: return bitmapHeaderSize(device);
    case GraphicKind::Icon: return iconHeaderSize(device);
  }
  return std::nullopt;
}

std::optional<QSize> TGraphic::declaredSize(const QByteArray& bytes, GraphicKind kind) {
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
  return declaredSize(buffer, kind);
}

std::optional<QSize> TGraphic::declaredSizeOfFile(const QString& fileName) {
  const auto kind = kindForFileName(fileName);
  if (!kind || !QFileInfo(fileName).isFile()) return std::nullopt;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return declaredSize(file, *kind);
}

std::optional<std::int64_t> TGraphic::leastDecodedBytesOfFile(const QString& fileName) {
  const auto kind = kindForFileName(fileName);
  if (!kind || !QFileInfo(fileName).isFile()) return std::nullopt;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  if (*kind != GraphicKind::Gif) {
    const std::optional<QSize> size = declaredSize(file, *kind);
    if (!size) return std::nullopt;
    return imageBytes(size->width(), size->height());
  }
  // A GIF's first frame is drawn on its logical screen: the decoder takes the
  // screen (4 bytes a pixel) and the frame's indices and pixels (5 bytes a
  // pixel) before it reads a single pixel.
  const QByteArray head = file.read(13);
  if (head.size() < 13 || !head.startsWith("GIF")) return std::nullopt;
  auto word = [](const QByteArray& bytes, int at) {
    return static_cast<std::int64_t>(static_cast<unsigned char>(bytes[at]) |
                                     static_cast<unsigned char>(bytes[at + 1]) << 8);
  };
  std::int64_t screenWidth = word(head, 6), screenHeight = word(head, 8);
  const auto packed = static_cast<unsigned char>(head[10]);
  if ((packed & 0x80) && !file.skip(3LL << ((packed & 7) + 1))) return std::nullopt;
  for (;;) {
    char introducer = 0;
    if (!file.getChar(&introducer)) break;
    if (introducer == 0x21) {  // an extension: its label, then sub-blocks up to an empty one
      if (!file.skip(1)) break;
      char length = 0;
      while (file.getChar(&length) && length != 0)
        if (file.skip(static_cast<unsigned char>(length)) != static_cast<unsigned char>(length)) return std::nullopt;
      continue;
    }
    if (introducer != 0x2C) break;
    const QByteArray frame = file.read(8);
    if (frame.size() < 8) break;
    const std::int64_t frameWidth = word(frame, 4), frameHeight = word(frame, 6);
    if (frameWidth == 0 || frameHeight == 0) break;
    if (screenWidth == 0 || screenHeight == 0) {
      // A screen of size 0 takes the first frame's extent.
      screenWidth = word(frame, 0) + frameWidth;
      screenHeight = word(frame, 2) + frameHeight;
    }
    return screenWidth * screenHeight * 4 + frameWidth * frameHeight * 5;
  }
  return screenWidth * screenHeight * 4;
}

std::int64_t TGraphic::decodedBytes() const {
  std::int64_t bytes = image_.sizeInBytes() + bytes_.size();
  if (gif_) {
    for (const GifFrame& frame : gif_->frames)
      bytes += static_cast<std::int64_t>(frame.indices.size()) + frame.image.sizeInBytes();
  }
  return bytes;
}

std::optional<TGraphic> TGraphic::decode(const QByteArray& bytes, GraphicKind kind, QString* error,
                                         const DecodeLimits& limits) {
  if (const auto declared = declaredSize(bytes, kind); declared && !fits(*declared, limits)) {
    refuse(error, QStringLiteral("the picture is too large"));
    return std::nullopt;
  }
  switch (kind) {
    case GraphicKind::Gif: {
      auto gif = decodeGif(bytes, error, limits);
      if (!gif) return std::nullopt;
      return fromGif(std::move(*gif));
    }
    case GraphicKind::Jpeg: {
      auto image = decodeJpeg(bytes, error, limits);
      if (!image) return std::nullopt;
      return fromJpeg(*image, bytes);
    }
    case GraphicKind::Metafile: {
      auto metafile = Metafile::read(bytes, error, limits);
      if (!metafile) return std::nullopt;
      return fromMetafile(std::move(*metafile));
    }
    case GraphicKind::Bitmap:
    case GraphicKind::Icon:
    case GraphicKind::Png: {
      auto image = decodeWithQt(bytes, qtFormatOf(kind), error, limits);
      if (!image) return std::nullopt;
      return fromImage(*image, kind);
    }
  }
  return std::nullopt;
}

std::optional<TGraphic> TGraphic::loadFromFile(const QString& fileName, QString* error, const DecodeLimits& limits) {
  const auto kind = kindForFileName(fileName);
  if (!kind) {
    refuse(error, QStringLiteral("unknown picture file extension: %1").arg(fileName));
    return std::nullopt;
  }
  // Only plain files: a device or a pipe could be read for ever.
  const QFileInfo info(fileName);
  if (!info.isFile()) {
    refuse(error, QStringLiteral("no such picture file: %1").arg(fileName));
    return std::nullopt;
  }
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    refuse(error, file.errorString());
    return std::nullopt;
  }
  // Read what the file holds: the reader reserves the whole size it is asked
  // for before it reads, so asking for the limit would take that much memory
  // for every picture.
  const qint64 size = file.size();
  if (size > limits.maxFileBytes) {
    refuse(error, QStringLiteral("the picture file is too large"));
    return std::nullopt;
  }
  // A picture too large to be shown is known by its header: the file is not
  // read for it.
  if (const auto declared = declaredSize(file, *kind); declared && !fits(*declared, limits)) {
    refuse(error, QStringLiteral("the picture is too large"));
    return std::nullopt;
  }
  if (!file.seek(0)) {
    refuse(error, file.errorString());
    return std::nullopt;
  }
  const QByteArray bytes = file.read(size);
  if (bytes.size() != size) {
    refuse(error, QStringLiteral("cannot read the picture file: %1").arg(file.errorString()));
    return std::nullopt;
  }
  return decode(bytes, *kind, error, limits);
}

std::optional<QByteArray> TGraphic::encode(QString* error) const {
  switch (kind_) {
    case GraphicKind::Gif:
      if (!gif_) {
        refuse(error, QStringLiteral("empty GIF"));
        return std::nullopt;
      }
      return encodeGif(*gif_, error);
    case GraphicKind::Jpeg:
      if (!bytes_.isEmpty()) return bytes_;
      return encodeJpeg(image_, jpegQuality_, error);
    case GraphicKind::Metafile:
      return bytes_;
    case GraphicKind::Bitmap:
    case GraphicKind::Icon:
    case GraphicKind::Png: {
      if (image_.isNull()) {
        refuse(error, QStringLiteral("empty picture"));
        return std::nullopt;
      }
      QByteArray out;
      QBuffer buffer(&out);
      buffer.open(QIODevice::WriteOnly);
      QImageWriter writer(&buffer, qtFormatOf(kind_));
      if (!writer.write(image_)) {
        refuse(error, writer.errorString());
        return std::nullopt;
      }
      return out;
    }
  }
  return std::nullopt;
}

bool TGraphic::saveToFile(const QString& fileName, QString* error) const {
  const auto bytes = encode(error);
  if (!bytes) return false;
  return writeFileAtomically(fileName, *bytes, error);
}

// ---------------------------------------------------------------------------
// TPicture

bool TPicture::loadFromFile(const QString& fileName, QString* error) {
  graphic_.reset();
  graphic_ = TGraphic::loadFromFile(fileName, error);
  return graphic_.has_value();
}

bool TPicture::saveToFile(const QString& fileName, QString* error) const {
  if (!graphic_) return refuse(error, QStringLiteral("empty picture"));
  return graphic_->saveToFile(fileName, error);
}

bool writeFileAtomically(const QString& fileName, const QByteArray& bytes, QString* error) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) return refuse(error, file.errorString());
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return refuse(error, file.errorString());
  }
  if (!platform::commitWhole(file)) return refuse(error, file.errorString());
  return true;
}
