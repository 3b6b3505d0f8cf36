// Arbitrary bytes as a settings hive file: parsing never fails, what it reads
// is a proper tree, and writing it back and reading it again changes nothing.

#include "platform/registry_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Aborts by itself instead of using assert, so a broken rule still ends the run when NDEBUG is
// defined.
void check(bool condition) {
  if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const platform::HiveData hive = platform::parseHive(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));

  for (const platform::RegistryKeyData* key : hive.keys()) {
    check(platform::normaliseKeyPath(key->path) == key->path);
    // Compares addresses, so two keys stored under one path would fail here: the lookup can return
    // just one of them.
    check(hive.findKey(key->path) == key);
    // For "a\b\c" the cut is 3 and the parent "a\b"; for "a" it is -1 and the parent is the empty
    // path.
    const qsizetype cut = key->path.lastIndexOf(QLatin1Char('\\'));
    if (!key->path.isEmpty()) check(hive.findKey(cut < 0 ? QString() : key->path.left(cut)) != nullptr);
    for (const QString& child : hive.subkeyNames(key->path))
      check(hive.findKey(key->path.isEmpty() ? child : key->path + QLatin1Char('\\') + child) != nullptr);
    // Again by address: a second value of the same name in a key would fail.
    for (const platform::RegistryValue& value : key->values) check(key->findValue(value.name) == &value);
  }

  // The input may be malformed, so the first written form, not the input, is what the second must
  // equal.
  const QByteArray once = platform::serializeHive(hive);
  const platform::HiveData again = platform::parseHive(once);
  check(platform::serializeHive(again) == once);
  const auto a = hive.keys();
  const auto b = again.keys();
  check(a.size() == b.size());
  for (size_t i = 0; i < a.size(); ++i) check(a[i]->path == b[i]->path && a[i]->values == b[i]->values);

  // Edits go to a copy, since the pointers in b are still read below.
  platform::HiveData changed = again;
  changed.createKey(QStringLiteral("Fuzz\\New")).setValue(platform::RegistryValue::ofInteger(QStringLiteral("n"), 1));
  // Looked up in other letter case than it was created with.
  check(changed.findKey(QStringLiteral("fuzz\\new"))->findValue(QStringLiteral("N"))->integer == 1);
  if (b.size() > 1) {
    const QString victim = b[1]->path;
    check(changed.removeKey(victim));
    check(!changed.findKey(victim));
  }
  return 0;
}
