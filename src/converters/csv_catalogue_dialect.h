#pragma once
// The product lists of the CSV catalogue: their columns, the way a line is
// split into fields, and the checks of the parse test.
//
// A line holds, in a fixed order, one field for each column that is on; the
// identifier ("$$title$$", ...) names the field in templates and in the
// settings file. There is no header line. Fields are split with a separator
// and an optional delimiter that encloses a field (a quoted field may hold
// the separator; a doubled delimiter inside it stands for one when decoding
// is on).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <string_view>
#include <string>
#include <vector>

struct CsvCatalogueColumn {
  const char* CheckBox;     // the dialog's check box
  const char* Caption;      // its caption (UTF-8)
  const char* Identifier;   // "$$category$$", ...
  const char* Key;          // its key in the settings file's [main] section
  bool DefaultOn;           // when the settings file lacks the key
  bool StartOn;             // before any settings file is read
  bool Quoted;              // the example is enclosed in the delimiter
  const char* Example;      // the example of the line (UTF-8)
};

inline constexpr int CsvColumnCount = 17;
// The columns in the order their fields stand in a line.
extern const std::array<CsvCatalogueColumn, CsvColumnCount> CsvCatalogueColumns;
// Column positions in that table.
namespace csvcol {
inline constexpr int Category = 0, Subcategory = 1, Title = 2, Desc = 3, Url = 4, Email = 5, Data = 6, Id = 7,
                     Short = 8, Price = 9, Image = 10, AuxImage = 11, CartUrl = 12, Keys = 13, Aux = 14,
                     AuxUrl = 15, Head = 16;
}

// The text without its last character, in which a delimiter that directly
// follows a kept delimiter is dropped (a doubled delimiter becomes one).
std::string UndoubleDelimiters(const std::string& delimiter, const std::string& text);

// Appends the fields of one line (one record: a quoted field may hold line
// breaks) to fields. An empty separator or delimiter never matches.
//
// With decodeDoubled on, quoting is that of the files spreadsheets write
// (RFC 4180): a quoted field ends at a delimiter that is not doubled, and a
// doubled one stands for one. A delimiter inside a quoted field that neither
// doubles nor closes it, and a quoted field that is never closed, make the
// line malformed: the characters are kept as they stand and problem (when
// given) describes the fault. With decodeDoubled off, a quoted field ends at
// a delimiter directly followed by the separator, else at the end of the
// line, whose last character is taken for the closing delimiter.
void SplitCsvFields(const std::string& line, const std::string& separator, const std::string& delimiter,
                    bool decodeDoubled, std::vector<std::string>& fields, std::string* problem = nullptr);

// "(vuoto)" for an empty value, "(OK)" when every character is a digit or
// ".", else "(caratteri non corretti: " + the other characters + ")".
std::string PriceCheck(const std::string& value);

// The identifiers of a line of identifiers as the dialog shows them: split
// at "," with leading blanks dropped; empty pieces are left out.
std::vector<std::string> SplitIdentifierLine(const std::string& text);

// The example line and the identifier line of the columns that are on.
std::string CsvExampleLine(const std::array<bool, CsvColumnCount>& on, const std::string& separator,
                           const std::string& delimiter, bool headShown);
std::string CsvIdentifierLine(const std::array<bool, CsvColumnCount>& on);

// The text of a product list in the document's code page: a byte order mark
// names the encoding (UTF-8, UTF-16 or UTF-32, either byte order); without
// one a file that is valid UTF-8 is read as UTF-8 and any other is taken to be
// in the code page already. lossy: characters the code page lacks became "?".
std::string CsvFileText(const QByteArray& bytes, int codePage, bool* lossy = nullptr);

// The lines of a product list (as they stand in the file, for showing its
// head). False when the file cannot be read or holds no text (a spreadsheet's
// workbook, an archive or a picture chosen for the list), with the reason in
// error when given.
bool ReadCsvLines(const QString& fileName, int codePage, std::vector<std::string>& lines,
                  QString* error = nullptr);

// The products of a list: one record per product, where a quoted field may
// run over line breaks as spreadsheets write them. A quoted field still open
// at the end of the file makes its first line a record of its own, so that a
// stray delimiter never swallows the lines after it. NUL characters, which a
// page cannot hold, are dropped.
struct CsvRecords {
  std::vector<std::string> records;  // in the document's code page; empty lines stay as empty records
  std::vector<int> lineNumbers;      // the line of the file each record starts on, from 1
  QStringList problems;              // malformed lines and dropped characters, with their line numbers
};
CsvRecords CsvRecordsOfText(std::string_view text, const std::string& separator, const std::string& delimiter,
                            bool decodeDoubled);
// The records of a file; false, as ReadCsvLines, when it cannot be read or
// holds no text.
bool ReadCsvRecords(const QString& fileName, int codePage, const std::string& separator,
                    const std::string& delimiter, bool decodeDoubled, CsvRecords& records, QString* error = nullptr);

// The folder a list's pictures are looked for in, with its separator: the
// picture folder when one is named (a relative one is a folder of the list's
// own, as the list's data files are), else the list's folder.
QString CsvPictureFolder(const QString& csvFile, const QString& imagePath);

// The report of the parse test for the first non-empty line: one text per
// position below the smaller of the two counts. folder is the CSV file's
// folder (with its separator); pictures are looked for in pictureFolder when
// one is named (with its separator), as the catalogue looks for them. False,
// and an error in error, when the file holds no non-empty line.
bool CsvParseTest(const std::vector<std::string>& lines, const std::vector<std::string>& identifiers,
                  const std::string& separator, const std::string& delimiter, bool decodeDoubled,
                  const QString& folder, int codePage, QStringList& report, QString& error,
                  const QString& pictureFolder = QString());
