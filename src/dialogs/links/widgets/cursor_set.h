#pragma once
// The set of mouse cursors the option "Cursors" chooses: "0" (or anything
// else) the normal pictures, "1" high-contrast ones, "2" large ones, "3" large
// and high-contrast ones. The hand, editing-hand and definition cursors (2,
// 4, 5, 8) and the text boxes' cursor over editable text follow the set; the
// grab and fist cursors (6, 7) are always the normal ones.

// Loads the chosen set into the screen's cursor table; a failure is reported
// ("Error with cursors!").
void LoadCursorSet();
