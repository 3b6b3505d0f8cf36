// The reader's command table and its menus, toolbar and page menu.

#include "reader/widgets/reader_commands.h"

#include "reader/widgets/reader_history.h"
#include "reader/widgets/reader_page_commands.h"
#include "reader/widgets/reader_printing.h"
#include "reader/widgets/reader_search.h"
#include "reader/widgets/reader_window.h"
#include "reader/widgets/update_commands.h"

#include <algorithm>
#include <stdexcept>

namespace {

using Id = ReaderCommand;
using Context = ReaderCommandContext;
// Under the command guard: nothing while another command runs.
constexpr CommandRules ReaderGuarded{CommandGuard::Ready, false};
// Leaving the reader never finds the guard taken.
constexpr CommandRules ReaderAnytime{CommandGuard::Free, true};

// What only acts on a page shown.
CommandStatus onPageShown(const Context& c) { return {c.PageShown, false, true}; }
// The updates: offered while the publication names where they come from.
CommandStatus updateStatus(const Context& c) { return {true, false, c.UpdatesOffered}; }
// The three values are, in order, whether the command can run, whether it carries a check mark and
// whether it is shown at all. With no earlier page the answer is {false, false, true}, so Back
// turns grey but keeps its place.
CommandStatus backStatus(const Context& c) { return {c.CanGoBack, false, true}; }
// Mirrors backStatus. The menu item and the toolbar's button "Bseguente" both name Id::Forward, so
// this one answer serves both.
CommandStatus forwardStatus(const Context& c) { return {c.CanGoForward, false, true}; }
// The frames switch is the toolbar's; the menu's item is an author's switch
// the reader hides.
CommandStatus framesItemStatus(const Context& c) { return {true, c.FramesShown, false}; }
// Takes its check mark from the same FramesShown as framesItemStatus and differs only in being
// shown. Keep both on that one fact: each switch passes its own isChecked() to ShowFrames, so a
// switch left showing an old state would ask for the wrong one.
CommandStatus framesButtonStatus(const Context& c) { return {true, c.FramesShown, true}; }
// Available even when no page is shown, unlike the commands that use onPageShown. The check mark
// comes from the pane's real state, and the command's work then hands the item's isChecked() to
// ShowRemarks.
CommandStatus remarksStatus(const Context& c) { return {true, c.RemarksShown, true}; }
// The zoom goes from 5 to 20 tenths, a tenth a step.
CommandStatus zoomInStatus(const Context& c) { return {c.PageShown && c.Zoom < 20, false, true}; }
// The comparison is strict, so the limit itself is the last value reached: at 6 tenths one more
// step down is offered, at 5 the test 5 > 5 fails and the command turns grey. At the default of 10
// both directions are open.
CommandStatus zoomOutStatus(const Context& c) { return {c.PageShown && c.Zoom > 5, false, true}; }
// "&Ridimensiona" is checked while the window has its normal size.
CommandStatus resizeStatus(const Context& c) { return {true, c.WindowNormal, true}; }
// The skin never applies in true colour: its check mark goes.
CommandStatus skinStatus(const Context&) { return {true, false, true}; }
// The page decides whether the command can run, the place of the click whether it is shown. On a
// page's plain text the answer is {true, false, false}: the item is hidden, not grey.
CommandStatus saveImageStatus(const Context& c) { return {c.PageShown, false, c.MenuOnPicture}; }
// Offered where the menu opened on something that has a link to follow.
CommandStatus followLinkStatus(const Context& c) { return {c.PageShown, false, c.MenuOnLink}; }
// Offered where the menu opened on a floating frame.
CommandStatus floatingStatus(const Context& c) { return {c.PageShown, false, c.MenuOnFloating}; }

// Entries are found by Id, so their order here is free, but the fields inside an entry must keep
// the order in which CommandEntry declares them, as designated initialisers require. An entry
// without .Status relies on that type's default, because statusOf calls Status without testing it.
// The Work functions capture nothing and reach the window and its services through their argument,
// so the table holds no state of a particular window. Two entries may share one call, as Search
// and SearchWithOperators do, or differ by one argument, as the two keyword searches do.
const ReaderCommandEntry Commands[] = {
    // --- the file ---------------------------------------------------------------------------
    {.Id = Id::FileOpen, .Name = "FileOpenItem", .Member = &TMainForm::FileOpenItem, .Caption = "&Apri...",
     .Hint = "Apri", .Icon = "document-open", .Keys = {Qt::CTRL | Qt::Key_F12}, .Rules = ReaderGuarded,
     .Work = [](TMainForm& f) { f.FileOpen(); }},
    {.Id = Id::AutomaticUpdate, .Name = "AutomaticUpdate1", .Member = &TMainForm::AutomaticUpdate1,
     .Caption = "&Aggiornamento automatico...", .Rules = ReaderGuarded, .Status = updateStatus,
     .Work = [](TMainForm& f) { f.Services.Updates->AutomaticUpdate(); }},
    {.Id = Id::SemiAutomaticUpdate, .Name = "SemiAutomaticUpdate1", .Member = &TMainForm::SemiAutomaticUpdate1,
     .Caption = "Aggiornamento &semiautomatico...", .Rules = ReaderGuarded, .Status = updateStatus,
     .Work = [](TMainForm& f) { f.Services.Updates->SemiAutomaticUpdate(); }},
    {.Id = Id::PrinterSetup, .Name = "Impostastampante1", .Member = &TMainForm::Impostastampante1,
     .Caption = "I&mposta stampante...", .Rules = ReaderGuarded,
     .Work = [](TMainForm& f) { f.Services.Printing->SetUpPrinter(); }},
    {.Id = Id::PageMargins, .Name = "Impostamargini1", .Member = &TMainForm::Impostamargini1,
     .Caption = "Imposta mar&gini...", .Rules = ReaderGuarded, .Work = [](TMainForm& f) { f.Services.Printing->SetMargins(); }},
    {.Id = Id::Print, .Name = "FilePrintItem", .Member = &TMainForm::FilePrintItem, .Caption = "Stam&pa...",
     .Hint = "Stampa", .Icon = "document-print", .Keys = {Qt::CTRL | Qt::Key_P}, .Rules = ReaderGuarded,
     .Status = onPageShown, .Work = [](TMainForm& f) { f.Services.Printing->Print(); }},
    {.Id = Id::PrintCurrent, .Name = "Stampacorrente1", .Member = &TMainForm::Stampacorrente1,
     .Caption = "Stampa &corrente", .Rules = ReaderGuarded, .Status = onPageShown,
     .Work = [](TMainForm& f) { f.Services.Printing->PrintCurrent(); }},
    {.Id = Id::PrintAll, .Name = "Stampatutte1", .Member = &TMainForm::Stampatutte1, .Caption = "Stampa tutte",
     .Rules = ReaderGuarded, .Status = onPageShown, .Work = [](TMainForm& f) { f.Services.Printing->PrintAll(); }},
    {.Id = Id::PrintOptions, .Name = "Opzionidistampa1", .Member = &TMainForm::Opzionidistampa1,
     .Caption = "Opzioni di stampa...", .Rules = ReaderGuarded, .Work = [](TMainForm& f) { f.Services.Printing->PrintOptions(); }},
    {.Id = Id::FileExit, .Name = "FileExitItem", .Member = &TMainForm::FileExitItem, .Caption = "&Esci",
     .Keys = {Qt::ALT | Qt::Key_X}, .Rules = ReaderAnytime, .Work = [](TMainForm& f) { f.FileExit(); }},

    // --- copying and selecting --------------------------------------------------------------
    {.Id = Id::Copy, .Name = "EditCopyItem", .Member = &TMainForm::EditCopyItem, .Caption = "&Copia",
     .Keys = {Qt::CTRL | Qt::Key_Insert, Qt::CTRL | Qt::Key_C}, .Rules = ReaderGuarded, .Status = onPageShown,
     .Work = [](TMainForm& f) { f.Services.Pages->Copy(); }},
    {.Id = Id::SelectText, .Name = "Selezionabrano1", .Member = &TMainForm::Selezionabrano1,
     .Caption = "&Seleziona tutto", .Keys = {Qt::CTRL | Qt::Key_F2}, .Rules = ReaderGuarded, .Status = onPageShown,
     .Work = [](TMainForm& f) { f.Services.Pages->SelectText(); }},
    {.Id = Id::SelectBoxText, .Name = "Selezionatutto3", .Member = &TMainForm::Selezionatutto3,
     .Caption = "&Seleziona brano in casella", .Rules = ReaderGuarded, .Status = onPageShown,
     .Work = [](TMainForm& f) { f.Services.Pages->SelectBoxText(); }},
    {.Id = Id::CopyBackground, .Name = "CopiaSfondo1", .Member = &TMainForm::CopiaSfondo1,
     .Caption = "Copia s&fondo in cartella appunti", .Rules = ReaderGuarded, .Status = onPageShown,
     .Work = [](TMainForm& f) { f.Services.Pages->CopyBackground(); }},
    // Offered on pictures only.
    {.Id = Id::SaveImageAs, .Name = "Saveas1", .Member = &TMainForm::Saveas1, .Caption = "&Salva come...",
     .Rules = ReaderGuarded, .Status = saveImageStatus, .Work = [](TMainForm& f) { f.Services.Pages->SaveImageAs(); }},
    {.Id = Id::FollowLink, .Name = "Seguicollegamento1", .Member = &TMainForm::Seguicollegamento1,
     .Caption = "&Segui collegamento", .Rules = ReaderGuarded, .Status = followLinkStatus,
     .Work = [](TMainForm& f) { f.Services.Pages->FollowLink(); }},
    {.Id = Id::FloatingBack, .Name = "PrecFloating", .Member = &TMainForm::PrecFloating, .Caption = "P&recedente...",
     .Hint = "Precedente pagina in cornice libera", .Icon = "go-previous", .Rules = ReaderGuarded,
     .Status = floatingStatus, .Work = [](TMainForm& f) { f.Services.Pages->FloatingBack(); }},

    // --- searching --------------------------------------------------------------------------
    {.Id = Id::Search, .Name = "Cerca1", .Member = &TMainForm::Cerca1, .Caption = "&Cerca...",
     .Keys = {Qt::CTRL | Qt::Key_F}, .Rules = ReaderGuarded, .Work = [](TMainForm& f) { f.Services.Search->Search(); }},
    {.Id = Id::RepeatSearchInPage, .Name = "Ripetiultimaricerca1", .Member = &TMainForm::Ripetiultimaricerca1,
     .Caption = "&Ripeti ultima ricerca nella pagina", .Keys = {QKeyCombination(Qt::Key_F3)}, .Rules = ReaderGuarded,
     .Work = [](TMainForm& f) { f.Services.Search->RepeatInPage(); }},
    {.Id = Id::RepeatSearchInHypertext, .Name = "Ripetinellipertesto1", .Member = &TMainForm::Ripetinellipertesto1,
     .Caption = "Ripeti nell'&ipertesto", .Keys = {QKeyCombination(Qt::Key_F4)}, .Rules = ReaderGuarded,
     .Work = [](TMainForm& f) { f.Services.Search->RepeatInHypertext(); }},
    // From the menu the keywords' tab opens whether or not the publication
    // has keywords.
    {.Id = Id::KeywordSearch, .Name = "Cercaperparolachiave1", .Member = &TMainForm::Cercaperparolachiave1,
     .Caption = "Cerca per parola c&hiave...", .Keys = {Qt::CTRL | Qt::Key_F3}, .Rules = ReaderGuarded,
     .Work = [](TMainForm& f) { f.Services.Search->KeywordSearch(true); }},
    {.Id = Id::SearchWithOperators, .Name = "Cercaconoperatori1", .Member = &TMainForm::Cercaconoperatori1,
     .Caption = "Cerca con &operatori...", .Rules = ReaderGuarded, .Work = [](TMainForm& f) { f.Services.Search->Search(); }},
    {.Id = Id::KeywordSearchButton, .Name = "CercaKeyButton", .Member = &TMainForm::CercaKeyButton,
     .Caption = "Cerca", .Hint = "Cerca", .Icon = "edit-find", .Rules = ReaderGuarded,
     .Work = [](TMainForm& f) { f.Services.Search->KeywordSearch(false); }},

    // --- the hypertext ----------------------------------------------------------------------
    {.Id = Id::CoverPage, .Name = "Copertina1", .Member = &TMainForm::Copertina1, .Caption = "&Copertina",
     .Hint = "Copertina", .Icon = "go-home", .Rules = ReaderGuarded, .Work = [](TMainForm& f) { f.Services.Pages->CoverPage(); }},
    {.Id = Id::SummaryPage, .Name = "Sommario1", .Member = &TMainForm::Sommario1, .Caption = "&Sommario",
     .Hint = "Sommario", .Icon = "view-list-bullet", .Rules = ReaderGuarded,
     .Work = [](TMainForm& f) { f.Services.Pages->SummaryPage(); }},
    // The menu's item turns the toolbar's switch.
    {.Id = Id::ShowFrames, .Name = "Mostracornici1", .Member = &TMainForm::Mostracornici1,
     .Caption = "&Mostra cornici", .Rules = ReaderGuarded, .Toggles = Toggle::Own, .Status = framesItemStatus,
     .Work = [](TMainForm& f) { f.Services.Pages->ShowFrames(f.Mostracornici1->isChecked()); }},
    {.Id = Id::ShowFramesButton, .Name = "NestedButton", .Member = &TMainForm::NestedButton,
     .Caption = "Mostra cornici", .Hint = "Mostra cornici", .Icon = "view-dual", .Rules = ReaderGuarded,
     .Toggles = Toggle::Own, .Status = framesButtonStatus, .Work = [](TMainForm& f) { f.Services.Pages->ShowFrames(f.NestedButton->isChecked()); }},
    {.Id = Id::ShowRemarks, .Name = "AddShowremarks1", .Member = &TMainForm::AddShowremarks1,
     .Caption = "Aggiungi/Mostra c&ommenti", .Rules = ReaderGuarded, .Toggles = Toggle::Own, .Status = remarksStatus,
     .Work = [](TMainForm& f) { f.Services.Pages->ShowRemarks(f.AddShowremarks1->isChecked()); }},
    {.Id = Id::ZoomIn, .Name = "ZoomPiu1", .Member = &TMainForm::ZoomPiu1, .Caption = "Zoom &+",
     .Keys = {Qt::CTRL | Qt::Key_Plus}, .Rules = ReaderGuarded, .Status = zoomInStatus,
     .Work = [](TMainForm& f) { f.Services.Pages->ZoomIn(); }},
    {.Id = Id::ZoomOut, .Name = "ZoomMeno1", .Member = &TMainForm::ZoomMeno1, .Caption = "Zoom &-",
     .Keys = {Qt::CTRL | Qt::Key_Minus}, .Rules = ReaderGuarded, .Status = zoomOutStatus,
     .Work = [](TMainForm& f) { f.Services.Pages->ZoomOut(); }},
    {.Id = Id::Back, .Name = "Precedente1", .Member = &TMainForm::Precedente1, .Caption = "&Precedente",
     .Hint = "Precedente", .Icon = "go-previous", .Keys = {Qt::ALT | Qt::Key_Left}, .Rules = ReaderGuarded,
     .Status = backStatus, .Work = [](TMainForm& f) { f.Services.History->Back(); }},
    {.Id = Id::Forward, .Name = "Seguente1", .Member = &TMainForm::Seguente1, .Caption = "S&eguente",
     .Hint = "Seguente", .Icon = "go-next", .Keys = {Qt::ALT | Qt::Key_Right}, .Rules = ReaderGuarded,
     .Status = forwardStatus, .Work = [](TMainForm& f) { f.Services.History->Forward(); }},

    // --- the window and the about box -------------------------------------------------------
    {.Id = Id::Resize, .Name = "Resize1", .Member = &TMainForm::Resize1, .Caption = "&Ridimensiona",
     .Rules = ReaderGuarded, .Toggles = Toggle::Own, .Status = resizeStatus,
     .Work = [](TMainForm& f) { f.Resize1Click(); }},
    {.Id = Id::Skin, .Name = "Skin1", .Member = &TMainForm::Skin1, .Caption = "&Skin", .Rules = ReaderGuarded,
     .Toggles = Toggle::Own, .Status = skinStatus, .Work = [](TMainForm& f) { f.Skin1Click(); }},
    {.Id = Id::About, .Name = "Informazioni1", .Member = &TMainForm::Informazioni1, .Caption = "&Informazioni...",
     .Rules = ReaderGuarded, .Work = [](TMainForm& f) { f.Informazioni1Click(); }},
    {.Id = Id::EmailOptions, .Name = "Opzioniemail1", .Member = &TMainForm::Opzioniemail1,
     .Caption = "Opzioni &email...", .Rules = ReaderGuarded, .Work = [](TMainForm& f) { f.Opzioniemail1Click(); }},
};

// For a place that needs no component name of its own. The same command may stand in several
// layouts this way: Print, Copy, About and FileExit are each in the menu bar and in the page's
// context menu.
ReaderCommandItem readerItem(ReaderCommand command) {
  // The values are filled by position: kind, command, name and a last pointer that all three
  // helpers leave null. A change to the order of the fields in CommandLayoutItem has to be carried
  // into each helper.
  return {ReaderCommandItem::Kind::Command, command, nullptr, nullptr};
}
// An item of its own (a toolbar's button) with its own component name.
ReaderCommandItem readerNamedItem(ReaderCommand command, const char* name) {
  // Only the name differs from readerItem. "BPrecedente" and the menu's "Precedente1" both lead to
  // the entry of Id::Back, so they share its work, rules and status. Pass a string literal, since
  // the layouts are static and last until the program ends.
  return {ReaderCommandItem::Kind::Command, command, name, nullptr};
}
// The name may be left out, and of the separators below only the one that ends the File menu has
// one. Renaming that one affects whatever looks it up as "Nrecent" to place the recent files.
ReaderCommandItem readerSeparator(const char* name = nullptr) {
  // Count is only a filler here, as a separator has no command. It has no entry in the table, so
  // code that walks a layout must look at the kind first: readerCommandEntry(ReaderCommand::Count)
  // throws.
  return {ReaderCommandItem::Kind::Separator, ReaderCommand::Count, name, nullptr};
}

} // namespace

