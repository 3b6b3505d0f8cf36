#include "editor/widgets/text_box/screen_cursors.h"

#include <QCoreApplication>
#include <QFile>
#include <QPixmap>
#include <QRegularExpression>
#include <array>
#include <map>

namespace {

struct CursorEntry {
  int number;
  const char* name;
};

constexpr std::array<CursorEntry, 9> CursorTable{{
    {2, "HANDPNT"},
    {3, "HANDPNT2"},
    {4, "EDITHAND"},
    {5, "DEFMANO"},
    {6, "GRABBR"},
    {7, "FIST"},
    {8, "DEFMANOZ"},
    {10, "ZOOM"},
    {11, "ANCORA"},
}};

// Made on first use and freed with the application, while the GUI that the
// cursors' images belong to still exists.
std::map<int, QCursor>* table = nullptr;

void freeCursorTable() {
  delete table;
  table = nullptr;
}

// The hot spot of an XPM image: the fifth and sixth numbers of its values line
// ("32 32 3 1 6 1"); the top-left corner when the header names none.
QPoint xpmHotSpot(const QByteArray& text) {
  static const QRegularExpression values(
      QStringLiteral("\"\\s*\\d+\\s+\\d+\\s+\\d+\\s+\\d+\\s+(\\d+)\\s+(\\d+)\\s*\""));
  const QRegularExpressionMatch m = values.match(QString::fromLatin1(text));
  return m.hasMatch() ? QPoint(m.captured(1).toInt(), m.captured(2).toInt()) : QPoint(0, 0);
}

} // namespace

void LoadScreenCursors() {
  if (table) return;
  table = new std::map<int, QCursor>;
  qAddPostRoutine(freeCursorTable);
  for (const CursorEntry& entry : CursorTable) {
    const QString path = QStringLiteral(":/cursors/%1.xpm").arg(QString::fromLatin1(entry.name).toLower());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QByteArray text = file.readAll();
    QPixmap image;
    if (!image.loadFromData(text, "XPM")) continue;
    const QPoint hot = xpmHotSpot(text);
    (*table)[entry.number] = QCursor(image, hot.x(), hot.y());
  }
}

QCursor ScreenCursor(int number) {
  LoadScreenCursors();
  const auto it = table->find(number);
  return it != table->end() ? it->second : QCursor(Qt::ArrowCursor);
}

bool HasScreenCursor(int number) {
  LoadScreenCursors();
  return table->count(number) != 0;
}

QString ScreenCursorName(int number) {
  for (const CursorEntry& entry : CursorTable) {
    if (entry.number == number) return QString::fromLatin1(entry.name);
  }
  return {};
}
