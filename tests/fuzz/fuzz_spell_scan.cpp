// Feeds arbitrary page text (bytes in a code page) to the spelling scan,
// with every rule switched on: it may not crash, report an error outside the
// text, or fail to move on.

#include "editor/spell_engine.h"
#include "editor/spell_scan.h"
#include "platform/code_page.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// Words of an even length are right; the suggestions are the word reversed.
class EvenWords : public SpellEngine {
 public:
  bool Spell(const QString& word) override { return word.size() % 2 == 0; }
  QStringList Suggest(const QString& word) override {
    QString reversed = word;
    std::reverse(reversed.begin(), reversed.end());
    return {reversed};
  }
  void AddWord(const QString&) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int codePage = 1250 + data[0] % 9;
  const int slice = 1 + data[1] % 64;
  const QString text =
      platform::toUnicode(std::string_view(reinterpret_cast<const char*>(data + 2), size - 2), codePage);
  EvenWords engine;
  SpellLists lists;
  lists.changeAlways.insert(QStringLiteral("abc"), QStringLiteral("cba"));
  lists.changeOnce.insert(QStringLiteral("x"), QStringLiteral("y"));
  SpellScanner scanner(engine, lists);
  const int n = static_cast<int>(text.size());
  for (TSpellOptions options : {TSpellOptions(15), TSpellOptions(0xFFFF)}) {
    for (int until : {-1, 0}) {
      int at = 0;
      for (int guard = 0; at < n; ++guard) {
        if (guard > n + 1) std::abort();  // no progress
        const int limit = until < 0 ? -1 : at + slice;
        const SpellFinding found = scanner.Next(text, at, at == 0, options, limit);
        if (found.offset < 0 || found.length < 0 || found.offset + found.length > n) std::abort();
        if (found.status == ssNoErrors) {
          if (found.offset < at && found.offset != n) std::abort();
          if (limit < 0) break;
          // The next look begins where this one says, after where it began.
          if (found.offset <= at) std::abort();
          at = found.offset;
        } else {
          if (found.offset < at) std::abort();
          at = found.offset + std::max(found.length, 1);
        }
      }
    }
  }
  return 0;
}
