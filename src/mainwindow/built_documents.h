#pragma once
// Writing the hypertexts the program ships (the help, the quick presentation,
// the new-hypertext templates) with the document model: pages and their
// text in the inline markup, from Italian texts given in UTF-8.

#include "document/object_kinds.h"

#include <QString>
#include <string>

class TAEHoggetto;
class TAEHset;

namespace built_documents {

// A text in the document's code page.
std::string bytesOf(TAEHset& document, const char* text);
// The markup's reserved characters as references.
std::string escaped(const std::string& text);
// The page's title, centred and large, with an empty line below it.
std::string heading(TAEHset& document, const char* title);
std::string paragraph(TAEHset& document, const char* text);
// A paragraph that is one link to the target.
std::string linkParagraph(TAEHset& document, ObjectRef target, const char* text);
// The start of a link to the target (its end is "<%>").
std::string linkStart(ObjectRef target);
// A new page of the document with its title; its text is set afterwards,
// once the pages it links to exist.
TAEHoggetto* addPage(TAEHset& document, const char* title);
void setText(TAEHoggetto& page, const std::string& markup);
// The document's title, its authors, its language (Italian) and its white
// pages.
void setTitle(TAEHset& document, const char* title);
// The page shown first and the summary page.
void setStartPage(TAEHset& document, const TAEHoggetto& page);
// Writes the document into the folder under the name; false, with the reason
// in *error, when it cannot be written.
bool writeInto(TAEHset& document, const QString& folder, const QString& name, QString* error);

} // namespace built_documents
