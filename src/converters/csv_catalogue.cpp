/*
 * Turns a product list in CSV form into linked pages of an open document: a main page, category
 * and subcategory pages, thumbnail pages and product pages made from a template.
 * GenerateCsvCatalogue runs a Generator once: it reads the records, makes the group pages in a
 * first pass, fills the product pages in a second, and writes the lists of links last. The record
 * under way (line_, fields_) and the state of its page are shared by the methods, and a
 * placeholder in the template can move them on. Pictures are scaled ahead while pages are made.
 */
#include "converters/csv_catalogue.h"

#include "converters/catalogue_picture_scaler.h"
#include "converters/html_script_filter.h"
#include "converters/window_features.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "document/link_kinds.h"
#include "editor/table_layout.h"
#include "foundation/absorbed_failure.h"
#include "foundation/graphic.h"
#include "foundation/html_entities.h"
#include "foundation/jpeg_codec.h"
#include "foundation/resample_filters.h"
#include "foundation/text_case.h"
#include "foundation/text_utils.h"
#include "platform/code_page.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <memory>
#include <optional>
#include <stdexcept>

// --- filters and the placeholder scan ------------------------------------------------

// The shared kernels; a number out of the table is held to its nearer end.
ResampleFilter CatalogueFilter(int number) { return ResampleFilterNumber(std::clamp(number, 0, 6)); }

// Rewrites a template's text so that a placeholder's name stands between the bytes 1 and 2, which
// buildProductPage then looks for: "a$$id$$b" becomes a, byte 1, id, byte 2, b. It is one pass
// from left to right, and inName tells whether the next "$$" opens or closes a name.
std::string MarkPlaceholders(const std::string& t) {
  std::string out;
  out.reserve(t.size());
  const std::size_t n = t.size();
  bool inName = false;
  // Gives the position just after the tag that begins at from. A tag without ">" runs to the end
  // of the text, so the scan always moves forward.
  const auto tagEnd = [&](std::size_t from) {
    const std::size_t close = t.find('>', from);
    return close == std::string::npos ? n : close + 1;
  };
  std::size_t i = 0;
  while (i < n) {
    const char c = t[i];
    // Bytes 1 and 2 already in the text are dropped, since a copy of them would be read as the
    // start or the end of a name.
    if (c == '\1' || c == '\2') {
      ++i;
      continue;
    }
    // Outside a name the tag is copied whole, so a "$" in it opens nothing. Inside a name it is
    // dropped: "$$ti<b>tle$$" still gives the name title.
    if (c == '<') {
      const std::size_t end = tagEnd(i);
      // The markers never come from the text, not even inside a tag.
      if (!inName)
        for (std::size_t k = i; k < end; ++k)
          if (t[k] != '\1' && t[k] != '\2') out.push_back(t[k]);
      i = end;
      continue;
    }
    if (c != '$') {
      out.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 >= n) {  // a "$" that ends the text
      out.push_back('$');
      ++i;
      continue;
    }
    if (t[i + 1] == '$') {
      out.push_back(inName ? '\2' : '\1');
      inName = !inName;
      i += 2;
      continue;
    }
    // Formatting can fall between the two "$" of a pair: "$<b>$id$$" opens the name id just as
    // "$$id$$" does, and the tags between them are dropped.
    if (t[i + 1] == '<') {
      std::size_t k = i + 1;
      while (k < n && t[k] == '<') k = tagEnd(k);
      if (k < n && t[k] == '$') {
        out.push_back(inName ? '\2' : '\1');
        inName = !inName;
        i = k + 1;
      } else {
        i = k;  // the "$" and the tags go; a name goes on
      }
      continue;
    }
    // A single "$" outside a name, as in "$5", is copied with the character after it. That one can
    // be neither "$" nor "<" here, as both were handled above; the two marker bytes are left out.
    if (!inName) {
      out.push_back('$');
      if (t[i + 1] != '\1' && t[i + 1] != '\2') out.push_back(t[i + 1]);
    } else {
      // A single "$" inside a name ends it, and the character after it goes too: "$$id$x" gives
      // the same as "$$id$$".
      out.push_back('\2');
      inName = false;
    }
    i += 2;
  }
  return out;
}

std::string MarkupText(const std::string& value) { return HtmlEscapeTabs(value); }

// --- the report ----------------------------------------------------------------------

QString CsvCatalogueReport::Worded(Form form, const QString& kept) {
  switch (form) {
    case Form::ProductStarted: return QStringLiteral("Elaborazione: ") + kept + QStringLiteral("( Prodotto)");
    case Form::ProductCopied: return QStringLiteral("Elaborazione: ") + kept + QStringLiteral("(Prodotto;Da modello)");
    case Form::ProductDone: return QStringLiteral("Fine: ") + kept + QStringLiteral(" (Prodotto)");
    case Form::Whole: break;
  }
  return kept;
}

// Appends the changing part of a line to one UTF-8 buffer and keeps one number for it: the
// buffer's length after it, with the form in the bits from FormShift up. The parts "ab" and "cde"
// leave the ends 2 and 5, so the second is bytes 2 to 4. The fixed words around a part are not
// stored; Worded puts them back when a line is read.
CsvCatalogueReport& CsvCatalogueReport::add(Form form, const QString& kept) {
  const QByteArray utf8 = kept.toUtf8();
  text_.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
  ends_.push_back(static_cast<std::uint64_t>(text_.size()) | static_cast<std::uint64_t>(form) << FormShift);
  return *this;
}

// A part starts where the one before it ends, or at 0 for the first. The index is not checked: it
// must be from 0 to size() - 1.
QString CsvCatalogueReport::at(int i) const {
  constexpr std::uint64_t endMask = (std::uint64_t{1} << FormShift) - 1;
  const std::size_t from = i > 0 ? static_cast<std::size_t>(ends_[static_cast<std::size_t>(i - 1)] & endMask) : 0;
  const std::uint64_t entry = ends_[static_cast<std::size_t>(i)];
  const auto to = static_cast<std::size_t>(entry & endMask);
  return Worded(static_cast<Form>(entry >> FormShift),
                QString::fromUtf8(text_.data() + from, static_cast<qsizetype>(to - from)));
}

QStringList CsvCatalogueReport::lines() const {
  QStringList out;
  out.reserve(size());
  for (int i = 0; i < size(); ++i) out << at(i);
  return out;
}

// The finished lines are compared, not the kept parts, so lines are worded again one by one until
// one matches.
bool CsvCatalogueReport::contains(const QString& line) const {
  for (int i = 0; i < size(); ++i)
    if (at(i) == line) return true;
  return false;
}

// --- the generation ------------------------------------------------------------------

namespace {

// A reference as a markup tag: "<$", eight lower-case hexadecimal digits and ">". Where it opens a
// link, the caller adds the link's text and "<%>" after it.
std::string refMarkup(ObjectRef ref) { return "<$" + IntToHexLower(static_cast<std::uint32_t>(ref), 8) + ">"; }

bool startsWithNoCase(const std::string& text, const char* prefix) { return StartsWithAsciiNoCase(text, prefix); }

bool isWebAddress(const std::string& v) {
  return startsWithNoCase(v, "http://") || startsWithNoCase(v, "https://") || startsWithNoCase(v, "ftp://");
}

// The ordered table of categories or subcategories: keys in the order first met.
struct GroupTable {
  // Each list begins with the group's own page, and the pages that belong to it are pushed on
  // behind, which is why readers start at index 1. positions holds indices into entries. A pointer
  // from find is good until the next add, which may move the entries; run can hold such pointers
  // across buildProductPage because its second pass adds no groups.
  std::vector<std::pair<std::string, std::vector<TAEHoggetto*>>> entries;
  std::unordered_map<std::string, std::size_t> positions;
  std::vector<TAEHoggetto*>* find(const std::string& key) {
    const auto at = positions.find(key);
    return at == positions.end() ? nullptr : &entries[at->second].second;
  }
  // The key must not be in the table yet, so callers ask find first. For a key already there,
  // emplace would keep the old position and the new entry could not be found.
  void add(const std::string& key, TAEHoggetto* page) {
    positions.emplace(key, entries.size());
    entries.push_back({key, {page}});
  }
};

// Serves one run over one list. It keeps a reference to the input, which must outlive it, and its
// own copy of the settings. A failure that stops the run is thrown and caught in run; one that
// concerns a single placeholder is caught in buildProductPage, so that the page goes on without
// that text.
class Generator {
 public:
  explicit Generator(const CsvCatalogueInput& input) : in_(input), s_(input.Settings), doc_(*input.Document) {
    codePage_ = aeh::CodePage(doc_);
    // The closing "/" lets the name of a data file be appended as it is.
    csvFolder_ = QFileInfo(input.CsvFile).absolutePath() + QLatin1Char('/');
    pictureFolder_ = CsvPictureFolder(input.CsvFile, s_.ImagePath);
  }

