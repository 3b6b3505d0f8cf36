// The import of files as new pages in each format of the import dialog. The
// converter of the format runs with the window as its progress handler and
// its questions port; both, and what belongs to one run only (the new pages'
// background picture, the WinHelp mode, the link root of HTML pages), are
// given back afterwards, whatever happens. The options the author chose stay
// set on the converter, as the dialog always left them. A run that fails
// with an error takes out every object it registered before the error goes
// on: the document is left as it was, with no half-made page.

#include "converters/import_driver.h"

#include "converters/html_export.h"
#include "converters/rtf_writer.h"
#include "converters/text_converter.h"
#include "document/document_access.h"
#include "document/document_object.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace {

// The documents an import runs into (the program's thread only).
std::vector<const TAEHset*>& documentsImporting() {
  static std::vector<const TAEHset*> documents;
  return documents;
}

class ImportRunning {
 public:
  explicit ImportRunning(const TAEHset& document) : document_(&document) {
    auto& running = documentsImporting();
    if (std::find(running.begin(), running.end(), document_) != running.end()) {
      document_ = nullptr;
      return;
    }
    running.push_back(document_);
  }
  ~ImportRunning() {
    if (!document_) return;
    auto& running = documentsImporting();
    running.erase(std::find(running.begin(), running.end(), document_));
  }
  ImportRunning(const ImportRunning&) = delete;
  ImportRunning& operator=(const ImportRunning&) = delete;
  bool Started() const { return document_ != nullptr; }

 private:
  const TAEHset* document_;
};

// The converter's questions go to the window for the run.
class WindowQuestions : public ConverterQuestions {
 public:
  explicit WindowQuestions(ImportWindow& window) : window_(window) {}
  bool AskYesNo(const QString& text) override { return window_.AskYesNo(text); }
  void ReportError(const QString& text) override { window_.ReportError(text); }

 private:
  ImportWindow& window_;
};

// Hands the converter to the window for the time of a run: its progress,
// its questions and the new pages' background; the converter's own are
// given back at the end.
class ConverterLent {
 public:
  ConverterLent(TAEHconv& converter, ImportWindow& window)
      : converter_(converter), questions_(window), savedProgress_(converter.OnExpProgress),
        savedQuestions_(converter.Questions), errorsBefore_(static_cast<int>(converter.Errors().size())) {
    converter.OnExpProgress = [&window](TAEHconv* sender, int pag, int tot, int phase) {
      if (!window.ImportProgress(pag, tot, phase)) sender->RequestCancel();
    };
    converter.Questions = &questions_;
  }
  ~ConverterLent() {
    converter_.OnExpProgress = savedProgress_;
    converter_.Questions = savedQuestions_;
    converter_.FNewPageBackImage = nullptr;
  }
  ConverterLent(const ConverterLent&) = delete;
  ConverterLent& operator=(const ConverterLent&) = delete;
  QStringList newErrors() const { return converter_.Errors().mid(errorsBefore_); }

 private:
  TAEHconv& converter_;
  WindowQuestions questions_;
  TMyExpProgressEvent savedProgress_;
  ConverterQuestions* savedQuestions_;
  int errorsBefore_;
};

// The objects registered in the document when a run begins, to tell the
// ones it made.
class RegisteredBefore {
 public:
  explicit RegisteredBefore(const TAEHset& document) : document_(document) {
    for (int kind = 0; kind < KindCountAll; ++kind) {
      for (int i = 0; i < aeh::KindCount(document, kind); ++i)
        if (const TAEHoggetto* object = aeh::ObjectAt(document, kind, i)) kept_[static_cast<std::size_t>(kind)].insert(object);
    }
  }
  bool isNew(const TAEHoggetto* object) const {
    return object && !object->IsDeleted() && !kept_[static_cast<std::size_t>(object->KindByte())].count(object);
  }
  // The live objects of a kind registered since, by slot.
  std::vector<TAEHoggetto*> made(int kind) const {
    std::vector<TAEHoggetto*> found;
    for (int i = 0; i < aeh::KindCount(document_, kind); ++i)
      if (TAEHoggetto* object = aeh::ObjectAt(document_, kind, i); isNew(object)) found.push_back(object);
    return found;
  }
  // Takes every object registered since out of the document.
  void takeOutMade(TAEHset& document) const {
    for (int kind = 0; kind < KindCountAll; ++kind) {
      for (TAEHoggetto* object : made(kind)) {
        aeh::UncacheObject(document, object);
        std::unique_ptr<TAEHoggetto> gone = aeh::FreeSlot(document, *object);
      }
    }
  }

