#pragma once
// TWindowFeatures: the 22-byte record of a link that opens its target in a
// window of its own (a named window or a pop-up), kept at the start of the
// link's first data block. Little-endian, no padding:
//
//   0 int16 left      (-20000: position not given, top ignored)
//   2 int16 top
//   4 int16 width     (-20000: size not given, height ignored)
//   6 int16 height
//   8 int16 screenX   (-20000: screen position not given, screenY ignored)
//  10 int16 screenY
//  12 byte  reserved (0)
//  13 byte  dependent
//  14 byte  reserved (0)
//  15 byte  full screen
//  16 byte  location bar
//  17 byte  menu bar
//  18 byte  resizable
//  19 byte  scroll bars
//  20 byte  status bar
//  21 byte  toolbar

#include <QByteArray>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

struct TWindowFeatures {
  static constexpr int Size = 22;
  static constexpr std::int16_t NotGiven = -20000;

  std::int16_t Left = NotGiven, Top = 0, Width = 400, Height = 300, ScreenX = NotGiven, ScreenY = 0;
  // Bytes 12 to 21 as they stand.
  std::array<std::uint8_t, 10> Flags{};

  bool Dependent() const { return Flags[1] != 0; }
  bool FullScreen() const { return Flags[3] != 0; }
  bool Location() const { return Flags[4] != 0; }
  bool MenuBar() const { return Flags[5] != 0; }
  bool Resizable() const { return Flags[6] != 0; }
  bool ScrollBars() const { return Flags[7] != 0; }
  bool StatusBar() const { return Flags[8] != 0; }
  bool Toolbar() const { return Flags[9] != 0; }

  // The record at the start of the bytes; none when fewer than 22 bytes.
  static std::optional<TWindowFeatures> Read(const QByteArray& bytes);
  // The record of a link's stream: the defaults when the stream is too short
  // to hold one (a damaged or foreign stream must not stop the dialog).
  static TWindowFeatures FromStream(const QByteArray& bytes) { return Read(bytes).value_or(TWindowFeatures{}); }
  // A number typed for a field, held to the 16 bits the field has: the
  // nearest end rather than a wrap (40000 would become a negative position).
  static std::int16_t Clamp16(int value);
  QByteArray Write() const;
};

// The features argument of a script window-open call: the eight flags
// ("dependent=0,fullscreen=0,...,toolbar=0"), then height, width, screenX,
// left, screenY and top, each only when its pair is given.
std::string WindowFeaturesText(const TWindowFeatures& features);