  CsvCatalogueResult run();

 private:
  // --- pieces of Part "links and pictures" ---
  void report(const QString& line) { report(CsvCatalogueReport::Form::Whole, line); }
  // The line is kept in the result and, when the caller gave a handler, also passed to it at once,
  // so that a long run can be followed.
  void report(CsvCatalogueReport::Form form, const QString& kept) {
    result_.Report.add(form, kept);
    if (in_.OnReport) in_.OnReport(CsvCatalogueReport::Worded(form, kept));
  }
  QString text(const std::string& bytes) const { return platform::toUnicode(bytes, codePage_); }
  std::string bytes(const QString& t) const { return platform::fromUnicode(t, codePage_); }
  // Identifiers and fields are matched by position, and the first identifier equal to id names the
  // column. With the identifiers of id, title and price, a line of two fields gives an empty
  // price. An unknown identifier gives an empty value too; hasField tells an absent cell from an
  // empty one.
  std::string fieldValue(const std::string& id) const {
    for (std::size_t i = 0; i < in_.Identifiers.size(); ++i) {
      if (in_.Identifiers[i] == id) return i < fields_.size() ? fields_[i] : std::string();
    }
    return {};
  }
  bool hasField(const std::string& id) const {
    for (std::size_t i = 0; i < in_.Identifiers.size(); ++i) {
      if (in_.Identifiers[i] == id) return i < fields_.size();
    }
    return false;
  }
  std::string cleanValue(const std::string& id) const { return TypographicText(fieldValue(id)); }
  bool hasColumn(int column) const { return s_.Columns[static_cast<std::size_t>(column)]; }
  // A category or subcategory as its tables key it: without regard to case,
  // accented capitals ("CAFFÈ") included, by the document's code page.
  std::string lower(const std::string& value) const { return CodePageLowered(value, codePage_); }

  TAEHtesto* newGeneratedPage();
  // Ownership passes to RegisterInSet, and the pointer it returns is used from then on. A refusal
  // is thrown, so callers need no test for null.
  TAEHoggetto* registerObject(std::unique_ptr<TAEHoggetto> object) {
    TAEHoggetto* made = TAEHoggetto::RegisterInSet(std::move(object), -1);
    if (!made) throw std::runtime_error("Impossibile registrare un oggetto nel documento.");
    return made;
  }
  // The object is tied to the document but not yet registered: callers fill its record first and
  // then hand it to registerObject.
  std::unique_ptr<TAEHoggetto> newObject(TOggettiHel kind) {
    auto object = std::make_unique<TAEHoggetto>();
    object->SetKind(kind);
    object->SetDocument(&doc_);
    object->Clear();
    object->InitDefaults();
    return object;
  }
  TAEHoggetto* newSpecialPageLink(ObjectRef target);
  TAEHoggetto* newUrlObject(const std::string& address);
  std::string addressLink(const std::string& address);
  std::string productLink(TAEHoggetto* page);
  TAEHoggetto* pageLink(TAEHoggetto* page);
  // Opens a link to the main page or a group page: with NormLink a plain reference to the page
  // itself, otherwise one to the shared special link that pageLink keeps.
  std::string sectionLink(TAEHoggetto* page) {
    return s_.NormLink ? refMarkup(page->GetRef()) : refMarkup(pageLink(page)->GetRef());
  }
  // The same choice for the links between thumbnail pages, but made by the products' setting,
  // NormalLinkProd.
  std::string navigationLink(TAEHoggetto* page) {
    return s_.NormalLinkProd ? refMarkup(page->GetRef()) : refMarkup(pageLink(page)->GetRef());
  }
  // A product page's value of one of the identifiers it keeps as attributes
  // ("$$title$$", "$$image$$", "$$head$$", ...), as the line gave it.
  std::string productValue(const TAEHoggetto* page, const std::string& id) const {
    // The run's own copy comes first. The attribute serves pages that have no such copy, for
    // example a category page asked for its title.
    const auto values = productValues_.find(page->Index());
    if (values != productValues_.end()) {
      const auto value = values->second.find(id);
      if (value != values->second.end()) return value->second;
    }
    return page->GetAttribute(id);
  }
  // Both places are written: the attribute goes with the page, the copy serves the rest of the
  // run.
  void setProductValue(TAEHoggetto* page, const std::string& id, const std::string& value) {
    page->SetAttribute(id, value);
    productValues_[page->Index()][id] = value;
  }
  // The title of a page in lists, links and picture names (as GetPageTitle).
  std::string plainTitle(const TAEHoggetto* page) const {
    // Generated pages are named with "{C}", "{S}" or "{P}" before the text from the list. Where
    // there is no title value, the name is used without that tag.
    std::string t = productValue(page, "$$title$$");
    return t.empty() ? StripBraceTag(page->GetName()) : t;
  }
  std::string title(const TAEHoggetto* page) const { return MarkupText(plainTitle(page)); }
  QString picturePath(const std::string& file) const;
  static std::optional<CatalogueScaleJob> scaleJob(const QString& path, bool resize, bool antialias, int quality,
                                                   int filter, int width);
  TAEHoggetto* convertedPicture(const CatalogueScaleJob& job);
  void scaleAhead(std::size_t& cursor, std::size_t end,
                  const std::function<std::optional<CatalogueScaleJob>(std::size_t)>& jobAt);
  std::optional<CatalogueScaleJob> productScaleJob(std::size_t line);
  static bool isAbsoluteValue(const QString& value);
  bool isCarriedDataFile(const QString& path) const;
  TAEHoggetto* scaledPicture(const QString& path, bool resize, bool antialias, int quality, int filter, int width);
  std::string pictureInstance(TAEHoggetto* picture, const std::string& name);

  // --- category, subcategory and thumbnail pages ---
  TAEHtesto* newCategoryPage(const std::string& value);
  TAEHtesto* newSubcategoryPage(const std::string& value, const std::string& category, bool withCategory);
  void buildThumbnailPages(const std::string& start, TAEHtesto* sub, const std::vector<TAEHoggetto*>& list);
  // Null for either page leaves that field of the record as it was.
  void setHeaderFooter(TAEHoggetto* page, TAEHoggetto* header, TAEHoggetto* footer) {
    if (header) page->Record().setI32(rec::page::HeaderPage, header->Index());
    if (footer) page->Record().setI32(rec::page::FooterPage, footer->Index());
  }
  void setText(TAEHoggetto* page, const std::string& markup) {
    page->SetContent(QByteArray(markup.data(), static_cast<qsizetype>(markup.size())));
  }
  void moveHeadText(TAEHtesto* page);

