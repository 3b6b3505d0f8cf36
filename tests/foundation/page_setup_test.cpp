// Page setup and printer profiles: the option and margin rules, the paper
// numbers, the profile store in INI files and the registry, and the dialog
// applying profiles to the program's printer (a PDF printer here: no real
// printer is needed) and running Qt's page-setup dialog offscreen.

#include "foundation/option_store.h"
#include "foundation/printer_profile.h"
#include "foundation/scoped_override.h"
#include "foundation/widgets/page_setup_dialog.h"
#include "platform/ini_file.h"
#include "platform/registry.h"

#include "modal_dialogs.h"
#include "test_support.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(PageSetupOptions, ANewlySetChoiceWinsOverItsRival) {
  const struct {
    const char* name;
    TPageOptions held, wanted, kept;
  } rows[] = {
      {"creation", {}, poDefaultMinMargins | poMargins | poMinMargins | poHundredthsOfMillimeters,
       poDefaultMinMargins | poMargins | poHundredthsOfMillimeters},
      {"minimum replaces default", poDefaultMinMargins, poMinMargins, poMinMargins},
      {"both at once", {}, poDefaultMinMargins | poMinMargins, poDefaultMinMargins},
      {"minimum added", poDefaultMinMargins, poDefaultMinMargins | poMinMargins, poMinMargins},
      {"both units at once", {}, poHundredthsOfMillimeters | poThousandthsOfInches, poHundredthsOfMillimeters},
      {"inches added", poHundredthsOfMillimeters, poHundredthsOfMillimeters | poThousandthsOfInches,
       poThousandthsOfInches},
      {"unchanged", poMinMargins | poThousandthsOfInches, poMinMargins | poThousandthsOfInches,
       poMinMargins | poThousandthsOfInches},
  };
  for (const auto& row : rows) EXPECT_EQ(ReducePageOptions(row.held, row.wanted), row.kept) << row.name;
}

TEST(PageSetupPaper, DeviceModeNumbersMapToPageSizes) {
  const struct {
    int size, length, width;
    QPageSize expected;
  } rows[] = {
      {9, 0, 0, QPageSize(QPageSize::A4)},
      {1, 0, 0, QPageSize(QPageSize::Letter)},
      {11, 2970, 2100, QPageSize(QPageSize::A5)},  // the number wins over the lengths
      {8, 0, 0, QPageSize(QPageSize::A3)},
      {5, 0, 0, QPageSize(QPageSize::Legal)},
      {DmPaperUser, 1500, 1000, QPageSize(QSizeF(100, 150), QPageSize::Millimeter)},
      {9999, 1500, 1000, QPageSize(QSizeF(100, 150), QPageSize::Millimeter)},
      {0, 0, 0, QPageSize()},
      {DmPaperUser, 0, 1000, QPageSize()},
      {DmPaperUser, 2147483647, 1000, QPageSize()},
      {-9, -1500, 1000, QPageSize()},
  };
  for (const auto& row : rows) {
    TPrinterDeviceMode mode;
    mode.dmPaperSize = row.size;
    mode.dmPaperLength = row.length;
    mode.dmPaperWidth = row.width;
    const QPageSize size = PageSizeOfDeviceMode(mode);
    EXPECT_EQ(size.isValid(), row.expected.isValid()) << row.size;
    if (row.expected.isValid()) {
      EXPECT_TRUE(size.isEquivalentTo(row.expected)) << row.size << " " << size.name().toStdString();
    }
  }

  const struct {
    QPageSize size;
    int number, length, width;
  } back[] = {
      {QPageSize(QPageSize::A4), 9, 2970, 2100},
      {QPageSize(QPageSize::Letter), 1, 2794, 2159},
      {QPageSize(QSizeF(100, 150), QPageSize::Millimeter), DmPaperUser, 1500, 1000},
      {QPageSize(QPageSize::A0), DmPaperUser, 11890, 8410},  // a size without a number
  };
  for (const auto& row : back) {
    TPrinterDeviceMode mode;
    SetDeviceModePaper(mode, row.size);
    EXPECT_EQ(mode.dmPaperSize, row.number) << row.size.name().toStdString();
    EXPECT_EQ(mode.dmPaperLength, row.length) << row.size.name().toStdString();
    EXPECT_EQ(mode.dmPaperWidth, row.width) << row.size.name().toStdString();
  }

  TPrinterDeviceMode mode;
  mode.dmOrientation = 2;
  EXPECT_EQ(OrientationOfDeviceMode(mode), QPageLayout::Landscape);
  mode.dmOrientation = 0;
  EXPECT_EQ(OrientationOfDeviceMode(mode), std::nullopt);
  EXPECT_EQ(DeviceModeOrientation(QPageLayout::Portrait), 1);
}

