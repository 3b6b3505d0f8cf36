// The keywords window, the slide sequence and the index: the commands that
// open them and what the window tells the keywords window.

#include "document/slide_chain.h"
#include "editor/text_attributes.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/absorbed_failure.h"
#include "foundation/low_resources.h"
#include "foundation/widgets/dialog_placement.h"
#include "mainwindow/widgets/index_dialog.h"
#include "mainwindow/widgets/keywords_window.h"
#include "mainwindow/widgets/main_form.h"
#include "mainwindow/widgets/slides_dialog.h"

#include <QLineEdit>

// Opens the keywords window, the slides dialog and the index dialog, each inside command(), and
// keeps the keywords window in step with the document. That window is made once, at first use, and
// stays with the main window as its parent, so the two methods that update it first test that it
// exists. The slides and index dialogs live only for their command.
void TMainForm::KeyPageButtonClick() {
  command(MainCommand::PageKeywords, [this] {
    if (LowResources(true)) return;
    if (!FKeywords) FKeywords = new TFKeywords(PageChoiceHost{mainAEHset, Editor}, this);
    TAEHbox* box = Editor->CurrentBox();
    if (!box) return;
    FKeywords->ShowPageKeywords(box);
    FKeywords->show();
    FKeywords->raise();
    FKeywords->activateWindow();
  });
}

void TMainForm::ShowKeywordsOfEditStart(QObject* obj) {
  // A hidden window is left as it is, because KeyPageButtonClick fills it for the current box
  // before showing it.
  if (!FKeywords || !FKeywords->isVisible()) return;
  if (auto* box = qobject_cast<TAEHbox*>(obj)) FKeywords->ShowPageKeywords(box);
}

void TMainForm::RefreshKeywordsWindow() {
  if (!FKeywords) return;
  try {
    FKeywords->Refresh();
  } catch (...) {
    absorbFailure("the keywords window shows the document again at its next refresh");
  }
}

void TMainForm::Slides1Click() {
  command(MainCommand::Slides, [this] {
    if (LowResources(true)) return;
    const int shown = Editor->MainPageNumber();
    // The dialog writes the document's pages: the page shown is committed
    // first, and shown again whatever the dialog does.
    Editor->SetMainPageNumber(-1);
    struct ShowAgain {
      TInsiemeCornici* editor;
      int page;
      // Declared before the dialog, this object is destroyed after it, so the page returns once
      // the dialog is gone, on an exception too. The catch is needed because an exception leaving
      // a destructor would end the program.
      ~ShowAgain() {
        if (page < 0) return;
        try {
          editor->SetMainPageNumber(page);
        } catch (...) {
          absorbFailure("the editor shows a page again at the next page change");
        }
      }
    } showAgain{Editor, shown};
    TFslides dialog(PageChoiceHost{mainAEHset, Editor}, this);
    // With no page shown the number is negative, and the dialog gets no start page.
    dialog.StartPage = shown >= 0 ? livePageByRef(*mainAEHset, MakeRef(KindOrdinal(TOggettiHel::testoHtml), shown))
                                  : nullptr;
    if (SlidesDialogHook) SlidesDialogHook(dialog);
    else ExecCentered(dialog);
  });
  // Also when another command held the guard.
  refocus();
}

void TMainForm::Indice1Click() {
  if (!FReady) return;
  command(MainCommand::InsertIndex, [this] {
    if (LowResources(true) || !Editing->Text()) return;
    TFindice dialog(PageChoiceHost{mainAEHset, Editor}, this);
    const int result = IndexDialogHook ? IndexDialogHook(dialog) : ExecCentered(dialog);
    if (result != TFindice::ResultOk) return;
    // The text is asked for again because the active box may have changed while the dialog ran;
    // the pointer tested before it may no longer hold.
    TAEHTextAttributes* text = Editing->Text();
    if (!text) return;
    text->InsertIndex(dialog.IndexLines, dialog.LinkMode, DocumentBytes(mainAEHset, dialog.Eframe->text()));
    Editor->Modified = true;
    RefreshTextControls();
  });
  refocus();
}
