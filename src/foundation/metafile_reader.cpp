/*
 * Turns the bytes of a metafile into a checked list of record offsets, a frame rectangle and a map
 * of decoded bitmaps. Metafile::read settles the kind and limits first, then readEnhanced or
 * readWindows walks the records, and decodeBitmaps runs last because it needs that finished list.
 * Bitmaps are keyed by their record's index, which the player hands back to bitmap(). Header and
 * bitmap fields go through MetafileFields, where a read outside the range gives zero or an empty
 * block, so short input tends to fail the next check rather than overrun.
 */
#include "foundation/metafile_reader.h"

#include "foundation/graphic.h"
#include "foundation/little_endian.h"
#include "foundation/metafile_records.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// ---------------------------------------------------------------------------
// MetafileFields

std::uint16_t MetafileFields::u16(std::int64_t at) const { return has(at, 2) ? le::load16(data_ + at) : 0; }

std::uint32_t MetafileFields::u32(std::int64_t at) const { return has(at, 4) ? le::load32(data_ + at) : 0; }

// The bits are copied rather than cast, which keeps to the aliasing rules. Infinities and NaN
// become 0, so they can't spread through a caller's coordinate arithmetic.
float MetafileFields::f32(std::int64_t at) const {
  const std::uint32_t raw = u32(at);
  float value = 0;
  std::memcpy(&value, &raw, sizeof value);
  return std::isfinite(value) ? value : 0.0f;
}

// The bytes are copied, so the block stays valid after the file's buffer is gone. An empty result
// can mean either a count of 0 or a range outside the record.
QByteArray MetafileFields::block(std::int64_t at, std::int64_t count) const {
  if (!has(at, count)) return {};
  return QByteArray(data_ + at, static_cast<qsizetype>(count));
}

// ---------------------------------------------------------------------------
// Device-independent bitmaps

std::int64_t dibInfoSize(const char* data, std::int64_t size) {
  if (size < 12) return 0;
  const std::int64_t header = le::load32(data);
  if (header == 12) {  // core header: 16-bit sizes, three-byte colours
    const int bits = le::load16(data + 10);
    // One entry for each value a pixel can take: 8 bits give 256 colours and 12 + 768 = 780 bytes
    // in all. Deeper pixels hold their colour directly and have no table here.
    const std::int64_t colours = bits <= 8 ? std::int64_t{1} << bits : 0;
    const std::int64_t total = header + 3 * colours;
    return total <= size ? total : 0;
  }
  if (header < 40 || header > size || size < 40) return 0;
  const int bits = le::load16(data + 14);
  const std::uint32_t compression = le::load32(data + 16);
  const std::uint32_t used = le::load32(data + 32);
  // A used count of 0 stands for the full table. With 8 bits that is 256 entries of 4 bytes, so a
  // 40-byte header gives 1064.
  std::int64_t colours = used != 0 ? used : (bits <= 8 ? std::int64_t{1} << bits : 0);
  // Caps a count larger than the pixels can index: 4 bits with 1000 declared colours counts as 16.
  if (bits <= 8) colours = std::min<std::int64_t>(colours, std::int64_t{1} << bits);
  std::int64_t total = header + 4 * colours;
  // Longer headers hold the masks within their own size, so adding them there would put the start
  // of the pixels too far on.
  if (header == 40 && (compression == 3 || compression == 6)) total += compression == 3 ? 12 : 16;  // the colour masks
  return total <= size ? total : 0;
}

std::optional<QImage> decodeDib(const QByteArray& info, const QByteArray& bits, const DecodeLimits& limits) {
  if (info.size() < 12 || bits.isEmpty()) return std::nullopt;
  // As a ".bmp" file: the 14-byte file header, whose last field says where the pixels start.
  QByteArray file("BM");
  const std::int64_t total = 14 + std::int64_t{info.size()} + bits.size();
  // The sizes are written as signed 32-bit values, so a larger total would wrap in the casts
  // below.
  if (total > 0x7FFFFFFF) return std::nullopt;
  AppendLE32(file, static_cast<std::int32_t>(total));
  AppendLE32(file, 0);
  // With 1064 bytes of header and colour table, the pixels start at byte 1078 of the assembled
  // file.
  AppendLE32(file, static_cast<std::int32_t>(14 + info.size()));
  file += info;
  file += bits;
  auto graphic = TGraphic::decode(file, GraphicKind::Bitmap, nullptr, limits);
  if (!graphic || graphic->image().isNull()) return std::nullopt;
  return graphic->image();
}

// ---------------------------------------------------------------------------
// Metafile

