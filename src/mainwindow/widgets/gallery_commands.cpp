/*
 * Replaces or extends the document with material from outside: a template or model, picture files,
 * or a CSV catalogue. Each command builds a host of callbacks for its dialog, runs the dialog or
 * its hook, and acts on the result code, where 1 means done. New documents are loaded through the
 * session, while the gallery and the catalogue mark the present one modified and refresh the text
 * controls. The catalogue can also end by asking for its template to be opened, which waits until
 * the command is over.
 */
#include "mainwindow/widgets/gallery_commands.h"

#include "converters/html_export.h"
#include "dialogs/links/widgets/report_windows.h"
#include "dialogs/properties/widgets/csv_catalogue_dialog.h"
#include "dialogs/properties/widgets/gallery_dialog.h"
#include "dialogs/properties/widgets/new_hypertext_dialog.h"
#include "document/document_access.h"
#include "document/object_views.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/low_resources.h"
#include "mainwindow/widgets/command_window.h"
#include "mainwindow/widgets/document_session.h"
#include "mainwindow/widgets/help_commands.h"
#include "mainwindow/widgets/history_commands.h"
#include "mainwindow/widgets/main_command_rules.h"
#include "mainwindow/widgets/main_services.h"
#include "mainwindow/widgets/property_commands.h"
#include "mainwindow/widgets/selection_feedback.h"
#include "mainwindow/widgets/style_commands.h"

#include <QAction>
#include <QBuffer>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

namespace {

int paragraphStyleCount(const TAEHset& document) {
  return aeh::KindCount(document, KindOrdinal(TOggettiHel::stileParagrafo));
}

} // namespace

GalleryCommands::GalleryCommands(MainServices& services, TInsiemeCornici& editor, TAEHset& document,
                                 GalleryWindow window)
    : services_(services), editor_(editor), document_(document), window_(window) {}

// --- a new hypertext from a template ----------------------------------------------------------

bool GalleryCommands::ChooseNewHypertext(const QString& preset, bool askSave) {
  NewHypertextHost host;
  host.TemplatesFolder = DocumentSession::TemplatesFolder();
  host.ViewFactories = aeh::ViewFactories(document_);
  host.ShowHelp = [this](QWidget*) { services_.Help->ShowHelp(); };
  TFNewHyp dialog(std::move(host), services_.Window->DialogParent());
  dialog.ChosenFile = preset;
  int result = 0;
  if (services_.NewHypertextHook) {
    // The hook takes the place of exec(), so FormShow is called by hand to prepare the dialog
    // before the hook sees it.
    dialog.FormShow();
    result = services_.NewHypertextHook(dialog);
  } else {
    result = dialog.exec();
  }
  if (result != 1) return false;
  const QString chosen = dialog.ChosenFile;
  // The save question comes after the choice, so leaving the chooser asks nothing. Cancelling the
  // question returns false before anything is replaced. An empty choice, or a path that is no
  // longer a file, leads to a blank document below.
  if (askSave && !services_.Session->QuerySaveChanges()) return false;
  // A template or a model opens as a new untitled document: saving asks
  // for a name and leaves the file it came from as it was.
  if (!chosen.isEmpty() && QFileInfo(chosen).isFile())
    services_.Session->LoadDocument(chosen, true);
  else
    services_.Session->NewBlankDocument();
  return true;
}

void GalleryCommands::NewFromTemplate() {
  services_.Window->RunCommand(rulesOf(MainCommand::NewFromTemplate), [this] {
    if (services_.Window->HelpMode() || LowResources(true)) return;
    ChooseNewHypertext(QString(), true);
  });
  services_.Window->Refocus();
}

// --- the picture gallery ----------------------------------------------------------------------

