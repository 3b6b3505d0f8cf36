// Arbitrary bytes as an install folder's uninstall list: every line counts in
// and out without a crash, counting out never raises a count, and a line
// counted out reads back as what it says.

#include "foundation/deinst_list.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  DeinstList list;
  list.Lines() = ListLinesFromBytes(bytes);
  const QStringList before = list.Lines();
  for (const QString& line : before) {
    DeinstLine parsed;
    if (!ParseDeinstLine(line, parsed))
      continue;
    const UncountedFile out = UncountInstalledFile(line, QStringLiteral("FUZZ"));
    check(out.path == parsed.path);
    if (parsed.hasComma)
      check(out.count <= parsed.count);
    if (!out.line.isEmpty()) {
      DeinstLine again;
      check(ParseDeinstLine(out.line, again));
      check(again.path == parsed.path && again.count == out.count);
    }
    // Counting the same path in finds its line (or one of the same path).
    const int counted = list.CountOf(parsed.path);
    list.CountInstalledFile(parsed.path, QStringLiteral("FUZZ"));
    check(list.CountOf(parsed.path) >= counted);
  }
  return 0;
}
