#pragma once
// The pictures an author chooses for an installation (the installer's cover,
// the reader's splash), read from their files for showing.

#include <QImage>
#include <QString>

// What a picture file shows, read as the programs' picture reads it (its
// kind by its extension, so that a metafile is played), or by Qt's own
// readers when the extension names no kind of ours; a null image when
// neither can read it.
QImage PictureFileImage(const QString& fileName);
