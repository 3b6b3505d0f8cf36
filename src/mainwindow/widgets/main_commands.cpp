// The main window's command table and its menus, toolbars and context menus.
//
// How to add a command:
//  1. Its identity: a value of MainCommand (main_command_rules.h), in the
//     group it belongs to, and the rules it runs by (rulesOf in
//     main_command_rules.cpp: under the command guard or not; also in
//     help-viewer mode or not), when they are not the command guard's alone.
//  2. Its entry in the table below: the component name and the window's
//     member that holds the action (when code or tests reach it by name),
//     the caption as the author reads it, the icon, the shortcuts shown in
//     the menus (and the Ctrl key the window takes before its controls, if
//     any), whether it is a toggle, its status function and its handler. A status function answers from the CommandContext
//     alone (what is selected, the mode, the document's state); add the
//     fact it needs to CommandContext and to TMainForm::commandContext when
//     none there says it. Say nothing of help-viewer mode in it: the rules
//     disable a command that does not run there.
//  3. Its handler: the work of a service as Work, which the window runs
//     under the entry's rules, keeping an error from leaving the command
//     and running the status pass afterwards; or, when the service guards
//     its own work (it is also called from outside the table), the
//     service's call as Run. The services: DocumentSession (files, the
//     modified state), EditingCommands, StyleCommands (paragraph styles,
//     the style and size boxes, the ruler), LinkEditing, LinkFollowing,
//     InsertCommands, ObjectCommands, PropertyCommands, PrototypeLibrary,
//     GalleryCommands, PageCommands, HistoryCommands, PageViewCommands,
//     SearchCommands, ToolWindows, OptionsCommands, PrintCommands,
//     ExportCommands, ImportCommands, FtpCommands, ServerCommands,
//     CdCommands, HelpCommands, PluginCommands, SkinCommands, PageRemarks
//     and FrameLayoutCommands. Only what shows or hides the window's own
//     widgets (the edit/preview switch, the page tree's panel, a plug-in
//     button's drop-down, the close) stays a member of TMainForm.
//  4. Its place: name the identity in the menus, toolbars and context menus
//     below that offer it (a context menu gives its item a component name
//     of its own).
//  5. Its test: the command's row in the status table of
//     tests/mainwindow/main_commands_test.cpp (what it answers for each
//     selection class and mode, as its rules say), and a test of what the
//     handler does.

#include "mainwindow/widgets/main_commands.h"

#include "dialogs/properties/widgets/multimedia_dialog.h"
#include "dialogs/properties/widgets/remarks_dialog.h"
#include "document/document_access.h"
#include "editor/widgets/frames/floating_view.h"
#include "editor/widgets/frames/frame_set.h"
#include "mainwindow/web_pages.h"
#include "mainwindow/widgets/main_form.h"

#include <QWidget>
#include <algorithm>
#include <stdexcept>

