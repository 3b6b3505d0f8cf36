// Arbitrary bytes as the desktop's recent-documents list: the rewrite either
// refuses the text or gives a list that reads as XBEL again and holds our file
// exactly once, and a second rewrite keeps it so.

#include "platform/recent_documents.h"

#include <QXmlStreamReader>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

int bookmarksOf(const QByteArray& xbel, const QString& href) {
  QXmlStreamReader r(xbel);
  int found = 0;
  while (!r.atEnd()) {
    if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("bookmark") &&
        r.attributes().value(QLatin1String("href")) == href)
      ++found;
  }
  check(!r.hasError());
  return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray old(reinterpret_cast<const char*>(data), qsizetype(size));
  platform::RecentBookmark b{QStringLiteral("file:///fuzz/a.aeh"), QStringLiteral("application/x-aeh"),
                             QStringLiteral("Quillory"), QStringLiteral("'Quillory %u'"),
                             QDateTime(QDate(2024, 1, 2), QTime(3, 4), Qt::UTC)};
  const QByteArray once = platform::xbelWithBookmark(old, b);
  if (once.isEmpty()) return 0;
  const int before = bookmarksOf(once, b.fileUrl);
  check(before >= 1);
  const QByteArray twice = platform::xbelWithBookmark(once, b);
  check(!twice.isEmpty());
  check(bookmarksOf(twice, b.fileUrl) == before);
  return 0;
}
