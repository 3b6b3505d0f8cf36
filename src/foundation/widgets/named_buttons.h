#pragma once
// Push buttons named as the localisation blocks and the tests address them
// (their objectName is the name the form gives them).

class QPushButton;
class QString;
class QWidget;

QPushButton* NamedButton(QWidget* parent, const char* name, const QString& caption);
// A button that Enter in a field of its dialog never presses, with its hint
// when one is given.
QPushButton* QuietButton(QWidget* parent, const char* name, const QString& caption, const QString& hint);
QPushButton* QuietButton(QWidget* parent, const char* name, const QString& caption);
