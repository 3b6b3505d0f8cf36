#pragma once
// Reading and writing GIF files through giflib.
//
// The reader walks the file record by record (never giflib's all-in-one
// reader), so every declared size is checked against the decode limits before
// anything is allocated. A file whose data breaks off after at least one whole
// frame keeps the frames read so far, as browsers show them; a file without a
// single readable frame fails, unless it declares no frame at all (an empty GIF).

#include "foundation/decode_limits.h"
#include "foundation/gif_image.h"

#include <QByteArray>
#include <QString>

#include <optional>

std::optional<GifImage> decodeGif(const QByteArray& bytes, QString* error = nullptr, const DecodeLimits& limits = {});

// Writes the GIF as it is held: palettes, loop block, extensions and control
// blocks. Frames need a palette (local or global) of 2 to 256 colours; a
// palette whose size is not a power of two is padded with black.
std::optional<QByteArray> encodeGif(const GifImage& gif, QString* error = nullptr);
