#pragma once
// A metafile read into memory and checked, ready to be played (metafile_player.h).
//
// Two formats, both a header and a list of records, little-endian:
//
//   Windows metafile (".wmf"): an optional 22-byte placeable header (key
//   0x9AC6CDD7, bounding box in logical units, units per inch), then an
//   18-byte header (uint16 type 1 or 2, uint16 header size 9 in words,
//   uint16 version, uint32 file size in words, uint16 number of objects,
//   uint32 largest record in words, uint16 unused). Each record: uint32 size
//   in 16-bit words (at least 3), uint16 function, then 16-bit parameters.
//   The function 0 ends the list.
//
//   Enhanced metafile (".emf"): records of uint32 type, uint32 size in bytes
//   (a multiple of 4, at least 8), then their fields. The first record is the
//   header (type 1, at least 88 bytes): bounds in device pixels (int32[4]),
//   frame in 0.01 mm (int32[4]), " EMF" at 40, uint32 file size, uint32
//   record count, uint16 handle count at 56, the reference device's size in
//   pixels at 72 and in millimetres at 80. The type 14 ends the list.
//
// Everything in the file is untrusted: the headers' sizes and counts are
// checked against the bytes there are and against the limits before the
// record list is made, and every record must lie inside the file. A list cut
// short (a record that overruns the file, a size too small) ends where the
// last whole record ends. The bitmaps records carry are decoded here, once,
// within the decode limits; a bitmap that cannot be decoded or does not fit
// is left out, and the record that draws it is skipped when played.

#include "foundation/decode_limits.h"
#include "foundation/metafile.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

struct MetafileRecord {
  std::uint32_t type = 0;  // the EMF record type, or the WMF function
  std::int64_t offset = 0; // of the record's first byte
  std::int64_t size = 0;   // in bytes, the record's own header included
};

// The most records a metafile may hold.
constexpr std::int64_t MaxMetafileRecords = 1'000'000;

class Metafile {
 public:
  static std::optional<Metafile> read(const QByteArray& bytes, QString* error = nullptr,
                                      const DecodeLimits& limits = {});

  MetafileKind kind() const { return kind_; }
  const QByteArray& bytes() const { return bytes_; }
  const std::vector<MetafileRecord>& records() const { return records_; }
  // The size shown by default, at 96 dots per inch (metafileSize, or 32 x 32).
  QSize size() const { return size_; }
  // The rectangle that is stretched over the place the picture is drawn in:
  // for an EMF its frame in the reference device's pixels, for a WMF its
  // bounding box (or window, for a file without a placeable header) in
  // logical units.
  QRectF frame() const { return frame_; }
  // The reference device's pixels per millimetre (EMF; 96 dpi for a WMF).
  QSizeF pixelsPerMillimetre() const { return pixelsPerMm_; }
  // How many object handles records may use: the WMF header's object count,
  // the EMF header's handle count.
  int handleCount() const { return handles_; }
  // The bitmap a record carries (a DIB, a pattern brush), decoded; null when
  // it carries none or it could not be decoded.
  const QImage* bitmap(std::size_t record) const;

 private:
  Metafile() = default;
  bool readEnhanced(QString* error);
  bool readWindows(QString* error);
  void decodeBitmaps(const DecodeLimits& limits);

  MetafileKind kind_ = MetafileKind::Windows;
  QByteArray bytes_;
  std::vector<MetafileRecord> records_;
  QSize size_;
  QRectF frame_;
  QSizeF pixelsPerMm_{96 / 25.4, 96 / 25.4};
  int handles_ = 0;
  std::shared_ptr<const std::unordered_map<std::size_t, QImage>> bitmaps_;
};

// A device-independent bitmap (its header, colour table and pixels, as in a
// ".bmp" file after the file header) decoded within the limits; none when it
// cannot be read or is too large.
std::optional<QImage> decodeDib(const QByteArray& info, const QByteArray& bits, const DecodeLimits& limits);
// The bytes of the header and colour table at the start of a packed DIB
// (info and pixels one after the other); 0 when the header cannot be read.
std::int64_t dibInfoSize(const char* data, std::int64_t size);

// The fields of one record, read by their offset from the record's start. A
// field that does not lie wholly inside the record reads 0 (an empty block):
// handlers check with has() that what they need is there before they use it.
class MetafileFields {
 public:
  MetafileFields(const QByteArray& bytes, const MetafileRecord& record)
      : data_(bytes.constData() + record.offset), size_(record.size) {}

  std::int64_t size() const { return size_; }
  bool has(std::int64_t at, std::int64_t count) const {
    return at >= 0 && count >= 0 && at <= size_ && count <= size_ - at;
  }
  std::uint8_t u8(std::int64_t at) const { return has(at, 1) ? static_cast<std::uint8_t>(data_[at]) : 0; }
  std::uint16_t u16(std::int64_t at) const;
  std::int16_t i16(std::int64_t at) const { return static_cast<std::int16_t>(u16(at)); }
  std::uint32_t u32(std::int64_t at) const;
  std::int32_t i32(std::int64_t at) const { return static_cast<std::int32_t>(u32(at)); }
  float f32(std::int64_t at) const;
  QByteArray block(std::int64_t at, std::int64_t count) const;

 private:
  const char* data_;
  std::int64_t size_;
};
