#pragma once
// Replies on an FTP control connection (RFC 959): lines of "123 text", or a
// reply of several lines that opens with "123-" and ends with the first line
// that starts with the same code and a blank; the lines between may hold
// anything. Lines end in CR LF (a bare LF is taken too). Everything here
// reads what a server sent and trusts none of it.

#include <QByteArray>
#include <QString>

class FtpReplyReader {
public:
  // A line this long without its end is no reply.
  static constexpr int MaxLine = 64 * 1024;

  void append(const QByteArray& bytes) { FBuffer += bytes; }
  // The next complete reply: its code (three ASCII digits) and its last
  // line; false when no complete reply is buffered yet.
  bool next(int& code, QString& line);
  // A line grew beyond MaxLine without ending.
  bool overflowed() const { return FBuffer.size() > MaxLine; }
  void clear();

private:
  QByteArray FBuffer;
  QByteArray FMultiLineCode;  // "123" while inside a reply of several lines
};

// The folder of a 257 reply (the text after the code): between the first
// pair of double quotes, "" standing for one quote; the first word when there
// are no quotes.
QString ParsePwdReply(const QString& text);

// The data port a 227 (PASV: "h1,h2,h3,h4,p1,p2") or 229 (EPSV: "(|||port|)")
// reply names; -1 when it names none in 1..65535. The host in a 227 reply is
// not returned: data goes to the host of the control connection.
int ParsePassivePort(int code, const QString& text);
