/*
 * Links take their index from their holder and hand entries back by it; the frame set takes its
 * index from the document's registry and logs calls in order.
 */
#include "document_fakes.h"
#include "document/document_access.h"

namespace fakes {

ChainLink::ChainLink(ChainLink* holder) : QObject(holder) {
  if (holder) index = holder->add(this);
}

int ChainLink::UndoChainIndex() {
  modified = true;
  return index;
}

QObject* ChainLink::UndoChainEntry(int at) const {
  // Gives nullptr for an index out of range and for a destroyed entry, whose QPointer has cleared
  // itself.
  return at >= 0 && at < static_cast<int>(entries.size()) ? entries[static_cast<std::size_t>(at)].data() : nullptr;
}

int ChainLink::add(QObject* entry) {
  entries.emplace_back(entry);
  return static_cast<int>(entries.size()) - 1;
}

DocFrameSet::DocFrameSet(TAEHset* document) {
  if (document) index = aeh::RegisterFrameSet(*document, this);
}

void DocFrameSet::ClosePage() { calls.push_back("close"); }

QObject* DocFrameSet::FindFrame(const QString& name) {
  (void)name;
  ++searches;
  return nullptr;
}

void DocFrameSet::SetMainPageNumber(int number) {
  page = number;
  calls.push_back("show " + std::to_string(number));
}

} // namespace fakes
