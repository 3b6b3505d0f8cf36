/*
 * Keeps named printer profiles in an INI file or the registry, and converts the stored numbers to
 * and from Qt's page types. SavePrinterProfile and LoadPrinterProfile choose the store and pass
 * the work to a helper for it; the helpers walk the same two field tables, so saving and loading
 * agree on the value names. PrnParsSaved is written last, and a profile without it does not load.
 * The option, paper and orientation functions are plain conversions that keep no state.
 */
#include "foundation/printer_profile.h"

#include "platform/ini_file.h"
#include "platform/registry.h"

#include <array>
#include <cmath>

namespace {

// The ten device-mode numbers, in the order a profile holds them.
struct ModeField {
  // Pairs a stored value's name with the member it belongs to, so one loop can read or write all
  // the numbers through the member pointer.
  const char* name;
  int TPrinterDeviceMode::*member;
};
// A row added here is saved and loaded in both stores without further code. Profiles saved before
// that lack the value: from an INI file it reads as 0, but from the registry the whole profile
// then fails to load. Renaming a row has the same effect.
constexpr std::array<ModeField, 10> ModeFields = {{
    {"dmPaperSize", &TPrinterDeviceMode::dmPaperSize},
    {"dmPaperLength", &TPrinterDeviceMode::dmPaperLength},
    {"dmPaperWidth", &TPrinterDeviceMode::dmPaperWidth},
    {"dmOrientation", &TPrinterDeviceMode::dmOrientation},
    {"dmScale", &TPrinterDeviceMode::dmScale},
    {"dmCopies", &TPrinterDeviceMode::dmCopies},
    {"dmDefaultSource", &TPrinterDeviceMode::dmDefaultSource},
    {"dmPrintQuality", &TPrinterDeviceMode::dmPrintQuality},
    {"dmColor", &TPrinterDeviceMode::dmColor},
    {"dmDuplex", &TPrinterDeviceMode::dmDuplex},
}};

// The four margins in the order they are written.
struct MarginField {
  const char* name;
  int PrinterProfile::*member;
};
constexpr std::array<MarginField, 4> MarginFields = {{
    {"Left", &PrinterProfile::left},
    {"Right", &PrinterProfile::right},
    {"Top", &PrinterProfile::top},
    {"Bottom", &PrinterProfile::bottom},
}};

// Applied only when saving: a device name of 95 characters comes back with its first 80, so the
// loaded profile no longer compares equal to the saved one. The output file name is not cut.
constexpr int MaxNameLength = 80;
// Used for INI files only. In hundredths of a millimetre it means 1000 / 100 = 10 mm, in
// thousandths of an inch 1000 / 1000 = 1 inch.
constexpr int MissingMargin = 1000;
const QString SavedFlag = QStringLiteral("PrnParsSaved");
// Written only when a file is named, so that a profile for paper stays as
// every reader of profiles knows it.
const QString OutputFileValue = QStringLiteral("outputFile");

QString name(const char* text) {
  return QString::fromLatin1(text);
}

bool saveToIni(const QString& fileName, const QString& section, const PrinterProfile& values) {
  platform::IniFile ini(fileName);
  // The && chain, carried on through ok in the loops, stops writing these values at the first
  // failure.
  bool ok = ini.writeString(section, QStringLiteral("device"), values.device.left(MaxNameLength)) &&
            ini.writeString(section, QStringLiteral("driver"), values.driver.left(MaxNameLength)) &&
            ini.writeString(section, QStringLiteral("port"), values.port.left(MaxNameLength));
  for (const ModeField& field : ModeFields) ok = ok && ini.writeInteger(section, name(field.name), values.mode.*field.member);
  for (const MarginField& field : MarginFields) ok = ok && ini.writeInteger(section, name(field.name), values.*field.member);
  // Deleting the value matters when a profile that printed into a file is saved again for paper:
  // the old file name would otherwise be loaded with it.
  if (values.outputFile.isEmpty()) ini.deleteKey(section, OutputFileValue);
  else ok = ok && ini.writeString(section, OutputFileValue, values.outputFile);
  // The flag is written only after every earlier write succeeded, so a first save that breaks off
  // leaves a section that does not load.
  return ok && ini.writeBool(section, SavedFlag, true);
}

bool saveToRegistry(const QString& key, const PrinterProfile& values) {
  // A RegistryError from any write leaves the block before the flag is reached and becomes a plain
  // false; other exceptions pass through to the caller.
  try {
    platform::Registry registry;
    if (!registry.openKey(key, true)) return false;
    registry.writeString(QStringLiteral("device"), values.device.left(MaxNameLength));
    registry.writeString(QStringLiteral("driver"), values.driver.left(MaxNameLength));
    registry.writeString(QStringLiteral("port"), values.port.left(MaxNameLength));
    for (const ModeField& field : ModeFields) registry.writeInteger(name(field.name), values.mode.*field.member);
    for (const MarginField& field : MarginFields) registry.writeInteger(name(field.name), values.*field.member);
    if (values.outputFile.isEmpty()) {
      if (registry.valueExists(OutputFileValue)) registry.deleteValue(OutputFileValue);
    } else {
      registry.writeString(OutputFileValue, values.outputFile);
    }
    registry.writeInteger(SavedFlag, 1);
    return true;
  } catch (const platform::RegistryError&) {
    return false;
  }
}

std::optional<PrinterProfile> loadFromIni(const QString& fileName, const QString& section) {
  const platform::IniFile ini(fileName);
  // Tested before anything else, because the reads below fill gaps with defaults and could not
  // tell an absent section from a stored one.
  if (!ini.readBool(section, SavedFlag, false)) return std::nullopt;
  PrinterProfile values;
  values.device = ini.readString(section, QStringLiteral("device"));
  values.driver = ini.readString(section, QStringLiteral("driver"));
  values.port = ini.readString(section, QStringLiteral("port"));
  for (const ModeField& field : ModeFields) values.mode.*field.member = ini.readInteger(section, name(field.name), 0);
  for (const MarginField& field : MarginFields)
    values.*field.member = ini.readInteger(section, name(field.name), MissingMargin);
  values.outputFile = ini.readString(section, OutputFileValue);
  return values;
}

std::optional<PrinterProfile> loadFromRegistry(const QString& key) {
  try {
    platform::Registry registry;
    if (!registry.openKey(key, true)) return std::nullopt;
    // Throws for a missing text, so that it ends in the same catch as a missing number and no
    // partly filled profile is returned.
    const auto text = [&](const QString& valueName) -> QString {
      if (!registry.valueExists(valueName)) throw platform::RegistryError("missing value");
      return registry.readString(valueName);
    };
    PrinterProfile values;
    values.device = text(QStringLiteral("device"));
    values.driver = text(QStringLiteral("driver"));
    values.port = text(QStringLiteral("port"));
    // readInteger throws for a missing value or one of another type.
    for (const ModeField& field : ModeFields) values.mode.*field.member = registry.readInteger(name(field.name));
    for (const MarginField& field : MarginFields) values.*field.member = registry.readInteger(name(field.name));
    if (!registry.valueExists(SavedFlag)) return std::nullopt;
    if (registry.valueExists(OutputFileValue)) values.outputFile = registry.readString(OutputFileValue);
    return values;
  } catch (const platform::RegistryError&) {
    return std::nullopt;
  }
}

} // namespace

