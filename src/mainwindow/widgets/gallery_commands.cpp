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
#include "mainwindow/widgets/main_command_rules.h"

#include <QBuffer>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

namespace {

int paragraphStyleCount(const TAEHset& document) {
  return aeh::KindCount(document, KindOrdinal(TOggettiHel::stileParagrafo));
}

} // namespace

GalleryCommands::GalleryCommands(TInsiemeCornici& editor, TAEHset& document, GalleryWindow window)
    : editor_(editor), document_(document), window_(std::move(window)) {}

// --- a new hypertext from a template ----------------------------------------------------------

bool GalleryCommands::ChooseNewHypertext(const QString& preset, bool askSave) {
  NewHypertextHost host;
  host.TemplatesFolder = window_.TemplatesFolder();
  host.ViewFactories = aeh::ViewFactories(document_);
  host.ShowHelp = [this](QWidget*) { window_.ShowHelp(); };
  TFNewHyp dialog(std::move(host), window_.DialogParent);
  dialog.ChosenFile = preset;
  int result = 0;
  if (const std::function<int(TFNewHyp&)> hook = window_.NewHypertextHook()) {
    dialog.FormShow();
    result = hook(dialog);
  } else {
    result = dialog.exec();
  }
  if (result != 1) return false;
  const QString chosen = dialog.ChosenFile;
  if (askSave && !window_.QuerySaveChanges()) return false;
  // A template or a model opens as a new untitled document: saving asks
  // for a name and leaves the file it came from as it was.
  if (!chosen.isEmpty() && QFileInfo(chosen).isFile())
    window_.LoadDocument(chosen, true);
  else
    window_.NewDocument();
  return true;
}

void GalleryCommands::NewFromTemplate() {
  window_.Run(rulesOf(MainCommand::NewFromTemplate), [this] {
    if (window_.HelpMode() || LowResources(true)) return;
    ChooseNewHypertext(QString(), true);
  });
  window_.Refocus();
}

// --- the picture gallery ----------------------------------------------------------------------

void GalleryCommands::PictureGallery() {
  if (!window_.Ready()) return;
  window_.Run(rulesOf(MainCommand::InsertGallery), [this] {
    if (LowResources(true)) return;
    if (!window_.EnsureSaved()) return;
    GalleryDialogHost host;
    host.Properties = window_.DialogHost();
    host.ShownPage = [this] { return editor_.MainPageNumber(); };
    host.ShowPage = [this](int page) { editor_.SetMainPageNumber(page); };
    if (const QString previous = window_.PreviousCaption(); !previous.isEmpty()) host.PreviousCaption = previous;
    if (const QString next = window_.NextCaption(); !next.isEmpty()) host.NextCaption = next;
    TFgallery dialog(std::move(host), window_.DialogParent);
    const std::function<int(TFgallery&)> hook = window_.GalleryDialogHook();
    if ((hook ? hook(dialog) : dialog.exec()) != 1) return;
    window_.SetModified();
    window_.ShowText();
  });
  window_.Refocus();
}

// --- the CSV catalogue ------------------------------------------------------------------------

void GalleryCommands::CsvCatalogue() {
  QString templateFile;
  window_.Run(rulesOf(MainCommand::ImportCsvCatalogue), [this, &templateFile] {
    if (window_.HelpMode() || LowResources(true)) return;
    const int styles = paragraphStyleCount(document_);
    CsvCatalogueHost host;
    host.Properties = window_.DialogHost();
    host.HtmlToMarkup = [this](const std::string& html, std::string& markup) {
      TAEHtoHtml* converter = window_.HtmlConverter();
      if (!converter) return false;
      converter->LinkedAEHset = &document_;
      // The import runs quietly: no progress, no preview.
      TMyExpProgressEvent progress = std::move(converter->OnExpProgress);
      converter->OnExpProgress = nullptr;
      const bool preview = converter->ImpPreview;
      converter->ImpPreview = false;
      QByteArray bytes(html.data(), static_cast<qsizetype>(html.size()));
      QBuffer stream(&bytes);
      stream.open(QIODevice::ReadOnly);
      bool ok = true;
      try {
        converter->ImportHtml(nullptr, &stream, markup);
      } catch (...) {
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
      window_.RunToolDialog(report);
    };
    const CsvCatalogueOutcome outcome = RunCsvCatalogue(host, window_.DialogParent, window_.CsvCatalogueHook());
    if (outcome.Result == 1) {
      window_.SetModified();
      if (paragraphStyleCount(document_) != styles) window_.StylesChanged();
      window_.ShowText();
    } else if (outcome.Result == 3) {
      templateFile = outcome.TemplateFile;
    }
  });
  window_.Refocus();
  if (!templateFile.isEmpty() && QFileInfo(templateFile).isFile()) window_.LoadDocument(templateFile, false);
}