namespace {

PrinterProfile sampleProfile() {
  PrinterProfile profile;
  profile.device = QStringLiteral("Ufficio");
  profile.driver = QStringLiteral("HP LaserJet 4");
  profile.port = QStringLiteral("USB001:");
  profile.mode = {11, 2100, 1480, 2, 90, 2, 15, 300, 1, 3};
  profile.left = 1500;
  profile.right = 1000;
  profile.top = 1200;
  profile.bottom = 800;
  return profile;
}

QString registryKey(const QString& profile) {
  return QLatin1String(PrinterProfilesKey) + u'\\' + PrinterProfileSection(profile);
}

} // namespace

TEST(PrinterProfileStore, IniProfilesAreWrittenInOrderAndReadBack) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("stampa.ini"));
  const PrinterProfileStore store{file, QLatin1String(PrinterProfilesKey)};
  ASSERT_TRUE(SavePrinterProfile(store, QStringLiteral("PrinterSettings1"), sampleProfile()));

  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(),
            "[PrnSettings_PrinterSettings1]\r\ndevice=Ufficio\r\ndriver=HP LaserJet 4\r\nport=USB001:\r\n"
            "dmPaperSize=11\r\ndmPaperLength=2100\r\ndmPaperWidth=1480\r\ndmOrientation=2\r\ndmScale=90\r\n"
            "dmCopies=2\r\ndmDefaultSource=15\r\ndmPrintQuality=300\r\ndmColor=1\r\ndmDuplex=3\r\n"
            "Left=1500\r\nRight=1000\r\nTop=1200\r\nBottom=800\r\nPrnParsSaved=1\r\n");
  // With an INI file named, the registry is left alone.
  EXPECT_FALSE(platform::Registry().keyExists(registryKey(QStringLiteral("PrinterSettings1"))));
  EXPECT_EQ(LoadPrinterProfile(store, QStringLiteral("PrinterSettings1")), sampleProfile());
  EXPECT_EQ(LoadPrinterProfile(store, QStringLiteral("altro")), std::nullopt);

  // Only a profile marked complete loads; a margin missing reads 1000, a
  // device-mode number 0.
  platform::IniFile ini(file);
  ini.deleteKey(QStringLiteral("PrnSettings_PrinterSettings1"), QStringLiteral("Left"));
  ini.deleteKey(QStringLiteral("PrnSettings_PrinterSettings1"), QStringLiteral("dmScale"));
  const auto partial = LoadPrinterProfile(store, QStringLiteral("PrinterSettings1"));
  ASSERT_TRUE(partial);
  EXPECT_EQ(partial->left, 1000);
  EXPECT_EQ(partial->mode.dmScale, 0);
  EXPECT_EQ(partial->top, 1200);
  ini.writeString(QStringLiteral("PrnSettings_PrinterSettings1"), QStringLiteral("PrnParsSaved"), QStringLiteral("0"));
  EXPECT_EQ(LoadPrinterProfile(store, QStringLiteral("PrinterSettings1")), std::nullopt);

  // Nowhere to keep it: nothing saved, nothing loaded.
  EXPECT_FALSE(SavePrinterProfile({}, QStringLiteral("PrinterSettings1"), sampleProfile()));
  EXPECT_EQ(LoadPrinterProfile({}, QStringLiteral("PrinterSettings1")), std::nullopt);
}

