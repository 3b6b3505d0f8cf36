#pragma once
// The plain rules of the file dialogs: their filter text, their starting
// folder and the extension check of a chosen file.
//
// A filter is the programs' pairs of description and patterns joined by "|",
// patterns separated by ";":
//
//   Carica documento Quillory (*.aeh)|*.aeh|Tutti i files (*.*)|*.*
//
// The pairs end at the first empty part (a trailing "|" ends them, as does a
// description without patterns).

#include <QString>
#include <QStringList>

// The filter as Qt's name filters, one "description (pattern pattern ...)" per
// pair. "*.*" matches every name, as on the system the filters were written
// for, and so becomes "*". A pattern holding a blank or a bracket cannot be
// written in Qt's form and is left out (it names no file in practice).
QStringList QtNameFilters(const QString& filter);

// The description of one of those name filters, as the dialog lists it.
QString NameFilterDescription(const QString& nameFilter);

// The folder without one trailing separator ("/" or "\"), except the root "/"
// and a separator that follows ":" ("c:\").
QString TrimInitialDir(const QString& folder);

// The default extension without its dot ("aeh" for ".aeh").
QString DefaultSuffixOf(const QString& defaultExt);

// The extension a save dialog gives a name typed without one while the name
// filter `nameFilter` (in Qt's form) is chosen: the first pattern's
// extension when that pattern names one ("*.rtf" gives "rtf"), else the
// default extension. A save as RTF is never written under the document's
// own extension.
QString SuffixForNameFilter(const QString& nameFilter, const QString& defaultExt);

// True when a default extension is given and the file's extension is
// another one (compared regardless of case).
bool ExtensionDiffers(const QString& fileName, const QString& defaultExt);
