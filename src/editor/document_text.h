#pragma once
// Texts of a document as controls show them: the document keeps its texts as
// bytes of its code page; a control holds Unicode.

#include <QString>
#include <string>
#include <string_view>

class TAEHset;

// The code page texts of this document are converted in (1252 without one).
int DocumentCodePage(TAEHset* document);
// Document bytes as text for a control.
QString DocumentText(TAEHset* document, std::string_view bytes);
// A control's text as document bytes, cut to capacity bytes (negative: no
// cut). Characters the code page lacks become "?" and the author is told
// once per document.
std::string DocumentBytes(TAEHset* document, const QString& text, int capacity = -1);
// The same in the code page given (the one a document is about to take).
std::string CodePageBytes(TAEHset* document, int codePage, const QString& text, int capacity = -1);
