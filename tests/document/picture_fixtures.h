#pragma once
// Small picture files for the document tests, made on the spot with the
// foundation's own encoders (GIF, JPEG) and Qt's bitmap writer.

#include "document/document_access.h"
#include "document/document_object.h"
#include "foundation/color_reduction.h"
#include "foundation/gif_codec.h"
#include "foundation/jpeg_codec.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>
#include <memory>
#include <string>

namespace fixtures {

// A picture of width x height filled with one colour; the top-left pixel is
// another colour, so that the picture has two.
inline QImage twoColourImage(int width, int height, QColor fill) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(fill);
  image.setPixelColor(0, 0, fill == QColor(Qt::black) ? QColor(Qt::white) : QColor(Qt::black));
  return image;
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A one-frame GIF; with transparent set, the colour of the top-left pixel is
// the transparent one.
inline QByteArray gifBytes(int width, int height, QColor fill, bool transparent = false) {
  const QImage image = twoColourImage(width, height, fill);
  std::optional<IndexedImage> indexed = reduceColors(image, static_cast<int>(ColorReduction::Quantize));
  if (!indexed) return {};
  const int cornerIndex = indexed->indices.front();
  GifImage gif = gifFromIndexed(std::move(*indexed));
  if (transparent) {
    GifGraphicControl control;
    control.transparent = true;
    control.transparentIndex = cornerIndex;
    gif.frames.front().control = control;
  }
  const std::optional<QByteArray> bytes = encodeGif(gif);
  return bytes ? *bytes : QByteArray();
}

// A GIF of 35 bytes whose logical screen is width x height pixels (up to
// 65,535 x 65,535) and whose one frame is a single pixel in the corner.
inline QByteArray wideScreenGifBytes(int width, int height) {
  QByteArray gif("GIF89a", 6);
  for (int v : {width, height}) gif.append(static_cast<char>(v & 0xFF)).append(static_cast<char>(v >> 8));
  gif += QByteArray("\x80\0\0", 3);                      // a global table of 2 colours
  gif += QByteArray("\0\0\0\xFF\xFF\xFF", 6);            // black, white
  gif += QByteArray("\x2C\0\0\0\0\x01\0\x01\0\0", 10);  // one pixel in the corner
  gif += QByteArray("\x02\x02\x4C\x01\0\x3B", 6);         // its code, the trailer
  return gif;
}

// A GIF whose one frame covers its whole screen, after a graphic control
// extension; its data draws only the first pixel.
inline QByteArray fullScreenGifBytes(int width, int height) {
  QByteArray gif("GIF89a", 6);
  auto word = [&gif](int v) { gif.append(static_cast<char>(v & 0xFF)).append(static_cast<char>(v >> 8)); };
  word(width);
  word(height);
  gif += QByteArray("\x80\0\0", 3);                       // a global table of 2 colours
  gif += QByteArray("\0\0\0\xFF\xFF\xFF", 6);             // black, white
  gif += QByteArray("\x21\xF9\x04\0\0\0\0\0", 8);          // graphic control, nothing transparent
  gif += QByteArray("\x2C\0\0\0\0", 5);                    // the frame at the corner...
  word(width);                                             // ...as large as the screen
  word(height);
  gif += QByteArray("\0\x02\x02\x4C\x01\0\x3B", 7);         // no local table, one code, the trailer
  return gif;
}

inline QByteArray jpegBytes(int width, int height, QColor fill) {
  const std::optional<QByteArray> bytes = encodeJpeg(twoColourImage(width, height, fill), 90);
  return bytes ? *bytes : QByteArray();
}

inline bool writeBmp(const QString& path, int width, int height, QColor fill) {
  return twoColourImage(width, height, fill).save(path, "BMP");
}

// A picture object of the document with these bytes in memory, registered.
inline TAEHoggetto* pictureObject(TAEHset& doc, const std::string& fileName, const QByteArray& bytes) {
  auto picture = std::make_unique<TAEHoggetto>();
  picture->SetKind(TOggettiHel::immagine);
  picture->SetDocument(&doc);
  picture->Clear();
  picture->InitDefaults();
  picture->SetFileName(fileName);
  picture->SetContent(bytes);
  picture->Record().setI32(rec::picture::DataSize, static_cast<std::int32_t>(bytes.size()));
  return TAEHoggetto::RegisterInSet(std::move(picture));
}

} // namespace fixtures