TEST(PrinterProfileStore, RegistryProfilesNeedEveryValue) {
  const PrinterProfileStore store{QString(), QLatin1String(PrinterProfilesKey)};
  ASSERT_TRUE(SavePrinterProfile(store, QStringLiteral("PrinterSettings1"), sampleProfile()));
  platform::Registry registry;
  ASSERT_TRUE(registry.openKey(registryKey(QStringLiteral("PrinterSettings1")), false));
  EXPECT_EQ(registry.readInteger(QStringLiteral("PrnParsSaved")), 1);
  EXPECT_EQ(registry.readInteger(QStringLiteral("dmDuplex")), 3);
  EXPECT_EQ(registry.readString(QStringLiteral("port")), "USB001:");
  EXPECT_EQ(LoadPrinterProfile(store, QStringLiteral("PrinterSettings1")), sampleProfile());

  // "PrnParsSaved" only has to be there.
  registry.writeInteger(QStringLiteral("PrnParsSaved"), 0);
  EXPECT_TRUE(LoadPrinterProfile(store, QStringLiteral("PrinterSettings1")));
  registry.writeString(QStringLiteral("Left"), QStringLiteral("1500"));  // another type
  EXPECT_EQ(LoadPrinterProfile(store, QStringLiteral("PrinterSettings1")), std::nullopt);
  registry.writeInteger(QStringLiteral("Left"), 1500);
  registry.deleteValue(QStringLiteral("driver"));
  EXPECT_EQ(LoadPrinterProfile(store, QStringLiteral("PrinterSettings1")), std::nullopt);
  EXPECT_EQ(LoadPrinterProfile(store, QStringLiteral("nessuno")), std::nullopt);
}

namespace {

// Puts the program's printer back as each test found it; a printer found
// missing (NoPrinter, which a dialog latches) counts for one test only.
class PageSetupDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { layout_ = Printer()->pageLayout(); }
  void TearDown() override {
    Printer()->setPageLayout(layout_);
    Printer()->setCopyCount(1);
  }
  const ScopedOverride<bool> printerFound_{NoPrinter, false};

  // A complete INI profile for the printer at hand (the PDF printer).
  void writeProfile(const QString& name, PrinterProfile profile) {
    profile.device = Printer()->printerName();
    ASSERT_TRUE(SavePrinterProfile({file(), QString()}, name, profile));
  }
  QString file() const { return dir_.filePath(QStringLiteral("profili.ini")); }

  QTemporaryDir dir_;
  QPageLayout layout_;
};

} // namespace

TEST_F(PageSetupDialogTest, MarginsBelowTheirMinimumAreNotTaken) {
  TPageSetupDialog setup;
  EXPECT_EQ(setup.Options(), poDefaultMinMargins | poMargins | poHundredthsOfMillimeters);
  EXPECT_EQ(setup.MarginLeft(), 1);
  EXPECT_EQ(setup.MinMarginLeft(), 0);
  EXPECT_TRUE(setup.ProfileName().isEmpty());
  setup.SetMarginLeft(10);
  setup.SetMinMarginLeft(10);
  setup.SetMarginLeft(5);
  EXPECT_EQ(setup.MarginLeft(), 10);
  setup.SetMinMarginLeft(20);
  EXPECT_EQ(setup.MinMarginLeft(), 10);
  setup.SetMarginBottom(-3);
  EXPECT_EQ(setup.MarginBottom(), 1);
}

TEST_F(PageSetupDialogTest, ALoadedProfileSteersThePrinterAndIsSavedBackWhole) {
  PrinterProfile profile = sampleProfile();
  profile.left = 1500;
  writeProfile(QStringLiteral("PrinterSettings1"), profile);

  TPageSetupDialog setup;
  setup.SetIniFile(file());
  ASSERT_TRUE(setup.LoadPrinterSettings(QStringLiteral("PrinterSettings1")));
  EXPECT_EQ(setup.ProfileName(), "PrinterSettings1");
  QPrinter* printer = setup.printer();
  EXPECT_EQ(printer->pageLayout().pageSize().id(), QPageSize::A5);
  EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_EQ(printer->copyCount(), 2);
  EXPECT_EQ(printer->colorMode(), QPrinter::GrayScale);
  // A PDF printer prints one side only and says so.
  const bool twoSided = printer->duplex() == QPrinter::DuplexShortSide;
  if (!twoSided) {
    EXPECT_EQ(printer->duplex(), QPrinter::DuplexNone);
  }
  EXPECT_EQ(setup.MarginLeft(), 1500);
  EXPECT_EQ(setup.MarginBottom(), 800);
  // The page metrics follow the printer's printable page.
  EXPECT_EQ(setup.PaperWidth(), printer->widthMM() * 100);
  EXPECT_GT(setup.PaperWidth(), setup.PaperHeight());
  EXPECT_FLOAT_EQ(setup.PixelsPerHundredthX(), static_cast<float>(printer->width()) / setup.PaperWidth());

  // Saved again into the section it came from, with what Qt does not steer
  // (driver, port, scale, source, quality) given back as it was read.
  setup.SetMarginTop(2000);
  setup.SavePrinterSettings();
  const auto saved = LoadPrinterProfile({file(), QString()}, QStringLiteral("PrinterSettings1"));
  ASSERT_TRUE(saved);
  profile.device = printer->printerName();
  profile.top = 2000;
  profile.mode.dmDuplex = twoSided ? 3 : 1;
  EXPECT_EQ(*saved, profile);
  EXPECT_EQ(platform::IniFile(file()).readSections(), QStringList{"PrnSettings_PrinterSettings1"});
}

