#pragma once
// Escaping of document texts for the places the site export writes them:
// HTML text and attribute values, script string literals, and the XML of the
// JavaHelp files. Texts are bytes in the document's code page; bytes from
// 0x80 on stay as they are (the page declares the character set) except in
// XML, which declares ISO-8859-1.

#include <string>

// "&", "<", ">", '"' and "'" as character references; control bytes other
// than tab, CR and LF dropped. Good for element text and quoted attributes.
std::string HtmlAttrEscape(const std::string& text);

// The text inside a script string literal (either quote): "\", both quotes,
// CR, LF and other control bytes as escapes, and "<" as "\x3C" so that the
// text can never end a script element.
std::string ScriptStringEscape(const std::string& text);

// The text as XML character data or a quoted attribute value under the
// declared encoding ISO-8859-1: markup characters as references; a byte whose
// character in the code page is not the same Latin-1 byte (0x80-0x9F in
// code page 1252, and more in the others) as a numeric reference of that
// character; control bytes other than tab, CR and LF dropped.
std::string XmlLatin1Escape(const std::string& text, int codePage);
