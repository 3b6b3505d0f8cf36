// A second program on the settings store, for the tests that show two programs
// see each other's writes at once and that concurrent writers lose nothing.
// It uses the store of QUILLORY_CONFIG_DIR, inherited from the test.
//
//   registry_peer write-many KEY PREFIX COUNT
//       writes the string values PREFIX0 .. PREFIX<COUNT-1>, each holding its name
//   registry_peer serve
//       reads commands from standard input, one a line, fields split by tabs, and
//       answers each with one line:
//         write<TAB>KEY<TAB>NAME<TAB>VALUE   ->  ok
//         read<TAB>KEY<TAB>NAME              ->  value<TAB>TEXT   (or "missing")
//         quit

#include "platform/registry.h"

#include <QString>
#include <QStringList>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

void reply(const QString& line) {
  std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
  std::fflush(stdout);
}

int serve() {
  std::string raw;
  while (std::getline(std::cin, raw)) {
    const QStringList f = QString::fromUtf8(raw.c_str()).split(QLatin1Char('\t'));
    try {
      if (f.value(0) == QLatin1String("quit")) return 0;
      platform::Registry registry;
      if (f.value(0) == QLatin1String("write") && f.size() == 4) {
        if (!registry.openKey(f[1], true)) return 3;
        registry.writeString(f[2], f[3]);
        reply(QStringLiteral("ok"));
      } else if (f.value(0) == QLatin1String("read") && f.size() == 3) {
        if (registry.openKey(f[1], false) && registry.valueExists(f[2]))
          reply(QStringLiteral("value\t") + registry.readString(f[2]));
        else
          reply(QStringLiteral("missing"));
      } else {
        reply(QStringLiteral("bad command"));
      }
    } catch (const platform::RegistryError& e) {
      reply(QStringLiteral("error\t") + QString::fromUtf8(e.what()));
    }
  }
  return 0;
}

int writeMany(const QString& key, const QString& prefix, int count) {
  for (int i = 0; i < count; ++i) {
    platform::Registry registry;
    if (!registry.openKey(key, true)) return 3;
    const QString name = prefix + QString::number(i);
    registry.writeString(name, name);
  }
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  try {
    if (args.value(0) == QLatin1String("serve")) return serve();
    if (args.value(0) == QLatin1String("write-many") && args.size() == 4)
      return writeMany(args[1], args[2], args[3].toInt());
  } catch (const platform::RegistryError& e) {
    std::fprintf(stderr, "registry_peer: %s\n", e.what());
    return 4;
  }
  std::fprintf(stderr, "usage: registry_peer serve | write-many KEY PREFIX COUNT\n");
  return 2;
}