// Starts from the wanted options and removes the loser of each pair. With poMinMargins held and
// both minimum choices wanted, only poDefaultMinMargins is new, so poMinMargins goes. A pair in
// which neither is new passes unchanged.
TPageOptions ReducePageOptions(TPageOptions held, TPageOptions wanted) {
  const auto newlySet = [&](TPageSetupFlags flag) { return wanted.testFlag(flag) && !held.testFlag(flag); };
  TPageOptions options = wanted;
  if (newlySet(poDefaultMinMargins)) options &= ~TPageOptions(poMinMargins);
  // Looks at the reduced options as well: when both choices are new, the line above has already
  // removed poMinMargins, and without this test the default would be removed too, leaving neither.
  // The units below work the same way.
  if (options.testFlag(poMinMargins) && newlySet(poMinMargins)) options &= ~TPageOptions(poDefaultMinMargins);
  if (newlySet(poHundredthsOfMillimeters)) options &= ~TPageOptions(poThousandthsOfInches);
  if (options.testFlag(poThousandthsOfInches) && newlySet(poThousandthsOfInches))
    options &= ~TPageOptions(poHundredthsOfMillimeters);
  return options;
}

// Millimetres are the fallback when neither unit flag is set. This must test the same flag as
// MarginsPerLayoutUnit, since the two results are used together.
QPageLayout::Unit MarginLayoutUnit(TPageOptions options) {
  return options.testFlag(poThousandthsOfInches) ? QPageLayout::Inch : QPageLayout::Millimeter;
}

