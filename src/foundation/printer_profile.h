#pragma once
// Printer profiles: the printer, its paper settings and the page margins kept
// under a name, so that the next start prints the same way. A profile is a
// section of an INI file or a key of the user's settings store named
// "PrnSettings_" + the profile's name, holding
//
//   device, driver, port        texts (at most 80 characters)
//   dmPaperSize ... dmDuplex    the ten device-mode numbers, in that order
//   Left, Right, Top, Bottom    the margins, in the page-setup dialog's unit
//   PrnParsSaved                1: the profile is complete
//   outputFile                  the file the printer prints into (a PDF);
//                               only there when one is named
//
// The device-mode numbers keep the meaning they have in every stored profile:
// paper sizes are the DMPAPER numbers (9 A4, 1 Letter, ...; 256 a size of
// its own), lengths in tenths of a millimetre, orientation 1 portrait and 2
// landscape, colour 1 monochrome and 2 colour, duplex 1 none, 2 long edge and
// 3 short edge. Driver, port, scale, paper source and print quality are kept
// and written back as they were read; they do not steer the printer here.
//
// This file holds the plain rules (options, margins, paper, storage); the
// dialog that applies them to a printer is widgets/page_setup_dialog.h.

#include <QFlags>
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QString>

#include <optional>

enum TPageSetupFlags : unsigned {
  poDefaultMinMargins = 1u << 0,
  poDisableMargins = 1u << 1,
  poMargins = 1u << 2,
  poMinMargins = 1u << 3,
  poDisableOrientation = 1u << 4,
  poDisablePaper = 1u << 5,
  poDisablePrinter = 1u << 6,
  poHundredthsOfMillimeters = 1u << 7,
  poThousandthsOfInches = 1u << 8,
};
Q_DECLARE_FLAGS(TPageOptions, TPageSetupFlags)
Q_DECLARE_OPERATORS_FOR_FLAGS(TPageOptions)

// The options the dialog keeps when `wanted` is set over `held`: of the two
// minimum-margin choices and of the two units, a newly set one wins over the
// other (the default minimum and hundredths of a millimetre first).
TPageOptions ReducePageOptions(TPageOptions held, TPageOptions wanted);

// The unit of the margins under these options, and how many of it make one
// unit of Qt's page layout (100 for hundredths of a millimetre).
QPageLayout::Unit MarginLayoutUnit(TPageOptions options);
int MarginsPerLayoutUnit(TPageOptions options);

struct TPrinterDeviceMode {
  int dmPaperSize = 0;
  int dmPaperLength = 0;
  int dmPaperWidth = 0;
  int dmOrientation = 0;
  int dmScale = 0;
  int dmCopies = 0;
  int dmDefaultSource = 0;
  int dmPrintQuality = 0;
  int dmColor = 0;
  int dmDuplex = 0;

  bool operator==(const TPrinterDeviceMode&) const = default;
};

// The DMPAPER number for "a size of its own", given by length and width.
inline constexpr int DmPaperUser = 256;

// The paper a device mode names: its paper size number when that is a known
// size, else its width and length when both are set (1 to 32767 tenths of a
// millimetre, as a device mode holds them); an invalid size when it names
// neither.
QPageSize PageSizeOfDeviceMode(const TPrinterDeviceMode& mode);
// Writes the paper into the device mode: its number (DmPaperUser when the
// size has none) and its upright width and length in tenths of a millimetre.
void SetDeviceModePaper(TPrinterDeviceMode& mode, const QPageSize& size);
// 1 portrait, 2 landscape; nothing for any other number.
std::optional<QPageLayout::Orientation> OrientationOfDeviceMode(const TPrinterDeviceMode& mode);
int DeviceModeOrientation(QPageLayout::Orientation orientation);

struct PrinterProfile {
  QString device;
  QString driver;
  QString port;
  TPrinterDeviceMode mode;
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
  // Empty: the printer prints on paper.
  QString outputFile;

  bool operator==(const PrinterProfile&) const = default;
};

// "PrnSettings_" + the profile's name.
QString PrinterProfileSection(const QString& profile);

// Where profiles are kept: the INI file when one is named, else below the
// registry key of the current user when one is named, else nowhere.
struct PrinterProfileStore {
  QString iniFile;
  QString regString;
};

// Writes the profile; false when there is nowhere to write or the write
// failed.
bool SavePrinterProfile(const PrinterProfileStore& store, const QString& profile, const PrinterProfile& values);

// Reads a whole profile, or nothing. A missing "outputFile" is no file, in
// both stores (profiles written before files were printed into have none).
// - INI: nothing unless "PrnParsSaved" is true; a missing text is empty, a
//   missing device-mode number 0 and a missing margin 1000.
// - Registry: the key is opened (made when missing) and every value must be
//   there, "PrnParsSaved" included whatever it holds, with its type.
std::optional<PrinterProfile> LoadPrinterProfile(const PrinterProfileStore& store, const QString& profile);
