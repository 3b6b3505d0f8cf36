/*
 * Cuts buffered control-connection bytes into lines, drops those that complete no reply, and
 * yields the code and text of each closing line. State stays in the reader between calls, so a
 * reply may arrive in any number of pieces: append, then call next until it returns false. The two
 * parsing functions keep no state and work on reply text alone.
 */
#include "publishing/ftp_replies.h"

#include "platform/code_page.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace {

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

void FtpReplyReader::clear() {
  FBuffer.clear();
  FMultiLineCode.clear();
  FReplyLines = 0;
  FReplyBytes = 0;
  FOverflow = false;
}

bool FtpReplyReader::next(int& code, QString& line) {
  for (;;) {
    // Once set, the overflow holds until clear(), even if more bytes are appended.
    if (FOverflow) return false;
    const qsizetype end = FBuffer.indexOf('\n');
    if (end < 0) return false;
    QByteArray raw = FBuffer.left(end);
    FBuffer.remove(0, end + 1);
    // Skipped lines count too, since the counters return to zero only when a reply completes.
    ++FReplyLines;
    FReplyBytes += end + 1;
    if (FReplyLines > MaxReplyLines || FReplyBytes > MaxReplyBytes) {
      FOverflow = true;
      return false;
    }
    if (raw.endsWith('\r')) raw.chop(1);
    const bool codeFirst = raw.size() >= 3 && isAsciiDigit(raw[0]) && isAsciiDigit(raw[1]) && isAsciiDigit(raw[2]);
    if (!FMultiLineCode.isEmpty()) {
      // Lines inside the reply are dropped even if they open with another code; the bare code also
      // closes it. Either way raw starts with three digits, which the arithmetic below relies on.
      if (!raw.startsWith(FMultiLineCode + ' ') && raw != FMultiLineCode) continue;
      FMultiLineCode.clear();
    } else if (codeFirst && raw.size() > 3 && raw[3] == '-') {
      FMultiLineCode = raw.left(3);
      continue;
    } else if (!codeFirst || (raw.size() > 3 && raw[3] != ' ')) {
      continue;  // not a reply line
    }
    FReplyLines = 0;
    FReplyBytes = 0;
    code = (raw[0] - '0') * 100 + (raw[1] - '0') * 10 + (raw[2] - '0');
    QStringDecoder utf8(QStringDecoder::Utf8);
    line = utf8.decode(raw);
    FLastUtf8 = !utf8.hasError();
    if (!FLastUtf8) line = platform::toUnicode(std::string_view(raw.constData(), size_t(raw.size())));
    return true;
  }
}

QString ParsePwdReply(const QString& text) {
  const qsizetype open = text.indexOf(QLatin1Char('"'));
  if (open < 0) return text.section(QLatin1Char(' '), 0, 0);
  QString folder;
  for (qsizetype i = open + 1; i < text.size(); ++i) {
    if (text.at(i) == QLatin1Char('"')) {
      // A doubled quote is consumed as a pair: "a""b" gives a"b. Without a closing quote, the rest
      // of the text is taken.
      if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
        folder += QLatin1Char('"');
        ++i;
        continue;
      }
      break;
    }
    folder += text.at(i);
  }
  return folder;
}

int ParsePassivePort(int code, const QString& text) {
  int port = -1;
  if (code == 229) {
    // The first character after the bracket is the delimiter and must recur: (|||5001|) gives
    // 5001.
    static const QRegularExpression epsv(QStringLiteral("\\((.)\\1\\1(\\d{1,5})\\1\\)"));
    const QRegularExpressionMatch m = epsv.match(text);
    if (m.hasMatch()) port = m.captured(2).toInt();
  } else {
    static const QRegularExpression pasv(
        QStringLiteral("(\\d{1,3}),(\\d{1,3}),(\\d{1,3}),(\\d{1,3}),(\\d{1,3}),(\\d{1,3})"));
    const QRegularExpressionMatch m = pasv.match(text);
    if (m.hasMatch()) {
      const int high = m.captured(5).toInt();
      const int low = m.captured(6).toInt();
      // For example, 19,137 gives 19 * 256 + 137 = 5001.
      if (high <= 255 && low <= 255) port = high * 256 + low;
    }
  }
  // Five digits can reach 99999 and 0,0 gives 0, so both forms are checked here.
  return port >= 1 && port <= 65535 ? port : -1;
}