  // --- product pages ---
  TAEHtesto* buildProductPage(TAEHoggetto* category, TAEHoggetto* subcategory, const std::string& categoryName,
                              const std::string& subcategoryName);
  std::string placeholderText(const std::string& placeholder, TAEHtesto* page);
  void goNext();
  std::string descriptionMarkup(const std::string& value);
  std::string productPicture(TAEHtesto* page);
  std::string noPictureText(const QString& path) const;
  std::string buyLink();
  void clearCaches() {
    // All of this belongs to one product. It is emptied when a page begins and when goNext moves
    // to another record; otherwise the next product would show the picture and the popup of the
    // one before.
    popupPage_ = nullptr;
    fullPicture_ = productPicture_ = auxPicture_ = nullptr;
    picturesMade_ = auxMade_ = false;
  }
  // A subcategory is one of its category: "Base" under two categories is
  // two pages. The category's length keeps the two parts apart.
  std::string subcategoryKey(bool withCategory) const {
    // Category "ab" with subcategory "c" gives "2:abc", and "a" with "bc" gives "1:abc"; without
    // the length both would be "abc" and share one page. Both passes of run must build the key
    // here with the same withCategory, or the second would not find what the first added.
    const std::string sub = lower(fieldValue("$$subcategory$$"));
    if (!withCategory) return sub;
    const std::string category = lower(fieldValue("$$category$$"));
    return std::to_string(category.size()) + ':' + category + sub;
  }
  void split(const std::string& line, std::vector<std::string>& out) const {
    out.clear();
    SplitCsvFields(line, bytes(s_.Separator), bytes(s_.Delimiter), s_.DoubleDel, out);
  }

  const CsvCatalogueInput& in_;
  CsvCatalogueSettings s_;
  TAEHset& doc_;
  int codePage_ = 1252;
  QString csvFolder_;
  QString pictureFolder_;  // where pictures named without a whole path are
  CsvCatalogueResult result_;
  // Style tags put before a title (ht_) and before a line of text (hx_); run sets them from the
  // input's style numbers before any page is written. h0_ goes back to style 0.
  std::string ht_, hx_, h0_ = "<Z S0 >";
  std::vector<std::string> lines_;
  // Runs parallel to lines_ and holds the line number that a report names for each record. It is
  // not simply the position plus one, as a cell with line breaks spreads a record over several
  // lines of the file.
  std::vector<int> lineNumbers_;
  // Index in lines_ of the record under way. run counts it on and goNext moves it within a page,
  // so records that a page has used up get no page of their own.
  std::size_t line_ = 0;
  // The fields of the record under way, split anew whenever line_ moves; run's first pass uses it
  // as well.
  std::vector<std::string> fields_;
  TAEHtesto* main_ = nullptr;
  std::vector<TAEHtesto*> pending_;
  // The product page under way.
  TAEHoggetto* category_ = nullptr;
  TAEHoggetto* subcategory_ = nullptr;
  std::string categoryName_, subcategoryName_;
  std::string description_;
  // Set by goNext when the page must take no more products. The placeholders that follow then give
  // no text, until buildProductPage clears it for the next page.
  bool exhausted_ = false;
  std::string head_;
  TAEHtesto* popupPage_ = nullptr;
  TAEHoggetto* fullPicture_ = nullptr;
  TAEHoggetto* productPicture_ = nullptr;
  TAEHoggetto* auxPicture_ = nullptr;
  // These say that the making was tried, not that it worked: a picture that failed stays null and
  // is not tried again for the same product.
  bool picturesMade_ = false, auxMade_ = false;
  // Pictures made in this run, by what was asked of them.
  std::unordered_map<QString, TAEHoggetto*> pictures_;
  // The special links made in this run that lead to a page and do nothing
  // else, by the page they lead to: every place that links to a page that
  // way refers to one registered object. (A product's own link, which may
  // follow the template's, is asked for once, or twice in a row of
  // thumbnails, which keeps it.)
  std::unordered_map<ObjectRef, TAEHoggetto*> pageLinks_;
  // The values product pages keep as attributes, by page index. An attribute
  // value ends at a double quote, which titles ('Sedia "Luigi"') and head
  // texts ('<meta name="...">') of a product list often hold: the run reads
  // them from here.
  std::unordered_map<int, std::map<std::string, std::string>> productValues_;
  // Product pages whose head text has moved into their attribute block, by index.
  std::vector<bool> headMoved_;
  // The next record whose picture is to be considered for scaling ahead. It moves only forward.
  std::size_t productScaleCursor_ = 0;
  CatalogueScaler scaler_;
  QString productPicturePath_;
};

TAEHtesto* Generator::newGeneratedPage() {
  auto page = std::make_unique<TAEHtesto>();
  page->SetKind(TOggettiHel::testoHtml);
  page->SetDocument(&doc_);
  page->Clear();
  page->InitDefaults();
  // The first page of a document without pages asks for slot 0; otherwise -1 leaves the choice of
  // the slot to RegisterInSet.
  const int wished = aeh::KindCount(doc_, PageKind) == 0 ? 0 : -1;
  TAEHtesto* made = TAEHoggetto::RegisterInSet(std::move(page), wished);
  if (!made) throw std::runtime_error("Impossibile aggiungere una pagina al documento.");
  if (!made->HasContent()) made->SetContent(QByteArray());
  return made;
}

// The link replaces the current frame and has neither a window name nor an anchor. target may be
// NoRef: addressLink and buyLink ask for that, then change the subtype and give the link a content
// that carries what it needs.
TAEHoggetto* Generator::newSpecialPageLink(ObjectRef target) {
  auto link = newObject(TOggettiHel::speclink);
  SetSpecialSubtype(*link, SpecialLinkSubtype::PageLink);
  ObjectRecord& r = link->Record();
  r.setI32(rec::speclink::Target, target);
  r.setI32(rec::speclink::Anchor, -1);
  r.setU8(rec::speclink::WindowTarget, 0);
  SetLinkTargetMode(*link, TargetMode::ReplaceCurrentFrame);
  r.setStr(rec::speclink::WindowName, rec::speclink::WindowNameCapacity, "");
  return registerObject(std::move(link));
}

// Both callers pass at most 126 bytes and send longer addresses the other way through addressLink,
// so the cut at 127 takes nothing from them.
TAEHoggetto* Generator::newUrlObject(const std::string& address) {
  std::unique_ptr<TAEHoggetto> link = aeh::NewLinkObject(doc_, address.substr(0, 127));
  if (!link) throw std::runtime_error("Impossibile creare un collegamento Internet.");
  return registerObject(std::move(link));
}

std::string Generator::addressLink(const std::string& address) {
  // The length counts bytes. An address of 126 gets an Internet link object; one of 127 goes whole
  // into the content of a special link, on a line of its own after a blank one.
  if (address.size() <= 126) return refMarkup(newUrlObject(address)->GetRef());
  TAEHoggetto* link = newSpecialPageLink(NoRef);
  SetSpecialSubtype(*link, SpecialLinkSubtype::PluginLink);
  const std::string content = "LongLinkPlug\r\n\r\n" + TrimTrailingCrLf(address) + "\r\n$$qorv-heads$$\r\n";
  link->SetContent(QByteArray(content.data(), static_cast<qsizetype>(content.size())));
  return refMarkup(link->GetRef());
}

TAEHoggetto* Generator::pageLink(TAEHoggetto* page) {
  // link refers to the map's own entry, so storing the new object in it is what lets later calls
  // return the same one. If making it throws, the entry stays null and the next call tries again.
  TAEHoggetto*& link = pageLinks_[page->GetRef()];
  if (!link) link = newSpecialPageLink(page->GetRef());
  return link;
}

std::string Generator::productLink(TAEHoggetto* page) {
  if (s_.NormalLinkProd) return refMarkup(page->GetRef());
  TAEHoggetto* link = newSpecialPageLink(page->GetRef());
  // The template decides how the link opens and what it carries: window target, subtype, mode,
  // window name, attributes and content. Its target is not copied, so the link still leads to the
  // product's page.
  if (const TAEHoggetto* t = in_.ProductLinkTemplate) {
    ObjectRecord& r = link->Record();
    r.setU8(rec::speclink::WindowTarget, static_cast<std::uint8_t>(t->Record().u8(rec::speclink::WindowTarget)));
    link->SetSubtype(t->Subtype());
    r.setU8(rec::speclink::Mode, static_cast<std::uint8_t>(t->Record().u8(rec::speclink::Mode)));
    std::string name = t->Record().str(rec::speclink::WindowName, rec::speclink::WindowNameCapacity);
    r.setStr(rec::speclink::WindowName, rec::speclink::WindowNameCapacity, name.substr(0, 19));
    if (t->HasAttrBlock() && !t->AttrBlock()->isEmpty()) link->SetAttrBlock(*t->AttrBlock());
    const QByteArray content = t->ContentBytes();
    if (!content.isEmpty()) link->SetContent(content);
  }
  return refMarkup(link->GetRef());
}

// A data file is published with the hypertext, so only a regular file under
// the CSV file's folder or the named picture folder is carried: never an
// absolute path, a way out with "..", a link that leads elsewhere, a folder,
// a device or a pipe.
bool Generator::isAbsoluteValue(const QString& value) {
  // The value is tested as the list gives it and not just in its native form, so the absolute
  // paths of another platform count too. "C:list.pdf" is one of them, although no slash follows
  // the drive.
  return QDir::isAbsolutePath(platform::nativePath(value)) || value.startsWith(QLatin1Char('\\')) ||
         value.startsWith(QLatin1Char('/')) || (value.size() > 1 && value[1] == QLatin1Char(':'));
}

bool Generator::isCarriedDataFile(const QString& path) const {
  const QFileInfo info(path);
  const QString real = info.canonicalFilePath();
  if (real.isEmpty() || !QFileInfo(real).isFile()) return false;
  QStringList roots{csvFolder_};
  if (!s_.ImagePath.isEmpty()) roots << pictureFolder_;
  for (const QString& root : roots) {
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    // Both sides are canonical, with links and ".." already resolved, so real places are compared.
    // The slash after the root matters: without it the folder "/data/shop" would also match
    // "/data/shop2/list.pdf".
    if (!canonicalRoot.isEmpty() && real.startsWith(platform::withTrailingSlash(canonicalRoot))) return true;
  }
  return false;
}

QString Generator::picturePath(const std::string& file) const {
  const QString value = platform::nativePath(text(file));
  QString joined;
  if (QDir::isAbsolutePath(value)) {
    joined = value;  // a list that names its pictures by their whole path
  } else {
    joined = pictureFolder_ + value;
  }
  // A name whose letter case differs from the file's is found too. When nothing is found the
  // joined path is returned all the same: callers test it for a file and name it in the text put
  // in the picture's place.
  const QString found = platform::findFileNoCase(joined);
  return found.isEmpty() ? joined : found;
}

std::optional<CatalogueScaleJob> Generator::scaleJob(const QString& path, bool resize, bool antialias, int quality,
                                                    int filter, int width) {
  const bool isBitmap = QFileInfo(path).suffix().toLower() == QLatin1String("bmp");
  // A bitmap becomes a job even when no resizing is asked, with width 0; a JPEG or PNG is then
  // imported untouched. A resize to a width of 0 or less gives no job for any file.
  if ((!resize && !isBitmap) || (resize && width <= 0)) return std::nullopt;  // taken as it is
  CatalogueScaleJob job;
  job.Path = path;
  job.Width = resize ? width : 0;
  job.Antialias = antialias;
  job.Quality = quality;
  job.Filter = filter;
  return job;
}

// A picture used by several products (or by a product and its thumbnail at
// the same size) is made once: later uses take the picture object made first.
TAEHoggetto* Generator::scaledPicture(const QString& path, bool resize, bool antialias, int quality, int filter,
                                      int width) {
  report(QStringLiteral("Elaborazione: ") + path + QStringLiteral(" (Immagine )"));
  if (!QFileInfo(path).isFile()) return nullptr;
  const std::optional<CatalogueScaleJob> job = scaleJob(path, resize, antialias, quality, filter, width);
  // A picture taken as it is gets a key of its own kind, so it cannot stand in for a scaled one
  // from the same file. A null result is stored as well: a conversion or import that failed is not
  // tried again in this run.
  const QString key = job ? job->Key() : QStringLiteral("as-is|") + path;
  if (const auto made = pictures_.find(key); made != pictures_.end()) return made->second;
  TAEHoggetto* picture = job ? convertedPicture(*job) : aeh::ImportImage(doc_, path);
  pictures_.emplace(key, picture);
  return picture;
}

TAEHoggetto* Generator::convertedPicture(const CatalogueScaleJob& job) {
  const std::optional<QByteArray> jpeg = scaler_.Take(job);
  if (!jpeg) return nullptr;
  // aeh::ImportImage takes a file name, so the JPEG data goes through a temporary file.
  const QString file = aeh::UniqueTempFileName(doc_, QFileInfo(job.Path).completeBaseName() + QStringLiteral("_sca_.jpg"));
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly) || out.write(*jpeg) != jpeg->size()) return nullptr;
  // Closed before the import, so that no bytes are still waiting in the buffer when the file is
  // read.
  out.close();
  return aeh::ImportImage(doc_, file);
}

