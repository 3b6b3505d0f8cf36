#pragma once
// Scans of a page's stored markup that need no paragraph reader: the text
// between the tags, word counts and case folding in the document's code page.
// Every scan stops at the text's 0 byte or at the end of its data, whichever
// comes first.

#include "foundation/markup_tags.h"

#include <QByteArray>
#include <string>
#include <string_view>

class TAEHoggetto;

// The stored text proper: the bytes before the first 0 byte (all of them when
// there is none).
std::string_view StoredPageText(const QByteArray& bytes);

// The markup a page's text is written in: its record's format byte, the first
// markup for 0 and 1.
MarkupFormat PageTextFormat(const TAEHoggetto& page);

// The text between the tags (markup_tags.h), entities decoded. In the current
// markup the skipped sections ("<D", "<F", "<R" up to "<d>", "<f>", "<r>")
// give nothing and every paragraph head "<Z" gives CR LF; in the first every
// tag is simply left out. Bytes below 32 are no characters of a markup text and
// are left out too.
std::string MarkupPlainText(std::string_view markup, MarkupFormat format);

// Counts the words of a plain text in a code page. A line feed adds one to
// Paragraphs; digits and the letters of the code page (IsCodePageLetter) are
// word characters and add one to Characters each; every other character (a
// carriage return aside) ends a word and adds to Characters only with option
// bit 1 (2). A word of digits alone counts only with option bit 0 (1).
// Returns the number of words.
int CountWords(std::string_view Text, int Options, int& Paragraphs, int& Characters, int CodePage);
