/*
 * Turns the bytes of a product list into records and fields, and reports on what it finds there. A
 * file goes through readCsvFile, which decodes it with CsvFileText and refuses what holdsNoText
 * rejects; the text is then cut into lines for display or, by CsvRecordsOfText, into records.
 * Cutting records and splitting fields are separate passes over the same quoting rules, so a
 * change to quoting in one has to be made in the other. The column table is the only data shared
 * between functions, and it is constant.
 */
#include "converters/csv_catalogue_dialect.h"

#include "converters/text_file_lines.h"
#include "platform/code_page.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <QStringList>

// Row order is the field order of a line and must agree with the csvcol constants, since
// CsvExampleLine compares the row index with csvcol::Head. The three flags are DefaultOn, StartOn
// and Quoted. An example that may hold the separator needs Quoted: unquoted, the one for $$keys$$
// would split into four fields at its commas.
const std::array<CsvCatalogueColumn, CsvColumnCount> CsvCatalogueColumns = {{
    {"CB_cat", "categoria (crea pagine di categoria)", "$$category$$", "cat", true, true, false, "Categoria"},
    {"CB_subcat", "sottocategoria (crea pagine di sottocategoria)", "$$subcategory$$", "subcat", true, true, false,
     "SottoCategoria"},
    {"CB_title", "titolo / nome", "$$title$$", "title", true, true, false, "Nome prodotto o titolo"},
    {"CB_desc", "descrizione lunga", "$$desc$$", "desc", true, true, true,
     "Descrizione lunga. Anche molto lunga. Senza carriage return, cioè senza a capo."},
    {"CB_url", "URL del sito Web", "$$url$$", "url", false, true, true, "www.sitoprodotto.it"},
    {"CB_email", "email", "$$email$$", "email", false, true, true, "info@sitoprodotto.it"},
    {"CB_data", "file informativo (esempio,  PDF)", "$$data$$", "data", false, true, true,
     "FileInfoAggiuntiveNellaStessaCartellaDelCSV.pdf"},
    {"CB_id", "identificatore **", "$$id$$", "id", false, true, true, "abcd12345"},
    {"CB_short", "descrizione corta **", "$$short$$", "short", false, false, true, "Descrizione breve"},
    {"CB_price", "prezzo **", "$$price$$", "price", true, true, false, "10.99"},
    {"CB_image", "immagine", "$$image$$", "image", true, true, true, "FileImmagineNellaStessaCartellaDelCSV.jpg"},
    {"CB_auximage", "immagine aux (inclusa così com'è)", "$$auximage$$", "auximage", false, false, true,
     "FileImmagineAUXNellaStessaCartellaDelCSV.jpg"},
    {"CB_carturl", "URL cart/carrello (includi testo o pulsante)", "$$carturl$$", "carturl", false, false, true,
     "www.negozio.it/carrello?articolo=abcd12345"},
    {"CB_keys", "parole chiave (aggiunte come keyword di pagina)", "$$keys$$", "keys", false, false, true,
     "keyword1, keyword2, un altra keyword, ultima keyword per questo prodotto"},
    {"CB_aux", "aux", "$$aux$$", "aux", false, false, true, "informazioni aux"},
    {"CB_aux2", "auxURL", "$$auxurl$$", "aux2", false, false, true, "informazioni aux URL"},
    {"CB_head", "aggiungi a HEAD (solo web)", "$$head$$", "head", false, false, true,
     "<meta name='description' value='bella pagina'>"},
}};

// Expects text to begin after the opening delimiter and to end with the closing one, which is cut
// off first. Empty text returns early because size() - 1 would wrap round.
std::string UndoubleDelimiters(const std::string& delimiter, const std::string& text) {
  if (text.empty()) return {};
  const std::string body = text.substr(0, text.size() - 1);
  if (delimiter.empty()) return body;
  const char d = delimiter[0];
  std::string out;
  out.reserve(body.size());
  // Cleared after a drop, so delimiters are consumed in pairs: four in a row give two, and three
  // also give two.
  bool lastKeptWasDelimiter = false;
  for (char c : body) {
    if (c == d && lastKeptWasDelimiter) {
      lastKeptWasDelimiter = false;  // the second of a pair is dropped
      continue;
    }
    out.push_back(c);
    lastKeptWasDelimiter = c == d;
  }
  return out;
}

