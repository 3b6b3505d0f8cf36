#pragma once
// The lines of an FTP LIST reply turned into entries. Two layouts are read:
//
//   Unix: "drwxr-xr-x   2 owner group     4096 Jan 14 10:30 My folder"
//         ten permission characters, link count, owner, group, size, a date of
//         twelve characters (month abbreviation, day in two characters, then
//         "hh:mm" for this year or a blank and the year) and the name, which
//         may hold blanks (the word before a name is a time or a year);
//   DOS:  "01-14-09  10:30AM       <DIR>          My folder"
//         date mm-dd-yy, time with AM/PM, "<DIR>" or the size, and the name
//         to the end of the line, blanks included (a shortened name would
//         make a later delete or rename act on another file).
//
// "total ..." lines, empty lines and lines of any other shape give no entry,
// nor do entries named "", "." or "..".
// Names come from the server and are untrusted: whoever writes a fetched file
// to disk reduces the name to a safe base name first (platform::safeBaseName).

#include <QString>
#include <cstdint>

// One entry of a listing.
struct T_Filedata {
  std::uint8_t Kind = 0;  // 0 none (no entry), 1 folder, 2 file, 3 link
  std::int32_t Size = 0;  // bytes; sizes beyond 2^31 - 1 are held at that value
  QString Name;
  double Date = 0;        // days since 30 December 1899, time as the fraction
};

enum : std::uint8_t { FileKindNone = 0, FileKindFolder = 1, FileKindFile = 2, FileKindLink = 3 };

extern const char* const EnglishMonthNames[12];

// 1 to 12 for "Jan" .. "Dec" (exact case), 0 otherwise.
int MonthNumber(const QString& abbreviation);

// For n > 0 the position (from 1) of the n-th occurrence of c counted from the
// left, for n < 0 of the |n|-th counted from the right; 0 when there are fewer
// occurrences, and for n = 0.
int BlankPosition(QChar c, const QString& text, int n);

// Fills record from one line (see the head of this file). A line that is
// empty or starts with "total" empties the record; a line starting with any
// other character than "-", "d", "l", "s" or a digit leaves it unchanged; a
// line that cannot be read empties it. today gives the year (and month and
// day) that a Unix line without year takes.
void ParseListLine(const QString& line, T_Filedata& record, double today);
void ParseUnixListLine(const QString& line, T_Filedata& record, double today);
void ParseDosListLine(const QString& line, T_Filedata& record);

// Calendar helpers for the stored date-time (days since 30 December 1899).
// false when the date or the time is not a valid one.
bool EncodeDelphiDateTime(int year, int month, int day, int hour, int minute, double& result);
double CurrentDelphiDate();
