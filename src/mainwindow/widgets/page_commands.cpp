/*
 * Moves between pages by number or by step, opens the link-target chooser to show, add or paste
 * pages, and writes a selection out as a template file. Moves work out the target from the number
 * box and the state of the document's page slots, then set colour, number and page together in
 * showNumbered. The commands that add or paste leave the work to the chooser and refresh the
 * modified state and the focus afterwards. The template is built in a temporary document with its
 * own hidden frame set, apart from the open one.
 */
#include "mainwindow/widgets/page_commands.h"

#include "document/document_access.h"
#include "document/page_object.h"
#include "editor/text_attributes.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/low_resources.h"
#include "foundation/messages_and_shell.h"
#include "foundation/widgets/file_dialogs.h"
#include "foundation/widgets/spin_edit.h"
#include "mainwindow/file_command_rules.h"
#include "mainwindow/page_stepping.h"
#include "mainwindow/widgets/command_window.h"
#include "mainwindow/widgets/document_session.h"
#include "mainwindow/widgets/link_following.h"
#include "mainwindow/widgets/main_services.h"
#include "platform/data_folder.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <memory>

namespace {

// The box works while the window's other commands wait (FReady), also in
// the help viewer, which browses pages too.
constexpr CommandRules PageNumberBoxRules{CommandGuard::Ready, true};

// The count is taken now but the slots are looked up later through a reference, so the result must
// not outlive the document nor be kept across a change in the number of pages. Here it is built
// afresh for each move.
PageSlots pageSlotsOf(const TAEHset& document) {
  return {aeh::KindCount(document, PageKind), [&document](int index) {
            const TAEHoggetto* page = aeh::ObjectAt(document, PageKind, index);
            if (!page) return PageSlot::Empty;
            return page->IsDeleted() ? PageSlot::Deleted : PageSlot::Live;
          }};
}

} // namespace

PageCommands::PageCommands(MainServices& services, TInsiemeCornici& editor, TAEHset& document,
                           PageCommandsWindow window)
    : services_(services), editor_(editor), document_(document), window_(window) {}

QString PageCommands::TemplatesFolder() {
  return QDir(platform::dataFolder()).filePath(QStringLiteral("Templates"));
}

// --- the page number box ----------------------------------------------------------------------

void PageCommands::ShowPageNumber(int page) {
  // A number shown from elsewhere ends the red state. Within showNumbered the flag is set, so the
  // colour just chosen survives this call and others made while the page changes.
  if (pastEnd_ && !numbering_) setPastEnd(false);
  window_.PageNumber->SetValue(page);
}

void PageCommands::setPastEnd(bool pastEnd) {
  pastEnd_ = pastEnd;
  TQoSpinEdit* box = window_.PageNumber;
  QPalette palette = box->palette();
  // The normal colour comes from the application's palette, because the box's own may still hold
  // the red.
  palette.setColor(QPalette::Text, pastEnd ? QColor(255, 0, 0) : QApplication::palette(box).color(QPalette::Text));
  box->setPalette(palette);
}

void PageCommands::showNumbered(int page, bool pastEnd) {
  // Stays set until the page change below is over, and is put back even if that throws.
  const QScopedValueRollback<bool> numbering(numbering_, true);
  setPastEnd(pastEnd);
  ShowPageNumber(page);
  editor_.SetMainPageNumber(page);
}

void PageCommands::GoToPageNumber() {
  // A value arriving while the editor builds or changes a page must not start another change
  // inside that one.
  if (editor_.Building || editor_.InPageChanged) return;
  services_.Window->RunCommand(PageNumberBoxRules, [this] {
    const PageStepResult to =
        goToPageNumber(window_.PageNumber->Value(), editor_.MainPageNumber(), pageSlotsOf(document_));
    // The page reached may differ from the number typed, so the box is written again along with
    // the page.
    showNumbered(to.Page, to.PastEnd);
  });
}

void PageCommands::PageNumberButtons() {
  // Outside edit mode the buttons browse nothing: the box keeps the page shown.
  if (editor_.ReadOnly || services_.Window->HelpMode()) {
    ShowPageNumber(editor_.MainPageNumber());
    return;
  }
  // A disabled box takes no clicks or keys, so no further step can come in during the page change.
  window_.PageNumber->setEnabled(false);
  GoToPageNumber();
  window_.PageNumber->setEnabled(true);
}

void PageCommands::Step(int step) {
  if (editor_.ReadOnly || editor_.Building || editor_.InPageChanged) return;
  // Counts from the number in the box, not from the editor's page number.
  const PageStepResult to = stepPage(window_.PageNumber->Value(), step, pageSlotsOf(document_));
  showNumbered(to.Page, to.PastEnd);
}

// --- choosing, new and pasted pages -----------------------------------------------------------

void PageCommands::ChoosePage() {
  if (LowResources(true)) return;
  LinkTargetRequest request;
  request.Mode = ChooserMode::ShowPage;
  request.InitialObject = aeh::ObjectAt(document_, PageKind, editor_.MainPageNumber());
  const LinkTargetChoice choice = services_.Following->ChooseTarget(request);
  const TAEHoggetto* chosen = choice.Ok ? choice.Chosen : nullptr;
  // An index means something only within its own document and kind, so both are checked before it
  // is used as a page number. A cancel or another kind of target leaves the page as it is and only
  // returns the focus.
  if (chosen && chosen->Kind() == TOggettiHel::testoHtml && chosen->Document() == &document_)
    editor_.SetMainPageNumber(chosen->Index());
  else services_.Window->Refocus();
}

