// The LIST parser: one line at a time (a table of layouts) and a whole
// listing read entry by entry.

#include "publishing/ftp_connection.h"
#include "publishing/ftp_listing.h"
#include "publishing/ftp_replies.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// Day zero of the stored dates. A date is a double: whole days since this day plus the time as a
// fraction of a day, so 2026-06-15 is 46188 and its noon 46188.5.
const QDate Epoch(1899, 12, 30);

// 2026-06-15, the "today" every parse of these tests sees.
const double Today = double(Epoch.daysTo(QDate(2026, 6, 15)));

// Turns a stored date back into a calendar date and time, so that the table can state dates as
// text. The whole part picks the day and the rest becomes minutes: 0.4375 * 1440 = 630, which is
// 10:30.
QDateTime toDateTime(double stored) {
  const qint64 days = qint64(stored);
  // Adding 0.5 before the cut rounds to the nearest minute. 09:05 has no exact binary fraction,
  // and a result just under 545 minutes would otherwise read as 09:04.
  const int minutes = int((stored - double(days)) * 1440.0 + 0.5);
  return QDateTime(Epoch.addDays(days), QTime(0, 0).addSecs(minutes * 60));
}

// One line to parse and the record it must give. In the rows, kind 1 is a folder, 2 a file, 3 a
// link; 0 means the line gives no entry, and then an empty name and size 0 are expected.
struct LineCase {
  const char* label;
  const char* line;
  int kind;
  const char* name;
  int size;
  const char* date;  // "yyyy-MM-dd hh:mm", or "" when the date stays as it was
};

class ListLineTable : public ::testing::TestWithParam<LineCase> {};

// Runs once per row on a fresh record. Today is fixed, so a date written without a year comes out
// the same on whatever day the tests run.
TEST_P(ListLineTable, GivesTheEntry) {
  const LineCase& c = GetParam();
  T_Filedata record;
  record.Date = 12345.5;  // what the record held before the line
  ParseListLine(QString::fromUtf8(c.line), record, Today);
  EXPECT_EQ(record.Kind, c.kind);
  EXPECT_EQ(record.Name, QString::fromUtf8(c.name));
  EXPECT_EQ(record.Size, c.size);
  if (c.kind == 0) return;
  // An empty date means the parser must leave the field alone even though the line is an entry.
  // 12345.5 is exact in binary, so plain equality will do.
  if (*c.date == 0)
    EXPECT_EQ(record.Date, 12345.5);
  else
    EXPECT_EQ(toDateTime(record.Date).toString(QStringLiteral("yyyy-MM-dd hh:mm")), QString::fromLatin1(c.date));
}

