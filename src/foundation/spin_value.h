#pragma once
// The integer field's number: reading the typed text, keeping the number in
// its range, stepping it, and which typed characters the field takes.

#include <QChar>
#include <QString>

#include <cstdint>

// Equal bounds mean no range: the value stays as it is. Otherwise a value
// below the minimum becomes the minimum and one above the maximum the
// maximum. Without a range a value past the integer range stops at its end.
int SpinClamp(std::int64_t value, int minValue, int maxValue);

// The text as a decimal integer (blanks around it and a leading sign
// allowed); minValue when it is no number or does not fit an integer.
int SpinTextValue(const QString& text, int minValue);

// One step of a button or an arrow key: value + increment, clamped.
int SpinStep(int value, std::int64_t increment, int minValue, int maxValue);

// A typed character the field takes: "+", "-", a digit, the decimal
// separator or a control character; with the editor disabled no printable
// character and no Backspace.
bool SpinAcceptsChar(QChar c, QChar decimalSeparator, bool editorEnabled);
