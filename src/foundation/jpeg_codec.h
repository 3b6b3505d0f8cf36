#pragma once
// Reading and writing JPEG through libjpeg-turbo.
//
// The reader accepts greyscale, RGB/YCbCr and CMYK/YCCK files and gives an
// RGB32 image; a file whose data stops early keeps the rows libjpeg could
// fill, as viewers show it. A picture whose Exif block gives an orientation is
// turned and mirrored as it says, as browsers and viewers show it (a camera's
// upright photo comes out upright, its width and height swapped when it was
// stored on its side). Declared sizes are checked against the decode
// limits before decoding, and progressive files are stopped after an
// unreasonable number of scans, so a hostile file cannot make the reader run
// for minutes.

#include "foundation/decode_limits.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

std::optional<QImage> decodeJpeg(const QByteArray& bytes, QString* error = nullptr, const DecodeLimits& limits = {});

// Quality 1 to 100 (values outside are brought inside). Transparent pixels are
// laid on white first: JPEG has no transparency.
std::optional<QByteArray> encodeJpeg(const QImage& image, int quality, QString* error = nullptr);