// Starts the scaling of the pictures the next products will ask for, so that
// every core works while pages are made; a bounded number of jobs waits at
// any time.
void Generator::scaleAhead(std::size_t& cursor, std::size_t end,
                           const std::function<std::optional<CatalogueScaleJob>(std::size_t)>& jobAt) {
  // With 8 threads the window is 32 jobs. The cursor stops where the window is full, and a later
  // call goes on from there. Records that need no job, pictures already made and missing files are
  // passed over.
  const std::size_t window = 4 * static_cast<std::size_t>(std::max(1, scaler_.Threads()));
  for (; cursor < end && scaler_.Pending() < window; ++cursor) {
    const std::optional<CatalogueScaleJob> job = jobAt(cursor);
    if (job && !pictures_.count(job->Key()) && QFileInfo(job->Path).isFile()) scaler_.Start(*job);
  }
}

std::optional<CatalogueScaleJob> Generator::productScaleJob(std::size_t line) {
  if (line >= lines_.size() || lines_[line].empty()) return std::nullopt;
  // The record is split into a list of its own, because fields_ still holds the product under way.
  std::vector<std::string> fields;
  split(lines_[line], fields);
  std::string image;
  for (std::size_t i = 0; i < in_.Identifiers.size() && i < fields.size(); ++i)
    if (in_.Identifiers[i] == "$$image$$") image = fields[i];
  if (image.empty()) return std::nullopt;
  // These values must match those productPicture hands to scaledPicture, because the job and its
  // key are built from them. If one side changes alone, the picture scaled ahead is not the one
  // asked for, and the work is wasted.
  return scaleJob(picturePath(image), s_.ImageKind == 1 || s_.ImageKind == 2, s_.AntialiasP, s_.QualityP, s_.FilterP,
                  s_.Resize);
}

std::string Generator::pictureInstance(TAEHoggetto* picture, const std::string& name) {
  // "[*]" stands in the page's text for a picture that is null, or for which no instance could be
  // made.
  if (!picture) return "[*]";
  std::unique_ptr<TAEHoggetto> instance = aeh::AddImmagineNew(doc_, picture);
  if (!instance) return "[*]";
  if (!name.empty()) instance->Record().setStr(rec::instance::Name, 32, name.substr(0, 32));
  TAEHoggetto* made = registerObject(std::move(instance));
  // The digits 10 and six digits of the index make eight, as in refMarkup's tags: index 26 gives
  // "<$1000001a>".
  return "<$10" + IntToHexLower(static_cast<std::uint32_t>(made->Index()), 6) + ">";
}