// Dividing a stored margin by this gives the layout's unit: 500 hundredths of a millimetre are 5
// mm, 250 thousandths of an inch are 0.25 inch.
int MarginsPerLayoutUnit(TPageOptions options) {
  return options.testFlag(poThousandthsOfInches) ? 1000 : 100;
}

QPageSize PageSizeOfDeviceMode(const TPrinterDeviceMode& mode) {
  // A known number wins over the lengths: 9 gives A4 whatever they say. DmPaperUser and unknown
  // numbers go on to the lengths, where 1000 by 1500 gives 100 by 150 mm.
  if (mode.dmPaperSize > 0 && mode.dmPaperSize != DmPaperUser) {
    const QPageSize::PageSizeId id = QPageSize::id(mode.dmPaperSize);
    if (id != QPageSize::Custom) return QPageSize(id);
  }
  // The device mode holds its lengths in 16 bits: anything longer was never
  // a paper.
  constexpr int MaxLength = 32767;
  if (mode.dmPaperWidth > 0 && mode.dmPaperLength > 0 && mode.dmPaperWidth <= MaxLength &&
      mode.dmPaperLength <= MaxLength)
    return QPageSize(QSizeF(mode.dmPaperWidth / 10.0, mode.dmPaperLength / 10.0), QPageSize::Millimeter);
  return QPageSize();
}

// An invalid size leaves the device mode untouched. A4 is stored as number 9, width 2100 and
// length 2970; the lengths are written for numbered sizes too.
void SetDeviceModePaper(TPrinterDeviceMode& mode, const QPageSize& size) {
  if (!size.isValid()) return;
  const int number = size.windowsId();
  mode.dmPaperSize = number > 0 ? number : DmPaperUser;
  const QSizeF millimetres = size.size(QPageSize::Millimeter);
  // Rounded, not cut, because a product such as 215.9 * 10 may come out a hair below the whole
  // number.
  mode.dmPaperWidth = static_cast<int>(std::lround(millimetres.width() * 10));
  mode.dmPaperLength = static_cast<int>(std::lround(millimetres.height() * 10));
}

// The 0 of a fresh device mode gives nothing, so a caller can tell "not set" from portrait.
std::optional<QPageLayout::Orientation> OrientationOfDeviceMode(const TPrinterDeviceMode& mode) {
  if (mode.dmOrientation == 1) return QPageLayout::Portrait;
  if (mode.dmOrientation == 2) return QPageLayout::Landscape;
  return std::nullopt;
}

int DeviceModeOrientation(QPageLayout::Orientation orientation) {
  return orientation == QPageLayout::Landscape ? 2 : 1;
}

QString PrinterProfileSection(const QString& profile) {
  return QStringLiteral("PrnSettings_") + profile;
}

// The INI file wins when both places are named, and a failed write to it is not tried again in the
// registry.
bool SavePrinterProfile(const PrinterProfileStore& store, const QString& profile, const PrinterProfile& values) {
  if (!store.iniFile.isEmpty()) return saveToIni(store.iniFile, PrinterProfileSection(profile), values);
  // With "Software\App" and the profile "Labels" the key is "Software\App\PrnSettings_Labels".
  if (!store.regString.isEmpty())
    return saveToRegistry(store.regString + u'\\' + PrinterProfileSection(profile), values);
  return false;
}

// Chooses in the same order as SavePrinterProfile, so a profile is looked for where it was saved;
// one that is absent from the INI file is not sought in the registry.
std::optional<PrinterProfile> LoadPrinterProfile(const PrinterProfileStore& store, const QString& profile) {
  if (!store.iniFile.isEmpty()) return loadFromIni(store.iniFile, PrinterProfileSection(profile));
  if (!store.regString.isEmpty()) return loadFromRegistry(store.regString + u'\\' + PrinterProfileSection(profile));
  return std::nullopt;
}
