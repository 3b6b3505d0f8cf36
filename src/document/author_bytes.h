#pragma once
// Text the author gives a document (typed, pasted, renamed, the name of a file
// added to it) as bytes of the document's code page. A character the code page
// cannot hold becomes "?", as it always did, and the author is told so, once
// for each document, instead of finding it later.

#include <QString>
#include <string>

class TAEHset;

// The text in the code page given (normally the document's); document may be
// null (then the author is told once for all texts without a document).
std::string AuthorBytes(TAEHset* document, const QString& text, int codePage);

// The same, the author told only once the event loop is back: for a caller in
// the middle of committing an item view's in-place edit, where a box of its
// own would close the editor a second time.
std::string AuthorBytesToldLater(TAEHset* document, const QString& text, int codePage);

// Characters the document's code page lacks went into it as "?": the author
// is told, once for each document.
void TellCharactersReplaced(TAEHset* document);