TAEHtesto* Generator::newCategoryPage(const std::string& value) {
  TAEHtesto* page = newGeneratedPage();
  page->SetName(value.empty() ? std::string("Unnamed category") : "{C}" + value);
  if (s_.SetAsKey && !value.empty()) page->AddKeywords({value}, nullptr, false);
  return page;
}

TAEHtesto* Generator::newSubcategoryPage(const std::string& value, const std::string& category, bool withCategory) {
  TAEHtesto* page = newGeneratedPage();
  page->SetName(value.empty() ? std::string("Unnamed subcategory") : "{S}" + value);
  if (s_.SetAsKey) {
    std::vector<std::string> keys;
    // run passes withCategory as true only when the record really has a category field, so the
    // subcategory takes no keyword from a column it lacks.
    if (withCategory && !category.empty()) keys.push_back(category);
    if (!value.empty()) keys.push_back(value);
    if (!keys.empty()) page->AddKeywords(keys, nullptr, false);
  }
  return page;
}

// Lays the products out as one table for each row of thumbnails and spreads the rows over n pages.
// The first page is the subcategory's own. The others are made before any text is written, because
// the pages link forward as well as back. list must hold the subcategory page at its front.
void Generator::buildThumbnailPages(const std::string& start, TAEHtesto* sub, const std::vector<TAEHoggetto*>& list) {
  // The products follow the subcategory page in its list.
  const std::vector<TAEHoggetto*> products(list.begin() + 1, list.end());
  const int p = static_cast<int>(products.size());
  const int perRow = std::clamp(s_.PerRow, 1, MaxTableColumns);
  const int rowsPerPage = std::max(1, s_.PerPage);
  const long long perPage = static_cast<long long>(perRow) * rowsPerPage;
  // Rounded up: 10 products at 3 a row and 2 rows a page make (10 + 6 - 1) / 6 = 2 pages. A
  // subcategory without products still gets its one page with the links at the foot. Both factors
  // were held to at least 1 above, so perPage is not 0.
  const int n = std::max(1, static_cast<int>((p + perPage - 1) / perPage));
  std::vector<TAEHoggetto*> pages{sub};
  for (int i = 1; i < n; ++i) pages.push_back(newGeneratedPage());
  const int rows = s_.ThumbText ? 2 : 1;
  // Asks for the same path and settings as the call of scaledPicture below, so that the picture
  // scaled ahead is the one the row then takes.
  const auto thumbnailJob = [&](std::size_t at) -> std::optional<CatalogueScaleJob> {
    const std::string image = productValue(products[at], "$$image$$");
    return scaleJob(picturePath(image), true, s_.AntialiasS, s_.QualityS, s_.FilterS, std::max(1, s_.ThumbWidth));
  };
  std::size_t scaleCursor = 0;
  int k = 0;
  for (int i = 0; i < n; ++i) {
    std::string t = start;
    for (int row = 0; row < rowsPerPage && k < p; ++row) {
      auto table = newObject(TOggettiHel::tabellaHtml);
      ObjectRecord& r = table->Record();
      r.setU8(rec::table::Rows, static_cast<std::uint8_t>(rows));
      r.setU8(rec::table::Columns, static_cast<std::uint8_t>(perRow));
      r.setU8(tablerec::PercentFlag, 1);
      // Whole percentages, rounded down: three columns get 33 each.
      WriteTableColumns(r, std::vector<TableColumn>(static_cast<std::size_t>(perRow),
                                                    {ColumnKind::Percent, 100 / perRow}));
      TAEHoggetto* made = registerObject(std::move(table));
      t += refMarkup(made->GetRef());
      // k runs on through the whole list. first keeps the place where this row began, so that the
      // row of titles can go over the same products again.
      const int first = k;
      std::vector<std::string> links;  // the row's product links, for their titles too
      for (int c = 0; c < perRow; ++c) {
        // The last row is filled up with empty cells, because the table was declared with perRow
        // columns: 10 products at 3 a row leave two of them.
        if (k >= p) {
          t += hx_ + "<T>";
          continue;
        }
        scaleAhead(scaleCursor, products.size(), thumbnailJob);
        TAEHoggetto* product = products[static_cast<std::size_t>(k++)];
        const std::string image = productValue(product, "$$image$$");
        TAEHoggetto* picture = scaledPicture(picturePath(image), true, s_.AntialiasS, s_.QualityS, s_.FilterS,
                                             std::max(1, s_.ThumbWidth));
        const std::string plain = plainTitle(product);
        links.push_back(productLink(product));
        t += hx_ + links.back() + pictureInstance(picture, plain) + "<%>" + "<T>";
      }
      if (s_.ThumbText) {
        for (int c = 0; c < perRow; ++c) {
          const int at = first + c;
          if (at >= p) t += hx_ + "<T>";
          else {
            TAEHoggetto* product = products[static_cast<std::size_t>(at)];
            // The title refers to the link made for the picture above it, so no second link object
            // is registered for the product.
            t += hx_ + links[static_cast<std::size_t>(c)] + title(product) + "<%>" + "<T>";
          }
        }
      }
    }
    t += hx_ + hx_ + sectionLink(main_) + "Indice" + "<%> ";
    if (n > 1) t += sectionLink(sub) + title(sub) + "<%> ";
    // Pages are shown counting from 1 while i counts from 0, so the page before is number i and
    // the one after is i + 2: on the second of three pages (i = 1) the links say 1 and 3.
    if (i > 0) t += navigationLink(pages[static_cast<std::size_t>(i - 1)]) + "&lt; Pagina " + std::to_string(i) + "<%> ";
    if (i < n - 1)
      t += navigationLink(pages[static_cast<std::size_t>(i + 1)]) + "Pagina " + std::to_string(i + 2) + "&gt;<%> ";
    t += h0_;
    setText(pages[static_cast<std::size_t>(i)], t);
    setHeaderFooter(pages[static_cast<std::size_t>(i)], in_.SubHeaderPage, in_.SubFooterPage);
  }
}

void Generator::moveHeadText(TAEHtesto* page) {
  const auto at = static_cast<std::size_t>(page->Index());
  if (at >= headMoved_.size()) headMoved_.resize(at + 1, false);
  // A product in a subcategory comes here twice, from run's loop over the subcategories and from
  // its last loop over pending_. The flag makes the second call do nothing.
  if (headMoved_[at]) return;
  headMoved_[at] = true;
  const std::string head = productValue(page, "$$head$$");
  // The attribute block is four zero bytes followed by the head text.
  QByteArray block(4, '\0');
  block.append(head.data(), static_cast<qsizetype>(head.size()));
  page->SetAttrBlock(block);
}

// With DescHtml set and a converter given, the value is filtered and then turned into markup.
// Without them, or when the converter returns false or throws, the value as the list gave it goes
// on below as plain text.
std::string Generator::descriptionMarkup(const std::string& value) {
  if (s_.DescHtml && in_.HtmlToMarkup) {
    // A supplier's markup is published with the shop: what would run in the
    // reader's browser goes, and the report says how much.
    ScriptsDropped dropped;
    const std::string safe = DropScriptsFromHtml(value, dropped);
    if (dropped.total() > 0) {
      // Without a kept line number the record's position is named instead, counted from 1.
      const int line = line_ < lineNumbers_.size() ? lineNumbers_[line_] : static_cast<int>(line_) + 1;
      report(QStringLiteral("Riga %1: dalla descrizione tolti %2 script, %3 attributi di evento e %4 indirizzi di script")
                 .arg(line)
                 .arg(dropped.Scripts)
                 .arg(dropped.Events)
                 .arg(dropped.Addresses));
      ++result_.DescriptionsFiltered;
    }
    std::string markup;
    try {
      if (in_.HtmlToMarkup("<HTML>" + safe + "</HTML>", markup)) return markup;
    } catch (const std::exception&) {
      absorbFailure("a description that cannot be read as HTML is kept as plain text");
    }
  }
  // A description over several lines of the list (a spreadsheet's cell with
  // line breaks): page text holds no line breaks, so each one is a blank, as
  // in an HTML description, and the words on either side stay apart.
  std::string plain;
  plain.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\r' || c == '\n') {
      // The pair of carriage return and line feed is one break and gives one blank, while two
      // separate breaks give two.
      if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
      plain.push_back(' ');
    } else {
      plain.push_back(c);
    }
  }
  return MarkupText(plain);
}