namespace {

// Returns false so that a reader can refuse and set its message in one return statement. A null
// error pointer is allowed.
bool metafileRefusal(QString* error, const char* text) {
  if (error) *error = QString::fromLatin1(text);
  return false;
}

// Where a record keeps its bitmap: the EMF records name the offsets and sizes
// of its header and pixels; the WMF records carry a packed DIB after their
// fixed fields.
struct EmfBitmapPlace {
  std::uint32_t type;
  int offInfo, sizeInfo, offBits, sizeBits;
};
constexpr EmfBitmapPlace EmfBitmapPlaces[] = {
    {emr::BitBlt, 84, 88, 92, 96},          {emr::StretchBlt, 84, 88, 92, 96},
    {emr::SetDIBitsToDevice, 48, 52, 56, 60}, {emr::StretchDIBits, 48, 52, 56, 60},
    {emr::CreateMonoBrush, 16, 20, 24, 28},   {emr::CreateDIBPatternBrushPt, 16, 20, 24, 28},
};

} // namespace

std::optional<Metafile> Metafile::read(const QByteArray& bytes, QString* error, const DecodeLimits& limits) {
  const auto kind = metafileKind(bytes);
  if (!kind) {
    metafileRefusal(error, "not a metafile");
    return std::nullopt;
  }
  if (bytes.size() > limits.maxFileBytes) {
    metafileRefusal(error, "the picture file is too large");
    return std::nullopt;
  }
  Metafile m;
  m.kind_ = *kind;
  m.bytes_ = bytes;
  m.size_ = metafileSize(bytes).value_or(QSize(32, 32));
  if (!imageFits(m.size_.width(), m.size_.height(), limits)) {
    metafileRefusal(error, "the picture is too large");
    return std::nullopt;
  }
  const bool read = *kind == MetafileKind::Enhanced ? m.readEnhanced(error) : m.readWindows(error);
  if (!read) return std::nullopt;
  m.decodeBitmaps(limits);
  return m;
}

bool Metafile::readEnhanced(QString* error) {
  // One pseudo-record over the whole file lets the header be read with the same range checks as a
  // record.
  const MetafileRecord whole{0, 0, bytes_.size()};
  const MetafileFields head(bytes_, whole);
  const std::int64_t headerSize = head.u32(4);
  // 88 bytes reach just past the last field read below, the millimetre height at 84. A file too
  // short for the size field reads 0 and is refused here too.
  if (headerSize < 88 || headerSize > bytes_.size() || headerSize % 4 != 0)
    return metafileRefusal(error, "the metafile header is damaged");
  const std::int64_t declaredRecords = head.u32(52);
  if (declaredRecords > MaxMetafileRecords) return metafileRefusal(error, "the metafile has too many records");
  handles_ = head.u16(56);

  // The bounds include their last pixel, hence the 1 added to right and bottom.
  const QRectF bounds(QPointF(head.i32(8), head.i32(12)), QPointF(head.i32(16) + 1.0, head.i32(20) + 1.0));
  const QRectF frameMm(QPointF(head.i32(24), head.i32(28)), QPointF(head.i32(32), head.i32(36)));
  const double devW = head.i32(72), devH = head.i32(76), mmW = head.i32(80), mmH = head.i32(84);
  // If a size is zero or negative, the 96 dpi default stays, which also avoids dividing by zero.
  // For example, 1920 pixels over 480 mm is 4 per mm, so a frame edge at 2500 lands on pixel 100.
  if (devW > 0 && devH > 0 && mmW > 0 && mmH > 0) pixelsPerMm_ = QSizeF(devW / mmW, devH / mmH);
  // The frame in hundredths of a millimetre, brought to the reference device's pixels.
  frame_ = QRectF(QPointF(frameMm.left() * pixelsPerMm_.width() / 100, frameMm.top() * pixelsPerMm_.height() / 100),
                  QPointF(frameMm.right() * pixelsPerMm_.width() / 100,
                          frameMm.bottom() * pixelsPerMm_.height() / 100));
  // A frame without width or height can't be stretched, so the bounds replace it, then the default
  // size. Negative extents pass, since a frame may be mirrored.
  if (!(std::abs(frame_.width()) > 0) || !(std::abs(frame_.height()) > 0)) frame_ = bounds;
  if (!(std::abs(frame_.width()) > 0) || !(std::abs(frame_.height()) > 0)) frame_ = QRectF(0, 0, size_.width(), size_.height());

  // The list is walked only as far as the file goes, whatever its header says.
  const std::int64_t end = std::min<std::int64_t>(bytes_.size(), std::max<std::int64_t>(head.u32(48), headerSize));
  // The declared count is a hint: a record takes at least 8 bytes, so end / 8 keeps a false count
  // from reserving too much memory.
  records_.reserve(static_cast<std::size_t>(std::min<std::int64_t>(declaredRecords, end / 8)));
  std::int64_t at = 0;
  while (at + 8 <= end) {
    const std::uint32_t type = le::load32(bytes_.constData() + at);
    const std::int64_t size = le::load32(bytes_.constData() + at + 4);
    // Stops without an error, keeping the records before the damage. Comparing with end - at
    // avoids adding an unchecked size to the position.
    if (size < 8 || size % 4 != 0 || size > end - at) break;
    if (static_cast<std::int64_t>(records_.size()) >= MaxMetafileRecords)
      return metafileRefusal(error, "the metafile has too many records");
    records_.push_back({type, at, size});
    at += size;
    if (type == emr::Eof) break;
  }
  return true;
}

