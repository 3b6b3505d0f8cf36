// The main window's import command: the import dialog (import_dialog.h) over
// the open document, with the editor closing its page while HTML is imported
// and showing the first new page afterwards; after an RTF import with
// headings the editor keeps its page and takes the index at its caret.

#include "mainwindow/widgets/main_form.h"

#include "converters/html_export.h"
#include "converters/rtf_writer.h"
#include "converters/text_converter.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/low_resources.h"
#include "mainwindow/widgets/import_dialog.h"

#include <QTabWidget>

namespace {

int styleSlots(const TAEHset& document) { return document.KindCount(KindOrdinal(TOggettiHel::stileParagrafo)); }

// The "Path" tab is hidden and shown again, so that its file list is filled
// for the folder the options name.
void showPathTab(TFimp& dialog) {
  QTabWidget& tabs = *dialog.PageControl2;
  tabs.setTabVisible(tabs.indexOf(dialog.TSnormalPath), false);
  tabs.setTabVisible(tabs.indexOf(dialog.TSnormalPath), true);
  tabs.setCurrentWidget(dialog.TSnormalPath);
}

} // namespace

void TMainForm::Importa1Click() {
  command(MainCommand::ImportPages, [this] {
    if (FHelpMode || LowResources(true)) return;
    const int styles = styleSlots(*mainAEHset);
    mainAEHtoHtml->LinkedAEHset = mainAEHset;
    mainAEHtoTxt->LinkedAEHset = mainAEHset;
    mainAEHtortf->LinkedAEHset = mainAEHset;
    int shown = -1;
    ImportDialogHost host;
    host.Document = mainAEHset;
    host.Html = mainAEHtoHtml.get();
    host.Rtf = mainAEHtortf.get();
    host.Txt = mainAEHtoTxt.get();
    host.ClosePage = [this, &shown] {
      shown = Editor->MainPageNumber();
      Editor->SetMainPageNumber(-1);
    };
    host.ShowPage = [this, &shown](int page) {
      try {
        Editor->SetMainPageNumber(page >= 0 ? page : shown);
      } catch (...) {
        // The page is shown again by the next page change.
      }
    };
    host.ShownPage = [this] { return Editor->MainPageNumber(); };
    host.InsertIndex = [this](const IndexLines& lines) {
      if (!Editor->ActiveSelAttributes()) {
        if (Editor->MainPageNumber() < 0) Editor->SetMainPageNumber(0);
        Editor->ClearSelection();
        Editor->CaretToPageStart();
      }
      // The first refocus makes the page's box the active control.
      Editor->ClearSelection();
      TAEHTextAttributes* text = Editor->ReadOnly ? nullptr : Editor->ActiveSelAttributes();
      if (!text) return;
      text->InsertIndex(lines, 0, std::string());
      Editor->Modified = true;
      Editor->ClearSelection();
      Editor->CaretToPageStart();
    };
    TFimp dialog(std::move(host), this);
    showPathTab(dialog);
    if (ImportDialogHook) ImportDialogHook(dialog);
    else dialog.exec();
    if (dialog.FirstNewPage() >= 0) SetModified(true);
    if (styleSlots(*mainAEHset) != styles) FillStyleCombo();
    RefreshTextControls();
  });
  refocus();
}
