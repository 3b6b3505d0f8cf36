/*
 * Turns a document object into a row for the object list, and filters and orders such rows. The
 * row builder copies the object's texts and size first, then picks an icon from the list icon its
 * kind has in the kind table. It does not apply the filter itself, so a caller that wants hidden
 * objects left out has to ask for that separately.
 */
#include "document/object_list_rows.h"

#include "document/document_object.h"
#include "document/record_layout.h"
#include "foundation/messages_and_shell.h"

namespace {

// The icon every kind without one of its own shows.
constexpr int PlainIcon = 3;

// Bytes outside a to z pass unchanged, so accented letters of the document's code page are left
// alone.
char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// An internet link by its address: a file transfer, a web page, a mail.
int internetLinkIcon(const std::string& caption) {
  const std::size_t dot = caption.find_last_of('.');
  // Four characters must remain from the last dot, or the address is judged by its first letter.
  // Only those four are compared, so "a.html" also matches ".HTM".
  if (dot != std::string::npos && dot + 4 <= caption.size()) {
    std::string ext = caption.substr(dot, 4);
    for (char& c : ext) c = upperAscii(c);
    if (ext == ".HTM") return ShellIconIndex(QStringLiteral("i.htm"));
  }
  switch (caption.empty() ? '\0' : upperAscii(caption.front())) {
    case 'F': return PlainIcon;
    case 'H': return ShellIconIndex(QStringLiteral("i.htm"));
    case 'M': return ShellIconIndex(QStringLiteral("i.msg"));
  }
  return -1;
}

// Surrounding blanks are ignored; an empty text or one like "12a" gives 0.
std::int64_t number(const QString& text) {
  bool ok = false;
  const qlonglong value = text.trimmed().toLongLong(&ok);
  return ok ? value : 0;
}

} // namespace

bool ObjectListShows(const TAEHoggetto& object) {
  if (object.IsDeleted() || object.IsHypertextLink()) return false;
  if (object.Kind() == TOggettiHel::dbloc) return object.Record().u8(rec::dbloc::Role) == 11;
  return true;
}

ObjectListRow ObjectListRowOf(const TAEHoggetto& object, bool addedOnItsOwn) {
  ObjectListRow row;
  row.Ref = object.GetRef();
  row.Caption = object.GetName();
  row.Size = object.DataSize();
  row.FileName = object.GetFileName();
  switch (KindInfoOf(object.KindByte()).listIcon) {
    case ListIcon::Plain: row.Icon = PlainIcon; break;
    case ListIcon::None: row.Icon = -1; break;
    case ListIcon::Page:
      row.Icon = ShellIconIndex(QStringLiteral("i.txt"));
      if (!addedOnItsOwn) row.PageIndex = object.Index();
      break;
    case ListIcon::Address:
      if (addedOnItsOwn && object.IsHypertextLink()) {
        const std::string description = object.Describe();
        // Without a '|' find gives npos, and the whole description becomes the caption.
        row.Caption = description.substr(0, description.find('|'));
        row.Icon = ShellIconIndex(QStringLiteral("i.aeh"));
      } else {
        // Reads the caption filled in above the switch.
        row.Icon = internetLinkIcon(row.Caption);
      }
      break;
    case ListIcon::FileName:
      row.Icon = ShellIconIndex(QString::fromLatin1(row.FileName.data(), static_cast<qsizetype>(row.FileName.size())));
      break;
    case ListIcon::Prototype: row.Icon = ShellIconIndex(QStringLiteral("i.ini")); break;
    case ListIcon::DataBlock: row.Icon = addedOnItsOwn ? PlainIcon : ShellIconIndex(QStringLiteral("i.dsn")); break;
  }
  return row;
}

int CompareObjectListTexts(int column, const QString& a, const QString& b) {
  switch (column) {
    case 0:
    case 2: return a.toLower().compare(b.toLower(), Qt::CaseSensitive);
    case 1:
    case 3: {
      const std::int64_t x = number(a), y = number(b);
      // Compared rather than subtracted, because a 64-bit difference may not fit the int result.
      return x < y ? -1 : (x > y ? 1 : 0);
    }
  }
  return 0;
}
