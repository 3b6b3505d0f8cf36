/*
 * Puts the chosen mouse cursors into the screen's cursor table. The table is reset first, then
 * entries are overwritten with pictures whose names are a one-letter prefix and a fixed ending;
 * without a prefix the reset is all that happens.
 */
#include "dialogs/links/widgets/cursor_set.h"

#include "editor/widgets/text_box/screen_cursors.h"
#include "foundation/messages_and_shell.h"
#include "foundation/option_store.h"

#include <stdexcept>

namespace {

void loadInto(int number, const QString& name) {
  QCursor cursor;
  // The throw leaves the load at the first missing picture, and the table entry is set only after
  // its picture was read.
  if (!LoadCursorResource(name, cursor)) throw std::runtime_error("a cursor picture is missing");
  SetScreenCursor(number, cursor);
}

} // namespace

void LoadCursorSet() {
  try {
    const QString choice = ReadOption(QStringLiteral("Cursors")).trimmed();
    QString prefix;
    if (choice == QLatin1String("1")) prefix = QStringLiteral("B");
    else if (choice == QLatin1String("2")) prefix = QStringLiteral("S");
    else if (choice == QLatin1String("3")) prefix = QStringLiteral("G");
    // The program's own set is the table's: read when a cursor is first
    // asked for, not at every start.
    ResetScreenCursors();
    if (prefix.isEmpty()) {
      TextEditCursor = SystemTextCursor;
      return;
    }
    loadInto(2, prefix + QStringLiteral("HANDPNT"));
    loadInto(4, prefix + QStringLiteral("EDITHAND"));
    loadInto(5, prefix + QStringLiteral("DEFMANO"));
    loadInto(8, prefix + QStringLiteral("DEFMANOZ"));
    loadInto(9, prefix + QStringLiteral("EDIT"));
    // Set last, once entry 9 holds its picture. Choice "2", for example, has just loaded "SEDIT"
    // there.
    TextEditCursor = 9;
  } catch (...) {
    MsgError(QStringLiteral("Error with cursors!"));
  }
}
