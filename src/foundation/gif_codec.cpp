/*
 * Turns GIF bytes held in memory into a GifImage and back, leaving compression and block framing
 * to giflib. decodeGif takes the records in file order: a control block and other extensions wait
 * in pending variables until the next frame claims them, a loop block sets the image's loop count,
 * and extensions left at the end become trailingExtensions. encodeGif checks sizes and palettes
 * first, then writes screen, loop block, frames and trailing extensions in that order. Both map
 * lines through interlacedRow, so indices in memory run from top to bottom even for an interlaced
 * frame.
 */
#include "foundation/gif_codec.h"

#include "foundation/little_endian.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// --------------------------------------------------------------------------
// Reading

struct MemoryReader {
  // Borrowed, not owned: the array has to outlive the giflib handle that reads through it.
  const QByteArray* bytes;
  qsizetype position = 0;
};

int readFromMemory(GifFileType* gif, GifByteType* buffer, int length) {
  auto* reader = static_cast<MemoryReader*>(gif->UserData);
  if (length <= 0) return 0;
  const qsizetype available = reader->bytes->size() - reader->position;
  // Near the end giflib gets fewer bytes than it asked for, and then 0, which it reports as a read
  // error; a truncated file shows itself this way. The minimum is taken in qsizetype, as the
  // remaining size may not fit an int.
  const int count = static_cast<int>(std::min<qsizetype>(available, length));
  if (count <= 0) return 0;
  std::memcpy(buffer, reader->bytes->constData() + reader->position, static_cast<size_t>(count));
  reader->position += count;
  return count;
}

struct GifReaderCloser {
  void operator()(GifFileType* gif) const {
    int ignored = 0;
    DGifCloseFile(gif, &ignored);
  }
};
using GifReaderHandle = std::unique_ptr<GifFileType, GifReaderCloser>;

GifPalette paletteFrom(const ColorMapObject* map) {
  GifPalette palette;
  // An empty palette stands for "no colour map", which decodeGif tests when it looks for a frame
  // that has neither a local nor a global one.
  if (!map || !map->Colors || map->ColorCount <= 0) return palette;
  palette.reserve(static_cast<size_t>(map->ColorCount));
  for (int i = 0; i < map->ColorCount; ++i) {
    const GifColorType& c = map->Colors[i];
    palette.push_back(qRgb(c.Red, c.Green, c.Blue));
  }
  return palette;
}

bool fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

QString gifError(const char* what, int code) {
  // giflib answers null for a code it does not know.
  const char* text = GifErrorString(code);
  return QStringLiteral("GIF: %1 (%2)").arg(QString::fromLatin1(what), QString::fromLatin1(text ? text : "?"));
}

// Reads the sub-blocks of an extension whose first block giflib has just
// returned. False on a read error.
bool readExtension(GifFileType* gif, GifByteType* block, GifExtension& extension) {
  while (block) {
    // block[0] is the length and the data follows it. The bytes are copied because giflib reuses
    // its buffer for the next sub-block; a null block marks the end of the extension.
    extension.blocks.emplace_back(reinterpret_cast<const char*>(block + 1), block[0]);
    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
  }
  return true;
}

bool isLoopBlock(const GifExtension& e) {
  // The first block is the 11-byte identifier, the second a 1 followed by a 16-bit count. Asking
  // for exactly 3 bytes keeps decodeGif's load16 at offset 1 in range. An application extension of
  // another shape is kept as an ordinary one.
  if (e.function != APPLICATION_EXT_FUNC_CODE || e.blocks.size() != 2) return false;
  const QByteArray& id = e.blocks[0];
  const QByteArray& data = e.blocks[1];
  return (id == "NETSCAPE2.0" || id == "ANIMEXTS1.0") && data.size() == 3 && data[0] == 1;
}

// Skips the compressed data of a frame that is not kept.
bool skipImageData(GifFileType* gif) {
  int codeSize = 0;
  GifByteType* block = nullptr;
  // The data has to be read through even though nothing is decoded, or the next record would be
  // looked for in the middle of it.
  if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR) return false;
  while (block) {
    if (DGifGetCodeNext(gif, &block) == GIF_ERROR) return false;
  }
  return true;
}

// The row of the file's n-th line in an interlaced frame: rows 0, 8, 16...,
// then 4, 12..., then 2, 6..., then 1, 3...
int interlacedRow(int line, int height) {
  static const int start[] = {0, 4, 2, 1};
  static const int step[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    const int rows = height > start[pass] ? (height - start[pass] + step[pass] - 1) / step[pass] : 0;
    if (line < rows) return start[pass] + line * step[pass];
    line -= rows;
  }
  // Not reached for lines from 0 to height - 1, since the four passes together cover each row
  // once.
  return -1;
}

} // namespace

