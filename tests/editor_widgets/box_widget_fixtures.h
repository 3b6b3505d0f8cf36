#pragma once
// A page view for the text box widget: a QScrollArea whose content is the page
// box, keeping the box as large as the scroll ranges the box asks for and
// never smaller than its client area (both scroll bars always shown, as a
// page in edit mode has them). It records what the box tells it, keeps the
// control registry, and reads and writes the page's free-placed objects as the
// page view does (the shared fake page, with the scroll area's page area).
// Also: documents with a plain style 0 and pages of text, and a tile picture.

#include "editor_fakes.h"
#include "page_fixtures.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "editor/free_objects.h"
#include "editor/private_messages.h"
#include "editor/widgets/text_box/page_view_host.h"
#include "editor/widgets/text_box/text_box.h"
#include "widget_fixtures.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace boxwfx {

class TestPageView : public QScrollArea, public fakes::BasicBoxPage<PageViewHost> {
 public:
  explicit TestPageView(TAEHset* document, FrameSetServices* frameSet = nullptr, QSize size = QSize(320, 200))
      : frameSet_(frameSet) {
    doc = document;
    scrollBarWidth = 0;
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFrameShape(QFrame::NoFrame);
    resize(size);
    // Shown, so that sizes and scroll ranges follow at once.
    show();
  }
  // As a page view clears its page before it goes: the box is told while the
  // page is whole.
  ~TestPageView() override { delete takeWidget(); }

  TAEHbox* box() const { return qobject_cast<TAEHbox*>(widget()); }

  // BoxPageArea: the scroll area's own.
  int ClientWidth() const override { return viewport()->width(); }
  int ClientHeight() const override { return viewport()->height(); }
  int HorzPosition() const override { return horizontalScrollBar()->value(); }
  int VertPosition() const override { return verticalScrollBar()->value(); }
  int HorzRange() const override { return widget() ? widget()->width() : 0; }
  int VertRange() const override { return widget() ? widget()->height() : 0; }
  void SetHorzPosition(int p) override { horizontalScrollBar()->setValue(p); }
  void SetVertPosition(int p) override { verticalScrollBar()->setValue(p); }
  void SetHorzRange(int range) override {
    if (widget()) widget()->resize(std::max(range, ClientWidth()), widget()->height());
  }
  void SetVertRange(int range) override {
    if (widget()) widget()->resize(widget()->width(), std::max(range, ClientHeight()));
  }

  // PageViewHost
  QScrollArea* ScrollBox() override { return this; }
  int RegisterControl(QObject* control) override {
    controls.push_back(control);
    return static_cast<int>(controls.size()) - 1;
  }
  void UnregisterControl(int index) override {
    if (index >= 0 && index < static_cast<int>(controls.size())) controls[static_cast<std::size_t>(index)] = nullptr;
  }
  void PutControlAt(QObject* control, int index) override {
    if (index < 0) return;
    if (index >= static_cast<int>(controls.size())) controls.resize(static_cast<std::size_t>(index) + 1);
    controls[static_cast<std::size_t>(index)] = control;
  }
  bool PageReadOnly() const override { return readOnly; }
  QObject* InstanceKeeper() override { return this; }
  FrameSetServices* GetFrameSet() override { return frameSet_; }

  bool readOnly = false;
  std::vector<QObject*> controls;  // the page's control registry

 protected:
  // The page box is aligned to the client area: it takes the new client size
  // (and grows to its text).
  void resizeEvent(QResizeEvent* event) override {
    QScrollArea::resizeEvent(event);
    if (TAEHbox* b = box()) b->SetBounds(0, 0, ClientWidth(), ClientHeight());
  }

 private:
  FrameSetServices* frameSet_;
};

// Style 0: Arial 10 points, no margins, no indents, left-aligned.
inline void arialStyleZero(TAEHset& doc) { pagefixtures::plainStyleZero(doc, "Arial"); }

using pagefixtures::addPage;
using pagefixtures::bytes;
using pagefixtures::marker;

// A tile of width x height whose every pixel differs from its neighbours
// (its colour encodes its place), so that a pixel of a tiled background tells
// where in the tile it came from.
inline QImage tileImage(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.setPixelColor(x, y, QColor(40 + x * 12, 40 + y * 12, 200));
  }
  return image;
}

// A registered picture object of the document holding the tile as a PNG, its
// size in its record.
inline TAEHoggetto* tilePicture(TAEHset& doc, const QImage& tile, const std::string& name = "tile.png") {
  QByteArray png;
  QBuffer out(&png);
  out.open(QIODevice::WriteOnly);
  tile.save(&out, "PNG");
  auto picture = std::make_unique<TAEHoggetto>();
  picture->SetKind(TOggettiHel::immagine);
  picture->SetDocument(&doc);
  picture->Clear();
  picture->InitDefaults();
  picture->SetFileName(name);
  picture->SetContent(png);
  picture->Record().setI32(rec::picture::DataSize, static_cast<std::int32_t>(png.size()));
  picture->Record().setI16(rec::picture::Width, static_cast<std::int16_t>(tile.width()));
  picture->Record().setI16(rec::picture::Height, static_cast<std::int16_t>(tile.height()));
  return TAEHoggetto::RegisterInSet(std::move(picture));
}

// What the box shows, painted by its own paint event into an image.
inline QImage grab(QWidget& widget) {
  QImage image(widget.size(), QImage::Format_RGB32);
  image.fill(Qt::magenta);
  widget.render(&image);
  return image;
}

} // namespace boxwfx
