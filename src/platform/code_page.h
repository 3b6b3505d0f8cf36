#pragma once
// Conversion between the 8-bit Windows code pages that documents and exchange
// files are written in (1250-1258) and Unicode. One table per code page is built
// once through iconv; after that every conversion is a table look-up, safe to use
// from any thread.
//
// Every byte has a Unicode counterpart: a byte the code page leaves undefined
// maps to the character of the same value (or a private-use one when that is
// taken), so bytes -> QString ->
// bytes always gives the original bytes back.

#include <QString>
#include <string>
#include <string_view>

namespace platform {

constexpr int DefaultCodePage = 1252;

// True for 1250..1258.
bool isSupportedCodePage(int codePage);

// Bytes in the code page to Unicode. An unsupported code page is read as 1252.
QString toUnicode(std::string_view bytes, int codePage = DefaultCodePage);

// Unicode to bytes in the code page. A character the code page cannot hold
// becomes one '?' (a character beyond 16 bits too), and *lossy (when given) is
// set to true. A letter with a combining accent is written as the code page's
// accented letter when it has one.
std::string fromUnicode(const QString& text, int codePage = DefaultCodePage, bool* lossy = nullptr);

// One byte <-> one character.
QChar byteToChar(unsigned char byte, int codePage = DefaultCodePage);
// -1 when the code page has no byte for the character.
int charToByte(QChar ch, int codePage = DefaultCodePage);

// Bytes in any character encoding that iconv knows by the name (ISO-8859-5,
// KOI8-R, Shift_JIS...) to Unicode. A byte sequence that is not valid in it
// becomes U+FFFD, as a browser shows it. False when the name is unknown.
bool decodeNamedEncoding(std::string_view bytes, const char* name, QString& text);

// The font character set numbers of documents (0 ANSI, 238 Eastern Europe,
// 204 Cyrillic, 161 Greek, 162 Turkish, 177 Hebrew, 178 Arabic, 186 Baltic,
// 163 Vietnamese) and their code pages. Unknown character sets give 1252.
int codePageForCharset(int charset);
// 0 for 1252 and for every code page without a character set of its own.
int charsetForCodePage(int codePage);

} // namespace platform
