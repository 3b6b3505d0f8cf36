/*
 * Decoding and encoding each run in two layers. The public function sets up a job with error
 * hooks, and an inner function makes the libjpeg calls and returns false when a hook jumps back to
 * it. The outer layer then destroys the libjpeg object and turns the job's result or message into
 * the return value. Decoding also reads the Exif orientation from the header and applies it last,
 * once all the rows are in place.
 */
#include "foundation/jpeg_codec.h"

#include "foundation/color_reduction.h"

#include <QTransform>
#include <QtEndian>

#include <algorithm>

#include <csetjmp>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>

// libjpeg reports a fatal error by calling error_exit, which must not return.
// We leave with longjmp back to the function that called setjmp. Everything
// that has to outlive the jump lives in a job object owned by the caller, and
// the function that calls setjmp holds no C++ object of its own, so the jump
// skips no destructor.

namespace {

constexpr int MaxProgressiveScans = 500;

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE Rgb32Space = JCS_EXT_BGRA;  // QImage::Format_RGB32 in memory: B G R FF
#else
constexpr J_COLOR_SPACE Rgb32Space = JCS_EXT_ARGB;
#endif

// pub must stay the first member: libjpeg only knows a pointer to it, and leaveOnError casts that
// pointer back to the whole struct to reach jump and message.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// The text is formatted before the jump, because decodeJpeg and encodeJpeg read it from the job
// afterwards.
[[noreturn]] void leaveOnError(j_common_ptr info) {
  auto* manager = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, manager->message);
  std::longjmp(manager->jump, 1);
}

// Warnings (damaged data, a missing end marker) are not printed: the rows that
// could be read are kept.
void ignoreMessage(j_common_ptr, int) {}

// As in ErrorManager, pub comes first so that checkScanCount can cast libjpeg's progress pointer
// back to this struct.
struct ScanLimit {
  jpeg_progress_mgr pub;
  ErrorManager* errors;
};

// libjpeg calls this repeatedly while it works. Scan 500 still passes and scan 501 ends the
// decode, by the same jump as a libjpeg error but with a message written here.
void checkScanCount(j_common_ptr info) {
  if (!info->is_decompressor) return;
  auto* limit = reinterpret_cast<ScanLimit*>(info->progress);
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > MaxProgressiveScans) {
    std::snprintf(limit->errors->message, sizeof limit->errors->message, "too many progressive scans");
    std::longjmp(limit->errors->jump, 1);
  }
}

// Owned by decodeJpeg, so it is still intact after a jump out of runDecode. A non-null refusal
// means this code turned the picture down; otherwise a failed decode has its text in
// errors.message.
struct DecodeJob {
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  ScanLimit scanLimit{};
  bool created = false;
  QImage image;
  std::vector<JSAMPLE> cmykRow;
  const char* refusal = nullptr;
  int orientation = 1;
};

// The orientation tag (0x0112) of the Exif block's first directory, 1 (as
// stored) when there is none or the block is damaged. Cameras write the
// picture as the sensor saw it and say by this tag how it is to be turned.
int exifOrientation(const jpeg_saved_marker_ptr markers) {
  for (jpeg_saved_marker_ptr m = markers; m; m = m->next) {
    // 14 bytes are the 6-byte signature plus the 8-byte TIFF header. This also keeps size at 8 or
    // more, so that size - 2 below cannot wrap round.
    if (m->marker != JPEG_APP0 + 1 || m->data_length < 14) continue;
    const unsigned char* d = m->data;
    // Other data, such as XMP, can use the same marker type, so a block without this signature is
    // passed over and the search goes on.
    if (std::memcmp(d, "Exif\0\0", 6) != 0) continue;
    const unsigned char* tiff = d + 6;
    const size_t size = m->data_length - 6;
    const bool big = tiff[0] == 'M' && tiff[1] == 'M';
    if (!big && !(tiff[0] == 'I' && tiff[1] == 'I')) continue;
    // The block states its own byte order: the bytes 01 12 under "MM" and 12 01 under "II" both
    // give 0x0112.
    auto u16 = [&](size_t at) { return big ? tiff[at] << 8 | tiff[at + 1] : tiff[at + 1] << 8 | tiff[at]; };
    auto u32 = [&](size_t at) {
      return big ? std::uint32_t(u16(at)) << 16 | std::uint32_t(u16(at + 2))
                 : std::uint32_t(u16(at + 2)) << 16 | std::uint32_t(u16(at));
    };
    const std::uint32_t directory = u32(4);
    // Offsets count from the TIFF header, and the two bytes of the entry count must lie inside the
    // block.
    if (directory > size - 2) continue;
    const int count = u16(directory);
    for (int i = 0; i < count; ++i) {
      // Entries are 12 bytes each after the 2-byte count: with the directory at 8, entry 1 starts
      // at 8 + 2 + 12 = 22. The count comes from the file, so the next check stops at the end of
      // the block.
      const size_t entry = directory + 2 + size_t(i) * 12;
      if (entry + 12 > size) break;
      // Type 3 is a 16-bit number, which is stored in the entry itself at offset 8.
      if (u16(entry) != 0x0112 || u16(entry + 2) != 3) continue;
      const int value = u16(entry + 8);
      return value >= 1 && value <= 8 ? value : 1;
    }
  }
  return 1;
}

