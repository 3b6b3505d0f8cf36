#pragma once
// The reader's commands as data, built and run as the authoring program's
// are (foundation/widgets/command_table.h): one entry per command, the menus,
// the toolbar and the page's context menu as lists of identities. The window
// runs every command through its entry under its rules and sets what every
// command's items show in one status pass after every page change and
// command (TMainForm::updateCommandStatus), from the facts it gathers once
// (ReaderCommandContext).
//
// How to add a command: its identity below; its entry in the table of
// reader_commands.cpp (component name, the window's member, caption, icon,
// keys, rules, toggle, status function, work: a call of the service that
// does it, reader_services.h); its place in the menus or the toolbar there;
// its row in the status test of
// tests/reader_widgets/reader_commands_test.cpp.

#include "foundation/widgets/command_table.h"

#include <span>
#include <vector>

class TMainForm;

enum class ReaderCommand {
  // File: opening, the publication's updates, printing, leaving
  FileOpen,
  AutomaticUpdate,
  SemiAutomaticUpdate,
  PrinterSetup,
  PageMargins,
  Print,
  PrintCurrent,
  PrintAll,
  PrintOptions,
  FileExit,
  // Copying and selecting
  Copy,
  SelectText,
  SelectBoxText,
  CopyBackground,
  SaveImageAs,
  FollowLink,
  FloatingBack,
  // Searching
  Search,
  RepeatSearchInPage,
  RepeatSearchInHypertext,
  KeywordSearch,
  SearchWithOperators,
  KeywordSearchButton,
  // The hypertext: cover and summary, frames, remarks, zoom, the visited pages
  CoverPage,
  SummaryPage,
  ShowFrames,
  ShowFramesButton,
  ShowRemarks,
  ZoomIn,
  ZoomOut,
  Back,
  Forward,
  // The window and the about box
  Resize,
  Skin,
  About,
  EmailOptions,
  Count
};

// The facts the reader's status functions answer from.
struct ReaderCommandContext {
  // A page of the publication is shown.
  bool PageShown = false;
  // The visited pages hold one before and one after the current one.
  bool CanGoBack = false;
  bool CanGoForward = false;
  // The publication names the folder its updates come from.
  bool UpdatesOffered = false;
  // The pages are shown with their frame sets.
  bool FramesShown = true;
  // The remarks pane is shown.
  bool RemarksShown = false;
  // The text engine's zoom, in tenths.
  int Zoom = 10;
  // The window is neither maximised nor full screen.
  bool WindowNormal = true;
  // The page's context menu was opened on a picture or one of its zones.
  bool MenuOnPicture = false;
  // It was opened on a linked picture, a linked zone or a form button.
  bool MenuOnLink = false;
  // It was opened on a floating frame or on what the frame shows.
  bool MenuOnFloating = false;
};

using ReaderCommandEntry = CommandEntry<TMainForm, ReaderCommand, ReaderCommandContext>;
using ReaderCommandItem = CommandLayoutItem<TMainForm, ReaderCommand>;
using ReaderMenuLayout = CommandMenuLayout<TMainForm, ReaderCommand>;
using ReaderToolbarLayout = CommandToolbarLayout<TMainForm, ReaderCommand>;

std::span<const ReaderCommandEntry> readerCommands();
const ReaderCommandEntry& readerCommandEntry(ReaderCommand id);
// The entry's status under its rules.
CommandStatus statusOf(const ReaderCommandEntry& entry, const ReaderCommandContext& context);

// The menu bar, left to right.
const std::vector<ReaderMenuLayout>& readerMenus();
// The toolbar "Principale".
const ReaderToolbarLayout& readerToolbar();
// The page's context menu.
const ReaderMenuLayout& readerPageMenu();
