// The export of a hypertext in each format of the export dialog, in the
// fixed order of the format. The pages shown by the document's frame sets
// are closed during the run (so that edits in them are exported) and shown
// again afterwards, whatever happens. No help compiler is started: the
// caller tells the author that none is available here.

#include "converters/export_driver.h"

#include "converters/html_export.h"
#include "converters/rtf_writer.h"
#include "converters/text_converter.h"
#include "document/document_access.h"
#include "document/document_frame_set.h"
#include "document/document_object.h"
#include "document/record_layout.h"
#include "platform/code_page.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <utility>

// The order of the pages is defined with the item of the File menu.
const char* const MissingPageTreeNote =
    "Occorrerebbe usare prima \"File >Ordine predefinito pagine - TOC\" per definire il sommario!";

namespace {

// Shows no page in the document's frame sets while it lives, then the pages
// they showed. A frame set closed meanwhile (the run lets events through)
// has left the document's registry and is not touched again.
class PagesClosed {
 public:
  explicit PagesClosed(TAEHset& document) : document_(document) {
    for (DocumentFrameSet* set : aeh::FrameSets(document)) {
      if (!set) continue;
      shown_.emplace_back(set, set->MainPageNumber());
      set->SetMainPageNumber(-1);
    }
  }
  ~PagesClosed() {
    const std::vector<DocumentFrameSet*>& registered = aeh::FrameSets(document_);
    for (auto& [set, page] : shown_)
      if (std::find(registered.begin(), registered.end(), set) != registered.end()) set->SetMainPageNumber(page);
  }
  PagesClosed(const PagesClosed&) = delete;
  PagesClosed& operator=(const PagesClosed&) = delete;

 private:
  TAEHset& document_;
  std::vector<std::pair<DocumentFrameSet*, int>> shown_;
};

// Routes a converter's progress to the caller's handler for the time of a
// run; a handler that answers false cancels the converter.
class ProgressRoute {
 public:
  ProgressRoute(TAEHconv& converter, const ExportProgress& progress) : converter_(converter), saved_(converter.OnExpProgress) {
    converter.OnExpProgress = [&progress](TAEHconv* sender, int pag, int tot, int phase) {
      if (progress && !progress(pag, tot, phase)) sender->RequestCancel();
    };
    errorsBefore_ = static_cast<int>(converter.Errors().size());
  }
  ~ProgressRoute() { converter_.OnExpProgress = saved_; }
  ProgressRoute(const ProgressRoute&) = delete;
  ProgressRoute& operator=(const ProgressRoute&) = delete;
  // The failures the converter reported during the run.
  QStringList newErrors() const { return converter_.Errors().mid(errorsBefore_); }

 private:
  TAEHconv& converter_;
  TMyExpProgressEvent saved_;
  int errorsBefore_ = 0;
};

bool hasPageTree(TAEHset& document) {
  const ObjectRef ref = aeh::Header(document).i32(hdr::PageTree);
  const TAEHoggetto* tree = ref > 0 ? aeh::ObjectByRef(document, ref) : nullptr;
  if (!tree || tree->IsDeleted() || tree->Kind() != TOggettiHel::shortObj) return false;
  const QByteArray data = tree->ContentBytes();
  return !data.isEmpty() && data.at(0) != '\0';
}

QString withExtension(const QString& path, const char* extension) {
  const QFileInfo info(path);
  return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QLatin1String(extension);
}

void prepare(TAEHconv& converter, TAEHset& document, const QString& folder, const QString& watermark) {
  converter.LinkedAEHset = &document;
  converter.SetExportPath(folder);
  converter.FWatermark = watermark;
}

} // namespace

int ExportProgressPercent(int pag, int tot) {
  if (tot <= 0) return 0;
  const long long percent = static_cast<long long>(pag) * 100 / tot;
  return static_cast<int>(std::clamp<long long>(percent, 0, 100));
}

QString ExportFormatMasks(ExportFormat Format) {
  switch (static_cast<int>(Format)) {
    case 0: return QStringLiteral("*.htm;*.html;");
    case 1: return QStringLiteral("*.hhp;");
    case 2:
    case 3:
    case 4: return QStringLiteral("*.rtf;");
    case 5: return QStringLiteral("*.txt;*.asc;*.pas;*.c;*.cpp;*.ini;");
    case 6:
    case 7: return QStringLiteral("*.doc;*.wri;*.rtf;*.mcw;*.wpd;*.wps;");
    case 8: return QStringLiteral("*.pdf;");
    case 9: return QStringLiteral("*.opf;*.mobi;");
    case 10: return QStringLiteral("*.epub;");
    case 11: return QStringLiteral("*.hs;");
    default: return {};
  }
}

