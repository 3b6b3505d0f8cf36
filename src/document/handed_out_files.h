#pragma once
// The files this run of the program named in the copies it handed out: the
// external paths of objects written into text fragments and picture copies,
// and the "externalfile" attribute that names the picture file of an image
// instance without a picture of the document.
//
// A copy can come back from anywhere (other programs may offer the private
// clipboard formats), and a path in it would make the document read that
// file: as a picture, or as the object's data when the document is saved. A
// copy that is read back honours such a path only when this run handed it
// out, so that a copy made by anyone else cannot reach any other local file.
// The registry lives for the run and is never written anywhere.

#include <QString>

// Remembers a file named in a copy that leaves the document.
void NoteHandedOutFile(const QString& path);
// Whether this run named that file (the same file, however the path is
// spelt) in a copy it handed out.
bool IsHandedOutFile(const QString& path);
// Forgets every file (tests start afresh with it).
void ForgetHandedOutFiles();