 private:
  const TAEHset& document_;
  std::array<std::unordered_set<const TAEHoggetto*>, KindCountAll> kept_;
};

bool isRtfFormat(ImportFormat format) {
  return format == ImportFormat::RtfPages || format == ImportFormat::RtfOnePerFile || format == ImportFormat::WinHelp;
}

// Every page the import made gets its title and the links to its neighbours
// and to the index page, and a line of the index: those in slots of deleted
// pages first (in slot order), then those appended after the former last
// slot. The page that receives the index is not listed in it.
void buildRtfIndex(TAEHset& document, ImportWindow& window, const std::vector<int>& freedSlots, int formerSlots,
                   int indexPage) {
  std::vector<int> made;
  for (int slot : freedSlots) {
    const TAEHoggetto* page = aeh::ObjectAt(document, PageKind, slot);
    if (page && !page->IsDeleted()) made.push_back(slot);
  }
  for (int slot = formerSlots; slot < aeh::KindCount(document, PageKind); ++slot) made.push_back(slot);
  IndexLines lines;
  for (int slot : made) {
    TAEHoggetto* page = aeh::ObjectAt(document, PageKind, slot);
    if (!page || page->IsDeleted() || slot == indexPage) continue;
    AutoTitleImportedPage(*page);
    page->AppendNavigationLinks(indexPage);
    lines.emplace_back("1.", page);
  }
  window.ShowPage(indexPage);
  if (!lines.empty()) window.InsertIndex(lines);
}

int runRtf(TAEHset& document, TAEHtortf& rtf, const ImportRequest& request, ImportWindow& window,
           QStringList& winHelpReport) {
  const bool winHelp = request.Format == ImportFormat::WinHelp;
  const bool split = request.Format != ImportFormat::RtfOnePerFile;
  const bool withIndex = !winHelp && request.Headings;
  // New pages may take the slots of deleted pages.
  const int formerSlots = aeh::KindCount(document, PageKind);
  std::vector<int> freedSlots;
  for (int slot = 0; slot < formerSlots; ++slot) {
    const TAEHoggetto* page = aeh::ObjectAt(document, PageKind, slot);
    if (!page || page->IsDeleted()) freedSlots.push_back(slot);
  }
  const int shownBefore = window.ShownPage();

  rtf.FConvertToGif = request.ConvertToGif;
  // WinHelp topics are cut at their page breaks only: no index page and no
  // cut at headings.
  rtf.FMakeIndex = withIndex;
  rtf.FKeepIndexPage = true;
  rtf.FHeadingLimit = request.HeadingLevel;
  rtf.FParagraphsPerPage = split ? request.ParagraphsPerPage : 2 * request.ParagraphsPerPage;
  rtf.FWinHelp = winHelp;
  if (winHelp) rtf.FImportReport.clear();
  struct EndWinHelp {
    TAEHtortf& rtf;
    ~EndWinHelp() { rtf.FWinHelp = false; }
  } endWinHelp{rtf};
  // A WinHelp topic takes the page that already bears its context id, which
  // may be the one the editor shows: the editor lets go of it for the run
  // and shows it afresh afterwards.
  if (winHelp) window.ClosePage();
  const int first = rtf.ImportFiles(request.Files, split);

  if (withIndex) {
    // The page shown before the import receives the index (page 0 when the
    // editor showed none).
    buildRtfIndex(document, window, freedSlots, formerSlots, std::max(shownBefore, 0));
  } else if (first >= 0 || winHelp) {
    // (-1: the page shown before the run.)
    window.ShowPage(first);
  }
  if (winHelp && !rtf.FImportReport.empty()) winHelpReport = WinHelpReportLines(rtf.FImportReport);
  return first;
}