// The picture turned and mirrored as its Exif orientation asks, as browsers
// show it.
QImage oriented(const QImage& image, int orientation) {
  // Quarter turns are clockwise and swap width and height: orientation 6 makes a 400 x 300 picture
  // 300 x 400. Cases 5 and 7 mirror after the turn, and that order matters.
  const QTransform quarter = QTransform().rotate(90);
  switch (orientation) {
    case 2: return image.mirrored(true, false);
    case 3: return image.mirrored(true, true);
    case 4: return image.mirrored(false, true);
    case 5: return image.transformed(quarter).mirrored(true, false);
    case 6: return image.transformed(quarter);
    case 7: return image.transformed(quarter).mirrored(false, true);
    case 8: return image.transformed(QTransform().rotate(270));
    default: return image;
  }
}

// Works on inverted values, where each channel is the light left over: c = 255 with k = 128 gives
// red 255 * 128 / 255 = 128. Plain CMYK is flipped into that form first.
void cmykRowToRgb32(const JSAMPLE* cmyk, QRgb* out, int width, bool inverted) {
  for (int x = 0; x < width; ++x, cmyk += 4) {
    int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    // Adobe writes inverted CMYK (255 = no ink), which is what almost every
    // CMYK JPEG holds.
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    out[x] = qRgb(c * k / 255, m * k / 255, y * k / 255);
  }
}

bool runDecode(DecodeJob& job, const unsigned char* data, unsigned long size, const DecodeLimits& limits) {
  // setjmp returns 0 on the first pass; a later error comes back here with 1. The error hooks must
  // therefore be set before this call.
  if (setjmp(job.errors.jump)) return false;
  jpeg_create_decompress(&job.info);
  job.created = true;
  // The memory limit and the progress hook can only be set now, since creating the object clears
  // the struct apart from its error pointer.
  job.info.mem->max_memory_to_use = static_cast<long>(limits.maxImageBytes);
  job.info.progress = &job.scanLimit.pub;
  jpeg_mem_src(&job.info, data, size);
  // Must come before the header is read, or libjpeg drops the Exif block and marker_list stays
  // empty.
  jpeg_save_markers(&job.info, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(&job.info, TRUE);
  job.orientation = exifOrientation(job.info.marker_list);

  // Checked before jpeg_start_decompress, which allocates working memory according to these
  // dimensions.
  if (!imageFits(job.info.image_width, job.info.image_height, limits)) {
    job.refusal = "the image is too large";
    return false;
  }
  const bool cmyk = job.info.jpeg_color_space == JCS_CMYK || job.info.jpeg_color_space == JCS_YCCK;
  // libjpeg converts grey and YCbCr to RGB itself but has no conversion from CMYK, so those files
  // are read as CMYK and converted row by row below. The choice must be made between reading the
  // header and starting.
  switch (job.info.jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_RGB:
    case JCS_YCbCr:
      job.info.out_color_space = Rgb32Space;
      break;
    case JCS_CMYK:
    case JCS_YCCK:
      job.info.out_color_space = JCS_CMYK;
      break;
    default:
      job.refusal = "unsupported colour space";
      return false;
  }
  jpeg_start_decompress(&job.info);

  const int width = static_cast<int>(job.info.output_width);
  const int height = static_cast<int>(job.info.output_height);
  if (!imageFits(width, height, limits)) {
    job.refusal = "the image is too large";
    return false;
  }
  job.image = QImage(width, height, QImage::Format_RGB32);
  if (job.image.isNull()) {
    job.refusal = "out of memory";
    return false;
  }
  if (cmyk) job.cmykRow.resize(static_cast<size_t>(width) * 4);
  while (job.info.output_scanline < job.info.output_height) {
    const int row = static_cast<int>(job.info.output_scanline);
    // RGB rows are decoded straight into the image; CMYK rows go through the buffer first.
    JSAMPROW target = cmyk ? job.cmykRow.data() : job.image.scanLine(row);
    if (jpeg_read_scanlines(&job.info, &target, 1) != 1) break;
    if (cmyk) {
      cmykRowToRgb32(job.cmykRow.data(), reinterpret_cast<QRgb*>(job.image.scanLine(row)), width,
                     job.info.saw_Adobe_marker);
    }
  }
  jpeg_finish_decompress(&job.info);
  return true;
}

struct EncodeJob {
  jpeg_compress_struct info{};
  ErrorManager errors{};
  bool created = false;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
};

bool runEncode(EncodeJob& job, const QImage& image, int quality) {
  if (setjmp(job.errors.jump)) return false;
  jpeg_create_compress(&job.info);
  job.created = true;
  // With a null buffer, libjpeg allocates the output itself, and encodeJpeg has to free it.
  jpeg_mem_dest(&job.info, &job.buffer, &job.size);
  job.info.image_width = static_cast<JDIMENSION>(image.width());
  job.info.image_height = static_cast<JDIMENSION>(image.height());
  job.info.input_components = 4;
  job.info.in_color_space = Rgb32Space;
  // The defaults depend on in_color_space, so that is set first; they also reset the quality, so
  // that is set after.
  jpeg_set_defaults(&job.info);
  jpeg_set_quality(&job.info, quality, TRUE);
  jpeg_start_compress(&job.info, TRUE);
  while (job.info.next_scanline < job.info.image_height) {
    // libjpeg's interface takes non-const rows but only reads them when compressing.
    JSAMPROW row = const_cast<JSAMPROW>(image.constScanLine(static_cast<int>(job.info.next_scanline)));
    jpeg_write_scanlines(&job.info, &row, 1);
  }
  jpeg_finish_compress(&job.info);
  return true;
}

void setError(QString* error, const char* text) {
  if (error) *error = QStringLiteral("JPEG: ") + QString::fromLatin1(text);
}

} // namespace