// Unix rows with a time but no year take 2026, the year of Today; rows with a year get midnight. A
// Unix size that is not a number becomes 1 and the line still counts, while in a DOS line it voids
// the entry; a size beyond 32 bits stops at 2147483647. Two-digit DOS years fall in either century
// (98 is 1998, 09 is 2009), and 12:05AM is 00:05. The labels become test names, so they must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Lines, ListLineTable,
    ::testing::Values(
        LineCase{"unix_folder_with_blank_in_name", "drwxr-xr-x   2 ftp      ftp          4096 Jan 14 10:30 My folder",
                 1, "My folder", 4096, "2026-01-14 10:30"},
        LineCase{"unix_file_with_year", "-rw-r--r--   1 ftp      ftp         12345 Dec  3  2009 index.htm", 2,
                 "index.htm", 12345, "2009-12-03 00:00"},
        LineCase{"unix_link", "lrwxrwxrwx   1 ftp      ftp            11 Mar 22 08:05 www -> public_html", 3,
                 "www", 11, "2026-03-22 08:05"},
        LineCase{"unix_link_with_blanks", "lrwxrwxrwx 1 ftp ftp 9 Mar 22 08:05 Foto 2026 -> ../foto", 3, "Foto 2026", 9,
                 "2026-03-22 08:05"},
        LineCase{"unix_pyftpdlib", "-rw-r--r--   1 autore   autore         42 Jun 01 23:59 a b  c.txt", 2,
                 "a b  c.txt", 42, "2026-06-01 23:59"},
        LineCase{"unix_name_with_a_number_word", "-rw-r--r--   1 ftp ftp 10 Jan 14 10:30 Capitolo 12 bozza.htm", 2,
                 "Capitolo 12 bozza.htm", 10, "2026-01-14 10:30"},
        LineCase{"unix_name_holding_a_date", "-rw-r--r--   1 ftp ftp 10 Feb  2  2011 copia Jan 14 10:30 x.htm", 2,
                 "copia Jan 14 10:30 x.htm", 10, "2011-02-02 00:00"},
        LineCase{"unix_without_group", "-rw-r--r--   1 ftp 10 Jan 14 10:30 a b.htm", 2, "a b.htm", 10,
                 "2026-01-14 10:30"},
        // Servers that write the day or the hour without padding.
        LineCase{"unix_day_not_padded", "-rw-r--r--   1 ftp ftp 4096 Jan 4 10:30 a.htm", 2, "a.htm", 4096,
                 "2026-01-04 10:30"},
        LineCase{"unix_day_and_hour_not_padded", "drwxr-xr-x 2 ftp ftp 512 Mar 7 9:05 Foto di RomÃ ", 1,
                 "Foto di RomÃ ", 512, "2026-03-07 09:05"},
        LineCase{"unix_day_not_padded_with_year", "-rw-r--r-- 1 ftp ftp 123456 Dec 3 2009 vecchia.htm", 2,
                 "vecchia.htm", 123456, "2009-12-03 00:00"},
        LineCase{"unix_unknown_month_keeps_date", "-rw-r--r--   1 ftp ftp 7 Foo 14 10:30 x.gif", 2, "x.gif", 7, ""},
        LineCase{"unix_size_not_a_number", "-rw-r--r--   1 ftp ftp abc Jan 14 10:30 x.gif", 2, "x.gif", 1,
                 "2026-01-14 10:30"},
        LineCase{"unix_size_beyond_32_bits", "-rw-r--r--   1 ftp ftp 5000000000 Jan 14 10:30 big.iso", 2, "big.iso",
                 2147483647, "2026-01-14 10:30"},
        LineCase{"unix_too_short", "-rw-r--r-- x", 0, "", 0, ""},
        LineCase{"unix_no_blank", "drwxr-xr-x", 0, "", 0, ""},
        LineCase{"total_line", "total 24", 0, "", 0, ""},
        LineCase{"empty_line", "", 0, "", 0, ""},
        LineCase{"dos_folder_padded", "01-14-09  10:30AM       <DIR>          images", 1, "images", 0,
                 "2009-01-14 10:30"},
        LineCase{"dos_file", "12-03-98  03:45PM                 2048 page1.htm", 2, "page1.htm", 2048,
                 "1998-12-03 15:45"},
        LineCase{"dos_name_with_blanks_kept_whole", "12-03-98  12:05AM                 2048 my page.htm", 2,
                 "my page.htm", 2048, "1998-12-03 00:05"},
        LineCase{"dos_four_digit_year", "01-14-2009  10:30PM       <DIR>          My folder", 1, "My folder", 0,
                 "2009-01-14 22:30"},
        LineCase{"dos_size_not_a_number", "01-14-09  10:30AM       12x4 a.htm", 0, "", 0, ""},
        LineCase{"dos_bad_date_keeps_date", "13-45-09  10:30AM       100 a.htm", 2, "a.htm", 100, ""},
        LineCase{"dos_only_digits", "123", 0, "", 0, ""}),
    [](const ::testing::TestParamInfo<LineCase>& row) { return std::string(row.param.label); });