int runFormat(TAEHset& document, const HypertextConverters& converters, const ImportRequest& request,
              ImportWindow& window, QStringList& winHelpReport) {
  if (request.Format == ImportFormat::Html) {
    TAEHtoHtml& html = *converters.Html;
    window.ClosePage();
    html.ImpPreview = false;
    html.SkipTables = request.SkipTables;
    html.ImpEncoding = request.Encoding;
    html.ImportRoot = request.LinkRoot;
    struct EndRoot {
      TAEHtoHtml& html;
      ~EndRoot() { html.ImportRoot.clear(); }
    } endRoot{html};
    const int first = html.ImportFiles(request.Files, true);
    aeh::ResolveAutoImportLinks(document);
    window.ShowPage(first);
    return first;
  }
  if (isRtfFormat(request.Format)) return runRtf(document, *converters.Rtf, request, window, winHelpReport);
  const int first = request.Format == ImportFormat::XText ? converters.Text->ImportXText(request.Files)
                                                          : converters.Text->ImportFiles(request.Files, true);
  if (first >= 0) window.ShowPage(first);
  return first;
}

} // namespace

QStringList WinHelpReportLines(const std::vector<std::pair<QString, int>>& report) {
  QStringList lines;
  const struct {
    const char* heading;
    int object;
  } sections[] = {{"  Pagine importate:", 0}, {"  Parole chiave importate:", 1}, {"  Collegamenti non importati:", 2}};
  for (const auto& section : sections) {
    lines.append(QString::fromLatin1(section.heading));
    const qsizetype first = lines.size();
    for (const auto& [line, object] : report) {
      if (object == section.object) lines.append(line);
    }
    if (lines.size() == first) lines.append(QStringLiteral("nessuna"));
  }
  return lines;
}

TAEHconv* ImportConverter(const HypertextConverters& Converters, ImportFormat Format) {
  if (Format == ImportFormat::Html) return Converters.Html;
  if (isRtfFormat(Format)) return Converters.Rtf;
  if (Format == ImportFormat::Text || Format == ImportFormat::XText) return Converters.Text;
  return nullptr;
}

ImportOutcome RunImport(TAEHset& Document, const HypertextConverters& Converters, ImportRequest Request,
                        ImportWindow& Window) {
  ImportOutcome outcome;
  TAEHconv* converter = ImportConverter(Converters, Request.Format);
  if (!converter) return outcome;
  ImportRunning running(Document);
  if (!running.Started()) {
    outcome.Refused = true;
    return outcome;
  }
  const RegisteredBefore before(Document);
  ConverterLent lent(*converter, Window);
  converter->LinkedAEHset = &Document;
  converter->FNewPageBackColor = Request.BackColor;
  TAEHoggetto* background = nullptr;
  if (Request.BackPicture) {
    Request.BackPicture->SetDocument(&Document);
    background = TAEHoggetto::RegisterInSet(std::move(Request.BackPicture));
  }
  converter->FNewPageBackImage = background;
  try {
    outcome.FirstPage = runFormat(Document, Converters, Request, Window, outcome.WinHelpReport);
  } catch (...) {
    before.takeOutMade(Document);
    throw;
  }
  for (const TAEHoggetto* page : before.made(PageKind)) outcome.NewPages.push_back(page->Index());
  // A background picture no new page shows is not kept.
  if (background && outcome.NewPages.empty()) {
    aeh::UncacheObject(Document, background);
    std::unique_ptr<TAEHoggetto> unused = aeh::FreeSlot(Document, *background);
  }
  outcome.Cancelled = converter->Cancelled();
  outcome.LeftOut = converter->LastImport().LeftOut;
  outcome.LostChars = converter->LastImport().LostChars;
  outcome.Errors = lent.newErrors();
  return outcome;
}
