#pragma once
// Path levels and the folder operations the file list and the folder tree
// share: numbered new folders, renames of a typed name, and the probe that
// tells whether a folder can be written.
//
// Paths are native: "/" separates levels, and a folder path shown by the
// browsers ends with "/". Names match with regard to case, as the file
// system does.

#include <QChar>
#include <QString>

// The 1-based position of the n-th occurrence of c in text; the largest
// integer when there is none.
int PosOfNth(QChar c, const QString& text, int n);
int CountChar(QChar c, const QString& text);

// The separators ("/") of a path.
int CountBackslashes(const QString& path);
// The path up to and including its n-th separator; the whole path when it has
// fewer.
QString PathToLevel(const QString& path, int n);

// A name typed for an entry: not empty, not "." or "..", no "/" and no
// control character.
bool IsAcceptableEntryName(const QString& name);

// Renames the file or folder at path to newName in the same folder. Answers
// the new path, or empty when the name is not acceptable, an entry of that
// name exists already (nothing is ever replaced) or the rename fails.
QString RenameEntry(const QString& path, const QString& newName);

// Creates parent + baseName, or, when that exists, parent + baseName + " (n)"
// with the smallest free n from 1, creating missing parents. Answers the
// folder made (without trailing "/"), or empty on failure or for a base name
// that is not acceptable.
QString CreateNumberedFolder(const QString& parent, const QString& baseName);

// The folder exists and a new file can be written in it: a test file of a
// fresh name is written, found again and removed. No file that was there is
// touched.
bool IsWritableFolder(const QString& folder);

// The user's documents folder (the home folder when the desktop names none,
// or it does not exist).
QString DocumentsFolder();

// Where what is made from a document goes unless the author chooses another
// place: a visible folder named after the document and what is made,
// "<name>-<kind>/", beside the document when its folder can be written,
// else (and for a document never saved) in the documents folder. The folder
// is not created. With a trailing "/".
QString ProposedOutputFolder(const QString& documentFile, const QString& kind);
// The folder proposed for the web site of a document ("<name>-sito/").
QString ProposedSiteFolder(const QString& documentFile);

// How a folder remembered for a document names that document: its whole
// path, so that a folder chosen for one hypertext is not proposed for
// another.
QString DocumentKey(const QString& documentFile);