// The record is filled beforehand because a fresh one could not show whether the parser had
// cleared the name or the size.
TEST(FtpListLine, OtherFirstCharactersLeaveTheRecordAlone) {
  T_Filedata record;
  record.Kind = 2;
  record.Name = QStringLiteral("kept");
  record.Size = 9;
  // The last line begins with two bytes that decode to one accented letter, so the first character
  // is also tried outside ASCII.
  for (const char* line : {"bogus line", "+x", "\xC3\xA8 accented"}) {
    ParseListLine(QString::fromUtf8(line), record, Today);
    EXPECT_EQ(record.Name, QStringLiteral("kept")) << line;
    EXPECT_EQ(record.Size, 9);
  }
}

// Positions count from 1, which leaves 0 free to mean "no such blank". The blanks of "a b c d" are
// at 2, 4 and 6: 1 asks for the first from the left, -1 for the first from the right, and -3
// arrives back at 2.
TEST(FtpListLine, BlankPositionCountsFromEitherEnd) {
  const QString text = QStringLiteral("a b c d");
  EXPECT_EQ(BlankPosition(QLatin1Char(' '), text, 1), 2);
  EXPECT_EQ(BlankPosition(QLatin1Char(' '), text, 3), 6);
  EXPECT_EQ(BlankPosition(QLatin1Char(' '), text, 4), 0);
  EXPECT_EQ(BlankPosition(QLatin1Char(' '), text, -1), 6);
  EXPECT_EQ(BlankPosition(QLatin1Char(' '), text, -3), 2);
  EXPECT_EQ(BlankPosition(QLatin1Char(' '), text, -4), 0);
  EXPECT_EQ(BlankPosition(QLatin1Char(' '), text, 0), 0);
  // Month names are matched with their exact case, and 0 stands for an unknown one, as with "Foo"
  // in the table.
  EXPECT_EQ(MonthNumber(QStringLiteral("Jan")), 1);
  EXPECT_EQ(MonthNumber(QStringLiteral("Dec")), 12);
  EXPECT_EQ(MonthNumber(QStringLiteral("jan")), 0);
}

// Reads the listing to its end and gives "kind:name" for each entry. Kind 0 is the only stop sign,
// so NextEntry has to pass over unusable lines by itself: returning one as kind 0 would cut the
// list short here.
QStringList namesOf(TMyFtpClient& client) {
  QStringList names;
  T_Filedata record;
  for (client.NextEntry(record); record.Kind != 0; client.NextEntry(record))
    names << QStringLiteral("%1:%2").arg(record.Kind).arg(record.Name);
  return names;
}

TEST(FtpListing, NextEntrySkipsTotalDotsAndUnreadableLines) {
  TMyFtpClient client;
  client.SetToday(Today);
  // The lines go in as raw bytes, the way a server sends them. One ends in a bare line feed, and
  // the last is a "..", so the search for a further entry has to run off the end without finding
  // one.
  client.ListStream()->write("total 12\r\n"
                             "drwxr-xr-x   2 ftp ftp 4096 Jan 14 10:30 .\r\n"
                             "drwxr-xr-x   2 ftp ftp 4096 Jan 14 10:30 ..\r\n"
                             "-rw-r--r--   1 ftp ftp 10 Jan 14 10:30 uno.htm\r\n"
                             "garbage\r\n"
                             "\r\n"
                             "drwxr-xr-x   2 ftp ftp 4096 Jan 14 10:30 sotto cartella\n"
                             "-rw-r--r--   1 ftp ftp 10 Jan 14 10:30 caff\xC3\xA8.htm\r\n"
                             "drwxr-xr-x   2 ftp ftp 4096 Jan 14 10:30 ..\r\n");
  EXPECT_EQ(namesOf(client), (QStringList{QStringLiteral("2:uno.htm"), QStringLiteral("1:sotto cartella"),
                                          QString::fromUtf8("2:caff\xC3\xA8.htm")}));
  // At the end it stays at the end; a reset empties the buffer.
  T_Filedata record;
  // Asking again after the end must give kind 0 once more, not an old entry.
  client.NextEntry(record);
  EXPECT_EQ(record.Kind, 0);
  client.ResetListing();
  EXPECT_TRUE(client.ListLines().isEmpty());
  EXPECT_TRUE(namesOf(client).isEmpty());
}

