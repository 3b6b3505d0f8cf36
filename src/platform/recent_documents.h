#pragma once
// The desktop's list of recently used files: the XBEL file
// $XDG_DATA_HOME/recently-used.xbel that file choosers and launchers read.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace platform {

struct RecentBookmark {
  QString fileUrl;      // "file:///..."
  QString mimeType;
  QString application;  // the program's name
  QString exec;         // how the program opens it, "'quillory' %u"
  QDateTime when;       // UTC
};

// The XBEL text with the bookmark added, or brought up to date when the file
// is listed already (its first addition and the program's count are kept).
// Every other bookmark passes through unchanged. An empty text gives a new
// list; a text that is no XBEL document gives an empty answer.
QByteArray xbelWithBookmark(const QByteArray& xbel, const RecentBookmark& bookmark);

// Adds a file (native path) to the user's recent documents. False when the
// list cannot be read as XBEL (it is then left as it is) or not written.
bool addRecentDocument(const QString& path);

} // namespace platform