namespace {

using Id = MainCommand;

// The table commands: in edit mode, on a table or one of its cells.
CommandStatus tableStatus(const CommandContext& context) {
  const bool onTable =
      context.Selection == SelectionClass::Table || context.Selection == SelectionClass::TableCellBox;
  return {context.Mode == WindowMode::Edit && onTable, false, true};
}

// The properties of the object a context menu was opened on; each dialog
// runs under its own rules.
void objectProperties(TMainForm& f, QMenu* menu) {
  if (!f.FHelpMode) f.Properties->EditObject(f.Objects->ObjectOfPopup(menu));
}

// Runs in edit mode only (the edit-mode switch decides what preview mode shows).
CommandStatus editModeOnly(const CommandContext& context) { return {context.Mode == WindowMode::Edit, false, true}; }

// Commands kept for their keys and callers, not offered in the menus.
CommandStatus notShown(const CommandContext&) { return {true, false, false}; }
// Not offered in the menus, and running in edit mode only.
CommandStatus hiddenInEditMode(const CommandContext& context) { return {context.Mode == WindowMode::Edit, false, false}; }

// The edit/preview switch: down in edit mode; the read-only item is checked
// outside it. The help viewer has no switch.
CommandStatus editModeStatus(const CommandContext& context) {
  return {true, context.Mode == WindowMode::Edit, context.Mode != WindowMode::Help};
}
CommandStatus readOnlyStatus(const CommandContext& context) {
  return {true, context.Mode != WindowMode::Edit, context.Mode != WindowMode::Help};
}
// The frames view: down while the editor shows the pages' frame sets; the
// advanced frame-set button is there only then.
CommandStatus framesStatus(const CommandContext& context) { return {true, context.FramesShown, true}; }
CommandStatus frameSetButtonStatus(const CommandContext& context) { return {true, false, context.FramesShown}; }
CommandStatus pageTreeStatus(const CommandContext& context) { return {true, context.TreeShown, true}; }
CommandStatus nextSlideStatus(const CommandContext& context) { return {context.HasNextSlide, false, true}; }

// The plug-in buttons are there while plug-ins of their kind are declared;
// "&Cerca..." only while none is.
CommandStatus textPluginStatus(const CommandContext& context) {
  CommandStatus status = textFormatStatus(context);
  status.Visible = context.TextPlugins;
  return status;
}
CommandStatus objectPluginStatus(const CommandContext& context) {
  CommandStatus status = textFormatStatus(context);
  status.Visible = context.ObjectPlugins;
  return status;
}
CommandStatus imagePluginStatus(const CommandContext& context) {
  CommandStatus status = picturePropertiesStatus(context);
  status.Visible = context.ImagePlugins;
  return status;
}
CommandStatus findTextPluginsStatus(const CommandContext& context) { return {true, false, !context.TextPlugins}; }
CommandStatus findImagePluginsStatus(const CommandContext& context) { return {true, false, !context.ImagePlugins}; }
CommandStatus findObjectPluginsStatus(const CommandContext& context) { return {true, false, !context.ObjectPlugins}; }
CommandStatus findLinkPluginsStatus(const CommandContext& context) { return {true, false, !context.LinkPlugins}; }
// The remarks item is checked while the remarks panel is shown.
CommandStatus remarksStatus(const CommandContext& context) { return {true, context.RemarksShown, true}; }

// The toolbar button showing the action, under which a list drops down;
// the window when no button shows it.
QObject* dropButtonOf(TMainForm& f, const QAction* action) {
  QObject* under = &f;
  for (QObject* o : action->associatedObjects())
    if (o->inherits("QToolButton") && static_cast<QWidget*>(o)->isVisible()) under = o;
  return under;
}

// Both list buttons: bullets when that one is down, else numbers when the
// other is, else no list.
int listNumbering(const TMainForm& f) {
  return f.BulletsButton->isChecked() ? 10 : f.NumberButton->isChecked() ? 6 : 0;
}

// The entries; their rules are rulesOf's (main_command_rules.h).
const MainCommandEntry Commands[] = {
    // --- the document's file ---------------------------------------------------------------
    {.Id = Id::FileNew, .Name = "FileNewItem", .Member = &TMainForm::FileNewItem, .Caption = "&Nuovo ipertesto",
     .Icon = "document-new", .Keys = {Qt::CTRL | Qt::Key_N}, .Status = hiddenInHelp,
     .Run = [](TMainForm& f) { f.Session->FileNew(); }},
    {.Id = Id::FileOpen, .Name = "FileOpenItem", .Member = &TMainForm::FileOpenItem, .Caption = "&Apri...",
     .Icon = "document-open", .Keys = {Qt::CTRL | Qt::Key_F12, Qt::CTRL | Qt::Key_O},
     .Run = [](TMainForm& f) { f.Session->FileOpen(); }},
    {.Id = Id::FileSave, .Name = "FileSaveItem", .Member = &TMainForm::FileSaveItem, .Caption = "&Salva tutto",
     .Icon = "document-save", .Keys = {Qt::CTRL | Qt::Key_S},
     .Run = [](TMainForm& f) { f.Session->FileSave(); }},
    {.Id = Id::FileSaveAs, .Name = "FileSaveAsItem", .Member = &TMainForm::FileSaveAsItem,
     .Caption = "Salva &con nome...", .Icon = "document-save-as",
     .Run = [](TMainForm& f) { f.Session->FileSaveAs(); }},
    {.Id = Id::SaveAsTemplate, .Name = "Salvacomemodello1", .Member = &TMainForm::Salvacomemodello1,
     .Caption = "Salva ipertesto come mo&dello...",
     .Run = [](TMainForm& f) { f.Session->SaveAsTemplate(); }},
    // Closing asks its own question; it must not find the guard taken.
    {.Id = Id::FileExit, .Name = "FileExitItem", .Member = &TMainForm::FileExitItem, .Caption = "&Esci",
     .Icon = "application-exit", .Keys = {Qt::ALT | Qt::Key_X},
     .Run = [](TMainForm& f) { f.close(); }},
    // Finds hypertexts on the disks and opens the one chosen.
    {.Id = Id::FindFile, .Name = "Trovafile1", .Member = &TMainForm::Trovafile1, .Caption = "&Trova file...",
     .Keys = {Qt::CTRL | Qt::Key_F10}, .Status = hiddenInHelp,
     .Run = [](TMainForm& f) { f.Session->FindFile(); }},

    // A new hypertext from a template or from another hypertext taken as a model.
    {.Id = Id::NewFromTemplate, .Name = "Nuovoda1", .Member = &TMainForm::Nuovoda1, .Caption = "N&uovo da...",
     .Status = hiddenInHelp, .Run = [](TMainForm& f) { f.Gallery->NewFromTemplate(); }},

    // --- export and preview ----------------------------------------------------------------------
    {.Id = Id::ExportPages, .Name = "Esporta1", .Member = &TMainForm::Esporta1,
     .Caption = "Salva altri formati / esp&orta pagine...", .Hint = "Esporta pagine", .Icon = "document-export", .OwnIcon = "export",
     .Keys = {Qt::CTRL | Qt::Key_E}, .Status = hiddenInHelp,
     .Run = [](TMainForm& f) { f.Exporting->ExportPages(); }},
    {.Id = Id::ExportHtml, .Name = "EsportaHtml1", .Member = &TMainForm::EsportaHtml1, .Caption = "Esporta &Html...",
     .Status = notShown, .Run = [](TMainForm& f) { f.Exporting->ExportHtml(); }},
    {.Id = Id::ExportWinHelp, .Name = "EsportaWinHelp1", .Member = &TMainForm::EsportaWinHelp1,
     .Caption = "Esporta &WinHelp...", .Status = notShown,
     .Run = [](TMainForm& f) { f.Exporting->ExportWinHelp(); }},
    {.Id = Id::ExportHtmlHelp, .Name = "EsportaHtmlHelp1", .Member = &TMainForm::EsportaHtmlHelp1,
     .Caption = "Esporta H&tml Help...", .Status = hiddenInHelp,
     .Run = [](TMainForm& f) { f.Exporting->ExportHtmlHelp(); }},
    {.Id = Id::ExportJavaHelp, .Name = "EsportaJavaHelp1", .Member = &TMainForm::EsportaJavaHelp1,
     .Caption = "Esporta &JavaHelp...", .Status = hiddenInHelp,
     .Run = [](TMainForm& f) { f.Exporting->ExportJavaHelp(); }},
    // The preview exports into the document's temporary folder; the
    // configured browsers' items (ExportCommands::BuildBrowserMenu) run the same handlers.
    {.Id = Id::PreviewPage, .Name = "Correntepagina1", .Member = &TMainForm::Correntepagina1,
     .Caption = "&Corrente pagina in browser di default", .Icon = "internet-web-browser",
     .Keys = {Qt::CTRL | Qt::Key_A}, .Status = hiddenInHelp,
     .Run = [](TMainForm& f) { f.Exporting->PreviewPage(-1); }},
    {.Id = Id::PreviewAll, .Name = "Tuttolipertesto1", .Member = &TMainForm::Tuttolipertesto1,
     .Caption = "&Tutto l'ipertesto in browser di default", .Status = hiddenInHelp,
     .Run = [](TMainForm& f) { f.Exporting->PreviewAll(-1); }},
    // --- the CD image ----------------------------------------------------------------------------
    // The wizard that turns the hypertext into a self-installing CD image.
    {.Id = Id::CdRom, .Name = "CdRom1", .Member = &TMainForm::CdRom1, .Caption = "&Cd-Rom...",
     .Hint = "Crea CD-Rom", .Icon = "media-optical", .Status = hiddenInHelp,
     .Run = [](TMainForm& f) { f.Cd->Open(); }},
    {.Id = Id::CdRomTemporaryFolder, .Name = "CreateCDintemporaryfolder1", .Member = &TMainForm::CreateCDintemporaryfolder1,
     .Caption = "Crea CD in cartella temporanea...", .Status = notShown,
     .Run = [](TMainForm& f) { f.Cd->Open(); }},
    // --- publishing through the server extension --------------------------------------------------
    // The menu Internet2 is hidden at creation; "/POXEL" runs the first.
    {.Id = Id::PublishServer, .Name = "Pubblicaipertestoinrete1", .Member = &TMainForm::Pubblicaipertestoinrete1,
     .Caption = "&Pubblica ipertesto in rete...", .Status = hiddenInHelp,
     .Run = [](TMainForm& f) { f.Server->Publish(); }},
    {.Id = Id::TakeFromServer, .Name = "Prendiipertestodallarete1", .Member = &TMainForm::Prendiipertestodallarete1,
     .Caption = "P&rendi ipertesto dalla rete...", .Status = notShown,
     .Run = [](TMainForm& f) { f.Server->TakeFromServer(); }},
    {.Id = Id::ServerConfiguration, .Name = "Configurazione1", .Member = &TMainForm::Configurazione1,
     .Caption = "C&onfigurazione...", .Status = hiddenInHelp,
     .Run = [](TMainForm& f) { f.Server->Configure(); }},
    {.Id = Id::ServerPassword, .Name = "Cambiapassword1", .Member = &TMainForm::Cambiapassword1,
     .Caption = "Cambia pass&word..", .Status = hiddenInHelp,
     .Run = [](TMainForm& f) { f.Server->ChangePassword(); }},
    // --- printing --------------------------------------------------------------------------------
    // The help viewer prints too; only the default order is the author's.
    {.Id = Id::Print, .Name = "FilePrintItem", .Member = &TMainForm::FilePrintItem, .Caption = "Stam&pa...",
     .Hint = "Stampa", .Icon = "document-print",
     .Run = [](TMainForm& f) { f.Printing->Print(); }},
    {.Id = Id::PrintAll, .Name = "Stampatutte1", .Member = &TMainForm::Stampatutte1, .Caption = "Stampa tutte",
     .Run = [](TMainForm& f) { f.Printing->PrintAll(); }},
    {.Id = Id::DefaultPageOrder, .Name = "Ordinepredefinitopagine1", .Member = &TMainForm::Ordinepredefinitopagine1,
     .Caption = "&Ordine predefinito pagine - TOC...", .Status = hiddenInHelp,
     .Run = [](TMainForm& f) { f.Printing->EditDefaultOrder(); }},
    {.Id = Id::PrinterSetup, .Name = "Impostastampante1", .Member = &TMainForm::Impostastampante1,
     .Caption = "I&mposta stampante...",
     .Run = [](TMainForm& f) { f.Printing->SetUpPrinter(); }},
    {.Id = Id::PageMargins, .Name = "Impostamargini1", .Member = &TMainForm::Impostamargini1,
     .Caption = "Imposta mar&gini...", .Icon = "document-page-setup",
     .Run = [](TMainForm& f) { f.Printing->SetMargins(); }},
    // --- import ----------------------------------------------------------------------------------
    // Both items open the import dialog; the toolbar button is the first's.
    {.Id = Id::ImportPages, .Name = "Importa1", .Member = &TMainForm::Importa1, .Caption = "&Importa/apri pagine...",
     .Hint = "Importa pagine", .Icon = "document-import", .OwnIcon = "import",
     .Status = hiddenInHelp,
     .Run = [](TMainForm& f) { f.Importing->ImportPages(); }},
    {.Id = Id::ImportTextFiles, .Name = "Filesditesto1", .Member = &TMainForm::Filesditesto1,
     .Caption = "&Files di testo...", .Status = hiddenInHelp,
     .Run = [](TMainForm& f) { f.Importing->ImportPages(); }},
    {.Id = Id::ImportCsvCatalogue, .Name = "ImportfromdatabaseCSV1", .Member = &TMainForm::ImportfromdatabaseCSV1,
     .Caption = "Importa da database / CSV...", .Status = hiddenInHelp,
     .Run = [](TMainForm& f) { f.Gallery->CsvCatalogue(); }},

    // --- undo, clipboard, selection ----------------------------------------------------------
    {.Id = Id::Undo, .Name = "EditUndoItem", .Member = &TMainForm::EditUndoItem, .Caption = "&Undo",
     .Icon = "edit-undo", .Keys = {Qt::ALT | Qt::Key_Backspace}, .WindowKey = Qt::Key_Z,
     .Status = undoStatus, .Work = [](TMainForm& f) { f.Editing->Undo(); }},
    {.Id = Id::UndoSeveral, .Name = "UndoDrop", .Member = &TMainForm::UndoDrop, .Caption = "Undo...",
     .Hint = "Undo", .Icon = "document-revert", .OwnIcon = "undo_list", .Status = undoStatus,
     .Work = [](TMainForm& f) { f.Editing->UndoSeveral(dropButtonOf(f, f.UndoDrop)); }},
    {.Id = Id::Cut, .Name = "EditCutItem", .Member = &TMainForm::EditCutItem, .Caption = "&Taglia",
     .Icon = "edit-cut", .Keys = {Qt::SHIFT | Qt::Key_Delete}, .WindowKey = Qt::Key_X,
     .Status = cutOrCopyStatus, .Work = [](TMainForm& f) { f.Editing->Cut(); }},
    {.Id = Id::Copy, .Name = "EditCopyItem", .Member = &TMainForm::EditCopyItem, .Caption = "&Copia",
     .Icon = "edit-copy", .Keys = {Qt::CTRL | Qt::Key_Insert}, .WindowKey = Qt::Key_C,
     .Status = cutOrCopyStatus, .Work = [](TMainForm& f) { f.Editing->Copy(); }},
    // The text box itself decides what the clipboard offers it (text, its
    // own fragments, pictures): paste stays available.
    {.Id = Id::Paste, .Name = "EditPasteItem", .Member = &TMainForm::EditPasteItem, .Caption = "&Incolla",
     .Icon = "edit-paste", .Keys = {Qt::SHIFT | Qt::Key_Insert}, .WindowKey = Qt::Key_V,
     .Work = [](TMainForm& f) { f.Editing->Paste(); }},
    // The box to act on is there whenever a page is shown.
    {.Id = Id::SelectBoxText, .Name = "Selezionabrano1", .Member = &TMainForm::Selezionabrano1,
     .Caption = "&Seleziona tutto", .Icon = "edit-select-all", .Keys = {Qt::CTRL | Qt::Key_F2},
     .Work = [](TMainForm& f) { f.Editing->SelectBoxText(); }},
    // Items of the context menus only, each named there.
    {.Id = Id::SelectActiveText, .Caption = "&Seleziona tutto",
     .Run = [](TMainForm& f) { f.Objects->SelectActiveText(); }},
    {.Id = Id::CopyPageBackground, .Caption = "Copia s&fondo in cartella appunti",
     .Run = [](TMainForm& f) { f.Objects->CopyPageBackground(); }},

    // --- characters ----------------------------------------------------------------------------
    {.Id = Id::Font, .Name = "Carattere1", .Member = &TMainForm::Carattere1, .Caption = "&Carattere...",
     .Hint = "Font", .Icon = "preferences-desktop-font", .OwnIcon = "font",
     .Status = textFormatStatus, .Work = [](TMainForm& f) { f.Editing->ChooseFont(); }},
    {.Id = Id::Bold, .Name = "BoldButton", .Member = &TMainForm::BoldButton, .Caption = "Grassetto",
     .Icon = "format-text-bold", .Keys = {Qt::CTRL | Qt::Key_B}, .WindowKey = Qt::Key_B,
     .Toggles = Toggle::Own, .Status = [](const CommandContext& c) { return fontStyleStatus(c, 1); },
     .Work = [](TMainForm& f) { if (!f.FUpdatingControls) f.Editing->SetFontStyle(1, f.BoldButton->isChecked()); }},
    {.Id = Id::Italic, .Name = "ItalicButton", .Member = &TMainForm::ItalicButton, .Caption = "Corsivo",
     .Icon = "format-text-italic", .Keys = {Qt::CTRL | Qt::Key_I}, .WindowKey = Qt::Key_I,
     .Toggles = Toggle::Own,
     .Status = [](const CommandContext& c) { return fontStyleStatus(c, 2); },
     .Work = [](TMainForm& f) { if (!f.FUpdatingControls) f.Editing->SetFontStyle(2, f.ItalicButton->isChecked()); }},
    {.Id = Id::ScriptNormal, .Name = "Normale1", .Member = &TMainForm::Normale1, .Caption = "N&ormale",
     .Status = textFormatStatus, .Work = [](TMainForm& f) { if (!f.FUpdatingControls) f.Editing->SetScript(0); }},
    {.Id = Id::Superscript, .Name = "Apice1", .Member = &TMainForm::Apice1, .Caption = "&Apice",
     .Icon = "format-text-superscript", .OwnIcon = "superscript", .Status = textFormatStatus,
     .Work = [](TMainForm& f) { if (!f.FUpdatingControls) f.Editing->SetScript(2); }},
    {.Id = Id::Subscript, .Name = "Pedice1", .Member = &TMainForm::Pedice1, .Caption = "&Pedice",
     .Icon = "format-text-subscript", .OwnIcon = "subscript", .Status = textFormatStatus,
     .Work = [](TMainForm& f) { if (!f.FUpdatingControls) f.Editing->SetScript(1); }},

    // --- paragraphs ----------------------------------------------------------------------------
    {.Id = Id::AlignLeft, .Name = "LeftAlign", .Member = &TMainForm::LeftAlign, .Caption = "Allinea a sinistra",
     .Icon = "format-justify-left", .Toggles = Toggle::Alignment,
     .Status = [](const CommandContext& c) { return alignmentStatus(c, 0); },
     .Work = [](TMainForm& f) { if (!f.FUpdatingControls) f.Editing->SetAlignment(0); }},
    {.Id = Id::AlignCenter, .Name = "CenterAlign", .Member = &TMainForm::CenterAlign, .Caption = "Centra",
     .Icon = "format-justify-center", .Toggles = Toggle::Alignment,
     .Status = [](const CommandContext& c) { return alignmentStatus(c, 2); },
     .Work = [](TMainForm& f) { if (!f.FUpdatingControls) f.Editing->SetAlignment(2); }},
    {.Id = Id::AlignRight, .Name = "RightAlign", .Member = &TMainForm::RightAlign, .Caption = "Allinea a destra",
     .Icon = "format-justify-right", .Toggles = Toggle::Alignment,
     .Status = [](const CommandContext& c) { return alignmentStatus(c, 1); },
     .Work = [](TMainForm& f) { if (!f.FUpdatingControls) f.Editing->SetAlignment(1); }},
    {.Id = Id::Justify, .Name = "Justify", .Member = &TMainForm::Justify, .Caption = "Giustifica",
     .Icon = "format-justify-fill", .Toggles = Toggle::Alignment,
     .Status = [](const CommandContext& c) { return alignmentStatus(c, 3); },
     .Work = [](TMainForm& f) { if (!f.FUpdatingControls) f.Editing->SetAlignment(3); }},
    {.Id = Id::Bullets, .Name = "BulletsButton", .Member = &TMainForm::BulletsButton, .Caption = "Elenco",
     .Icon = "format-list-unordered", .OwnIcon = "bullets", .Toggles = Toggle::List,
     .Status = [](const CommandContext& c) { return numberingStatus(c, 10); },
     .Work = [](TMainForm& f) { if (!f.FUpdatingControls) f.Editing->SetNumbering(listNumbering(f)); }},
    {.Id = Id::Numbers, .Name = "NumberButton", .Member = &TMainForm::NumberButton, .Caption = "Elenco numerato",
     .Icon = "format-list-ordered", .OwnIcon = "numbers", .Toggles = Toggle::List,
     .Status = [](const CommandContext& c) { return numberingStatus(c, 6); },
     .Work = [](TMainForm& f) { if (!f.FUpdatingControls) f.Editing->SetNumbering(listNumbering(f)); }},
    {.Id = Id::DecreaseIndent, .Name = "RiduciRientroButton", .Member = &TMainForm::RiduciRientroButton,
     .Caption = "Riduci rientro", .Icon = "format-indent-less", .Status = textFormatStatus,
     .Work = [](TMainForm& f) { f.Editing->DecreaseIndent(); }},
    {.Id = Id::IncreaseIndent, .Name = "AumentaRientroButton", .Member = &TMainForm::AumentaRientroButton,
     .Caption = "Aumenta rientro", .Icon = "format-indent-more", .Status = textFormatStatus,
     .Work = [](TMainForm& f) { f.Editing->IncreaseIndent(); }},
    // Applies the style the style box shows.
    {.Id = Id::Reformat, .Name = "Riformatta1", .Member = &TMainForm::Riformatta1, .Caption = "&Riformatta",
     .Keys = {Qt::CTRL | Qt::Key_F6}, .Status = textFormatStatus,
     .Work = [](TMainForm& f) { f.Editing->ApplyStyle(f.ParStyle->currentText()); }},

    // --- links of the text -----------------------------------------------------------------------
    // The toolbar button is down while the caret is linked; a click on a
    // linked selection unlinks it.
    {.Id = Id::LinkButton, .Name = "LinkButton", .Member = &TMainForm::LinkButton, .Caption = "Collegamento",
     .Icon = "insert-link", .OwnIcon = "link", .Toggles = Toggle::Own, .Status = linkButtonStatus,
     .Work = [](TMainForm& f) { if (!f.FUpdatingControls) f.Links->DefineTextLink(0); }},
    {.Id = Id::LinkSelection, .Name = "Collegamento1", .Member = &TMainForm::Collegamento1,
     .Caption = "Co&llegamento...", .Keys = {Qt::CTRL | Qt::Key_F5}, .Status = textLinkStatus,
     .Work = [](TMainForm& f) { if (!f.FUpdatingControls) f.Links->DefineTextLink(0); }},
    {.Id = Id::EmailLink, .Name = "Emaillink1", .Member = &TMainForm::Emaillink1, .Caption = "Collegamento email...",
     .Status = textLinkStatus, .Work = [](TMainForm& f) { if (!f.FUpdatingControls) f.Links->DefineTextLink(3); }},
    {.Id = Id::LinkExternalFile, .Name = "Linktoexternalfile1", .Member = &TMainForm::Linktoexternalfile1,
     .Caption = "Collegamento a file esterno...", .Status = hiddenTextStatus,
     .Work = [](TMainForm& f) { if (!f.FUpdatingControls) f.Links->DefineTextLink(1); }},
    {.Id = Id::LinkEmbeddedFile, .Name = "Linktoembeddedfile1", .Member = &TMainForm::Linktoembeddedfile1,
     .Caption = "Collegamento a file incorporato...", .Status = hiddenTextStatus,
     .Work = [](TMainForm& f) { if (!f.FUpdatingControls) f.Links->DefineTextLink(2); }},
    {.Id = Id::SpecialLink, .Name = "Collegamentospeciale1", .Member = &TMainForm::Collegamentospeciale1,
     .Caption = "&Collegamento speciale...", .Keys = {QKeyCombination(Qt::Key_F5)},
     .Status = specialLinkStatus, .Work = [](TMainForm& f) { if (!f.FUpdatingControls) f.Links->DefineSpecialLink(false); }},
    {.Id = Id::CartLink, .Name = "Linktoshoppingcart1", .Member = &TMainForm::Linktoshoppingcart1,
     .Caption = "Colle&gamento a carrello della spesa...", .Status = specialLinkStatus,
     .Work = [](TMainForm& f) { if (!f.FUpdatingControls) f.Links->DefineSpecialLink(true); }},
    {.Id = Id::SelfLink, .Name = "Collegamentoautoreferente1", .Member = &TMainForm::Collegamentoautoreferente1,
     .Caption = "Collegamento autore&ferente", .Keys = {Qt::SHIFT | Qt::Key_F6},
     .Status = selectionLinkStatus, .Work = [](TMainForm& f) { f.Links->SelfLink(); }},
    {.Id = Id::LinkFollowingPage, .Name = "Linktofollowingpage1", .Member = &TMainForm::Linktofollowingpage1,
     .Caption = "Collegamento a pagina seguente", .Status = hiddenTextStatus,
     .Work = [](TMainForm& f) { f.Links->LinkFollowingPage(); }},
    // The first item of the two quick special-link menus; the recent pages
    // follow their separators.
    {.Id = Id::QuickLinkCover, .Name = "Copertina2", .Member = &TMainForm::Copertina2, .Caption = "Copertina",
     .Status = quickLinkStatus, .Work = [](TMainForm& f) { f.Links->LinkToSpecialPage(aeh::StartPageIndex(*f.mainAEHset)); }},
    {.Id = Id::LinkProperties, .Name = "Proprietcollegamento2", .Member = &TMainForm::Proprietcollegamento2,
     .Caption = "Proprietà c&ollegamento...", .Status = linkAtCaretStatus,
     .Work = [](TMainForm& f) { f.Links->LinkProperties(); }},
    // Items of the special-link and file-link menus, each named there.
    {.Id = Id::SpecialLinkProperties, .Caption = "Proprietà co&llegamento...",
     .Work = [](TMainForm& f) { f.Links->EditSpecialLink(f.Editor->CurrentLinkObject()); }},
    {.Id = Id::FileLinkProperties, .Caption = "Proprietà del co&llegamento...",
     .Work = [](TMainForm& f) { f.Links->FileLinkProperties(f.PopupGenLink); }},
    {.Id = Id::FollowLinkAtCaret, .Name = "Seguicollegamentodoppioclic1",
     .Member = &TMainForm::Seguicollegamentodoppioclic1, .Caption = "Segui colle&gamento...",
     .Keys = {QKeyCombination(Qt::Key_F9)}, .Status = linkAtCaretStatus,
     .Work = [](TMainForm& f) { f.Links->FollowLinkAtCaret(); }},
    {.Id = Id::FollowSpecialLink, .Caption = "Se&gui collegamento",
     .Work = [](TMainForm& f) { f.Links->FollowMenuLink(f.PopupSpecLink); }},
    {.Id = Id::FollowFileLink, .Caption = "Se&gui collegamento",
     .Work = [](TMainForm& f) { f.Links->FollowMenuLink(f.PopupGenLink); }},
    {.Id = Id::RemoveLink, .Name = "Removelink4", .Member = &TMainForm::Removelink4, .Caption = "&Rimuovi link",
     .Status = linkAtCaretStatus, .Work = [](TMainForm& f) { if (!f.FUpdatingControls) f.Links->RemoveTextLink(); }},
    {.Id = Id::RemoveSpecialLink, .Caption = "&Rimuovi collegamento",
     .Work = [](TMainForm& f) { if (!f.FUpdatingControls) f.Links->RemoveTextLink(f.PopupSpecLink); }},
    {.Id = Id::RemoveFileLink, .Caption = "&Rimuovi collegamento",
     .Work = [](TMainForm& f) { if (!f.FUpdatingControls) f.Links->RemoveTextLink(f.PopupGenLink); }},

    // --- links of pictures and zones (items of their context menus) ------------------------------
    // The two link items are checked by the link the picture or zone has.
    {.Id = Id::PictureLink, .Caption = "&Definisci collegamento...", .Toggles = Toggle::Own,
     .Status = pictureLinkStatus, .Work = [](TMainForm& f) { if (!f.FUpdatingControls) f.Links->PictureLink(); }},
    {.Id = Id::PictureSpecialLink, .Caption = "De&finisci collegamento speciale...",
     .Toggles = Toggle::Own, .Status = pictureSpecialLinkStatus, .Work = [](TMainForm& f) { f.Links->PictureSpecialLink(false); }},
    {.Id = Id::PictureLinkProperties, .Caption = "Proprietà co&llegamento...",
     .Status = pictureLinkedStatus, .Work = [](TMainForm& f) { f.Links->PictureSpecialLink(true); }},
    {.Id = Id::FollowPictureLink, .Caption = "Se&gui collegamento...",
     .Status = pictureLinkedStatus, .Work = [](TMainForm& f) { f.Links->FollowPictureLink(f.PopupMenuImmagine); }},
    {.Id = Id::RemovePictureLink, .Caption = "&Rimuovi collegamento",
     .Status = pictureLinkedStatus, .Work = [](TMainForm& f) { f.Links->RemovePictureLink(); }},
    {.Id = Id::ZoneLink, .Caption = "&Definisci collegamento...", .Toggles = Toggle::Own,
     .Status = zoneLinkStatus, .Work = [](TMainForm& f) { f.Links->ZoneLink(); }},
    {.Id = Id::ZoneSpecialLink, .Caption = "D&efinisci collegamento speciale...",
     .Toggles = Toggle::Own, .Status = zoneSpecialLinkStatus, .Work = [](TMainForm& f) { f.Links->ZoneSpecialLink(false); }},
    {.Id = Id::ZoneLinkProperties, .Caption = "Proprietà co&llegamento...",
     .Status = zoneLinkedStatus, .Work = [](TMainForm& f) { f.Links->ZoneSpecialLink(true); }},
    {.Id = Id::ZoneAnchorLink, .Caption = "Definisci collegamento ad ultima ancora inserita",
     .Status = zoneAnchorLinkStatus, .Work = [](TMainForm& f) { f.Links->ZoneAnchorLink(); }},
    {.Id = Id::FollowZoneLink, .Caption = "Se&gui collegamento", .Status = zoneLinkedStatus,
     .Work = [](TMainForm& f) { f.Links->FollowZoneLink(f.PopupMenuZona); }},
    {.Id = Id::RemoveZoneLink, .Caption = "&Rimuovi collegamento", .Status = zoneLinkedStatus,
     .Work = [](TMainForm& f) { f.Links->RemoveZoneLink(); }},
    // --- page and picture properties (the sheet shown first is the item's Tag) ---------------
    {.Id = Id::PageProperties, .Name = "Proprietpaginasfondo1", .Member = &TMainForm::Proprietpaginasfondo1,
     .Caption = "&Proprietà pagina, sfondo...", .Hint = "Proprietà pagina", .Icon = "document-properties",
     .Keys = {Qt::CTRL | Qt::Key_F11}, .Status = pagePropertiesStatus, .Run = [](TMainForm& f) { f.Properties->PageProperties(2); }},
    {.Id = Id::PageHead, .Name = "AdinizioPagina1", .Member = &TMainForm::AdinizioPagina1,
     .Caption = "Ad &inizio pagina (HEAD)...", .Status = pagePropertiesStatus, .Run = [](TMainForm& f) { f.Properties->PageProperties(0); }},
    {.Id = Id::PageInFrame, .Caption = "Sce&gli pagina in cornice...", .Status = pagePropertiesStatus,
     .Run = [](TMainForm& f) { f.Properties->PageProperties(1); }},
    {.Id = Id::PageHeaderFooter, .Name = "Intestazioneepi1", .Member = &TMainForm::Intestazioneepi1,
     .Caption = "&Intestazione e piè di pagina...", .Status = pagePropertiesStatus, .Run = [](TMainForm& f) { f.Properties->PageProperties(3); }},
    {.Id = Id::PageSlides, .Name = "Diapositive1", .Member = &TMainForm::Diapositive1, .Caption = "&Diapositive...",
     .Status = pagePropertiesStatus, .Run = [](TMainForm& f) { f.Properties->PageProperties(4); }},
    {.Id = Id::ImageProperties, .Caption = "&Proprietà immagine...", .Status = picturePropertiesStatus,
     .Run = [](TMainForm& f) { f.Properties->PictureProperties(false); }},
    {.Id = Id::ImageRollover, .Caption = "&Rollover...", .Status = picturePropertiesStatus,
     .Run = [](TMainForm& f) { f.Properties->PictureProperties(true); }},
    // --- pictures ---------------------------------------------------------------------------------
    {.Id = Id::InsertPicture, .Name = "Immagine1", .Member = &TMainForm::Immagine1, .Caption = "&Immagine/mappa...",
     .Hint = "Inserisci immagine", .Icon = "insert-image", .Keys = {Qt::CTRL | Qt::Key_G},
     .Status = textFormatStatus, .Run = [](TMainForm& f) { f.Inserting->Pictures(); }},
    {.Id = Id::EditPicture, .Caption = "&Edita...", .Hint = "Edit Immagine",
     .Status = picturePropertiesStatus, .Run = [](TMainForm& f) { f.Objects->EditPicture(); }},
    // --- paragraph styles and frame layouts -----------------------------------------------------
    // The Formato menu is hidden in help-viewer mode; the rules disable them there.
    {.Id = Id::StyleList, .Name = "Stili1", .Member = &TMainForm::Stili1, .Caption = "&Stili...",
     .Work = [](TMainForm& f) { f.Styles->StyleList(); }},
    {.Id = Id::ParagraphStyle, .Name = "Stileparagrafo1", .Member = &TMainForm::Stileparagrafo1,
     .Caption = "S&tile paragrafo...", .Hint = "Stile", .Status = textFormatStatus,
     .Work = [](TMainForm& f) { f.Styles->ParagraphStyle(); }},
    {.Id = Id::NewStyle, .Name = "Nuovostile1", .Member = &TMainForm::Nuovostile1, .Caption = "&Nuovo stile...",
     .Run = [](TMainForm& f) { f.Styles->NewStyle(); }},
    {.Id = Id::FrameSetProperties, .Name = "Gestionecorniciavanzata1", .Member = &TMainForm::Gestionecorniciavanzata1,
     .Caption = "&Gestione avanzata disposizione cornici / frames...", .Hint = "Gestione avanzata cornici",
     .Work = [](TMainForm& f) { f.Styles->FrameSetProperties(); }},
    // --- tables ------------------------------------------------------------------------------------
    {.Id = Id::TableProperties, .Name = "ProprietaTabella", .Member = &TMainForm::ProprietaTabella,
     .Caption = "&Proprietà tabella/caselle...", .Hint = "Proprietà tabella",
     .Status = tableStatus, .Run = [](TMainForm& f) { f.Properties->TableProperties(); }},
    {.Id = Id::TableAddRowsColumns, .Name = "Aggiungi1", .Member = &TMainForm::Aggiungi1, .Caption = "&Aggiungi...",
     .Hint = "Aggiungi righe/colonne", .Status = tableStatus,
     .Run = [](TMainForm& f) { f.Properties->AddRowsOrColumns(); }},
    // --- pictures, zones, tables, object views and floating frames at work -------------------------
    // The own actions are the toolbar buttons; the menus name their items.
    {.Id = Id::ImageHalfSize, .Caption = "50%", .Status = picturePropertiesStatus,
     .Work = [](TMainForm& f) { f.Objects->ScalePicture(50); }},
    {.Id = Id::ImageFullSize, .Caption = "100%", .Status = picturePropertiesStatus,
     .Work = [](TMainForm& f) { f.Objects->ScalePicture(100); }},
    {.Id = Id::AddZone, .Name = "AddClickZone", .Member = &TMainForm::AddClickZone, .Caption = "&Aggiungi zona",
     .Hint = "Aggiungi zona cliccabile", .Icon = "list-add", .Status = picturePropertiesStatus,
     .Work = [](TMainForm& f) { f.Objects->AddZone(); }},
    {.Id = Id::DeleteZone, .Name = "CancelClickZone", .Member = &TMainForm::CancelClickZone,
     .Caption = "Cancella zona cliccabile", .Icon = "list-remove", .Status = zoneStatus,
     .Work = [](TMainForm& f) { f.Objects->DeleteZone(); }},
    {.Id = Id::ToBack, .Name = "SecondoPiano", .Member = &TMainForm::SecondoPiano, .Caption = "Porta in &sfondo",
     .Hint = "Porta in secondo piano", .Icon = "go-bottom", .Status = stackingStatus,
     .Work = [](TMainForm& f) { f.Objects->ToBack(); }},
    {.Id = Id::ToFront, .Name = "PrimoPiano", .Member = &TMainForm::PrimoPiano, .Caption = "&Porta in primo piano",
     .Hint = "Porta in primo piano", .Icon = "go-top", .Status = stackingStatus,
     .Work = [](TMainForm& f) { f.Objects->ToFront(); }},
    {.Id = Id::SaveImageAs, .Caption = "&Salva come...",
     .Work = [](TMainForm& f) { f.Objects->SavePictureAs(); }},
    {.Id = Id::SelectTable, .Caption = "&Seleziona tabella", .Status = tableStatus,
     .Work = [](TMainForm& f) { f.Objects->SelectTable(); }},
    {.Id = Id::AddColumn, .Name = "AddCol", .Member = &TMainForm::AddCol, .Caption = "&Aggiungi colonna",
     .Hint = "Aggiungi colonna", .Status = tableStatus,
     .Work = [](TMainForm& f) { f.Objects->AddColumn(f.AddCol); }},
    {.Id = Id::AddRow, .Name = "AddRow", .Member = &TMainForm::AddRow, .Caption = "&Aggiungi riga",
     .Hint = "Aggiungi riga", .Status = tableStatus,
     .Work = [](TMainForm& f) { f.Objects->AddRow(f.AddRow); }},
    {.Id = Id::DeleteRow, .Name = "CancRiga", .Member = &TMainForm::CancRiga, .Caption = "&Elimina riga",
     .Hint = "Cancella riga selezionata", .Status = deleteRowStatus,
     .Work = [](TMainForm& f) { f.Objects->DeleteRow(f.CancRiga); }},
    {.Id = Id::DeleteColumn, .Name = "CancColonna", .Member = &TMainForm::CancColonna, .Caption = "&Elimina colonna",
     .Hint = "Cancella colonna selezionata", .Status = deleteColumnStatus,
     .Work = [](TMainForm& f) { f.Objects->DeleteColumn(f.CancColonna); }},
    // The properties of the object a context menu was opened on (or of the
    // active object view); each dialog runs under its own rules.
    {.Id = Id::InputObjectProperties, .Caption = "&Proprietà...", .Status = pagePropertiesStatus,
     .Run = [](TMainForm& f) { objectProperties(f, f.PopupMenuInput); }},
    {.Id = Id::ButtonProperties, .Caption = "&Proprietà...", .Status = pagePropertiesStatus,
     .Run = [](TMainForm& f) { objectProperties(f, f.PopupMenuButton); }},
    {.Id = Id::SimpleObjectProperties, .Caption = "&Proprietà...", .Status = pagePropertiesStatus,
     .Run = [](TMainForm& f) { objectProperties(f, f.PopupMenuSemplice); }},
    {.Id = Id::FollowButtonLink, .Caption = "&Segui collegamento...",
     .Work = [](TMainForm& f) { f.Objects->FollowButtonLink(f.PopupMenuButton); }},
    // Shown by the menu's preparation when the object refers to a page.
    {.Id = Id::GoToReferredPage, .Caption = "&Vai a pagina riferita...",
     .Work = [](TMainForm& f) { f.Objects->GoToReferredPage(); }},
    {.Id = Id::FloatingBack, .Name = "PrecFloating", .Member = &TMainForm::PrecFloating, .Caption = "P&recedente...",
     .Hint = "Precedente pagina in cornice libera", .Icon = "go-previous",
     .Work = [](TMainForm& f) { f.Objects->FloatingBack(f.PopupMenuFloating); }},
    {.Id = Id::FloatingProperties, .Name = "FloatProp", .Member = &TMainForm::FloatProp, .Caption = "&Proprietà...",
     .Hint = "Proprietà cornice libera", .Icon = "document-properties",
     .Run = [](TMainForm& f) {
       if (f.FHelpMode) return;
       if (TMyyFloating* floating = f.Objects->FloatingFrameOfContext(f.PopupMenuFloating))
         f.Properties->EditObject(floating->DocObject);
     }},
    {.Id = Id::EditFloatingPage, .Name = "ToolbarButton974", .Member = &TMainForm::ToolbarButton974,
     .Caption = "&Edita...", .Hint = "Edita cornice libera", .Icon = "document-edit",
     .Work = [](TMainForm& f) { f.Objects->EditFloatingPage(f.PopupMenuFloating); }},
    // --- the album of shared objects ---------------------------------------------------------------
    {.Id = Id::Album, .Name = "Albumimmaginiefiles1", .Member = &TMainForm::Albumimmaginiefiles1,
     .Caption = "&Album immagini - files - pagine e cancellazioni...", .Keys = {QKeyCombination(Qt::Key_F12)},
     .Status = pagePropertiesStatus, .Work = [](TMainForm& f) { f.Tools->Album(); }},
    {.Id = Id::PageList, .Name = "Listapagine1", .Member = &TMainForm::Listapagine1, .Caption = "&Lista pagine...",
     .Status = pagePropertiesStatus, .Work = [](TMainForm& f) { f.Tools->PageList(); }},
    {.Id = Id::DeletePages, .Name = "Cancellapagine1", .Member = &TMainForm::Cancellapagine1,
     .Caption = "&Cancella pagine...", .Status = pagePropertiesStatus,
     .Work = [](TMainForm& f) { f.Tools->PageList(); }},
    // --- insertion: a new object at the caret of the active text -----------------------------
    {.Id = Id::InsertTable, .Name = "Tabella1", .Member = &TMainForm::Tabella1, .Caption = "&Tabella...",
     .Hint = "Inserisci tabella", .Icon = "insert-table", .OwnIcon = "insert_table", .Keys = {Qt::CTRL | Qt::Key_T},
     .Status = textFormatStatus, .Work = [](TMainForm& f) { f.Inserting->Table(); }},
    // The marker asks FReady but leaves it set: the form rule calls it inside another command.
    {.Id = Id::InsertFormStart, .Name = "Marcatorediiniziomodulo1", .Member = &TMainForm::Marcatorediiniziomodulo1,
     .Caption = "&Marcatore di inizio modulo...", .Status = textFormatStatus,
     .Work = [](TMainForm& f) { if (f.FReady) f.Inserting->FormStart(); }},
    {.Id = Id::InsertFormField, .Name = "Elementodimodulo1", .Member = &TMainForm::Elementodimodulo1,
     .Caption = "&Elemento di modulo...", .Hint = "Inserisci input", .Icon = "insert-text", .OwnIcon = "insert_field",
     .Status = textFormatStatus, .Work = [](TMainForm& f) { f.Inserting->FormField(); }},
    {.Id = Id::InsertMultimedia, .Name = "Animazione1", .Member = &TMainForm::Animazione1,
     .Caption = "&Animazione/suono...", .Hint = "Inserisci multimedia", .Icon = "video-x-generic",
     .OwnIcon = "insert_media", .Status = textFormatStatus,
     .Run = [](TMainForm& f) {
       // The dialog is gone and the guard released before a shortcut runs.
       const int result = f.Inserting->Multimedia(TFmultimedia::MediaSheet, NoRef);
       if (result == TFmultimedia::InsertPicture) f.Inserting->Pictures();
       else if (result == TFmultimedia::InsertFlash) f.dispatch(Id::InsertFlash);
     }},
    {.Id = Id::InsertGenericObject, .Name = "EmbedpluginactiveX1", .Member = &TMainForm::EmbedpluginactiveX1,
     .Caption = "&Embed/Java/activeX...", .Status = textFormatStatus,
     .Run = [](TMainForm& f) { f.Inserting->Multimedia(TFmultimedia::GenericSheet, NoRef); }},
    // The toolbar button drops down the quick components (PopupMenuCus).
    {.Id = Id::InsertCustomComponent, .Name = "Componentepersonalizzato1", .Member = &TMainForm::Componentepersonalizzato1,
     .Caption = "Componente &personalizzato...", .Hint = "Inserisci custom", .OwnIcon = "insert_custom",
     .Status = textFormatStatus,
     .Run = [](TMainForm& f) { f.Inserting->Multimedia(TFmultimedia::CustomSheet, NoRef); }},
    {.Id = Id::InsertFlash, .Name = "Flash1", .Member = &TMainForm::Flash1, .Caption = "Flash...",
     .Status = textFormatStatus, .Work = [](TMainForm& f) { f.Inserting->Flash(); }},
    {.Id = Id::InsertHtml, .Name = "Inmezzoaltesto1", .Member = &TMainForm::Inmezzoaltesto1,
     .Caption = "In &mezzo al testo...", .Keys = {Qt::CTRL | Qt::Key_H}, .Status = textFormatStatus,
     .Run = [](TMainForm& f) { f.Inserting->InlineObject(TFcommenti::Html); }},
    {.Id = Id::InsertRemark, .Name = "Annotazioni1", .Member = &TMainForm::Annotazioni1, .Caption = "Annota&zioni...",
     .Status = textFormatStatus,
     .Run = [](TMainForm& f) { f.Inserting->InlineObject(TFcommenti::Annotazione); }},
    {.Id = Id::InsertWindowLauncher, .Name = "Lanciafinestre1", .Member = &TMainForm::Lanciafinestre1,
     .Caption = "&Lancia/chiudi finestre...", .Status = textFormatStatus,
     .Run = [](TMainForm& f) { f.Inserting->InlineObject(TFcommenti::LanciaFinestra); }},
    {.Id = Id::InsertFloatingFrame, .Name = "Corniceindipendente1", .Member = &TMainForm::Corniceindipendente1,
     .Caption = "Cornice libera / Floating frame", .Hint = "Inserisci cornice volante", .OwnIcon = "insert_floating",
     .Status = textFormatStatus, .Run = [](TMainForm& f) { f.Inserting->FloatingFrame(); }},
    {.Id = Id::InsertAnchor, .Name = "Ancora1", .Member = &TMainForm::Ancora1, .Caption = "Anco&ra",
     .Keys = {Qt::SHIFT | Qt::Key_F5}, .Status = textFormatStatus,
     .Work = [](TMainForm& f) { f.Inserting->Anchor(); }},
    {.Id = Id::InsertSymbol, .Name = "Simbolo1", .Member = &TMainForm::Simbolo1, .Caption = "&Simbolo...",
     .Keys = {Qt::SHIFT | Qt::Key_F2}, .Status = textFormatStatus,
     .Run = [](TMainForm& f) { f.Inserting->Symbol(); }},
    // Pages made from picture files, starting in the page shown.
    {.Id = Id::InsertGallery, .Name = "Imagegalleryphotoalbum1", .Member = &TMainForm::Imagegalleryphotoalbum1,
     .Caption = "Galleria immagini / album foto...", .Status = editModeOnly,
     .Run = [](TMainForm& f) { f.Gallery->PictureGallery(); }},
    // --- form buttons ---------------------------------------------------------------------------
    // The notice of the first button comes before the guard's ready test:
    // the handler applies the rules itself.
    {.Id = Id::InsertFormButton, .Name = "Bottone1", .Member = &TMainForm::Bottone1, .Caption = "&Bottone...",
     .Hint = "Inserisci bottone", .OwnIcon = "insert_button", .Status = textFormatStatus,
     .Run = [](TMainForm& f) { f.Inserting->FormButton(); }},
    // --- find, replace and keyword search ---------------------------------------------------------
    // The search window is non-modal: each command opens it or drives it.
    {.Id = Id::KeywordSearchButton, .Name = "CercaKeyButton", .Member = &TMainForm::CercaKeyButton,
     .Caption = "Cerca", .Hint = "Cerca", .Icon = "edit-find",
     .Work = [](TMainForm& f) { f.Search->KeywordSearch(false); }},
    {.Id = Id::KeywordSearch, .Name = "Cercaperparolachiave1", .Member = &TMainForm::Cercaperparolachiave1,
     .Caption = "Cerca per parola c&hiave...", .Keys = {Qt::CTRL | Qt::Key_F3},
     .Work = [](TMainForm& f) { f.Search->KeywordSearch(true); }},
    {.Id = Id::SearchWithOperators, .Name = "Cercaconoperatori1", .Member = &TMainForm::Cercaconoperatori1,
     .Caption = "Cerca con &operatori...",
     .Work = [](TMainForm& f) { f.Search->SearchWithOperators(); }},
    {.Id = Id::Search, .Name = "Cercasostituisci1", .Member = &TMainForm::Cercasostituisci1, .Caption = "&Cerca...",
     .Keys = {Qt::CTRL | Qt::Key_F}, .Work = [](TMainForm& f) { f.Search->Search(); }},
    // Replacing is for edit mode only.
    {.Id = Id::SearchAndReplace, .Name = "CercaSostituisci2", .Member = &TMainForm::CercaSostituisci2,
     .Caption = "Cerca / &Sostituisci...", .Keys = {Qt::CTRL | Qt::Key_R},
     .Status = editModeOnly, .Work = [](TMainForm& f) { f.Search->SearchAndReplace(); }},
    {.Id = Id::RepeatSearchInPage, .Name = "Ripetiultimaricerca1", .Member = &TMainForm::Ripetiultimaricerca1,
     .Caption = "&Ripeti ultima ricerca nella pagina", .Keys = {QKeyCombination(Qt::Key_F3)},
     .Work = [](TMainForm& f) { f.Search->RepeatInPage(); }},
    {.Id = Id::RepeatSearchInHypertext, .Name = "Ripetinellipertesto1", .Member = &TMainForm::Ripetinellipertesto1,
     .Caption = "Ripeti nell'&ipertesto", .Keys = {QKeyCombination(Qt::Key_F4)},
     .Work = [](TMainForm& f) { f.Search->RepeatInHypertext(); }},
    // --- edit and preview modes, cover and summary, frames and the page view ------------------
    // The switch reads the state the click gave the toggle.
    {.Id = Id::EditMode, .Name = "EditButton", .Member = &TMainForm::EditButton, .Caption = "Edita / Anteprima",
     .Icon = "document-edit", .Toggles = Toggle::Own, .Status = editModeStatus,
     .Run = [](TMainForm& f) { f.EditButtonClick(); }},
    {.Id = Id::ReadOnlyMode, .Name = "Sololettura1", .Member = &TMainForm::Sololettura1, .Caption = "Solo &lettura",
     .Keys = {QKeyCombination(Qt::Key_F11)}, .Toggles = Toggle::Own, .Status = readOnlyStatus,
     .Run = [](TMainForm& f) { f.Sololettura1Click(); }},
    // The menus name their items Copertina1 and Sommario1.
    {.Id = Id::CoverPage, .Name = "CoverButton", .Member = &TMainForm::CoverButton, .Caption = "&Copertina",
     .Hint = "Copertina", .Icon = "go-home", .Work = [](TMainForm& f) { f.PageView->Cover(); }},
    {.Id = Id::SummaryPage, .Name = "SummaryButton", .Member = &TMainForm::SummaryButton, .Caption = "&Sommario",
     .Hint = "Sommario", .Icon = "view-list-tree", .OwnIcon = "summary",
     .Work = [](TMainForm& f) { f.PageView->Summary(); }},
    {.Id = Id::ShowFrames, .Name = "NestedButton", .Member = &TMainForm::NestedButton,
     .Caption = "Mostra cornici / Frame e NoFrame", .Icon = "view-split-left-right", .OwnIcon = "frames",
     .Toggles = Toggle::Own, .Status = framesStatus,
     .Work = [](TMainForm& f) { f.PageView->ShowFrames(f.NestedButton->isChecked()); }},
    {.Id = Id::ShowFramesItem, .Name = "Mostracornici1", .Member = &TMainForm::Mostracornici1,
     .Caption = "&Mostra cornici / Frame o NoFrame", .Toggles = Toggle::Own,
     .Status = framesStatus, .Work = [](TMainForm& f) { f.PageView->ShowFrames(!f.Editor->ShowNested()); }},
    {.Id = Id::FrameSetPropertiesButton, .Name = "PropCorn", .Member = &TMainForm::PropCorn,
     .Caption = "Gestione avanzata cornici", .Icon = "preferences-system-windows", .OwnIcon = "frame_set",
     .Status = frameSetButtonStatus, .Work = [](TMainForm& f) { f.Styles->FrameSetProperties(); }},
    {.Id = Id::EditFrameAlone, .Name = "Editacornicedasola1", .Member = &TMainForm::Editacornicedasola1,
     .Caption = "&Edita cornice da sola...", .Work = [](TMainForm& f) { f.PageView->EditFrameAlone(); }},
    {.Id = Id::PrintFrame, .Name = "Stampacorrentecornice1", .Member = &TMainForm::Stampacorrentecornice1,
     .Caption = "Sta&mpa corrente cornice", .Status = notShown,
     .Work = [](TMainForm& f) { f.PageView->PrintFrame(); }},
    {.Id = Id::PageTree, .Name = "Seetree1", .Member = &TMainForm::Seetree1, .Caption = "Vedi albero &TOC",
     .Toggles = Toggle::Own, .Status = pageTreeStatus, .Run = [](TMainForm& f) { f.Seetree1Click(); }},
    {.Id = Id::ReloadPage, .Name = "Ricaricapagina1", .Member = &TMainForm::Ricaricapagina1,
     .Caption = "Ricarica pa&gina", .Icon = "view-refresh",
     .Work = [](TMainForm& f) { f.PageView->ReloadPage(); }},
    // The header and footer menu names its items MenuItem6 and MenuItem7.
    {.Id = Id::GoToHeader, .Name = "VaiATestata1", .Member = &TMainForm::VaiATestata1, .Caption = "Vai a &intestazione",
     .Work = [](TMainForm& f) { f.PageView->GoToHeader(); }},
    {.Id = Id::GoToFooter, .Name = "VaiAPie1", .Member = &TMainForm::VaiAPie1, .Caption = "&Vai a &piè di pagina",
     .Work = [](TMainForm& f) { f.PageView->GoToFooter(); }},
    // Hidden: only their keys (Shift+F3, Shift+F4, buildModes) give them.
    {.Id = Id::NoHeader, .Name = "Nessunaintestazione1", .Member = &TMainForm::Nessunaintestazione1,
     .Caption = "Nessuna intestazione", .Status = notShown,
     .Work = [](TMainForm& f) { f.PageView->DropHeader(); }},
    {.Id = Id::NoFooter, .Name = "Nessunpidipagina1", .Member = &TMainForm::Nessunpidipagina1,
     .Caption = "Nessun piè di pagina", .Status = notShown,
     .Work = [](TMainForm& f) { f.PageView->DropFooter(); }},
    // In the page number box's menu (PopupMenuChPagPopup names the slide).
    {.Id = Id::NextSlide, .Name = "Vaiaprossimaslide1", .Member = &TMainForm::Vaiaprossimaslide1,
     .Caption = "Vai a prossima &diapositiva", .Status = nextSlideStatus,
     .Work = [](TMainForm& f) { f.PageView->ShowSlide(f.Vaiaprossimaslide1->data()); }},
    // --- pages ---------------------------------------------------------------------------------
    // Choosing a page to show; the box's context menu and the "Vai a pagina"
    // menu have items of their own (main_form_pages.cpp).
    {.Id = Id::ChoosePage, .Name = "Paginedellipertesto1", .Member = &TMainForm::Paginedellipertesto1,
     .Caption = "Tutte le pagine dell'&ipertesto...", .Keys = {Qt::SHIFT | Qt::Key_F12},
     .Work = [](TMainForm& f) { f.Pages->ChoosePage(); }},
    // The plus and minus keys of the main keyboard ("=" carries the plus
    // where "+" needs Shift).
    {.Id = Id::PagePlus, .Name = "Pagina11", .Member = &TMainForm::Pagina11, .Caption = "Pagina +1",
     .Keys = {Qt::CTRL | Qt::Key_Plus, Qt::CTRL | Qt::Key_Equal}, .Status = pagePropertiesStatus,
     .Work = [](TMainForm& f) { f.Pages->Step(1); }},
    {.Id = Id::PageMinus, .Name = "Pagina12", .Member = &TMainForm::Pagina12, .Caption = "Pagina -1",
     .Keys = {Qt::CTRL | Qt::Key_Minus}, .Status = pagePropertiesStatus,
     .Work = [](TMainForm& f) { f.Pages->Step(-1); }},
    // The Insert menu's item; "Aggiungi nuova pagina" in the hypertext menu
    // and the button NuovaPagina run it too.
    {.Id = Id::NewPage, .Name = "Nuovapagina1", .Member = &TMainForm::Nuovapagina1, .Caption = "&Nuova pagina...",
     .Hint = "Aggiungi nuova pagina", .OwnIcon = "new_page", .Keys = {Qt::CTRL | Qt::SHIFT | Qt::Key_N},
     .Status = pagePropertiesStatus, .Work = [](TMainForm& f) { f.Pages->NewPage(); }},
    {.Id = Id::PastePage, .Name = "Incollapaginada1", .Member = &TMainForm::Incollapaginada1,
     .Caption = "Incolla &pagina da...", .Keys = {Qt::CTRL | Qt::SHIFT | Qt::Key_F4},
     .Status = pagePropertiesStatus, .Work = [](TMainForm& f) { f.Pages->PastePage(ChooserMode::PastePage); }},
    {.Id = Id::PasteFromTemplate, .Name = "Pastefromtemplate1", .Member = &TMainForm::Pastefromtemplate1,
     .Caption = "Incolla da &modello...", .Keys = {Qt::CTRL | Qt::SHIFT | Qt::Key_F5},
     .Status = pagePropertiesStatus, .Work = [](TMainForm& f) { f.Pages->PastePage(ChooserMode::PasteTemplate); }},
    {.Id = Id::CopyToTemplate, .Name = "Copytotemplate1", .Member = &TMainForm::Copytotemplate1,
     .Caption = "Copia su mo&dello...", .Work = [](TMainForm& f) { f.Pages->CopyToTemplate(); }},
    // --- tools and help ---------------------------------------------------------------------------
    {.Id = Id::WordCount, .Name = "Wordcount1", .Member = &TMainForm::Wordcount1, .Caption = "Conteggio parole...",
     .Work = [](TMainForm& f) { f.Tools->WordCount(); }},
    {.Id = Id::Toolbars, .Name = "Toolbars1", .Member = &TMainForm::Toolbars1, .Caption = "&Toolbars...",
     .Work = [](TMainForm& f) { f.Tools->Toolbars(); }},
    {.Id = Id::WindowList, .Name = "Finestre1", .Member = &TMainForm::Finestre1, .Caption = "&Finestre...",
     .Keys = {Qt::ALT | Qt::Key_0}, .Work = [](TMainForm& f) { f.Tools->WindowList(); }},
    // The about box keeps the window busy (FIdle), not the command guard.
    {.Id = Id::About, .Name = "HelpAboutItem", .Member = &TMainForm::HelpAboutItem, .Caption = "&Informazioni...",
     .Icon = "help-about", .Work = [](TMainForm& f) { f.Tools->About(); }},
    {.Id = Id::ProgramOptions, .Name = "Opzionidelprogramma1", .Member = &TMainForm::Opzionidelprogramma1,
     .Caption = "&Opzioni del programma...", .Icon = "preferences-system",
     .Work = [](TMainForm& f) { f.Options->ProgramOptions(); }},
    // The spelling checks are offered also without an open speller, so that
    // F7 says why there is none.
    {.Id = Id::SpellCheckPage, .Name = "Controlloortografia1", .Member = &TMainForm::Controlloortografia1,
     .Caption = "&Controllo ortografia pagina...", .Icon = "tools-check-spelling", .Keys = {Qt::Key_F7},
     .Work = [](TMainForm& f) { f.Options->SpellCheckPage(); }},
    {.Id = Id::SpellCheckHypertext, .Name = "Controlloortografiaipertesto1",
     .Member = &TMainForm::Controlloortografiaipertesto1, .Caption = "Controllo ortografia &ipertesto...",
     .Keys = {Qt::CTRL | Qt::Key_F7},
     .Work = [](TMainForm& f) { f.Options->SpellCheckHypertext(); }},
    // --- hypertext searches and link exploration ----------------------------------------------
    // Offered in edit mode only.
    {.Id = Id::HypertextSearches, .Name = "Ricercheipertestualiecancellazioni1",
     .Member = &TMainForm::Ricercheipertestualiecancellazioni1, .Caption = "&Ricerche ipertestuali...",
     .Status = editModeOnly, .Work = [](TMainForm& f) { f.Tools->HypertextSearches(); }},
    {.Id = Id::LinkExploration, .Name = "Diagrammadeicollegamenti1", .Member = &TMainForm::Diagrammadeicollegamenti1,
     .Caption = "&Esplorazione dei collegamenti...", .Status = editModeOnly,
     .Work = [](TMainForm& f) { f.Tools->LinkExploration(); }},
    // --- keywords, slides and the index ------------------------------------------------------
    // The keywords window asks nothing of the guard: it stays open beside the
    // editor while other commands run.
    {.Id = Id::PageKeywords, .Name = "Parolechiave1", .Member = &TMainForm::Parolechiave1,
     .Caption = "Parole c&hiave...", .Hint = "Parole chiave di pagina", .OwnIcon = "page_keywords",
     .Keys = {Qt::CTRL | Qt::Key_K}, .Status = pagePropertiesStatus,
     .Work = [](TMainForm& f) { f.Tools->PageKeywords(); }},
    {.Id = Id::Slides, .Name = "Slides1", .Member = &TMainForm::Slides1, .Caption = "&Diapositive...",
     .Status = pagePropertiesStatus, .Run = [](TMainForm& f) { f.Tools->Slides(); }},
    // Asks FReady but leaves it set.
    {.Id = Id::InsertIndex, .Name = "Indice1", .Member = &TMainForm::Indice1, .Caption = "Indice...",
     .Status = textFormatStatus, .Run = [](TMainForm& f) { f.Tools->Index(); }},
    // --- the hypertext's options (the passwords item opens them on the passwords) ---------------
    {.Id = Id::HypertextProperties, .Name = "Proprietaipertesto1", .Member = &TMainForm::Proprietaipertesto1,
     .Caption = "&Proprietà dell'ipertesto corrente...", .Icon = "document-properties",
     .Status = editModeOnly, .Run = [](TMainForm& f) { f.Options->HypertextOptions(false); }},
    {.Id = Id::HypertextPasswords, .Name = "Passwords1", .Member = &TMainForm::Passwords1, .Caption = "Pass&word...",
     .Status = hiddenInEditMode, .Run = [](TMainForm& f) { f.Options->HypertextOptions(true); }},
    // --- plug-in programs -----------------------------------------------------------------------
    // The buttons (items of their toolbars) drop their menu down; the
    // plug-ins' items run them (BuildPluginMenus).
    {.Id = Id::TextPluginButton, .Caption = "Plugin", .OwnIcon = "plugin_text",
     .Status = textPluginStatus, .Run = [](TMainForm& f) { f.PluginButtonClick("BPluginText"); }},
    {.Id = Id::ImagePluginButton, .Caption = "Edit Immagine con plugin",
     .OwnIcon = "plugin_image", .Status = imagePluginStatus,
     .Run = [](TMainForm& f) { f.PluginButtonClick("BPluginImg"); }},
    {.Id = Id::ObjectPluginButton, .Caption = "Inserire oggetto (plugin)",
     .OwnIcon = "plugin_object", .Status = objectPluginStatus,
     .Run = [](TMainForm& f) { f.PluginButtonClick("BPluginObj"); }},
    {.Id = Id::FindTextPlugins, .Caption = "&Cerca...", .Status = findTextPluginsStatus,
     .Run = [](TMainForm&) { OpenWebPage(WebPage::Plugins); }},
    {.Id = Id::FindImagePlugins, .Caption = "&Cerca...", .Status = findImagePluginsStatus,
     .Run = [](TMainForm&) { OpenWebPage(WebPage::Plugins); }},
    {.Id = Id::FindObjectPlugins, .Caption = "&Cerca...", .Status = findObjectPluginsStatus,
     .Run = [](TMainForm&) { OpenWebPage(WebPage::Plugins); }},
    {.Id = Id::FindLinkPlugins, .Caption = "&Cerca...", .Status = findLinkPluginsStatus,
     .Run = [](TMainForm&) { OpenWebPage(WebPage::Plugins); }},
    // --- skins, page remarks, frame layouts, HTML export options ------------------------------
    {.Id = Id::Skin, .Name = "Skin1", .Member = &TMainForm::Skin1, .Caption = "&Skin...",
     .Work = [](TMainForm& f) { f.Skins->ChooseSkin(); }},
    // The panel keeps its own re-entry guard; it opens and closes while
    // other commands run.
    {.Id = Id::ShowRemarks, .Name = "AddShowremarks1", .Member = &TMainForm::AddShowremarks1,
     .Caption = "A&ggiungi/Mostra commenti", .Toggles = Toggle::Own, .Status = remarksStatus,
     .Work = [](TMainForm& f) { f.Remarks->Toggle(); }},
    // The frame layouts of the page shown: the frame menus' items.
    {.Id = Id::SaveFrameLayout, .Caption = "Salva &disposizione cornici...",
     .Status = editModeOnly, .Work = [](TMainForm& f) { f.FrameLayouts->Save(); }},
    {.Id = Id::LoadFrameLayoutAsked, .Caption = "C&arica disposizione cornici...",
     .Status = editModeOnly, .Work = [](TMainForm& f) { f.FrameLayouts->Load(true); }},
    {.Id = Id::LoadFrameLayout, .Caption = "C&arica disposizione cornici...",
     .Status = editModeOnly, .Work = [](TMainForm& f) { f.FrameLayouts->Load(false); }},
    {.Id = Id::LoadFrameLayoutMenu, .Name = "Caricadisposizionecornici3",
     .Member = &TMainForm::Caricadisposizionecornici3, .Caption = "Carica &disposizione cornici / frames...",
     .Work = [](TMainForm& f) { f.FrameLayouts->Load(false); }},
    {.Id = Id::ExportOptions, .Name = "HTMLoptions1", .Member = &TMainForm::HTMLoptions1,
     .Caption = "Opzioni &HTML...", .Work = [](TMainForm& f) { f.Exporting->Options(); }},
    {.Id = Id::ExportOptionsPreview, .Name = "Html3", .Member = &TMainForm::Html3, .Caption = "&Html...",
     .Work = [](TMainForm& f) { f.Exporting->OptionsFromPreview(); }},
    // The program options on their browsers' tab: the browsers set there are
    // the preview menu's items after N28.
    {.Id = Id::BrowserOptions, .Name = "Opzioni2", .Member = &TMainForm::Opzioni2,
     .Caption = "&Opzioni e impostazione altri browser...",
     .Work = [](TMainForm& f) { f.Options->BrowserOptions(); }},
    // --- publishing by FTP ------------------------------------------------------------------------
    // The toolbar button "BInternet" is the first item's.
    {.Id = Id::PublishFtp, .Name = "Pubblicaipertestoinrete2", .Member = &TMainForm::Pubblicaipertestoinrete2,
     .Caption = "&Pubblica ipertesto in rete...", .Icon = "network-server", .Keys = {Qt::CTRL | Qt::Key_P},
     .Status = hiddenInHelp, .Run = [](TMainForm& f) { f.Ftp->PublishHypertext(); }},
    {.Id = Id::PublishFtpPage, .Name = "Pubblicapaginacorrenteinrete1",
     .Member = &TMainForm::Pubblicapaginacorrenteinrete1, .Caption = "Pubblica pa&gina corrente in rete...",
     .Run = [](TMainForm& f) { f.Ftp->PublishPage(); }},
    {.Id = Id::FtpGeneric, .Name = "FTPgenerico1", .Member = &TMainForm::FTPgenerico1, .Caption = "&FTP generico...",
     .Run = [](TMainForm& f) { f.Ftp->TransferDocument(true); }},
    {.Id = Id::FtpTransferDocument, .Name = "PubblicaAEHtramiteFTP1", .Member = &TMainForm::PubblicaAEHtramiteFTP1,
     .Caption = "Trasferisci AEH tramite FTP...",
     .Run = [](TMainForm& f) { f.Ftp->TransferDocument(); }},
    {.Id = Id::FtpConfigurations, .Name = "Configurazioni1", .Member = &TMainForm::Configurazioni1,
     .Caption = "&Configurazioni...", .Run = [](TMainForm& f) { f.Ftp->Configurations(); }},
    // --- tools and help: help, examples, presentation, web pages ----------------------------
    // A hidden switch; its check mark is the stored option.
    {.Id = Id::Debugger, .Name = "Debugger1", .Member = &TMainForm::Debugger1, .Caption = "&Debugger...",
     .Toggles = Toggle::Own,
     .Status = [](const CommandContext& c) { return CommandStatus{true, c.DebuggerOn, false}; },
     .Work = [](TMainForm& f) { f.FDebuggerOn = HelpCommands::SwitchDebugger(f.FDebuggerOn); }},
    // An item of the tools menu of its own (namedItem), beside the one of
    // the custom components' menu.
    {.Id = Id::PrototypeLibrary,
     .Caption = "Componenti &personalizzati (librerie)...",
     .Run = [](TMainForm& f) { f.Prototypes->RunCommand(); }},
    {.Id = Id::EmailOptions, .Name = "Emailoptions1", .Member = &TMainForm::Emailoptions1,
     .Caption = "Opzioni e&mail...", .Icon = "mail-send",
     .Work = [](TMainForm& f) { f.Help->EmailOptions(); }},
    {.Id = Id::HelpContents, .Name = "HelpContentsItem", .Member = &TMainForm::HelpContentsItem,
     .Caption = "&Indice", .Status = notShown, .Work = [](TMainForm& f) { f.Help->HelpContents(); }},
    {.Id = Id::HelpSearch, .Name = "HelpSearchItem", .Member = &TMainForm::HelpSearchItem,
     .Caption = "&Cerca aiuto su...", .Status = notShown,
     .Work = [](TMainForm& f) { f.Help->HelpContents(); }},
    // Keeps the window busy (FIdle) while it plays.
    {.Id = Id::QuickPresentation, .Name = "Mostrademo1", .Member = &TMainForm::Mostrademo1,
     .Caption = "Mostra &presentazione veloce...", .Icon = "media-playback-start",
     .Status = hiddenInHelp, .Work = [](TMainForm& f) { f.Help->ShowQuickPresentation(); }},
    // The older entry of the help: the window shows Help1 with F1 in its
    // place, so the key stays with Help1 alone.
    {.Id = Id::Examples, .Name = "Esempi1", .Member = &TMainForm::Esempi1, .Caption = "Help - &Esempi...",
     .Status = notShown,
     .Work = [](TMainForm& f) { f.Help->ShowHelp(); }},
    {.Id = Id::Forum, .Name = "Support1", .Member = &TMainForm::Support1, .Caption = "&Forum (online)",
     .Work = [](TMainForm&) { OpenWebPage(WebPage::Forum); }},
    {.Id = Id::ExamplesInEditor, .Name = "Esempiineditor1", .Member = &TMainForm::Esempiineditor1,
     .Caption = "Esempi (in editor)...",
     .Status = [](const CommandContext& c) { return CommandStatus{true, false, c.ExamplesIndexFound}; },
     .Work = [](TMainForm& f) { f.Help->ExamplesInEditor(); }},
    // Dialogs ask for help while their own command runs: no guard.
    {.Id = Id::Help, .Name = "Help1", .Member = &TMainForm::Help1, .Caption = "&Help...", .Icon = "help-contents",
     .Keys = {QKeyCombination(Qt::Key_F1)}, .Work = [](TMainForm& f) { f.Help->ShowHelp(); }},
    {.Id = Id::OnlineHelp, .Name = "Helponline1", .Member = &TMainForm::Helponline1, .Caption = "He&lp (online)",
     .Work = [](TMainForm&) { OpenWebPage(WebPage::OnlineHelp); }},
    {.Id = Id::OtherPrograms, .Name = "LealtreversionidiOxel1", .Member = &TMainForm::LealtreversionidiOxel1,
     .Caption = "Gli altri programmi &Brenwick (online)...", .Status = hiddenInHelp,
     .Work = [](TMainForm&) { OpenWebPage(WebPage::OtherPrograms); }},
    {.Id = Id::ContactUs, .Name = "Contactus1", .Member = &TMainForm::Contactus1, .Caption = "Scrivici (online)...",
     .Work = [](TMainForm&) { OpenWebPage(WebPage::Contact); }},
    // In the picture menu, only while the desktop has no program for pictures.
    {.Id = Id::DownloadImageEditing, .Name = "DownloadImageEditingSoftware1",
     .Member = &TMainForm::DownloadImageEditingSoftware1, .Caption = "Scarica software per editare immagini...",
     .Status = [](const CommandContext& c) { return CommandStatus{true, false, c.NoPictureProgram}; },
     .Work = [](TMainForm&) { OpenWebPage(WebPage::ImageEditors); }},
};

CommandItem item(MainCommand command) { return {CommandItem::Kind::Command, command, nullptr, nullptr}; }
// An item of its own, with its own component name, that runs the command.
CommandItem namedItem(MainCommand command, const char* name) {
  return {CommandItem::Kind::Command, command, name, nullptr};
}
CommandItem separator(const char* name = nullptr) {
  return {CommandItem::Kind::Separator, MainCommand::Count, name, nullptr};
}
CommandItem submenu(const MenuLayout& menu) {
  return {CommandItem::Kind::Submenu, MainCommand::Count, nullptr, &menu};
}
CommandItem box(const char* name) { return {CommandItem::Kind::Box, MainCommand::Count, name, nullptr}; }

// The items every text menu of the editor offers, under its own names.
std::vector<CommandItem> textMenu(const char* cut, const char* copy, const char* paste, const char* selectAll,
                                  const char* copyBackground) {
  return {namedItem(Id::Cut, cut),
          namedItem(Id::Copy, copy),
          namedItem(Id::Paste, paste),
          separator(),
          namedItem(Id::SelectActiveText, selectAll),
          namedItem(Id::CopyPageBackground, copyBackground)};
}

// A link menu: the items of its link, then those of every text menu.
std::vector<CommandItem> withLinkItems(std::vector<CommandItem> linkItems, const std::vector<CommandItem>& text) {
  linkItems.push_back(separator());
  linkItems.insert(linkItems.end(), text.begin(), text.end());
  return linkItems;
}

std::vector<CommandItem> withItems(std::vector<CommandItem> items, std::initializer_list<CommandItem> more) {
  items.insert(items.end(), more);
  return items;
}

} // namespace

