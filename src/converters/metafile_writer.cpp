/*
 * Writes a picture as the bytes of a Windows metafile. The bitmap block is built first, then the
 * records around it, and the file header last, because the header holds sizes known once the
 * records exist.
 */
#include "converters/metafile_writer.h"

#include <QPainter>
#include <algorithm>
#include <cstdint>

namespace {

void put16(QByteArray& out, int v) {
  out.append(static_cast<char>(v & 0xFF));
  out.append(static_cast<char>((v >> 8) & 0xFF));
}

void put32(QByteArray& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The size counts itself (two words), the function (one) and one word per parameter: two
// parameters make 5.
void record(QByteArray& out, int function, std::initializer_list<int> params) {
  put32(out, static_cast<std::uint32_t>(3 + params.size()));
  put16(out, function);
  for (const int p : params) put16(out, p);
}

} // namespace

QByteArray StretchDibMetafile(const QImage& picture, int width, int height) {
  // The sizes also go into signed 16-bit record parameters, which end at 32767.
  width = std::clamp(width, 1, 32767);
  height = std::clamp(height, 1, 32767);
  // Transparent parts on white, as the picture shows on a page.
  QImage image(width, height, QImage::Format_RGB888);
  image.fill(Qt::white);
  if (!picture.isNull()) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, width, height), picture);
  }
  // Rounds up to a multiple of four: 5 pixels are 15 bytes, stored as 16.
  const int rowBytes = (width * 3 + 3) & ~3;
  QByteArray dib;
  dib.reserve(40 + rowBytes * height);
  put32(dib, 40);
  put32(dib, static_cast<std::uint32_t>(width));
  put32(dib, static_cast<std::uint32_t>(height));
  put16(dib, 1);   // planes
  put16(dib, 24);  // bits per pixel
  put32(dib, 0);   // no compression
  put32(dib, static_cast<std::uint32_t>(rowBytes * height));
  put32(dib, 3780);  // 96 dots per inch, in pixels per metre
  put32(dib, 3780);
  put32(dib, 0);
  put32(dib, 0);
  for (int y = height - 1; y >= 0; --y) {
    const uchar* line = image.constScanLine(y);
    const qsizetype start = dib.size();
    for (int x = 0; x < width; ++x) {
      dib.append(static_cast<char>(line[3 * x + 2]));
      dib.append(static_cast<char>(line[3 * x + 1]));
      dib.append(static_cast<char>(line[3 * x]));
    }
    while (dib.size() - start < rowBytes) dib.append('\0');
  }

  QByteArray records;
  record(records, 0x020B, {0, 0});
  record(records, 0x020C, {height, width});
  // In words: 3 for size and function, 2 for the raster operation, 9 for the colour use and eight
  // coordinates. The bitmap's byte count is even, so halving it loses nothing.
  const std::uint32_t stretchWords = static_cast<std::uint32_t>(3 + 2 + 9 + dib.size() / 2);
  put32(records, stretchWords);
  put16(records, 0x0F43);
  put32(records, 0x00CC0020);  // SRCCOPY
  put16(records, 0);           // DIB_RGB_COLORS
  for (const int v : {height, width, 0, 0, height, width, 0, 0}) put16(records, v);
  records.append(dib);
  record(records, 0x0000, {});

  QByteArray out;
  put16(out, 1);
  put16(out, 9);
  put16(out, 0x0300);
  // The 18 bytes are this header, which the file size includes.
  put32(out, static_cast<std::uint32_t>((18 + records.size()) / 2));
  put16(out, 0);
  // The bitmap record is the largest, since the others take at most 5 words.
  put32(out, stretchWords);
  put16(out, 0);
  out.append(records);
  return out;
}

int PlaceableHeaderSize(const QByteArray& metafile) {
  return metafile.size() >= 22 && metafile.startsWith(QByteArray("\xD7\xCD\xC6\x9A", 4)) ? 22 : 0;
}
