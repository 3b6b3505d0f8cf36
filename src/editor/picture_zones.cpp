/*
 * Converts zones between a ZoneEntry in memory, a fixed slot in an object record and a tagged
 * block of bytes, and holds the arithmetic for placing and scaling them. A record has MaxZones
 * slots, and a Link of FreeZoneRef marks one as unused. ReadZoneTable and WriteZoneTable share one
 * order, bottom zone first in the list and top zone in the lowest slot, so a change to one needs
 * the same change in the other.
 */
#include "editor/picture_zones.h"

#include "document/record_layout.h"
#include "foundation/little_endian.h"
#include "editor/object_view_rules.h"

#include <algorithm>
#include <climits>

namespace {

int slotOffset(int slot) { return rec::instance::Zones + rec::instance::ZoneStride * slot; }

} // namespace

ZoneEntry MakeZoneEntry(std::optional<ObjectRef> link, const QRect& bounds) {
  ZoneEntry entry;
  entry.Link = link.value_or(0);
  // Link is 0 both for no link and for a reference of 0, so the flags have to tell the two apart;
  // ZoneLinkRef reads them back that way.
  entry.Flags = link ? 0 : ZoneNoLinkMark;
  entry.Left = StoredLength(bounds.x());
  entry.Top = StoredLength(bounds.y());
  entry.Width = StoredLength(bounds.width());
  entry.Height = StoredLength(bounds.height());
  return entry;
}

std::optional<ObjectRef> ZoneLinkRef(const ZoneEntry& entry) {
  // Only the mark itself says "no link": the field holds 0 from older
  // programs, and other bytes in the zones of HTML maps imported before.
  if (entry.Link == FreeZoneRef || entry.Flags == ZoneNoLinkMark) return std::nullopt;
  return entry.Link;
}

ZoneEntry ZoneEntryAt(const ObjectRecord& record, int slot) {
  const int at = slotOffset(slot);
  ZoneEntry entry;
  entry.Link = record.i32(at);
  entry.Flags = record.i32(at + 4);
  entry.Left = record.i16(at + 8);
  entry.Top = record.i16(at + 10);
  entry.Width = record.i16(at + 12);
  entry.Height = record.i16(at + 14);
  return entry;
}

void SetZoneEntryAt(ObjectRecord& record, int slot, const ZoneEntry& entry) {
  if (slot < 0 || slot >= MaxZones) return;
  const int at = slotOffset(slot);
  record.setI32(at, entry.Link);
  record.setI32(at + 4, entry.Flags);
  record.setI16(at + 8, entry.Left);
  record.setI16(at + 10, entry.Top);
  record.setI16(at + 12, entry.Width);
  record.setI16(at + 14, entry.Height);
}

// Runs from the highest slot down to get the bottom zone first. Each zone carries its slot number,
// because unused slots may lie between used ones.
std::vector<ZoneSlot> ReadZoneTable(const ObjectRecord& record) {
  std::vector<ZoneSlot> zones;
  for (int slot = MaxZones - 1; slot >= 0; --slot) {
    const ZoneEntry entry = ZoneEntryAt(record, slot);
    if (entry.Link != FreeZoneRef) zones.push_back({slot, entry});
  }
  return zones;
}

// The list A, B, C puts C in slot 0, B in 1 and A in 2, and reading gives A, B, C again. Zones are
// packed from slot 0, so slot numbers from an earlier ReadZoneTable may no longer hold. When the
// list is longer than MaxZones, the zones at its front, the bottom ones, are left out.
void WriteZoneTable(ObjectRecord& record, const std::vector<ZoneEntry>& bottomFirst) {
  int slot = 0;
  for (auto it = bottomFirst.rbegin(); it != bottomFirst.rend() && slot < MaxZones; ++it) SetZoneEntryAt(record, slot++, *it);
  // The remaining slots are overwritten as well; otherwise zones of a longer, earlier table would
  // show up again on the next read.
  for (; slot < MaxZones; ++slot) {
    record.setI32(slotOffset(slot), FreeZoneRef);
    record.fill(slotOffset(slot) + 4, ZoneEntrySize - 4, 0);
  }
}

