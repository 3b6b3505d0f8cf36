#pragma once
// Plain text in and out of a text box: the text form of the clipboard.
//
// It goes through the text converter of the box's frame set when it has one
// (BoxText::Converters). Without one, a copy gives the
// selected characters one line a paragraph (embedded objects left out), and a
// paste makes one paragraph of the caret paragraph's style a line.

#include <QString>

class TAEHset;
class TAEHTextAttributes;

// The caption of what a paste from the clipboard records.
inline const QString PasteCaption = QStringLiteral("Inserimento da Cartella appunti");

// The selection as plain text; empty without a selection.
QString CopyPlainText(TAEHTextAttributes& text);
// Plain text goes in at the caret as one undo step (PasteCaption), a
// selection deleted first. Nothing for empty text. Whether anything was
// inserted.
bool PastePlainText(TAEHTextAttributes& text, const QString& plain);