// The span takes its length from the array, so a new entry is included without any count to
// adjust. It points into static storage and stays valid after the call.
std::span<const ReaderCommandEntry> readerCommands() { return Commands; }

// Answers a reference and never a null: an identity without an entry ends in an exception, so
// callers have nothing to test.
const ReaderCommandEntry& readerCommandEntry(ReaderCommand id) {
  // Walks the table from the top and stops at the first match. If two entries carried the same Id,
  // the second would never be found here, although readerCommands() would still list it.
  const auto found = std::find_if(std::begin(Commands), std::end(Commands),
                                  [id](const ReaderCommandEntry& e) { return e.Id == id; });
  // Reached when an identity was added to ReaderCommand but not to the table, or when a
  // separator's Count is looked up. The test has to come before the dereference below, because the
  // end of the array is not an entry.
  if (found == std::end(Commands)) throw std::logic_error("a reader command without an entry in the command table");
  // This is the table's own entry and not a copy, so the reference can be kept as long as the
  // program runs.
  return *found;
}

// Works in two steps: the entry's own function answers from the facts, then underRules applies the
// entry's rules to that answer. For ZoomIn with a page shown at 20 tenths the first step gives
// {false, false, true}. The answer is only as fresh as the context passed in, so gather the facts
// again after a page change or a command.
CommandStatus statusOf(const ReaderCommandEntry& entry, const ReaderCommandContext& context) {
  // The reader has no help-viewer mode.
  return underRules(entry.Status(context), entry.Rules, false);
}

