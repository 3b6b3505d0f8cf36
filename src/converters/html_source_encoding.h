#pragma once
// The characters of an HTML file, found as a browser finds them, and written
// in the code page of the hypertext that imports the file.
//
// The encoding is, first that applies:
//   a byte-order mark (UTF-8, UTF-16 LE or BE);
//   the head's <meta charset="..."> or <meta http-equiv="Content-Type"
//       content="...; charset=...">, before the body (comments skipped);
//   the encoding the user chose for the import;
//   UTF-8, when the bytes are valid UTF-8;
//   windows-1252.
// Labels are read as browsers read them: "iso-8859-1", "latin1" and "ascii"
// mean windows-1252, a declared UTF-16 in the bytes themselves means UTF-8.
//
// The reader works on bytes in the hypertext's code page. A character the code
// page cannot hold is written as a numeric character reference ("&#1046;"):
// raw HTML kept by the page (head code, attributes) keeps it as it stands, and
// the text reader (HtmlCharacterReference) turns it into "?" and counts it.
// Inside a script it is the script's escape ("\u0416"), inside a style
// sheet the style sheet's ("\000416"), which both read as the character.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

// The canonical name of an encoding label ("utf-8", "utf-16le",
// "windows-1251", or the label lower-cased for iconv to know), empty when
// the label names nothing.
QByteArray HtmlEncodingName(std::string_view Label);

// The encoding of an HTML file's bytes; Chosen is the user's choice (empty:
// none). BomLength tells how many bytes the byte-order mark takes.
struct HtmlSourceEncoding {
  QByteArray Name;
  std::size_t BomLength = 0;
};
HtmlSourceEncoding DetectHtmlEncoding(std::string_view Bytes, const QByteArray& Chosen = QByteArray());

// The encoding of a style sheet's bytes, as the page linking it finds it: a
// byte-order mark, an "@charset" rule opening the sheet, UTF-8 when the bytes
// are valid UTF-8 with a character beyond ASCII, else the page's encoding
// (PageEncoding).
HtmlSourceEncoding DetectStyleSheetEncoding(std::string_view Bytes, const QByteArray& PageEncoding);

// The bytes decoded in the encoding and written in CodePage, characters
// outside it as numeric references.
std::string HtmlSourceInCodePage(std::string_view Bytes, const HtmlSourceEncoding& Encoding, int CodePage);

// A character reference at p ("&#233;", "&#xE9;", "&eacute;", "&euro;"),
// read as HTML reads it (a number names a Unicode character; 128 to 159 are
// the windows-1252 characters) and moved past. Returns the byte of the
// character in CodePage, '?' with Lost set when the code page has none;
// false (p unmoved) when the text at p is not such a reference.
bool HtmlCharacterReference(const char*& p, const char* End, int CodePage, char& Byte, bool& Lost);

// The character that an "&" at p begins in HTML text, p moved past what was
// read: the reference it begins (as HtmlCharacterReference reads it, or one
// of the ASCII ones: "&amp;", "&lt;", "&gt;", "&quot;", "&#38;"), or the "&"
// itself when it begins none ("Tom & Jerry", "R&D", "&nome;"). InAttribute:
// a named reference without its ";" before "=" is none ("?a=1&copy=2"), as
// in an attribute's value.
char HtmlAmpersandAt(const char*& p, const char* End, int CodePage, bool& Lost, bool InAttribute = false);
// An attribute's value with its references read (HtmlAmpersandAt); Lost
// counts the characters that became "?".
std::string HtmlAttributeText(std::string_view Value, int CodePage, int* Lost = nullptr);
// A text with its references read as HtmlAmpersandAt reads them in the text
// (InAttribute false) or in an attribute's value.
std::string HtmlDecodedText(std::string_view Text, int CodePage, int* Lost, bool InAttribute);

// --- the export side ---------------------------------------------------------------

// The charset an exported page declares for bytes written in CodePage: the
// hypertext's own charset name (CharSet) when it names that encoding ("iso-
// 8859-1" for code page 1252, as browsers read it), else the code page's name
// ("windows-1251").
std::string PageCharsetName(const std::string& CharSet, int CodePage);
// Head code without the meta tags that declare an encoding (a charset
// attribute, or http-equiv Content-Type): a page declares one, its own.
std::string WithoutCharsetDeclarations(const std::string& HeadCode);
