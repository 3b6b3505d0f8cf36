#pragma once
// The main window's commands as data: one entry per command (its identity,
// component name, caption, icon, keys, the rules it runs by, its status
// function and its handler), and the menus, toolbars and context menus as
// lists of identities. The window builds its actions, menus and toolbars
// from these lists, runs every command through its entry and asks every
// entry's status function in one pass after each selection change, mode
// change and command (TMainForm::updateCommandStatus). How to add a command
// is written at the head of main_commands.cpp.

#include "foundation/widgets/command_table.h"
#include "mainwindow/command_status.h"

#include <span>
#include <vector>

class TMainForm;

enum class MainCommand {
  // File
  FileNew,
  FileOpen,
  FileSave,
  FileSaveAs,
  SaveAsTemplate,
  FileExit,
  FindFile,
  NewFromTemplate,
  // Export and preview
  ExportPages,
  ExportHtml,
  ExportWinHelp,
  ExportHtmlHelp,
  ExportJavaHelp,
  PreviewPage,
  PreviewAll,
  // Printing
  Print,
  PrintAll,
  DefaultPageOrder,
  PrinterSetup,
  PageMargins,
  // Import
  ImportPages,
  ImportTextFiles,
  ImportCsvCatalogue,
  // Clipboard, undo, selection
  Undo,
  UndoSeveral,
  Cut,
  Copy,
  Paste,
  SelectBoxText,
  SelectActiveText,
  CopyPageBackground,
  // Characters
  Font,
  Bold,
  Italic,
  ScriptNormal,
  Superscript,
  Subscript,
  // Paragraphs
  AlignLeft,
  AlignCenter,
  AlignRight,
  Justify,
  Bullets,
  Numbers,
  DecreaseIndent,
  IncreaseIndent,
  Reformat,
  // Links of the text
  LinkButton,
  LinkSelection,
  EmailLink,
  LinkExternalFile,
  LinkEmbeddedFile,
  SpecialLink,
  CartLink,
  SelfLink,
  LinkFollowingPage,
  QuickLinkCover,
  LinkProperties,
  SpecialLinkProperties,
  FileLinkProperties,
  FollowLinkAtCaret,
  FollowSpecialLink,
  FollowFileLink,
  RemoveLink,
  RemoveSpecialLink,
  RemoveFileLink,
  // Links of pictures and zones
  PictureLink,
  PictureSpecialLink,
  PictureLinkProperties,
  FollowPictureLink,
  RemovePictureLink,
  ZoneLink,
  ZoneSpecialLink,
  ZoneLinkProperties,
  ZoneAnchorLink,
  FollowZoneLink,
  RemoveZoneLink,
  // Page and picture properties
  PageProperties,
  PageHead,
  PageInFrame,
  PageHeaderFooter,
  PageSlides,
  ImageProperties,
  ImageRollover,
  // Pictures
  InsertPicture,
  EditPicture,
  // Paragraph styles and frame layouts
  StyleList,
  ParagraphStyle,
  NewStyle,
  FrameSetProperties,
  // Tables
  TableProperties,
  TableAddRowsColumns,
  // Pictures, zones, tables, object views and floating frames at work
  ImageHalfSize,
  ImageFullSize,
  AddZone,
  DeleteZone,
  ToBack,
  ToFront,
  SaveImageAs,
  SelectTable,
  AddColumn,
  AddRow,
  DeleteRow,
  DeleteColumn,
  InputObjectProperties,
  ButtonProperties,
  SimpleObjectProperties,
  FollowButtonLink,
  GoToReferredPage,
  FloatingBack,
  FloatingProperties,
  EditFloatingPage,
  // The album of shared objects
  Album,
  PageList,
  DeletePages,
  // Insertion (the Insert menu and the "Inserimenti" toolbar)
  InsertTable,
  InsertFormStart,
  InsertFormField,
  InsertMultimedia,
  InsertGenericObject,
  InsertCustomComponent,
  InsertFlash,
  InsertHtml,
  InsertRemark,
  InsertWindowLauncher,
  InsertFloatingFrame,
  InsertAnchor,
  InsertSymbol,
  InsertGallery,
  // Form buttons
  InsertFormButton,
  // Find, replace and keyword search
  KeywordSearchButton,
  KeywordSearch,
  SearchWithOperators,
  Search,
  SearchAndReplace,
  RepeatSearchInPage,
  RepeatSearchInHypertext,
  // Edit and preview modes, cover and summary, frames and the page view
  EditMode,
  ReadOnlyMode,
  CoverPage,
  SummaryPage,
  ShowFrames,
  ShowFramesItem,
  FrameSetPropertiesButton,
  EditFrameAlone,
  PrintFrame,
  PageTree,
  ReloadPage,
  GoToHeader,
  GoToFooter,
  NoHeader,
  NoFooter,
  NextSlide,
  // Pages: choosing one, stepping, new and pasted pages, templates
  ChoosePage,
  PagePlus,
  PageMinus,
  NewPage,
  PastePage,
  PasteFromTemplate,
  CopyToTemplate,
  // Tools and help: the word count, toolbars and window list dialogs, the
  // about box
  WordCount,
  Toolbars,
  WindowList,
  About,
  // The program options, the spelling of the page and of the hypertext
  ProgramOptions,
  SpellCheckPage,
  SpellCheckHypertext,
  // Hypertext searches and link exploration
  HypertextSearches,
  LinkExploration,
  // Keywords, slides and the index
  PageKeywords,
  Slides,
  InsertIndex,
  // The hypertext's options
  HypertextProperties,
  HypertextPasswords,
  // Plug-in programs: the drop-down buttons, and the items that look for
  // plug-ins where none of a kind is declared
  TextPluginButton,
  ImagePluginButton,
  ObjectPluginButton,
  FindTextPlugins,
  FindImagePlugins,
  FindObjectPlugins,
  FindLinkPlugins,
  // Skins, page remarks, frame layouts and the HTML export options
  Skin,
  ShowRemarks,
  SaveFrameLayout,
  LoadFrameLayoutAsked,
  LoadFrameLayout,
  LoadFrameLayoutMenu,
  ExportOptions,
  ExportOptionsPreview,
  BrowserOptions,
  // Tools and help: the help hypertext and the examples, the quick
  // presentation, the program's web pages, the e-mail options and the
  // debugger switch
  Debugger,
  EmailOptions,
  PrototypeLibrary,
  HelpContents,
  HelpSearch,
  QuickPresentation,
  Examples,
  Forum,
  ExamplesInEditor,
  Help,
  OnlineHelp,
  OtherPrograms,
  ContactUs,
  DownloadImageEditing,
  // The CD image wizard
  CdRom,
  CdRomTemporaryFolder,
  // Publishing through the server extension (the menu Internet2)
  PublishServer,
  TakeFromServer,
  ServerConfiguration,
  ServerPassword,
  // Publishing by FTP: the whole hypertext, the current page, the document
  // file (and any file), the same as plain FTP, the server configurations.
  PublishFtp,
  PublishFtpPage,
  FtpTransferDocument,
  FtpGeneric,
  FtpConfigurations,
  Count
};