std::optional<GifImage> decodeGif(const QByteArray& bytes, QString* error, const DecodeLimits& limits) {
  // Declared before the handle, so it is destroyed after it: giflib keeps a pointer to the reader
  // until the close.
  MemoryReader reader{&bytes};
  int openError = 0;
  GifReaderHandle gif(DGifOpen(&reader, readFromMemory, &openError));
  if (!gif) {
    fail(error, gifError("not a readable GIF", openError));
    return std::nullopt;
  }

  GifImage result;
  result.screenWidth = gif->SWidth;
  result.screenHeight = gif->SHeight;
  result.colorResolution = std::clamp<int>(gif->SColorResolution, 1, 8);
  result.backgroundIndex = gif->SBackGroundColor & 0xFF;
  result.aspectByte = gif->AspectByte;
  result.globalPalette = paletteFrom(gif->SColorMap);

  // One budget for what the picture costs once shown: the screen its frames
  // are composed on, a copy of it for frames that give the screen back as it
  // was before them, and each frame's indices and pixels. Each is counted
  // before it is allocated.
  std::int64_t budget = limits.maxImageBytes;
  auto spend = [&budget](std::int64_t cost) {
    // Comparing before subtracting keeps the budget from going below zero, and a refused cost
    // leaves it as it was.
    if (cost > budget) return false;
    budget -= cost;
    return true;
  };
  // Four bytes a pixel, multiplied in 64 bits because 65535 x 65535 x 4 does not fit in 32. A 100
  // x 50 screen costs 20000, and each frame that fills it 25000 more.
  auto screenCost = [&result] { return std::int64_t{result.screenWidth} * result.screenHeight * 4; };
  // One saved screen serves the whole picture, so it is charged for the first frame that restores
  // and not again.
  bool screenCopyCounted = false;

  // Screens of size 0 occur in the wild; the first frame then gives the size.
  const bool screenFromFrame = result.screenWidth <= 0 || result.screenHeight <= 0;
  if (!screenFromFrame && !spend(screenCost())) {
    fail(error, QStringLiteral("GIF: the image is too large"));
    return std::nullopt;
  }

  // What has been read since the last frame and belongs to the next one.
  std::optional<GifGraphicControl> pendingControl;
  std::vector<GifExtension> pendingExtensions;
  bool brokenOff = false;

  for (bool done = false; !done;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) {
      brokenOff = true;  // no trailer, or garbage after the data
      break;
    }
    switch (record) {
      case IMAGE_DESC_RECORD_TYPE: {
        if (DGifGetImageHeader(gif.get()) == GIF_ERROR) {
          brokenOff = true;
          // A break in here leaves only the switch; done is what ends the loop over the records.
          done = true;
          break;
        }
        const GifImageDesc& desc = gif->Image;
        if (desc.Width <= 0 || desc.Height <= 0) {
          // A frame without pixels draws nothing: its data is skipped.
          if (!skipImageData(gif.get())) brokenOff = done = true;
          // These belonged to the skipped frame; left in place they would attach themselves to the
          // next one.
          pendingControl.reset();
          pendingExtensions.clear();
          break;
        }
        if (static_cast<int>(result.frames.size()) >= limits.maxFrames) {
          fail(error, QStringLiteral("GIF: too many frames"));
          return std::nullopt;
        }
        // Indices and ARGB pixels of the frame.
        bool fits = spend(std::int64_t{desc.Width} * desc.Height * 5);
        // The first frame's right and bottom edges set the size: left 10 and width 90 make a
        // screen 100 wide. Its cost is charged here because it could not be known when the file
        // was opened.
        if (fits && screenFromFrame && result.frames.empty()) {
          result.screenWidth = std::max(result.screenWidth, desc.Left + desc.Width);
          result.screenHeight = std::max(result.screenHeight, desc.Top + desc.Height);
          fits = spend(screenCost());
        }
        const bool restoresScreen =
            pendingControl && pendingControl->disposal == static_cast<int>(GifDisposal::RestorePrevious);
        // Reads the control block still waiting for this frame, so it has to come before
        // pendingControl is moved on and reset below.
        if (fits && restoresScreen && !screenCopyCounted) {
          fits = spend(screenCost());
          screenCopyCounted = true;
        }
        if (!fits) {
          fail(error, QStringLiteral("GIF: the image is too large"));
          return std::nullopt;
        }

        GifFrame frame;
        frame.left = desc.Left;
        frame.top = desc.Top;
        frame.width = desc.Width;
        frame.height = desc.Height;
        frame.interlaced = desc.Interlace;
        frame.localPalette = paletteFrom(desc.ColorMap);
        frame.control = pendingControl;
        frame.extensions = std::move(pendingExtensions);
        pendingControl.reset();
        // A moved-from vector has no promised content; clear() makes it empty for the next frame.
        pendingExtensions.clear();
        frame.indices.assign(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height), 0);

        bool complete = true;
        for (int line = 0; line < frame.height; ++line) {
          const int row = frame.interlaced ? interlacedRow(line, frame.height) : line;
          // Each line goes straight to its final row, so the stored indices need no reordering
          // after an interlaced frame.
          if (DGifGetLine(gif.get(), frame.indices.data() + static_cast<size_t>(row) * frame.width, frame.width) ==
              GIF_ERROR) {
            complete = false;
            break;
          }
        }
        // A frame cut short is dropped whole; the frames before it are kept and the picture still
        // decodes.
        if (!complete) {
          brokenOff = done = true;
          break;
        }
        // A file without any palette: grey levels, so the pixels keep their
        // differences and the frame can be written again.
        if (frame.localPalette.empty() && result.globalPalette.empty()) {
          // All 256 entries are filled, so each 8-bit index finds a colour. encodeGif refuses a
          // frame that has no palette of its own or from the image.
          frame.localPalette.resize(256);
          for (int i = 0; i < 256; ++i) frame.localPalette[static_cast<size_t>(i)] = qRgb(i, i, i);
        }
        // Comes after the indices and the palette are in place, and before the frame is moved into
        // the list.
        result.renderFrame(frame);
        result.frames.push_back(std::move(frame));
        break;
      }
      case EXTENSION_RECORD_TYPE: {
        int function = 0;
        GifByteType* block = nullptr;
        GifExtension extension;
        if (DGifGetExtension(gif.get(), &function, &block) == GIF_ERROR) {
          brokenOff = done = true;
          break;
        }
        extension.function = function;
        if (!readExtension(gif.get(), block, extension)) {
          brokenOff = done = true;
          break;
        }
        // The size test covers b[0] to b[3] below. A control block of another length goes on to
        // the ordinary extensions.
        if (function == GRAPHICS_EXT_FUNC_CODE && !extension.blocks.empty() && extension.blocks[0].size() == 4) {
          // Only the first control block before a frame counts; later ones are dropped.
          if (!pendingControl) {
            const auto* b = reinterpret_cast<const std::uint8_t*>(extension.blocks[0].constData());
            GifGraphicControl control;
            // Bits 2 to 4 hold the disposal, bit 1 the user input flag and bit 0 the transparency
            // flag: 0x09 means disposal 2 with a transparent colour.
            control.disposal = (b[0] >> 2) & 0x07;
            control.userInput = (b[0] & 0x02) != 0;
            control.transparent = (b[0] & 0x01) != 0;
            control.delayCs = le::load16(b + 1);
            control.transparentIndex = b[3];
            pendingControl = control;
          }
        } else if (isLoopBlock(extension)) {
          const QByteArray& data = extension.blocks[1];
          // A later loop block overrides an earlier one. It is not added to the extensions,
          // because encodeGif writes its own block from loopCount and the file would then hold
          // two.
          result.loopCount = le::load16(data.constData() + 1);
        } else {
          pendingExtensions.push_back(std::move(extension));
        }
        break;
      }
      case TERMINATE_RECORD_TYPE:
        done = true;
        break;
      default:
        brokenOff = done = true;
        break;
    }
  }

  // Without a whole frame, only a file that ends properly is an (empty) GIF.
  if (brokenOff && result.frames.empty()) {
    fail(error, QStringLiteral("GIF: the image data is damaged"));
    return std::nullopt;
  }
  // Extensions after the last frame have no frame to belong to and are kept with the image; a
  // control block left waiting is dropped.
  result.trailingExtensions = std::move(pendingExtensions);
  if (result.screenWidth <= 0 || result.screenHeight <= 0) {
    if (!result.frames.empty()) {
      fail(error, QStringLiteral("GIF: the image has no size"));
      return std::nullopt;
    }
    // An empty GIF may thus come back with a size of 0, which encodeGif does not accept.
    result.screenWidth = std::max(result.screenWidth, 0);
    result.screenHeight = std::max(result.screenHeight, 0);
  }
  return result;
}

