// Feeds arbitrary bytes to the metafile reader and plays what it accepts:
// onto a small picture stretched, onto one mirrored and sheared, and onto a
// picture of its own size. No header, record or bitmap may make it crash,
// read outside its input, allocate beyond its limits or hang.

#include "foundation/metafile_player.h"
#include "foundation/metafile_reader.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>

namespace {

// Metafiles draw their text with the font list: an application object first.
QGuiApplication& application() {
  static int argc = 1;
  static char name[] = "fuzz_metafile_reader";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  return *app;
}

DecodeLimits fuzzLimits() {
  DecodeLimits limits;
  limits.maxImageBytes = 16 * 1024 * 1024;
  return limits;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  application();
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const auto metafile = Metafile::read(bytes, nullptr, fuzzLimits());
  if (!metafile) return 0;
  MetafilePlayback counts;
  renderMetafile(*metafile, QSize(48, 32), &counts);
  if (counts.played + counts.skipped != static_cast<int>(metafile->records().size())) __builtin_trap();

  QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setTransform(QTransform(-1, 0.3, 0.2, 1, 40, 0));
  playMetafile(*metafile, painter, QRectF(2, 3, 30, 20));
  painter.end();

  const QSize own = metafile->size();
  if (own.width() * own.height() <= 256 * 256) renderMetafile(*metafile, own);
  return 0;
}