namespace {

// A quoted field as spreadsheets write it; pos is at the opening delimiter
// and ends past the field and its separator.
void takeQuotedField(const std::string& r, std::size_t& pos, bool hasSep, char s, char d,
                     std::vector<std::string>& fields, std::string* problem) {
  // Collects characters until a closing delimiter. For example "5"" x",b gives 5" x and leaves pos
  // at b. In "a"x,b the second delimiter is followed by x, so it is kept, the fault is noted and
  // the field runs on to the end as a"x,b.
  std::string field;
  std::size_t i = pos + 1;
  bool closed = false;
  while (i < r.size()) {
    if (r[i] != d) {
      field.push_back(r[i++]);
      continue;
    }
    if (i + 1 < r.size() && r[i + 1] == d) {
      field.push_back(d);
      i += 2;
      continue;
    }
    // Without a separator only the last character of the record can close the field.
    if (i + 1 == r.size() || (hasSep && r[i + 1] == s)) {
      closed = true;
      ++i;
      break;
    }
    // Neither doubled nor closing: kept, and the line is malformed.
    if (problem && problem->empty()) *problem = "virgolette fuori posto in un campo";
    field.push_back(r[i++]);
  }
  // Set only while problem is still empty, so a record reports its first fault, not the later ones
  // that follow from it.
  if (!closed && problem && problem->empty()) *problem = "virgolette non chiuse";
  fields.push_back(std::move(field));
  pos = i;
  if (hasSep && pos < r.size() && r[pos] == s) ++pos;
}

} // namespace

// Looks at one field per turn, and a delimiter opens a quoted field only as the field's first
// character; elsewhere, as in a"b, it is plain text. The separator is tested first, so if both are
// the same character nothing is ever quoted.
void SplitCsvFields(const std::string& line, const std::string& separator, const std::string& delimiter,
                    bool decodeDoubled, std::vector<std::string>& fields, std::string* problem) {
  // Only the first byte of separator and delimiter is used. The flags are needed beside s and d
  // because '\0' is a value the data itself can hold, and an unset separator must not match it.
  const bool hasSep = !separator.empty();
  const bool hasDel = !delimiter.empty();
  const char s = hasSep ? separator[0] : '\0';
  const char d = hasDel ? delimiter[0] : '\0';
  std::size_t pos = 0;
  const std::string& r = line;
  // A separator ends the field before it and does not announce another: "a,,b" gives three fields
  // with an empty one in the middle, while "a," gives just one.
  while (pos < r.size()) {
    if (hasSep && r[pos] == s) {
      fields.emplace_back();
      ++pos;
      continue;
    }
    if (!hasDel || r[pos] != d) {
      const std::size_t next = hasSep ? r.find(s, pos) : std::string::npos;
      if (next == std::string::npos) {
        fields.push_back(r.substr(pos));
        pos = r.size();
      } else {
        fields.push_back(r.substr(pos, next - pos));
        pos = next + 1;
      }
      continue;
    }
    if (decodeDoubled) {
      takeQuotedField(r, pos, hasSep, s, d, fields, problem);
      continue;
    }
    // Without decoding: the closing delimiter is one directly followed by
    // the separator, else the last character of the line.
    std::size_t i = pos + 1;
    // Delimiters not followed by the separator stay in the field: in "a"b",c the search passes the
    // second and stops at the third, giving a"b.
    bool found = false;
    for (; hasSep && i + 1 < r.size(); ++i) {
      if (r[i] == d && r[i + 1] == s) {
        found = true;
        break;
      }
    }
    const std::size_t end = found ? i : r.size() - 1;
    if (end == pos) {  // a line that ends with a lone delimiter
      fields.emplace_back();
      pos = r.size();
      continue;
    }
    fields.push_back(r.substr(pos + 1, end - pos - 1));
    // Skips the closing delimiter and the separator. When no separator followed, end is the last
    // character and end + 2 would lie past the record, hence the limit.
    pos = std::min(r.size(), end + 2);
  }
}

// Offending characters are listed in order and as often as they occur: "10,50" gives "(caratteri
// non corretti: ,)".
std::string PriceCheck(const std::string& value) {
  if (value.empty()) return "(vuoto)";
  std::string bad;
  for (char c : value) {
    if ((c < '0' || c > '9') && c != '.') bad.push_back(c);
  }
  if (bad.empty()) return "(OK)";
  return "(caratteri non corretti: " + bad + ")";
}

