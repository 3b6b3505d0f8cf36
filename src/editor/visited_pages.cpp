/*
 * Keeps a list of visited page addresses with one entry selected, and finds the entry that back or
 * forward should go to. Visit and Select move the selection, while NextLiveEntry only returns an
 * index and leaves the selecting to its caller. Renaming or forgetting a document edits the
 * entries in place, then drops neighbours that have become equal.
 */
#include "editor/visited_pages.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/link_addresses.h"
#include "document/object_kinds.h"

bool NamesDeletedPage(const QString& address, const TAEHset& document) {
  const HypertextAddressParts parts = SplitHypertextAddress(address);
  if (!parts.HasPage || parts.File != aeh::AEHFileName(document)) return false;
  bool number = false;
  const int page = parts.PageText.toInt(&number);
  // An address whose page is not a number, or that finds no object, counts as not deleted.
  const TAEHoggetto* object = number ? aeh::ObjectAt(document, PageKind, page) : nullptr;
  return object && object->IsDeleted();
}

int NextLiveEntry(const QStringList& entries, int from, int direction, const TAEHset& document) {
  // An entry of the page shown would change nothing (a page made in a
  // deleted page's place takes that page's address, so two entries can name
  // it one after the other): the step goes past it too.
  const QString shown = entries.value(from);
  for (int index = from + direction; index >= 0 && index < entries.size(); index += direction)
    if (entries[index] != shown && !NamesDeletedPage(entries[index], document)) return index;
  return -1;
}

QString VisitedPages::AddressOf(const QString& documentFile, int page) {
  return QStringLiteral("oxel://") + documentFile + QLatin1Char('|') + QString::number(page);
}

bool VisitedPages::Visit(const QString& address) {
  if (selected_ >= 0 && entries_.value(selected_) == address) return false;
  entries_.insert(selected_ + 1, address);
  ++selected_;
  return true;
}

bool VisitedPages::Select(int index) {
  if (index < 0 || index >= entries_.size()) return false;
  selected_ = index;
  return true;
}

bool VisitedPages::RenameDocument(const QString& formerFile, const QString& newFile) {
  if (formerFile == newFile) return false;
  const QString former = AddressOf(formerFile, 0).chopped(1);
  const QString renamed = AddressOf(newFile, 0).chopped(1);
  bool found = false;
  for (QString& entry : entries_) {
    if (!entry.startsWith(former)) continue;
    // The page number after the "|" stays.
    entry = renamed + entry.mid(former.size());
    found = true;
  }
  if (!found) return false;
  dropRepeats();
  return true;
}

bool VisitedPages::ForgetUnnamedDocument() {
  bool found = false;
  for (qsizetype i = entries_.size() - 1; i >= 0; --i) {
    if (!SplitHypertextAddress(entries_[i]).File.isEmpty()) continue;
    entries_.removeAt(i);
    if (selected_ >= i) --selected_;
    found = true;
  }
  if (!found) return false;
  dropRepeats();
  return true;
}

// Goes backwards so that a removal does not shift the pairs still to be compared. With A, B, B and
// entry 2 selected, entry 2 goes and the selection moves to 1, which is the same page.
void VisitedPages::dropRepeats() {
  for (qsizetype i = entries_.size() - 1; i > 0; --i) {
    if (entries_[i] != entries_[i - 1]) continue;
    entries_.removeAt(i);
    if (selected_ >= i) --selected_;
  }
}

void VisitedPages::Clear() {
  entries_.clear();
  selected_ = -1;
}