TEST_F(PageSetupDialogTest, AProfileThatCannotBeReadWholeChangesNothing) {
  // In the registry with one value missing.
  TPageSetupDialog setup;
  setup.SetRegString(QLatin1String(PrinterProfilesKey));
  setup.SetMarginLeft(700);
  PrinterProfile profile = sampleProfile();
  profile.device = Printer()->printerName();
  ASSERT_TRUE(SavePrinterProfile({QString(), setup.RegString()}, QStringLiteral("PrinterSettings1"), profile));
  platform::Registry registry;
  ASSERT_TRUE(registry.openKey(registryKey(QStringLiteral("PrinterSettings1")), false));
  registry.deleteValue(QStringLiteral("Bottom"));

  const QPageLayout before = Printer()->pageLayout();
  EXPECT_FALSE(setup.LoadPrinterSettings(QStringLiteral("PrinterSettings1")));
  EXPECT_TRUE(Printer()->pageLayout().isEquivalentTo(before));
  EXPECT_EQ(Printer()->copyCount(), 1);
  EXPECT_EQ(setup.MarginLeft(), 700);
  EXPECT_TRUE(setup.ProfileName().isEmpty());

  // A printer that is not installed here: no profile of this machine.
  profile.device = QStringLiteral("Stampante che non c'è");
  ASSERT_TRUE(SavePrinterProfile({QString(), setup.RegString()}, QStringLiteral("PrinterSettings1"), profile));
  EXPECT_FALSE(setup.LoadPrinterSettings(QStringLiteral("PrinterSettings1")));
  EXPECT_TRUE(Printer()->pageLayout().isEquivalentTo(before));
  EXPECT_EQ(setup.MarginLeft(), 700);
}

TEST_F(PageSetupDialogTest, WithoutAPrinterNothingHappens) {
  writeProfile(QStringLiteral("PrinterSettings1"), sampleProfile());
  TPageSetupDialog setup;
  setup.SetIniFile(dir_.filePath(QStringLiteral("altro.ini")));
  const ScopedOverride noPrinter(NoPrinter, true);
  setup.SavePrinterSettings();
  EXPECT_FALSE(QFile::exists(setup.IniFile()));
  setup.SetIniFile(file());
  EXPECT_FALSE(setup.LoadPrinterSettings(QStringLiteral("PrinterSettings1")));
  EXPECT_FALSE(setup.Execute());  // returns at once, nothing shown
}

TEST_F(PageSetupDialogTest, TheDialogEditsMarginsAndPaperAndLeavesThePrintersMarginsAlone) {
  TPageSetupDialog setup;
  setup.SetMarginLeft(1000);
  setup.SetMarginTop(1000);
  setup.SetMarginRight(1000);
  setup.SetMarginBottom(1000);
  const QMarginsF printerMargins = Printer()->pageLayout().margins(QPageLayout::Millimeter);

  modal::whenShown([](QDialog* dialog) {
    auto* unit = dialog->findChild<QComboBox*>(QStringLiteral("unitCombo"));
    unit->setCurrentIndex(unit->findData(QVariant::fromValue(QPageLayout::Millimeter)));
    auto* left = dialog->findChild<QDoubleSpinBox*>(QStringLiteral("leftMargin"));
    EXPECT_DOUBLE_EQ(left->value(), 10.0);  // the dialog's margins, in millimetres
    left->setValue(25);
    auto* paper = dialog->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
    paper->setCurrentIndex(paper->findText(QStringLiteral("A5")));
    dialog->accept();
  });
  EXPECT_TRUE(setup.Execute());
  EXPECT_EQ(setup.MarginLeft(), 2500);
  EXPECT_EQ(setup.MarginTop(), 1000);
  EXPECT_EQ(Printer()->pageLayout().pageSize().id(), QPageSize::A5);
  EXPECT_EQ(Printer()->pageLayout().margins(QPageLayout::Millimeter), printerMargins);
  EXPECT_EQ(setup.PaperWidth(), Printer()->widthMM() * 100);
  EXPECT_EQ(setup.CurrentProfile().mode.dmPaperSize, 11);

  // Cancelled: the margins stay; with the margins disabled they cannot be
  // edited at all.
  setup.SetOptions(setup.Options() | poDisableMargins);
  modal::whenShown([](QDialog* dialog) {
    auto* left = dialog->findChild<QDoubleSpinBox*>(QStringLiteral("leftMargin"));
    EXPECT_FALSE(left->isEnabled());
    left->setValue(40);
    dialog->reject();
  });
  EXPECT_FALSE(setup.Execute());
  EXPECT_EQ(setup.MarginLeft(), 2500);

  // In thousandths of an inch the margins come back unchanged.
  setup.SetOptions(poMargins | poThousandthsOfInches);
  setup.SetMarginLeft(1000);
  modal::whenShown([](QDialog* dialog) { dialog->accept(); });
  EXPECT_TRUE(setup.Execute());
  EXPECT_EQ(setup.MarginLeft(), 1000);
  EXPECT_EQ(setup.MarginTop(), 1000);
}