// An entry of the table: its identity, component name (the action's
// objectName, or nullptr for a command that has only the items the context
// menus give names of their own), the window's member that holds the action,
// caption, hint, icons, keys (and the Ctrl key the window takes before its
// controls, TMainForm::FormKeyDown), rules, toggle, status function, and its
// handler: a member of the window that applies the rules itself
// (TMainForm::command) as Run, or the work of a service (EditingCommands,
// LinkEditing...), which the window runs under the rules, as Work.
using MainCommandEntry = CommandEntry<TMainForm, MainCommand, CommandContext>;

std::span<const MainCommandEntry> mainCommands();
const MainCommandEntry& commandEntry(MainCommand id);
// The entry's status under its rules.
CommandStatus statusOf(const MainCommandEntry& entry, const CommandContext& context);

// An item of a menu or toolbar, a menu and a toolbar (command_table.h).
using CommandItem = CommandLayoutItem<TMainForm, MainCommand>;
using MenuLayout = CommandMenuLayout<TMainForm, MainCommand>;
using ToolbarLayout = CommandToolbarLayout<TMainForm, MainCommand>;

// The menu bar, left to right.
const std::vector<MenuLayout>& mainMenus();
// The toolbars of the top dock, in order.
const std::vector<ToolbarLayout>& mainToolbars();
// The editor's context menus.
const std::vector<MenuLayout>& contextMenus();
