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

#include "document/record_layout.h"

#include <QByteArray>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The records' fields under the names the form dialogs and their tests use.
namespace formrec {
inline constexpr int Kind = rec::Subtype;
inline constexpr int Identifier = rec::field::Name;            // string[79], every kind
inline constexpr int IdentifierCapacity = rec::field::NameCapacity;
inline constexpr int Value = rec::field::StatValue;            // inputStat: string[79]
inline constexpr int ValueCapacity = rec::field::ValueCapacity;
inline constexpr int Columns = rec::field::StatMemoColumns;
inline constexpr int Rows = rec::field::StatMemoRows;
inline constexpr int Size = rec::field::StatSize;
inline constexpr int ShowInitial = rec::field::StatInitial;
inline constexpr int Checked = rec::field::StatChecked;
inline constexpr int Multiple = rec::field::StatMultiple;
inline constexpr int AfterMultiple = rec::field::DinAfterMultiple;
inline constexpr int ServerFile = rec::field::DinServerFile;
inline constexpr int ServerFileCapacity = rec::field::DinServerFileCapacity;
inline constexpr int RowSpacing = rec::field::DinRowSpacing;
inline constexpr int CommentRows = rec::field::DinCommentRows;
inline constexpr int Action = rec::field::FormAction;
inline constexpr int ActionCapacity = rec::field::FormActionCapacity;
inline constexpr int EncTypeSwitch = rec::field::FormEncTypeSwitch;
inline constexpr int EncType = rec::field::FormEncType;
inline constexpr int EncTypeCapacity = rec::field::FormEncTypeCapacity;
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
