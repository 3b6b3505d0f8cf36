// Arbitrary bytes as the reply of an FTP server's LIST: the listing is read
// entry by entry, and every line is also parsed on its own over a record
// that already holds an entry. No input may crash either, an entry always has
// a kind and a name other than "." and "..", and the walk ends within the
// number of lines.

#include "publishing/ftp_connection.h"
#include "publishing/ftp_listing.h"

#include <QByteArray>
#include <QList>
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
  const double today = 46188;  // 15 June 2026

  TMyFtpClient client;
  client.SetToday(today);
  client.ListStream()->write(bytes);
  const qsizetype lines = bytes.count('\n') + 1;
  T_Filedata record;
  qsizetype entries = 0;
  for (client.NextEntry(record); record.Kind != 0; client.NextEntry(record)) {
    check(record.Kind <= 3);
    check(!record.Name.isEmpty() && record.Name != QLatin1String(".") && record.Name != QLatin1String(".."));
    check(record.Size >= 0);
    check(++entries <= lines);
  }

  for (const QByteArray& line : bytes.split('\n')) {
    T_Filedata held;
    held.Kind = 2;
    held.Name = QStringLiteral("held");
    held.Date = today;
    ParseListLine(QString::fromUtf8(line), held, today);
    check(held.Kind <= 3);
    check(held.Size >= 0);
  }
  return 0;
}