std::vector<std::string> SplitIdentifierLine(const std::string& text) {
  std::vector<std::string> ids;
  std::size_t start = 0;
  // The <= allows a last pass with start at the end of the text, where substr still yields an
  // empty piece. The trailing ", " that CsvIdentifierLine writes therefore adds no identifier.
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    std::string piece = text.substr(start, comma - start);
    const std::size_t first = piece.find_first_not_of(' ');
    piece = first == std::string::npos ? std::string() : piece.substr(first);
    if (!piece.empty()) ids.push_back(piece);
    start = comma + 1;
  }
  return ids;
}

// The separator follows the last field too; SplitCsvFields makes no extra field of it. The head
// column needs both its switch and headShown.
std::string CsvExampleLine(const std::array<bool, CsvColumnCount>& on, const std::string& separator,
                           const std::string& delimiter, bool headShown) {
  std::string line;
  for (int i = 0; i < CsvColumnCount; ++i) {
    if (!on[static_cast<std::size_t>(i)]) continue;
    if (i == csvcol::Head && !headShown) continue;
    const CsvCatalogueColumn& c = CsvCatalogueColumns[static_cast<std::size_t>(i)];
    if (c.Quoted) line += delimiter + c.Example + delimiter;
    else line += c.Example;
    line += separator;
  }
  return line;
}

std::string CsvIdentifierLine(const std::array<bool, CsvColumnCount>& on) {
  std::string line;
  for (int i = 0; i < CsvColumnCount; ++i) {
    if (on[static_cast<std::size_t>(i)]) line += std::string(CsvCatalogueColumns[static_cast<std::size_t>(i)].Identifier) + ", ";
  }
  return line;
}

// Tries the marks first, then plain ASCII, then UTF-8, and otherwise returns the bytes unchanged
// as code page text. An empty file counts as ASCII and gives empty text.
std::string CsvFileText(const QByteArray& bytes, int codePage, bool* lossy) {
  // The size is stored because the UTF-32 marks contain NUL bytes, at which a C string would end.
  struct Mark {
    const char* bytes;
    int size;
    QStringConverter::Encoding encoding;
  };
  // UTF-32 first: its little-endian mark begins with that of UTF-16.
  static const Mark marks[] = {{"\xFF\xFE\x00\x00", 4, QStringConverter::Utf32LE},
                               {"\x00\x00\xFE\xFF", 4, QStringConverter::Utf32BE},
                               {"\xEF\xBB\xBF", 3, QStringConverter::Utf8},
                               {"\xFF\xFE", 2, QStringConverter::Utf16LE},
                               {"\xFE\xFF", 2, QStringConverter::Utf16BE}};
  if (lossy) *lossy = false;
  for (const Mark& m : marks) {
    if (!bytes.startsWith(QByteArray::fromRawData(m.bytes, m.size))) continue;
    QStringDecoder decoder(m.encoding, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes.mid(m.size));
    return platform::fromUnicode(text, codePage, lossy);
  }
  bool ascii = true;
  for (const char c : bytes) {
    // Where char is signed, bytes from 0x80 up are negative, and without the cast the comparison
    // would never hold.
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (!ascii) {
    // Stateless makes a sequence cut off at the end of the file an error too, so such a file falls
    // through to the code page reading.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError()) return platform::fromUnicode(text, codePage, lossy);
  }
  return bytes.toStdString();
}

namespace {

// A list in a code page or in UTF-8 holds no control characters but tabs and
// line breaks (a stray NUL is dropped with a note); a workbook, an archive or
// a picture holds them throughout. UTF-16 written without its mark, whose
// every other byte is a NUL, is text.
bool holdsNoText(const std::string& text) {
  const std::size_t n = std::min<std::size_t>(text.size(), 64 * 1024);
  // NULs are counted apart for even and odd positions. UTF-16 of mostly Latin text has them all on
  // one side: "a,b" takes 6 bytes with 3 NULs, and 3 * 3 > 6.
  std::size_t controls = 0, nuls[2] = {0, 0};
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == 0) ++nuls[i % 2];
    else if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != 0x1A) ++controls;
  }
  const std::size_t allNuls = nuls[0] + nuls[1];
  const bool utf16 = controls == 0 && allNuls * 3 > n && (nuls[0] == 0 || nuls[1] == 0);
  return !utf16 && (controls + allNuls) * 20 > n;
}

