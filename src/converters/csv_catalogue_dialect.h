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

#include <QString>
#include <QStringList>
#include <array>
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

// Appends the fields of one line to fields. An empty separator or delimiter
// never matches.
void SplitCsvFields(const std::string& line, const std::string& separator, const std::string& delimiter,
                    bool decodeDoubled, std::vector<std::string>& fields);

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

// The lines of a product list in the document's code page: a file that is
// valid UTF-8 (with or without its byte order mark) is converted, any other
// is taken as it is. False when the file cannot be read.
bool ReadCsvLines(const QString& fileName, int codePage, std::vector<std::string>& lines);

// The report of the parse test for the first non-empty line: one text per
// position below the smaller of the two counts. folder is the CSV file's
// folder (with its separator). False, and an error in error, when the file
// holds no non-empty line.
bool CsvParseTest(const std::vector<std::string>& lines, const std::vector<std::string>& identifiers,
                  const std::string& separator, const std::string& delimiter, bool decodeDoubled,
                  const QString& folder, int codePage, QStringList& report, QString& error);
