/*
 * Holds one picture loaded by file name and answers for its opacity, decoded size and clipboard
 * copy. Setting a different name drops the former graphic and the too-large state before anything
 * is read. A failed read, like a refusal through SetTooLarge, leaves the name empty as well as the
 * graphic.
 */
#include "document/picture.h"

#include "foundation/absorbed_failure.h"
#include "foundation/picture_saving.h"
#include "foundation/program_clipboard.h"
#include "foundation/scoped_override.h"

#include <QCoreApplication>
#include <QGuiApplication>


TAEHpicture::TAEHpicture() : life_(std::make_shared<int>(0)) {}

TAEHpicture::~TAEHpicture() = default;

void TAEHpicture::SetImageNameL(const QString& name) {
  // The name already held is not read again, even if its file has changed since.
  if (name == imageName_) return;
  imageName_ = name;
  tooLargeMessage_.clear();
  declaredSize_ = QSize();
  if (name.isEmpty()) {
    clear();
    return;
  }
  bool loaded = false;
  try {
    // GIFs read meanwhile stay still, whatever happens.
    const ScopedOverride still(DefaultGifDrawOptions,
                               DefaultGifDrawOptions & ~static_cast<unsigned>(GifDrawOption::Animate));
    clear();
    loaded = loadFromFile(name);
  } catch (...) {
    absorbFailure("a picture that cannot be read shows empty");
    loaded = false;
  }
  if (!loaded) {
    // With the name kept, the check at the top would take a retry of the same file for no change
    // and return.
    imageName_.clear();
    clear();
    return;
  }
  if (TGraphic* g = graphic(); g && g->kind() == GraphicKind::Jpeg) applyDisplayPalette(*g);
}

bool TAEHpicture::IsOpaque() const {
  const TGraphic* g = graphic();
  if (!g) return true;
  switch (g->kind()) {
    case GraphicKind::Metafile:
      return false;
    case GraphicKind::Gif:
      // The first frame alone decides; a GIF graphic without GIF data counts as opaque.
      return !g->gif() || !g->gif()->firstFrameTransparent();
    case GraphicKind::Png:
      // PNG is read beside the original formats; like them it is opaque,
      // unless it carries an alpha channel.
      return !g->image().hasAlphaChannel();
    default:
      return true;
  }
}

void TAEHpicture::SetGifTransparent(bool on) {
  TGraphic* g = graphic();
  if (imageName_.isEmpty() || !g || g->kind() != GraphicKind::Gif) return;
  SetGifTransparency(*g, imageName_, on);
}

void TAEHpicture::SetTooLarge(QSize declared, const QString& message) {
  clear();
  imageName_.clear();
  declaredSize_ = declared;
  tooLargeMessage_ = message;
}

std::int64_t TAEHpicture::DecodedBytes() const {
  const TGraphic* g = graphic();
  return g ? g->decodedBytes() : 0;
}

void TAEHpicture::CopyToClipboard() const {
  // The clipboard needs a QGuiApplication; under a plain QCoreApplication, or with no application
  // object, nothing is copied.
  if (empty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  // Added to what the program's clipboard collects while it is open.
  QoClipboard().Assign(*this);
}