// The list is built on the first call and shared by later ones. Each menu gives the window's
// member, the component name, the caption, a flag and the items in the order shown. Items that
// come and go, such as the two updates, stay in the list and are hidden through their status.
// ShowFrames is listed too, although framesItemStatus always hides it.
const std::vector<ReaderMenuLayout>& readerMenus() {
  // The recent files follow the separator Nrecent.
  static const std::vector<ReaderMenuLayout> menus{
      {&TMainForm::FileMenu, "FileMenu", "&File", false,
       {readerItem(Id::FileOpen), readerItem(Id::AutomaticUpdate), readerItem(Id::SemiAutomaticUpdate),
        readerSeparator(), readerItem(Id::PrinterSetup), readerItem(Id::PageMargins), readerItem(Id::Print),
        readerItem(Id::PrintCurrent), readerItem(Id::PrintAll), readerItem(Id::PrintOptions), readerSeparator(),
        readerItem(Id::FileExit), readerSeparator("Nrecent")}},
      {&TMainForm::CopiaMenu, "CopiaMenu", "C&opia", false, {readerItem(Id::Copy), readerItem(Id::SelectText)}},
      {&TMainForm::CercaMenu, "CercaMenu", "&Cerca", false,
       {readerItem(Id::Search), readerItem(Id::RepeatSearchInPage), readerItem(Id::RepeatSearchInHypertext),
        readerItem(Id::KeywordSearch), readerItem(Id::SearchWithOperators)}},
      {&TMainForm::IpertestoMenu, "IpertestoMenu", "&Ipertesto", false,
       {readerItem(Id::CoverPage), readerItem(Id::SummaryPage), readerItem(Id::ShowFrames), readerItem(Id::ShowRemarks),
        readerSeparator(), readerItem(Id::ZoomIn), readerItem(Id::ZoomOut), readerSeparator(), readerItem(Id::Back),
        readerItem(Id::Forward)}},
      {&TMainForm::HelpMenu, "HelpMenu", "&?", false,
       {readerItem(Id::Skin), readerItem(Id::About), readerItem(Id::EmailOptions)}},
  };
  // Every caller gets the same constant list, so what changes while the reader runs belongs in the
  // status functions and not in the layout.
  return menus;
}

