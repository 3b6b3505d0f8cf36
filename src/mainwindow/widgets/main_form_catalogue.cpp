// The CSV catalogue command: the catalogue dialog over the open document.

#include "mainwindow/widgets/main_form.h"

#include "converters/html_export.h"
#include "dialogs/links/widgets/report_windows.h"
#include "dialogs/properties/widgets/csv_catalogue_dialog.h"
#include "document/document_access.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/low_resources.h"

#include <QBuffer>
#include <QLabel>
#include <QPushButton>
#include <QFileInfo>

namespace {

// Counts the paragraph styles in the document; the import compares the count before and after to
// see whether the style box needs refilling.
int styleCount(const TAEHset& document) { return aeh::KindCount(document, KindOrdinal(TOggettiHel::stileParagrafo)); }

} // namespace

void TMainForm::ImportfromdatabaseCSV1Click() {
  // Kept outside the command so that a template is loaded only after the command and its closing
  // status pass are over, not while the dialog still works on the open document.
  QString templateFile;
  command(MainCommand::ImportCsvCatalogue, [this, &templateFile] {
    if (FHelpMode || LowResources(true)) return;
    const int styles = styleCount(*mainAEHset);
    CsvCatalogueHost host;
    host.Properties = propertyDialogHost();
    // Borrows the window's own HTML converter for a fragment. Its progress handler and preview
    // flag are set aside for the call and put back on success and failure alike, since other
    // imports and exports share the object.
    host.HtmlToMarkup = [this](const std::string& html, std::string& markup) {
      if (!mainAEHtoHtml) return false;
      mainAEHtoHtml->LinkedAEHset = mainAEHset;
      TMyExpProgressEvent progress = std::move(mainAEHtoHtml->OnExpProgress);
      // Cleared explicitly, because moving a handler away does not promise to leave the source
      // empty.
      mainAEHtoHtml->OnExpProgress = nullptr;
      const bool preview = mainAEHtoHtml->ImpPreview;
      mainAEHtoHtml->ImpPreview = false;
      QByteArray bytes(html.data(), static_cast<qsizetype>(html.size()));
      // The buffer reads from bytes without copying it, so bytes has to outlive the stream.
      QBuffer stream(&bytes);
      stream.open(QIODevice::ReadOnly);
      bool ok = true;
      // An exception becomes a false result here, so that the two restoring lines below are still
      // reached.
      try {
        mainAEHtoHtml->ImportHtml(nullptr, &stream, markup);
      } catch (...) {
        ok = false;
      }
      mainAEHtoHtml->OnExpProgress = std::move(progress);
      mainAEHtoHtml->ImpPreview = preview;
      return ok;
    };
    host.ShowReport = [this](const QStringList& lines, QWidget* parent) {
      TFErr report(parent);
      report.setWindowTitle(QString());
      report.Label1->hide();
      report.Bcopy->show();
      report.SetLines(lines);
      runToolDialog(report);
    };
    const CsvCatalogueOutcome outcome = RunCsvCatalogue(host, this, CsvCatalogueHook);
    // Result 1 means the document was changed. The style box is refilled only if the count
    // differs, for instance 5 styles before and 6 after.
    if (outcome.Result == 1) {
      SetModified(true);
      if (styleCount(*mainAEHset) != styles) Styles->FillStyleBox();
      RefreshTextControls();
    } else if (outcome.Result == 3) {
      // Result 3 asks for a template to be opened; the name is only noted here and used after the
      // command.
      templateFile = outcome.TemplateFile;
    }
  });
  refocus();
  // The name stays empty if the command was refused or ended another way, and a path that is not
  // an existing file is ignored.
  if (!templateFile.isEmpty() && QFileInfo(templateFile).isFile()) LoadDocument(templateFile, false);
}