// No name in a folder holds a slash: a line that gives one names a file
// elsewhere, and deleting, renaming or opening it from the list would act
// outside the folder shown. Such lines are passed over.
TEST(FtpListing, NamesThatHoldASlashAreNoEntries) {
  TMyFtpClient client;
  client.SetToday(Today);
  // The rule covers Unix and DOS lines alike, and a slash anywhere in the name is enough. A
  // backslash is allowed, so "..\ok.htm" stays. For a link only the part before the arrow is the
  // name, so the slashes of its target do not count against "sito".
  client.ListStream()->write("-rw-r--r--   1 ftp ftp 20 Jan 14 10:30 ../segreto.txt\r\n"
                             "drwxr-xr-x   2 ftp ftp 4096 Jan 14 10:30 ../..\r\n"
                             "-rw-r--r--   1 ftp ftp 20 Jan 14 10:30 /etc/passwd\r\n"
                             "-rw-r--r--   1 ftp ftp 20 Jan 14 10:30 sotto/pagina.htm\r\n"
                             "01-14-26  10:30AM                   20 ../dos.htm\r\n"
                             "-rw-r--r--   1 ftp ftp 20 Jan 14 10:30 ..\\ok.htm\r\n"
                             "lrwxrwxrwx   1 ftp ftp 12 Jan 14 10:30 sito -> /var/www/sito\r\n"
                             "-rw-r--r--   1 ftp ftp 20 Jan 14 10:30 resta.htm\r\n");
  EXPECT_EQ(namesOf(client), (QStringList{QStringLiteral("2:..\\ok.htm"), QStringLiteral("3:sito"),
                                          QStringLiteral("2:resta.htm")}));
}

// In UTF-8 the byte E0 opens a sequence of three bytes, so the dot after it makes the line
// invalid. Read in the Windows code page, E0 is an accented a, which the expected text spells as
// C3 A0.
TEST(FtpListing, BytesThatAreNotUtf8AreReadAsTheWindowsCodePage) {
  TMyFtpClient client;
  client.ListStream()->write("-rw-r--r--   1 ftp ftp 10 Jan 14 10:30 citt\xE0.htm\r\n");
  EXPECT_EQ(namesOf(client), QStringList{QString::fromUtf8("2:citt\xC3\xA0.htm")});
}

} // namespace