// --------------------------------------------------------------------------
// Writing

namespace {

int writeToMemory(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<QByteArray*>(gif->UserData);
  if (length <= 0) return 0;
  out->append(reinterpret_cast<const char*>(data), length);
  // giflib takes a count shorter than the one it passed as a failed write.
  return length;
}

struct ColorMapDeleter {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColorMapHandle = std::unique_ptr<ColorMapObject, ColorMapDeleter>;

// giflib wants 2, 4, ... 256 entries.
ColorMapHandle makeColorMap(const GifPalette& palette) {
  // Null tells giflib that there is no map. encodeGif has turned away palettes over 256 colours
  // before it gets here.
  if (palette.empty() || palette.size() > 256) return nullptr;
  int count = 2;
  while (count < static_cast<int>(palette.size())) count *= 2;
  // The added entries are black: 5 colours become a map of 8, and decoding the result gives a
  // palette of 8.
  std::vector<GifColorType> colors(static_cast<size_t>(count), GifColorType{0, 0, 0});
  for (size_t i = 0; i < palette.size(); ++i) {
    colors[i] = GifColorType{static_cast<GifByteType>(qRed(palette[i])), static_cast<GifByteType>(qGreen(palette[i])),
                             static_cast<GifByteType>(qBlue(palette[i]))};
  }
  // giflib copies the colours, so the vector may go; the returned map belongs to the handle.
  return ColorMapHandle(GifMakeMapObject(count, colors.data()));
}

bool putExtension(GifFileType* gif, const GifExtension& extension) {
  if (EGifPutExtensionLeader(gif, extension.function) == GIF_ERROR) return false;
  for (const QByteArray& block : extension.blocks) {
    // Blocks longer than a sub-block can hold are split; empty ones would end
    // the extension early and are left out.
    for (qsizetype at = 0; at < block.size(); at += 255) {
      // A block of 600 bytes goes out as 255, 255 and 90, and comes back from decodeGif as three
      // blocks.
      const int length = static_cast<int>(std::min<qsizetype>(255, block.size() - at));
      if (EGifPutExtensionBlock(gif, length, block.constData() + at) == GIF_ERROR) return false;
    }
  }
  return EGifPutExtensionTrailer(gif) != GIF_ERROR;
}

bool needsGif89(const GifImage& image) {
  // A negative loopCount means no loop block. Extensions came with GIF89a, so an image with none
  // of them can be written as GIF87a.
  if (image.loopCount >= 0 || !image.trailingExtensions.empty()) return true;
  return std::any_of(image.frames.begin(), image.frames.end(),
                     [](const GifFrame& f) { return f.control.has_value() || !f.extensions.empty(); });
}

struct GifWriterCloser {
  void operator()(GifFileType* gif) const {
    int ignored = 0;
    EGifCloseFile(gif, &ignored);
  }
};
using GifWriterHandle = std::unique_ptr<GifFileType, GifWriterCloser>;

} // namespace

std::optional<QByteArray> encodeGif(const GifImage& image, QString* error) {
  if (image.screenWidth <= 0 || image.screenHeight <= 0 || image.screenWidth > 0xFFFF || image.screenHeight > 0xFFFF) {
    fail(error, QStringLiteral("GIF: the image has no valid size"));
    return std::nullopt;
  }
  if (image.globalPalette.size() > 256) {
    fail(error, QStringLiteral("GIF: a palette holds more than 256 colours"));
    return std::nullopt;
  }
  // The frames are checked before the first byte is written. The index count must match width
  // times height exactly, because the line loop below copies rows without testing their bounds.
  for (const GifFrame& frame : image.frames) {
    const bool hasPalette = !frame.localPalette.empty() || !image.globalPalette.empty();
    if (!hasPalette || frame.localPalette.size() > 256 || frame.width <= 0 || frame.height <= 0 ||
        frame.width > 0xFFFF || frame.height > 0xFFFF || frame.left < 0 || frame.top < 0 || frame.left > 0xFFFF ||
        frame.top > 0xFFFF ||
        frame.indices.size() != static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height)) {
      fail(error, QStringLiteral("GIF: a frame cannot be written"));
      return std::nullopt;
    }
  }

