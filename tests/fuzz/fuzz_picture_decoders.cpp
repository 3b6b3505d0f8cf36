// Feeds arbitrary bytes to every picture reader (GIF, JPEG, BMP, ICO, PNG,
// metafiles, played) and to the header readers that tell a picture's size
// before it is decoded: none may crash, read outside its input, allocate
// beyond its limits or hang. A GIF that reads is also written again and read back,
// and its frames composed, since those paths see whatever the reader accepted.

#include "foundation/gif_codec.h"
#include "foundation/graphic.h"
#include "foundation/jpeg_codec.h"
#include "foundation/metafile.h"

#include <QByteArray>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

namespace {

// Metafiles draw their text with the font list: an application object first.
QGuiApplication& application() {
  static int argc = 1;
  static char name[] = "fuzz_picture_decoders";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  return *app;
}

DecodeLimits fuzzLimits() {
  DecodeLimits limits;
  limits.maxImageBytes = 16 * 1024 * 1024;
  limits.maxFrames = 256;
  return limits;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  application();
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const DecodeLimits limits = fuzzLimits();

  if (auto gif = decodeGif(bytes, nullptr, limits)) {
    if (!gif->frames.empty()) gif->composedFrame(static_cast<int>(gif->frames.size()) - 1);
    if (auto written = encodeGif(*gif)) {
      const auto again = decodeGif(*written, nullptr, limits);
      if (!again || again->frames.size() != gif->frames.size()) __builtin_trap();
    }
  }
  decodeJpeg(bytes, nullptr, limits);
  for (GraphicKind kind : {GraphicKind::Bitmap, GraphicKind::Icon, GraphicKind::Png, GraphicKind::Metafile}) {
    TGraphic::decode(bytes, kind, nullptr, limits);
  }
  metafileSize(bytes);
  for (GraphicKind kind : {GraphicKind::Gif, GraphicKind::Jpeg, GraphicKind::Bitmap, GraphicKind::Icon,
                           GraphicKind::Png, GraphicKind::Metafile}) {
    if (const auto declared = TGraphic::declaredSize(bytes, kind); declared && declared->isEmpty())
      __builtin_trap();
  }
  return 0;
}
