#pragma once
// Windows metafiles (".wmf", ".emf"): what kind a file is and the size its
// header gives, read from the first bytes alone. A metafile picture keeps its
// bytes (to be saved or exported unchanged); metafile_reader.h reads its
// records and metafile_player.h draws them.
//
// Header fields read (little-endian):
//   placeable WMF: uint32 key 0x9AC6CDD7, uint16 handle, int16 left, top,
//                  right, bottom (logical units), uint16 units per inch
//   plain WMF:     uint16 type 1 or 2, uint16 header size 9 -- no size given
//   EMF:           uint32 record type 1, uint32 record size, int32 bounds[4]
//                  (device pixels), int32 frame[4] (0.01 mm), and at offset 40
//                  the signature " EMF" (0x464D4520)

#include <QByteArray>
#include <QSize>

#include <optional>

enum class MetafileKind { Windows, Enhanced };

// The kind of a metafile by its header; none when the bytes are neither.
std::optional<MetafileKind> metafileKind(const QByteArray& bytes);

// The size at 96 dots per inch that the header gives, within 1 to 2048 pixels
// a side; none when the header holds no usable size.
std::optional<QSize> metafileSize(const QByteArray& bytes);
