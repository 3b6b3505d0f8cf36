#include "converters/print_page.h"

#include "converters/print_box.h"
#include "converters/printables.h"
#include "document/page_object.h"
#include "foundation/messages_and_shell.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <cmath>

TAEHpageP::TAEHpageP(QObject* owner) : QObject(owner) {}

// The page box and the printables belong to the instance and its copies:
// an instance made here goes with them; an instance the caller gave keeps
// its text and loses only what printing made.
TAEHpageP::~TAEHpageP() {
  if (!PageInstance) return;
  if (ownInstance_) {
    ownInstance_.reset();
    return;
  }
  for (TAEHoggetto* copy : PageInstance->PrintObjects()) {
    if (copy) copy->FreePrintable();
  }
  PageInstance->FreePrintable();
}

void TAEHpageP::SetOptions(const PrintPageOptions& options) {
  PrintBlack = options.PrintBlack;
  PrintBackground = options.PrintBackground;
  PrintTableBackground = options.PrintTableBackground;
  ImageScale = options.ImageScale;
}

TextMeasurer& TAEHpageP::Measurer() const { return Job->Measurer(); }

// A layout unit is a pixel at 96 dots per inch: 2540 / 96 hundredths of a
// millimetre.
double TAEHpageP::UnitsToDeviceX() const { return Job->PrintFactorX() * 2540.0 / 96.0; }
double TAEHpageP::UnitsToDeviceY() const { return Job->PrintFactorY() * 2540.0 / 96.0; }

int TAEHpageP::PrintableWidth() const {
  return std::max(20, static_cast<int>(std::floor(Job->PrintableWidth() / UnitsToDeviceX())));
}

int TAEHpageP::PrintableHeight() const {
  return std::max(20, static_cast<int>(std::floor(Job->PrintableHeight() / UnitsToDeviceY())));
}

double TAEHpageP::ImageLength(int pixels) const { return pixels * (ImageScale / 100.0) * 96.0 / 2540.0; }

void TAEHpageP::MapWindow(QPainter& painter) const {
  painter.resetTransform();
  painter.translate(Job->SheetOrigin());
  painter.scale(UnitsToDeviceX(), UnitsToDeviceY());
  painter.translate(0, -Window.top());
}

// The strips at the sheet's edges that the device leaves unprinted belong to
// the sheet: a PDF prints there too.
QRect TAEHpageP::SheetRect() const {
  const QRect sheet = Job->SheetArea();
  const double left = (Job->SheetOrigin().x() - sheet.left()) / UnitsToDeviceX();
  const double top = (Job->SheetOrigin().y() - sheet.top()) / UnitsToDeviceY();
  const double width = sheet.width() / UnitsToDeviceX();
  const double height = sheet.height() / UnitsToDeviceY();
  return QRect(static_cast<int>(std::floor(-left)), Window.top() + static_cast<int>(std::floor(-top)),
               static_cast<int>(std::ceil(width)) + 1, static_cast<int>(std::ceil(height)) + 1);
}

bool TAEHpageP::Riempi(TAEHoggetto* pageObject, PrintJob* pageSetup, bool endJob, bool startJob) {
  (void)endJob;
  (void)startJob;  // the job opens and ends itself (PrintJob::PrintPage)
  if (!pageSetup) {
    MsgError(QStringLiteral("pagesetupdialog=NIL"));
    return false;
  }
  Job = pageSetup;
  if (!pageObject || !Job->Painter()) {
    MsgInfo(QStringLiteral("Invalid use of TAEHpageP.Riempi"));
    Job->setError(QStringLiteral("Invalid use of TAEHpageP.Riempi"));
    return false;
  }
  // A page its password keeps closed says so, as wherever it is read.
  if (!pageObject->CheckPageAccess()) {
    Job->setError(QStringLiteral("La pagina è protetta da password."));
    return false;
  }
  PageObject = pageObject;
  if (pageObject->Registered()) {
    ownInstance_ = pageObject->NewTesto(0, nullptr, this);
    PageInstance = ownInstance_.get();
    PageIndex = pageObject->Index();
  } else {
    PageInstance = dynamic_cast<TAEHtesto*>(pageObject);
    PageIndex = -1;
  }
  if (!PageInstance) {
    Job->setError(QStringLiteral("Invalid use of TAEHpageP.Riempi"));
    return false;
  }
  if (TAEHset* document = pageObject->Document()) InstallPrintFactories(*document);
  Root = dynamic_cast<TAEHboxP*>(PageInstance->CreatePrintual(this));
  if (!Root) {
    Job->setError(QStringLiteral("La pagina non ha testo da stampare."));
    return false;
  }
  // A page after the first of a job starts on a sheet of its own.
  if (!Job->PrintedPages().empty()) Job->NewSheet();
  const int firstSheet = Job->SheetCount();
  Root->Print(*Job->Painter());
  Job->notePagePrinted(pageObject->Registered() ? MakeRef(KindOrdinal(TOggettiHel::testoHtml), PageIndex) : NoRef,
                       firstSheet);
  return true;
}
