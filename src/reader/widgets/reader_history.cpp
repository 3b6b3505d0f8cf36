#include "reader/widgets/reader_history.h"

#include "document/document_access.h"
#include "document/link_addresses.h"
#include "editor/visited_pages.h"
#include "editor/widgets/frames/frame_set.h"
#include "reader/widgets/reader_links.h"
#include "reader/widgets/reader_services.h"

#include <QComboBox>

ReaderHistory::ReaderHistory(TInsiemeCornici& editor, TAEHset& document, QComboBox& combo, ReaderServices& services)
    : editor_(editor), document_(document), combo_(combo), services_(services) {}

void ReaderHistory::PageShown() {
  const int page = editor_.MainPageNumber();
  // The blank page of the empty document belongs to no publication: its
  // entry would lead back into the page of that number of whatever
  // publication is open then.
  const QString file = aeh::AEHFileName(document_);
  if (page < 0 || file.isEmpty()) return;
  const QString entry = QStringLiteral("oxel://") + file + QLatin1Char('|') + QString::number(page);
  if (!recording_ || editor_.IsShowingTmpFrameSet || combo_.currentText() == entry) return;
  const int at = combo_.count() == 0 ? 0 : combo_.currentIndex() + 1;
  pageChanging_ = true;
  combo_.insertItem(at, entry);
  pageChanging_ = false;
  moveTo(at);
}

void ReaderHistory::Back() { moveTo(NextEntry(-1)); }

void ReaderHistory::Forward() { moveTo(NextEntry(+1)); }

int ReaderHistory::NextEntry(int direction) const {
  QStringList entries;
  for (int i = 0; i < combo_.count(); ++i) entries << combo_.itemText(i);
  return NextLiveEntry(entries, combo_.currentIndex(), direction, document_);
}

void ReaderHistory::Choose(int index) { moveTo(index); }

void ReaderHistory::moveTo(int index) {
  if (index < 0 || index >= combo_.count()) return;
  recording_ = false;
  const QString entry = combo_.itemText(index);
  try {
    services_.Links->OpenHypertextAddress(entry, false);
  } catch (...) {
    recording_ = true;
    throw;
  }
  recording_ = true;
  // A publication that is gone (or no longer opens) leaves the reader where
  // it was: the box keeps naming the page shown, and back and forward
  // start from it.
  const QString file = SplitHypertextAddress(entry).File;
  if (!file.isEmpty() && file != aeh::AEHFileName(document_)) return;
  pageChanging_ = true;
  combo_.setCurrentIndex(index);
  pageChanging_ = false;
}
