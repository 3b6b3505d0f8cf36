#pragma once
// The clickable zones of a picture instance and the arithmetic of a picture
// view, kept apart from the widgets so that they run headless.
//
// Zone table: 30 entries of 16 bytes at rec::instance::Zones, little-endian:
//   0  int32  link reference (registered target: its ObjectRef; a page-local
//             target: its local reference; no link: 0); -1 marks a free entry
//   4  int32  0 in files of older programs; ZoneNoLinkMark (1) says the zone
//             has no link, so that its stored 0 is not read as the object
//             with reference 0
//   8  int16  left, in the picture's client coordinates
//  10  int16  top
//  12  int16  width
//  14  int16  height
// The topmost zone is slot 0; a view lists its zones bottom first.

#include "document/document_object.h"

#include <QByteArray>
#include <QRect>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline constexpr int MaxZones = 30;
inline constexpr int ZoneEntrySize = 16;
inline constexpr std::int32_t FreeZoneRef = -1;
inline constexpr std::int32_t ZoneNoLinkMark = 1;
// The first int32 of the zone clipboard format.
inline constexpr std::int32_t ZoneClipTag = 2;

struct ZoneEntry {
  std::int32_t Link = 0;
  std::int32_t Flags = 0;
  std::int16_t Left = 0, Top = 0, Width = 0, Height = 0;

  QRect Bounds() const { return QRect(Left, Top, Width, Height); }
  bool operator==(const ZoneEntry&) const = default;
};

// An entry for a zone with these bounds (cut to int16) linking to ref; none
// (std::nullopt) is stored as reference 0 with the no-link mark.
ZoneEntry MakeZoneEntry(std::optional<ObjectRef> link, const QRect& bounds);

// The reference a zone is followed to (and exported with); none for a free
// entry and for one marked as having no link. Every path that follows a
// zone asks this.
std::optional<ObjectRef> ZoneLinkRef(const ZoneEntry& entry);

ZoneEntry ZoneEntryAt(const ObjectRecord& record, int slot);
void SetZoneEntryAt(ObjectRecord& record, int slot, const ZoneEntry& entry);

struct ZoneSlot {
  int Slot = 0;
  ZoneEntry Entry;
};
// The zones in use, in the order a view lists them: slot 29 first, slot 0
// (the topmost) last. At most MaxZones.
std::vector<ZoneSlot> ReadZoneTable(const ObjectRecord& record);
// Writes zones listed bottom first: the last into slot 0, the one before
// into slot 1, and so on; the slots left get reference -1 and twelve zero
// bytes. Zones past MaxZones are not written (the table has no room).
void WriteZoneTable(ObjectRecord& record, const std::vector<ZoneEntry>& bottomFirst);

// The zone clipboard data (int32 2, then the entry), and the entry back;
// none when the data is short or does not begin with 2.
QByteArray ZoneClipData(const ZoneEntry& entry);
std::optional<ZoneEntry> ZoneFromClipData(const QByteArray& data);

// A new zone may be added to a picture that has count zones.
inline bool CanAddZone(std::size_t count) { return count < static_cast<std::size_t>(MaxZones); }
// Where a zone added at the last click goes: a coordinate beyond the
// picture's width (height) is pulled to width - 10 (height - 10).
QPoint NewZonePlace(int clickX, int clickY, int pictureWidth, int pictureHeight);
// A zone after its picture went from shownWidth x shownHeight to width x
// height: left and width scaled by width * 1000 / shownWidth (per mille,
// integer), top and height likewise. An axis whose old size is 0 or less is
// not scaled (there is nothing to scale from).
QRect ScaleZone(const QRect& zone, int width, int height, int shownWidth, int shownHeight);

// Where a free-placed picture stands along one axis: the stored value, or
// that percentage of the page's client size; none when the position is a
// percentage and the client size is 0 or less.
std::optional<int> FreePlacePosition(std::int32_t stored, bool percent, int clientSize);
// What a free-placed picture at that position stores: the position, or the
// position as a percentage of the client size (integer); none when the
// position is a percentage and the client size is 0 or less.
std::optional<std::int32_t> StoredFreePosition(int position, bool percent, int clientSize);

// The hint of a picture: its target's description (short hint "|" long
// hint; empty without target), then " - " and the name part, which also goes
// before the first "|" so that both hints end with it ("S - N|L - N"). The
// name part is the name, followed in edit mode by a line and the preview of
// the attribute text when there is one.
std::string PictureHint(const std::string& description, const std::string& name, const std::string& preview = {});

// Moves the zone at index to the end (front) or the start (back) of a list
// kept bottom first.
template <class T>
void MoveInZoneList(std::vector<T>& zones, std::size_t index, bool toFront) {
  if (index >= zones.size()) return;
  T zone = zones[index];
  zones.erase(zones.begin() + static_cast<std::ptrdiff_t>(index));
  if (toFront) {
    zones.push_back(zone);
  } else {
    zones.insert(zones.begin(), zone);
  }
}