bool Metafile::readWindows(QString* error) {
  const MetafileRecord whole{0, 0, bytes_.size()};
  const MetafileFields file(bytes_, whole);
  std::int64_t start = 0;
  if (file.u32(0) == 0x9AC6CDD7u) {
    start = 22;
    frame_ = QRectF(QPointF(file.i16(6), file.i16(8)), QPointF(file.i16(10), file.i16(12)));
  }
  if (!file.has(start, 18) || file.u16(start + 2) != 9) return metafileRefusal(error, "the metafile header is damaged");
  handles_ = file.u16(start + 10);
  // isNull() needs both sides to be zero, so a box with one empty side is reset to let the
  // fallbacks below take over.
  if (!(std::abs(frame_.width()) > 0) || !(std::abs(frame_.height()) > 0)) frame_ = QRectF();

  const std::int64_t end = bytes_.size();
  std::int64_t at = start + 18;
  while (at + 6 <= end) {
    // Widened before doubling, as a 32-bit word count could overflow. A size of 5 words becomes 10
    // bytes.
    const std::int64_t size = std::int64_t{le::load32(bytes_.constData() + at)} * 2;
    const std::uint32_t function = le::load16(bytes_.constData() + at + 4);
    if (size < 6 || size > end - at) break;
    if (static_cast<std::int64_t>(records_.size()) >= MaxMetafileRecords)
      return metafileRefusal(error, "the metafile has too many records");
    records_.push_back({function, at, size});
    at += size;
    if (function == wmr::Eof) break;
    // Without a placeable header, the window the file sets first is its frame.
    if (frame_.isNull() && function == wmr::SetWindowExt) {
      const MetafileFields r(bytes_, records_.back());
      // The height is stored before the width. A zero or missing extent leaves the frame null, so
      // a later record can still supply it.
      if (r.i16(6) != 0 && r.i16(8) != 0) frame_ = QRectF(0, 0, r.i16(8), r.i16(6));
    }
  }
  if (frame_.isNull()) frame_ = QRectF(0, 0, size_.width(), size_.height());
  return true;
}

void Metafile::decodeBitmaps(const DecodeLimits& limits) {
  auto bitmaps = std::make_shared<std::unordered_map<std::size_t, QImage>>();
  // The bitmaps of one file share the limits of one picture.
  std::int64_t budget = limits.maxImageBytes;
  // Stops once the budget is spent; bitmaps in later records are then left out.
  for (std::size_t i = 0; i < records_.size() && budget > 0; ++i) {
    const MetafileRecord& record = records_[i];
    const MetafileFields r(bytes_, record);
    QByteArray info, bits;
    if (kind_ == MetafileKind::Enhanced) {
      const auto place = std::find_if(std::begin(EmfBitmapPlaces), std::end(EmfBitmapPlaces),
                                      [&](const EmfBitmapPlace& p) { return p.type == record.type; });
      if (place == std::end(EmfBitmapPlaces)) continue;
      info = r.block(r.u32(place->offInfo), r.u32(place->sizeInfo));
      bits = r.block(r.u32(place->offBits), r.u32(place->sizeBits));
    } else {
      const std::int64_t at = wmr::dibOffset(record.type, record.size);
      // 12 bytes is the smallest bitmap header. An offset of 0 marks a record without a bitmap.
      if (at <= 0 || !r.has(at, 12)) continue;
      const QByteArray packed = r.block(at, record.size - at);
      const std::int64_t infoSize = dibInfoSize(packed.constData(), packed.size());
      if (infoSize <= 0) continue;
      info = packed.left(infoSize);
      bits = packed.mid(infoSize);
    }
    if (info.isEmpty() || bits.isEmpty()) continue;
    DecodeLimits left = limits;
    left.maxImageBytes = budget;
    if (auto image = decodeDib(info, bits, left)) {
      // Charged by decoded size, not file size: after a 30 MB image, a 100 MB budget leaves 70 MB
      // for the rest. A bitmap that fails costs nothing, so a smaller one after it may still fit.
      budget -= image->sizeInBytes();
      bitmaps->emplace(i, std::move(*image));
    }
  }
  // Shared as const, so copies of the Metafile use one map instead of duplicating it.
  bitmaps_ = std::move(bitmaps);
}

// The pointer leads into the shared map, so it must not outlive the last Metafile holding that
// map.
const QImage* Metafile::bitmap(std::size_t record) const {
  if (!bitmaps_) return nullptr;
  const auto found = bitmaps_->find(record);
  return found == bitmaps_->end() ? nullptr : &found->second;
}
