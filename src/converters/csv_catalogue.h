#pragma once
// The CSV catalogue generator: from a product list in a CSV file and a
// template page it adds to the open document one product page per line (or
// group of lines), category and subcategory pages with their thumbnail pages,
// a main contents page and the links between them, and reports each step.
//
// Product pages are made from the template by the caller's CopyTemplate
// (which copies the template's text, objects and background into the new
// page) and then have their placeholders ("$$title$$", "$$image$$", ...)
// replaced by the values of the line. Values from the file enter the page
// markup as text: "<", ">" and "&" become character references.
//
// A special link that does nothing but lead to a page (to the contents, a
// category, a subcategory, a page of thumbnails) is made once for that page
// and shared by every page that links there, as pages copied from one
// another share theirs; a product's own link and its cart link are its own.
//
// Everything happens in the document; nothing is saved. Pages and objects
// made before an error stay.

#include "converters/csv_catalogue_settings.h"
#include "foundation/picture_resampling.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TAEHset;
class TAEHoggetto;
class TAEHtesto;

struct CsvCatalogueInput {
  TAEHset* Document = nullptr;
  QString CsvFile;
  // The values of the dialog's controls.
  CsvCatalogueSettings Settings;
  // The identifiers of the columns that are on, in line order (document bytes).
  std::vector<std::string> Identifiers;
  // Indices of the title and text styles in the document's list of paragraph styles.
  int TitleStyle = 0;
  int TextStyle = 0;
  // The settings product links copy (a special link; nullptr: defaults).
  const TAEHoggetto* ProductLinkTemplate = nullptr;
  TAEHoggetto* SubHeaderPage = nullptr;
  TAEHoggetto* SubFooterPage = nullptr;
  TAEHoggetto* ProdHeaderPage = nullptr;
  TAEHoggetto* ProdFooterPage = nullptr;
  TAEHoggetto* BuyPicture = nullptr;
  // Fills the new product page at that page index with a copy of the
  // template: its text, with the objects it refers to, and its background.
  // It may store the page as a new object in the same slot: the generator
  // fetches the page again afterwards, and its content is then read as the
  // template's text.
  std::function<void(int pageIndex)> CopyTemplate;
  // A long description in HTML made into page markup; false when it cannot
  // be converted (the value is then used as text). Unset: used as text.
  std::function<bool(const std::string& html, std::string& markup)> HtmlToMarkup;
  // Each report line as it is added (the dialog shows it and repaints).
  std::function<void(const QString& line)> OnReport;
};

// The report of a generation. A catalogue reports three lines a product, so
// the lines are kept as UTF-8 one after the other in one buffer (a product's
// lines as the name they differ by, with the wording they share told by
// their form) and become a QStringList (by conversion) only when shown.
class CsvCatalogueReport {
 public:
  // How a line is worded around what is kept of it.
  enum class Form : std::uint8_t {
    Whole,           // the line itself
    ProductStarted,  // "Elaborazione: NAME( Prodotto)"
    ProductCopied,   // "Elaborazione: NAME(Prodotto;Da modello)"
    ProductDone,     // "Fine: TITLE (Prodotto)"
  };
  static QString Worded(Form form, const QString& kept);

  CsvCatalogueReport& operator<<(const QString& line) { return add(Form::Whole, line); }
  CsvCatalogueReport& add(Form form, const QString& kept);
  int size() const { return static_cast<int>(ends_.size()); }
  bool isEmpty() const { return ends_.empty(); }
  QString at(int i) const;
  QString last() const { return at(size() - 1); }
  QStringList lines() const;
  operator QStringList() const { return lines(); }  // NOLINT: shown where a list of lines is asked for
  bool contains(const QString& line) const;
  QStringList filter(const QString& part) const { return lines().filter(part); }
  template <class Separator>
  QString join(const Separator& separator) const {
    return lines().join(separator);
  }

 private:
  static constexpr int FormShift = 56;
  std::string text_;
  // Where each line ends in text_, with its form in the top byte.
  std::vector<std::uint64_t> ends_;
};

struct CsvCatalogueResult {
  CsvCatalogueReport Report;
  // The index of the main contents page; -1 when none was made.
  int MainPage = -1;
  // The generation ended with an error (its message is the last report line).
  bool Failed = false;
  // Product pages made, in order.
  std::vector<int> ProductPages;
  // Descriptions from which scripts, event attributes or script addresses
  // were dropped.
  int DescriptionsFiltered = 0;
};

CsvCatalogueResult GenerateCsvCatalogue(const CsvCatalogueInput& input);

// --- pieces of the generation ------------------------------------------------

// The resampling filter of a number: 0 Box, 1 Triangle, 2 Hermite, 3 Bell,
// 4 B-Spline, 5 Lanczos3, 6 Mitchell; numbers outside are held to 0..6.
ResampleFilter CatalogueFilter(int number);

// The text with every placeholder name enclosed in bytes 1 and 2. Markup tags
// inside a placeholder are dropped, a "$$" inside a tag is no placeholder.
std::string MarkPlaceholders(const std::string& text);

// Page markup of a text value: "&", "<" and ">" as character references.
std::string MarkupText(const std::string& value);
