#pragma once
// The smallest standard Windows metafile that carries a picture: the
// metafile header, the window's origin and extent, one STRETCHDIB record
// around a 24-bit device-independent bitmap of the picture, and the closing
// record. RTF embeds pictures as such metafiles ("\wmetafile8"); nothing of
// Windows is needed to write one.
//
// Layout (little-endian; sizes in 16-bit words):
//   header     uint16 type 1, uint16 header size 9, uint16 version 0x0300,
//              uint32 file size, uint16 objects 0, uint32 largest record,
//              uint16 0
//   record     uint32 size, uint16 function, parameters
//              0x020B SETWINDOWORG  (y, x)
//              0x020C SETWINDOWEXT  (height, width)
//              0x0F43 STRETCHDIB    raster operation (uint32 SRCCOPY),
//                                   colour use 0, source height, width,
//                                   y, x, destination height, width, y, x,
//                                   then BITMAPINFOHEADER (40 bytes) and
//                                   the rows bottom-up, BGR, each padded to
//                                   4 bytes
//              0x0000 end of file   (no parameters)

#include <QByteArray>
#include <QImage>

// The picture drawn on white at width x height pixels (at least 1 each, at
// most 32767), as a metafile whose window is that size.
QByteArray StretchDibMetafile(const QImage& picture, int width, int height);

// The byte count of a placeable metafile's leading header (key 0x9AC6CDD7),
// 0 when the bytes begin with none.
int PlaceableHeaderSize(const QByteArray& metafile);