// Buttons are items of the same commands the menus use, so a button needs no work or status of its
// own unless it must behave differently from the menu's item.
const ReaderToolbarLayout& readerToolbar() {
  // The first six buttons repeat commands that already have a menu item, hence their own component
  // names. The last two have entries of their own and need no second name: the keyword button
  // passes false to KeywordSearch where the menu passes true, and the frames button is shown where
  // the menu's item is hidden.
  static const ReaderToolbarLayout toolbar{
      &TMainForm::ToolbarFile, "ToolbarFile", "Principale",
      {readerNamedItem(Id::Back, "BPrecedente"), readerNamedItem(Id::Forward, "Bseguente"), readerSeparator(),
       readerNamedItem(Id::FileOpen, "BFileOpen"), readerNamedItem(Id::Print, "PrintButton"), readerSeparator(),
       readerNamedItem(Id::CoverPage, "CoverButton"), readerNamedItem(Id::SummaryPage, "SummaryButton"),
       readerItem(Id::KeywordSearchButton), readerItem(Id::ShowFramesButton)}};
  // The layout is a function's static, built on the first call, so the reference outlives the
  // call.
  return toolbar;
}

// What this menu offers depends on where it was opened. The MenuOnPicture, MenuOnLink and
// MenuOnFloating facts must be gathered and the statuses set before it appears, or it would show
// the items that suited the previous click.
const ReaderMenuLayout& readerPageMenu() {
  // The caption is null because this menu has no title in the menu bar. The list holds the items
  // for every kind of place, and the statuses pick among them: on a linked picture outside a
  // floating frame, FollowLink and SaveImageAs are shown and FloatingBack is hidden.
  // SelectBoxText, CopyBackground and Resize are in no other layout, so removing them here leaves
  // no menu or button for them.
  static const ReaderMenuLayout menu{
      &TMainForm::PopupReader, "PopupReader", nullptr, false,
      {readerItem(Id::FollowLink), readerItem(Id::FloatingBack), readerItem(Id::Copy), readerItem(Id::SelectBoxText),
       readerItem(Id::CopyBackground), readerItem(Id::SaveImageAs), readerSeparator(), readerItem(Id::Resize),
       readerItem(Id::Print), readerItem(Id::About), readerSeparator(), readerItem(Id::FileExit)}};
  // Shared and constant like the menu bar's list: a click changes the statuses of the items, never
  // this layout.
  return menu;
}