bool readCsvFile(const QString& fileName, int codePage, std::string& text, bool* lossy, QString* error) {
  const auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  const QString cannotRead = QStringLiteral("Impossibile leggere il file ") + fileName;
  if (QFileInfo(fileName).isDir()) return fail(cannotRead);
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return fail(cannotRead);
  const QByteArray bytes = file.readAll();
  // readAll returns whatever it got and cannot signal a failure itself, so a read broken off
  // halfway shows only in the file's error state.
  if (file.error() != QFileDevice::NoError) return fail(cannotRead);
  text = CsvFileText(bytes, codePage, lossy);
  // Tested after decoding: the zero bytes of UTF-16 or UTF-32 with a mark are gone by then and do
  // not count against the file.
  if (holdsNoText(text))
    return fail(QStringLiteral("Il file %1 non è un elenco di testo (CSV): forse è una cartella di lavoro di un "
                               "foglio di calcolo o un'immagine. Salva l'elenco in formato CSV e scegli quel file.")
                    .arg(fileName));
  return true;
}

} // namespace

// On failure lines keeps its earlier content. Characters replaced in conversion are not reported
// on this path, since no lossy flag is passed.
bool ReadCsvLines(const QString& fileName, int codePage, std::vector<std::string>& lines, QString* error) {
  std::string text;
  if (!readCsvFile(fileName, codePage, text, nullptr, error)) return false;
  lines = SplitTextLines(text);
  return true;
}

// Scans for the line break that ends each record, skipping breaks inside quoted fields, and stores
// the record undivided. A break at the very end of the text adds no empty record: "a" and a break
// give one record, a second break gives an empty one.
CsvRecords CsvRecordsOfText(std::string_view text, const std::string& separator, const std::string& delimiter,
                            bool decodeDoubled) {
  CsvRecords out;
  const bool hasSep = !separator.empty();
  const bool hasDel = !delimiter.empty();
  const char s = hasSep ? separator[0] : '\0';
  const char d = hasDel ? delimiter[0] : '\0';
  const std::size_t n = text.size();
  // Past the line break at i (CR LF counts as one).
  const auto pastBreak = [&](std::size_t i) { return text[i] == '\r' && i + 1 < n && text[i + 1] == '\n' ? i + 2 : i + 1; };
  const auto isBreak = [](char c) { return c == '\r' || c == '\n'; };
  std::size_t pos = 0;
  int line = 1;
  while (pos < n) {
    const std::size_t start = pos;
    const int startLine = line;
    // fieldStart is true only at the record's start and right after a separator, the places where
    // SplitCsvFields also accepts an opening delimiter.
    bool fieldStart = true, quoted = false, malformed = false;
    std::size_t i = pos;
    int lines = 0;
    while (i < n && !malformed) {
      const char c = text[i];
      if (quoted) {
        if (c == d) {
          const bool atEnd = i + 1 >= n;
          const char next = atEnd ? '\0' : text[i + 1];
          if (decodeDoubled && !atEnd && next == d) {
            i += 2;
            continue;
          }
          // With decoding off, a delimiter before any other character leaves the field open and is
          // no fault.
          if (atEnd || (hasSep && next == s) || isBreak(next)) quoted = false;
          else if (decodeDoubled) malformed = true;  // neither doubled nor closing
          ++i;
          continue;
        }
        if (isBreak(c)) {
          i = pastBreak(i);
          ++lines;
          continue;
        }
        ++i;
        continue;
      }
      if (isBreak(c)) break;
      if (hasSep && c == s) fieldStart = true;
      else if (fieldStart && hasDel && c == d) quoted = true, fieldStart = false;
      else fieldStart = false;
      ++i;
    }
    // For a sound record this is its line break or the end of the text.
    std::size_t end = i;
    if (quoted || malformed) {
      // Never closed, or closed where it cannot be: the first line stands
      // alone, and the split reports it.
      end = start;
      while (end < n && !isBreak(text[end])) ++end;
      // The breaks passed in the abandoned scan no longer belong to this record; the next one
      // starts on the following line and those breaks are counted again from there.
      lines = 0;
    }
    std::string record(text.substr(start, end - start));
    pos = end < n ? pastBreak(end) : n;
    line += lines + 1;
    // Done once the end is known, because start and end are offsets into the text with its NULs,
    // and before the split, so that it sees the record as stored.
    const std::size_t nuls = static_cast<std::size_t>(std::count(record.begin(), record.end(), '\0'));
    if (nuls) {
      record.erase(std::remove(record.begin(), record.end(), '\0'), record.end());
      out.problems << QStringLiteral("Riga %1: caratteri nulli tolti (%2)").arg(startLine).arg(nuls);
    }
    std::string problem;
    // Discarded after the split, which runs here only to learn whether the record is malformed.
    std::vector<std::string> fields;
    SplitCsvFields(record, separator, delimiter, decodeDoubled, fields, &problem);
    if (!problem.empty())
      out.problems << QStringLiteral("Riga %1 non corretta: %2").arg(startLine).arg(QString::fromUtf8(problem.c_str()));
    out.records.push_back(std::move(record));
    out.lineNumbers.push_back(startLine);
  }
  return out;
}

