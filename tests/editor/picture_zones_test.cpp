// The zone table of a picture instance and the arithmetic of the picture
// view, headless.

#include "document/record_layout.h"
#include "editor/picture_zones.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

ObjectRecord emptyTable() {
  ObjectRecord r;
  r.fill(0);
  WriteZoneTable(r, {});
  return r;
}

TEST(PictureZones, TableRoundTripKeepsTopmostInSlotZeroAndFreesTheRest) {
  ObjectRecord r;
  r.fill(0xAB);
  const ZoneEntry bottom = MakeZoneEntry(MakeRef(10, 4), QRect(1, 2, 30, 40));
  const ZoneEntry top = MakeZoneEntry(std::nullopt, QRect(-5, 6, 7, 8));
  WriteZoneTable(r, {bottom, top});

  EXPECT_EQ(ZoneEntryAt(r, 0), top);
  EXPECT_EQ(ZoneEntryAt(r, 1), bottom);
  for (int slot = 2; slot < MaxZones; ++slot) {
    const int at = rec::instance::Zones + slot * ZoneEntrySize;
    EXPECT_EQ(r.i32(at), -1) << slot;
    for (int i = 4; i < ZoneEntrySize; ++i) EXPECT_EQ(r.u8(at + i), 0) << slot;
  }
  // The table ends where it ends: the placement block after it is untouched.
  EXPECT_EQ(r.u8(rec::instance::Zones + MaxZones * ZoneEntrySize), 0xAB);
  EXPECT_EQ(r.u8(rec::instance::FloatBlock), 0xAB);

  const std::vector<ZoneSlot> read = ReadZoneTable(r);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].Slot, 1);
  EXPECT_EQ(read[0].Entry, bottom);
  EXPECT_EQ(read[1].Slot, 0);
  EXPECT_EQ(read[1].Entry, top);
}

TEST(PictureZones, AZoneWithoutLinkIsStoredAsZeroAndMarkedSoItIsNotFollowedToReferenceZero) {
  ObjectRecord r = emptyTable();
  WriteZoneTable(r, {MakeZoneEntry(std::nullopt, QRect(0, 0, 30, 30))});
  const int at = rec::instance::Zones;
  EXPECT_EQ(r.i32(at), 0);  // as older programs store it
  EXPECT_EQ(r.i32(at + 4), ZoneNoLinkMark);
  EXPECT_EQ(ZoneLinkRef(ZoneEntryAt(r, 0)), std::nullopt);

  // An entry of an older file (reference 0, field 0) keeps its meaning; a
  // free entry has no link; a linked zone keeps its link.
  r.setI32(at + 4, 0);
  EXPECT_EQ(ZoneLinkRef(ZoneEntryAt(r, 0)), std::optional<ObjectRef>(0));
  EXPECT_EQ(ZoneLinkRef(ZoneEntryAt(r, 1)), std::nullopt);
  EXPECT_EQ(ZoneLinkRef(MakeZoneEntry(MakeRef(10, 3), QRect())), std::optional<ObjectRef>(MakeRef(10, 3)));
  // Only the mark says "no link": a zone of an HTML map imported before,
  // its second field left 0xFF, leads where its reference says.
  r.setI32(at, MakeRef(0, 7));
  r.setI32(at + 4, -1);
  EXPECT_EQ(ZoneLinkRef(ZoneEntryAt(r, 0)), std::optional<ObjectRef>(MakeRef(0, 7)));
}

TEST(PictureZones, MoreThanThirtyZonesAreNeitherReadNorWrittenPastTheTable) {
  ObjectRecord r;
  r.fill(0);
  r.fill(rec::instance::FloatBlock, 20, 0x5A);
  std::vector<ZoneEntry> many;
  for (int i = 0; i < MaxZones + 3; ++i) many.push_back(MakeZoneEntry(MakeRef(10, i), QRect(i, i, 10, 10)));
  WriteZoneTable(r, many);
  EXPECT_EQ(ReadZoneTable(r).size(), static_cast<std::size_t>(MaxZones));
  // The topmost zones are kept; the placement block behind the table is whole.
  EXPECT_EQ(ZoneEntryAt(r, 0), many.back());
  for (int i = 0; i < 20; ++i) EXPECT_EQ(r.u8(rec::instance::FloatBlock + i), 0x5A);

  EXPECT_TRUE(CanAddZone(MaxZones - 1));
  EXPECT_FALSE(CanAddZone(MaxZones));
}