// Carries out "$$gonext$$": moves the page on to the next record that is not empty, so that the
// placeholders after it show another product on the same page. The new record must belong to the
// page's group.
void Generator::goNext() {
  if (line_ + 1 >= lines_.size()) {
    exhausted_ = true;
    return;
  }
  std::size_t next = line_ + 1;
  while (next < lines_.size() && lines_[next].empty()) ++next;
  if (next >= lines_.size()) return;
  split(lines_[next], fields_);
  // Compared without regard to case, like the keys of the group tables. An empty category name
  // sets no limit, so such a page does not end on a change of category; the same holds for the
  // subcategory.
  const bool otherCategory = !categoryName_.empty() && lower(cleanValue("$$category$$")) != lower(categoryName_);
  const bool otherSub = !subcategoryName_.empty() && lower(cleanValue("$$subcategory$$")) != lower(subcategoryName_);
  // line_ stays on the last record used, so run's loop comes to the refused record next and gives
  // it a page of its own.
  if (otherCategory || otherSub) {
    exhausted_ = true;
    return;
  }
  // line_ is moved before the description is converted, because descriptionMarkup takes from it
  // the line number for its report.
  line_ = next;
  description_ = descriptionMarkup(fieldValue("$$desc$$"));
  clearCaches();
}

// The text in place of a picture that could not be made: a file that is
// there but cannot be read or converted (damaged, or too large to scale) is
// not called missing.
std::string Generator::noPictureText(const QString& path) const {
  const char* what = QFileInfo(path).isFile() ? "Impossibile elaborare l'immagine: " : "File non trovato: ";
  return what + MarkupText(bytes(path));
}

// Gives the text for "$$image$$". With ImageKind 1 or 2 the picture is scaled to the width Resize;
// with 2 it is also wrapped in a link to a popup page that shows it unscaled. Other values place
// the picture without resizing.
std::string Generator::productPicture(TAEHtesto* page) {
  // A product without a picture (its cell left empty) shows none: no
  // "File non trovato" naming the pictures' folder on a published page.
  const std::string file = fieldValue("$$image$$");
  if (file.empty()) return {};
  const QString path = picturePath(file);
  // Products up to this one need no scaling ahead. Taking the larger value also keeps the cursor
  // from going back over records it has already considered.
  productScaleCursor_ = std::max(productScaleCursor_, line_ + 1);
  scaleAhead(productScaleCursor_, lines_.size(), [this](std::size_t line) { return productScaleJob(line); });
  if (!picturesMade_) {
    picturesMade_ = true;
    productPicturePath_ = path;
    if (QFileInfo(path).isFile()) {
      productPicture_ = scaledPicture(path, s_.ImageKind == 1 || s_.ImageKind == 2, s_.AntialiasP, s_.QualityP,
                                      s_.FilterP, s_.Resize);
      // The enlarged picture is the popup's whole point: a bitmap converted
      // for it takes the products' JPEG quality, not the lowest there is.
      if (s_.ImageKind == 2) fullPicture_ = scaledPicture(path, false, false, s_.QualityP, 1, 1);
    }
  }
  if (!productPicture_) return noPictureText(path);
  const std::string pageTitle = plainTitle(page);
  if (s_.ImageKind != 2) return pictureInstance(productPicture_, pageTitle);
  // A template that shows the picture twice gets one popup page for the product, though each place
  // makes its own link to it.
  if (!popupPage_) {
    popupPage_ = newGeneratedPage();
    setText(popupPage_, ht_ + cleanValue("$$title$$") + hx_ + hx_ + pictureInstance(fullPicture_, pageTitle));
  }
  TAEHoggetto* link = newSpecialPageLink(popupPage_->GetRef());
  SetLinkTargetMode(*link, TargetMode::SeparateWindow);
  link->Record().setStr(rec::speclink::WindowName, rec::speclink::WindowNameCapacity, "zoom");
  TWindowFeatures features;
  features.Left = TWindowFeatures::NotGiven;
  features.Top = 0;
  features.ScreenX = TWindowFeatures::NotGiven;
  features.ScreenY = 0;
  int w = s_.SizeX, h = s_.SizeY;
  // With AutoSize the settings' size is added to the picture's, less 1: SizeX 40 and a picture 400
  // wide give 439. Without a picture the settings' size stands alone.
  if (s_.AutoSize && fullPicture_) {
    w += fullPicture_->Record().u16(rec::picture::Width) - 1;
    h += fullPicture_->Record().u16(rec::picture::Height) - 1;
  }
  features.Width = TWindowFeatures::Clamp16(w);
  features.Height = TWindowFeatures::Clamp16(h);
  features.Flags = {0, 0, 0, 0, 0, 0, 1, 1, 0, 0};
  link->SetContent(features.Write());
  return refMarkup(link->GetRef()) + pictureInstance(productPicture_, pageTitle) + "<%> ";
}

std::string Generator::buyLink() {
  const std::string n = std::to_string(line_);
  // A kind of cart the dialog does not offer is the settings file's default.
  const int kind = s_.BuyLink == 0 || s_.BuyLink == 1 ? s_.BuyLink : 1;
  // The cart link's content is four lines: code, price, currency and description. Empty cells are
  // filled, since the link has to carry something for each: for the fourth record (line_ 3) the
  // code starts from "autom3", the price is "1.00", and the description falls back to the title
  // and then to "item3".
  if (kind == 0) {
    TAEHoggetto* link = newSpecialPageLink(NoRef);
    SetSpecialSubtype(*link, SpecialLinkSubtype::AddToCart);
    std::string code = cleanValue("$$id$$");
    if (code.empty()) code = "autom" + n;
    code = SafeFileChars(AlnumOrUnderscore(code));
    std::string price = cleanValue("$$price$$");
    if (price.empty()) price = "1.00";
    std::string description = cleanValue("$$short$$");
    if (description.empty()) description = cleanValue("$$title$$");
    if (description.empty()) description = "item" + n;
    const std::string content = code + "\r\n" + price + "\r\n" + bytes(s_.Currency) + "\r\n" +
                                TypographicText(description) + "\r\n";
    link->SetContent(QByteArray(content.data(), static_cast<qsizetype>(content.size())));
    return refMarkup(link->GetRef());
  }
  const std::string address = fieldValue("$$carturl$$");
  // A long address takes the one form addressLink has for it. A shorter one makes two objects: an
  // Internet link, and a special link that leads to it.
  if (address.size() > 126) return addressLink(address);
  TAEHoggetto* url = newUrlObject(address);
  return refMarkup(newSpecialPageLink(url->GetRef())->GetRef());
}