bool ReadCsvRecords(const QString& fileName, int codePage, const std::string& separator,
                    const std::string& delimiter, bool decodeDoubled, CsvRecords& records, QString* error) {
  std::string text;
  bool lossy = false;
  if (!readCsvFile(fileName, codePage, text, &lossy, error)) return false;
  // Replaces records as a whole, so the note about lost characters can only be added afterwards;
  // it is put ahead of the notes on single lines.
  records = CsvRecordsOfText(text, separator, delimiter, decodeDoubled);
  if (lossy)
    records.problems.prepend(
        QStringLiteral("Alcuni caratteri del file non esistono nel set di caratteri del documento: sono diventati \"?\"."));
  return true;
}

// For a list at /cat/list.csv, an imagePath of "foto" gives /cat/foto/, an absolute one stands by
// itself and an empty one gives /cat/.
QString CsvPictureFolder(const QString& csvFile, const QString& imagePath) {
  const QString listFolder = platform::withTrailingSlash(QFileInfo(csvFile).absolutePath());
  if (imagePath.isEmpty()) return listFolder;
  const QString folder = platform::nativePath(imagePath);
  return platform::withTrailingSlash(QDir::isAbsolutePath(folder) ? folder : listFolder + folder);
}

// Splits the first non-empty line as the catalogue's records are split and pairs fields with
// identifiers by position. On failure only error is set and report is left alone.
bool CsvParseTest(const std::vector<std::string>& lines, const std::vector<std::string>& identifiers,
                  const std::string& separator, const std::string& delimiter, bool decodeDoubled,
                  const QString& folder, int codePage, QStringList& report, QString& error,
                  const QString& pictureFolder) {
  const std::string* first = nullptr;
  for (const std::string& line : lines) {
    if (!line.empty()) {
      first = &line;
      break;
    }
  }
  if (!first) {
    error = QStringLiteral("Il file CSV non contiene righe da provare.");
    return false;
  }
  std::vector<std::string> fields;
  SplitCsvFields(*first, separator, delimiter, decodeDoubled, fields);
  // Surplus fields or identifiers go unreported: three fields against five identifiers give three
  // report lines.
  const std::size_t n = std::min(fields.size(), identifiers.size());
  const auto text = [codePage](const std::string& bytes) { return platform::toUnicode(bytes, codePage); };
  for (std::size_t i = 0; i < n; ++i) {
    const std::string& id = identifiers[i];
    const std::string& v = fields[i];
    // Both picture names are needed: "$$image" does not occur within "$$auximage$$", where the
    // dollar signs stand before "aux".
    if (id.find("$$image") != std::string::npos || id.find("$$auximage") != std::string::npos ||
        id.find("$$data") != std::string::npos) {
      // Found as the catalogue finds it: backslash separators and the case of the
      // names do not matter, a picture is one of the picture folder when one
      // is named, and a picture named with its whole path is that file (a
      // data file is carried only from the list's folder: such a path is none).
      const QString value = platform::nativePath(text(v));
      const bool picture = id.find("$$data") == std::string::npos;
      const QString base = picture && !pictureFolder.isEmpty() ? pictureFolder : folder;
      const QString path = picture && QDir::isAbsolutePath(value) ? value : base + value;
      // An empty value would leave path as the bare folder, so it is ruled out first and reported
      // as not found.
      if (!v.empty() && !platform::findFileNoCase(path).isEmpty())
        report << text(id) + QStringLiteral(" = ") + text(v) + QStringLiteral(" (OK)");
      else
        report << text(id) + QStringLiteral(" = (KO: File non trovato: ) ") + text(v);
    } else if (id.find("$$price") != std::string::npos) {
      // The result of PriceCheck may quote bytes of the value, so it is converted from the code
      // page like the value itself.
      report << text(id) + QStringLiteral(" = ") + text(v) + QStringLiteral(" ") + text(PriceCheck(v));
    } else {
      report << text(id) + QStringLiteral(" = ") + text(v);
    }
  }
  return true;
}
