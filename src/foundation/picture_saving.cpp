/*
 * Switches GIF transparency in a file and converts pictures to GIF or JPEG files.
 * SetGifTransparency and SaveGraphicAs both build the changed picture in memory, write it, then
 * load the file again, so the caller's picture ends up with what the file holds. The helpers in
 * the unnamed namespace do the work on single frames and the conversion. LowColorDisplay is set
 * when the application object is made and steers applyDisplayPalette, while GifRewriting is raised
 * for the length of SetGifTransparency.
 */
#include "foundation/picture_saving.h"

#include "foundation/absorbed_failure.h"
#include "foundation/color_reduction.h"
#include "foundation/scoped_override.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

bool LowColorDisplay = false;
bool GifRewriting = false;

bool screenIsLowColor() {
  // The cast fails for a console application and for no application at all, so the screen is asked
  // for only when a GUI exists.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen && screen->depth() > 0 && screen->depth() <= 8;
}

namespace {

// Runs when the application object is made (at once when it exists already):
// the moment the screen can first be asked.
void detectLowColorDisplay() { LowColorDisplay = screenIsLowColor(); }
Q_COREAPP_STARTUP_FUNCTION(detectLowColorDisplay)

void setTransparency(GifFrame& frame, bool on) {
  if (!frame.control) {
    // A frame without a control block has no transparency to clear, so none is added for it.
    if (!on) return;
    frame.control = GifGraphicControl{};
  }
  frame.control->transparent = on;
  // The bottom-left pixel is the first of the last row: in a frame 10 wide and 4 high it is index
  // 3 * 10 = 30. The cast comes before the multiplication, so the product is not formed in int.
  if (on && frame.height > 1 && frame.width > 0) {
    frame.control->transparentIndex = frame.indices[static_cast<size_t>(frame.height - 1) * frame.width];
  }
}

// Empties the GIF and reads it again from the file; a file that cannot be read
// leaves it empty. The drawing options stay those of the picture.
void reloadGif(TGraphic& gif, const QString& fileName) {
  const bool animate = gif.animate();
  gif.setGif(GifImage{});
  if (auto loaded = TGraphic::loadFromFile(fileName); loaded && loaded->kind() == GraphicKind::Gif) {
    gif.setGif(*loaded->gif());
  }
  gif.setAnimate(animate);
}

bool fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

// The colour index is taken as it comes; SaveGraphicAs checks its range before calling. Nothing is
// returned when both colour reductions fail.
std::optional<TGraphic> convertToGif(const TGraphic& graphic, int transparentColorIndex, bool transparent) {
  GifImage gif;
  if (graphic.kind() == GraphicKind::Gif && graphic.gif()) {
    gif = *graphic.gif();
  } else {
    auto indexed = reduceColors(graphic.image(), static_cast<int>(ColorReduction::Quantize));
    if (!indexed) indexed = reduceColors(graphic.image(), static_cast<int>(ColorReduction::WebPalette));
    if (!indexed) return std::nullopt;
    gif = gifFromIndexed(std::move(*indexed));
  }
  if (transparent && !gif.frames.empty()) {
    // The first frame's own control block when it has one: a second one would
    // be ignored by every reader.
    GifFrame& first = gif.frames.front();
    if (!first.control) first.control = GifGraphicControl{};
    first.control->transparent = true;
    first.control->transparentIndex = transparentColorIndex;
    // Rendering has to follow the change of the control block, so that the frame is drawn with the
    // new transparency.
    gif.renderFrame(first);
  }
  TGraphic result = TGraphic::fromGif(std::move(gif));
  result.setAnimate(graphic.kind() == GraphicKind::Gif ? graphic.animate() : gifAnimatesByDefault());
  return result;
}

} // namespace

bool SetGifTransparency(TGraphic& gif, const QString& fileName, bool on) {
  if (gif.kind() != GraphicKind::Gif || !gif.gif()) return false;
  const ScopedOverride rewriting(GifRewriting, true);
  bool written = false;
  try {
    // The frames are changed in a copy that is moved in after the loop, so a throw halfway never
    // leaves the picture with only some frames switched.
    GifImage changed = *gif.gif();
    for (GifFrame& frame : changed.frames) {
      setTransparency(frame, on);
      changed.renderFrame(frame);
    }
    const bool animate = gif.animate();
    gif.setGif(std::move(changed));
    gif.setAnimate(animate);
    // The result is kept before reloading: if the reload throws, the caller still learns that the
    // file was written.
    written = gif.saveToFile(fileName);
    reloadGif(gif, fileName);
  } catch (...) {
    absorbFailure("the caller reports the picture as not written; the picture becomes what the file holds");
    try {
      reloadGif(gif, fileName);
    } catch (...) {
      absorbFailure("the picture stays as it was");
    }
  }
  return written;
}

bool SaveGraphicAs(const TGraphic& graphic, TPicture* picture, bool asGif, QString& outFileName, int jpegQuality,
                   const QString& fileName, int transparentColorIndex, bool transparent, QString* error) {
  outFileName = fileName;
  if (graphic.empty()) return fail(error, QStringLiteral("there is no picture to save"));
  // The index matters only for a transparent GIF; in other cases a value such as -1 passes unused.
  if (asGif && transparent && (transparentColorIndex < 0 || transparentColorIndex > 255)) {
    return fail(error, QStringLiteral("the transparent colour index must be 0 to 255"));
  }
  std::optional<TGraphic> converted;
  if (asGif) {
    converted = convertToGif(graphic, transparentColorIndex, transparent);
    if (!converted) return fail(error, QStringLiteral("the picture cannot be converted to GIF"));
  } else {
    // The quality is brought into 1 to 100 first: 0 becomes 1 and 150 becomes 100.
    converted = TGraphic::fromJpeg(graphic.image(), {}, std::clamp(jpegQuality, 1, 100));
  }
  if (!converted->saveToFile(fileName, error)) return false;
  if (picture) {
    QString reloadError;
    if (!picture->loadFromFile(fileName, &reloadError)) return fail(error, reloadError);
  }
  return true;
}

void applyDisplayPalette(TGraphic& graphic) {
  if (!LowColorDisplay || graphic.kind() != GraphicKind::Jpeg || graphic.image().isNull()) return;
  graphic.setImage(mapToWebPalette(graphic.image()));
}