std::span<const MainCommandEntry> mainCommands() {
  static const std::vector<MainCommandEntry> entries = [] {
    std::vector<MainCommandEntry> all(std::begin(Commands), std::end(Commands));
    for (MainCommandEntry& entry : all) entry.Rules = rulesOf(entry.Id);
    return all;
  }();
  return entries;
}

const MainCommandEntry& commandEntry(MainCommand id) {
  const std::span<const MainCommandEntry> entries = mainCommands();
  const auto found = std::find_if(entries.begin(), entries.end(), [id](const MainCommandEntry& e) { return e.Id == id; });
  if (found == entries.end()) throw std::logic_error("a command without an entry in the command table");
  return *found;
}

CommandStatus statusOf(const MainCommandEntry& entry, const CommandContext& context) {
  return underRules(entry.Status(context), entry.Rules, context);
}

const std::vector<MenuLayout>& mainMenus() {
  static const MenuLayout scriptPositions{nullptr, "ApiciPedici1", "Apici e pedici", false,
                                          {item(Id::ScriptNormal), item(Id::Superscript), item(Id::Subscript)}};
  // The submenus of the Insert menu; "Meta1" is captioned by the window.
  static const MenuLayout forms{nullptr, "Moduli1", "&Moduli", false,
                                {item(Id::InsertFormStart), item(Id::InsertFormField), item(Id::InsertFormButton)}};
  static const MenuLayout ofPage{nullptr, "DiPagina1", "Di &pagina", false,
                                 {item(Id::PageSlides), item(Id::InsertWindowLauncher), namedItem(Id::PageHead, "Meta1")}};
  static const MenuLayout scripts{nullptr, "Html1", "&Javascript/VBscript", false,
                                  {namedItem(Id::PageHead, "JavascriptVBscriptadiniziopagina1"),
                                   namedItem(Id::InsertHtml, "Javascriptinmezzoaltesto1")}};
  static const MenuLayout html{nullptr, "Html2", "&Html", false,
                               {namedItem(Id::PageHead, "Adiniziopagina1"), item(Id::InsertHtml)}};
  // The plug-in submenus; BuildPluginMenus adds the plug-ins after "&Cerca...".
  static const MenuLayout textPlugins{nullptr, "PluginText1", "Plu&gin testo...", false,
                                      {namedItem(Id::FindTextPlugins, "FPluginText1")}};
  static const MenuLayout objectPlugins{nullptr, "PluginObj1", "Plugin oggetto...", false,
                                        {namedItem(Id::FindObjectPlugins, "FPluginObj1")}};
  static const MenuLayout linkPlugins{nullptr, "Pluginlink1", "(plugin) Collegamento a...", false,
                                      {namedItem(Id::FindLinkPlugins, "FPluginlink1")}};
  static const MenuLayout imagePlugins{nullptr, "PluginImg1", "Plu&gin...", false,
                                       {namedItem(Id::FindImagePlugins, "FPluginImg1")}};
  static const std::vector<MenuLayout> menus{
      // The recent files follow the separator Nrecent.
      {&TMainForm::FileMenu, "FileMenu", "&File", false,
       {item(Id::FileNew), item(Id::NewFromTemplate), item(Id::FileOpen), item(Id::FindFile), item(Id::ImportPages),
        item(Id::ImportTextFiles), item(Id::ImportCsvCatalogue), separator(), item(Id::FileSave), item(Id::FileSaveAs),
        item(Id::SaveAsTemplate), separator(), item(Id::ExportPages),
        item(Id::ExportHtmlHelp), item(Id::ExportJavaHelp), item(Id::ExportHtml), item(Id::ExportWinHelp),
        item(Id::CdRom), item(Id::CdRomTemporaryFolder), separator(),
        item(Id::Print), item(Id::PrintAll), item(Id::DefaultPageOrder), item(Id::PrinterSetup), item(Id::PageMargins),
        separator(), item(Id::FileExit), separator("Nrecent")}},
      {&TMainForm::EditMenu, "EditMenu", "&Modifica", true,
       {item(Id::Undo), item(Id::UndoSeveral), separator(), item(Id::Cut), item(Id::Copy), item(Id::Paste),
        separator(), item(Id::SelectBoxText)}},
      // The context menus show these same items in their submenu Inserisci2
      // (GatherInsertMenu). The picture items go after N11; the form
      // button after the form field. The quick special-link menu goes
      // before N21 (it is the history's).
      {&TMainForm::Inserisci1, "Inserisci1", "&Inserisci", true,
       {item(Id::ImportTextFiles), separator("N11"), item(Id::InsertPicture), item(Id::InsertTable),
        item(Id::InsertFloatingFrame), item(Id::InsertMultimedia), item(Id::InsertGenericObject), item(Id::InsertFlash),
        submenu(forms), submenu(ofPage), submenu(scripts), item(Id::InsertRemark), submenu(html),
        item(Id::InsertCustomComponent), item(Id::InsertIndex), item(Id::InsertGallery), separator("N20"),
        submenu(textPlugins), submenu(objectPlugins), item(Id::SelfLink), item(Id::NewPage), item(Id::InsertAnchor),
        item(Id::InsertSymbol), item(Id::EmailLink), item(Id::LinkSelection), item(Id::SpecialLink), submenu(linkPlugins),
        item(Id::CartLink),
        item(Id::LinkExternalFile), item(Id::LinkEmbeddedFile), separator("N21"), item(Id::LinkFollowingPage)}},
      {&TMainForm::Formato1, "Formato1", "Fo&rmato", true,
       {item(Id::Font), item(Id::Bold), item(Id::Italic), submenu(scriptPositions), separator(), item(Id::AlignLeft),
        item(Id::AlignCenter), item(Id::AlignRight), item(Id::Justify), separator(), item(Id::Bullets),
        item(Id::Numbers), item(Id::DecreaseIndent), item(Id::IncreaseIndent), separator(), item(Id::Reformat),
        separator(), item(Id::LinkProperties), item(Id::FollowLinkAtCaret), item(Id::RemoveLink), separator(),
        item(Id::StyleList), item(Id::ParagraphStyle), item(Id::NewStyle), separator(),
        item(Id::FrameSetProperties), item(Id::LoadFrameLayoutMenu)}},
      // The items of the configured browsers follow N28.
      {&TMainForm::Pagina1, "Pagina1", "&Pagina", true,
       {item(Id::PageProperties), item(Id::PageHead), item(Id::PageHeaderFooter), item(Id::PageSlides), separator(),
        item(Id::PageList), item(Id::DeletePages), item(Id::Album), separator(), item(Id::ShowRemarks)}},
      // The history's items (back, forward, "&Vai a pagina") go first
      // (buildPages).
      {&TMainForm::Ipertesto1, "Ipertesto1", "&Ipertesto", false,
       {item(Id::ChoosePage), item(Id::PagePlus), item(Id::PageMinus), separator(),
        namedItem(Id::NewPage, "Nuovapagina2"), item(Id::PastePage), item(Id::PasteFromTemplate),
        item(Id::CopyToTemplate), separator(), item(Id::PageKeywords), item(Id::Slides), separator(),
        item(Id::HypertextProperties), item(Id::HypertextPasswords), separator(),
        item(Id::ReadOnlyMode), separator(),
        namedItem(Id::CoverPage, "Copertina1"), namedItem(Id::SummaryPage, "Sommario1"), item(Id::ReloadPage),
        separator(), item(Id::GoToHeader), item(Id::GoToFooter), item(Id::NoHeader), item(Id::NoFooter), separator(),
        item(Id::ShowFramesItem), item(Id::PrintFrame), item(Id::PageTree), item(Id::NextSlide)}},
      // The search commands first; the hypertext searches follow a separator.
      {&TMainForm::Cerca1, "Cerca1", "&Cerca", false,
       {item(Id::Search), item(Id::SearchAndReplace), item(Id::SearchWithOperators), item(Id::KeywordSearch),
        item(Id::RepeatSearchInPage), item(Id::RepeatSearchInHypertext), separator(), item(Id::HypertextSearches),
        item(Id::LinkExploration)}},
      {&TMainForm::Anteprima1, "Anteprima1", "&Anteprima", true,
       {item(Id::PreviewPage), item(Id::PreviewAll), separator(), item(Id::ExportOptionsPreview),
        item(Id::BrowserOptions), separator("N28")}},
      {&TMainForm::Internet1, "Internet1", "&Internet", true,
       {item(Id::PublishFtp), item(Id::PublishFtpPage), separator(), item(Id::FtpTransferDocument),
        item(Id::FtpGeneric), separator(), item(Id::FtpConfigurations)}},
      // The menus of the edited object: an edit start shows the one of its
      // control and hides the others.
      {&TMainForm::Immagine2, "Immagine2", "&Immagine", true,
       {namedItem(Id::ImageHalfSize, "N501"), namedItem(Id::ImageFullSize, "N1001"), separator(),
        namedItem(Id::AddZone, "Aggiungizona1"), namedItem(Id::ToBack, "Sfondo1"),
        namedItem(Id::ToFront, "PrimoPiano1"), separator(), namedItem(Id::ImageProperties, "ProprietaImmag1"),
        namedItem(Id::EditPicture, "Edita2"), submenu(imagePlugins), separator(),
        // The picture's link, as its context menu offers it; the plug-in link
        // and the quick special-link menus go before Linkproperties3.
        namedItem(Id::FollowPictureLink, "Seguicollegamento2"), namedItem(Id::PictureLink, "Definiscicollegamento1"),
        namedItem(Id::PictureSpecialLink, "Definiscicollegamentospeciale1"),
        namedItem(Id::PictureLinkProperties, "Linkproperties3"), namedItem(Id::RemovePictureLink, "Removelink2")}},
      {&TMainForm::Tabella2, "Tabella2", "T&abella", true,
       {item(Id::TableProperties), namedItem(Id::SelectTable, "Selezionatabella2"), separator(),
        namedItem(Id::AddColumn, "Aggiungicolonna2"), namedItem(Id::AddRow, "Aggiungiriga2"),
        item(Id::TableAddRowsColumns), separator(), namedItem(Id::DeleteRow, "Eliminariga2"),
        namedItem(Id::DeleteColumn, "Eliminacolonna2")}},
      {&TMainForm::Cornicelibera1, "Cornicelibera1", "C&ornice libera", true,
       {namedItem(Id::FloatingProperties, "ProprietaFloating1"), namedItem(Id::EditFloatingPage, "EditaFloating1")}},
      {&TMainForm::Bottone2, "Bottone2", "&Bottone", true,
       {namedItem(Id::ButtonProperties, "ProprietaBottoni1"),
        namedItem(Id::FollowButtonLink, "SeguicollegamentoBtn1")}},
      {&TMainForm::Oggetto1, "Oggetto1", "&Oggetto", true, {namedItem(Id::SimpleObjectProperties, "Propriet2")}},
      // Publishing through the server extension; hidden at creation.
      {&TMainForm::Internet2, "Internet2", "&Internet - Oxel", true,
       {item(Id::PublishServer), item(Id::TakeFromServer), separator(), item(Id::ServerConfiguration),
        item(Id::ServerPassword)}},
      {&TMainForm::Strumenti1, "Strumenti1", "&Strumenti", false,
       {item(Id::SpellCheckPage), item(Id::SpellCheckHypertext), item(Id::WordCount), item(Id::Debugger), separator(),
        item(Id::Toolbars), item(Id::WindowList), separator(), item(Id::ProgramOptions), item(Id::EmailOptions),
        item(Id::ExportOptions), namedItem(Id::PrototypeLibrary, "Componentipersonalizzati1"), item(Id::Skin)}},
      {&TMainForm::HelpMenu, "HelpMenu", "&? - Guida", false,
       {item(Id::Help), item(Id::Examples), item(Id::HelpContents), item(Id::HelpSearch), item(Id::ExamplesInEditor),
        item(Id::QuickPresentation), separator(), item(Id::OnlineHelp), item(Id::Forum), item(Id::ContactUs),
        item(Id::OtherPrograms), separator(), item(Id::About)}},
  };
  return menus;
}

