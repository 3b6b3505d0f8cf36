#pragma once
// The programs' picture: a graphic of one of the formats the programs read,
// chosen by the file's extension, and the picture object that holds one.
//
//   ".bmp" bitmap, ".ico" icon, ".png" PNG   Qt's image readers and writers
//   ".gif"                                   giflib (gif_codec), all frames
//   ".jpg", ".jpeg"                          libjpeg-turbo (jpeg_codec)
//   ".wmf", ".emf"                           metafile_reader, played as vectors
//
// A JPEG remembers the bytes it was read from and a metafile keeps its bytes:
// saving either writes those bytes back unchanged. A GIF keeps its
// whole structure (gif_image.h). Every reader is given the decode limits and
// treats the file as hostile: a bad file is a clean failure with a message.

#include "foundation/decode_limits.h"
#include "foundation/gif_image.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class Metafile;
class QIODevice;
class QPainter;
class QRectF;

enum class GraphicKind { Bitmap, Icon, Png, Gif, Jpeg, Metafile };

class TGraphic {
 public:
  // A picture of a raster kind (bitmap, icon, PNG) drawn by this image.
  static TGraphic fromImage(const QImage& image, GraphicKind kind = GraphicKind::Bitmap);
  static TGraphic fromGif(GifImage gif);
  // A JPEG: its decoded image, the bytes it came from (written back by a save;
  // empty: the image is compressed at the given quality when saved).
  static TGraphic fromJpeg(const QImage& image, QByteArray original = {}, int quality = 90);
  // A metafile read and checked (Metafile::read); its image is the metafile
  // drawn at its own size on a transparent picture.
  static TGraphic fromMetafile(Metafile metafile);

  // The kind a file name's extension selects (any case); none for others.
  static std::optional<GraphicKind> kindForFileName(const QString& fileName);
  // The size a picture of that kind declares in its header, read without
  // decoding anything: a GIF's logical screen, a JPEG's frame (the segments
  // before it passed over by their lengths), a PNG's header chunk, a bitmap's
  // header, an icon's first image (the one read), a metafile's size. None
  // when the header gives none (a GIF screen of size 0) or is no such header.
  // The device is read from its position.
  static std::optional<QSize> declaredSize(QIODevice& device, GraphicKind kind);
  static std::optional<QSize> declaredSize(const QByteArray& bytes, GraphicKind kind);
  // The same for a picture file, its kind by its extension.
  static std::optional<QSize> declaredSizeOfFile(const QString& fileName);
  // What decoding the picture file takes at the least, by what its header
  // declares (for a GIF, its screen and its first frame together); none when
  // the header cannot be read.
  static std::optional<std::int64_t> leastDecodedBytesOfFile(const QString& fileName);

  // A picture whose header declares a size beyond the limits is refused
  // before it is decoded, whatever its format.
  static std::optional<TGraphic> decode(const QByteArray& bytes, GraphicKind kind, QString* error = nullptr,
                                        const DecodeLimits& limits = {});
  static std::optional<TGraphic> loadFromFile(const QString& fileName, QString* error = nullptr,
                                              const DecodeLimits& limits = {});

  GraphicKind kind() const { return kind_; }
  bool empty() const;
  int width() const;
  int height() const;
  // What the picture draws: a GIF's first frame on its logical screen, a
  // metafile played at its own size.
  const QImage& image() const { return image_; }
  // The picture stretched over the rectangle: a metafile played there as
  // vectors (sharp at any size, and vectors on paper), any other kind its
  // image.
  void draw(QPainter& painter, const QRectF& target) const;
  // Metafile only (null for other kinds).
  const Metafile* metafile() const { return metafile_.get(); }
  // Replaces what is drawn, keeping the kind and the bytes a save writes (the
  // palette-display step of JPEG pictures).
  void setImage(const QImage& image) { image_ = image; }

  // GIF only (null for other kinds).
  const GifImage* gif() const { return gif_.get(); }
  std::shared_ptr<const GifImage> sharedGif() const { return gif_; }
  void setGif(GifImage gif);
  // The GIF's drawing option: whether viewers animate it. A GIF read from a
  // file gets the GIF support's default (DefaultGifDrawOptions).
  bool animate() const { return animate_; }
  void setAnimate(bool on) { animate_ = on; }

  // What the decoded picture takes in memory: its image and the bytes it
  // keeps, a GIF's frames (their indices and pixels) too.
  std::int64_t decodedBytes() const;

  const QByteArray& originalBytes() const { return bytes_; }
  int jpegQuality() const { return jpegQuality_; }
  void setJpegQuality(int quality) { jpegQuality_ = quality; }

  // The file's bytes in the graphic's own format.
  std::optional<QByteArray> encode(QString* error = nullptr) const;
  // Written beside the target and renamed into place, so a failed save leaves
  // the file that was there.
  bool saveToFile(const QString& fileName, QString* error = nullptr) const;

 private:
  TGraphic() = default;

  GraphicKind kind_ = GraphicKind::Bitmap;
  QImage image_;
  std::shared_ptr<const GifImage> gif_;
  std::shared_ptr<const Metafile> metafile_;
  bool animate_ = false;
  QByteArray bytes_;
  int jpegQuality_ = 90;
};

// The class library's picture: holds one graphic or none.
class TPicture {
 public:
  TPicture() = default;
  TPicture(const TPicture&) = default;
  TPicture& operator=(const TPicture&) = default;
  virtual ~TPicture() = default;

  const TGraphic* graphic() const { return graphic_ ? &*graphic_ : nullptr; }
  TGraphic* graphic() { return graphic_ ? &*graphic_ : nullptr; }
  void setGraphic(std::optional<TGraphic> graphic) { graphic_ = std::move(graphic); }
  void assign(const TPicture& other) { graphic_ = other.graphic_; }
  void clear() { graphic_.reset(); }

  // No graphic, or a graphic with nothing to draw.
  bool empty() const { return !graphic_ || graphic_->empty(); }
  int width() const { return graphic_ ? graphic_->width() : 0; }
  int height() const { return graphic_ ? graphic_->height() : 0; }
  bool isGif() const { return graphic_ && graphic_->kind() == GraphicKind::Gif; }

  // Reads the file by its extension. On failure the picture is empty and the
  // message says why.
  bool loadFromFile(const QString& fileName, QString* error = nullptr);
  bool saveToFile(const QString& fileName, QString* error = nullptr) const;

 private:
  std::optional<TGraphic> graphic_;
};

// Replaces a file by writing a temporary file beside it and renaming it into
// place: the old file stays whole when anything fails.
bool writeFileAtomically(const QString& fileName, const QByteArray& bytes, QString* error = nullptr);
