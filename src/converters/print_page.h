#pragma once
// One printed page (TAEHpageP): made for one page of the document, given the
// options of the print, it prints the page into a print job (Riempi) and is
// freed. It is the print component the page's printables are made for.

#include "converters/print_job.h"

#include <QObject>
#include <QRect>
#include <memory>

class TAEHboxP;
class TextMeasurer;

class TAEHpageP : public QObject {
  Q_OBJECT
 public:
  explicit TAEHpageP(QObject* owner = nullptr);
  ~TAEHpageP() override;

  // Options set by the caller.
  bool PrintBlack = false;
  bool PrintBackground = false;
  bool PrintTableBackground = true;
  std::int32_t ImageScale = 2500;
  void SetOptions(const PrintPageOptions& options);

  // The part of the page box the current sheet shows (box coordinates).
  QRect Window{0, 0, 200, 200};
  // Where the current sheet's text stops: the top of the first thing the
  // window's bottom cuts (print_box.h).
  int WindowBreak = 200;

  TAEHoggetto* PageObject = nullptr;
  TAEHtesto* PageInstance = nullptr;
  int PageIndex = -1;
  TAEHboxP* Root = nullptr;
  PrintJob* Job = nullptr;

  // Prints the page into the job (see PrintJob::PrintPage, which calls it).
  // False when nothing was printed.
  bool Riempi(TAEHoggetto* pageObject, PrintJob* pageSetup, bool endJob, bool startJob);

  // --- for the printed tree ------------------------------------------------
  // The measurer of the job's text (a Qt one unless the job was given one).
  TextMeasurer& Measurer() const;
  // Layout units (the document's pixels) to device pixels.
  double UnitsToDeviceX() const;
  double UnitsToDeviceY() const;
  // The printable area in layout units.
  int PrintableWidth() const;
  int PrintableHeight() const;
  // A picture's printed length in layout units for its length in pixels.
  double ImageLength(int pixels) const;
  // Sets up the painter for the current window: the margins, the layout
  // unit and the window's top.
  void MapWindow(QPainter& painter) const;
  // The whole sheet in the page box's coordinates of the current window.
  QRect SheetRect() const;

 private:
  std::unique_ptr<TAEHtesto> ownInstance_;
};
