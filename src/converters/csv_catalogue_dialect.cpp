#include "converters/csv_catalogue_dialect.h"

#include "converters/text_file_lines.h"
#include "platform/code_page.h"

#include <QFileInfo>
#include <algorithm>
#include <QStringList>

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

std::string UndoubleDelimiters(const std::string& delimiter, const std::string& text) {
  if (text.empty()) return {};
  const std::string body = text.substr(0, text.size() - 1);
  if (delimiter.empty()) return body;
  const char d = delimiter[0];
  std::string out;
  out.reserve(body.size());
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

void SplitCsvFields(const std::string& line, const std::string& separator, const std::string& delimiter,
                    bool decodeDoubled, std::vector<std::string>& fields) {
  const bool hasSep = !separator.empty();
  const bool hasDel = !delimiter.empty();
  const char s = hasSep ? separator[0] : '\0';
  const char d = hasDel ? delimiter[0] : '\0';
  std::string r = line;
  // Positions below are 0-based; the rules count from 1.
  while (!r.empty()) {
    if (hasSep && r[0] == s) {
      fields.emplace_back();
      r.erase(0, 1);
      continue;
    }
    if (!hasDel || r[0] != d) {
      const std::size_t next = hasSep ? r.find(s) : std::string::npos;
      if (next == std::string::npos) {
        fields.push_back(r);
        r.clear();
      } else {
        fields.push_back(r.substr(0, next));
        r.erase(0, next + 1);
      }
      continue;
    }
    // A quoted field: the closing delimiter is one directly followed by the
    // separator (not preceded by another delimiter when decoding), else the
    // last character of the line.
    std::size_t i = 1;
    std::size_t end = r.size() - 1;
    bool found = false;
    for (; hasSep && i + 1 < r.size(); ++i) {
      if (r[i] != d || r[i + 1] != s) continue;
      if (decodeDoubled && i >= 2 && r[i - 1] == d) continue;
      found = true;
      break;
    }
    if (found) end = i;
    if (end == 1 && found) {
      fields.emplace_back();
      r.erase(0, 3);
      continue;
    }
    if (end == 0) {  // a line of the delimiter alone
      fields.emplace_back();
      r.clear();
      continue;
    }
    if (decodeDoubled) fields.push_back(UndoubleDelimiters(delimiter, r.substr(1, end)));
    else fields.push_back(r.substr(1, end - 1));
    r.erase(0, std::min(r.size(), end + 2));
  }
}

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

bool ReadCsvLines(const QString& fileName, int codePage, std::vector<std::string>& lines) {
  TextFileLines read;
  if (!ReadTextFileLines(fileName, codePage, read)) return false;
  lines = std::move(read.lines);
  return true;
}

bool CsvParseTest(const std::vector<std::string>& lines, const std::vector<std::string>& identifiers,
                  const std::string& separator, const std::string& delimiter, bool decodeDoubled,
                  const QString& folder, int codePage, QStringList& report, QString& error) {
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
  const std::size_t n = std::min(fields.size(), identifiers.size());
  const auto text = [codePage](const std::string& bytes) { return platform::toUnicode(bytes, codePage); };
  for (std::size_t i = 0; i < n; ++i) {
    const std::string& id = identifiers[i];
    const std::string& v = fields[i];
    if (id.find("$$image") != std::string::npos || id.find("$$auximage") != std::string::npos ||
        id.find("$$data") != std::string::npos) {
      if (QFileInfo::exists(folder + text(v)) && !v.empty())
        report << text(id) + QStringLiteral(" = ") + text(v) + QStringLiteral(" (OK)");
      else
        report << text(id) + QStringLiteral(" = (KO: File non trovato: ) ") + text(v);
    } else if (id.find("$$price") != std::string::npos) {
      report << text(id) + QStringLiteral(" = ") + text(v) + QStringLiteral(" ") + text(PriceCheck(v));
    } else {
      report << text(id) + QStringLiteral(" = ") + text(v);
    }
  }
  return true;
}
