#pragma once
// Record fields of the form objects that the HTML reader fills and the HTML
// writer writes out.

namespace htmlform {
inline constexpr int FieldNameCapacity = 79;
inline constexpr int FormActionCapacity = 255;
inline constexpr int FormEnctypeSwitch = 273;
inline constexpr int FormEnctype = 276;
inline constexpr int FormEnctypeCapacity = 79;
} // namespace htmlform
