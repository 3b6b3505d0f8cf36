#pragma once
// A GIF held as the file holds it: the logical screen with its global palette,
// and frames of colour indices, each with its own offset, optional local
// palette, graphic control extension and the other extensions written before
// it. Reading a file and writing it again therefore keeps its palettes, loop
// count, comments and application blocks; only the compressed bytes change.
//
// Each frame also carries its pixels as a QImage of its own size (ARGB32, the
// transparent index at alpha 0). What a viewer shows at a frame -- the frames
// before it drawn and disposed of on the logical screen -- is composed on
// demand by GifFramePlayer, so a long animation costs one screen, not one per
// frame.

#include <QImage>
#include <QRgb>
#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

using GifPalette = std::vector<QRgb>;

// An extension block as stored: its function code and its data sub-blocks
// (each 1 to 255 bytes; the empty terminator is not kept).
struct GifExtension {
  int function = 0;
  std::vector<QByteArray> blocks;
};

enum class GifDisposal : std::uint8_t { Unspecified = 0, Keep = 1, RestoreBackground = 2, RestorePrevious = 3 };

struct GifGraphicControl {
  int disposal = 0;            // 0 to 7 as stored; see GifDisposal for the meaningful values
  bool userInput = false;
  bool transparent = false;
  int transparentIndex = 0;    // 0 to 255
  int delayCs = 0;             // hundredths of a second
};

struct GifFrame {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool interlaced = false;
  GifPalette localPalette;                  // empty: the frame uses the global palette
  std::vector<std::uint8_t> indices;        // width x height, rows top first
  std::optional<GifGraphicControl> control; // the frame's (first) graphic control extension
  std::vector<GifExtension> extensions;     // other extensions before the frame, in file order
  QImage image;                             // the frame's own pixels, built by GifImage::renderFrame

  bool isTransparent() const { return control && control->transparent; }
  // The delay a viewer waits after showing the frame: 0 and 1 hundredths (often
  // written by tools that meant "as fast as possible") are shown for 100 ms, as
  // browsers do.
  int delayMs() const;
};

struct GifImage {
  int screenWidth = 0;
  int screenHeight = 0;
  int colorResolution = 8;       // 1 to 8, as stored
  int backgroundIndex = 0;
  int aspectByte = 0;
  GifPalette globalPalette;      // empty: none
  int loopCount = -1;            // -1: no loop block (play once); 0: for ever; n: n repeats
  std::vector<GifFrame> frames;
  std::vector<GifExtension> trailingExtensions;  // after the last frame

  bool empty() const { return frames.empty(); }
  const GifPalette& paletteOf(const GifFrame& frame) const {
    return frame.localPalette.empty() ? globalPalette : frame.localPalette;
  }
  bool firstFrameTransparent() const { return !frames.empty() && frames.front().isTransparent(); }

  // Rebuilds frame.image from its indices, palette and transparency. An index
  // beyond the palette is drawn black.
  void renderFrame(GifFrame& frame) const;
  void renderAllFrames();

  // The logical screen as shown at that frame (the first frame: index 0).
  QImage composedFrame(int index) const;
};

// Steps through an animation on the logical screen, applying each frame's
// disposal before the next is drawn. Going backwards starts again at frame 0.
class GifFramePlayer {
 public:
  explicit GifFramePlayer(const GifImage* gif = nullptr) { reset(gif); }
  void reset(const GifImage* gif);

  // Composes the screen up to and including that frame.
  const QImage& seek(int index);
  int frameIndex() const { return index_; }
  const QImage& screen() const { return canvas_; }

 private:
  void drawNext();

  const GifImage* gif_ = nullptr;
  int index_ = -1;
  QImage canvas_;
  QImage saved_;          // the screen before a frame that restores it afterwards
};

// Drawing options that a GIF gets when it is read: the GIF support's defaults,
// one set for the process. A reader that wants still pictures takes Animate
// out for as long as it reads (ScopedOverride).
enum class GifDrawOption : unsigned { Animate = 1 };
extern unsigned DefaultGifDrawOptions;
inline bool gifAnimatesByDefault() { return DefaultGifDrawOptions & static_cast<unsigned>(GifDrawOption::Animate); }
