#pragma once
// Replies on an FTP control connection (RFC 959): lines of "123 text", or a
// reply of several lines that opens with "123-" and ends with the first line
// that starts with the same code and a blank; the lines between may hold
// anything. Lines end in CR LF (a bare LF is taken too). Everything here
// reads what a server sent and trusts none of it.

#include <QByteArray>
#include <QString>

// A reply is bounded by what a server needs to say, not by what it sends:
// a reply of more than MaxReplyLines lines or MaxReplyBytes bytes (the lines
// that are no reply before it included) is no reply, and the reader stops
// at it. The time a reply may take is bounded by the client (FtpClient).
class FtpReplyReader {
public:
  // A line this long without its end is no reply.
  static constexpr int MaxLine = 64 * 1024;
  static constexpr int MaxReplyLines = 500;
  static constexpr int MaxReplyBytes = 64 * 1024;

  void append(const QByteArray& bytes) { FBuffer += bytes; }
  // The next complete reply: its code (three ASCII digits) and its last
  // line; false when no complete reply is buffered yet, or after an overflow.
  bool next(int& code, QString& line);
  // A line grew beyond MaxLine without ending, or a reply beyond its bounds.
  bool overflowed() const { return FOverflow || FBuffer.size() > MaxLine; }
  // The line of the last reply was UTF-8 (or plain ASCII); when it was not,
  // it was read in the Windows code page.
  bool lastLineWasUtf8() const { return FLastUtf8; }
  // Part of a reply has come and its end has not.
  bool replyOpen() const { return FReplyLines > 0 || !FBuffer.isEmpty(); }
  void clear();

private:
  QByteArray FBuffer;
  QByteArray FMultiLineCode;  // "123" while inside a reply of several lines
  int FReplyLines = 0;        // lines read of the reply not yet complete
  qint64 FReplyBytes = 0;     // and their bytes
  bool FOverflow = false;
  bool FLastUtf8 = true;
};

// The folder of a 257 reply (the text after the code): between the first
// pair of double quotes, "" standing for one quote; the first word when there
// are no quotes.
QString ParsePwdReply(const QString& text);

// The data port a 227 (PASV: "h1,h2,h3,h4,p1,p2") or 229 (EPSV: "(|||port|)")
// reply names; -1 when it names none in 1..65535. The host in a 227 reply is
// not returned: data goes to the host of the control connection.
int ParsePassivePort(int code, const QString& text);
