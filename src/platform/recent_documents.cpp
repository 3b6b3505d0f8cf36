#include "platform/recent_documents.h"
#include "platform/save_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

// The list is copied token by token, so that whatever other programs keep in
// it (their bookmarks, groups, private metadata) survives. Only the bookmark
// of our file is touched: its times, and our own application record inside
// it; a file not listed yet gets a new bookmark at the end.

namespace platform {
namespace {

const QString bookmarkNs = QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString mimeNs = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");

QString stamp(const QDateTime& when) { return when.toUTC().toString(Qt::ISODateWithMs); }

void writeApplication(QXmlStreamWriter& w, const RecentBookmark& b, qint64 count) {
  w.writeEmptyElement(bookmarkNs, QStringLiteral("application"));
  w.writeAttribute(QStringLiteral("name"), b.application);
  w.writeAttribute(QStringLiteral("exec"), b.exec);
  w.writeAttribute(QStringLiteral("modified"), stamp(b.when));
  w.writeAttribute(QStringLiteral("count"), QString::number(count));
}

void writeInfo(QXmlStreamWriter& w, const RecentBookmark& b) {
  w.writeStartElement(QStringLiteral("info"));
  w.writeStartElement(QStringLiteral("metadata"));
  w.writeAttribute(QStringLiteral("owner"), QStringLiteral("http://freedesktop.org"));
  w.writeEmptyElement(mimeNs, QStringLiteral("mime-type"));
  w.writeAttribute(QStringLiteral("type"), b.mimeType);
  w.writeStartElement(bookmarkNs, QStringLiteral("applications"));
  writeApplication(w, b, 1);
  w.writeEndElement();
  w.writeEndElement();
  w.writeEndElement();
}

void writeNewBookmark(QXmlStreamWriter& w, const RecentBookmark& b) {
  w.writeStartElement(QStringLiteral("bookmark"));
  w.writeAttribute(QStringLiteral("href"), b.fileUrl);
  for (const char* name : {"added", "modified", "visited"}) w.writeAttribute(QLatin1String(name), stamp(b.when));
  writeInfo(w, b);
  w.writeEndElement();
}

void writeBookmarkStart(QXmlStreamWriter& w, const QXmlStreamReader& r, const RecentBookmark& b) {
  w.writeStartElement(r.namespaceUri().toString(), r.name().toString());
  for (const QXmlStreamNamespaceDeclaration& d : r.namespaceDeclarations())
    w.writeNamespace(d.namespaceUri().toString(), d.prefix().toString());
  for (const QXmlStreamAttribute& a : r.attributes()) {
    if (a.namespaceUri().isEmpty() && (a.name() == QLatin1String("modified") || a.name() == QLatin1String("visited")))
      continue;
    w.writeAttribute(a);
  }
  w.writeAttribute(QStringLiteral("modified"), stamp(b.when));
  w.writeAttribute(QStringLiteral("visited"), stamp(b.when));
}

bool isOurs(const QXmlStreamReader& r, const QString& ns, const char* name) {
  return r.namespaceUri() == ns && r.name() == QLatin1String(name);
}

QByteArray newList(const RecentBookmark& b) {
  QByteArray out;
  QXmlStreamWriter w(&out);
  w.setAutoFormatting(true);
  w.writeStartDocument();
  w.writeNamespace(bookmarkNs, QStringLiteral("bookmark"));
  w.writeNamespace(mimeNs, QStringLiteral("mime"));
  w.writeStartElement(QStringLiteral("xbel"));
  w.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
  writeNewBookmark(w, b);
  w.writeEndElement();
  w.writeEndDocument();
  return out;
}

} // namespace

QByteArray xbelWithBookmark(const QByteArray& xbel, const RecentBookmark& b) {
  if (xbel.trimmed().isEmpty()) return newList(b);
  QXmlStreamReader r(xbel);
  QByteArray out;
  QXmlStreamWriter w(&out);
  int depth = 0;
  bool rootSeen = false, found = false;
  // Inside the bookmark of our file: its depth, whether it held an
  // applications list and whether our record was written.
  int targetDepth = -1;
  bool sawApplications = false, wroteApplication = false;
  // Our old application record is replaced: skip it to its end.
  int skipDepth = -1;

  while (!r.atEnd()) {
    const QXmlStreamReader::TokenType token = r.readNext();
    if (token == QXmlStreamReader::Invalid) break;
    if (token == QXmlStreamReader::StartElement) {
      ++depth;
      if (depth == 1) {
        if (r.name() != QLatin1String("xbel") || !r.namespaceUri().isEmpty()) return {};
        rootSeen = true;
      }
      if (skipDepth >= 0) continue;
      if (depth == 2 && r.name() == QLatin1String("bookmark") && r.namespaceUri().isEmpty() &&
          r.attributes().value(QLatin1String("href")) == b.fileUrl && !found) {
        found = true;
        targetDepth = depth;
        writeBookmarkStart(w, r, b);
        continue;
      }
      if (targetDepth >= 0 && isOurs(r, bookmarkNs, "applications")) sawApplications = true;
      if (targetDepth >= 0 && isOurs(r, bookmarkNs, "application") &&
          r.attributes().value(QLatin1String("name")) == b.application) {
        const qint64 count = r.attributes().value(QLatin1String("count")).toLongLong();
        writeApplication(w, b, count > 0 && count < (qint64(1) << 40) ? count + 1 : 1);
        wroteApplication = true;
        skipDepth = depth;
        continue;
      }
      w.writeCurrentToken(r);
      continue;
    }
    if (token == QXmlStreamReader::EndElement) {
      const int closing = depth--;
      if (skipDepth >= 0) {
        if (closing == skipDepth) skipDepth = -1;
        continue;
      }
      if (targetDepth >= 0 && isOurs(r, bookmarkNs, "applications") && !wroteApplication) {
        writeApplication(w, b, 1);
        wroteApplication = true;
      }
      if (closing == targetDepth) {
        if (!sawApplications) writeInfo(w, b);
        targetDepth = -1;
      }
      if (closing == 1 && !found) writeNewBookmark(w, b);
      w.writeCurrentToken(r);
      continue;
    }
    if (skipDepth >= 0) continue;
    w.writeCurrentToken(r);
  }
  if (r.hasError() || !rootSeen || depth != 0) return {};
  // The reader lets through some names that no XML may hold (a NUL byte in a
  // namespace prefix); what would come out broken is not written at all.
  QXmlStreamReader check(out);
  while (!check.atEnd()) check.readNext();
  return check.hasError() ? QByteArray() : out;
}

bool addRecentDocument(const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  if (path.isEmpty() || !QFileInfo(absolute).isFile()) return false;
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (folder.isEmpty()) return false;
  const QString listFile = QDir(folder).filePath(QStringLiteral("recently-used.xbel"));

  QByteArray old;
  QFile in(listFile);
  if (in.exists()) {
    if (!in.open(QIODevice::ReadOnly)) return false;
    old = in.readAll();
  }
  RecentBookmark b;
  b.fileUrl = QString::fromLatin1(QUrl::fromLocalFile(absolute).toEncoded());
  // By the name alone: reading the file to tell its type could wait for
  // ever on a pseudo file or a pipe.
  b.mimeType = QMimeDatabase().mimeTypeForFile(absolute, QMimeDatabase::MatchExtension).name();
  b.application = QCoreApplication::applicationName();
  b.exec = QLatin1Char('\'') + QCoreApplication::applicationName() + QStringLiteral(" %u'");
  b.when = QDateTime::currentDateTimeUtc();
  const QByteArray text = xbelWithBookmark(old, b);
  if (text.isEmpty()) return false;

  QDir().mkpath(folder);
  QSaveFile out(listFile);
  if (!out.open(QIODevice::WriteOnly)) return false;
  out.write(text);
  return platform::commitWhole(out);
}

} // namespace platform
