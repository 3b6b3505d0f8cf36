#pragma once
// Link addresses as documents store them. A hypertext address is "oxel:" or
// "oxel://", a file part, "|" and a page index; file parts and the files of
// program links are paths written on a system with "\" separators, drive
// letters and no regard to case, and may begin with "cddrive:" (the CD
// folder recorded for the reader). These routines take them apart and bring
// their paths home; none of them shows anything or asks.

#include <QString>

// The parts of a hypertext address. A file name may itself hold "|": the
// page part is what follows the LAST "|".
struct HypertextAddressParts {
  bool IsHypertext = false;  // begins with "oxel:" (exact lower case)
  QString File;              // as stored; empty: this document
  bool HasPage = false;      // a "|" is there
  QString PageText;          // what follows the last "|"
};
HypertextAddressParts SplitHypertextAddress(const QString& address);

// The page index of a page part: -2 for an empty one (the cover page), the
// number for a number of 0 or more, 0 for anything else.
int HypertextPageIndex(const QString& pageText);

// A stored path as a native path that can be opened: a leading "cddrive:"
// (any case) becomes cdFolder; "\" and drive letters become native; a
// relative path is taken from documentFolder. When that path does not exist,
// the existing file that matches it without regard to case is taken; when
// there is none either, the mapped path itself. Empty stays empty.
QString MapStoredPath(const QString& stored, const QString& documentFolder, const QString& cdFolder = {});

// True when a stored path begins with "cddrive:" (any case).
bool StartsWithCdDrive(const QString& stored);

// The "oxel://" address of a page of targetFile as a link of the document
// documentFile stores it: a target in the document's folder or below it is
// written relative to that folder, with "\" separators, after both paths are
// made canonical (so "..", "." and symbolic links cannot make two names of
// one file differ); any other target is written whole. A document not yet
// saved (empty name) writes the target whole. page -2: nothing after "|".
QString HypertextAddressFor(const QString& targetFile, int page, const QString& documentFile);