QByteArray ZoneClipData(const ZoneEntry& entry) {
  QByteArray data(4 + ZoneEntrySize, '\0');
  char* p = data.data();
  le::store32(p, static_cast<std::uint32_t>(ZoneClipTag));
  le::store32(p + 4, static_cast<std::uint32_t>(entry.Link));
  le::store32(p + 8, static_cast<std::uint32_t>(entry.Flags));
  auto* u = reinterpret_cast<unsigned char*>(p);
  // The casts keep the bit pattern, so a Left of -5 is stored as 0xFFFB and ZoneFromClipData turns
  // it back into -5.
  le::store16(u + 12, static_cast<std::uint16_t>(entry.Left));
  le::store16(u + 14, static_cast<std::uint16_t>(entry.Top));
  le::store16(u + 16, static_cast<std::uint16_t>(entry.Width));
  le::store16(u + 18, static_cast<std::uint16_t>(entry.Height));
  return data;
}

std::optional<ZoneEntry> ZoneFromClipData(const QByteArray& data) {
  // Longer data is accepted and its extra bytes are ignored; only data too short for the fixed
  // offsets below is refused.
  if (data.size() < 4 + ZoneEntrySize) return std::nullopt;
  const char* p = data.constData();
  if (static_cast<std::int32_t>(le::load32(p)) != ZoneClipTag) return std::nullopt;
  ZoneEntry entry;
  entry.Link = static_cast<std::int32_t>(le::load32(p + 4));
  entry.Flags = static_cast<std::int32_t>(le::load32(p + 8));
  entry.Left = static_cast<std::int16_t>(le::load16(p + 12));
  entry.Top = static_cast<std::int16_t>(le::load16(p + 14));
  entry.Width = static_cast<std::int16_t>(le::load16(p + 16));
  entry.Height = static_cast<std::int16_t>(le::load16(p + 18));
  return entry;
}

QPoint NewZonePlace(int clickX, int clickY, int pictureWidth, int pictureHeight) {
  // A click at 250 on a picture 200 wide gives 190. A click exactly on the edge, at 200, stays
  // where it is.
  return QPoint(clickX > pictureWidth ? pictureWidth - 10 : clickX, clickY > pictureHeight ? pictureHeight - 10 : clickY);
}

QRect ScaleZone(const QRect& zone, int width, int height, int shownWidth, int shownHeight) {
  // Per mille, as integers, as the stored zones have always been scaled.
  auto perMille = [](int now, int before) -> std::int64_t {
    // A shown size of 0 or less gives 1000, which leaves the zone's size and place unchanged.
    return before > 0 ? std::int64_t{now} * 1000 / before : 1000;
  };
  const std::int64_t fx = perMille(width, shownWidth);
  const std::int64_t fy = perMille(height, shownHeight);
  auto scaled = [](int v, std::int64_t f) {
    // Multiplies in 64 bits before dividing, and the division drops the fraction: from 200 shown
    // to 150 the factor is 750, and an x of 33 becomes 24.
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{v} * f / 1000, INT_MIN, INT_MAX));
  };
  return QRect(scaled(zone.x(), fx), scaled(zone.y(), fy), scaled(zone.width(), fx), scaled(zone.height(), fy));
}

std::optional<int> FreePlacePosition(std::int32_t stored, bool percent, int clientSize) {
  if (!percent) return stored;
  if (clientSize <= 0) return std::nullopt;
  return PercentOf(clientSize, stored);
}

std::optional<std::int32_t> StoredFreePosition(int position, bool percent, int clientSize) {
  if (!percent) return position;
  if (clientSize <= 0) return std::nullopt;
  // The fraction is dropped here too: 333 in a client size of 1000 is stored as 33, so the exact
  // position isn't kept.
  return static_cast<std::int32_t>(std::int64_t{position} * 100 / clientSize);
}

std::string PictureHint(const std::string& description, const std::string& name, const std::string& preview) {
  std::string t = description;
  std::string n = name;
  if (!preview.empty()) n += "\r\n----------\r\n" + preview;
  if (!t.empty()) {
    n = " - " + n;
    const std::size_t bar = t.find('|');
    // With a bar in the description, both halves get the name: "A|B" and "pic" give "A - pic|B -
    // pic", the first by this insert and the second by the return below.
    if (bar != std::string::npos) t.insert(bar, n);
  }
  return t + n;
}
