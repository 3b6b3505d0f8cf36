/*
 * Manages the recent-file list and finds the remarks of a document's pages, with no state of its
 * own. Callers read the list from the option store, change it in memory and write it back whole;
 * until then a change is not kept. For remarks, readerRemarksFile derives a path from the
 * document's header texts, and readerPageRemark opens that file anew at each call.
 */
#include "reader/reader_documents.h"

#include "document/document_access.h"
#include "document/record_layout.h"
#include "foundation/option_store.h"
#include "foundation/text_utils.h"
#include "platform/code_page.h"
#include "platform/ini_file.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString RecentKey = QStringLiteral("RecentFile");

QString remarksName(const TAEHset& document) {
  // A title without letters or digits trims to nothing, so the authors get their turn. The result
  // serves both as an option name and as a file name.
  QString text = platform::toUnicode(AlnumOrBlank(aeh::Header(document).str(hdr::Title, 79))).trimmed();
  if (text.isEmpty()) text = platform::toUnicode(AlnumOrBlank(aeh::Header(document).str(hdr::Authors, 79))).trimmed();
  return text.isEmpty() ? QStringLiteral("Senza nome") : text;
}

} // namespace

void addReaderRecentFile(QStringList& files, const QString& file) {
  if (file.isEmpty()) return;
  // Room is made only for a new name: with a to e kept, adding f drops a, while adding b gives a,
  // c, d, e, b.
  if (files.removeAll(file) == 0) {
    while (files.size() >= ReaderRecentFileCount) files.removeFirst();
  }
  files.append(file);
}

void removeReaderRecentFile(QStringList& files, const QString& file) { files.removeAll(file); }

QStringList readReaderRecentFiles() {
  QStringList files;
  for (int n = 0; n < ReaderRecentFileCount; ++n) {
    const QString file = ReadSubOption(RecentKey, QString::number(n));
    if (!file.isEmpty()) files << file;
  }
  return files;
}

void writeReaderRecentFiles(const QStringList& files) {
  // The whole list is rewritten, so that a shorter list leaves no stale entry.
  DeleteSubOptions(RecentKey);
  for (qsizetype n = 0; n < files.size(); ++n) WriteSubOption(RecentKey, QString::number(n), files[n]);
}

QString readerRemarksFile(const TAEHset& document) {
  if (aeh::AEHFileName(document).isEmpty()) return QString();
  const QString name = remarksName(document);
  const QString stored = ReadSubOption(QStringLiteral("remarkfiles"), name);
  // The stored path is not checked here; readerPageRemark treats a file that does not exist as no
  // remark.
  if (!stored.isEmpty()) return stored;
  return QFileInfo(aeh::AEHFileName(document)).absoluteDir().filePath(name + QStringLiteral(".rem"));
}

QString readerPageRemark(const QString& remarksFile, int page) {
  if (remarksFile.isEmpty() || page < 0 || !QFileInfo::exists(remarksFile)) return QString();
  const platform::IniFile ini(remarksFile);
  const QString stored = ini.readString(QString::number(page), QStringLiteral("remark"));
  return platform::toUnicode(DecodeOneLine(platform::fromUnicode(stored)));
}
