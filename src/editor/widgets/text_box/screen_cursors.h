#pragma once
// The program's own mouse cursors, kept in a table by number as the text box
// and the object views ask for them: 2 "HANDPNT", 3 "HANDPNT2", 4 "EDITHAND",
// 5 "DEFMANO", 6 "GRABBR" (moving a control), 7 "FIST", 8 "DEFMANOZ",
// 10 "ZOOM", 11 "ANCORA". The images are built into the program; each names
// its hot spot in its header.

#include <QCursor>
#include <QString>

// Fills the table (once; later calls do nothing). Needs the GUI application.
void LoadScreenCursors();
// Empties the table: the program's own cursors fill it again on its next use.
void ResetScreenCursors();
// The cursor of that number, loading the table on first use; the arrow for a
// number the table does not hold.
QCursor ScreenCursor(int number);
bool HasScreenCursor(int number);
// The resource name of a cursor number ("HANDPNT"), empty for none.
QString ScreenCursorName(int number);

// The number of the cursor text boxes show over editable text: a number of
// the table, or SystemTextCursor for the system's own text cursor.
constexpr int SystemTextCursor = -4;
extern int TextEditCursor;
// Puts a cursor into the table under its number.
void SetScreenCursor(int number, const QCursor& cursor);
// A cursor picture by its resource name: a table name ("HANDPNT"), or
// "EDIT" (a text cursor), each also with the prefix of a set: "B" drawn
// high-contrast, "S" large, "G" large and high-contrast. False for a name
// the program has no picture for.
bool LoadCursorResource(const QString& name, QCursor& cursor);
