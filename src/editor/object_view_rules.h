#pragma once
// The arithmetic of the object views on a page, kept apart from the widgets
// so that it runs headless: when a press turns into a drag, and the sizes of
// a view given in percent of the room around it.

#include <cstdint>
#include <optional>

// A press on a view becomes a drag once the pointer has moved (dx, dy) from
// where it went down: both offsets at least 2 pixels and one of them at
// least 5. Smaller movements leave the press pending.
bool PressBecomesDrag(int dx, int dy);

// percent of length, truncated toward zero (64-bit, so a large length does
// not overflow), clamped to the range of an int.
int PercentOf(int length, int percent);

// length as a percentage of whole, as the int16 a record stores; none when
// whole is 0 or less (there is nothing to measure against).
std::optional<std::int16_t> AsPercentOf(int length, int whole);

// As AsPercentOf, but a length that is still the one the stored percentage
// gives (PercentOf(whole, stored)) keeps that percentage: worked back from
// the truncated pixels it would come out a percent lower, and a side the
// author never dragged would shrink at every resize.
std::optional<std::int16_t> KeptPercentOf(int length, int whole, std::int16_t stored);

// A length as the int16 a record stores it in (clamped).
std::int16_t StoredLength(int length);
