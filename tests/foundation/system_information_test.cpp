// System information: the texts built from the system's answers, and the
// answers themselves within what any system gives.

#include "foundation/system_information.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <gtest/gtest.h>

TEST(SystemInformation, ProcessorTypesByNumberAndArchitecture) {
  const struct {
    int type;
    const char* name;
  } names[] = {{386, "386"}, {486, "486"}, {586, "Pentium"}, {4000, "MIPS"}, {21064, "ALPHA"}, {8664, ""}, {0, ""}};
  for (const auto& row : names) EXPECT_EQ(processorTypeName(row.type).toStdString(), row.name) << row.type;

  // The 32-bit and the 64-bit Intel names both answer 586, so either one is shown as "Pentium"
  // once passed through processorTypeName. An unnamed architecture gives 0, whose name is the
  // empty text tested above.
  EXPECT_EQ(processorTypeOfArchitecture("x86_64"), 586);
  EXPECT_EQ(processorTypeOfArchitecture("i386"), 586);
  EXPECT_EQ(processorTypeOfArchitecture("mips64"), 4000);
  EXPECT_EQ(processorTypeOfArchitecture("arm64"), 0);  // no name: ProcessorType stays empty
}

TEST(SystemInformation, VersionDateAndDriveTexts) {
  EXPECT_EQ(osVersionText("Linux", 6, 1, 76, "Debian GNU/Linux 12 (bookworm)").toStdString(),
            "Linux Version 6.1\r\n (Build 76: Debian GNU/Linux 12 (bookworm))");
  // A description of 200 characters is cut to 128. Measuring against the same text with an empty
  // description keeps the expected size right if the fixed wording changes.
  EXPECT_EQ(osVersionText("Linux", 6, 1, 0, QString(200, 'x')).size(), QString("Linux Version 6.1\r\n (Build 0: )").size() + 128);

  const QDate day(2024, 12, 31);
  EXPECT_EQ(dateTimeText(QDateTime(day, QTime(23, 59, 58))).toStdString(), "31/12/2024 23:59:58");
  EXPECT_EQ(dateTimeText(QDateTime(day, QTime(0, 0, 1))).toStdString(), "31/12/2024 00:00:01");
  EXPECT_EQ(dateTimeText(QDateTime(day, QTime(0, 0))).toStdString(), "31/12/2024");  // midnight: the date alone

  // The argument is counted on from C rather than being the number of letters: 0 still gives C, 2
  // gives C and two more, and 40 stops at Z.
  EXPECT_EQ(logicalDriveLetters(0).toStdString(), "C");
  EXPECT_EQ(logicalDriveLetters(2).toStdString(), "CDE");
  EXPECT_EQ(logicalDriveLetters(40).toStdString(), "CDEFGHIJKLMNOPQRSTUVWXYZ");
}

TEST(SystemInformation, TheProgramsOwnFileCarriesTheBuildsVersionAndOtherFilesNone) {
  TtvAPIThing api;
  TVSFixedFileInfo record;
  ASSERT_TRUE(api.GetFileVersion(QCoreApplication::applicationFilePath(), record));
  EXPECT_EQ(record.dwSignature, 0xFEEF04BDu);
  // The major number sits in the high word and the minor in the low one, so version 3.0 is stored
  // as 0x00030000.
  EXPECT_EQ(record.dwFileVersionMS >> 16, 3u);  // the project's version, 3.0.0
  EXPECT_EQ(record.dwFileVersionMS & 0xFFFF, 0u);
  EXPECT_EQ(record.dwProductVersionMS, record.dwFileVersionMS);

  TVSFixedFileInfo untouched;
  // Odd values are planted so that a failing call which cleared or half filled the record would
  // show up in the comparison with the copy.
  untouched.dwSignature = 7;
  untouched.dwFileVersionLS = 9;
  const TVSFixedFileInfo before = untouched;
  QTemporaryFile other;
  ASSERT_TRUE(other.open());
  // This file exists but carries no version, while the next path does not exist at all. Both must
  // answer false and leave the record as it was.
  EXPECT_FALSE(api.GetFileVersion(other.fileName(), untouched));
  EXPECT_FALSE(api.GetFileVersion("/no/such/file", untouched));
  EXPECT_EQ(untouched, before);
}

TEST(SystemInformation, AnswersLieWithinWhatAnySystemGives) {
  TtvAPIThing api;
  // These figures are filled in by Loaded(), so the order matters: read before it, they are 0.
  EXPECT_EQ(api.PageSize(), 0);  // not loaded yet
  EXPECT_EQ(api.NumberOfProcessors(), 0);
  api.Loaded();
  EXPECT_GE(api.PageSize(), 4096);
  EXPECT_GE(api.NumberOfProcessors(), 1);

  EXPECT_FALSE(api.UserName().isEmpty());
  EXPECT_LE(api.UserName().size(), 20);
  EXPECT_LE(api.ComputerName().size(), 15);
  EXPECT_TRUE(api.WindowsDirectory().isEmpty());
  EXPECT_EQ(api.CurrentDirectory(), QDir::currentPath());
  EXPECT_TRUE(api.TempPath().endsWith('/'));
  EXPECT_TRUE(api.LogicalDrives().startsWith('C'));
  EXPECT_TRUE(api.OSVersion().contains(" Version ")) << api.OSVersion().toStdString();
  EXPECT_TRUE(api.OSVersion().contains("\r\n (Build "));
  // The time part is optional because a moment falling exactly on midnight is written as the date
  // alone.
  const QRegularExpression dateTime("^\\d\\d/\\d\\d/\\d{4}( \\d\\d:\\d\\d:\\d\\d)?$");
  EXPECT_TRUE(dateTime.match(api.LocalTime()).hasMatch()) << api.LocalTime().toStdString();
  EXPECT_TRUE(dateTime.match(api.SystemTime()).hasMatch());

  EXPECT_GT(api.dwTotalPhys(), 0u);
  // Memory changes while the test runs, so just the order between the figures and their limits is
  // checked, not amounts.
  EXPECT_LE(api.dwAvailPhys(), api.dwTotalPhys());
  EXPECT_GE(api.dwMemoryLoad(), 0);
  EXPECT_LE(api.dwMemoryLoad(), 100);
  EXPECT_GE(api.dwTotalPageFile(), api.dwTotalPhys());
  EXPECT_LE(api.dwAvailPageFile(), api.dwTotalPageFile());
  EXPECT_GT(api.dwAvailVirtual(), 0u);
  EXPECT_LE(api.dwAvailVirtual(), api.dwTotalVirtual());
}
