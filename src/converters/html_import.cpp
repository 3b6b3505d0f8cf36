// The import side of the HTML converter: the page marker that tells a page
// exported by this program, and where it came from.

#include "converters/html_export.h"
#include "platform/code_page.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The two openings of the page marker, each ending in the double quote that
// opens its value ("<!-- pagOxel=" is what the site export writes).
const char* const MarkerOpenings[] = {"<!--pageOxel=\"", "<!-- pagOxel=\""};
constexpr int MarkerLines = 100;

} // namespace

void TAEHtoHtml::ReadPageMarker(const QString& FileName, int& PageId, QString& DocumentFile) {
  PageId = 0;
  DocumentFile.clear();
  QFile file(FileName);
  if (!QFileInfo(FileName).isFile() || !file.open(QIODevice::ReadOnly)) return;
  for (int line = 0; line < MarkerLines && !file.atEnd(); ++line) {
    const QByteArray text = file.readLine();
    qsizetype at = -1;
    qsizetype length = 0;
    for (const char* opening : MarkerOpenings) {
      at = text.indexOf(opening);
      length = static_cast<qsizetype>(std::char_traits<char>::length(opening));
      if (at >= 0) break;
    }
    if (at < 0) continue;
    // The value runs from after the opening's quote; a marker further along
    // its line is read the same way as one at its start.
    const QByteArray value = text.mid(at + length);
    const qsizetype semicolon = value.indexOf(';');
    if (semicolon >= 0) {
      bool number = false;
      const int id = value.left(semicolon).trimmed().toInt(&number);
      PageId = number ? id : 0;
      const qsizetype quote = value.indexOf('"', semicolon + 1);
      const QByteArray name = value.mid(semicolon + 1, quote < 0 ? -1 : quote - semicolon - 1);
      DocumentFile = platform::toUnicode(std::string_view(name.constData(), static_cast<std::size_t>(name.size())))
                         .trimmed();
    }
    break;
  }
  if (!DocumentFile.endsWith(QLatin1String(".aeh"), Qt::CaseInsensitive)) DocumentFile.clear();
}
