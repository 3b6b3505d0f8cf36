#pragma once
// The system colours that controls take by default. A colour value with
// 0x80000000 set names a role of the palette rather than a colour; QColorOf
// (color_value.h) resolves it through the widget's palette, so the controls follow
// the desktop's theme.

#include <cstdint>

constexpr std::uint32_t clWindow = 0x80000005;
constexpr std::uint32_t clWindowText = 0x80000008;
constexpr std::uint32_t clHighlight = 0x8000000D;
constexpr std::uint32_t clHighlightText = 0x8000000E;
constexpr std::uint32_t clBtnFace = 0x8000000F;
constexpr std::uint32_t clBtnShadow = 0x80000010;
constexpr std::uint32_t clBtnHighlight = 0x80000014;

// Plain colour values (red in the low byte).
constexpr std::uint32_t clBlack = 0x000000;
constexpr std::uint32_t clRed = 0x0000FF;
constexpr std::uint32_t clBlue = 0xFF0000;
constexpr std::uint32_t clWhite = 0xFFFFFF;
