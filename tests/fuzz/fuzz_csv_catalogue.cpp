// Feeds arbitrary bytes to the readers of a catalogue's outside input: the
// file's encodings, its records and the line splitter of the product list
// (every dialect switch), the filter of HTML descriptions, the placeholder
// scan of a template page's text and the parse test. None may crash, read
// outside its input or hang; the records hold no NUL and start on rising
// lines, and the scan never leaves a name marker open twice.

#include "converters/csv_catalogue.h"
#include "converters/csv_catalogue_dialect.h"
#include "converters/html_script_filter.h"

#include <QByteArray>

#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The first two bytes choose the separator and the delimiter (0: none).
  const std::string sep = size > 0 && data[0] ? std::string(1, static_cast<char>(data[0])) : std::string();
  const std::string del = size > 1 && data[1] ? std::string(1, static_cast<char>(data[1])) : std::string();
  const std::string line = size > 2 ? text.substr(2) : std::string();
  for (bool doubled : {false, true}) {
    std::vector<std::string> fields;
    SplitCsvFields(line, sep, del, doubled, fields);
    std::size_t total = 0;
    for (const std::string& field : fields) total += field.size();
    if (total > line.size()) std::abort();
  }
  for (bool doubled : {false, true}) {
    const CsvRecords read = CsvRecordsOfText(CsvFileText(QByteArray::fromStdString(line), 1252), sep, del, doubled);
    if (read.records.size() != read.lineNumbers.size()) std::abort();
    for (std::size_t i = 0; i < read.records.size(); ++i) {
      if (read.records[i].find('\0') != std::string::npos) std::abort();
      if (i > 0 && read.lineNumbers[i] <= read.lineNumbers[i - 1]) std::abort();
    }
  }
  ScriptsDropped dropped;
  if (DropScriptsFromHtml(line, dropped).size() > line.size()) std::abort();
  UndoubleDelimiters(del, line);
  PriceCheck(line);

  const std::string marked = MarkPlaceholders(text);
  bool open = false;
  for (char c : marked) {
    if (c == '\1') {
      if (open) std::abort();
      open = true;
    } else if (c == '\2') {
      if (!open) std::abort();
      open = false;
    }
  }

  QStringList report;
  QString error;
  CsvParseTest({line, text}, SplitIdentifierLine(text), sep, del, true, QString(), 1252, report, error);
  return 0;
}