  // Declared before the handle so that it outlives it: on an early return the closing handle may
  // still write into this array.
  QByteArray out;
  int openError = 0;
  GifWriterHandle gif(EGifOpen(&out, writeToMemory, &openError));
  if (!gif) {
    fail(error, gifError("cannot start writing", openError));
    return std::nullopt;
  }
  // The version and the aspect byte are set ahead of EGifPutScreenDesc, which writes them out with
  // the screen and takes neither as an argument.
  EGifSetGifVersion(gif.get(), needsGif89(image));
  gif->AspectByte = static_cast<GifByteType>(image.aspectByte);

  ColorMapHandle global = makeColorMap(image.globalPalette);
  if (EGifPutScreenDesc(gif.get(), image.screenWidth, image.screenHeight, std::clamp(image.colorResolution, 1, 8),
                        image.backgroundIndex & 0xFF, global.get()) == GIF_ERROR) {
    fail(error, gifError("cannot write the screen", gif->Error));
    return std::nullopt;
  }
  if (image.loopCount >= 0) {
    // The layout isLoopBlock recognises: a 1, then the count with its low byte first, so a count
    // of 5 gives 1, 5, 0.
    unsigned char loop[3] = {1, 0, 0};
    le::store16(loop + 1, static_cast<std::uint16_t>(image.loopCount));
    if (EGifPutExtensionLeader(gif.get(), APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif.get(), 11, "NETSCAPE2.0") == GIF_ERROR ||
        EGifPutExtensionBlock(gif.get(), 3, loop) == GIF_ERROR || EGifPutExtensionTrailer(gif.get()) == GIF_ERROR) {
      fail(error, gifError("cannot write the loop block", gif->Error));
      return std::nullopt;
    }
  }

