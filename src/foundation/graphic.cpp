#include "foundation/graphic.h"

#include "foundation/gif_codec.h"
#include "foundation/jpeg_codec.h"
#include "foundation/metafile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

namespace {

bool fail(QString* error, const QString& text) {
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
    fail(error, QStringLiteral("cannot read the picture"));
    return std::nullopt;
  }
  // Only the format the kind names: Qt would otherwise try every format it
  // knows on bytes its own reader refuses, its GIF reader among them, which
  // draws each frame on a whole screen that no size check here has seen.
  QImageReader reader(&buffer, format);
  reader.setDecideFormatFromContent(false);
  reader.setAutoDetectImageFormat(false);
  // The declared size is checked before the reader allocates anything.
  const QSize declared = reader.size();
  if (declared.isValid() && !imageFits(declared.width(), declared.height(), limits)) {
    fail(error, QStringLiteral("the picture is too large"));
    return std::nullopt;
  }
  QImage image;
  if (!reader.read(&image) || image.isNull()) {
    fail(error, reader.errorString());
    return std::nullopt;
  }
  if (!imageFits(image.width(), image.height(), limits)) {
    fail(error, QStringLiteral("the picture is too large"));
    return std::nullopt;
  }
  return image;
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

TGraphic TGraphic::fromMetafile(QByteArray bytes) {
  TGraphic g;
  g.kind_ = GraphicKind::Metafile;
  g.image_ = metafilePlaceholder(metafileSize(bytes).value_or(QSize(32, 32)));
  g.bytes_ = std::move(bytes);
  return g;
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

std::optional<TGraphic> TGraphic::decode(const QByteArray& bytes, GraphicKind kind, QString* error,
                                         const DecodeLimits& limits) {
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
    case GraphicKind::Metafile:
      if (!metafileKind(bytes)) {
        fail(error, QStringLiteral("not a metafile"));
        return std::nullopt;
      }
      return fromMetafile(bytes);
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
    fail(error, QStringLiteral("unknown picture file extension: %1").arg(fileName));
    return std::nullopt;
  }
  // Only plain files: a device or a pipe could be read for ever.
  const QFileInfo info(fileName);
  if (!info.isFile()) {
    fail(error, QStringLiteral("no such picture file: %1").arg(fileName));
    return std::nullopt;
  }
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    fail(error, file.errorString());
    return std::nullopt;
  }
  // Read what the file holds: the reader reserves the whole size it is asked
  // for before it reads, so asking for the limit would take that much memory
  // for every picture.
  const qint64 size = file.size();
  if (size > limits.maxFileBytes) {
    fail(error, QStringLiteral("the picture file is too large"));
    return std::nullopt;
  }
  const QByteArray bytes = file.read(size);
  if (bytes.size() != size) {
    fail(error, QStringLiteral("cannot read the picture file: %1").arg(file.errorString()));
    return std::nullopt;
  }
  return decode(bytes, *kind, error, limits);
}

std::optional<QByteArray> TGraphic::encode(QString* error) const {
  switch (kind_) {
    case GraphicKind::Gif:
      if (!gif_) {
        fail(error, QStringLiteral("empty GIF"));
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
        fail(error, QStringLiteral("empty picture"));
        return std::nullopt;
      }
      QByteArray out;
      QBuffer buffer(&out);
      buffer.open(QIODevice::WriteOnly);
      QImageWriter writer(&buffer, qtFormatOf(kind_));
      if (!writer.write(image_)) {
        fail(error, writer.errorString());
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
  if (!graphic_) return fail(error, QStringLiteral("empty picture"));
  return graphic_->saveToFile(fileName, error);
}

bool writeFileAtomically(const QString& fileName, const QByteArray& bytes, QString* error) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) return fail(error, file.errorString());
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return fail(error, file.errorString());
  }
  if (!file.commit()) return fail(error, file.errorString());
  return true;
}