std::optional<QImage> decodeJpeg(const QByteArray& bytes, QString* error, const DecodeLimits& limits) {
  if (bytes.isEmpty()) {
    setError(error, "empty file");
    return std::nullopt;
  }
  DecodeJob job;
  job.info.err = jpeg_std_error(&job.errors.pub);
  job.errors.pub.error_exit = leaveOnError;
  job.errors.pub.emit_message = ignoreMessage;
  job.scanLimit.pub.progress_monitor = checkScanCount;
  job.scanLimit.errors = &job.errors;
  const bool ok = runDecode(job, reinterpret_cast<const unsigned char*>(bytes.constData()),
                            static_cast<unsigned long>(bytes.size()), limits);
  if (job.created) jpeg_destroy_decompress(&job.info);
  if (!ok) {
    setError(error, job.refusal ? job.refusal : job.errors.message);
    return std::nullopt;
  }
  // Turning makes a second full image, so it can fail for lack of memory even after a good decode.
  if (job.orientation != 1) {
    QImage turned = oriented(job.image, job.orientation);
    if (turned.isNull()) {
      setError(error, "out of memory");
      return std::nullopt;
    }
    return turned;
  }
  return job.image;
}

std::optional<QByteArray> encodeJpeg(const QImage& image, int quality, QString* error) {
  if (image.isNull()) {
    setError(error, "no image");
    return std::nullopt;
  }
  if (image.width() > JPEG_MAX_DIMENSION || image.height() > JPEG_MAX_DIMENSION) {
    setError(error, "the image is too large for JPEG");
    return std::nullopt;
  }
  // runEncode passes rows to libjpeg as 32-bit pixels in Rgb32Space order, so it must get this
  // flattened picture and not the caller's image.
  const QImage flat = flattenOnWhite(image);
  EncodeJob job;
  job.info.err = jpeg_std_error(&job.errors.pub);
  job.errors.pub.error_exit = leaveOnError;
  job.errors.pub.emit_message = ignoreMessage;
  const bool ok = runEncode(job, flat, std::clamp(quality, 1, 100));
  std::optional<QByteArray> result;
  // Copies the bytes, so the result does not depend on the buffer freed below.
  if (ok) result = QByteArray(reinterpret_cast<const char*>(job.buffer), static_cast<qsizetype>(job.size));
  else setError(error, job.errors.message);
  if (job.created) jpeg_destroy_compress(&job.info);
  std::free(job.buffer);
  return result;
}
