#pragma once
// The text fragment and plain text as editing commands of a text box's
// attribute object: copying the selection into a fragment, pasting one at the
// caret as one undo step (a selection is deleted first, as a step of its
// own), and the plain text of the clipboard.
//
// Plain text goes through the program's text converter when one is
// registered (TAEHTextAttributes::MakeTextConverter). Without one, a copy
// gives the selected characters one line a paragraph (embedded objects left
// out), and a paste makes one paragraph of the caret paragraph's style a line.

#include <QByteArray>
#include <QString>

class QIODevice;
class TAEHoggetto;
class TAEHset;
class TAEHTextAttributes;

// The caption of what a paste from the clipboard records.
inline const QString PasteCaption = QStringLiteral("Inserimento da Cartella appunti");

// Writes the selection as a fragment; same document: the document's pictures
// and styles are referred to, not carried (drag and drop). Nothing is written
// without a selection. Returns the first picture carried for another
// document (nullptr: none).
TAEHoggetto* CopyFragment(TAEHTextAttributes& text, QIODevice& stream, bool sameDocument);

// Reads a fragment at the stream's position and inserts it at the caret,
// recording one step with the caption (none: no step). replaceParagraph drops
// the caret paragraph's text before the caret (a table cell being filled);
// adoptStyle gives the caret paragraph the style of the first pasted one. A
// fragment of another version changes nothing; a damaged one shows "Errore
// leggendo dati da stream!" and changes nothing. True when text went in.
bool ReadFragment(TAEHTextAttributes& text, QIODevice& stream, const QString* caption, bool replaceParagraph,
                  bool adoptStyle);
bool PasteFragment(TAEHTextAttributes& text, QIODevice& stream, const QString& caption, bool adoptStyle = false);

// The selection as plain text; empty without a selection.
QString CopyPlainText(TAEHTextAttributes& text);
// Plain text goes in at the caret (one undo step, PasteCaption). Nothing for
// empty text. True when text went in.
bool PastePlainText(TAEHTextAttributes& text, const QString& plain);

// RTF goes in at the caret through the program's RTF converter
// (TAEHTextAttributes::MakeRtfConverter); false, and nothing changed, without
// one.
bool PasteRtf(TAEHTextAttributes& text, const QByteArray& rtf);

// Characters the document's code page lacks went into the text as "?": the
// user is told, once for each document.
void TellCharactersReplaced(TAEHset* document);
