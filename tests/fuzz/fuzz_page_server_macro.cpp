// Arbitrary bytes as a macro another program sends to the reader's page
// server. A macro asks for a show address or is ignored; the address is one
// short line under the reader's own scheme, whatever the macro holds.

#include "reader/page_server.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString macro = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  const QString address = NeedHelpMacroAddress(macro);
  if (address.isEmpty()) return 0;
  const QString scheme = QStringLiteral("oxel://");
  check(address.startsWith(scheme));
  check(address.size() <= scheme.size() + 127);
  check(!address.contains(QLatin1Char('\r')) && !address.contains(QLatin1Char('\n')));
  const QString word = macro.section(QLatin1Char(' '), 0, 0).toUpper();
  check(word == QLatin1String("VISUALIZZA") || word == QLatin1String("SHOW"));
  // The rest of the first line, as sent, follows the scheme.
  check(macro.mid(word.size() + 1).startsWith(address.mid(scheme.size())));
  return 0;
}
