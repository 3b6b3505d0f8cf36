// The main window's page commands: the page number box and its steps, page
// +1 and page -1, choosing a page to show, new pages and pages pasted through
// the link-target chooser, and a copy of the selection saved as a template.
//
// Where a number leads (deleted pages skipped, a new page past the end) is
// worked out by mainwindow/page_stepping.h; here the box, the editor and the
// chooser do what it says.

#include "document/document_access.h"
#include "document/page_object.h"
#include "editor/text_attributes.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/low_resources.h"
#include "foundation/messages_and_shell.h"
#include "foundation/widgets/file_dialogs.h"
#include "foundation/widgets/spin_edit.h"
#include "foundation/widgets/tool_bar.h"
#include "mainwindow/file_command_rules.h"
#include "mainwindow/page_stepping.h"
#include "mainwindow/widgets/main_form.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStandardPaths>
#include <QToolBar>
#include <memory>

namespace {

// The box works while the window's other commands wait (FReady), also in
// the help viewer, which browses pages too.
constexpr CommandRules PageBoxRules{CommandGuard::Ready, true};

PageSlots slotsOf(const TAEHset& document) {
  return {aeh::KindCount(document, PageKind), [&document](int index) {
            const TAEHoggetto* page = aeh::ObjectAt(document, PageKind, index);
            if (!page) return PageSlot::Empty;
            return page->IsDeleted() ? PageSlot::Deleted : PageSlot::Live;
          }};
}

// An item of the command that menus outside the layouts hold, with its own
// caption.
QAction* captioned(QAction* item, const char* caption) {
  item->setText(QString::fromUtf8(caption));
  return item;
}

} // namespace

// --- building ---------------------------------------------------------------------------------

void TMainForm::buildPageCommands() {
  PageNumber = new TQoSpinEdit(ToolbarHistory);
  PageNumber->setObjectName(QStringLiteral("PageNumber"));
  PageNumber->setToolTip(QStringLiteral("Sfoglia pagine sequenzialmente"));
  PageNumber->setStatusTip(
      QStringLiteral("Sfoglia pagine sequenzialmente; la pagina master corrente ha il numero mostrato"));
  PageNumber->setFixedWidth(PageNumber->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 30);
  PageNumber->SetValue(0);
  PageNumber->OnReturn = [this](QObject*) { PageNumberReturn(); };
  PageNumber->OnBtnClick = [this](QObject*) { PageNumberBtnClick(); };
  // Beside back and forward, before the visited pages.
  QAction* comboItem = nullptr;
  for (QAction* item : ToolbarHistory->actions())
    if (ToolbarHistory->widgetForAction(item) == HistoryCombo) comboItem = item;
  ToolbarHistory->insertWidget(comboItem, PageNumber);
  PageNumber->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(PageNumber, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenuChPag->popup(PageNumber->mapToGlobal(at)); });

  // The choice of a page from the "Vai a pagina" menu and the box's menu,
  // before their recent pages.
  auto& choose = commands_.at(static_cast<std::size_t>(MainCommand::ChoosePage));
  Sceglidaanteprima1 = captioned(
      makeCommandItem(commandEntry(MainCommand::ChoosePage), Vaiapagina1, "Sceglidaanteprima1"),
      "&Scegli da anteprima...");
  Vaiapagina1->insertAction(N37, Sceglidaanteprima1);
  MenuItem1 = captioned(makeCommandItem(commandEntry(MainCommand::ChoosePage), PopupMenuChPag, "MenuItem1"),
                        "&Vai a pagina...");
  PopupMenuChPag->insertAction(N39, MenuItem1);
  choose.Items << Sceglidaanteprima1 << MenuItem1;
  Nuovapagina2 = Ipertesto1->findChild<QAction*>(QStringLiteral("Nuovapagina2"), Qt::FindDirectChildrenOnly);
  if (Nuovapagina2) captioned(Nuovapagina2, "Aggiungi nuova pagina");
}

QString TMainForm::PageTemplatesFolder() const {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("Templates"));
}

LinkTargetChoice TMainForm::runPageChooser(const LinkTargetRequest& request) {
  if (Following->LinkTargetHook) return Following->LinkTargetHook(request);
  return ChooseLinkTarget(Following->DialogHost(), request, this, LinkChooserHook);
}

// --- the page number box ----------------------------------------------------------------------

void TMainForm::ShowPageNumber(int page) {
  if (PageNumber) PageNumber->SetValue(page);
}

void TMainForm::SetPageNumberPastEnd(bool pastEnd) {
  FPageNumberPastEnd = pastEnd;
  if (!PageNumber) return;
  QPalette palette = PageNumber->palette();
  palette.setColor(QPalette::Text, pastEnd ? QColor(255, 0, 0) : QApplication::palette(PageNumber).color(QPalette::Text));
  PageNumber->setPalette(palette);
}

void TMainForm::GotoPageNumber() {
  if (Editor->Building || Editor->InPageChanged) return;
  command(PageBoxRules, [this] {
    const PageStepResult to = goToPageNumber(PageNumber->Value(), Editor->MainPageNumber(), slotsOf(*mainAEHset));
    SetPageNumberPastEnd(to.PastEnd);
    ShowPageNumber(to.Page);
    Editor->SetMainPageNumber(to.Page);
  });
}

void TMainForm::PageNumberReturn() {
  if (Editor->Building || Editor->InPageChanged) return;
  GotoPageNumber();
}

