// The main window's command table and its menus, toolbars and context menus.
//
// How to add a command:
//  1. Its identity: a value of MainCommand (main_command_rules.h), in the
//     group it belongs to, and the rules it runs by (rulesOf in
//     main_command_rules.cpp: under the command guard or not; also in
//     help-viewer mode or not), when they are not the command guard's alone.
//  2. Its entry in the table below: the component name (when code or
//     tests reach it by name: the window fills its member of that name,
//     TMainForm::actionMembers),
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
//     and FrameLayoutCommands. A handler is given the services
//     (MainServices); what shows or hides the window's own widgets (the
//     edit/preview switch, the page tree's panel, a plug-in button's
//     drop-down, the close) it asks of MainServices::Widgets
//     (window_widgets.h).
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
#include "mainwindow/widgets/cd_commands.h"
#include "mainwindow/widgets/document_session.h"
#include "mainwindow/widgets/editing_commands.h"
#include "mainwindow/widgets/export_commands.h"
#include "mainwindow/widgets/frame_layout_commands.h"
#include "mainwindow/widgets/ftp_commands.h"
#include "mainwindow/widgets/gallery_commands.h"
#include "mainwindow/widgets/help_commands.h"
#include "mainwindow/widgets/import_commands.h"
#include "mainwindow/widgets/insert_commands.h"
#include "mainwindow/widgets/link_editing.h"
#include "mainwindow/widgets/main_services.h"
#include "mainwindow/widgets/object_commands.h"
#include "mainwindow/widgets/options_commands.h"
#include "mainwindow/widgets/page_commands.h"
#include "mainwindow/widgets/page_remarks.h"
#include "mainwindow/widgets/page_view_commands.h"
#include "mainwindow/widgets/print_commands.h"
#include "mainwindow/widgets/property_commands.h"
#include "mainwindow/widgets/prototype_library.h"
#include "mainwindow/widgets/search_commands.h"
#include "mainwindow/widgets/server_commands.h"
#include "mainwindow/widgets/skin_commands.h"
#include "mainwindow/widgets/style_commands.h"
#include "mainwindow/widgets/tool_windows.h"
#include "mainwindow/widgets/window_widgets.h"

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

// The window is setting its items from the selection: a toggle's handler
// then leaves the text as it is.
bool settingItems(const MainServices& s) { return s.Widgets->UpdatingControls(); }
// The command's toggle is down (as the click turned it).
bool isDown(const MainServices& s, Id id) { return s.Widgets->CommandAction(id)->isChecked(); }
// The context menu of that component name.
QMenu* menuNamed(const MainServices& s, const char* name) { return s.Widgets->ContextMenu(name); }

