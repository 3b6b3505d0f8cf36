#pragma once
// Pictures for the picture view's tests, the render fixture and the
// benchmark: PNG pictures of a given size, GIFs of several frames, and
// picture instances of them.

#include "box_widget_fixtures.h"
#include "document/record_layout.h"
#include "foundation/gif_codec.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <string>

namespace picturefx {

// A picture of that size: a soft diagonal gradient with a dark frame, so
// that where it is drawn and how far it is stretched shows.
inline QImage gradientImage(int width, int height, QColor from = QColor(70, 130, 180), QColor to = QColor(240, 220, 160)) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, width, height);
  gradient.setColorAt(0, from);
  gradient.setColorAt(1, to);
  painter.fillRect(image.rect(), gradient);
  painter.setPen(QColor(40, 40, 40));
  painter.drawRect(0, 0, width - 1, height - 1);
  return image;
}

inline TAEHoggetto* pngPicture(TAEHset& doc, int width, int height, const std::string& name = "foto.png") {
  return boxwfx::tilePicture(doc, gradientImage(width, height), name);
}

// A GIF of that many frames, each filled with its own colour of a
// four-colour palette (a bar moving across it), 10 hundredths each,
// looping for ever.
inline GifImage framesGif(int frames, int width = 40, int height = 30) {
  GifImage gif;
  gif.screenWidth = width;
  gif.screenHeight = height;
  gif.globalPalette = {qRgb(250, 250, 250), qRgb(200, 40, 40), qRgb(40, 160, 60), qRgb(40, 60, 200)};
  gif.loopCount = 0;
  for (int f = 0; f < frames; ++f) {
    GifFrame frame;
    frame.width = width;
    frame.height = height;
    frame.indices.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    const int bar = frames > 1 ? f * width / frames : 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (x >= bar && x < bar + std::max(1, width / 4))
          frame.indices[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint8_t>(1 + f % 3);
      }
    }
    GifGraphicControl control;
    control.delayCs = 10;
    frame.control = control;
    gif.frames.push_back(std::move(frame));
  }
  gif.renderAllFrames();
  return gif;
}

inline TAEHoggetto* gifPicture(TAEHset& doc, int frames, int width = 40, int height = 30,
                               const std::string& name = "animata.gif") {
  const std::optional<QByteArray> bytes = encodeGif(framesGif(frames, width, height));
  auto picture = std::make_unique<TAEHoggetto>();
  picture->SetKind(TOggettiHel::immagine);
  picture->SetDocument(&doc);
  picture->Clear();
  picture->InitDefaults();
  picture->SetFileName(name);
  picture->SetContent(bytes.value_or(QByteArray()));
  picture->Record().setI32(rec::picture::DataSize, static_cast<std::int32_t>(bytes ? bytes->size() : 0));
  picture->Record().setI16(rec::picture::Width, static_cast<std::int16_t>(width));
  picture->Record().setI16(rec::picture::Height, static_cast<std::int16_t>(height));
  return TAEHoggetto::RegisterInSet(std::move(picture));
}

// A registered instance of the picture at its own size, without zones.
inline TAEHoggetto* pictureInstance(TAEHset& doc, TAEHoggetto* picture) {
  TAEHoggetto* instance = TAEHoggetto::RegisterInSet(aeh::AddImmagineNew(doc, picture));
  for (int slot = 0; slot < rec::instance::ZoneCount; ++slot) {
    const int at = rec::instance::Zones + slot * rec::instance::ZoneStride;
    instance->Record().setI32(at, -1);
    instance->Record().fill(at + 4, rec::instance::ZoneStride - 4, 0);
  }
  return instance;
}

} // namespace picturefx
