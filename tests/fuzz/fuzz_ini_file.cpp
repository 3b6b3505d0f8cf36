// Arbitrary bytes as an INI exchange file: every reader must cope, and writing
// the file back and reading it again must give the same answers.

#include "platform/ini_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

QStringList everything(const platform::IniFile& ini) {
  QStringList seen;
  for (const QString& section : ini.readSections()) {
    seen << section;
    ini.sectionExists(section);
    seen << ini.readSectionValues(section);
    for (const QString& name : ini.readSection(section)) {
      check(ini.valueExists(section, name));
      ini.readInteger(section, name, -1);
      ini.readBool(section, name, true);
      seen << ini.readString(section, name, QStringLiteral("\x01"));
    }
  }
  return seen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::IniFile ini;
  ini.loadFromBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  const QStringList before = everything(ini);

  // Written back unchanged, the file reads the same and is then stable.
  const QByteArray once = ini.toBytes();
  platform::IniFile again;
  again.loadFromBytes(once);
  check(everything(again) == before);
  check(again.toBytes() == once);

  // A write is read back, into an existing section and into a new one.
  const QStringList sections = ini.readSections();
  const QString target = sections.isEmpty() ? QStringLiteral("fuzz") : sections.first();
  if (ini.writeString(target, QStringLiteral("fuzzName"), QStringLiteral("fuzz value")))
    check(ini.readString(target, QStringLiteral("fuzzName")) == QStringLiteral("fuzz value"));
  check(ini.writeString(QStringLiteral("fuzz new section"), QStringLiteral("n"), QStringLiteral("v")));
  check(ini.readString(QStringLiteral("fuzz new section"), QStringLiteral("n")) == QStringLiteral("v"));
  if (!sections.isEmpty()) {
    const QStringList names = ini.readSection(target);
    if (!names.isEmpty()) {
      check(ini.deleteKey(target, names.first()));
      check(!ini.valueExists(target, names.first()));
    }
    check(ini.eraseSection(target));
    check(!ini.sectionExists(target));
  }
  return 0;
}