// The properties of the object a context menu was opened on; each dialog
// runs under its own rules.
void objectProperties(MainServices& s, const char* menu) {
  if (!s.Window->HelpMode()) s.Properties->EditObject(s.Objects->ObjectOfPopup(menuNamed(s, menu)));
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
QObject* dropButtonOf(MainServices& s, const QAction* action) {
  QObject* under = s.Window->DialogParent();
  for (QObject* o : action->associatedObjects())
    if (o->inherits("QToolButton") && static_cast<QWidget*>(o)->isVisible()) under = o;
  return under;
}

// Both list buttons: bullets when that one is down, else numbers when the
// other is, else no list.
int listNumbering(const MainServices& s) { return isDown(s, Id::Bullets) ? 10 : isDown(s, Id::Numbers) ? 6 : 0; }

// The entries; their rules are rulesOf's (main_command_rules.h).
const MainCommandEntry Commands[] = {
    // --- the document's file ---------------------------------------------------------------
    {.Id = Id::FileNew, .Name = "FileNewItem", .Caption = "&Nuovo ipertesto",
     .Icon = "document-new", .Keys = {Qt::CTRL | Qt::Key_N}, .Status = hiddenInHelp,
     .Run = [](MainServices& s) { s.Session->FileNew(); }},
    {.Id = Id::FileOpen, .Name = "FileOpenItem", .Caption = "&Apri...",
     .Icon = "document-open", .Keys = {Qt::CTRL | Qt::Key_F12, Qt::CTRL | Qt::Key_O},
     .Run = [](MainServices& s) { s.Session->FileOpen(); }},
    {.Id = Id::FileSave, .Name = "FileSaveItem", .Caption = "&Salva tutto",
     .Icon = "document-save", .Keys = {Qt::CTRL | Qt::Key_S},
     .Run = [](MainServices& s) { s.Session->FileSave(); }},
    {.Id = Id::FileSaveAs, .Name = "FileSaveAsItem",
     .Caption = "Salva &con nome...", .Icon = "document-save-as",
     .Run = [](MainServices& s) { s.Session->FileSaveAs(); }},
    {.Id = Id::SaveAsTemplate, .Name = "Salvacomemodello1",
     .Caption = "Salva ipertesto come mo&dello...",
     .Run = [](MainServices& s) { s.Session->SaveAsTemplate(); }},
    // Closing asks its own question; it must not find the guard taken.
    {.Id = Id::FileExit, .Name = "FileExitItem", .Caption = "&Esci",
     .Icon = "application-exit", .Keys = {Qt::ALT | Qt::Key_X},
     .Run = [](MainServices& s) { s.Widgets->CloseWindow(); }},
    // Finds hypertexts on the disks and opens the one chosen.
    {.Id = Id::FindFile, .Name = "Trovafile1", .Caption = "&Trova file...",
     .Keys = {Qt::CTRL | Qt::Key_F10}, .Status = hiddenInHelp,
     .Run = [](MainServices& s) { s.Session->FindFile(); }},

    // A new hypertext from a template or from another hypertext taken as a model.
    {.Id = Id::NewFromTemplate, .Name = "Nuovoda1", .Caption = "N&uovo da...",
     .Status = hiddenInHelp, .Run = [](MainServices& s) { s.Gallery->NewFromTemplate(); }},

    // --- export and preview ----------------------------------------------------------------------
    {.Id = Id::ExportPages, .Name = "Esporta1",
     .Caption = "Salva altri formati / esp&orta pagine...", .Hint = "Esporta pagine", .Icon = "document-export", .OwnIcon = "export",
     .Keys = {Qt::CTRL | Qt::Key_E}, .Status = hiddenInHelp,
     .Run = [](MainServices& s) { s.Exporting->ExportPages(); }},
    {.Id = Id::ExportHtml, .Name = "EsportaHtml1", .Caption = "Esporta &Html...",
     .Status = notShown, .Run = [](MainServices& s) { s.Exporting->ExportHtml(); }},
    {.Id = Id::ExportWinHelp, .Name = "EsportaWinHelp1",
     .Caption = "Esporta &WinHelp...", .Status = notShown,
     .Run = [](MainServices& s) { s.Exporting->ExportWinHelp(); }},
    {.Id = Id::ExportHtmlHelp, .Name = "EsportaHtmlHelp1",
     .Caption = "Esporta H&tml Help...", .Status = hiddenInHelp,
     .Run = [](MainServices& s) { s.Exporting->ExportHtmlHelp(); }},
    {.Id = Id::ExportJavaHelp, .Name = "EsportaJavaHelp1",
     .Caption = "Esporta &JavaHelp...", .Status = hiddenInHelp,
     .Run = [](MainServices& s) { s.Exporting->ExportJavaHelp(); }},
    // The preview exports into the document's temporary folder; the
    // configured browsers' items (ExportCommands::BuildBrowserMenu) run the same handlers.
    {.Id = Id::PreviewPage, .Name = "Correntepagina1",
     .Caption = "&Corrente pagina in browser di default", .Icon = "internet-web-browser",
     .Keys = {Qt::CTRL | Qt::Key_A}, .Status = hiddenInHelp,
     .Run = [](MainServices& s) { s.Exporting->PreviewPage(-1); }},
    {.Id = Id::PreviewAll, .Name = "Tuttolipertesto1",
     .Caption = "&Tutto l'ipertesto in browser di default", .Status = hiddenInHelp,
     .Run = [](MainServices& s) { s.Exporting->PreviewAll(-1); }},
    // --- the CD image ----------------------------------------------------------------------------
    // The wizard that turns the hypertext into a self-installing CD image.
    {.Id = Id::CdRom, .Name = "CdRom1", .Caption = "&Cd-Rom...",
     .Hint = "Crea CD-Rom", .Icon = "media-optical", .Status = hiddenInHelp,
     .Run = [](MainServices& s) { s.Cd->Open(); }},
    {.Id = Id::CdRomTemporaryFolder, .Name = "CreateCDintemporaryfolder1",
     .Caption = "Crea CD in cartella temporanea...", .Status = notShown,
     .Run = [](MainServices& s) { s.Cd->Open(); }},
    // --- publishing through the server extension --------------------------------------------------
    // The menu Internet2 is hidden at creation; "/POXEL" runs the first.
    {.Id = Id::PublishServer, .Name = "Pubblicaipertestoinrete1",
     .Caption = "&Pubblica ipertesto in rete...", .Status = hiddenInHelp,
     .Run = [](MainServices& s) { s.Server->Publish(); }},
    {.Id = Id::TakeFromServer, .Name = "Prendiipertestodallarete1",
     .Caption = "P&rendi ipertesto dalla rete...", .Status = notShown,
     .Run = [](MainServices& s) { s.Server->TakeFromServer(); }},
    {.Id = Id::ServerConfiguration, .Name = "Configurazione1",
     .Caption = "C&onfigurazione...", .Status = hiddenInHelp,
     .Run = [](MainServices& s) { s.Server->Configure(); }},
    {.Id = Id::ServerPassword, .Name = "Cambiapassword1",
     .Caption = "Cambia pass&word..", .Status = hiddenInHelp,
     .Run = [](MainServices& s) { s.Server->ChangePassword(); }},
    // --- printing --------------------------------------------------------------------------------
    // The help viewer prints too; only the default order is the author's.
    {.Id = Id::Print, .Name = "FilePrintItem", .Caption = "Stam&pa...",
     .Hint = "Stampa", .Icon = "document-print",
     .Run = [](MainServices& s) { s.Printing->Print(); }},
    {.Id = Id::PrintAll, .Name = "Stampatutte1", .Caption = "Stampa tutte",
     .Run = [](MainServices& s) { s.Printing->PrintAll(); }},
    {.Id = Id::DefaultPageOrder, .Name = "Ordinepredefinitopagine1",
     .Caption = "&Ordine predefinito pagine - TOC...", .Status = hiddenInHelp,
     .Run = [](MainServices& s) { s.Printing->EditDefaultOrder(); }},
    {.Id = Id::PrinterSetup, .Name = "Impostastampante1",
     .Caption = "I&mposta stampante...",
     .Run = [](MainServices& s) { s.Printing->SetUpPrinter(); }},
    {.Id = Id::PageMargins, .Name = "Impostamargini1",
     .Caption = "Imposta mar&gini...", .Icon = "document-page-setup",
     .Run = [](MainServices& s) { s.Printing->SetMargins(); }},
    // --- import ----------------------------------------------------------------------------------
    // Both items open the import dialog; the toolbar button is the first's.
    {.Id = Id::ImportPages, .Name = "Importa1", .Caption = "&Importa/apri pagine...",
     .Hint = "Importa pagine", .Icon = "document-import", .OwnIcon = "import",
     .Status = hiddenInHelp,
     .Run = [](MainServices& s) { s.Importing->ImportPages(); }},
    {.Id = Id::ImportTextFiles, .Name = "Filesditesto1",
     .Caption = "&Files di testo...", .Status = hiddenInHelp,
     .Run = [](MainServices& s) { s.Importing->ImportPages(); }},
    {.Id = Id::ImportCsvCatalogue, .Name = "ImportfromdatabaseCSV1",
     .Caption = "Importa da database / CSV...", .Status = hiddenInHelp,
     .Run = [](MainServices& s) { s.Gallery->CsvCatalogue(); }},

    // --- undo, clipboard, selection ----------------------------------------------------------
    {.Id = Id::Undo, .Name = "EditUndoItem", .Caption = "&Undo",
     .Icon = "edit-undo", .Keys = {Qt::ALT | Qt::Key_Backspace}, .WindowKey = Qt::Key_Z,
     .Status = undoStatus, .Work = [](MainServices& s) { s.Editing->Undo(); }},
    {.Id = Id::UndoSeveral, .Name = "UndoDrop", .Caption = "Undo...",
     .Hint = "Undo", .Icon = "document-revert", .OwnIcon = "undo_list", .Status = undoStatus,
     .Work = [](MainServices& s) { s.Editing->UndoSeveral(dropButtonOf(s, s.Widgets->CommandAction(Id::UndoSeveral))); }},
    {.Id = Id::Cut, .Name = "EditCutItem", .Caption = "&Taglia",
     .Icon = "edit-cut", .Keys = {Qt::SHIFT | Qt::Key_Delete}, .WindowKey = Qt::Key_X,
     .Status = cutOrCopyStatus, .Work = [](MainServices& s) { s.Editing->Cut(); }},
    {.Id = Id::Copy, .Name = "EditCopyItem", .Caption = "&Copia",
     .Icon = "edit-copy", .Keys = {Qt::CTRL | Qt::Key_Insert}, .WindowKey = Qt::Key_C,
     .Status = cutOrCopyStatus, .Work = [](MainServices& s) { s.Editing->Copy(); }},
    // The text box itself decides what the clipboard offers it (text, its
    // own fragments, pictures): paste stays available.
    {.Id = Id::Paste, .Name = "EditPasteItem", .Caption = "&Incolla",
     .Icon = "edit-paste", .Keys = {Qt::SHIFT | Qt::Key_Insert}, .WindowKey = Qt::Key_V,
     .Work = [](MainServices& s) { s.Editing->Paste(); }},
    // The box to act on is there whenever a page is shown.
    {.Id = Id::SelectBoxText, .Name = "Selezionabrano1",
     .Caption = "&Seleziona tutto", .Icon = "edit-select-all", .Keys = {Qt::CTRL | Qt::Key_F2},
     .Work = [](MainServices& s) { s.Editing->SelectBoxText(); }},
    // Items of the context menus only, each named there.
    {.Id = Id::SelectActiveText, .Caption = "&Seleziona tutto",
     .Run = [](MainServices& s) { s.Objects->SelectActiveText(); }},
    {.Id = Id::CopyPageBackground, .Caption = "Copia s&fondo in cartella appunti",
     .Run = [](MainServices& s) { s.Objects->CopyPageBackground(); }},

    // --- characters ----------------------------------------------------------------------------
    {.Id = Id::Font, .Name = "Carattere1", .Caption = "&Carattere...",
     .Hint = "Font", .Icon = "preferences-desktop-font", .OwnIcon = "font",
     .Status = textFormatStatus, .Work = [](MainServices& s) { s.Editing->ChooseFont(); }},
    {.Id = Id::Bold, .Name = "BoldButton", .Caption = "Grassetto",
     .Icon = "format-text-bold", .Keys = {Qt::CTRL | Qt::Key_B}, .WindowKey = Qt::Key_B,
     .Toggles = Toggle::Own, .Status = [](const CommandContext& c) { return fontStyleStatus(c, 1); },
     .Work = [](MainServices& s) { if (!settingItems(s)) s.Editing->SetFontStyle(1, isDown(s, Id::Bold)); }},
    {.Id = Id::Italic, .Name = "ItalicButton", .Caption = "Corsivo",
     .Icon = "format-text-italic", .Keys = {Qt::CTRL | Qt::Key_I}, .WindowKey = Qt::Key_I,
     .Toggles = Toggle::Own,
     .Status = [](const CommandContext& c) { return fontStyleStatus(c, 2); },
     .Work = [](MainServices& s) { if (!settingItems(s)) s.Editing->SetFontStyle(2, isDown(s, Id::Italic)); }},
    {.Id = Id::ScriptNormal, .Name = "Normale1", .Caption = "N&ormale",
     .Status = textFormatStatus, .Work = [](MainServices& s) { if (!settingItems(s)) s.Editing->SetScript(0); }},
    {.Id = Id::Superscript, .Name = "Apice1", .Caption = "&Apice",
     .Icon = "format-text-superscript", .OwnIcon = "superscript", .Status = textFormatStatus,
     .Work = [](MainServices& s) { if (!settingItems(s)) s.Editing->SetScript(2); }},
    {.Id = Id::Subscript, .Name = "Pedice1", .Caption = "&Pedice",
     .Icon = "format-text-subscript", .OwnIcon = "subscript", .Status = textFormatStatus,
     .Work = [](MainServices& s) { if (!settingItems(s)) s.Editing->SetScript(1); }},

    // --- paragraphs ----------------------------------------------------------------------------
    {.Id = Id::AlignLeft, .Name = "LeftAlign", .Caption = "Allinea a sinistra",
     .Icon = "format-justify-left", .Toggles = Toggle::Alignment,
     .Status = [](const CommandContext& c) { return alignmentStatus(c, 0); },
     .Work = [](MainServices& s) { if (!settingItems(s)) s.Editing->SetAlignment(0); }},
    {.Id = Id::AlignCenter, .Name = "CenterAlign", .Caption = "Centra",
     .Icon = "format-justify-center", .Toggles = Toggle::Alignment,
     .Status = [](const CommandContext& c) { return alignmentStatus(c, 2); },
     .Work = [](MainServices& s) { if (!settingItems(s)) s.Editing->SetAlignment(2); }},
    {.Id = Id::AlignRight, .Name = "RightAlign", .Caption = "Allinea a destra",
     .Icon = "format-justify-right", .Toggles = Toggle::Alignment,
     .Status = [](const CommandContext& c) { return alignmentStatus(c, 1); },
     .Work = [](MainServices& s) { if (!settingItems(s)) s.Editing->SetAlignment(1); }},
    {.Id = Id::Justify, .Name = "Justify", .Caption = "Giustifica",
     .Icon = "format-justify-fill", .Toggles = Toggle::Alignment,
     .Status = [](const CommandContext& c) { return alignmentStatus(c, 3); },
     .Work = [](MainServices& s) { if (!settingItems(s)) s.Editing->SetAlignment(3); }},
    {.Id = Id::Bullets, .Name = "BulletsButton", .Caption = "Elenco",
     .Icon = "format-list-unordered", .OwnIcon = "bullets", .Toggles = Toggle::List,
     .Status = [](const CommandContext& c) { return numberingStatus(c, 10); },
     .Work = [](MainServices& s) { if (!settingItems(s)) s.Editing->SetNumbering(listNumbering(s)); }},
    {.Id = Id::Numbers, .Name = "NumberButton", .Caption = "Elenco numerato",
     .Icon = "format-list-ordered", .OwnIcon = "numbers", .Toggles = Toggle::List,
     .Status = [](const CommandContext& c) { return numberingStatus(c, 6); },
     .Work = [](MainServices& s) { if (!settingItems(s)) s.Editing->SetNumbering(listNumbering(s)); }},
    {.Id = Id::DecreaseIndent, .Name = "RiduciRientroButton",
     .Caption = "Riduci rientro", .Icon = "format-indent-less", .Status = textFormatStatus,
     .Work = [](MainServices& s) { s.Editing->DecreaseIndent(); }},
    {.Id = Id::IncreaseIndent, .Name = "AumentaRientroButton",
     .Caption = "Aumenta rientro", .Icon = "format-indent-more", .Status = textFormatStatus,
     .Work = [](MainServices& s) { s.Editing->IncreaseIndent(); }},
    // Applies the style the style box shows.
    {.Id = Id::Reformat, .Name = "Riformatta1", .Caption = "&Riformatta",
     .Keys = {Qt::CTRL | Qt::Key_F6}, .Status = textFormatStatus,
     .Work = [](MainServices& s) { s.Editing->ApplyStyle(s.Widgets->ParagraphStyleShown()); }},

    // --- links of the text -----------------------------------------------------------------------
    // The toolbar button is down while the caret is linked; a click on a
    // linked selection unlinks it.
    {.Id = Id::LinkButton, .Name = "LinkButton", .Caption = "Collegamento",
     .Icon = "insert-link", .OwnIcon = "link", .Toggles = Toggle::Own, .Status = linkButtonStatus,
     .Work = [](MainServices& s) { if (!settingItems(s)) s.Links->DefineTextLink(0); }},
    {.Id = Id::LinkSelection, .Name = "Collegamento1",
     .Caption = "Co&llegamento...", .Keys = {Qt::CTRL | Qt::Key_F5}, .Status = textLinkStatus,
     .Work = [](MainServices& s) { if (!settingItems(s)) s.Links->DefineTextLink(0); }},
    {.Id = Id::EmailLink, .Name = "Emaillink1", .Caption = "Collegamento email...",
     .Status = textLinkStatus, .Work = [](MainServices& s) { if (!settingItems(s)) s.Links->DefineTextLink(3); }},
    {.Id = Id::LinkExternalFile, .Name = "Linktoexternalfile1",
     .Caption = "Collegamento a file esterno...", .Status = hiddenTextStatus,
     .Work = [](MainServices& s) { if (!settingItems(s)) s.Links->DefineTextLink(1); }},
    {.Id = Id::LinkEmbeddedFile, .Name = "Linktoembeddedfile1",
     .Caption = "Collegamento a file incorporato...", .Status = hiddenTextStatus,
     .Work = [](MainServices& s) { if (!settingItems(s)) s.Links->DefineTextLink(2); }},
    {.Id = Id::SpecialLink, .Name = "Collegamentospeciale1",
     .Caption = "&Collegamento speciale...", .Keys = {QKeyCombination(Qt::Key_F5)},
     .Status = specialLinkStatus, .Work = [](MainServices& s) { if (!settingItems(s)) s.Links->DefineSpecialLink(false); }},
    {.Id = Id::CartLink, .Name = "Linktoshoppingcart1",
     .Caption = "Colle&gamento a carrello della spesa...", .Status = specialLinkStatus,
     .Work = [](MainServices& s) { if (!settingItems(s)) s.Links->DefineSpecialLink(true); }},
    {.Id = Id::SelfLink, .Name = "Collegamentoautoreferente1",
     .Caption = "Collegamento autore&ferente", .Keys = {Qt::SHIFT | Qt::Key_F6},
     .Status = selectionLinkStatus, .Work = [](MainServices& s) { s.Links->SelfLink(); }},
    {.Id = Id::LinkFollowingPage, .Name = "Linktofollowingpage1",
     .Caption = "Collegamento a pagina seguente", .Status = hiddenTextStatus,
     .Work = [](MainServices& s) { s.Links->LinkFollowingPage(); }},
    // The first item of the two quick special-link menus; the recent pages
    // follow their separators.
    {.Id = Id::QuickLinkCover, .Name = "Copertina2", .Caption = "Copertina",
     .Status = quickLinkStatus,
     .Work = [](MainServices& s) { s.Links->LinkToSpecialPage(aeh::StartPageIndex(s.Widgets->Document())); }},
    {.Id = Id::LinkProperties, .Name = "Proprietcollegamento2",
     .Caption = "Proprietà c&ollegamento...", .Status = linkAtCaretStatus,
     .Work = [](MainServices& s) { s.Links->LinkProperties(); }},
    // Items of the special-link and file-link menus, each named there.
    {.Id = Id::SpecialLinkProperties, .Caption = "Proprietà co&llegamento...",
     .Work = [](MainServices& s) { s.Links->EditSpecialLink(s.Widgets->FrameSet().CurrentLinkObject()); }},
    {.Id = Id::FileLinkProperties, .Caption = "Proprietà del co&llegamento...",
     .Work = [](MainServices& s) { s.Links->FileLinkProperties(menuNamed(s, "PopupGenLink")); }},
    {.Id = Id::FollowLinkAtCaret, .Name = "Seguicollegamentodoppioclic1",
     .Caption = "Segui colle&gamento...",
     .Keys = {QKeyCombination(Qt::Key_F9)}, .Status = linkAtCaretStatus,
     .Work = [](MainServices& s) { s.Links->FollowLinkAtCaret(); }},
    {.Id = Id::FollowSpecialLink, .Caption = "Se&gui collegamento",
     .Work = [](MainServices& s) { s.Links->FollowMenuLink(menuNamed(s, "PopupSpecLink")); }},
    {.Id = Id::FollowFileLink, .Caption = "Se&gui collegamento",
     .Work = [](MainServices& s) { s.Links->FollowMenuLink(menuNamed(s, "PopupGenLink")); }},
    {.Id = Id::RemoveLink, .Name = "Removelink4", .Caption = "&Rimuovi link",
     .Status = linkAtCaretStatus, .Work = [](MainServices& s) { if (!settingItems(s)) s.Links->RemoveTextLink(); }},
    {.Id = Id::RemoveSpecialLink, .Caption = "&Rimuovi collegamento",
     .Work = [](MainServices& s) { if (!settingItems(s)) s.Links->RemoveTextLink(menuNamed(s, "PopupSpecLink")); }},
    {.Id = Id::RemoveFileLink, .Caption = "&Rimuovi collegamento",
     .Work = [](MainServices& s) { if (!settingItems(s)) s.Links->RemoveTextLink(menuNamed(s, "PopupGenLink")); }},

    // --- links of pictures and zones (items of their context menus) ------------------------------
    // The two link items are checked by the link the picture or zone has.
    {.Id = Id::PictureLink, .Caption = "&Definisci collegamento...", .Toggles = Toggle::Own,
     .Status = pictureLinkStatus, .Work = [](MainServices& s) { if (!settingItems(s)) s.Links->PictureLink(); }},
    {.Id = Id::PictureSpecialLink, .Caption = "De&finisci collegamento speciale...",
     .Toggles = Toggle::Own, .Status = pictureSpecialLinkStatus, .Work = [](MainServices& s) { s.Links->PictureSpecialLink(false); }},
    {.Id = Id::PictureLinkProperties, .Caption = "Proprietà co&llegamento...",
     .Status = pictureLinkedStatus, .Work = [](MainServices& s) { s.Links->PictureSpecialLink(true); }},
    {.Id = Id::FollowPictureLink, .Caption = "Se&gui collegamento...",
     .Status = pictureLinkedStatus,
     .Work = [](MainServices& s) { s.Links->FollowPictureLink(menuNamed(s, "PopupMenuImmagine")); }},
    {.Id = Id::RemovePictureLink, .Caption = "&Rimuovi collegamento",
     .Status = pictureLinkedStatus, .Work = [](MainServices& s) { s.Links->RemovePictureLink(); }},
    {.Id = Id::ZoneLink, .Caption = "&Definisci collegamento...", .Toggles = Toggle::Own,
     .Status = zoneLinkStatus, .Work = [](MainServices& s) { s.Links->ZoneLink(); }},
    {.Id = Id::ZoneSpecialLink, .Caption = "D&efinisci collegamento speciale...",
     .Toggles = Toggle::Own, .Status = zoneSpecialLinkStatus, .Work = [](MainServices& s) { s.Links->ZoneSpecialLink(false); }},
    {.Id = Id::ZoneLinkProperties, .Caption = "Proprietà co&llegamento...",
     .Status = zoneLinkedStatus, .Work = [](MainServices& s) { s.Links->ZoneSpecialLink(true); }},
    {.Id = Id::ZoneAnchorLink, .Caption = "Definisci collegamento ad ultima ancora inserita",
     .Status = zoneAnchorLinkStatus, .Work = [](MainServices& s) { s.Links->ZoneAnchorLink(); }},
    {.Id = Id::FollowZoneLink, .Caption = "Se&gui collegamento", .Status = zoneLinkedStatus,
     .Work = [](MainServices& s) { s.Links->FollowZoneLink(menuNamed(s, "PopupMenuZona")); }},
    {.Id = Id::RemoveZoneLink, .Caption = "&Rimuovi collegamento", .Status = zoneLinkedStatus,
     .Work = [](MainServices& s) { s.Links->RemoveZoneLink(); }},
    // --- page and picture properties (the sheet shown first is the item's Tag) ---------------
    {.Id = Id::PageProperties, .Name = "Proprietpaginasfondo1",
     .Caption = "&Proprietà pagina, sfondo...", .Hint = "Proprietà pagina", .Icon = "document-properties",
     .Keys = {Qt::CTRL | Qt::Key_F11}, .Status = pagePropertiesStatus, .Run = [](MainServices& s) { s.Properties->PageProperties(2); }},
    {.Id = Id::PageHead, .Name = "AdinizioPagina1",
     .Caption = "Ad &inizio pagina (HEAD)...", .Status = pagePropertiesStatus, .Run = [](MainServices& s) { s.Properties->PageProperties(0); }},
    {.Id = Id::PageInFrame, .Caption = "Sce&gli pagina in cornice...", .Status = pagePropertiesStatus,
     .Run = [](MainServices& s) { s.Properties->PageProperties(1); }},
    {.Id = Id::PageHeaderFooter, .Name = "Intestazioneepi1",
     .Caption = "&Intestazione e piè di pagina...", .Status = pagePropertiesStatus, .Run = [](MainServices& s) { s.Properties->PageProperties(3); }},
    {.Id = Id::PageSlides, .Name = "Diapositive1", .Caption = "&Diapositive...",
     .Status = pagePropertiesStatus, .Run = [](MainServices& s) { s.Properties->PageProperties(4); }},
    {.Id = Id::ImageProperties, .Caption = "&Proprietà immagine...", .Status = picturePropertiesStatus,
     .Run = [](MainServices& s) { s.Properties->PictureProperties(false); }},
    {.Id = Id::ImageRollover, .Caption = "&Rollover...", .Status = picturePropertiesStatus,
     .Run = [](MainServices& s) { s.Properties->PictureProperties(true); }},
    // --- pictures ---------------------------------------------------------------------------------
    {.Id = Id::InsertPicture, .Name = "Immagine1", .Caption = "&Immagine/mappa...",
     .Hint = "Inserisci immagine", .Icon = "insert-image", .Keys = {Qt::CTRL | Qt::Key_G},
     .Status = textFormatStatus, .Run = [](MainServices& s) { s.Inserting->Pictures(); }},
    {.Id = Id::EditPicture, .Caption = "&Edita...", .Hint = "Edit Immagine",
     .Status = picturePropertiesStatus, .Run = [](MainServices& s) { s.Objects->EditPicture(); }},
    // --- paragraph styles and frame layouts -----------------------------------------------------
    // The Formato menu is hidden in help-viewer mode; the rules disable them there.
    {.Id = Id::StyleList, .Name = "Stili1", .Caption = "&Stili...",
     .Work = [](MainServices& s) { s.Styles->StyleList(); }},
    {.Id = Id::ParagraphStyle, .Name = "Stileparagrafo1",
     .Caption = "S&tile paragrafo...", .Hint = "Stile", .Status = textFormatStatus,
     .Work = [](MainServices& s) { s.Styles->ParagraphStyle(); }},
    {.Id = Id::NewStyle, .Name = "Nuovostile1", .Caption = "&Nuovo stile...",
     .Run = [](MainServices& s) { s.Styles->NewStyle(); }},
    {.Id = Id::FrameSetProperties, .Name = "Gestionecorniciavanzata1",
     .Caption = "&Gestione avanzata disposizione cornici / frames...", .Hint = "Gestione avanzata cornici",
     .Work = [](MainServices& s) { s.Styles->FrameSetProperties(); }},
    // --- tables ------------------------------------------------------------------------------------
    {.Id = Id::TableProperties, .Name = "ProprietaTabella",
     .Caption = "&Proprietà tabella/caselle...", .Hint = "Proprietà tabella",
     .Status = tableStatus, .Run = [](MainServices& s) { s.Properties->TableProperties(); }},
    {.Id = Id::TableAddRowsColumns, .Name = "Aggiungi1", .Caption = "&Aggiungi...",
     .Hint = "Aggiungi righe/colonne", .Status = tableStatus,
     .Run = [](MainServices& s) { s.Properties->AddRowsOrColumns(); }},
    // --- pictures, zones, tables, object views and floating frames at work -------------------------
    // The own actions are the toolbar buttons; the menus name their items.
    {.Id = Id::ImageHalfSize, .Caption = "50%", .Status = picturePropertiesStatus,
     .Work = [](MainServices& s) { s.Objects->ScalePicture(50); }},
    {.Id = Id::ImageFullSize, .Caption = "100%", .Status = picturePropertiesStatus,
     .Work = [](MainServices& s) { s.Objects->ScalePicture(100); }},
    {.Id = Id::AddZone, .Name = "AddClickZone", .Caption = "&Aggiungi zona",
     .Hint = "Aggiungi zona cliccabile", .Icon = "list-add", .Status = picturePropertiesStatus,
     .Work = [](MainServices& s) { s.Objects->AddZone(); }},
    {.Id = Id::DeleteZone, .Name = "CancelClickZone",
     .Caption = "Cancella zona cliccabile", .Icon = "list-remove", .Status = zoneStatus,
     .Work = [](MainServices& s) { s.Objects->DeleteZone(); }},
    {.Id = Id::ToBack, .Name = "SecondoPiano", .Caption = "Porta in &sfondo",
     .Hint = "Porta in secondo piano", .Icon = "go-bottom", .Status = stackingStatus,
     .Work = [](MainServices& s) { s.Objects->ToBack(); }},
    {.Id = Id::ToFront, .Name = "PrimoPiano", .Caption = "&Porta in primo piano",
     .Hint = "Porta in primo piano", .Icon = "go-top", .Status = stackingStatus,
     .Work = [](MainServices& s) { s.Objects->ToFront(); }},
    {.Id = Id::SaveImageAs, .Caption = "&Salva come...",
     .Work = [](MainServices& s) { s.Objects->SavePictureAs(); }},
    {.Id = Id::SelectTable, .Caption = "&Seleziona tabella", .Status = tableStatus,
     .Work = [](MainServices& s) { s.Objects->SelectTable(); }},
    {.Id = Id::AddColumn, .Name = "AddCol", .Caption = "&Aggiungi colonna",
     .Hint = "Aggiungi colonna", .Status = tableStatus,
     .Work = [](MainServices& s) { s.Objects->AddColumn(s.Widgets->CommandAction(Id::AddColumn)); }},
    {.Id = Id::AddRow, .Name = "AddRow", .Caption = "&Aggiungi riga",
     .Hint = "Aggiungi riga", .Status = tableStatus,
     .Work = [](MainServices& s) { s.Objects->AddRow(s.Widgets->CommandAction(Id::AddRow)); }},
    {.Id = Id::DeleteRow, .Name = "CancRiga", .Caption = "&Elimina riga",
     .Hint = "Cancella riga selezionata", .Status = deleteRowStatus,
     .Work = [](MainServices& s) { s.Objects->DeleteRow(s.Widgets->CommandAction(Id::DeleteRow)); }},
    {.Id = Id::DeleteColumn, .Name = "CancColonna", .Caption = "&Elimina colonna",
     .Hint = "Cancella colonna selezionata", .Status = deleteColumnStatus,
     .Work = [](MainServices& s) { s.Objects->DeleteColumn(s.Widgets->CommandAction(Id::DeleteColumn)); }},
    // The properties of the object a context menu was opened on (or of the
    // active object view); each dialog runs under its own rules.
    {.Id = Id::InputObjectProperties, .Caption = "&Proprietà...", .Status = pagePropertiesStatus,
     .Run = [](MainServices& s) { objectProperties(s, "PopupMenuInput"); }},
    {.Id = Id::ButtonProperties, .Caption = "&Proprietà...", .Status = pagePropertiesStatus,
     .Run = [](MainServices& s) { objectProperties(s, "PopupMenuButton"); }},
    {.Id = Id::SimpleObjectProperties, .Caption = "&Proprietà...", .Status = pagePropertiesStatus,
     .Run = [](MainServices& s) { objectProperties(s, "PopupMenuSemplice"); }},
    {.Id = Id::FollowButtonLink, .Caption = "&Segui collegamento...",
     .Work = [](MainServices& s) { s.Objects->FollowButtonLink(menuNamed(s, "PopupMenuButton")); }},
    // Shown by the menu's preparation when the object refers to a page.
    {.Id = Id::GoToReferredPage, .Caption = "&Vai a pagina riferita...",
     .Work = [](MainServices& s) { s.Objects->GoToReferredPage(); }},
    {.Id = Id::FloatingBack, .Name = "PrecFloating", .Caption = "P&recedente...",
     .Hint = "Precedente pagina in cornice libera", .Icon = "go-previous",
     .Work = [](MainServices& s) { s.Objects->FloatingBack(menuNamed(s, "PopupMenuFloating")); }},
    {.Id = Id::FloatingProperties, .Name = "FloatProp", .Caption = "&Proprietà...",
     .Hint = "Proprietà cornice libera", .Icon = "document-properties",
     .Run = [](MainServices& s) {
       if (s.Window->HelpMode()) return;
       if (TMyyFloating* floating = s.Objects->FloatingFrameOfContext(menuNamed(s, "PopupMenuFloating")))
         s.Properties->EditObject(floating->DocObject);
     }},
    {.Id = Id::EditFloatingPage, .Name = "ToolbarButton974",
     .Caption = "&Edita...", .Hint = "Edita cornice libera", .Icon = "document-edit",
     .Work = [](MainServices& s) { s.Objects->EditFloatingPage(menuNamed(s, "PopupMenuFloating")); }},
    // --- the album of shared objects ---------------------------------------------------------------
    {.Id = Id::Album, .Name = "Albumimmaginiefiles1",
     .Caption = "&Album immagini - files - pagine e cancellazioni...", .Keys = {QKeyCombination(Qt::Key_F12)},
     .Status = pagePropertiesStatus, .Work = [](MainServices& s) { s.Tools->Album(); }},
    {.Id = Id::PageList, .Name = "Listapagine1", .Caption = "&Lista pagine...",
     .Status = pagePropertiesStatus, .Work = [](MainServices& s) { s.Tools->PageList(); }},
    {.Id = Id::DeletePages, .Name = "Cancellapagine1",
     .Caption = "&Cancella pagine...", .Status = pagePropertiesStatus,
     .Work = [](MainServices& s) { s.Tools->PageList(); }},
    // --- insertion: a new object at the caret of the active text -----------------------------
    {.Id = Id::InsertTable, .Name = "Tabella1", .Caption = "&Tabella...",
     .Hint = "Inserisci tabella", .Icon = "insert-table", .OwnIcon = "insert_table", .Keys = {Qt::CTRL | Qt::Key_T},
     .Status = textFormatStatus, .Work = [](MainServices& s) { s.Inserting->Table(); }},
    // The marker asks FReady but leaves it set: the form rule calls it inside another command.
    {.Id = Id::InsertFormStart, .Name = "Marcatorediiniziomodulo1",
     .Caption = "&Marcatore di inizio modulo...", .Status = textFormatStatus,
     .Work = [](MainServices& s) { if (s.Window->Ready()) s.Inserting->FormStart(); }},
    {.Id = Id::InsertFormField, .Name = "Elementodimodulo1",
     .Caption = "&Elemento di modulo...", .Hint = "Inserisci input", .Icon = "insert-text", .OwnIcon = "insert_field",
     .Status = textFormatStatus, .Work = [](MainServices& s) { s.Inserting->FormField(); }},
    {.Id = Id::InsertMultimedia, .Name = "Animazione1",
     .Caption = "&Animazione/suono...", .Hint = "Inserisci multimedia", .Icon = "video-x-generic",
     .OwnIcon = "insert_media", .Status = textFormatStatus,
     .Run = [](MainServices& s) {
       // The dialog is gone and the guard released before a shortcut runs.
       const int result = s.Inserting->Multimedia(TFmultimedia::MediaSheet, NoRef);
       if (result == TFmultimedia::InsertPicture) s.Inserting->Pictures();
       else if (result == TFmultimedia::InsertFlash) s.Widgets->Dispatch(Id::InsertFlash);
     }},
    {.Id = Id::InsertGenericObject, .Name = "EmbedpluginactiveX1",
     .Caption = "&Embed/Java/activeX...", .Status = textFormatStatus,
     .Run = [](MainServices& s) { s.Inserting->Multimedia(TFmultimedia::GenericSheet, NoRef); }},
    // The toolbar button drops down the quick components (PopupMenuCus).
    {.Id = Id::InsertCustomComponent, .Name = "Componentepersonalizzato1",
     .Caption = "Componente &personalizzato...", .Hint = "Inserisci custom", .OwnIcon = "insert_custom",
     .Status = textFormatStatus,
     .Run = [](MainServices& s) { s.Inserting->Multimedia(TFmultimedia::CustomSheet, NoRef); }},
    {.Id = Id::InsertFlash, .Name = "Flash1", .Caption = "Flash...",
     .Status = textFormatStatus, .Work = [](MainServices& s) { s.Inserting->Flash(); }},
    {.Id = Id::InsertHtml, .Name = "Inmezzoaltesto1",
     .Caption = "In &mezzo al testo...", .Keys = {Qt::CTRL | Qt::Key_H}, .Status = textFormatStatus,
     .Run = [](MainServices& s) { s.Inserting->InlineObject(TFcommenti::Html); }},
    {.Id = Id::InsertRemark, .Name = "Annotazioni1", .Caption = "Annota&zioni...",
     .Status = textFormatStatus,
     .Run = [](MainServices& s) { s.Inserting->InlineObject(TFcommenti::Annotazione); }},
    {.Id = Id::InsertWindowLauncher, .Name = "Lanciafinestre1",
     .Caption = "&Lancia/chiudi finestre...", .Status = textFormatStatus,
     .Run = [](MainServices& s) { s.Inserting->InlineObject(TFcommenti::LanciaFinestra); }},
    {.Id = Id::InsertFloatingFrame, .Name = "Corniceindipendente1",
     .Caption = "Cornice libera / Floating frame", .Hint = "Inserisci cornice volante", .OwnIcon = "insert_floating",
     .Status = textFormatStatus, .Run = [](MainServices& s) { s.Inserting->FloatingFrame(); }},
    {.Id = Id::InsertAnchor, .Name = "Ancora1", .Caption = "Anco&ra",
     .Keys = {Qt::SHIFT | Qt::Key_F5}, .Status = textFormatStatus,
     .Work = [](MainServices& s) { s.Inserting->Anchor(); }},
    {.Id = Id::InsertSymbol, .Name = "Simbolo1", .Caption = "&Simbolo...",
     .Keys = {Qt::SHIFT | Qt::Key_F2}, .Status = textFormatStatus,
     .Run = [](MainServices& s) { s.Inserting->Symbol(); }},
    // Pages made from picture files, starting in the page shown.
    {.Id = Id::InsertGallery, .Name = "Imagegalleryphotoalbum1",
     .Caption = "Galleria immagini / album foto...", .Status = editModeOnly,
     .Run = [](MainServices& s) { s.Gallery->PictureGallery(); }},
    // --- form buttons ---------------------------------------------------------------------------
    // The notice of the first button comes before the guard's ready test:
    // the handler applies the rules itself.
    {.Id = Id::InsertFormButton, .Name = "Bottone1", .Caption = "&Bottone...",
     .Hint = "Inserisci bottone", .OwnIcon = "insert_button", .Status = textFormatStatus,
     .Run = [](MainServices& s) { s.Inserting->FormButton(); }},
    // --- find, replace and keyword search ---------------------------------------------------------
    // The search window is non-modal: each command opens it or drives it.
    {.Id = Id::KeywordSearchButton, .Name = "CercaKeyButton",
     .Caption = "Cerca", .Hint = "Cerca", .Icon = "edit-find",
     .Work = [](MainServices& s) { s.Search->KeywordSearch(false); }},
    {.Id = Id::KeywordSearch, .Name = "Cercaperparolachiave1",
     .Caption = "Cerca per parola c&hiave...", .Keys = {Qt::CTRL | Qt::Key_F3},
     .Work = [](MainServices& s) { s.Search->KeywordSearch(true); }},
    {.Id = Id::SearchWithOperators, .Name = "Cercaconoperatori1",
     .Caption = "Cerca con &operatori...",
     .Work = [](MainServices& s) { s.Search->SearchWithOperators(); }},
    {.Id = Id::Search, .Name = "Cercasostituisci1", .Caption = "&Cerca...",
     .Keys = {Qt::CTRL | Qt::Key_F}, .Work = [](MainServices& s) { s.Search->Search(); }},
    // Replacing is for edit mode only.
    {.Id = Id::SearchAndReplace, .Name = "CercaSostituisci2",
     .Caption = "Cerca / &Sostituisci...", .Keys = {Qt::CTRL | Qt::Key_R},
     .Status = editModeOnly, .Work = [](MainServices& s) { s.Search->SearchAndReplace(); }},
    {.Id = Id::RepeatSearchInPage, .Name = "Ripetiultimaricerca1",
     .Caption = "&Ripeti ultima ricerca nella pagina", .Keys = {QKeyCombination(Qt::Key_F3)},
     .Work = [](MainServices& s) { s.Search->RepeatInPage(); }},
    {.Id = Id::RepeatSearchInHypertext, .Name = "Ripetinellipertesto1",
     .Caption = "Ripeti nell'&ipertesto", .Keys = {QKeyCombination(Qt::Key_F4)},
     .Work = [](MainServices& s) { s.Search->RepeatInHypertext(); }},
    // --- edit and preview modes, cover and summary, frames and the page view ------------------
    // The switch reads the state the click gave the toggle.
    {.Id = Id::EditMode, .Name = "EditButton", .Caption = "Edita / Anteprima",
     .Icon = "document-edit", .Toggles = Toggle::Own, .Status = editModeStatus,
     .Run = [](MainServices& s) { s.Widgets->SwitchEditMode(); }},
    {.Id = Id::ReadOnlyMode, .Name = "Sololettura1", .Caption = "Solo &lettura",
     .Keys = {QKeyCombination(Qt::Key_F11)}, .Toggles = Toggle::Own, .Status = readOnlyStatus,
     .Run = [](MainServices& s) { s.Widgets->FlipReadOnly(); }},
    // The menus name their items Copertina1 and Sommario1.
    {.Id = Id::CoverPage, .Name = "CoverButton", .Caption = "&Copertina",
     .Hint = "Copertina", .Icon = "go-home", .Work = [](MainServices& s) { s.PageView->Cover(); }},
    {.Id = Id::SummaryPage, .Name = "SummaryButton", .Caption = "&Sommario",
     .Hint = "Sommario", .Icon = "view-list-tree", .OwnIcon = "summary",
     .Work = [](MainServices& s) { s.PageView->Summary(); }},
    {.Id = Id::ShowFrames, .Name = "NestedButton",
     .Caption = "Mostra cornici / Frame e NoFrame", .Icon = "view-split-left-right", .OwnIcon = "frames",
     .Toggles = Toggle::Own, .Status = framesStatus,
     .Work = [](MainServices& s) { s.PageView->ShowFrames(isDown(s, Id::ShowFrames)); }},
    {.Id = Id::ShowFramesItem, .Name = "Mostracornici1",
     .Caption = "&Mostra cornici / Frame o NoFrame", .Toggles = Toggle::Own,
     .Status = framesStatus, .Work = [](MainServices& s) { s.PageView->ShowFrames(!s.Widgets->FrameSet().ShowNested()); }},
    {.Id = Id::FrameSetPropertiesButton, .Name = "PropCorn",
     .Caption = "Gestione avanzata cornici", .Icon = "preferences-system-windows", .OwnIcon = "frame_set",
     .Status = frameSetButtonStatus, .Work = [](MainServices& s) { s.Styles->FrameSetProperties(); }},
    {.Id = Id::EditFrameAlone, .Name = "Editacornicedasola1",
     .Caption = "&Edita cornice da sola...", .Work = [](MainServices& s) { s.PageView->EditFrameAlone(); }},
    {.Id = Id::PrintFrame, .Name = "Stampacorrentecornice1",
     .Caption = "Sta&mpa corrente cornice", .Status = notShown,
     .Work = [](MainServices& s) { s.PageView->PrintFrame(); }},
    {.Id = Id::PageTree, .Name = "Seetree1", .Caption = "Vedi albero &TOC",
     .Toggles = Toggle::Own, .Status = pageTreeStatus, .Run = [](MainServices& s) { s.Widgets->FlipPageTree(); }},
    {.Id = Id::ReloadPage, .Name = "Ricaricapagina1",
     .Caption = "Ricarica pa&gina", .Icon = "view-refresh",
     .Work = [](MainServices& s) { s.PageView->ReloadPage(); }},
    // The header and footer menu names its items MenuItem6 and MenuItem7.
    {.Id = Id::GoToHeader, .Name = "VaiATestata1", .Caption = "Vai a &intestazione",
     .Work = [](MainServices& s) { s.PageView->GoToHeader(); }},
    {.Id = Id::GoToFooter, .Name = "VaiAPie1", .Caption = "&Vai a &piè di pagina",
     .Work = [](MainServices& s) { s.PageView->GoToFooter(); }},
    // Hidden: only their keys (Shift+F3, Shift+F4, buildModes) give them.
    {.Id = Id::NoHeader, .Name = "Nessunaintestazione1",
     .Caption = "Nessuna intestazione", .Status = notShown,
     .Work = [](MainServices& s) { s.PageView->DropHeader(); }},
    {.Id = Id::NoFooter, .Name = "Nessunpidipagina1",
     .Caption = "Nessun piè di pagina", .Status = notShown,
     .Work = [](MainServices& s) { s.PageView->DropFooter(); }},
    // In the page number box's menu (PopupMenuChPagPopup names the slide).
    {.Id = Id::NextSlide, .Name = "Vaiaprossimaslide1",
     .Caption = "Vai a prossima &diapositiva", .Status = nextSlideStatus,
     .Work = [](MainServices& s) { s.PageView->ShowSlide(s.Widgets->CommandAction(Id::NextSlide)->data()); }},
    // --- pages ---------------------------------------------------------------------------------
    // Choosing a page to show; the box's context menu and the "Vai a pagina"
    // menu have items of their own (main_form_pages.cpp).
    {.Id = Id::ChoosePage, .Name = "Paginedellipertesto1",
     .Caption = "Tutte le pagine dell'&ipertesto...", .Keys = {Qt::SHIFT | Qt::Key_F12},
     .Work = [](MainServices& s) { s.Pages->ChoosePage(); }},
    // The plus and minus keys of the main keyboard ("=" carries the plus
    // where "+" needs Shift).
    {.Id = Id::PagePlus, .Name = "Pagina11", .Caption = "Pagina +1",
     .Keys = {Qt::CTRL | Qt::Key_Plus, Qt::CTRL | Qt::Key_Equal}, .Status = pagePropertiesStatus,
     .Work = [](MainServices& s) { s.Pages->Step(1); }},
    {.Id = Id::PageMinus, .Name = "Pagina12", .Caption = "Pagina -1",
     .Keys = {Qt::CTRL | Qt::Key_Minus}, .Status = pagePropertiesStatus,
     .Work = [](MainServices& s) { s.Pages->Step(-1); }},
    // The Insert menu's item; "Aggiungi nuova pagina" in the hypertext menu
    // and the button NuovaPagina run it too.
    {.Id = Id::NewPage, .Name = "Nuovapagina1", .Caption = "&Nuova pagina...",
     .Hint = "Aggiungi nuova pagina", .OwnIcon = "new_page", .Keys = {Qt::CTRL | Qt::SHIFT | Qt::Key_N},
     .Status = pagePropertiesStatus, .Work = [](MainServices& s) { s.Pages->NewPage(); }},
    {.Id = Id::PastePage, .Name = "Incollapaginada1",
     .Caption = "Incolla &pagina da...", .Keys = {Qt::CTRL | Qt::SHIFT | Qt::Key_F4},
     .Status = pagePropertiesStatus, .Work = [](MainServices& s) { s.Pages->PastePage(ChooserMode::PastePage); }},
    {.Id = Id::PasteFromTemplate, .Name = "Pastefromtemplate1",
     .Caption = "Incolla da &modello...", .Keys = {Qt::CTRL | Qt::SHIFT | Qt::Key_F5},
     .Status = pagePropertiesStatus, .Work = [](MainServices& s) { s.Pages->PastePage(ChooserMode::PasteTemplate); }},
    {.Id = Id::CopyToTemplate, .Name = "Copytotemplate1",
     .Caption = "Copia su mo&dello...", .Work = [](MainServices& s) { s.Pages->CopyToTemplate(); }},
    // --- tools and help ---------------------------------------------------------------------------
    {.Id = Id::WordCount, .Name = "Wordcount1", .Caption = "Conteggio parole...",
     .Work = [](MainServices& s) { s.Tools->WordCount(); }},
    {.Id = Id::Toolbars, .Name = "Toolbars1", .Caption = "&Toolbars...",
     .Work = [](MainServices& s) { s.Tools->Toolbars(); }},
    {.Id = Id::WindowList, .Name = "Finestre1", .Caption = "&Finestre...",
     .Keys = {Qt::ALT | Qt::Key_0}, .Work = [](MainServices& s) { s.Tools->WindowList(); }},
    // The about box keeps the window busy (FIdle), not the command guard.
    {.Id = Id::About, .Name = "HelpAboutItem", .Caption = "&Informazioni...",
     .Icon = "help-about", .Work = [](MainServices& s) { s.Tools->About(); }},
    {.Id = Id::ProgramOptions, .Name = "Opzionidelprogramma1",
     .Caption = "&Opzioni del programma...", .Icon = "preferences-system",
     .Work = [](MainServices& s) { s.Options->ProgramOptions(); }},
    // The spelling checks are offered also without an open speller, so that
    // F7 says why there is none.
    {.Id = Id::SpellCheckPage, .Name = "Controlloortografia1",
     .Caption = "&Controllo ortografia pagina...", .Icon = "tools-check-spelling", .Keys = {Qt::Key_F7},
     .Work = [](MainServices& s) { s.Options->SpellCheckPage(); }},
    {.Id = Id::SpellCheckHypertext, .Name = "Controlloortografiaipertesto1",
     .Caption = "Controllo ortografia &ipertesto...",
     .Keys = {Qt::CTRL | Qt::Key_F7},
     .Work = [](MainServices& s) { s.Options->SpellCheckHypertext(); }},
    // --- hypertext searches and link exploration ----------------------------------------------
    // Offered in edit mode only.
    {.Id = Id::HypertextSearches, .Name = "Ricercheipertestualiecancellazioni1",
     .Caption = "&Ricerche ipertestuali...",
     .Status = editModeOnly, .Work = [](MainServices& s) { s.Tools->HypertextSearches(); }},
    {.Id = Id::LinkExploration, .Name = "Diagrammadeicollegamenti1",
     .Caption = "&Esplorazione dei collegamenti...", .Status = editModeOnly,
     .Work = [](MainServices& s) { s.Tools->LinkExploration(); }},
    // --- keywords, slides and the index ------------------------------------------------------
    // The keywords window asks nothing of the guard: it stays open beside the
    // editor while other commands run.
    {.Id = Id::PageKeywords, .Name = "Parolechiave1",
     .Caption = "Parole c&hiave...", .Hint = "Parole chiave di pagina", .OwnIcon = "page_keywords",
     .Keys = {Qt::CTRL | Qt::Key_K}, .Status = pagePropertiesStatus,
     .Work = [](MainServices& s) { s.Tools->PageKeywords(); }},
    {.Id = Id::Slides, .Name = "Slides1", .Caption = "&Diapositive...",
     .Status = pagePropertiesStatus, .Run = [](MainServices& s) { s.Tools->Slides(); }},
    // Asks FReady but leaves it set.
    {.Id = Id::InsertIndex, .Name = "Indice1", .Caption = "Indice...",
     .Status = textFormatStatus, .Run = [](MainServices& s) { s.Tools->Index(); }},
    // --- the hypertext's options (the passwords item opens them on the passwords) ---------------
    {.Id = Id::HypertextProperties, .Name = "Proprietaipertesto1",
     .Caption = "&Proprietà dell'ipertesto corrente...", .Icon = "document-properties",
     .Status = editModeOnly, .Run = [](MainServices& s) { s.Options->HypertextOptions(false); }},
    {.Id = Id::HypertextPasswords, .Name = "Passwords1", .Caption = "Pass&word...",
     .Status = hiddenInEditMode, .Run = [](MainServices& s) { s.Options->HypertextOptions(true); }},
    // --- plug-in programs -----------------------------------------------------------------------
    // The buttons (items of their toolbars) drop their menu down; the
    // plug-ins' items run them (BuildPluginMenus).
    {.Id = Id::TextPluginButton, .Caption = "Plugin", .OwnIcon = "plugin_text",
     .Status = textPluginStatus, .Run = [](MainServices& s) { s.Widgets->DropPluginMenu("BPluginText"); }},
    {.Id = Id::ImagePluginButton, .Caption = "Edit Immagine con plugin",
     .OwnIcon = "plugin_image", .Status = imagePluginStatus,
     .Run = [](MainServices& s) { s.Widgets->DropPluginMenu("BPluginImg"); }},
    {.Id = Id::ObjectPluginButton, .Caption = "Inserire oggetto (plugin)",
     .OwnIcon = "plugin_object", .Status = objectPluginStatus,
     .Run = [](MainServices& s) { s.Widgets->DropPluginMenu("BPluginObj"); }},
    {.Id = Id::FindTextPlugins, .Caption = "&Cerca...", .Status = findTextPluginsStatus,
     .Run = [](MainServices&) { OpenWebPage(WebPage::Plugins); }},
    {.Id = Id::FindImagePlugins, .Caption = "&Cerca...", .Status = findImagePluginsStatus,
     .Run = [](MainServices&) { OpenWebPage(WebPage::Plugins); }},
    {.Id = Id::FindObjectPlugins, .Caption = "&Cerca...", .Status = findObjectPluginsStatus,
     .Run = [](MainServices&) { OpenWebPage(WebPage::Plugins); }},
    {.Id = Id::FindLinkPlugins, .Caption = "&Cerca...", .Status = findLinkPluginsStatus,
     .Run = [](MainServices&) { OpenWebPage(WebPage::Plugins); }},
    // --- skins, page remarks, frame layouts, HTML export options ------------------------------
    {.Id = Id::Skin, .Name = "Skin1", .Caption = "&Skin...",
     .Work = [](MainServices& s) { s.Skins->ChooseSkin(); }},
    // The panel keeps its own re-entry guard; it opens and closes while
    // other commands run.
    {.Id = Id::ShowRemarks, .Name = "AddShowremarks1",
     .Caption = "A&ggiungi/Mostra commenti", .Toggles = Toggle::Own, .Status = remarksStatus,
     .Work = [](MainServices& s) { s.Remarks->Toggle(); }},
    // The frame layouts of the page shown: the frame menus' items.
    {.Id = Id::SaveFrameLayout, .Caption = "Salva &disposizione cornici...",
     .Status = editModeOnly, .Work = [](MainServices& s) { s.FrameLayouts->Save(); }},
    {.Id = Id::LoadFrameLayoutAsked, .Caption = "C&arica disposizione cornici...",
     .Status = editModeOnly, .Work = [](MainServices& s) { s.FrameLayouts->Load(true); }},
    {.Id = Id::LoadFrameLayout, .Caption = "C&arica disposizione cornici...",
     .Status = editModeOnly, .Work = [](MainServices& s) { s.FrameLayouts->Load(false); }},
    {.Id = Id::LoadFrameLayoutMenu, .Name = "Caricadisposizionecornici3",
     .Caption = "Carica &disposizione cornici / frames...",
     .Work = [](MainServices& s) { s.FrameLayouts->Load(false); }},
    {.Id = Id::ExportOptions, .Name = "HTMLoptions1",
     .Caption = "Opzioni &HTML...", .Work = [](MainServices& s) { s.Exporting->Options(); }},
    {.Id = Id::ExportOptionsPreview, .Name = "Html3", .Caption = "&Html...",
     .Work = [](MainServices& s) { s.Exporting->OptionsFromPreview(); }},
    // The program options on their browsers' tab: the browsers set there are
    // the preview menu's items after N28.
    {.Id = Id::BrowserOptions, .Name = "Opzioni2",
     .Caption = "&Opzioni e impostazione altri browser...",
     .Work = [](MainServices& s) { s.Options->BrowserOptions(); }},
    // --- publishing by FTP ------------------------------------------------------------------------
    // The toolbar button "BInternet" is the first item's.
    {.Id = Id::PublishFtp, .Name = "Pubblicaipertestoinrete2",
     .Caption = "&Pubblica ipertesto in rete...", .Icon = "network-server", .Keys = {Qt::CTRL | Qt::Key_P},
     .Status = hiddenInHelp, .Run = [](MainServices& s) { s.Ftp->PublishHypertext(); }},
    {.Id = Id::PublishFtpPage, .Name = "Pubblicapaginacorrenteinrete1",
     .Caption = "Pubblica pa&gina corrente in rete...",
     .Run = [](MainServices& s) { s.Ftp->PublishPage(); }},
    {.Id = Id::FtpGeneric, .Name = "FTPgenerico1", .Caption = "&FTP generico...",
     .Run = [](MainServices& s) { s.Ftp->TransferDocument(true); }},
    {.Id = Id::FtpTransferDocument, .Name = "PubblicaAEHtramiteFTP1",
     .Caption = "Trasferisci AEH tramite FTP...",
     .Run = [](MainServices& s) { s.Ftp->TransferDocument(); }},
    {.Id = Id::FtpConfigurations, .Name = "Configurazioni1",
     .Caption = "&Configurazioni...", .Run = [](MainServices& s) { s.Ftp->Configurations(); }},
    // --- tools and help: help, examples, presentation, web pages ----------------------------
    // A hidden switch; its check mark is the stored option.
    {.Id = Id::Debugger, .Name = "Debugger1", .Caption = "&Debugger...",
     .Toggles = Toggle::Own,
     .Status = [](const CommandContext& c) { return CommandStatus{true, c.DebuggerOn, false}; },
     .Work = [](MainServices& s) { s.Widgets->DebuggerOn() = HelpCommands::SwitchDebugger(s.Widgets->DebuggerOn()); }},
    // An item of the tools menu of its own (namedItem), beside the one of
    // the custom components' menu.
    {.Id = Id::PrototypeLibrary,
     .Caption = "Componenti &personalizzati (librerie)...",
     .Run = [](MainServices& s) { s.Prototypes->RunCommand(); }},
    {.Id = Id::EmailOptions, .Name = "Emailoptions1",
     .Caption = "Opzioni e&mail...", .Icon = "mail-send",
     .Work = [](MainServices& s) { s.Help->EmailOptions(); }},
    {.Id = Id::HelpContents, .Name = "HelpContentsItem",
     .Caption = "&Indice", .Status = notShown, .Work = [](MainServices& s) { s.Help->HelpContents(); }},
    {.Id = Id::HelpSearch, .Name = "HelpSearchItem",
     .Caption = "&Cerca aiuto su...", .Status = notShown,
     .Work = [](MainServices& s) { s.Help->HelpContents(); }},
    // Keeps the window busy (FIdle) while it plays.
    {.Id = Id::QuickPresentation, .Name = "Mostrademo1",
     .Caption = "Mostra &presentazione veloce...", .Icon = "media-playback-start",
     .Status = hiddenInHelp, .Work = [](MainServices& s) { s.Help->ShowQuickPresentation(); }},
    // The older entry of the help: the window shows Help1 with F1 in its
    // place, so the key stays with Help1 alone.
    {.Id = Id::Examples, .Name = "Esempi1", .Caption = "Help - &Esempi...",
     .Status = notShown,
     .Work = [](MainServices& s) { s.Help->ShowHelp(); }},
    {.Id = Id::Forum, .Name = "Support1", .Caption = "&Forum (online)",
     .Work = [](MainServices&) { OpenWebPage(WebPage::Forum); }},
    {.Id = Id::ExamplesInEditor, .Name = "Esempiineditor1",
     .Caption = "Esempi (in editor)...",
     .Status = [](const CommandContext& c) { return CommandStatus{true, false, c.ExamplesIndexFound}; },
     .Work = [](MainServices& s) { s.Help->ExamplesInEditor(); }},
    // Dialogs ask for help while their own command runs: no guard.
    {.Id = Id::Help, .Name = "Help1", .Caption = "&Help...", .Icon = "help-contents",
     .Keys = {QKeyCombination(Qt::Key_F1)}, .Work = [](MainServices& s) { s.Help->ShowHelp(); }},
    {.Id = Id::OnlineHelp, .Name = "Helponline1", .Caption = "He&lp (online)",
     .Work = [](MainServices&) { OpenWebPage(WebPage::OnlineHelp); }},
    {.Id = Id::OtherPrograms, .Name = "LealtreversionidiOxel1",
     .Caption = "Gli altri programmi &Brenwick (online)...", .Status = hiddenInHelp,
     .Work = [](MainServices&) { OpenWebPage(WebPage::OtherPrograms); }},
    {.Id = Id::ContactUs, .Name = "Contactus1", .Caption = "Scrivici (online)...",
     .Work = [](MainServices&) { OpenWebPage(WebPage::Contact); }},
    // In the picture menu, only while the desktop has no program for pictures.
    {.Id = Id::DownloadImageEditing, .Name = "DownloadImageEditingSoftware1",
     .Caption = "Scarica software per editare immagini...",
     .Status = [](const CommandContext& c) { return CommandStatus{true, false, c.NoPictureProgram}; },
     .Work = [](MainServices&) { OpenWebPage(WebPage::ImageEditors); }},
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
      {nullptr, "FileMenu", "&File", false,
       {item(Id::FileNew), item(Id::NewFromTemplate), item(Id::FileOpen), item(Id::FindFile), item(Id::ImportPages),
        item(Id::ImportTextFiles), item(Id::ImportCsvCatalogue), separator(), item(Id::FileSave), item(Id::FileSaveAs),
        item(Id::SaveAsTemplate), separator(), item(Id::ExportPages),
        item(Id::ExportHtmlHelp), item(Id::ExportJavaHelp), item(Id::ExportHtml), item(Id::ExportWinHelp),
        item(Id::CdRom), item(Id::CdRomTemporaryFolder), separator(),
        item(Id::Print), item(Id::PrintAll), item(Id::DefaultPageOrder), item(Id::PrinterSetup), item(Id::PageMargins),
        separator(), item(Id::FileExit), separator("Nrecent")}},
      {nullptr, "EditMenu", "&Modifica", true,
       {item(Id::Undo), item(Id::UndoSeveral), separator(), item(Id::Cut), item(Id::Copy), item(Id::Paste),
        separator(), item(Id::SelectBoxText)}},
      // The context menus show these same items in their submenu Inserisci2
      // (GatherInsertMenu). The picture items go after N11; the form
      // button after the form field. The quick special-link menu goes
      // before N21 (it is the history's).
      {nullptr, "Inserisci1", "&Inserisci", true,
       {item(Id::ImportTextFiles), separator("N11"), item(Id::InsertPicture), item(Id::InsertTable),
        item(Id::InsertFloatingFrame), item(Id::InsertMultimedia), item(Id::InsertGenericObject), item(Id::InsertFlash),
        submenu(forms), submenu(ofPage), submenu(scripts), item(Id::InsertRemark), submenu(html),
        item(Id::InsertCustomComponent), item(Id::InsertIndex), item(Id::InsertGallery), separator("N20"),
        submenu(textPlugins), submenu(objectPlugins), item(Id::SelfLink), item(Id::NewPage), item(Id::InsertAnchor),
        item(Id::InsertSymbol), item(Id::EmailLink), item(Id::LinkSelection), item(Id::SpecialLink), submenu(linkPlugins),
        item(Id::CartLink),
        item(Id::LinkExternalFile), item(Id::LinkEmbeddedFile), separator("N21"), item(Id::LinkFollowingPage)}},
      {nullptr, "Formato1", "Fo&rmato", true,
       {item(Id::Font), item(Id::Bold), item(Id::Italic), submenu(scriptPositions), separator(), item(Id::AlignLeft),
        item(Id::AlignCenter), item(Id::AlignRight), item(Id::Justify), separator(), item(Id::Bullets),
        item(Id::Numbers), item(Id::DecreaseIndent), item(Id::IncreaseIndent), separator(), item(Id::Reformat),
        separator(), item(Id::LinkProperties), item(Id::FollowLinkAtCaret), item(Id::RemoveLink), separator(),
        item(Id::StyleList), item(Id::ParagraphStyle), item(Id::NewStyle), separator(),
        item(Id::FrameSetProperties), item(Id::LoadFrameLayoutMenu)}},
      // The items of the configured browsers follow N28.
      {nullptr, "Pagina1", "&Pagina", true,
       {item(Id::PageProperties), item(Id::PageHead), item(Id::PageHeaderFooter), item(Id::PageSlides), separator(),
        item(Id::PageList), item(Id::DeletePages), item(Id::Album), separator(), item(Id::ShowRemarks)}},
      // The history's items (back, forward, "&Vai a pagina") go first
      // (buildPages). The menus of the bar each have an access key of their
      // own: "&Inserisci" (and the picture's "&Immagine") keep the I, the
      // table's "T&abella" the A.
      {nullptr, "Ipertesto1", "Iper&testo", false,
       {item(Id::ChoosePage), item(Id::PagePlus), item(Id::PageMinus), separator(),
        namedItem(Id::NewPage, "Nuovapagina2"), item(Id::PastePage), item(Id::PasteFromTemplate),
        item(Id::CopyToTemplate), separator(), item(Id::PageKeywords), item(Id::Slides), separator(),
        item(Id::HypertextProperties), item(Id::HypertextPasswords), separator(),
        item(Id::ReadOnlyMode), separator(),
        namedItem(Id::CoverPage, "Copertina1"), namedItem(Id::SummaryPage, "Sommario1"), item(Id::ReloadPage),
        separator(), item(Id::GoToHeader), item(Id::GoToFooter), item(Id::NoHeader), item(Id::NoFooter), separator(),
        item(Id::ShowFramesItem), item(Id::PrintFrame), item(Id::PageTree), item(Id::NextSlide)}},
      // The search commands first; the hypertext searches follow a separator.
      {nullptr, "Cerca1", "&Cerca", false,
       {item(Id::Search), item(Id::SearchAndReplace), item(Id::SearchWithOperators), item(Id::KeywordSearch),
        item(Id::RepeatSearchInPage), item(Id::RepeatSearchInHypertext), separator(), item(Id::HypertextSearches),
        item(Id::LinkExploration)}},
      {nullptr, "Anteprima1", "Ant&eprima", true,
       {item(Id::PreviewPage), item(Id::PreviewAll), separator(), item(Id::ExportOptionsPreview),
        item(Id::BrowserOptions), separator("N28")}},
      {nullptr, "Internet1", "I&nternet", true,
       {item(Id::PublishFtp), item(Id::PublishFtpPage), separator(), item(Id::FtpTransferDocument),
        item(Id::FtpGeneric), separator(), item(Id::FtpConfigurations)}},
      // The menus of the edited object: an edit start shows the one of its
      // control and hides the others.
      {nullptr, "Immagine2", "&Immagine", true,
       {namedItem(Id::ImageHalfSize, "N501"), namedItem(Id::ImageFullSize, "N1001"), separator(),
        namedItem(Id::AddZone, "Aggiungizona1"), namedItem(Id::ToBack, "Sfondo1"),
        namedItem(Id::ToFront, "PrimoPiano1"), separator(), namedItem(Id::ImageProperties, "ProprietaImmag1"),
        namedItem(Id::EditPicture, "Edita2"), submenu(imagePlugins), separator(),
        // The picture's link, as its context menu offers it; the plug-in link
        // and the quick special-link menus go before Linkproperties3.
        namedItem(Id::FollowPictureLink, "Seguicollegamento2"), namedItem(Id::PictureLink, "Definiscicollegamento1"),
        namedItem(Id::PictureSpecialLink, "Definiscicollegamentospeciale1"),
        namedItem(Id::PictureLinkProperties, "Linkproperties3"), namedItem(Id::RemovePictureLink, "Removelink2")}},
      {nullptr, "Tabella2", "T&abella", true,
       {item(Id::TableProperties), namedItem(Id::SelectTable, "Selezionatabella2"), separator(),
        namedItem(Id::AddColumn, "Aggiungicolonna2"), namedItem(Id::AddRow, "Aggiungiriga2"),
        item(Id::TableAddRowsColumns), separator(), namedItem(Id::DeleteRow, "Eliminariga2"),
        namedItem(Id::DeleteColumn, "Eliminacolonna2")}},
      {nullptr, "Cornicelibera1", "C&ornice libera", true,
       {namedItem(Id::FloatingProperties, "ProprietaFloating1"), namedItem(Id::EditFloatingPage, "EditaFloating1")}},
      {nullptr, "Bottone2", "&Bottone", true,
       {namedItem(Id::ButtonProperties, "ProprietaBottoni1"),
        namedItem(Id::FollowButtonLink, "SeguicollegamentoBtn1")}},
      {nullptr, "Oggetto1", "&Oggetto", true, {namedItem(Id::SimpleObjectProperties, "Propriet2")}},
      // Publishing through the server extension; hidden at creation.
      {nullptr, "Internet2", "&Internet - Oxel", true,
       {item(Id::PublishServer), item(Id::TakeFromServer), separator(), item(Id::ServerConfiguration),
        item(Id::ServerPassword)}},
      {nullptr, "Strumenti1", "&Strumenti", false,
       {item(Id::SpellCheckPage), item(Id::SpellCheckHypertext), item(Id::WordCount), item(Id::Debugger), separator(),
        item(Id::Toolbars), item(Id::WindowList), separator(), item(Id::ProgramOptions), item(Id::EmailOptions),
        item(Id::ExportOptions), namedItem(Id::PrototypeLibrary, "Componentipersonalizzati1"), item(Id::Skin)}},
      {nullptr, "HelpMenu", "&? - Guida", false,
       {item(Id::Help), item(Id::Examples), item(Id::HelpContents), item(Id::HelpSearch), item(Id::ExamplesInEditor),
        item(Id::QuickPresentation), separator(), item(Id::OnlineHelp), item(Id::Forum), item(Id::ContactUs),
        item(Id::OtherPrograms), separator(), item(Id::About)}},
  };
  return menus;
}

