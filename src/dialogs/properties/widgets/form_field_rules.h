#pragma once
// What the form-field dialogs write into the records of form fields
// (inputStat), server-side fields (inputDin) and form starts (inizioForm),
// without a widget.
//
// The records keep columns, rows, sizes, spacing and comment rows in single
// bytes while the dialogs' fields have no upper limit: a value is stored
// clamped to 0..255. The items of a list or combo box are lines ended by a
// line feed, three an item; a line feed (or carriage return) typed inside an
// item would start a new line and shift every later item, so it is stored as
// a blank.

#include <QByteArray>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace formrec {
inline constexpr int Kind = 4;
inline constexpr int Identifier = 17;        // string[79], every kind
inline constexpr int IdentifierCapacity = 79;
inline constexpr int Value = 97;             // inputStat: string[79]
inline constexpr int ValueCapacity = 79;
inline constexpr int Columns = 177;
inline constexpr int Rows = 178;
inline constexpr int Size = 179;
inline constexpr int ShowInitial = 180;
inline constexpr int Checked = 181;
inline constexpr int Multiple = 182;
inline constexpr int AfterMultiple = 183;    // inputDin: 0 after an edit
inline constexpr int ServerFile = 320;       // inputDin: string[127]
inline constexpr int ServerFileCapacity = 127;
inline constexpr int RowSpacing = 448;       // inputDin: live list
inline constexpr int CommentRows = 449;
inline constexpr int Action = 17;            // inizioForm: string[255]
inline constexpr int ActionCapacity = 255;
inline constexpr int EncTypeSwitch = 273;
inline constexpr int EncType = 276;          // string[79]
inline constexpr int EncTypeCapacity = 79;
} // namespace formrec

// A field of one of these records as its byte keeps it.
std::uint8_t FormByte(int value);

// One row of a list's or combo's grid: the label, the value ("Id linea") and
// the selection mark ("X=selez.").
using FormGridRow = std::array<std::string, 3>;

// The items block of the rows (document bytes).
QByteArray FormGridItemsBlock(const std::vector<FormGridRow>& rows);
// The rows of an items block: three lines a row; a last row with fewer
// than three lines is left out.
std::vector<FormGridRow> FormGridRowsOf(const QByteArray& block);

// A text box's initial text: its lines, each ended by CR LF.
QByteArray FormMemoBlock(const std::vector<std::string>& lines);
