#pragma once
// The frame record: 58 bytes, little-endian, no padding, that describe one
// frame of a frame map. It is the unit of every frame format (the frame-map
// stream and *.frm files, the content of a frame-map object) and the byte
// image every frame keeps.
//
//   0  int32  Id            identity, unique among the frames of one map
//   4  int32  ParentId      Id of the parent frame; -1 for the root
//   8  string[19] Name      length byte + up to 19 characters
//  28  byte   Position      0/2 top, 1/4 left, 3 rest below, 5 rest right
//  29  byte   Margin1, 30 byte Margin2
//  31  byte   Scrolling     non-zero: scroll bars
//  32  byte   HasSubFrames  1 when the frame has child frames
//  33  byte   Resizable     zero: "NORESIZE"
//  34  int32  PageRef       page reference shown; -1 none
//  38  int32  SizePercent   size kind 0
//  42  int32  reserved      kept as read
//  46  int32  BarColor      colour of the bars next to the frame
//  50  byte   reserved      kept as read
//  51  byte   Border        0 none, 1 single
//  52  int32  SizePixels    size kind 1
//  56  byte   BarWidth      width of the frame's bars
//  57  byte   SizeKind      0 percent, 1 pixels, 2 the rest ("*")
//
// Records written by older programs are shorter; the reader widens them (the
// short-record rule, ApplyShortRecordRule).

#include "document/fixed_bytes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace framerec {
constexpr int Size = 58;
constexpr int Id = 0;
constexpr int ParentId = 4;
constexpr int Name = 8;
constexpr int NameCapacity = 19;
constexpr int Position = 28;
constexpr int Margin1 = 29;
constexpr int Margin2 = 30;
constexpr int Scrolling = 31;
constexpr int HasSubFrames = 32;
constexpr int Resizable = 33;
constexpr int PageRef = 34;
constexpr int SizePercent = 38;
constexpr int BarColor = 46;
constexpr int Border = 51;
constexpr int SizePixels = 52;
constexpr int BarWidth = 56;
constexpr int SizeKind = 57;
} // namespace framerec

// The button-face system colour, the bars' colour of a new frame.
constexpr std::int32_t FrameBarDefaultColor = static_cast<std::int32_t>(0x8000000F);

enum class FrameSizeKind : std::uint8_t { Percent = 0, Pixels = 1, Rest = 2 };

class TFrameRecord {
 public:
  using Bytes = FixedBytes<framerec::Size>;

  std::int32_t Id() const { return bytes_.i32(framerec::Id); }
  void SetId(std::int32_t v) { bytes_.setI32(framerec::Id, v); }
  std::int32_t ParentId() const { return bytes_.i32(framerec::ParentId); }
  void SetParentId(std::int32_t v) { bytes_.setI32(framerec::ParentId, v); }
  std::string Name() const { return bytes_.str(framerec::Name, framerec::NameCapacity); }
  // At most 19 characters are kept.
  void SetName(std::string_view v) { bytes_.setStr(framerec::Name, framerec::NameCapacity, v); }
  std::uint8_t Position() const { return bytes_.u8(framerec::Position); }
  void SetPosition(std::uint8_t v) { bytes_.setU8(framerec::Position, v); }
  std::uint8_t Margin1() const { return bytes_.u8(framerec::Margin1); }
  void SetMargin1(std::uint8_t v) { bytes_.setU8(framerec::Margin1, v); }
  std::uint8_t Margin2() const { return bytes_.u8(framerec::Margin2); }
  void SetMargin2(std::uint8_t v) { bytes_.setU8(framerec::Margin2, v); }
  std::uint8_t Scrolling() const { return bytes_.u8(framerec::Scrolling); }
  void SetScrolling(std::uint8_t v) { bytes_.setU8(framerec::Scrolling, v); }
  std::uint8_t HasSubFrames() const { return bytes_.u8(framerec::HasSubFrames); }
  void SetHasSubFrames(std::uint8_t v) { bytes_.setU8(framerec::HasSubFrames, v); }
  std::uint8_t Resizable() const { return bytes_.u8(framerec::Resizable); }
  void SetResizable(std::uint8_t v) { bytes_.setU8(framerec::Resizable, v); }
  std::int32_t PageRef() const { return bytes_.i32(framerec::PageRef); }
  void SetPageRef(std::int32_t v) { bytes_.setI32(framerec::PageRef, v); }
  std::int32_t SizePercent() const { return bytes_.i32(framerec::SizePercent); }
  void SetSizePercent(std::int32_t v) { bytes_.setI32(framerec::SizePercent, v); }
  std::int32_t BarColor() const { return bytes_.i32(framerec::BarColor); }
  void SetBarColor(std::int32_t v) { bytes_.setI32(framerec::BarColor, v); }
  std::uint8_t Border() const { return bytes_.u8(framerec::Border); }
  void SetBorder(std::uint8_t v) { bytes_.setU8(framerec::Border, v); }
  std::int32_t SizePixels() const { return bytes_.i32(framerec::SizePixels); }
  void SetSizePixels(std::int32_t v) { bytes_.setI32(framerec::SizePixels, v); }
  std::uint8_t BarWidth() const { return bytes_.u8(framerec::BarWidth); }
  void SetBarWidth(std::uint8_t v) { bytes_.setU8(framerec::BarWidth, v); }
  std::uint8_t SizeKind() const { return bytes_.u8(framerec::SizeKind); }
  void SetSizeKind(std::uint8_t v) { bytes_.setU8(framerec::SizeKind, v); }
  void SetSizeKind(FrameSizeKind v) { SetSizeKind(static_cast<std::uint8_t>(v)); }

  const Bytes& bytes() const { return bytes_; }
  Bytes& bytes() { return bytes_; }
  bool operator==(const TFrameRecord& other) const { return bytes_ == other.bytes_; }

 private:
  Bytes bytes_;
};

// A process-wide identity for a new frame: never 0 or -1, and unique in its
// low 24 bits for the first 16,777,214 frames of a run.
std::int32_t NewFrameIdentity();

// The record of a new frame of that identity: named "Frame" + 6 lower-case hex
// digits of the identity's low 24 bits, sized 100 percent, no page, scroll
// bars, a single border, bars 3 pixels wide in the button-face colour.
TFrameRecord NewFrameRecord(std::int32_t identity);

// Records shorter than 58 bytes come from older programs: they take the size
// kind 0, 20 pixels, no border, bars 3 pixels wide (0 when both margins were
// 0) in the button-face colour, and both margins 0.
void ApplyShortRecordRule(TFrameRecord& record);