  std::vector<GifPixelType> line;
  for (const GifFrame& frame : image.frames) {
    for (const GifExtension& extension : frame.extensions) {
      if (!putExtension(gif.get(), extension)) {
        fail(error, gifError("cannot write an extension", gif->Error));
        return std::nullopt;
      }
    }
    // The control block follows the frame's other extensions and stands right before the image it
    // applies to. decodeGif collects both for the same frame, so their order among themselves is
    // not kept.
    if (frame.control) {
      const GifGraphicControl& c = *frame.control;
      // The reverse of decodeGif's unpacking: disposal 2 with a transparent colour gives (2 << 2)
      // | 1 = 0x09. The two zeros are filled with the delay below.
      unsigned char block[4] = {
          static_cast<unsigned char>(((c.disposal & 0x07) << 2) | (c.userInput ? 0x02 : 0) | (c.transparent ? 0x01 : 0)),
          0, 0, static_cast<unsigned char>(c.transparentIndex & 0xFF)};
      le::store16(block + 1, static_cast<std::uint16_t>(c.delayCs));
      if (EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, 4, block) == GIF_ERROR) {
        fail(error, gifError("cannot write a control block", gif->Error));
        return std::nullopt;
      }
    }
    // giflib makes its own copy of the map, so this one need only last until the end of the
    // iteration.
    ColorMapHandle local = makeColorMap(frame.localPalette);
    // giflib forgets (and leaks) the previous frame's local map when this
    // frame has none; it is freed here first.
    if (!local && gif->Image.ColorMap) {
      GifFreeMapObject(gif->Image.ColorMap);
      gif->Image.ColorMap = nullptr;
    }
    if (EGifPutImageDesc(gif.get(), frame.left, frame.top, frame.width, frame.height, frame.interlaced, local.get()) ==
        GIF_ERROR) {
      fail(error, gifError("cannot write a frame", gif->Error));
      return std::nullopt;
    }
    line.resize(static_cast<size_t>(frame.width));
    for (int n = 0; n < frame.height; ++n) {
      // n counts lines in file order and row is where that line lies in memory, the same mapping
      // decodeGif uses, so an interlaced frame survives a round trip.
      const int row = frame.interlaced ? interlacedRow(n, frame.height) : n;
      // giflib masks the line in place, so it gets a copy.
      std::copy_n(frame.indices.begin() + static_cast<std::ptrdiff_t>(row) * frame.width, frame.width, line.begin());
      if (EGifPutLine(gif.get(), line.data(), frame.width) == GIF_ERROR) {
        fail(error, gifError("cannot write a frame", gif->Error));
        return std::nullopt;
      }
    }
  }
  for (const GifExtension& extension : image.trailingExtensions) {
    if (!putExtension(gif.get(), extension)) {
      fail(error, gifError("cannot write an extension", gif->Error));
      return std::nullopt;
    }
  }
  int closeError = 0;
  // Closing writes the trailer, so it is done by hand to see its result. The handle is released
  // first because EGifCloseFile frees it, and the deleter would otherwise close it a second time.
  const int closed = EGifCloseFile(gif.release(), &closeError);
  if (closed == GIF_ERROR) {
    fail(error, gifError("cannot finish the file", closeError));
    return std::nullopt;
  }
  return out;
}