// Gives the text for one placeholder, named with its "$$" on both sides; a name without a rule of
// its own takes the cell of its column. The call also changes the run: "$$gonext$$" changes the
// product, "$$head$$" adds to head_, and links and pictures are registered on the way.
// Placeholders must therefore be handled in the order they have in the template.
std::string Generator::placeholderText(const std::string& placeholder, TAEHtesto* page) {
  if (exhausted_) return {};
  const std::string& p = placeholder;
  if (p == "$$gonext$$") {
    goNext();
    return {};
  }
  // Converted beforehand, when the record was taken up, so a template that shows the description
  // twice does not convert or report it twice.
  if (p == "$$desc$$") return description_;
  if (p == "$$image$$") return productPicture(page);
  if (p == "$$auximage$$") {
    const std::string file = fieldValue(p);
    if (file.empty()) return {};  // no auxiliary picture for this product
    const QString path = picturePath(file);
    // The auxiliary picture is not resized: a bitmap is converted and any other picture is
    // imported as it is.
    if (!auxMade_) {
      auxMade_ = true;
      if (QFileInfo(path).isFile())
        auxPicture_ = scaledPicture(path, false, s_.AntialiasP, s_.QualityP, s_.FilterP, s_.Resize);
    }
    if (!auxPicture_) return noPictureText(path);
    return pictureInstance(auxPicture_, std::string());
  }
  if (p == "$$currency$$") return HtmlEscapeTabs(bytes(s_.Currency));
  if (p == "$$url$$" || p == "$$auxurl$$") {
    const std::string v = fieldValue(p);
    if (v.empty()) return {};  // no web address for this product: no link to a bare "http://"
    return addressLink(isWebAddress(v) ? v : "http://" + v) + MarkupText(v) + "<%>";
  }
  if (p == "$$email$$") {
    const std::string v = fieldValue(p);
    if (v.empty()) return {};  // no mail address: no link to a bare "mailto:"
    return addressLink(startsWithNoCase(v, "mailto:") ? v : "mailto:" + v) + MarkupText(v) + "<%>";
  }
  if (p == "$$data$$") {
    const std::string v = fieldValue(p);
    if (v.empty()) return {};  // no data file for this product
    if (isWebAddress(v)) return addressLink(v) + MarkupText(v) + "<%>";
    // A name is looked up from the CSV file's folder. A relative one that leads to nothing is
    // called missing in the page's text. An absolute one, or one that isCarriedDataFile refuses,
    // gets such a text as well, and the report names it as left out. None of these gets a link.
    const QString joined = csvFolder_ + platform::nativePath(text(v));
    const QString found = platform::findFileNoCase(joined);
    const QString path = found.isEmpty() ? joined : found;
    const bool absolute = isAbsoluteValue(text(v));
    if (!absolute && !QFileInfo(path).exists()) return "File non trovato: " + MarkupText(bytes(path));
    if (absolute || !isCarriedDataFile(path)) {
      report(QStringLiteral("File escluso (solo file della cartella del CSV o delle immagini): ") + text(v));
      return "File non trovato: " + MarkupText(v);
    }
    TAEHoggetto* file = aeh::AddFileObject(doc_, path);
    if (!file) return "File non trovato: " + MarkupText(bytes(path));
    file->Record().setU8(rec::file::RunAtOnce, 1);  // launched without asking the reader
    // The link shows the file name without its folders: "docs/list.pdf" appears as "list.pdf".
    return refMarkup(file->GetRef()) + MarkupText(bytes(QFileInfo(platform::nativePath(text(v))).fileName())) + "<%>";
  }
  if (p == "$$buytext$$") return buyLink() + MarkupText(bytes(s_.BuyLinkText)) + "<%>";
  if (p == "$$buyimage$$") {
    const std::string linkText = bytes(s_.BuyLinkText);
    const std::string link = buyLink();
    return link + (in_.BuyPicture ? pictureInstance(in_.BuyPicture, linkText) : "??" + MarkupText(linkText)) + "<%>";
  }
  // In a catalogue without this group there is no page to link to, and the placeholder gives no
  // text.
  if (p == "$$subcatlink$$") return subcategory_ ? sectionLink(subcategory_) + title(subcategory_) + "<%>" : "";
  if (p == "$$catlink$$") return category_ ? sectionLink(category_) + title(category_) + "<%>" : "";
  if (p == "$$contentslink$$") return sectionLink(main_) + "Indice" + "<%>";
  if (p == "$$head$$") {
    const std::string v = fieldValue(p);
    head_ += v;
    return MarkupText(v);
  }
  return cleanValue(p);
}

// Makes the page of the record at line_, which run has already split into fields_. The state kept
// for a page is reset first, then name and values are taken from the record, the template is
// copied in, and its placeholders are replaced from left to right. On return line_ may stand on a
// later record.
TAEHtesto* Generator::buildProductPage(TAEHoggetto* category, TAEHoggetto* subcategory,
                                       const std::string& categoryName, const std::string& subcategoryName) {
  TAEHtesto* page = newGeneratedPage();
  clearCaches();
  exhausted_ = false;
  category_ = category;
  subcategory_ = subcategory;
  categoryName_ = categoryName;
  subcategoryName_ = subcategoryName;
  // A product without a title is named by its short text; without either, the page keeps the name
  // it was made with.
  std::string name = cleanValue("$$title$$");
  if (name.empty()) name = cleanValue("$$short$$");
  report(CsvCatalogueReport::Form::ProductStarted, text(name));
  if (!name.empty()) page->SetName("{P}" + name);
  setHeaderFooter(page, in_.ProdHeaderPage, in_.ProdFooterPage);
  for (const char* id : {"$$id$$", "$$short$$", "$$title$$", "$$price$$", "$$carturl$$", "$$image$$"}) {
    // A column the record lacks stores nothing, unlike a cell that is there but empty.
    if (hasField(id)) setProductValue(page, id, fieldValue(id));
  }
  head_.clear();
  description_ = descriptionMarkup(fieldValue("$$desc$$"));

  // The index is kept because CopyTemplate is the caller's function and knows the page only by it.
  // The page is then looked up again, so that the pointer used from here on is the one the
  // document holds after the copy.
  const int index = page->Index();
  if (in_.CopyTemplate) in_.CopyTemplate(index);
  page = dynamic_cast<TAEHtesto*>(aeh::ObjectAt(doc_, PageKind, index));
  if (!page) throw std::runtime_error("La pagina di prodotto non è più nel documento.");
  pending_.push_back(page);

  QByteArray content = page->ContentBytes();
  // A 0 byte that closes the content is no text: left in, it would be copied into the finished
  // page.
  if (!content.isEmpty() && content.back() == '\0') content.chop(1);
  page->SetContent(QByteArray());
  const std::string marked = MarkPlaceholders(content.toStdString());
  report(CsvCatalogueReport::Form::ProductCopied, text(name));

  std::string out;
  out.reserve(marked.size());
  for (std::size_t i = 0; i < marked.size();) {
    if (marked[i] != '\1') {
      out.push_back(marked[i++]);
      continue;
    }
    const std::size_t close = marked.find('\2', i + 1);
    // A name without its closing byte runs to the end of the text. The "$$" are put back around
    // it, because the column identifiers are written with them: the marked name id is looked up as
    // "$$id$$".
    const std::size_t end = close == std::string::npos ? marked.size() : close;
    const std::string placeholder = "$$" + marked.substr(i + 1, end - i - 1) + "$$";
    std::string replacement;
    // A placeholder that throws is reported and replaced by nothing; the text around it and the
    // other placeholders are kept.
    try {
      replacement = placeholderText(placeholder, page);
    } catch (const std::exception& e) {
      report(QStringLiteral("Errore: ") + text(placeholder) + QStringLiteral(" - ") + QString::fromUtf8(e.what()));
    }
    out += replacement;
    i = close == std::string::npos ? marked.size() : close + 1;
  }
  setText(page, out);

  std::vector<std::string> keys;
  // The cell is a list in itself, parted by commas whatever separator the file uses. Empty parts,
  // as between the commas of "wood,,red", are removed below.
  SplitCsvFields(fieldValue("$$keys$$"), ",", bytes(s_.Delimiter), s_.DoubleDel, keys);
  if (s_.SetAsKey) {
    if (!categoryName.empty()) keys.push_back(categoryName);
    if (!subcategoryName.empty()) keys.push_back(subcategoryName);
  }
  keys.erase(std::remove(keys.begin(), keys.end(), std::string()), keys.end());
  if (!keys.empty()) page->AddKeywords(keys, nullptr, false);
  placeholderText("$$head$$", page);
  setProductValue(page, "$$head$$", head_);
  report(CsvCatalogueReport::Form::ProductDone, text(plainTitle(page)));
  result_.ProductPages.push_back(page->Index());
  return page;
}