void PageCommands::NewPage() {
  if (LowResources(true)) return;
  services_.Session->RefreshPage();
  LinkTargetRequest request;
  request.Mode = ChooserMode::NewPage;
  // The chooser makes the page and shows it.
  services_.Following->ChooseTarget(request);
  // The chooser's answer is not looked at, so this runs after a cancel too.
  services_.Session->ShowModifiedState();
  services_.Window->Refocus();
}

void PageCommands::PastePage(ChooserMode mode) {
  if (LowResources(true)) return;
  LinkTargetRequest request;
  request.Mode = mode;
  // The chooser pastes into the page shown.
  services_.Following->ChooseTarget(request);
  services_.Session->ShowModifiedState();
  services_.Window->Refocus();
}

// --- copy to a template -----------------------------------------------------------------------

void PageCommands::CopyToTemplate() {
  // Null when the active control is not a text box, or when there is none; the test below covers
  // both.
  auto* box = qobject_cast<TAEHbox*>(editor_.ActiveControl.data());
  TAEHTextAttributes* text = editor_.ActiveSelAttributes();
  if (!box || !text || !box->HasSelection) {
    MsgInfo(QStringLiteral("Seleziona prima un'immagine o un blocco di testo!"));
    return;
  }
  // The selection and the page's background, read from the author's page,
  // which stays as it is.
  QBuffer fragment, background;
  fragment.open(QIODevice::ReadWrite);
  background.open(QIODevice::ReadWrite);
  box->SaveBackground(background);
  text->CopyFragment(fragment, false);

  // A scratch hypertext whose page 0 takes them, through a hidden frame set
  // that stores the page when it closes it.
  const aeh::DocumentHandle scratchHandle = aeh::MakeDocument();
  TAEHset& scratch = *scratchHandle;
  aeh::New(scratch);
  aeh::ViewFactories(scratch) = aeh::ViewFactories(document_);
  // The window is its parent, but the pointer ends it with this command instead of leaving it
  // hidden until the window closes.
  std::unique_ptr<TInsiemeCornici> frames(new TInsiemeCornici(services_.Window->DialogParent()));
  frames->hide();
  frames->NoFocus = true;
  frames->SetLinkedAEHset(&scratch);
  // Editing and saving are switched on before page 0 is opened, since the page is to be filled and
  // then stored.
  frames->SetReadOnly(false);
  frames->SetSaveOnExit(true);
  frames->SetMainPageNumber(0);
  if (TAEHbox* target = frames->MainPageBox()) {
    if (fragment.size() > 0) {
      // Writing left the position at the end of the buffer; reading must start from the beginning.
      // The background below needs the same.
      fragment.seek(0);
      TAEHTextAttributes pasted(*target);
      pasted.PasteFragment(fragment, QStringLiteral("Copio pagina per salvare template"), true);
    }
    background.seek(0);
    target->LoadBackground(background);
  }
  // Leaving page 0 is what stores it in the scratch document; saved before this, the file would
  // lack what was pasted.
  frames->SetMainPageNumber(-1);

  // Only a hypertext is written: whatever name the author gives, the file
  // ends in ".aeh".
  const QString folder = TemplatesFolder();
  QDir().mkpath(folder);
  const QString fileName = services_.Window->FileName();
  // A document "Guida.aeh" suggests "Template_Guida.aeh"; an untitled one suggests "Template_Senza
  // titolo_1.aeh".
  const QString documentName = fileName == QLatin1String(UntitledName) ? QStringLiteral("Senza titolo_1.aeh")
                                                                       : QFileInfo(fileName).fileName();
  QString file = QDir(folder).filePath(QStringLiteral("Template_") + documentName);
  bool chosen = false;
  if (const auto& hook = services_.SaveDialogHook) {
    // The hook needs a kind to fill in, but it is not read afterwards: the format is the same
    // whatever it answers.
    int kind = 1;
    chosen = hook(file, kind);
  } else {
    TQoSaveDialog dialog(services_.Window->DialogParent());
    dialog.SetOwnerWindow(services_.Window->DialogParent());
    dialog.SetDefaultExt(QStringLiteral("aeh"));
    dialog.SetFilter(QStringLiteral("Salva ipertesto Quillory (*.aeh)|*.aeh"));
    dialog.SetOptions(ofOverwritePrompt);
    dialog.SetInitialDir(folder);
    dialog.SetFileName(QFileInfo(file).fileName());
    chosen = dialog.Execute();
    if (chosen) file = dialog.FileName();
  }
  // "prova.txt" becomes "prova.txt.aeh". The dialog's overwrite prompt was about the name before
  // this change, so the new name is checked again; refusing gives up the save without asking for
  // another name.
  if (chosen && lowerExtension(file) != QLatin1String(".aeh")) {
    file += QStringLiteral(".aeh");
    chosen = !QFileInfo::exists(file) ||
             MsgYesNo(QFileInfo(file).fileName() + QStringLiteral(" esiste già.\nSostituirlo?")) == platform::ResultYes;
  }
  // Reports the scratch document's own errors, one to a line, or a general message naming the file
  // when it lists none.
  if (chosen && !aeh::SaveToFile(scratch, file, 2, 0))
    MsgError(aeh::ErrorList(scratch).isEmpty() ? QStringLiteral("Errore nel salvataggio di ") + file
                                               : aeh::ErrorList(scratch).join(QLatin1Char('\n')));
  // Reached after a cancel or a failed save as well. The frames let go of the scratch document and
  // are destroyed while it still exists.
  frames->SetLinkedAEHset(nullptr);
  frames.reset();
  services_.Window->Refocus();
}
