#include "editor/visited_pages.h"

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

void VisitedPages::Clear() {
  entries_.clear();
  selected_ = -1;
}
