#pragma once
// Builds GIF files byte by byte from the format, without giflib, so that the
// reader is checked against bytes our writer did not make.
//
// The image data uses the simplest valid LZW stream: a clear code before every
// pixel, so the decoder's table never grows and every code keeps the width
// min-code-size + 1.

#include <QByteArray>
#include <QRgb>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace gif_bytes {

inline void u8(QByteArray& out, int v) { out.append(static_cast<char>(v & 0xFF)); }
inline void u16(QByteArray& out, int v) {
  u8(out, v);
  u8(out, v >> 8);
}

// Sub-blocks of at most 255 bytes and the terminator.
inline void subBlocks(QByteArray& out, const QByteArray& data) {
  for (qsizetype at = 0; at < data.size(); at += 255) {
    const qsizetype n = std::min<qsizetype>(255, data.size() - at);
    u8(out, static_cast<int>(n));
    out.append(data.mid(at, n));
  }
  u8(out, 0);
}

// Packs codes least significant bit first.
inline QByteArray packCodes(const std::vector<int>& codes, int width) {
  QByteArray out;
  std::uint32_t buffer = 0;
  int bits = 0;
  for (int code : codes) {
    buffer |= static_cast<std::uint32_t>(code) << bits;
    bits += width;
    while (bits >= 8) {
      u8(out, static_cast<int>(buffer & 0xFF));
      buffer >>= 8;
      bits -= 8;
    }
  }
  if (bits > 0) u8(out, static_cast<int>(buffer & 0xFF));
  return out;
}

// LZW data of a frame: the min code size byte and the sub-blocks.
inline QByteArray imageData(const std::vector<int>& pixels, int minCodeSize = 2) {
  const int clear = 1 << minCodeSize;
  std::vector<int> codes;
  for (int p : pixels) {
    codes.push_back(clear);
    codes.push_back(p);
  }
  codes.push_back(clear + 1);  // end of information
  QByteArray out;
  u8(out, minCodeSize);
  subBlocks(out, packCodes(codes, minCodeSize + 1));
  return out;
}

// The size field of a colour table that holds n colours: 2^(field+1) entries.
inline int sizeFieldFor(size_t n) {
  int field = 0;
  while ((size_t{2} << field) < n) ++field;
  return field;
}

// The colours, padded with black to the table's size.
inline void palette(QByteArray& out, std::initializer_list<QRgb> colours) {
  if (colours.size() == 0) return;
  for (QRgb c : colours) {
    u8(out, qRed(c));
    u8(out, qGreen(c));
    u8(out, qBlue(c));
  }
  for (size_t i = colours.size(); i < (size_t{2} << sizeFieldFor(colours.size())); ++i) out.append(3, '\0');
}

// Logical screen with a global palette (none when the list is empty).
inline QByteArray header(int width, int height, std::initializer_list<QRgb> global) {
  QByteArray out("GIF89a");
  u16(out, width);
  u16(out, height);
  u8(out, global.size() ? (0x80 | sizeFieldFor(global.size())) : 0);  // table flag, colour resolution 1, size
  u8(out, 0);                                              // background index
  u8(out, 0);                                              // aspect
  palette(out, global);
  return out;
}

inline void graphicControl(QByteArray& out, int disposal, bool transparent, int delayCs, int transparentIndex) {
  u8(out, 0x21);
  u8(out, 0xF9);
  u8(out, 4);
  u8(out, (disposal << 2) | (transparent ? 1 : 0));
  u16(out, delayCs);
  u8(out, transparentIndex);
  u8(out, 0);
}

inline void loopBlock(QByteArray& out, int loops) {
  u8(out, 0x21);
  u8(out, 0xFF);
  subBlocks(out, QByteArray("NETSCAPE2.0"));
  out.chop(1);  // the data block follows before the terminator
  u8(out, 3);
  u8(out, 1);
  u16(out, loops);
  u8(out, 0);
}

inline void comment(QByteArray& out, const QByteArray& text) {
  u8(out, 0x21);
  u8(out, 0xFE);
  subBlocks(out, text);
}

// Image descriptor (with a local palette when one is given), then the data.
inline void frame(QByteArray& out, int left, int top, int width, int height, const std::vector<int>& pixels,
                  std::initializer_list<QRgb> local = {}, bool interlaced = false) {
  u8(out, 0x2C);
  u16(out, left);
  u16(out, top);
  u16(out, width);
  u16(out, height);
  u8(out, (local.size() ? (0x80 | sizeFieldFor(local.size())) : 0) | (interlaced ? 0x40 : 0));
  palette(out, local);
  out.append(imageData(pixels));
}

inline void trailer(QByteArray& out) { u8(out, 0x3B); }

// A 4 x 3 single-frame GIF whose bottom-left pixel is white (index 0) and
// whose other pixels use red, green and blue.
inline QByteArray whiteCornerGif() {
  QByteArray g = header(4, 3, {qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)});
  frame(g, 0, 0, 4, 3, {1, 2, 3, 1, 2, 3, 1, 2, 0, 1, 2, 3});
  trailer(g);
  return g;
}

} // namespace gif_bytes
