#pragma once
// Pictures of RTF ("{\pict ...}") as the bytes of a picture object: a
// metafile ("\wmetafile") kept as a placeable metafile, or, in bitmap mode,
// the device-independent bitmap it carries taken out of it (our own
// extractor: nothing on Linux draws metafiles) and written as a GIF (a JPEG
// when the GIF cannot be written); PNG ("\pngblip") as a GIF; JPEG
// ("\jpegblip") kept as it is; a bitmap ("\dibitmap") as a GIF. What cannot
// be read becomes a small placeholder bitmap saying so.
//
// The data (hex digits or "\binN" bytes) is held within RtfMaxPictureBytes,
// and every size a picture declares is weighed against the decode limits
// before anything is decoded or drawn.

#include "converters/rtf_reader.h"
#include "foundation/decode_limits.h"

#include <QByteArray>
#include <QImage>
#include <QString>

inline constexpr std::int64_t RtfMaxPictureBytes = std::int64_t{64} * 1024 * 1024;

// The limits of a picture decoded from RTF.
DecodeLimits RtfPictureLimits();

struct RtfPicture {
  QByteArray bytes;   // the picture object's data block
  QString fileName;   // "p.gif", "p.jpg", "p.wmf", "p.emf"
  int width = 100;    // the picture's size in pixels
  int height = 100;
  int shownWidth = 100;  // the size it is shown at
  int shownHeight = 100;
  bool failed = false;   // the placeholder stands for it
};

// Reads the picture group whose "{" has been read (the position at its
// "\pict"), up to and past its closing brace.
RtfPicture ReadRtfPicture(RtfInput& in, bool convertToGif);

// The first device-independent bitmap a standard metafile (with or without
// its placeable header) carries in a STRETCHDIB, DIBSTRETCHBLT, DIBBITBLT or
// SETDIBITSTODEVICE record; a null image when it carries none that can be read.
QImage DibFromMetafile(const QByteArray& metafile, const DecodeLimits& limits);
// A packed bitmap (BITMAPINFOHEADER or BITMAPCOREHEADER, colours, bits); a
// null image when it cannot be read within the limits.
QImage DecodeDib(const QByteArray& dib, const DecodeLimits& limits);
