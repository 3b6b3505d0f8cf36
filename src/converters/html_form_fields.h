#pragma once
// Offsets and capacities of a form's record fields that both the HTML
// writer and the HTML reader of form objects use.

inline constexpr int FieldNameCapacity = 79;
inline constexpr int FormActionCapacity = 255;
inline constexpr int FormEnctypeSwitch = 273;
inline constexpr int FormEnctype = 276;
inline constexpr int FormEnctypeCapacity = 79;