const std::vector<ToolbarLayout>& mainToolbars() {
  static const std::vector<ToolbarLayout> toolbars{
      {nullptr, "ToolbarFile", "Principale",
       {namedItem(Id::FileNew, "NewButton"), namedItem(Id::NewPage, "NuovaPagina"), item(Id::FileOpen),
        namedItem(Id::FileSave, "BfileSave"), namedItem(Id::ExportPages, "BFileExport"), item(Id::ImportPages),
        namedItem(Id::CdRom, "BCDROM"), item(Id::Print), namedItem(Id::PublishFtp, "BInternet"), separator(),
        item(Id::Cut), item(Id::Copy), item(Id::Paste), separator(), namedItem(Id::Undo, "UndoButton"),
        item(Id::UndoSeveral), separator(), item(Id::EditMode), item(Id::CoverPage), item(Id::SummaryPage),
        item(Id::KeywordSearchButton), separator(), namedItem(Id::PageKeywords, "KeyPageButton")}},
      {nullptr, "ToolbarFormato", "Formato",
       {box("FontName"), box("FontSize"), box("FontColor"), namedItem(Id::Font, "FontButton"), separator(), item(Id::Bold),
        item(Id::Italic), separator(), item(Id::LinkButton)}},
      {nullptr, "ToolbarParag", "Paragrafi",
       {box("ParStyle"), namedItem(Id::ParagraphStyle, "StyleParButton"), separator(), item(Id::AlignLeft), item(Id::AlignCenter), item(Id::AlignRight),
        item(Id::Justify), separator(), item(Id::Bullets), item(Id::Numbers), item(Id::DecreaseIndent),
        item(Id::IncreaseIndent), separator(), item(Id::ShowFrames), item(Id::FrameSetPropertiesButton)}},
      // The bars of the edited object, on only while their object is edited.
      {nullptr, "ToolBarImage", "Immagini",
       {item(Id::AddZone), item(Id::DeleteZone), separator(), item(Id::ToBack), item(Id::ToFront), separator(),
        namedItem(Id::ImageProperties, "ImageProp"), namedItem(Id::EditPicture, "BEditImage"),
        namedItem(Id::ImagePluginButton, "BPluginImg")}},
      {nullptr, "ToolbarTable", "Tabelle",
       {namedItem(Id::TableProperties, "TableProp"), separator(), item(Id::AddColumn), item(Id::AddRow),
        namedItem(Id::TableAddRowsColumns, "BaggInTab"), separator(), item(Id::DeleteRow), item(Id::DeleteColumn)}},
      {nullptr, "ToolbarFloating", "Cornici libere",
       {item(Id::FloatingBack), item(Id::FloatingProperties), item(Id::EditFloatingPage)}},
      // The picture button goes first, the form button after InputsButton.
      {nullptr, "ToolbarInserimenti", "Inserimenti",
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
      {nullptr, "PopupMenuCorniceUnica", nullptr, false,
       withItems(textMenu("Taglia1", "Copia1", "Incolla1", "Selezionatutto1", "CopiaSfondoincartellaappunti1"),
                 {separator(), namedItem(Id::PageProperties, "Proprietpagina1"),
                  namedItem(Id::LoadFrameLayout, "Caricadisposizionecornici2")})},
      // A frame's menu: loading a layout over the frames shown asks first.
      {nullptr, "PopupMenuCorniceFiglia", nullptr, false,
       withItems(textMenu("Taglia2", "Copia2", "Incolla2", "SelezionaTutto2", "CopiaSfondoincartellaappunti2"),
                 {separator(), namedItem(Id::PageProperties, "ProprietPagina2"),
                  namedItem(Id::PageInFrame, "PscegliPag1"), item(Id::EditFrameAlone),
                  namedItem(Id::SaveFrameLayout, "SalvaDispCornici"),
                  namedItem(Id::LoadFrameLayoutAsked, "Caricadisposizionecornici1")})},
      {nullptr, "PopupMenuTabella", nullptr, false,
       withItems(textMenu("Taglia3", "Copia3", "Incolla3", "Selezionatutto3", "CopiaSfondoincartellaappunti3"),
                 {separator(), namedItem(Id::TableProperties, "Propriet1"),
                  namedItem(Id::SelectTable, "Selezionatabella1"), submenu(tableColumns), submenu(tableRows),
                  namedItem(Id::TableAddRowsColumns, "Aggiungi3")})},
      {nullptr, "PopupSpecLink", nullptr, false,
       withLinkItems({namedItem(Id::FollowSpecialLink, "Seguicollegamento1"),
                      namedItem(Id::SpecialLinkProperties, "Proprietcollegamento1"),
                      namedItem(Id::RemoveSpecialLink, "RemoveSpeclink4")},
                     textMenu("Taglia4", "Copia4", "Incolla4", "Selezionatutto4", "CopiaSfondoincartellaappunti4"))},
      {nullptr, "PopupGenLink", nullptr, false,
       withLinkItems({namedItem(Id::FollowFileLink, "SeguiGenLink"), namedItem(Id::FileLinkProperties, "Editafile1"),
                      namedItem(Id::RemoveFileLink, "Removelink3")},
                     textMenu("Taglia6", "Copia6", "Incolla6", "MenuItem16", "CopiaSfondoincartellaappunti5"))},
      {nullptr, "PopupMenuImmagine", nullptr, false,
       {namedItem(Id::FollowPictureLink, "Segui1"), namedItem(Id::PictureLink, "DefCollImage"),
        namedItem(Id::PictureSpecialLink, "DefCollSpecImage"), namedItem(Id::PictureLinkProperties, "Linkproperties1"),
        namedItem(Id::RemovePictureLink, "Removelink1"), separator(), namedItem(Id::ImageProperties, "ProprietImmag1"),
        namedItem(Id::EditPicture, "Edita1"), item(Id::DownloadImageEditing), namedItem(Id::ImageRollover, "Rollover1"),
        submenu(imagePlugins),
        namedItem(Id::SaveImageAs, "Saveas1"), separator(), namedItem(Id::ImageHalfSize, "Img50perc"),
        namedItem(Id::ImageFullSize, "Img100perc"), namedItem(Id::AddZone, "AggiungiZona2"),
        namedItem(Id::ToBack, "Sfondo2"), namedItem(Id::ToFront, "Primopiano2")}},
      {nullptr, "PopupMenuZona", nullptr, false,
       {namedItem(Id::FollowZoneLink, "SeguiCollZone"), namedItem(Id::ZoneLink, "DefCollZone"),
        namedItem(Id::ZoneSpecialLink, "DefCollSpecZone"), namedItem(Id::ZoneLinkProperties, "Linkproperties2"),
        namedItem(Id::ZoneAnchorLink, "Definiscicollancora1"), namedItem(Id::RemoveZoneLink, "RemovelinkZone"),
        separator(), namedItem(Id::AddZone, "NuovaZona1")}},
      // The menus of object views: form fields, form starts and media; markers;
      // form buttons; floating frames.
      {nullptr, "PopupMenuInput", nullptr, false,
       {namedItem(Id::InputObjectProperties, "ProprietaOggettoIn"),
        namedItem(Id::GoToReferredPage, "Vaiapaginariferita2")}},
      {nullptr, "PopupMenuSemplice", nullptr, false,
       {namedItem(Id::SimpleObjectProperties, "ProprietaSemplice"),
        namedItem(Id::GoToReferredPage, "Vaiapaginariferita1")}},
      {nullptr, "PopupMenuButton", nullptr, false,
       {namedItem(Id::ButtonProperties, "ProprietaBottoni"), namedItem(Id::FollowButtonLink, "SeguicollegamentoBtn")}},
      {nullptr, "PopupMenuFloating", nullptr, false,
       {namedItem(Id::FloatingProperties, "ProprietaFloating"), namedItem(Id::EditFloatingPage, "EditaFloating"),
        namedItem(Id::FloatingBack, "Precedente2")}},
      // Filled by the text box with the words it suggests.
      {nullptr, "PopupMenuSpell", nullptr, false, {}},
      // The menu of the header and footer part of a page; it gets the
      // insertion submenu (GatherInsertMenu).
      {nullptr, "PopupHeader", nullptr, false,
       {namedItem(Id::GoToHeader, "MenuItem6"), namedItem(Id::GoToFooter, "MenuItem7"),
        namedItem(Id::NoHeader, "Nessunaintestazione2"), namedItem(Id::NoFooter, "Nessunpidipagina2")}},
  };
  return menus;
}