const std::vector<ToolbarLayout>& mainToolbars() {
  static const std::vector<ToolbarLayout> toolbars{
      {&TMainForm::ToolbarFile, "ToolbarFile", "Principale",
       {namedItem(Id::FileNew, "NewButton"), namedItem(Id::NewPage, "NuovaPagina"), item(Id::FileOpen),
        namedItem(Id::FileSave, "BfileSave"), namedItem(Id::ExportPages, "BFileExport"), item(Id::ImportPages),
        namedItem(Id::CdRom, "BCDROM"), item(Id::Print), namedItem(Id::PublishFtp, "BInternet"), separator(),
        item(Id::Cut), item(Id::Copy), item(Id::Paste), separator(), item(Id::Undo),
        item(Id::UndoSeveral), separator(), item(Id::EditMode), item(Id::CoverPage), item(Id::SummaryPage),
        item(Id::KeywordSearchButton), separator(), namedItem(Id::PageKeywords, "KeyPageButton")}},
      {&TMainForm::ToolbarFormato, "ToolbarFormato", "Formato",
       {box("FontName"), box("FontSize"), box("FontColor"), namedItem(Id::Font, "FontButton"), separator(), item(Id::Bold),
        item(Id::Italic), separator(), item(Id::LinkButton)}},
      {&TMainForm::ToolbarParag, "ToolbarParag", "Paragrafi",
       {box("ParStyle"), namedItem(Id::ParagraphStyle, "StyleParButton"), separator(), item(Id::AlignLeft), item(Id::AlignCenter), item(Id::AlignRight),
        item(Id::Justify), separator(), item(Id::Bullets), item(Id::Numbers), item(Id::DecreaseIndent),
        item(Id::IncreaseIndent), separator(), item(Id::ShowFrames), item(Id::FrameSetPropertiesButton)}},
      // The bars of the edited object, on only while their object is edited.
      {&TMainForm::ToolBarImage, "ToolBarImage", "Immagini",
       {item(Id::AddZone), item(Id::DeleteZone), separator(), item(Id::ToBack), item(Id::ToFront), separator(),
        namedItem(Id::ImageProperties, "ImageProp"), namedItem(Id::EditPicture, "BEditImage"),
        namedItem(Id::ImagePluginButton, "BPluginImg")}},
      {&TMainForm::ToolbarTable, "ToolbarTable", "Tabelle",
       {namedItem(Id::TableProperties, "TableProp"), separator(), item(Id::AddColumn), item(Id::AddRow),
        namedItem(Id::TableAddRowsColumns, "BaggInTab"), separator(), item(Id::DeleteRow), item(Id::DeleteColumn)}},
      {&TMainForm::ToolbarFloating, "ToolbarFloating", "Cornici libere",
       {item(Id::FloatingBack), item(Id::FloatingProperties), item(Id::EditFloatingPage)}},
      // The picture button goes first, the form button after InputsButton.
      {&TMainForm::ToolbarInserimenti, "ToolbarInserimenti", "Inserimenti",
       {namedItem(Id::InsertPicture, "ImageButton"), namedItem(Id::InsertTable, "TableButton"),
        namedItem(Id::InsertFormField, "InputsButton"), namedItem(Id::InsertFormButton, "ButtonButton"),
        namedItem(Id::InsertMultimedia, "AniButton"), namedItem(Id::InsertFloatingFrame, "FloatingButton"),
        namedItem(Id::InsertCustomComponent, "CustomButton"), namedItem(Id::TextPluginButton, "BPluginText"),
        namedItem(Id::ObjectPluginButton, "BPluginObj")}},
  };
  return toolbars;
}

