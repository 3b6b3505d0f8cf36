// The main window's command table: every command has one whole entry, the
// menus and toolbars name only commands there are, each command's status
// answers for every selection class and mode what its rules say, and the
// window's items follow the status after a selection change, a mode change
// and a command.

#include "document/document_access.h"
#include "document/record_layout.h"
#include "document/undo_list.h"
#include "editor/text_attributes.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/widgets/tool_bar.h"
#include "mainwindow/widgets/main_commands.h"
#include "mainwindow/widgets/main_services.h"
#include "mainwindow/widgets/window_widgets.h"
#include "main_form_fixture.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>

namespace {

using namespace main_form_testing;
using Id = MainCommand;

std::string nameOf(const MainCommandEntry& entry) {
  return entry.Name ? entry.Name : "command " + std::to_string(static_cast<int>(entry.Id));
}

// Every command item the layouts hold, submenus included.
void collectItems(const std::vector<CommandItem>& items, std::vector<CommandItem>& into) {
  for (const CommandItem& item : items) {
    into.push_back(item);
    if (item.What == CommandItem::Kind::Submenu) collectItems(item.Submenu->Items, into);
  }
}

std::vector<CommandItem> everyLayoutItem() {
  std::vector<CommandItem> items;
  for (const MenuLayout& menu : mainMenus()) collectItems(menu.Items, items);
  for (const MenuLayout& menu : contextMenus()) collectItems(menu.Items, items);
  for (const ToolbarLayout& bar : mainToolbars()) collectItems(bar.Items, items);
  return items;
}

TEST(CommandTableTest, EveryCommandHasOneWholeEntry) {
  std::map<Id, int> entries;
  std::set<std::string> names;
  std::map<int, std::string> keys;
  std::map<Qt::Key, std::string> windowKeys;
  for (const MainCommandEntry& entry : mainCommands()) {
    ++entries[entry.Id];
    const std::string name = nameOf(entry);
    EXPECT_TRUE(entry.Caption && *entry.Caption) << name;
    // One handler: a member of the window, or the work of a service.
    EXPECT_NE(entry.Run == nullptr, entry.Work == nullptr) << name;
    EXPECT_NE(entry.Status, nullptr) << name;
    // Code reaches a command by its component name: names are not shared.
    if (entry.Name) {
      EXPECT_TRUE(names.insert(entry.Name).second) << name;
    }
    // The window finds the action by its name, not through the entry.
    EXPECT_EQ(entry.Member, nullptr) << name;
    // One key, one command.
    for (const QKeyCombination key : entry.Keys) {
      if (key.key() == Qt::Key_unknown) continue;
      EXPECT_TRUE(keys.emplace(key.toCombined(), name).second)
          << name << " shares " << QKeySequence(key).toString().toStdString() << " with " << keys[key.toCombined()];
    }
    if (entry.WindowKey != Qt::Key_unknown) {
      EXPECT_TRUE(windowKeys.emplace(entry.WindowKey, name).second) << name;
    }
  }
  for (int i = 0; i < static_cast<int>(Id::Count); ++i)
    EXPECT_EQ(entries[static_cast<Id>(i)], 1) << "command " << i;
  EXPECT_EQ(entries.count(Id::Count), 0u);
}

TEST(CommandTableTest, MenusAndToolbarsNameOnlyCommandsOfTheTable) {
  std::set<std::string> names;
  for (const MainCommandEntry& entry : mainCommands())
    if (entry.Name) names.insert(entry.Name);
  std::set<Id> offered;
  for (const CommandItem& item : everyLayoutItem()) {
    if (item.What != CommandItem::Kind::Command) continue;
    ASSERT_LT(static_cast<int>(item.Command), static_cast<int>(Id::Count));
    const MainCommandEntry& entry = commandEntry(item.Command);
    offered.insert(item.Command);
    // An item of a command without an action of its own has a name of its
    // own, and no two items share one.
    if (!item.Name) {
      EXPECT_NE(entry.Name, nullptr) << nameOf(entry) << " has no action of its own";
    } else {
      EXPECT_TRUE(names.insert(item.Name).second) << item.Name;
    }
  }
  // The quick special-link menus are the page history's: the window puts
  // the cover's items first in them.
  offered.insert(Id::QuickLinkCover);
  // A command no menu, toolbar or key offers cannot be given.
  for (const MainCommandEntry& entry : mainCommands())
    EXPECT_TRUE(offered.count(entry.Id) || entry.WindowKey != Qt::Key_unknown) << nameOf(entry);
}

// --- status by selection class and mode ---------------------------------------------------------

// One letter per selection class, in the order of AllSelectionClasses: no
// control, text box, table cell, table, picture, zone, floating frame, form
// button, other object. 'E' enabled, '-' disabled.
constexpr const char* Everywhere = "EEEEEEEEE";
constexpr const char* Nowhere = "---------";
constexpr const char* OnText = "-EEE-----";
constexpr const char* OnObjects = "----EEEEE";
constexpr const char* OnAnything = "-EEEEEEEE";
constexpr const char* OnPicture = "----EE---";
constexpr const char* OnTable = "--EE-----";
constexpr const char* OnZone = "-----E---";

struct Expected {
  const char* quiet;   // no text selected, nothing to undo
  const char* active;  // text selected, something to undo
};
struct Row {
  Id command;
  Expected edit, preview, help;
};

// What the rules of each command say it can do.
const Row StatusTable[] = {
    // The file commands act on the document whatever is selected; saving
    // does nothing in help-viewer mode, new and open work there.
    {Id::FileNew, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Everywhere, Everywhere}},
    {Id::FileOpen, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Everywhere, Everywhere}},
    {Id::FileSave, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::FileSaveAs, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::SaveAsTemplate, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::FileExit, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Everywhere, Everywhere}},
    {Id::FindFile, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::NewFromTemplate, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    // Export and preview act on the document whatever is selected; not in
    // help-viewer mode.
    {Id::ImportPages, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::ImportTextFiles, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::ImportCsvCatalogue, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::ExportPages, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::ExportHtml, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::ExportWinHelp, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::ExportHtmlHelp, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::ExportJavaHelp, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::PreviewPage, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::PreviewAll, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    // Printing works on the document whatever is selected, in help-viewer
    // mode too; the default order is the author's, not the help viewer's.
    {Id::Print, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Everywhere, Everywhere}},
    {Id::PrintAll, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Everywhere, Everywhere}},
    {Id::PrinterSetup, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Everywhere, Everywhere}},
    {Id::PageMargins, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Everywhere, Everywhere}},
    {Id::DefaultPageOrder, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    // The CD image wizard works on the saved document, not in help-viewer mode.
    {Id::CdRom, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::CdRomTemporaryFolder, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    // Undo follows the document's undo list; not in help-viewer mode.
    {Id::Undo, {Nowhere, Everywhere}, {Nowhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::UndoSeveral, {Nowhere, Everywhere}, {Nowhere, Everywhere}, {Nowhere, Nowhere}},
    // Cut and copy: selected text, or any picture, zone, frame or object;
    // copy also in help-viewer mode.
    {Id::Cut, {OnObjects, OnAnything}, {OnObjects, OnAnything}, {Nowhere, Nowhere}},
    {Id::Copy, {OnObjects, OnAnything}, {OnObjects, OnAnything}, {OnObjects, OnAnything}},
    {Id::Paste, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::SelectBoxText, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Everywhere, Everywhere}},
    {Id::SelectActiveText, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Everywhere, Everywhere}},
    {Id::CopyPageBackground, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Everywhere, Everywhere}},
    // Characters and paragraphs: on a text, in edit mode only (a read-only
    // editor gives the commands nothing to change).
    {Id::Font, {OnText, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::Bold, {OnText, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::Italic, {OnText, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::ScriptNormal, {OnText, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::Superscript, {OnText, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::Subscript, {OnText, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::AlignLeft, {OnText, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::AlignCenter, {OnText, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::AlignRight, {OnText, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::Justify, {OnText, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::Bullets, {OnText, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::Numbers, {OnText, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::DecreaseIndent, {OnText, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::IncreaseIndent, {OnText, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::Reformat, {OnText, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    // Linking the text: on a selection (or a linked caret, not in this
    // table), in edit mode; what acts on the link at the caret waits for one.
    {Id::LinkButton, {Nowhere, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::LinkSelection, {Nowhere, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::EmailLink, {Nowhere, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::SpecialLink, {Nowhere, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::CartLink, {Nowhere, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::SelfLink, {Nowhere, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    // The quick special links also link a picture, as one character of its
    // text, and a zone.
    {Id::QuickLinkCover, {"----EE---", "-EEEEE---"}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::LinkExternalFile, {OnText, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::LinkEmbeddedFile, {OnText, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::LinkFollowingPage, {OnText, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::LinkProperties, {Nowhere, Nowhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::FollowLinkAtCaret, {Nowhere, Nowhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::RemoveLink, {Nowhere, Nowhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    // The items of the link menus: the menu opens on a link.
    {Id::SpecialLinkProperties, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::FileLinkProperties, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::FollowSpecialLink, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::FollowFileLink, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::RemoveSpecialLink, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::RemoveFileLink, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    // Pictures and zones in edit mode; what acts on their link waits for one.
    {Id::PictureLink, {"----EE---", "----EE---"}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::PictureSpecialLink, {"----EE---", "----EE---"}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::PictureLinkProperties, {Nowhere, Nowhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::FollowPictureLink, {Nowhere, Nowhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::RemovePictureLink, {Nowhere, Nowhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::ZoneLink, {"-----E---", "-----E---"}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::ZoneSpecialLink, {"-----E---", "-----E---"}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::ZoneLinkProperties, {Nowhere, Nowhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::ZoneAnchorLink, {Nowhere, Nowhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::FollowZoneLink, {Nowhere, Nowhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::RemoveZoneLink, {Nowhere, Nowhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    // The page's properties in edit mode, a picture's on the picture or its zones.
    {Id::PageProperties, {Everywhere, Everywhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::PageHead, {Everywhere, Everywhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::PageInFrame, {Everywhere, Everywhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::PageHeaderFooter, {Everywhere, Everywhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::PageSlides, {Everywhere, Everywhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::ImageProperties, {OnPicture, OnPicture}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::ImageRollover, {OnPicture, OnPicture}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::InsertPicture, {OnText, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::EditPicture, {OnPicture, OnPicture}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    // The styles of the document and the layout of the page shown, whatever
    // is selected; the caret paragraph's style on a text only. Not in
    // help-viewer mode.
    {Id::StyleList, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::ParagraphStyle, {OnText, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::NewStyle, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::FrameSetProperties, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    // The table commands: on a table or a cell of one, in edit mode.
    {Id::TableProperties, {OnTable, OnTable}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::TableAddRowsColumns, {OnTable, OnTable}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    // The commands on an existing object, in edit mode: sizes and zones of a
    // picture, a zone's deletion and stacking (an inline picture does not
    // stack), the table's selection and single rows and columns (deletion
    // needs more than one: see below). Saving a picture's file works in
    // every mode; the handler finds the picture.
    {Id::ImageHalfSize, {OnPicture, OnPicture}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::ImageFullSize, {OnPicture, OnPicture}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::AddZone, {OnPicture, OnPicture}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::DeleteZone, {OnZone, OnZone}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::ToBack, {OnZone, OnZone}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::ToFront, {OnZone, OnZone}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::SaveImageAs, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Everywhere, Everywhere}},
    {Id::SelectTable, {OnTable, OnTable}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::AddColumn, {OnTable, OnTable}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::AddRow, {OnTable, OnTable}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::DeleteRow, {Nowhere, Nowhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::DeleteColumn, {Nowhere, Nowhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    // The object menus' commands find their object themselves: properties in
    // edit mode, a button's link and a floating frame's way back in every
    // mode, the referred page and the floating frame's dialog and page
    // outside help-viewer mode.
    {Id::InputObjectProperties, {Everywhere, Everywhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::ButtonProperties, {Everywhere, Everywhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::SimpleObjectProperties, {Everywhere, Everywhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::FollowButtonLink, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Everywhere, Everywhere}},
    {Id::GoToReferredPage, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::FloatingBack, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Everywhere, Everywhere}},
    {Id::FloatingProperties, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::EditFloatingPage, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    // The album, the page list and page deletion: in edit mode, whatever is selected.
    {Id::Album, {Everywhere, Everywhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::PageList, {Everywhere, Everywhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::DeletePages, {Everywhere, Everywhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    // The insertion commands: in edit mode, on a text.
    {Id::InsertTable, {OnText, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::InsertFormStart, {OnText, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::InsertFormField, {OnText, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::InsertMultimedia, {OnText, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::InsertGenericObject, {OnText, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::InsertCustomComponent, {OnText, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::InsertFlash, {OnText, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::InsertHtml, {OnText, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::InsertRemark, {OnText, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::InsertWindowLauncher, {OnText, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::InsertFloatingFrame, {OnText, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::InsertAnchor, {OnText, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::InsertSymbol, {OnText, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    // The gallery makes pages from the one shown, whatever is selected in it.
    {Id::InsertGallery, {Everywhere, Everywhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    // A new form button goes into a text.
    {Id::InsertFormButton, {OnText, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    // The searches work in every mode, also in help-viewer mode; replacing
    // only in edit mode.
    {Id::KeywordSearchButton, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Everywhere, Everywhere}},
    {Id::KeywordSearch, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Everywhere, Everywhere}},
    {Id::SearchWithOperators, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Everywhere, Everywhere}},
    {Id::Search, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Everywhere, Everywhere}},
    {Id::SearchAndReplace, {Everywhere, Everywhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::RepeatSearchInPage, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Everywhere, Everywhere}},
    {Id::RepeatSearchInHypertext, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Everywhere, Everywhere}},
    // The modes switch outside the help viewer; cover, summary, the frames
    // view, reloading and printing the frame work in it too. The frame-set
    // button and the commands on the current page's frames, tree, header
    // and footer are the author's; the next slide waits for one.
    {Id::EditMode, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::ReadOnlyMode, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::CoverPage, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Everywhere, Everywhere}},
    {Id::SummaryPage, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Everywhere, Everywhere}},
    {Id::ShowFrames, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Everywhere, Everywhere}},
    {Id::ShowFramesItem, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Everywhere, Everywhere}},
    {Id::FrameSetPropertiesButton, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::EditFrameAlone, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::PrintFrame, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Everywhere, Everywhere}},
    {Id::PageTree, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::ReloadPage, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Everywhere, Everywhere}},
    {Id::GoToHeader, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::GoToFooter, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::NoHeader, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::NoFooter, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::NextSlide, {Nowhere, Nowhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    // Pages: a page to show is chosen in any mode but the help viewer's; the
    // steps, new and pasted pages in edit mode; a template is copied from
    // whatever is selected (the command says when nothing is).
    {Id::ChoosePage, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::PagePlus, {Everywhere, Everywhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::PageMinus, {Everywhere, Everywhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::NewPage, {Everywhere, Everywhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::PastePage, {Everywhere, Everywhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::PasteFromTemplate, {Everywhere, Everywhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::CopyToTemplate, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    // The tools' dialogs work on the whole window whatever is selected, not
    // in help-viewer mode; the about box also there.
    {Id::WordCount, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::Toolbars, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::WindowList, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::About, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Everywhere, Everywhere}},
    // The program options and the spelling checks: not in help-viewer mode.
    // The checks are there also without an open speller, to say why there
    // is none.
    {Id::ProgramOptions, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::SpellCheckPage, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::SpellCheckHypertext, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    // The hypertext searches and the link exploration: in edit mode,
    // whatever is selected.
    {Id::HypertextSearches, {Everywhere, Everywhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::LinkExploration, {Everywhere, Everywhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    // The keywords window and the slides work on the page in edit mode,
    // whatever is selected; the index goes into a text.
    {Id::PageKeywords, {Everywhere, Everywhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::Slides, {Everywhere, Everywhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::InsertIndex, {OnText, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    // The hypertext's options work on the whole document in edit mode.
    {Id::HypertextProperties, {Everywhere, Everywhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::HypertextPasswords, {Everywhere, Everywhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    // The plug-in buttons work on the text or the picture edited; the items
    // that look for plug-ins open a web page in any mode but the help viewer.
    {Id::TextPluginButton, {OnText, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::ObjectPluginButton, {OnText, OnText}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::ImagePluginButton, {OnPicture, OnPicture}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::FindTextPlugins, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::FindImagePlugins, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::FindObjectPlugins, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::FindLinkPlugins, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    // The skin, the remarks panel and the export options work on the whole
    // window, not in help-viewer mode; the frame layouts of the frame menus
    // in edit mode only, the Format menu's item wherever that menu is shown.
    {Id::Skin, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::ShowRemarks, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::SaveFrameLayout, {Everywhere, Everywhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::LoadFrameLayoutAsked, {Everywhere, Everywhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::LoadFrameLayout, {Everywhere, Everywhere}, {Nowhere, Nowhere}, {Nowhere, Nowhere}},
    {Id::LoadFrameLayoutMenu, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::ExportOptions, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::ExportOptionsPreview, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::BrowserOptions, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    // Help and the program's web pages answer in every mode, the help
    // viewer's too; the examples, their editing and the presentation are for
    // the authoring window only. The e-mail options and the debugger switch
    // work in every mode.
    {Id::Debugger, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Everywhere, Everywhere}},
    {Id::EmailOptions, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Everywhere, Everywhere}},
    {Id::PrototypeLibrary, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::HelpContents, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Everywhere, Everywhere}},
    {Id::HelpSearch, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Everywhere, Everywhere}},
    {Id::QuickPresentation, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::Examples, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::Forum, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Everywhere, Everywhere}},
    {Id::ExamplesInEditor, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::Help, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Everywhere, Everywhere}},
    {Id::OnlineHelp, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Everywhere, Everywhere}},
    {Id::OtherPrograms, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Everywhere, Everywhere}},
    {Id::ContactUs, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Everywhere, Everywhere}},
    {Id::DownloadImageEditing, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Everywhere, Everywhere}},
    // Publishing through the server extension, whatever is selected; not in
    // help-viewer mode.
    {Id::PublishServer, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::TakeFromServer, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::ServerConfiguration, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::ServerPassword, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    // Publishing by FTP works on the whole document, not in help-viewer mode.
    {Id::PublishFtp, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::PublishFtpPage, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::FtpTransferDocument, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::FtpGeneric, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
    {Id::FtpConfigurations, {Everywhere, Everywhere}, {Everywhere, Everywhere}, {Nowhere, Nowhere}},
};

const char* modeName(WindowMode mode) {
  switch (mode) {
    case WindowMode::Edit: return "edit";
    case WindowMode::Preview: return "preview";
    case WindowMode::Help: return "help";
  }
  return "?";
}

TEST(CommandStatusTest, EachCommandByClassAndModeAsItsRulesSay) {
  std::set<Id> covered;
  for (const Row& row : StatusTable) {
    covered.insert(row.command);
    const MainCommandEntry& entry = commandEntry(row.command);
    for (const WindowMode mode : AllWindowModes) {
      const Expected& expected =
          mode == WindowMode::Edit ? row.edit : mode == WindowMode::Preview ? row.preview : row.help;
      for (const bool active : {false, true}) {
        std::string shown;
        for (const SelectionClass selection : AllSelectionClasses) {
          CommandContext context;
          context.Selection = selection;
          context.Mode = mode;
          context.HasSelection = active && isTextClass(selection);
          context.CanUndo = active;
          shown += statusOf(entry, context).Enabled ? 'E' : '-';
        }
        EXPECT_EQ(shown, active ? expected.active : expected.quiet)
            << nameOf(entry) << " in " << modeName(mode) << (active ? " with a selection" : " at rest");
      }
    }
  }
  EXPECT_EQ(covered.size(), static_cast<std::size_t>(Id::Count)) << "a command without its row";
}

TEST(CommandStatusTest, StackingNeedsAFreePictureAndDeletionASecondRowOrColumn) {
  CommandContext context;
  context.Selection = SelectionClass::Picture;
  EXPECT_FALSE(statusOf(commandEntry(Id::ToBack), context).Enabled);
  context.PictureFreePlaced = true;
  EXPECT_TRUE(statusOf(commandEntry(Id::ToBack), context).Enabled);
  EXPECT_TRUE(statusOf(commandEntry(Id::ToFront), context).Enabled);

  struct Case {
    int rows, columns;
    bool row, column;
  };
  context.Selection = SelectionClass::TableCellBox;
  for (const Case& c : {Case{1, 1, false, false}, Case{2, 1, true, false}, Case{1, 3, false, true}}) {
    context.TableRows = c.rows;
    context.TableColumns = c.columns;
    EXPECT_EQ(statusOf(commandEntry(Id::DeleteRow), context).Enabled, c.row) << c.rows << "x" << c.columns;
    EXPECT_EQ(statusOf(commandEntry(Id::DeleteColumn), context).Enabled, c.column) << c.rows << "x" << c.columns;
  }
  // The table itself has no cell to delete at.
  context.Selection = SelectionClass::Table;
  EXPECT_FALSE(statusOf(commandEntry(Id::DeleteRow), context).Enabled);
}

TEST(CommandStatusTest, ACutHoldsCutAndCopyOffWhateverIsSelected) {
  for (const SelectionClass selection : AllSelectionClasses) {
    CommandContext context;
    context.Selection = selection;
    context.HasSelection = true;
    context.ClipboardHeld = true;
    EXPECT_FALSE(statusOf(commandEntry(Id::Cut), context).Enabled);
    EXPECT_FALSE(statusOf(commandEntry(Id::Copy), context).Enabled);
    EXPECT_TRUE(statusOf(commandEntry(Id::Paste), context).Enabled);
  }
}

TEST(CommandStatusTest, TheTogglesAreDownAsTheTextAtTheCaretIs) {
  struct Case {
    const char* name;
    std::optional<TextFacts> text;
    std::set<Id> down;
  };
  const Case cases[] = {
      {"bold italic centred bullets", TextFacts{3, 2, 10}, {Id::Bold, Id::Italic, Id::AlignCenter, Id::Bullets}},
      {"underlined justified numbered", TextFacts{4, 3, 6}, {Id::Justify, Id::Numbers}},
      {"plain left", TextFacts{0, 0, 0}, {Id::AlignLeft}},
      {"right", TextFacts{1, 1, 0}, {Id::Bold, Id::AlignRight}},
      {"linked", TextFacts{0, 0, 0, static_cast<int>(TOggettiHel::speclink), 1}, {Id::AlignLeft, Id::LinkButton}},
      {"no caret", std::nullopt, {}},
  };
  // These follow the mode and the view, not the text (below).
  const std::set<Id> notOfText{Id::EditMode, Id::ReadOnlyMode, Id::ShowFrames, Id::ShowFramesItem, Id::PageTree};
  for (const Case& c : cases) {
    for (const WindowMode mode : AllWindowModes) {
      CommandContext context;
      context.Selection = SelectionClass::TextBox;
      context.Mode = mode;
      context.Text = c.text;
      for (const MainCommandEntry& entry : mainCommands()) {
        if (notOfText.count(entry.Id)) continue;
        EXPECT_EQ(statusOf(entry, context).Checked, c.down.count(entry.Id) == 1)
            << c.name << ": " << nameOf(entry) << " in " << modeName(mode);
      }
    }
  }
}

TEST(CommandStatusTest, APictureOrZoneChecksTheLinkItemOfItsLink) {
  struct Case {
    const char* name;
    int kind, subtype;
    bool plain, special;
  };
  const int special = static_cast<int>(TOggettiHel::speclink);
  const Case cases[] = {
      {"no link", -1, 0, false, false},
      {"page", static_cast<int>(TOggettiHel::testoHtml), 0, true, false},
      {"special", special, 1, false, true},
      {"plug-in", special, 10, false, false},  // its own item is the plug-in menu's
  };
  for (const Case& c : cases) {
    for (const auto& [selection, link, specialLink] :
         {std::tuple{SelectionClass::Picture, Id::PictureLink, Id::PictureSpecialLink},
          std::tuple{SelectionClass::Zone, Id::ZoneLink, Id::ZoneSpecialLink}}) {
      CommandContext context;
      context.Selection = selection;
      context.ObjectLinked = context.PictureLinked = c.kind >= 0;
      context.ObjectLinkKind = context.PictureLinkKind = c.kind;
      context.ObjectLinkSubtype = context.PictureLinkSubtype = c.subtype;
      EXPECT_EQ(statusOf(commandEntry(link), context).Checked, c.plain) << c.name;
      EXPECT_EQ(statusOf(commandEntry(specialLink), context).Checked, c.special) << c.name;
      EXPECT_TRUE(statusOf(commandEntry(specialLink), context).Enabled) << c.name;
    }
  }
}

// With a zone active the picture's items (its menu, its toolbar button) act
// on the zone's picture: they show and follow the picture's link, the zone's
// items the zone's. An unchecked "Definisci collegamento..." that took the
// picture's link off, or a "Rimuovi collegamento" that removed nothing, would
// mislead the author.
TEST(CommandStatusTest, WithAZoneActiveThePictureItemsShowThePicturesLink) {
  const int page = static_cast<int>(TOggettiHel::testoHtml);
  const int special = static_cast<int>(TOggettiHel::speclink);
  struct Case {
    const char* name;
    int zoneKind, pictureKind;
  };
  const Case cases[] = {
      {"picture linked, zone not", -1, page},
      {"zone linked, picture not", page, -1},
      {"zone special, picture plain", special, page},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandContext context;
    context.Selection = SelectionClass::Zone;
    context.ObjectLinked = c.zoneKind >= 0;
    context.ObjectLinkKind = c.zoneKind;
    context.ObjectLinkSubtype = 1;
    context.PictureLinked = c.pictureKind >= 0;
    context.PictureLinkKind = c.pictureKind;
    context.PictureLinkSubtype = 1;
    EXPECT_EQ(statusOf(commandEntry(Id::PictureLink), context).Checked, c.pictureKind == page);
    EXPECT_EQ(statusOf(commandEntry(Id::PictureSpecialLink), context).Checked, c.pictureKind == special);
    for (const Id item : {Id::PictureLinkProperties, Id::FollowPictureLink, Id::RemovePictureLink})
      EXPECT_EQ(statusOf(commandEntry(item), context).Enabled, c.pictureKind >= 0);
    EXPECT_EQ(statusOf(commandEntry(Id::ZoneLink), context).Checked, c.zoneKind == page);
    EXPECT_EQ(statusOf(commandEntry(Id::ZoneSpecialLink), context).Checked, c.zoneKind == special);
    EXPECT_EQ(statusOf(commandEntry(Id::RemoveZoneLink), context).Enabled, c.zoneKind >= 0);
  }
}

TEST(CommandStatusTest, OnlyNewExportPreviewAndTheDefaultOrderAreHiddenInHelpViewerMode) {
  // Exporting HTML or WinHelp alone is kept for callers, never offered.
  // The old help entries and the debugger switch are hidden too; the
  // examples in the editor and the picture editor's download wait for their
  // facts (below).
  const std::set<Id> neverShown{Id::ExportHtml,        Id::ExportWinHelp, Id::LinkExternalFile, Id::LinkEmbeddedFile,
                                Id::LinkFollowingPage, Id::PrintFrame,    Id::NoHeader,         Id::NoFooter,
                                Id::HypertextPasswords, Id::Debugger,     Id::HelpContents,     Id::HelpSearch,
                                Id::Examples,          Id::ExamplesInEditor, Id::DownloadImageEditing,
                                Id::CdRomTemporaryFolder, Id::TakeFromServer};
  const std::set<Id> hiddenInHelp{Id::FileNew, Id::FindFile, Id::NewFromTemplate, Id::ImportPages, Id::ImportTextFiles,
                                  Id::ImportCsvCatalogue, Id::ExportPages, Id::ExportHtmlHelp, Id::ExportJavaHelp,
                                  Id::PreviewPage, Id::PreviewAll, Id::DefaultPageOrder, Id::EditMode, Id::ReadOnlyMode,
                                  Id::QuickPresentation, Id::OtherPrograms, Id::CdRom, Id::PublishServer,
                                  Id::ServerConfiguration, Id::ServerPassword, Id::PublishFtp};
  // Without declared plug-ins their buttons are hidden (main_form_plugins_test).
  const std::set<Id> pluginButtons{Id::TextPluginButton, Id::ImagePluginButton, Id::ObjectPluginButton};
  for (const WindowMode mode : AllWindowModes) {
    CommandContext context;
    context.Mode = mode;
    for (const MainCommandEntry& entry : mainCommands()) {
      // What preview mode hides, it hides by the items' names (mode_items).
      const bool hidden = neverShown.count(entry.Id) || pluginButtons.count(entry.Id) ||
                          (mode == WindowMode::Help && hiddenInHelp.count(entry.Id));
      EXPECT_EQ(statusOf(entry, context).Visible, !hidden) << nameOf(entry) << " in " << modeName(mode);
    }
  }
  CommandContext context;
  context.ExamplesIndexFound = true;
  context.NoPictureProgram = true;
  EXPECT_TRUE(statusOf(commandEntry(Id::ExamplesInEditor), context).Visible);
  EXPECT_TRUE(statusOf(commandEntry(Id::DownloadImageEditing), context).Visible);
}

// What a window lends the handlers of its own widgets, recorded.
struct RecordingWidgets : WindowWidgets {
  QStringList calls;
  bool updating = false;
  bool debugger = false;
  bool UpdatingControls() const override { return updating; }
  QAction* CommandAction(MainCommand) const override { return nullptr; }
  QMenu* ContextMenu(const char*) const override { return nullptr; }
  bool Dispatch(MainCommand) override { return false; }
  TAEHset& Document() const override { throw std::logic_error("no document"); }
  TInsiemeCornici& FrameSet() const override { throw std::logic_error("no editor"); }
  QString ParagraphStyleShown() const override { return {}; }
  void SwitchEditMode() override { calls << QStringLiteral("edit mode"); }
  void FlipReadOnly() override { calls << QStringLiteral("read-only"); }
  void FlipPageTree() override { calls << QStringLiteral("page tree"); }
  void DropPluginMenu(const char* button) override { calls << QString::fromLatin1(button); }
  bool& DebuggerOn() override { return debugger; }
  void CloseWindow() override { calls << QStringLiteral("close"); }
};

TEST(CommandTableTest, TheHandlersReachTheWindowsOwnWidgetsThroughWhatItLends) {
  MainServices services;
  RecordingWidgets widgets;
  services.Widgets = &widgets;
  for (const Id id : {Id::EditMode, Id::ReadOnlyMode, Id::PageTree, Id::TextPluginButton, Id::ImagePluginButton,
                      Id::ObjectPluginButton, Id::FileExit})
    commandEntry(id).Run(services);
  EXPECT_EQ(widgets.calls, QStringList({"edit mode", "read-only", "page tree", "BPluginText", "BPluginImg",
                                        "BPluginObj", "close"}));
  // While the window sets its toggles from the text, a toggle's handler
  // leaves the text alone (no editing service is asked).
  widgets.updating = true;
  for (const Id id : {Id::Bold, Id::Italic, Id::AlignCenter, Id::Bullets, Id::Numbers, Id::LinkButton})
    commandEntry(id).Work(services);
}

// --- the window -----------------------------------------------------------------------------------

class MainCommandsTest : public MainFormFixture {};

TEST_F(MainCommandsTest, TheWindowsItemsAreMadeFromTheTable) {
  auto form = start();
  for (const MainCommandEntry& entry : mainCommands()) {
    QAction* action = form->commandAction(entry.Id);
    ASSERT_NE(action, nullptr) << nameOf(entry);
    EXPECT_EQ(action->text(), QString::fromUtf8(entry.Caption)) << nameOf(entry);
    if (!entry.Name) continue;
    EXPECT_EQ(action->objectName(), entry.Name);
    // The window's member of that name holds the command's own action.
    const auto members = TMainForm::actionMembers();
    const auto member = std::find_if(members.begin(), members.end(), [&entry](const auto& m) {
      return std::strcmp(m.Name, entry.Name) == 0;
    });
    ASSERT_NE(member, members.end()) << nameOf(entry);
    EXPECT_EQ(form.get()->*member->Member, action) << nameOf(entry);
    EXPECT_EQ(action->isCheckable(), entry.Toggles != Toggle::No) << nameOf(entry);
  }
  // Every member the window fills by name holds the item of that name.
  for (const auto& member : TMainForm::actionMembers()) {
    ASSERT_NE(form.get()->*member.Member, nullptr) << member.Name;
    EXPECT_EQ((form.get()->*member.Member)->objectName(), member.Name);
  }
  for (const auto& member : TMainForm::menuMembers()) {
    ASSERT_NE(form.get()->*member.Member, nullptr) << member.Name;
    EXPECT_EQ((form.get()->*member.Member)->objectName(), member.Name);
    EXPECT_EQ(form->ContextMenu(member.Name), form.get()->*member.Member);
  }
  for (const auto& member : TMainForm::toolbarMembers()) {
    ASSERT_NE(form.get()->*member.Member, nullptr) << member.Name;
    EXPECT_EQ((form.get()->*member.Member)->objectName(), member.Name);
  }
  // The context menus' items run their command under names of their own.
  QAction* cut = form->PopupMenuTabella->findChild<QAction*>(QStringLiteral("Taglia3"));
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->text(), "&Taglia");
  type(*form, QStringLiteral("taglia"));
  TAEHbox* b = box(*form);
  const int p = b->GetSelStart().paragraph;
  b->SetSelection({p, 0}, {p, 6});
  form->Feedback->RefreshTextControls();
  EXPECT_TRUE(cut->isEnabled());
  cut->trigger();
  EXPECT_EQ(stored(*form).find("taglia"), std::string::npos);
  EXPECT_FALSE(cut->isEnabled());
  EXPECT_FALSE(form->EditCutItem->isEnabled());
}

TEST_F(MainCommandsTest, TheItemsFollowTheSelectionTheModeAndEachCommand) {
  auto form = start();
  type(*form, QStringLiteral("grassetto e no"));
  TAEHbox* b = box(*form);
  const int p = b->GetSelStart().paragraph;

  // A command: bold on the selection, and its button down.
  b->SetSelection({p, 0}, {p, 9});
  form->Feedback->RefreshTextControls();
  EXPECT_FALSE(form->BoldButton->isChecked());
  form->BoldButton->trigger();
  EXPECT_TRUE(form->BoldButton->isChecked());
  EXPECT_TRUE(form->EditUndoItem->isEnabled());

  // A selection change (the caret moved by a key): in the plain text the
  // button is up, back in the bold text down.
  b = box(*form);
  b->setFocus();
  b->SetSelection({p, 12}, {p, 12});
  QTest::keyClick(b, Qt::Key_Right);
  settle();
  EXPECT_FALSE(form->BoldButton->isChecked());
  b->SetSelection({p, 2}, {p, 2});
  QTest::keyClick(b, Qt::Key_Right);
  settle();
  EXPECT_TRUE(form->BoldButton->isChecked());

  // Undo takes the last step back, and nothing is left to undo: the command
  // leaves its items disabled, and its key does nothing more.
  for (int i = 0; i < 100 && aeh::UndoList(*form->mainAEHset).CanUndo(); ++i) form->Editing->Undo();
  settle();
  ASSERT_FALSE(aeh::UndoList(*form->mainAEHset).CanUndo());
  EXPECT_FALSE(form->EditUndoItem->isEnabled());
  EXPECT_FALSE(form->UndoDrop->isEnabled());
  EXPECT_TRUE(form->FormKeyDown(Qt::Key_Z, Qt::ControlModifier));
  EXPECT_FALSE(form->dispatch(Id::Undo));

  // A mode change: a document with an edit password opens read-only, and
  // the formatting commands have nothing to change; a new one is edited.
  EXPECT_TRUE(form->Carattere1->isEnabled());
  const QString protectedFile = folder.filePath(QStringLiteral("protetto.aeh"));
  {
    const aeh::DocumentHandle docHandle = aeh::MakeDocument();
    TAEHset& doc = *docHandle;
    aeh::New(doc);
    aeh::Header(doc).setU8(hdr::ReadOnly, 1);
    aeh::Header(doc).setStr(hdr::EditPassword, 16, "segreto");
    ASSERT_TRUE(aeh::SaveToFile(doc, protectedFile));
  }
  form->Session->OpenFile(protectedFile, false);
  settle();
  ASSERT_TRUE(form->Editor->ReadOnly);
  for (QAction* action : {form->Carattere1, form->BoldButton, form->CenterAlign, form->Riformatta1})
    EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
  // Paste is an item of edit mode; copy stays.
  EXPECT_FALSE(form->EditPasteItem->isVisible());
  EXPECT_TRUE(form->EditCopyItem->isVisible());
  form->Session->FileNew();
  settle();
  ASSERT_FALSE(form->Editor->ReadOnly);
  EXPECT_TRUE(form->Carattere1->isEnabled());
  EXPECT_TRUE(form->BoldButton->isEnabled());
}

TEST_F(MainCommandsTest, InHelpViewerModeWhatDoesNotRunThereIsDisabledAndNewIsHidden) {
  auto form = start({QStringLiteral("/HELP")});
  ASSERT_TRUE(form->FHelpMode);
  EXPECT_FALSE(form->FileNewItem->isVisible());
  EXPECT_FALSE(form->EditMenu->menuAction()->isVisible());
  EXPECT_FALSE(form->Formato1->menuAction()->isVisible());
  EXPECT_TRUE(form->FileMenu->menuAction()->isVisible());
  for (QAction* action : {form->FileSaveItem, form->FileSaveAsItem, form->Salvacomemodello1, form->EditCutItem,
                          form->EditPasteItem, form->EditUndoItem, form->BoldButton, form->Carattere1})
    EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
  for (QAction* action : {form->FileOpenItem, form->FileExitItem, form->Selezionabrano1})
    EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
  // A command that does not run there does nothing, also when its handler
  // is called.
  saveAs = folder.filePath(QStringLiteral("salvato.aeh"));
  form->Session->FileSave();
  form->Session->FileSaveAs();
  EXPECT_FALSE(QFile::exists(saveAs));
}

// The undo list drops down from the toolbar's button, or from the window
// when the toolbar is hidden, and disables what it dropped from as it
// closes: the window takes it back whatever was chosen. Closed with steps
// left, the window stayed disabled, menus and all, and the button stayed
// grey with steps to undo.
TEST_F(MainCommandsTest, TheUndoListGivesBackWhatItDroppedFromWhileStepsAreLeft) {
  auto form = start();
  type(*form, QStringLiteral("uno"));
  enter(*form);
  type(*form, QStringLiteral("due"));
  TAEHundoList& undo = aeh::UndoList(*form->mainAEHset);
  ASSERT_GE(undo.UndoCount(), 3);
  // Acts on the list once it shows: it opens inside the command, after
  // whatever events the command lets through first.
  const auto onList = [](std::function<void(QWidget*)> act) {
    auto* poll = new QTimer;
    const QDeadlineTimer deadline(10000);
    QObject::connect(poll, &QTimer::timeout, [poll, act, deadline] {
      QWidget* list = QApplication::activePopupWidget();
      if (!list && !deadline.hasExpired()) return;
      poll->stop();
      poll->deleteLater();
      if (list) act(list);
      else ADD_FAILURE() << "the undo list never showed";
    });
    poll->start(1);
  };
  const auto closeWith = [&onList](int key) {
    onList([key](QWidget* list) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(list, &press);
    });
  };
  const auto dropButton = [&form]() -> QWidget* {
    for (QObject* o : form->UndoDrop->associatedObjects()) {
      auto* w = qobject_cast<QWidget*>(o);
      if (w && w->inherits("QToolButton") && w->isVisible()) return w;
    }
    return nullptr;
  };

  form->ToolbarFile->setVisible(false);
  settle();
  ASSERT_EQ(dropButton(), nullptr);
  const int steps = undo.UndoCount();
  closeWith(Qt::Key_Escape);
  form->UndoDrop->trigger();
  settle();
  EXPECT_EQ(undo.UndoCount(), steps);
  EXPECT_TRUE(form->isEnabled()) << "the list dropped from the window";
  EXPECT_TRUE(form->EditUndoItem->isEnabled());

  form->ToolbarFile->setVisible(true);
  settle();
  QWidget* button = dropButton();
  ASSERT_NE(button, nullptr);
  for (int key : {Qt::Key_Escape, Qt::Key_Return}) {
    closeWith(key);
    form->UndoDrop->trigger();
    settle();
    ASSERT_TRUE(undo.CanUndo());
    EXPECT_TRUE(button->isEnabled()) << "closed with key " << key;
    EXPECT_TRUE(form->isEnabled());
  }
  EXPECT_EQ(undo.UndoCount(), steps - 1) << "Return undid the newest step";

  // The last steps undone: the button follows the list, now empty.
  onList([](QWidget* list) {
    for (int i = 0; i < 20; ++i) {
      QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
      QApplication::sendEvent(list, &down);
    }
    QKeyEvent accept(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(list, &accept);
  });
  form->UndoDrop->trigger();
  settle();
  EXPECT_FALSE(undo.CanUndo());
  EXPECT_FALSE(button->isEnabled());
  EXPECT_TRUE(form->isEnabled());
}

} // namespace