void TMainForm::PageNumberBtnClick() {
  // Outside edit mode the buttons browse nothing: the box keeps the page shown.
  if (Editor->ReadOnly || FHelpMode) {
    ShowPageNumber(Editor->MainPageNumber());
    return;
  }
  PageNumber->setEnabled(false);
  GotoPageNumber();
  PageNumber->setEnabled(true);
}

void TMainForm::Pagina11Click(int Tag) {
  command(Tag < 0 ? MainCommand::PageMinus : MainCommand::PagePlus, [this, Tag] {
    if (Editor->ReadOnly || Editor->Building || Editor->InPageChanged) return;
    const PageStepResult to = stepPage(PageNumber->Value(), Tag, slotsOf(*mainAEHset));
    SetPageNumberPastEnd(to.PastEnd);
    ShowPageNumber(to.Page);
    Editor->SetMainPageNumber(to.Page);
  });
}

// --- choosing, new and pasted pages -----------------------------------------------------------

void TMainForm::ScegliDaAnteprima1Click() {
  command(MainCommand::ChoosePage, [this] {
    if (LowResources(true)) return;
    LinkTargetRequest request;
    request.Mode = 6;
    request.InitialObject = aeh::ObjectAt(*mainAEHset, PageKind, Editor->MainPageNumber());
    const LinkTargetChoice choice = runPageChooser(request);
    const TAEHoggetto* chosen = choice.Ok ? choice.Chosen : nullptr;
    if (chosen && chosen->Kind() == TOggettiHel::testoHtml && chosen->Document() == mainAEHset)
      Editor->SetMainPageNumber(chosen->Index());
    else refocus();
  });
}

void TMainForm::NuovaPaginaClick() {
  command(MainCommand::NewPage, [this] {
    if (LowResources(true)) return;
    RefreshPage();
    LinkTargetRequest request;
    request.Mode = 9;
    // The chooser makes the page and shows it.
    runPageChooser(request);
    ShowModifiedState();
    refocus();
  });
}

void TMainForm::Incollapaginada1Click(int Mode) {
  command(Mode == 11 ? MainCommand::PasteFromTemplate : MainCommand::PastePage, [this, Mode] {
    if (LowResources(true)) return;
    LinkTargetRequest request;
    request.Mode = Mode;
    // The chooser pastes into the page shown.
    runPageChooser(request);
    ShowModifiedState();
    refocus();
  });
}

// --- copy to a template -----------------------------------------------------------------------

void TMainForm::Copytotemplate1Click() {
  command(MainCommand::CopyToTemplate, [this] {
    auto* box = qobject_cast<TAEHbox*>(Editor->ActiveControl.data());
    TAEHTextAttributes* text = Editor->ActiveSelAttributes();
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
    aeh::ViewFactories(scratch) = aeh::ViewFactories(*mainAEHset);
    std::unique_ptr<TInsiemeCornici> frames(new TInsiemeCornici(this));
    frames->hide();
    frames->NoFocus = true;
    frames->SetLinkedAEHset(&scratch);
    frames->SetReadOnly(false);
    frames->SetSaveOnExit(true);
    frames->SetMainPageNumber(0);
    if (TAEHbox* target = frames->MainPageBox()) {
      if (fragment.size() > 0) {
        fragment.seek(0);
        TAEHTextAttributes pasted(*target);
        pasted.PasteFragment(fragment, QStringLiteral("Copio pagina per salvare template"), true);
      }
      background.seek(0);
      target->LoadBackground(background);
    }
    frames->SetMainPageNumber(-1);

    // Only a hypertext is written: whatever name the author gives, the file
    // ends in ".aeh".
    const QString folder = PageTemplatesFolder();
    QDir().mkpath(folder);
    const QString documentName =
        FFileName == QLatin1String(UntitledName) ? QStringLiteral("Senza titolo_1.aeh") : QFileInfo(FFileName).fileName();
    QString file = QDir(folder).filePath(QStringLiteral("Template_") + documentName);
    bool chosen = false;
    if (SaveDialogHook) {
      int kind = 1;
      chosen = SaveDialogHook(file, kind);
    } else {
      TQoSaveDialog dialog(this);
      dialog.SetOwnerWindow(this);
      dialog.SetDefaultExt(QStringLiteral("aeh"));
      dialog.SetFilter(QStringLiteral("Salva ipertesto Quillory (*.aeh)|*.aeh"));
      dialog.SetOptions(ofOverwritePrompt);
      dialog.SetInitialDir(folder);
      dialog.SetFileName(QFileInfo(file).fileName());
      chosen = dialog.Execute();
      if (chosen) file = dialog.FileName();
    }
    if (chosen && lowerExtension(file) != QLatin1String(".aeh")) {
      file += QStringLiteral(".aeh");
      chosen = !QFileInfo::exists(file) ||
               MsgYesNo(QFileInfo(file).fileName() + QStringLiteral(" esiste già.\nSostituirlo?")) == platform::ResultYes;
    }
    if (chosen && !aeh::SaveToFile(scratch, file, 2, 0))
      MsgError(aeh::ErrorList(scratch).isEmpty() ? QStringLiteral("Errore nel salvataggio di ") + file
                                                 : aeh::ErrorList(scratch).join(QLatin1Char('\n')));
    frames->SetLinkedAEHset(nullptr);
    frames.reset();
    refocus();
  });
}