const std::vector<MenuLayout>& contextMenus() {
  static const MenuLayout tableColumns{nullptr, "Colonne1", "&Colonne", false,
                                       {namedItem(Id::AddColumn, "Aggiungicolonna1"),
                                        namedItem(Id::DeleteColumn, "Eliminacolonna1")}};
  static const MenuLayout tableRows{nullptr, "Righe1", "&Righe", false,
                                    {namedItem(Id::AddRow, "Aggiungiriga1"), namedItem(Id::DeleteRow, "Eliminariga1")}};
  static const MenuLayout imagePlugins{nullptr, "PluginImg2", "Plu&gin...", false,
                                       {namedItem(Id::FindImagePlugins, "FPluginImg2")}};
  static const std::vector<MenuLayout> menus{
      {&TMainForm::PopupMenuCorniceUnica, "PopupMenuCorniceUnica", nullptr, false,
       withItems(textMenu("Taglia1", "Copia1", "Incolla1", "Selezionatutto1", "CopiaSfondoincartellaappunti1"),
                 {separator(), namedItem(Id::PageProperties, "Proprietpagina1"),
                  namedItem(Id::LoadFrameLayout, "Caricadisposizionecornici2")})},
      // A frame's menu: loading a layout over the frames shown asks first.
      {&TMainForm::PopupMenuCorniceFiglia, "PopupMenuCorniceFiglia", nullptr, false,
       withItems(textMenu("Taglia2", "Copia2", "Incolla2", "SelezionaTutto2", "CopiaSfondoincartellaappunti2"),
                 {separator(), namedItem(Id::PageProperties, "ProprietPagina2"),
                  namedItem(Id::PageInFrame, "PscegliPag1"), item(Id::EditFrameAlone),
                  namedItem(Id::SaveFrameLayout, "SalvaDispCornici"),
                  namedItem(Id::LoadFrameLayoutAsked, "Caricadisposizionecornici1")})},
      {&TMainForm::PopupMenuTabella, "PopupMenuTabella", nullptr, false,
       withItems(textMenu("Taglia3", "Copia3", "Incolla3", "Selezionatutto3", "CopiaSfondoincartellaappunti3"),
                 {separator(), namedItem(Id::TableProperties, "Propriet1"),
                  namedItem(Id::SelectTable, "Selezionatabella1"), submenu(tableColumns), submenu(tableRows),
                  namedItem(Id::TableAddRowsColumns, "Aggiungi3")})},
      {&TMainForm::PopupSpecLink, "PopupSpecLink", nullptr, false,
       withLinkItems({namedItem(Id::FollowSpecialLink, "Seguicollegamento1"),
                      namedItem(Id::SpecialLinkProperties, "Proprietcollegamento1"),
                      namedItem(Id::RemoveSpecialLink, "RemoveSpeclink4")},
                     textMenu("Taglia4", "Copia4", "Incolla4", "Selezionatutto4", "CopiaSfondoincartellaappunti4"))},
      {&TMainForm::PopupGenLink, "PopupGenLink", nullptr, false,
       withLinkItems({namedItem(Id::FollowFileLink, "SeguiGenLink"), namedItem(Id::FileLinkProperties, "Editafile1"),
                      namedItem(Id::RemoveFileLink, "Removelink3")},
                     textMenu("Taglia6", "Copia6", "Incolla6", "MenuItem16", "CopiaSfondoincartellaappunti5"))},
      {&TMainForm::PopupMenuImmagine, "PopupMenuImmagine", nullptr, false,
       {namedItem(Id::FollowPictureLink, "Segui1"), namedItem(Id::PictureLink, "DefCollImage"),
        namedItem(Id::PictureSpecialLink, "DefCollSpecImage"), namedItem(Id::PictureLinkProperties, "Linkproperties1"),
        namedItem(Id::RemovePictureLink, "Removelink1"), separator(), namedItem(Id::ImageProperties, "ProprietImmag1"),
        namedItem(Id::EditPicture, "Edita1"), item(Id::DownloadImageEditing), namedItem(Id::ImageRollover, "Rollover1"),
        submenu(imagePlugins),
        namedItem(Id::SaveImageAs, "Saveas1"), separator(), namedItem(Id::ImageHalfSize, "Img50perc"),
        namedItem(Id::ImageFullSize, "Img100perc"), namedItem(Id::AddZone, "AggiungiZona2"),
        namedItem(Id::ToBack, "Sfondo2"), namedItem(Id::ToFront, "Primopiano2")}},
      {&TMainForm::PopupMenuZona, "PopupMenuZona", nullptr, false,
       {namedItem(Id::FollowZoneLink, "SeguiCollZone"), namedItem(Id::ZoneLink, "DefCollZone"),
        namedItem(Id::ZoneSpecialLink, "DefCollSpecZone"), namedItem(Id::ZoneLinkProperties, "Linkproperties2"),
        namedItem(Id::ZoneAnchorLink, "Definiscicollancora1"), namedItem(Id::RemoveZoneLink, "RemovelinkZone"),
        separator(), namedItem(Id::AddZone, "NuovaZona1")}},
      // The menus of object views: form fields, form starts and media; markers;
      // form buttons; floating frames.
      {&TMainForm::PopupMenuInput, "PopupMenuInput", nullptr, false,
       {namedItem(Id::InputObjectProperties, "ProprietaOggettoIn"),
        namedItem(Id::GoToReferredPage, "Vaiapaginariferita2")}},
      {&TMainForm::PopupMenuSemplice, "PopupMenuSemplice", nullptr, false,
       {namedItem(Id::SimpleObjectProperties, "ProprietaSemplice"),
        namedItem(Id::GoToReferredPage, "Vaiapaginariferita1")}},
      {&TMainForm::PopupMenuButton, "PopupMenuButton", nullptr, false,
       {namedItem(Id::ButtonProperties, "ProprietaBottoni"), namedItem(Id::FollowButtonLink, "SeguicollegamentoBtn")}},
      {&TMainForm::PopupMenuFloating, "PopupMenuFloating", nullptr, false,
       {namedItem(Id::FloatingProperties, "ProprietaFloating"), namedItem(Id::EditFloatingPage, "EditaFloating"),
        namedItem(Id::FloatingBack, "Precedente2")}},
      // Filled by the text box with the words it suggests.
      {&TMainForm::PopupMenuSpell, "PopupMenuSpell", nullptr, false, {}},
      // The menu of the header and footer part of a page; it gets the
      // insertion submenu (GatherInsertMenu).
      {&TMainForm::PopupHeader, "PopupHeader", nullptr, false,
       {namedItem(Id::GoToHeader, "MenuItem6"), namedItem(Id::GoToFooter, "MenuItem7"),
        namedItem(Id::NoHeader, "Nessunaintestazione2"), namedItem(Id::NoFooter, "Nessunpidipagina2")}},
  };
  return menus;
}