void GalleryCommands::PictureGallery() {
  if (!services_.Window->Ready()) return;
  services_.Window->RunCommand(rulesOf(MainCommand::InsertGallery), [this] {
    if (LowResources(true)) return;
    // A document that was not saved locally ends the command before the gallery dialog is built.
    if (!services_.Session->EnsureSavedLocally()) return;
    GalleryDialogHost host;
    host.Properties = services_.Properties->DialogHost();
    host.ShownPage = [this] { return editor_.MainPageNumber(); };
    host.ShowPage = [this](int page) { editor_.SetMainPageNumber(page); };
    // PreviousCaption and NextCaption are set only from a hint that has text; otherwise the host
    // keeps its own defaults.
    if (window_.PreviousButton && !window_.PreviousButton->toolTip().isEmpty())
      host.PreviousCaption = window_.PreviousButton->toolTip();
    if (window_.NextButton && !window_.NextButton->toolTip().isEmpty()) host.NextCaption = window_.NextButton->toolTip();
    TFgallery dialog(std::move(host), services_.Window->DialogParent());
    // Any result but 1 leaves the modified mark and the text controls as they were.
    if (RunModalOrHook(services_.GalleryDialogHook, dialog) != 1) return;
    services_.Session->SetModified(true);
    services_.Feedback->RefreshTextControls();
  });
  services_.Window->Refocus();
}

// --- the CSV catalogue ------------------------------------------------------------------------

void GalleryCommands::CsvCatalogue() {
  // Declared outside the command body because it carries the chosen template past the end of
  // RunCommand. It stays empty unless the outcome is 3 and the save question was not cancelled.
  QString templateFile;
  services_.Window->RunCommand(rulesOf(MainCommand::ImportCsvCatalogue), [this, &templateFile] {
    if (services_.Window->HelpMode() || LowResources(true)) return;
    // Counted before the run to tell whether the import added styles: 12 before and 14 after
    // refills the style box, 12 and 12 leaves it alone.
    const int styles = paragraphStyleCount(document_);
    CsvCatalogueHost host;
    host.Properties = services_.Properties->DialogHost();
    // Turns a piece of HTML into markup with the window's own converter, which other commands use
    // too. Its progress handler and preview setting are therefore put aside and given back.
    // Returns false without a converter or when the import throws.
    host.HtmlToMarkup = [this](const std::string& html, std::string& markup) {
      TAEHtoHtml* converter = window_.Html;
      if (!converter) return false;
      converter->LinkedAEHset = &document_;
      // The import runs quietly: no progress, no preview.
      TMyExpProgressEvent progress = std::move(converter->OnExpProgress);
      converter->OnExpProgress = nullptr;
      const bool preview = converter->ImpPreview;
      converter->ImpPreview = false;
      // The bytes are copied into a local array that the stream reads from; both live only until
      // this callback returns.
      QByteArray bytes(html.data(), static_cast<qsizetype>(html.size()));
      QBuffer stream(&bytes);
      stream.open(QIODevice::ReadOnly);
      bool ok = true;
      try {
        converter->ImportHtml(nullptr, &stream, markup);
      } catch (...) {
        // The exception stops here so that the two restoring lines below still run.
        ok = false;
      }
      converter->OnExpProgress = std::move(progress);
      converter->ImpPreview = preview;
      return ok;
    };
    host.ShowReport = [this](const QStringList& lines, QWidget* parent) {
      TFErr report(parent);
      report.setWindowTitle(QString());
      report.Label1->hide();
      report.Bcopy->show();
      report.SetLines(lines);
      RunModalOrHook(services_.ToolDialogHook, report);
    };
    // The run shows every product page in the editor to copy the template
    // into it: only the main page it ends on is the author's visit.
    CsvCatalogueOutcome outcome;
    const auto run = [&] {
      outcome = RunCsvCatalogue(host, services_.Window->DialogParent(), services_.CsvCatalogueHook);
    };
    // Without a history service the same run is simply called directly.
    if (services_.History)
      services_.History->RunUnrecorded(run);
    else
      run();
    if (outcome.Result == 1) {
      services_.Session->SetModified(true);
      if (paragraphStyleCount(document_) != styles) services_.Styles->FillStyleBox();
      services_.Feedback->RefreshTextControls();
    } else if (outcome.Result == 3) {
      // The template takes the document's place: unsaved changes are offered
      // for saving first, and Cancel keeps the document.
      if (services_.Session->QuerySaveChanges()) templateFile = outcome.TemplateFile;
    }
  });
  services_.Window->Refocus();
  // Loading waits until the dialog and the command have ended, since it replaces the document they
  // were working on. The file is checked again because the path comes from the dialog's outcome.
  // The false differs from the true given for a new hypertext: the template itself is opened for
  // editing.
  if (!templateFile.isEmpty() && QFileInfo(templateFile).isFile()) services_.Session->LoadDocument(templateFile, false);
}
