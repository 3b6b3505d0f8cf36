#pragma once
// Printing pages of a hypertext onto sheets: a print job on a paged device
// (the program's QPrinter, or a QPdfWriter), and the printed page that prints
// one page of the document into it (TAEHpageP.Riempi).
//
// A job holds everything a print run shares between its pages: the device,
// the page set-up (margins and the factors from hundredths of a millimetre to
// device pixels), the printable size, the widest picture, the break position
// of a picture cut by a sheet's bottom and the scratch picture that pictures
// pass through. Nothing of it is unit-wide, so two jobs (two previews, a
// print and a preview) never share state.
//
// The printed tree and its layout are in printables.h and print_box.h; they
// lay text out with the editor's paragraph engine in the document's own
// unit (pixels at 96 dots per inch), and each sheet maps that unit onto the
// device through millimetres.

#include "document/object_kinds.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class TAEHoggetto;
class TAEHset;
class TAEHtesto;
class TextMeasurer;

// The page set-up of a job: the margins in hundredths of a millimetre and
// the device's pixels per hundredth of a millimetre, horizontally and
// vertically. The margins are measured from the sheet's edges, as the page
// set-up shows them; where the device cannot print as near the edge (its
// page layout's own margins), the text starts where it can.
struct PrintPageSetup {
  int MarginLeft = 1000;
  int MarginTop = 1000;
  int MarginRight = 1000;
  int MarginBottom = 1000;
  double FactorX = 0;  // 0: taken from the device's resolution
  double FactorY = 0;
};

// Where the margins of a set-up lie on a device: their top left corner in
// device pixels from the device's origin (the top left corner of the area it
// prints on), and the room inside them. A margin is measured from the
// sheet's edge; one narrower than the strip the device leaves unprinted
// there gives way to that strip. A job lays its sheets out by it; so does
// anything else printed with the page set-up (the shopping cart's order).
struct PrintMarginArea {
  QPoint Origin;
  int Width = 1;
  int Height = 1;
  // The whole sheet, strips the device leaves unprinted included, in device
  // pixels from the device's origin (what covers the sheet paints it).
  QRect Sheet;
};
PrintMarginArea MarginAreaOf(const QPagedPaintDevice& device, const PrintPageSetup& setup);

// What one printed page of a job took: its page (the document's reference,
// NoRef for an instance printed as it is), the first sheet it printed on and
// how many sheets it took. Sheets are numbered from 1 within their job.
struct PrintedPage {
  ObjectRef Page = NoRef;
  int FirstSheet = 0;
  int Sheets = 0;
};

// The options the print dialog sets on every printed page.
struct PrintPageOptions {
  bool PrintBlack = false;            // text colours print as black
  bool PrintBackground = false;       // the page background on every new sheet
  bool PrintTableBackground = true;   // cell backgrounds
  std::int32_t ImageScale = 2500;     // hundredths of a millimetre per 100 screen pixels
};

class PrintJob {
 public:
  // The device must outlive the job. A job that is still open when the job
  // object goes is ended.
  PrintJob(QPagedPaintDevice& device, const PrintPageSetup& setup);
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  // Told the job's title when a job begins ("Quillory, " + the document's
  // file name + " from pag: " + the page's name): a QPrinter takes it as its
  // document name. A QPdfWriter takes it as its title without being told.
  std::function<void(const QString&)> OnJobTitle;

  // --- printing pages ---------------------------------------------------------
  // Prints one page (a page of the document or a page instance) with the
  // options: StartJob begins a job (the device's painter opens and the first
  // sheet starts), EndJob ends it (the painter closes). A caller printing
  // several pages in one job passes StartJob on the first and EndJob on the
  // last. False when nothing was printed (no page, a page refused by its
  // password, a device that cannot be painted on); Error() then says why.
  bool PrintPage(TAEHoggetto* page, const PrintPageOptions& options, bool startJob, bool endJob);

  // Prints the pages of the document named by the references, in the order
  // given, each once (a repeated reference is printed at its first place;
  // references that name no page are passed over), as many times as the
  // copies set ask (SetCopies). AllInOne: one job holds
  // every page; else each page is a job of its own. (A device that writes a
  // file keeps only its last job: print to a file in one job.) Progress is
  // told before each page (index in the list, count) and stops the run when
  // it answers false. Returns the number of pages printed.
  int PrintPages(TAEHset& document, const std::vector<ObjectRef>& pages, const PrintPageOptions& options,
                 bool allInOne, const std::function<bool(int, int)>& progress = {});

  // Copies the device does not make itself (a PDF file holds what was
  // printed into it once): PrintPages prints each page that many times, the
  // whole list over for each copy when collated, else a page's copies one
  // after the other. One copy, collated, until set; below 1 counts as 1.
  void SetCopies(int copies, bool collate);
  int Copies() const;

  // Ends a job that is still open (after a run that stopped early).
  void EndJob();

  // --- what was printed -------------------------------------------------------
  bool JobOpen() const;
  // Sheets printed in the current job (or the last one, once ended).
  int SheetCount() const;
  // Every page printed by the current (or last) job, in order.
  const std::vector<PrintedPage>& PrintedPages() const;
  // Why the last page printed nothing; empty when it printed.
  const QString& Error() const;

  // --- the job's values (read by the printed tree) -----------------------------
  QPagedPaintDevice& Device() const;
  QPainter* Painter() const;             // nullptr while no job is open
  const PrintPageSetup& Setup() const;
  double PrintFactorX() const;           // device pixels per hundredth of a millimetre
  double PrintFactorY() const;
  int PrintableWidth() const;            // device pixels inside the margins
  int PrintableHeight() const;
  // Where the margins' top left corner is, in device pixels from the
  // device's origin (the top left corner of the area it prints on).
  QPoint SheetOrigin() const;
  // The whole sheet in device pixels from the device's origin.
  QRect SheetArea() const;
  int PrintMaxPictureWidth() const;      // = PrintableWidth
  // Screen pixels to device pixels, through millimetres (PrintScaleX/Y).
  int PrintScaleX(int pixels) const;
  int PrintScaleY(int pixels) const;
  // The sheet position of the first picture cut by the sheet's bottom, set
  // while a sheet prints (the pagination resets it before each window).
  int PrintBreakTop = 0;
  // The picture that pictures pass through on their way to the device.
  QImage PrintScratchBitmap;

  // Starts a new sheet of the open job; the pagination calls it between
  // windows.
  void NewSheet();

  // The measurer text is laid out with: Qt's unless one is given (tests give
  // a fixed-width one).
  void SetMeasurer(std::unique_ptr<TextMeasurer> measurer);
  TextMeasurer& Measurer();

 private:
  friend class TAEHpageP;
  void notePagePrinted(ObjectRef page, int firstSheet);
  void setError(const QString& error);

  struct State;
  std::unique_ptr<State> d_;
};
