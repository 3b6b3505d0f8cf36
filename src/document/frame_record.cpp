/*
 * Hands out identities for new frames and fills frame records, either with a new frame's defaults
 * or with the values a widened short record takes.
 */
#include "document/frame_record.h"

#include <atomic>
#include <cstdio>

std::int32_t NewFrameIdentity() {
  static std::atomic<std::uint32_t> next{0};
  // Skip identities whose low 24 bits are 0, so no two of the first 2^24 - 1
  // frames share a default name.
  for (;;) {
    const std::uint32_t id = ++next;
    if ((id & 0xFFFFFFu) != 0 && id != 0xFFFFFFFFu) return static_cast<std::int32_t>(id);
  }
}

TFrameRecord NewFrameRecord(std::int32_t identity) {
  TFrameRecord r;
  r.SetId(identity);
  r.SetParentId(-1);
  char name[16];
  // Identity 0x0100002a gives "Frame00002a": 11 characters and the terminator fit the 16-byte
  // buffer.
  std::snprintf(name, sizeof name, "Frame%06x", static_cast<unsigned>(identity) & 0xFFFFFFu);
  r.SetName(name);
  r.SetScrolling(1);
  r.SetPageRef(-1);
  r.SetSizePercent(100);
  r.SetBarColor(FrameBarDefaultColor);
  r.SetBorder(1);
  r.SetSizePixels(20);
  r.SetBarWidth(3);
  r.SetSizeKind(FrameSizeKind::Percent);
  return r;
}

void ApplyShortRecordRule(TFrameRecord& record) {
  record.SetSizeKind(FrameSizeKind::Percent);
  record.SetSizePixels(20);
  record.SetBorder(0);
  // Must run before the margins are cleared below: margins 0 and 4 give width 3, but once cleared
  // they would give 0.
  record.SetBarWidth(record.Margin1() == 0 && record.Margin2() == 0 ? 0 : 3);
  record.SetBarColor(FrameBarDefaultColor);
  record.SetMargin1(0);
  record.SetMargin2(0);
}
