#pragma once
// Document texts written into an exported page, each escaped for the place
// it goes to. Texts are bytes in the document's code page; keepEightBitChars
// is whether the document names a character set (its bytes 160-255 then stay
// bytes, see CharToEntity).
//
// Raw HTML that the author typed on purpose (HTML-code objects, a page's own
// head code, wrapper code) is not escaped: that is what it is for.

#include <string>

// Element text: "&", "<", ">" as references, control characters dropped.
std::string HtmlTextEscape(const std::string& text, bool keepEightBitChars);
// A value inside a quoted attribute: as element text, and both quote
// characters as references.
std::string HtmlAttrEscape(const std::string& text, bool keepEightBitChars);
// A string between single quotes of a script: backslash, both quotes, CR
// and LF escaped, "<" written as \x3C (no "</script>" can end the script),
// other control characters as \xNN. Not yet escaped for an attribute.
std::string ScriptStringEscape(const std::string& text);
// A script string inside a quoted attribute (an onClick handler, a
// "javascript:" address).
std::string ScriptAttrEscape(const std::string& text, bool keepEightBitChars);
// A name used as a script identifier: ASCII letters, digits and "_" (others
// become "_"), never empty and never starting with a digit.
std::string ScriptIdentifier(const std::string& text);
// The text as XML character data or a quoted attribute value under the
// declared encoding ISO-8859-1: markup characters as references; a byte whose
// character in the code page is not the same Latin-1 byte (0x80-0x9F in
// code page 1252, and more in the others) as a numeric reference of that
// character; control bytes other than tab, CR and LF dropped.
std::string XmlLatin1Escape(const std::string& text, int codePage);
// The text of an HTML comment: no "--" inside it (each becomes "- -"), so
// that nothing in it can end the comment.
std::string HtmlCommentText(const std::string& text);
