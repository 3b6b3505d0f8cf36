#pragma once
// What the reader keeps about the documents it shows: the recent files (at
// most five, oldest first, in the option store's sub-key "RecentFile" as the
// values "0" to "4") and the read-only remarks of a document's pages (the
// authoring program's remarks file, an INI file whose sections are page
// indexes and whose key "remark" holds the text of one page).

#include <QString>
#include <QStringList>

class TAEHset;

inline constexpr int ReaderRecentFileCount = 5;

// A name already in the list (exact comparison) moves to the end; a new one
// drops the oldest when the list is full, then goes to the end.
void addReaderRecentFile(QStringList& files, const QString& file);
void removeReaderRecentFile(QStringList& files, const QString& file);
QStringList readReaderRecentFiles();
void writeReaderRecentFiles(const QStringList& files);

// The remarks file of a document: the value of the sub-key "remarkfiles"
// named after the document's title (letters, digits and blanks; else the
// authors; else "Senza nome"), else that name with ".rem" in the document's
// folder. Empty for a document without a file.
QString readerRemarksFile(const TAEHset& document);
// The remark of page index page; empty when there is none.
QString readerPageRemark(const QString& remarksFile, int page);
