#pragma once
// The lengths of the form fields and buttons in a page's text, in pixels:
// the page shows them so, and a printed page gives them the same room.

#include <algorithm>

inline constexpr int FieldCharWidth = 10;    // a text or combo box's width per character
inline constexpr int FieldHeight = 21;       // a text box, combo box or text button
inline constexpr int FieldLineHeight = 16;   // a line of a memo or list
inline constexpr int FieldListWidth = 170;   // a list, or a combo box of no width of its own
inline constexpr int CheckedBoxSide = 13;    // a radio button or check box

// A text button: two characters wider than its caption, at least 70.
inline int FormButtonWidth(int captionCharacters) {
  return std::max((captionCharacters + 2) * FieldCharWidth, 70);
}
