/*
 * Builds mouse cursors from XPM pictures in the program's resources. Lookups by number use a map
 * that is filled on first use and freed by a Qt post routine or a reset, after which the next use
 * fills it again. LoadCursorResource works by name instead: it makes one cursor, in high contrast
 * or enlarged if asked, and leaves the map alone.
 */
#include "editor/widgets/text_box/screen_cursors.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <array>
#include <map>

namespace {

struct CursorEntry {
  int number;
  const char* name;
};

// A name in lower case is also the picture's file name: "HANDPNT" is read from
// :/cursors/handpnt.xpm.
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

// The pointer must return to null, since LoadScreenCursors takes any other value to mean that the
// table is filled.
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

// The picture of a table name, with its hot spot.
bool loadXpm(const QString& name, QImage& image, QPoint& hot) {
  QFile file(QStringLiteral(":/cursors/%1.xpm").arg(name.toLower()));
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray text = file.readAll();
  if (!image.loadFromData(text, "XPM")) return false;
  hot = xpmHotSpot(text);
  return true;
}

// The text cursor of the sets: an I-beam, black with a white edge.
QImage textCursorImage() {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  // Draws the top bar, the stem and the bottom bar, each widened by grow on every side. White with
  // 1 and then black with 0 leaves a one-pixel white edge around the black beam.
  const auto beam = [&painter](const QColor& color, int grow) {
    painter.fillRect(QRect(12 - grow, 6 - grow, 7 + 2 * grow, 1 + 2 * grow), color);
    painter.fillRect(QRect(15 - grow, 6 - grow, 1 + 2 * grow, 20 + 2 * grow), color);
    painter.fillRect(QRect(12 - grow, 25 - grow, 7 + 2 * grow, 1 + 2 * grow), color);
  };
  beam(Qt::white, 1);
  beam(Qt::black, 0);
  return image;
}

// High contrast: the white of a picture becomes yellow, and every opaque
// pixel gets a black edge.
QImage highContrast(const QImage& source) {
  QImage image = source.convertToFormat(QImage::Format_ARGB32);
  // Pixels are read from image and written to result. In a single image the new black edge would
  // count as opaque and spread further with each step.
  QImage result = image;
  const auto opaque = [&image](int x, int y) {
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() && qAlpha(image.pixel(x, y)) > 127;
  };
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      if (qAlpha(pixel) > 127) {
        // Light greys above 200 turn yellow too, not pure white alone.
        if (qGray(pixel) > 200) result.setPixel(x, y, qRgb(255, 255, 0));
      } else if (opaque(x - 1, y) || opaque(x + 1, y) || opaque(x, y - 1) || opaque(x, y + 1)) {
        result.setPixel(x, y, qRgb(0, 0, 0));
      }
    }
  }
  return result;
}

} // namespace

int TextEditCursor = SystemTextCursor;

void SetScreenCursor(int number, const QCursor& cursor) {
  // Loading first makes sure the map exists, and that a later first use does not fill the table
  // over the cursor put here.
  LoadScreenCursors();
  (*table)[number] = cursor;
}

bool LoadCursorResource(const QString& name, QCursor& cursor) {
  const QString upper = name.toUpper();
  const auto known = [](const QString& base) {
    if (base == QLatin1String("EDIT")) return true;
    for (const CursorEntry& entry : CursorTable)
      if (base == QLatin1String(entry.name)) return true;
    return false;
  };
  QString base = upper;
  bool contrast = false, large = false;
  // The whole name is tried before a prefix is split off, so "GRABBR" stays itself while "GGRABBR"
  // is "GRABBR" from set G. "XFIST" has a known base but no known set and fails.
  if (!known(base) && upper.size() > 1 && known(upper.mid(1))) {
    base = upper.mid(1);
    const QChar set = upper.at(0);
    contrast = set == QLatin1Char('B') || set == QLatin1Char('G');
    large = set == QLatin1Char('S') || set == QLatin1Char('G');
    if (!contrast && !large) return false;
  } else if (!known(base)) {
    return false;
  }
  QImage image;
  QPoint hot;
  if (base == QLatin1String("EDIT")) {
    image = textCursorImage();
    hot = QPoint(15, 15);
  } else if (!loadXpm(base, image, hot)) {
    return false;
  }
  // The contrast edge is added before the enlargement, so it grows with the picture.
  if (contrast) image = highContrast(image);
  if (large) {
    image = image.scaled(image.width() * 3 / 2, image.height() * 3 / 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The hot spot scales with the picture, and the division rounds: 15 becomes 45 / 2 = 22.5,
    // then 23.
    hot = hot * 3 / 2;
  }
  cursor = QCursor(QPixmap::fromImage(image), hot.x(), hot.y());
  return true;
}

void LoadScreenCursors() {
  if (table) return;
  table = new std::map<int, QCursor>;
  static bool freedAtExit = false;
  // A reset lets this function fill the table more than once, but the post routine is registered
  // just the first time.
  if (!freedAtExit) qAddPostRoutine(freeCursorTable);
  freedAtExit = true;
  for (const CursorEntry& entry : CursorTable) {
    const QString path = QStringLiteral(":/cursors/%1.xpm").arg(QString::fromLatin1(entry.name).toLower());
    QFile file(path);
    // A picture that cannot be opened or read leaves its number out, so ScreenCursor answers with
    // the arrow and HasScreenCursor with false.
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QByteArray text = file.readAll();
    QPixmap image;
    if (!image.loadFromData(text, "XPM")) continue;
    const QPoint hot = xpmHotSpot(text);
    (*table)[entry.number] = QCursor(image, hot.x(), hot.y());
  }
}

void ResetScreenCursors() { freeCursorTable(); }

QCursor ScreenCursor(int number) {
  if (number == SystemTextCursor) return QCursor(Qt::IBeamCursor);
  LoadScreenCursors();
  const auto it = table->find(number);
  return it != table->end() ? it->second : QCursor(Qt::ArrowCursor);
}

bool HasScreenCursor(int number) {
  LoadScreenCursors();
  return table->count(number) != 0;
}

// Reads the fixed list, not the map: a number added by SetScreenCursor has no name here, and a
// listed number has one even if its picture did not load.
QString ScreenCursorName(int number) {
  for (const CursorEntry& entry : CursorTable) {
    if (entry.number == number) return QString::fromLatin1(entry.name);
  }
  return {};
}