// The main page and the group pages are made without text first, because product pages link to
// them, and are written at the end, when their lists are full. What is thrown on the way ends the
// run with Failed set; the pages made until then are not removed, and the report so far is
// returned with the error as a further line.
CsvCatalogueResult Generator::run() {
  try {
    ht_ = "<Z S" + std::to_string(in_.TitleStyle) + " >";
    hx_ = "<Z S" + std::to_string(in_.TextStyle) + " >";
    report(QStringLiteral("Elaborazione: *** ") + in_.CsvFile);
    CsvRecords records;
    QString unreadable;
    if (!ReadCsvRecords(in_.CsvFile, codePage_, bytes(s_.Separator), bytes(s_.Delimiter), s_.DoubleDel, records,
                        &unreadable))
      throw std::runtime_error(unreadable.toStdString());
    for (const QString& problem : records.problems) report(problem);
    lines_ = std::move(records.records);
    lineNumbers_ = std::move(records.lineNumbers);
    main_ = newGeneratedPage();
    result_.MainPage = main_->Index();
    std::string mainText = ht_ + "Main" + h0_;
    const bool withSub = hasColumn(csvcol::Subcategory);
    // Categories count only together with subcategories. A list with a category column alone is
    // treated as one without groups, and its products are listed on the main page.
    const bool withCat = withSub && hasColumn(csvcol::Category);
    GroupTable categories, subcategories;

    if (withSub) {
      report(withCat ? QStringLiteral("Elaborazione: ** Categoria, SottoCategoria")
                     : QStringLiteral("Elaborazione: ** SottoCategoria"));
      // This pass makes one page for each group, in the order they first appear. The spelling met
      // first names the page: "Sedie" followed by "SEDIE" gives a single page called "Sedie".
      for (const std::string& line : lines_) {
        if (line.empty()) continue;
        split(line, fields_);
        const bool hasCat = withCat && hasField("$$category$$");
        if (hasCat) {
          const std::string key = lower(fieldValue("$$category$$"));
          if (!categories.find(key))
            categories.add(key, newCategoryPage(fieldValue("$$category$$")));
        }
        if (hasField("$$subcategory$$")) {
          const std::string key = subcategoryKey(withCat);
          if (!subcategories.find(key)) {
            TAEHtesto* sub = newSubcategoryPage(fieldValue("$$subcategory$$"), fieldValue("$$category$$"), hasCat);
            subcategories.add(key, sub);
            // find cannot give null here: hasCat means that this record's category was found or
            // added just above.
            if (hasCat) categories.find(lower(fieldValue("$$category$$")))->push_back(sub);
          }
        }
      }
      report(withCat ? QStringLiteral("Fine: ** Categoria, SottoCategoria") : QStringLiteral("Fine: ** SottoCategoria"));
    }

    report(QStringLiteral("Elaborazione: ** Prodotto"));
    // line_ is the member, not a local counter: goNext may move it on during buildProductPage, and
    // the loop then continues after the last record used.
    for (line_ = 0; line_ < lines_.size(); ++line_) {
      if (lines_[line_].empty()) continue;
      split(lines_[line_], fields_);
      if (withSub) {
        std::vector<TAEHoggetto*>* cat = withCat ? categories.find(lower(fieldValue("$$category$$"))) : nullptr;
        std::vector<TAEHoggetto*>* sub =
            hasField("$$subcategory$$") ? subcategories.find(subcategoryKey(withCat)) : nullptr;
        // The front of a group's list is its page, which the product links to. The names are
        // passed as well, because goNext compares the next record with them.
        TAEHtesto* product = buildProductPage(cat ? cat->front() : nullptr, sub ? sub->front() : nullptr,
                                              withCat ? cleanValue("$$category$$") : std::string(),
                                              cleanValue("$$subcategory$$"));
        if (sub) sub->push_back(product);
      } else {
        TAEHtesto* product = buildProductPage(nullptr, nullptr, std::string(), std::string());
        std::string entry = cleanValue("$$title$$");
        if (entry.empty()) entry = cleanValue("$$short$$");
        // The line the page ended on ("$$gonext$$" moves it on).
        if (entry.empty()) entry = "Pagina " + std::to_string(line_ + 1);
        mainText += hx_ + productLink(product) + entry + "<%>";
      }
    }

    // The list's lines are no longer read: they go before the pages that
    // list the products add their links.
    std::vector<std::string>().swap(lines_);
    std::vector<int>().swap(lineNumbers_);

    report(QStringLiteral("Elaborazione: *** SottoCategoria"));
    for (auto& [key, list] : subcategories.entries) {
      TAEHoggetto* sub = list.front();
      // Without categories the main page lists the subcategories itself. With them it lists the
      // categories further down, and each of those pages lists its own subcategories.
      if (!withCat) mainText += hx_ + sectionLink(sub) + title(sub) + "<%>";
      std::string t = ht_ + "SottoCategoria: " + title(sub) + h0_;
      if (s_.Thumb) {
        buildThumbnailPages(t, static_cast<TAEHtesto*>(sub), list);
      } else {
        for (std::size_t i = 1; i < list.size(); ++i) t += hx_ + productLink(list[i]) + title(list[i]) + "<%>";
        t += hx_ + hx_ + sectionLink(main_) + "Indice" + "<%>" + h0_;
        setText(sub, t);
        setHeaderFooter(sub, in_.SubHeaderPage, in_.SubFooterPage);
      }
      // Nothing reads the attributes of these products any more (their
      // titles, their pictures): each keeps only its head text from here on.
      for (std::size_t i = 1; i < list.size(); ++i) moveHeadText(static_cast<TAEHtesto*>(list[i]));
    }
    report(QStringLiteral("Fine: *** SottoCategoria"));

    report(QStringLiteral("Elaborazione: *** Categoria"));
    for (auto& [key, list] : categories.entries) {
      TAEHoggetto* cat = list.front();
      mainText += hx_ + sectionLink(cat) + title(cat) + "<%>";
      std::string t = ht_ + "Categoria: " + title(cat) + h0_;
      // A category's list holds the subcategory pages pushed on in the first pass, not products.
      for (std::size_t i = 1; i < list.size(); ++i) t += hx_ + sectionLink(list[i]) + title(list[i]) + "<%>";
      t += hx_ + hx_ + sectionLink(main_) + "Indice" + "<%>" + h0_;
      setText(cat, t);
    }
    report(QStringLiteral("Fine: *** Categoria"));
    mainText += h0_;
    setText(main_, mainText);
  } catch (const std::exception& e) {
    result_.Failed = true;
    report(QString::fromUtf8(e.what()));
  }
  // Reached after a failure too, so that products made until then also get their head text. It is
  // the only such step for products outside every subcategory.
  for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) moveHeadText(*it);
  pending_.clear();
  return result_;
}

} // namespace

CsvCatalogueResult GenerateCsvCatalogue(const CsvCatalogueInput& input) {
  // Tested before a Generator is made, because its constructor dereferences Document.
  if (!input.Document) {
    CsvCatalogueResult none;
    none.Failed = true;
    none.Report << QStringLiteral("Nessun documento aperto.");
    return none;
  }
  Generator generator(input);
  return generator.run();
}
