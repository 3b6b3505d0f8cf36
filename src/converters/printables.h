#pragma once
// The print-only counterparts of a page's embedded objects (the printable
// tree under a printed page): pictures, the rectangles of form fields,
// buttons, media and markers, and tables.
//
// Every length here is in the document's own unit (pixels at 96 dots per
// inch, as the text engine lays text out); the sheet's painter maps that
// unit onto the device. Pictures take their printed size from the page's
// image scale instead: ImageScale hundredths of a millimetre for every 100
// pixels of the picture.

#include "document/object_views.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <memory>
#include <vector>

class QImage;
class QPainter;
class TAEHboxP;
class TAEHpageP;
class TAEHoggetto;
class TAEHpicture;

// Base of every printable: its place relative to its parent printable (the
// page box has none).
class TPrintual {
 public:
  explicit TPrintual(TAEHpageP& page) : PrintPage(page) {}
  virtual ~TPrintual() = default;
  TPrintual(const TPrintual&) = delete;
  TPrintual& operator=(const TPrintual&) = delete;

  TAEHpageP& PrintPage;
  TPrintual* Parent = nullptr;
  int Left = 0;
  int Top = 0;
  int Width = 110;
  int Height = 110;

  virtual bool IsOpaque() const = 0;
  // Prints at its place (Left, Top); the painter stands in the coordinates
  // of the parent.
  virtual void Print(QPainter& painter) { (void)painter; }

  // The place in the page box's coordinates: the sums over the printable and
  // its parents.
  int AbsLeft() const;
  int AbsTop() const;
};

// The printable of an embedded object.
class TMyyPrintual : public DocumentObjectPrintable, public TPrintual {
 public:
  explicit TMyyPrintual(TAEHpageP& page);

  bool IsOpaque() const override { return true; }
  // The object's own size, before the paragraph offers it a width.
  virtual void UpdateSize() {}
  // The paragraph offers the width of its line.
  virtual void SetAvailableWidth(int width) { (void)width; }

  // DocumentObjectPrintable: the printed size is the printable's own; the
  // scale in percent of that size is 100 (see TAEHoggetto::PrintExtent).
  int PrintWidth() const override { return Width; }
  int PrintHeight() const override { return Height; }
  int ScaleX() const override { return 100; }
  int ScaleY() const override { return 100; }
};

// A picture instance (kind immagineNew).
class TMyyImageP : public TMyyPrintual {
 public:
  using TMyyPrintual::TMyyPrintual;
  PrintualClass Class() const override { return PrintualClass::Image; }
  bool IsOpaque() const override;
  void UpdateSize() override { SetAvailableWidth(0); }
  // A width above 0 is the line the picture must fit in as well.
  void SetAvailableWidth(int width) override;
  void Print(QPainter& painter) override;

  // The printed size, unrounded: the shown size at the page's image scale,
  // made narrower (keeping the proportions) when wider than the printable
  // width, or than the line it was given.
  QSizeF PrintedSize() const { return printed_; }

 private:
  TAEHpicture* picture() const;
  QSizeF printed_;
};

// Form fields, buttons, media and markers, drawn at the size the page shows
// them in and as they look there: a text box with the text typed into it
// (else its first text), a memo with its first text, boxes checked as they
// start, lists and combo boxes with their items, buttons with their caption
// or picture, floating frames and media items as their outlines. Markers the
// reader never sees take no room and print nothing.
class TMyyRectangleP : public TMyyPrintual {
 public:
  using TMyyPrintual::TMyyPrintual;
  PrintualClass Class() const override { return PrintualClass::Rectangle; }
  void UpdateSize() override;
  // Frames and media sized in percent take their share of the line.
  void SetAvailableWidth(int width) override;
  void Print(QPainter& painter) override;

 private:
  bool playerShown_ = false;
};

// Draws a picture at a place of the page box's coordinates in a size; a GIF
// goes through the job's scratch picture filled white, so that its
// transparent colour prints white.
void PrintPicture(QPainter& painter, TAEHpageP& page, const TAEHpicture& picture, const QRectF& target);

// Makes the printables of a document's objects and page instances for a
// printed page (the print component they are made for).
void InstallPrintFactories(TAEHset& document);
