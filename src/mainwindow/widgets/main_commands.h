#pragma once
// The main window's commands as data: one entry per command (its identity,
// component name, caption, icon, keys, the rules it runs by, its status
// function and its handler), and the menus, toolbars and context menus as
// lists of identities. The window builds its actions, menus and toolbars
// from these lists, runs every command through its entry and asks every
// entry's status function in one pass after each selection change, mode
// change and command (TMainForm::updateCommandStatus). How to add a command
// is written at the head of main_commands.cpp.

#include "mainwindow/command_status.h"

#include <QKeyCombination>
#include <span>
#include <vector>

class QAction;
class QMenu;
class TMainForm;
class TQoToolBar97;
struct MenuLayout;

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

// A command whose action is a toggle: on its own, or one of a group.
enum class Toggle {
  No,
  Own,
  Alignment,  // one of the four alignments is down
  List,       // bullets or numbering, or neither
};

struct MainCommandEntry {
  MainCommand Id = MainCommand::Count;
  // The component name (the action's objectName); nullptr for a command that
  // has only the items the context menus give it names of their own.
  const char* Name = nullptr;
  // The window's member that holds the action, where code reaches it by name.
  QAction* TMainForm::*Member = nullptr;
  const char* Caption = nullptr;
  // The tool tip where it is not the caption.
  const char* Hint = nullptr;
  // The desktop theme's icon, and our own drawing where the theme has none.
  const char* Icon = nullptr;
  const char* OwnIcon = nullptr;
  // The shortcuts shown in the menus.
  QKeyCombination Keys[2] = {QKeyCombination(Qt::Key_unknown), QKeyCombination(Qt::Key_unknown)};
  // Ctrl and this key: the window takes it before its controls
  // (TMainForm::FormKeyDown). A shortcut equal to it is only shown.
  Qt::Key WindowKey = Qt::Key_unknown;
  CommandRules Rules;
  Toggle Toggles = Toggle::No;
  CommandStatus (*Status)(const CommandContext&) = alwaysAvailable;
  // The handler: a member of the window that applies the rules itself
  // (TMainForm::command), or the work of a service (EditingCommands,
  // LinkEditing), which the window runs under the rules.
  void (*Run)(TMainForm&) = nullptr;
  void (*Work)(TMainForm&) = nullptr;
};

std::span<const MainCommandEntry> mainCommands();
const MainCommandEntry& commandEntry(MainCommand id);
// The entry's status under its rules.
CommandStatus statusOf(const MainCommandEntry& entry, const CommandContext& context);

// An item of a menu or toolbar.
struct CommandItem {
  enum class Kind { Command, Separator, Submenu, Box };
  Kind What = Kind::Command;
  MainCommand Command = MainCommand::Count;
  // Command: an item of its own with this component name (the context menus
  // name theirs), else the command's own action; in a toolbar the name is
  // that of the button showing the own action. Separator: its component
  // name, if it has one. Box: the component name of the window's box.
  const char* Name = nullptr;
  const MenuLayout* Submenu = nullptr;
};

struct MenuLayout {
  QMenu* TMainForm::*Member = nullptr;
  const char* Name = nullptr;
  const char* Caption = nullptr;
  bool HiddenInHelp = false;
  std::vector<CommandItem> Items;
};

struct ToolbarLayout {
  TQoToolBar97* TMainForm::*Member = nullptr;
  const char* Name = nullptr;
  const char* Caption = nullptr;
  std::vector<CommandItem> Items;
};

// The menu bar, left to right.
const std::vector<MenuLayout>& mainMenus();
// The toolbars of the top dock, in order.
const std::vector<ToolbarLayout>& mainToolbars();
// The editor's context menus.
const std::vector<MenuLayout>& contextMenus();
