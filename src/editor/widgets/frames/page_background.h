#pragma once
// The placeholder background of a page view: while the pages of a frame map
// are loaded one after the other, each frame first shows its page's
// background colour and tiled background picture.

#include <QWidget>
#include <cstdint>

class TAEHoggetto;

class TAEHsfondo : public QWidget {
  Q_OBJECT
 public:
  explicit TAEHsfondo(QWidget* parent = nullptr);

  // The page's background colour (red in the low byte).
  std::int32_t Color = 0;
  // The page's background picture object (kind 5), tiled; nullptr: none.
  // Borrowed from the document for the short time the placeholder shows.
  TAEHoggetto* Picture = nullptr;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