TEST(PictureZones, ClipboardDataStartsWithTwo) {
  const ZoneEntry entry = MakeZoneEntry(MakeRef(10, 7), QRect(3, 4, 50, 60));
  const QByteArray data = ZoneClipData(entry);
  ASSERT_EQ(data.size(), 20);
  EXPECT_EQ(ZoneFromClipData(data), entry);

  QByteArray wrongTag = data;
  wrongTag[0] = 3;
  EXPECT_EQ(ZoneFromClipData(wrongTag), std::nullopt);
  EXPECT_EQ(ZoneFromClipData(data.left(19)), std::nullopt);
  EXPECT_EQ(ZoneFromClipData(QByteArray()), std::nullopt);
}

TEST(PictureZones, ZoneMovedToBackTakesTheHighestSlot) {
  std::vector<int> zones(4);
  std::iota(zones.begin(), zones.end(), 0);  // 3 is topmost
  MoveInZoneList(zones, 3, false);
  EXPECT_EQ(zones, (std::vector<int>{3, 0, 1, 2}));
  MoveInZoneList(zones, 0, true);
  EXPECT_EQ(zones, (std::vector<int>{0, 1, 2, 3}));
  MoveInZoneList(zones, 9, true);  // no such zone
  EXPECT_EQ(zones, (std::vector<int>{0, 1, 2, 3}));
}

TEST(PictureZones, NewZoneIsPulledInsideThePicture) {
  EXPECT_EQ(NewZonePlace(500, 400, 300, 200), QPoint(290, 190));
  EXPECT_EQ(NewZonePlace(120, 80, 300, 200), QPoint(120, 80));
  EXPECT_EQ(NewZonePlace(301, 50, 300, 200), QPoint(290, 50));
}

TEST(PictureZones, ScalingFollowsThePictureAndSurvivesSizesOfZero) {
  struct Case {
    const char* name;
    QRect zone;
    int width, height, shownWidth, shownHeight;
    QRect expected;
  } cases[] = {
      {"wider", QRect(10, 20, 30, 40), 400, 100, 200, 100, QRect(20, 20, 60, 40)},
      {"smaller", QRect(10, 20, 30, 40), 100, 50, 200, 100, QRect(5, 10, 15, 20)},
      {"per mille", QRect(100, 0, 10, 10), 200, 100, 300, 100, QRect(66, 0, 6, 10)},
      {"old width 0", QRect(10, 20, 30, 40), 400, 200, 0, 100, QRect(10, 40, 30, 80)},
      {"old height 0", QRect(10, 20, 30, 40), 400, 200, 200, 0, QRect(20, 20, 60, 40)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScaleZone(c.zone, c.width, c.height, c.shownWidth, c.shownHeight), c.expected) << c.name;
}

TEST(PictureZones, PercentPositionsOfAFreePlacedPicture) {
  EXPECT_EQ(FreePlacePosition(50, true, 800), 400);
  EXPECT_EQ(StoredFreePosition(200, true, 800), 25);
  EXPECT_EQ(FreePlacePosition(50, false, 800), 50);
  EXPECT_EQ(StoredFreePosition(200, false, 800), 200);
  // A page without size: nothing to take a percentage of.
  EXPECT_EQ(FreePlacePosition(50, true, 0), std::nullopt);
  EXPECT_EQ(StoredFreePosition(200, true, 0), std::nullopt);
  EXPECT_EQ(FreePlacePosition(50, false, 0), 50);
}

TEST(PictureZones, HintEndsBothHalvesWithTheName) {
  EXPECT_EQ(PictureHint("S|L", "N"), "S - N|L - N");
  EXPECT_EQ(PictureHint("S", "N"), "S - N");
  EXPECT_EQ(PictureHint("", "N"), "N");
  EXPECT_EQ(PictureHint("", ""), "");
  EXPECT_EQ(PictureHint("S|L", "N", "testo"), "S - N\r\n----------\r\ntesto|L - N\r\n----------\r\ntesto");
}

} // namespace