namespace {

TEST(FtpReplies, ReaderJoinsLinesAndSkipsTheInsideOfLongReplies) {
  FtpReplyReader reader;
  // The greeting opens with "220-", so only a line starting with "220 " closes it; the 230 line is
  // part of its text. The trailing "22" is half a line and must wait for the rest.
  reader.append("220-benvenuti\r\n230 non chiude\r\n22");
  int code = 0;
  QString line;
  EXPECT_FALSE(reader.next(code, line));
  // "22" and "0 pronto" join into the closing line. The next two lines are noise: one has no code,
  // the other starts with Arabic digits, which Unicode counts as digits but which are no reply
  // code.
  reader.append("0 pronto\r\nrumore\n\xd9\xa1\xd9\xa2\xd9\xa3 cifre arabe\r\n331 password\n");
  ASSERT_TRUE(reader.next(code, line));
  EXPECT_EQ(code, 220);
  EXPECT_EQ(line, QStringLiteral("220 pronto"));
  ASSERT_TRUE(reader.next(code, line));
  EXPECT_EQ(code, 331);
  EXPECT_FALSE(reader.next(code, line));
  // No line end ever comes, so the limit has to apply to an unfinished line too, or the buffer
  // could grow without bound.
  reader.append(QByteArray(FtpReplyReader::MaxLine + 1, 'x'));
  EXPECT_TRUE(reader.overflowed());
}

TEST(FtpReplies, AReplyIsBoundedByLinesAndBytes) {
  // Builds one long reply of lines + 2 lines, counting the opening and the closing one. lineBytes
  // includes the line end, hence the - 2.
  const auto longReply = [](int lines, int lineBytes) {
    QByteArray bytes = "211-inizio\r\n";
    for (int i = 0; i < lines; ++i) bytes += QByteArray(lineBytes - 2, 'r') + "\r\n";
    return bytes + "211 fine\r\n";
  };
  // The first case adds up to exactly MaxReplyLines and must pass. In the third, MaxReplyLines
  // empty lines use up the allowance before "200 ok" is reached. The fourth has just 22 lines but
  // about 20/16 of the allowed bytes, so the byte limit alone stops it.
  const struct {
    const char* name;
    QByteArray bytes;
    bool whole;
  } cases[] = {
      {"lines just within", longReply(FtpReplyReader::MaxReplyLines - 2, 10), true},
      {"a line too many", longReply(FtpReplyReader::MaxReplyLines, 10), false},
      {"noise before a reply counts", QByteArray(FtpReplyReader::MaxReplyLines, '\n') + "200 ok\r\n", false},
      {"bytes too many in few lines", longReply(20, FtpReplyReader::MaxReplyBytes / 16), false},
  };
  for (const auto& c : cases) {
    FtpReplyReader reader;
    reader.append(c.bytes);
    // A second reply waits in the same buffer. After the first case it could not be read if the
    // line count carried over from one reply to the next.
    reader.append("200 dopo\r\n");
    int code = 0;
    QString line;
    EXPECT_EQ(reader.next(code, line), c.whole) << c.name;
    EXPECT_EQ(reader.overflowed(), !c.whole) << c.name;
    if (c.whole) {
      // Each reply has bounds of its own.
      ASSERT_TRUE(reader.next(code, line)) << c.name;
      EXPECT_EQ(code, 200) << c.name;
      EXPECT_FALSE(reader.replyOpen()) << c.name;
    }
  }
}

TEST(FtpReplies, PwdAndPassiveReplies) {
  // Inside the quotes a doubled quote stands for one. Without quotes the first word is the path,
  // and a quote never closed runs to the end of the text.
  EXPECT_EQ(ParsePwdReply(QStringLiteral("\"/a \"\"b\"\"\" is current")), QStringLiteral("/a \"b\""));
  EXPECT_EQ(ParsePwdReply(QStringLiteral("/senza/virgolette ok")), QStringLiteral("/senza/virgolette"));
  EXPECT_EQ(ParsePwdReply(QStringLiteral("\"/non chiusa")), QStringLiteral("/non chiusa"));
  // The last two numbers are the high and low byte of the port: 195 * 256 + 80 = 50000. A number
  // over 255, a port of 0 or a text without numbers gives -1.
  EXPECT_EQ(ParsePassivePort(227, QStringLiteral("Entering Passive Mode (10,1,2,3,195,80)")), 195 * 256 + 80);
  EXPECT_EQ(ParsePassivePort(227, QStringLiteral("(10,1,2,3,999,80)")), -1);
  EXPECT_EQ(ParsePassivePort(227, QStringLiteral("(10,1,2,3,0,0)")), -1);
  EXPECT_EQ(ParsePassivePort(227, QStringLiteral("nessuna porta")), -1);
  // Here the port follows three equal delimiters, whichever character the server uses. Two are not
  // enough, and 99999 is above 65535, so both give -1.
  EXPECT_EQ(ParsePassivePort(229, QStringLiteral("Extended (|||37221|)")), 37221);
  EXPECT_EQ(ParsePassivePort(229, QStringLiteral("Extended (!!!37221!)")), 37221);
  EXPECT_EQ(ParsePassivePort(229, QStringLiteral("Extended (|||99999|)")), -1);
  EXPECT_EQ(ParsePassivePort(229, QStringLiteral("Extended (||37221|)")), -1);
}

} // namespace