// Margins that overlap or run off the paper keep the dialog open with a word
// to the author, as the system's page set-up does; the paper is measured as
// turned (A5 across is 210 mm wide and 148 mm high).
TEST_F(PageSetupDialogTest, MarginsThatLeaveNoRoomOnThePaperAreRefused) {
  testing_support::MessageScript messages;
  TPageSetupDialog setup;
  for (auto set : {&TPageSetupDialog::SetMarginLeft, &TPageSetupDialog::SetMarginTop,
                   &TPageSetupDialog::SetMarginRight, &TPageSetupDialog::SetMarginBottom})
    (setup.*set)(1000);

  struct Margins {
    double left, top, right, bottom;
    bool fits;
  };
  const Margins tries[] = {
      {100, 10, 120, 10, false},  // 220 mm across on 210
      {100, 10, 110, 10, false},  // exactly the paper's width: nothing left
      {10, 80, 10, 70, false},    // 150 mm down on 148 (fits the paper upright)
      {100, 70, 100, 70, true},   // 10 mm across, 8 mm down are left
  };
  std::vector<bool> closed;
  modal::whenShown([&tries, &closed](QDialog* dialog) {
    auto* unit = dialog->findChild<QComboBox*>(QStringLiteral("unitCombo"));
    unit->setCurrentIndex(unit->findData(QVariant::fromValue(QPageLayout::Millimeter)));
    auto* paper = dialog->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
    paper->setCurrentIndex(paper->findText(QStringLiteral("A5")));
    dialog->findChild<QRadioButton*>(QStringLiteral("landscape"))->click();
    const auto field = [dialog](const char* name) {
      return dialog->findChild<QDoubleSpinBox*>(QString::fromLatin1(name));
    };
    for (const Margins& m : tries) {
      field("leftMargin")->setValue(m.left);
      field("topMargin")->setValue(m.top);
      field("rightMargin")->setValue(m.right);
      field("bottomMargin")->setValue(m.bottom);
      dialog->accept();
      closed.push_back(!dialog->isVisible());
      if (closed.back()) break;
    }
  });
  EXPECT_TRUE(setup.Execute());
  ASSERT_EQ(closed.size(), std::size(tries));
  for (std::size_t i = 0; i < closed.size(); ++i) EXPECT_EQ(closed[i], tries[i].fits) << "try " << i;
  ASSERT_EQ(messages.boxes().size(), 3u);
  EXPECT_EQ(messages.boxes()[0].text, MarginsOffPaperText());
  EXPECT_EQ(setup.MarginLeft(), 10000);
  EXPECT_EQ(setup.MarginTop(), 7000);
  EXPECT_EQ(Printer()->pageLayout().pageSize().id(), QPageSize::A5);
}