ExportOutcome RunExport(TAEHset& Document, const HypertextConverters& Converters, const ExportRequest& Request,
                        const ExportProgress& Progress) {
  ExportOutcome outcome;
  const QString folder = platform::withTrailingSlash(Request.Folder);
  if (folder.isEmpty() || !QDir().mkpath(folder)) {
    outcome.Report << QStringLiteral("Errore nella creazione directory: \"") + folder + QStringLiteral("\"");
    return outcome;
  }
  outcome.Folder = folder;
  const ExportFormat format = Request.Format;
  const bool oneFile = format == ExportFormat::RtfOneFile || format == ExportFormat::WinHelp ||
                       format == ExportFormat::Text || format == ExportFormat::HtmlHelp ||
                       format == ExportFormat::JavaHelp;
  // The main file's name is one name inside the folder, whatever was typed.
  const QString mainName = platform::safeBaseName(Request.MainFileName);
  if (oneFile && mainName.isEmpty()) {
    outcome.Report << QStringLiteral("Nome file non valido!");
    return outcome;
  }
  // The WinHelp project and contents are written beside the topic file
  // under its name with their own extensions: a topic file named with one
  // of those would be overwritten by that file (one name to the file
  // systems the help is compiled on) and the topics lost.
  if (format == ExportFormat::WinHelp) {
    const QString suffix = QFileInfo(mainName).suffix();
    if (suffix.compare(QLatin1String("hpj"), Qt::CaseInsensitive) == 0 ||
        suffix.compare(QLatin1String("cnt"), Qt::CaseInsensitive) == 0) {
      outcome.Report << QStringLiteral("Nome file non valido: ") + mainName +
                            QStringLiteral(" è il nome del progetto o del sommario della guida; "
                                           "gli argomenti vanno in un file .rtf");
      return outcome;
    }
  }
  const QString mainFile = folder + mainName;

  PagesClosed closed(Document);
  // The ticked rows whose pages still exist, in order.
  std::vector<int> indices;
  for (const ObjectRef ref : Request.Pages) {
    if (RefKind(ref) != PageKind) continue;
    const TAEHoggetto* page = aeh::ObjectByRef(Document, ref);
    if (!page || page->IsDeleted()) continue;
    indices.push_back(RefIndex(ref));
  }

  switch (format) {
    case ExportFormat::Html:
    case ExportFormat::HtmlHelp:
    case ExportFormat::JavaHelp: {
      TAEHtoHtml* html = Converters.Html;
      if (!html) break;
      prepare(*html, Document, folder, Request.Watermark);
      html->FPrefixCache = aeh::GetExpPrefix(Document);
      ProgressRoute route(*html, Progress);
      if (format != ExportFormat::Html && !hasPageTree(Document))
        outcome.Report << QString::fromUtf8(MissingPageTreeNote);
      // Rows whose pages are gone are skipped there, keeping their positions.
      outcome.Ok = html->ExportSite(Request.Pages, &outcome.ExportedPages);
      outcome.Cancelled = html->Cancelled();
      if (!outcome.Cancelled && format == ExportFormat::HtmlHelp) {
        html->WriteHhc(withExtension(mainFile, ".HHC"), outcome.ExportedPages);
        html->WriteHhk(withExtension(mainFile, ".HHK"), outcome.ExportedPages, Request.TitlesAsKeywords);
        outcome.Ok = html->WriteHhp(withExtension(mainFile, ".HHP"), outcome.ExportedPages) && outcome.Ok;
        QFile::remove(withExtension(mainFile, ".chw"));
      } else if (!outcome.Cancelled && format == ExportFormat::JavaHelp) {
        const QString helpSet = withExtension(mainFile, ".hs");
        outcome.Ok = html->WriteHelpSet(helpSet, outcome.ExportedPages) && outcome.Ok;
        html->WriteJavaHelpIndex(helpSet, outcome.ExportedPages);
        html->WriteJavaHelpToc(helpSet, outcome.ExportedPages);
        html->WriteJavaHelpMap(helpSet, outcome.ExportedPages);
      }
      // A file the converter failed to write (a help project's contents or
      // index, the search index, a page) makes the export incomplete.
      if (const QStringList errors = route.newErrors(); !errors.isEmpty()) {
        outcome.Report << errors;
        outcome.Ok = false;
      }
      break;
    }
    case ExportFormat::RtfOneFile:
    case ExportFormat::RtfPerPage:
    case ExportFormat::WinHelp: {
      TAEHtortf* rtf = Converters.Rtf;
      if (!rtf) break;
      prepare(*rtf, Document, folder, Request.Watermark);
      ProgressRoute route(*rtf, Progress);
      // Every page in the current markup first.
      const int slotCount = aeh::KindCount(Document, PageKind);
      bool go = true;
      for (int i = 0; i < slotCount && go; ++i) {
        TAEHoggetto* page = aeh::ObjectAt(Document, PageKind, i);
        if (Progress && !Progress(i, slotCount, 0)) go = false;
        if (go && page && !page->IsDeleted()) page->UpgradePageFormat();
      }
      if (!go) {
        outcome.Cancelled = true;
        break;
      }
      if (format == ExportFormat::RtfPerPage) {
        outcome.Ok = true;
        for (std::size_t row = 0; row < indices.size(); ++row) {
          if (Progress && !Progress(static_cast<int>(row), static_cast<int>(indices.size()), 1)) {
            outcome.Cancelled = true;
            break;
          }
          const std::string name = rtf->PageFileName(aeh::ObjectAt(Document, PageKind, indices[row]));
          if (name.empty()) continue;
          // The name is in the hypertext's code page, as the files list shows it.
          rtf->ExportFileName =
              folder + platform::safeBaseName(platform::toUnicode(name, aeh::CodePage(Document)));
          outcome.Ok = rtf->ExportPage(nullptr, nullptr, indices[row]) && outcome.Ok;
        }
      } else {
        rtf->ExportFileName = mainFile;
        const bool winHelp = format == ExportFormat::WinHelp;
        const bool wasWinHelp = rtf->FWinHelp;
        const bool wasTitleKeyword = rtf->FTitleKeyword;
        const bool wasEmbed = rtf->FEmbedPictures;
        rtf->FWinHelp = winHelp;
        if (winHelp) {
          rtf->FTitleKeyword = Request.TitlesAsKeywords;
          rtf->FEmbedPictures = Request.ImagesInRtf;
        }
        try {
          outcome.Ok = rtf->ExportPages(indices);
          outcome.Cancelled = rtf->Cancelled();
          if (winHelp && !outcome.Cancelled) {
            // A project file that cannot be written is reported below.
            rtf->WriteCnt(withExtension(mainFile, ".CNT"), indices);
            rtf->WriteHpj(withExtension(mainFile, ".HPJ"), indices);
          }
        } catch (...) {
          rtf->FWinHelp = wasWinHelp;
          rtf->FTitleKeyword = wasTitleKeyword;
          rtf->FEmbedPictures = wasEmbed;
          throw;
        }
        rtf->FWinHelp = wasWinHelp;
        rtf->FTitleKeyword = wasTitleKeyword;
        rtf->FEmbedPictures = wasEmbed;
      }
      outcome.Cancelled = outcome.Cancelled || rtf->Cancelled();
      // A file the converter failed to write (a help project's contents or
      // index, the search index, a page) makes the export incomplete.
      if (const QStringList errors = route.newErrors(); !errors.isEmpty()) {
        outcome.Report << errors;
        outcome.Ok = false;
      }
      break;
    }
    case ExportFormat::Text: {
      TAEHtoTxt* text = Converters.Text;
      if (!text) break;
      prepare(*text, Document, folder, Request.Watermark);
      ProgressRoute route(*text, Progress);
      text->ExportFileName = mainFile;
      outcome.Ok = text->ExportPages(indices);
      outcome.Cancelled = text->Cancelled();
      // A file the converter failed to write (a help project's contents or
      // index, the search index, a page) makes the export incomplete.
      if (const QStringList errors = route.newErrors(); !errors.isEmpty()) {
        outcome.Report << errors;
        outcome.Ok = false;
      }
      break;
    }
  }
  if (outcome.Cancelled) outcome.Ok = false;
  return outcome;
}
