// Arbitrary bytes as the stored order of a page tree (the content block of a
// document's tree object): every line is read or refused, every placed node
// hangs below a placed node made before it and no deeper than the limit, and
// the placed nodes written back with their depths read as the same tree.

#include "document/page_tree_order.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const std::vector<OrderEntry> entries = ReadOrderEntries(text);

  std::vector<PageTreeLine> written;
  std::vector<int> writtenParent;       // the parent of each placed node, as an index into written
  std::vector<int> placedAt(entries.size(), -1);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const OrderEntry& entry = entries[i];
    if (entry.problem != OrderEntry::Problem::None) continue;
    check(entry.parent < static_cast<int>(i));
    check(entry.depth <= MaxOrderDepth);
    int parent = -1;
    if (entry.parent >= 0) {
      parent = placedAt[static_cast<std::size_t>(entry.parent)];
      check(parent >= 0);
      check(entries[static_cast<std::size_t>(entry.parent)].depth + 1 == entry.depth);
    } else {
      check(entry.depth == 0);
    }
    placedAt[i] = static_cast<int>(written.size());
    PageTreeLine line = entry.line;
    line.Level = entry.depth;
    written.push_back(line);
    writtenParent.push_back(parent);
  }

  const std::vector<OrderEntry> again = ReadOrderEntries(WriteOrderLines(written));
  check(again.size() == written.size());
  for (std::size_t i = 0; i < again.size(); ++i) {
    check(again[i].problem == OrderEntry::Problem::None);
    check(again[i].parent == writtenParent[i]);
    check(again[i].line.Number == written[i].Number);
  }
  return 0;
}