// A printer printing into a PDF file keeps its file in the profile; a profile
// written before files were printed into has none and still loads. The first
// set-up on a machine has nothing to load: it is saved under the name given,
// which the next load finds.
TEST_F(PageSetupDialogTest, AProfileKeepsTheFileThePrinterPrintsInto) {
  const QString before = Printer()->outputFileName();
  const QString pdf = dir_.filePath(QStringLiteral("stampa.pdf"));
  TPageSetupDialog setup;
  setup.SetRegString(QLatin1String(PrinterProfilesKey));
  EXPECT_FALSE(setup.LoadPrinterSettings(QStringLiteral("PrinterSettings1")));
  Printer()->setOutputFileName(pdf);
  setup.SetMarginLeft(1800);
  setup.SavePrinterSettingsAs(QStringLiteral("PrinterSettings1"));
  EXPECT_EQ(setup.ProfileName(), "PrinterSettings1");
  const auto saved = LoadPrinterProfile({QString(), setup.RegString()}, QStringLiteral("PrinterSettings1"));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->outputFile, pdf);
  EXPECT_EQ(saved->left, 1800);

  Printer()->setOutputFileName(QString());
  TPageSetupDialog next;
  next.SetRegString(QLatin1String(PrinterProfilesKey));
  ASSERT_TRUE(next.LoadPrinterSettings(QStringLiteral("PrinterSettings1")));
  EXPECT_EQ(Printer()->outputFileName(), pdf);
  EXPECT_EQ(Printer()->outputFormat(), QPrinter::PdfFormat);
  EXPECT_EQ(next.MarginLeft(), 1800);

  // Back on paper: the file goes from the profile.
  Printer()->setOutputFileName(QString());
  next.SavePrinterSettings();
  platform::Registry registry;
  ASSERT_TRUE(registry.openKey(registryKey(QStringLiteral("PrinterSettings1")), false));
  EXPECT_FALSE(registry.valueExists(QStringLiteral("outputFile")));
  EXPECT_TRUE(LoadPrinterProfile({QString(), next.RegString()}, QStringLiteral("PrinterSettings1")));

  // In an INI file alike; a section without the value is on paper.
  const PrinterProfileStore ini{file(), QString()};
  PrinterProfile profile = sampleProfile();
  profile.outputFile = pdf;
  ASSERT_TRUE(SavePrinterProfile(ini, QStringLiteral("PrinterSettings1"), profile));
  EXPECT_EQ(LoadPrinterProfile(ini, QStringLiteral("PrinterSettings1")), profile);
  profile.outputFile.clear();
  ASSERT_TRUE(SavePrinterProfile(ini, QStringLiteral("PrinterSettings1"), profile));
  EXPECT_EQ(platform::IniFile(file()).readString(QStringLiteral("PrnSettings_PrinterSettings1"),
                                                 QStringLiteral("outputFile"), QStringLiteral("none")),
            "none");
  EXPECT_EQ(LoadPrinterProfile(ini, QStringLiteral("PrinterSettings1")), profile);
  Printer()->setOutputFileName(before);
}

// Confirming the printer set-up keeps a paper of the author's own size (Qt's
// dialog would put its default paper in its place); a paper chosen in the
// printer's properties is taken. The set-up offers no range of pages and no
// reverse order.
TEST_F(PageSetupDialogTest, ThePrinterSetUpKeepsThePaperUnlessAnotherIsChosen) {
  const QString before = Printer()->outputFileName();
  Printer()->setOutputFileName(dir_.filePath(QStringLiteral("stampa.pdf")));
  const QPageSize own(QSizeF(120, 150), QPageSize::Millimeter);
  Printer()->setPageSize(own);
  Printer()->setPageOrientation(QPageLayout::Landscape);
  TPrinterSetupDialog setup;

  modal::whenShown([](QDialog* dialog) {
    // Nothing prints a range of pages or the sheets in reverse: the dialog
    // offers neither.
    for (const char* part : {"gbPrintRange", "reverse"}) {
      auto* offered = dialog->findChild<QWidget*>(QString::fromLatin1(part));
      ASSERT_NE(offered, nullptr) << part;
      EXPECT_TRUE(offered->isHidden()) << part;
    }
    dialog->accept();
  });
  EXPECT_TRUE(setup.Execute());
  EXPECT_TRUE(Printer()->pageLayout().pageSize().isEquivalentTo(own));
  EXPECT_EQ(Printer()->pageLayout().orientation(), QPageLayout::Landscape);

  modal::whenShown([](QDialog* dialog) {
    modal::whenShown([](QDialog* properties) {
      auto* paper = properties->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
      ASSERT_NE(paper, nullptr);
      paper->setCurrentIndex(paper->findText(QStringLiteral("A5")));
      properties->accept();
    });
    auto* open = dialog->findChild<QPushButton*>(QStringLiteral("properties"));
    ASSERT_NE(open, nullptr);
    open->click();
    dialog->accept();
  });
  EXPECT_TRUE(setup.Execute());
  EXPECT_EQ(Printer()->pageLayout().pageSize().id(), QPageSize::A5);
  Printer()->setOutputFileName(before);
}
