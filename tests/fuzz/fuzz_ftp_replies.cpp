// Arbitrary bytes as what an FTP server says on the control connection, fed
// to the reply reader in pieces of varying size: it must never crash, give
// only codes of three digits, and give the same replies however the bytes
// were cut. Each reply's text also goes through the PWD and PASV/EPSV
// readers.

#include "publishing/ftp_replies.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

QList<QPair<int, QString>> readAll(const QByteArray& bytes, qsizetype piece) {
  FtpReplyReader reader;
  QList<QPair<int, QString>> replies;
  for (qsizetype at = 0; at < bytes.size(); at += piece) {
    reader.append(bytes.mid(at, piece));
    int code = -1;
    QString line;
    while (reader.next(code, line)) {
      check(code >= 0 && code <= 999);
      check(line.size() >= 3);
      replies.append({code, line});
    }
  }
  return replies;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const QList<QPair<int, QString>> whole = readAll(bytes, qMax<qsizetype>(1, bytes.size()));
  check(readAll(bytes, 1) == whole);
  check(readAll(bytes, 7) == whole);
  for (const auto& reply : whole) {
    const QString text = reply.second.mid(4);
    ParsePwdReply(text);
    for (const int code : {reply.first, 227, 229}) {
      const int port = ParsePassivePort(code, text);
      check(port == -1 || (port >= 1 && port <= 65535));
    }
  }
  return 0;
}
