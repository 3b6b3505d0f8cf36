#pragma once
// Ask before you act: the answers a main-window command gives to "enabled?
// checked? shown?", worked out from what the author works on (the class of
// the editor's active control), the window's mode and the document's state.
// The window gathers those facts once per status pass (CommandContext); every
// command's status is a function of them alone, so that menus, toolbars and
// keys follow one answer and the rules can be checked without a window.

#include "foundation/command_rules.h"
#include "mainwindow/selection_rules.h"

#include <cstdint>
#include <optional>

// Edit mode: the editor writable. Preview: the editor read-only (a document
// with an edit password opens so). Help: the help viewer (the window was
// started with /HELP; it never leaves that mode).
enum class WindowMode { Edit, Preview, Help };
inline constexpr WindowMode AllWindowModes[] = {WindowMode::Edit, WindowMode::Preview, WindowMode::Help};

// The characters and the paragraph at the caret of the active text.
struct TextFacts {
  std::uint8_t FontStyle = 0;  // bits: 1 bold, 2 italic, 4 underline
  int Alignment = 0;           // 0 left, 1 right, 2 centre, 3 justify
  int Numbering = 0;           // 0 none, 6 numbered, 10 bullets
  // The link at the caret or the selection start: its kind (-1 none) and,
  // for a special link, its subtype.
  int LinkKind = -1;
  int LinkSubtype = 0;
};

struct CommandContext {
  SelectionClass Selection = SelectionClass::None;
  WindowMode Mode = WindowMode::Edit;
  // The active text box has selected text.
  bool HasSelection = false;
  // Cut and copy are held off: a cut took the selection away, and they stay
  // off until the next selection refresh says what is selected.
  bool ClipboardHeld = false;
  bool CanUndo = false;
  // Known while a text box with a caret is active.
  std::optional<TextFacts> Text;
  // The active picture or zone has a link.
  bool ObjectLinked = false;
  // Its link's kind (-1 none) and, for a special link, its subtype.
  int ObjectLinkKind = -1;
  int ObjectLinkSubtype = 0;
  // The same of the picture the picture's link items act on: the active
  // picture, or the picture of the active zone (whose own link is above).
  bool PictureLinked = false;
  int PictureLinkKind = -1;
  int PictureLinkSubtype = 0;
  // An anchor was inserted since the program started (FLastAnchor).
  bool AnchorInserted = false;
  // The active picture stands freely on the page.
  bool PictureFreePlaced = false;
  // The rows and columns of the table whose cell is active (0 otherwise).
  int TableRows = 0;
  int TableColumns = 0;
  // The editor shows pages with their frame sets.
  bool FramesShown = true;
  // The page tree panel is shown.
  bool TreeShown = false;
  // The current page has a next slide (a live page).
  bool HasNextSlide = false;
  // Plug-in programs of each kind are declared.
  bool TextPlugins = false;
  bool ImagePlugins = false;
  bool ObjectPlugins = false;
  bool LinkPlugins = false;
  // The page remarks panel is shown.
  bool RemarksShown = false;
  // The examples index ("index.aeh") was found when the window was shown.
  bool ExamplesIndexFound = false;
  // The desktop has no program for pictures (".JPG") to edit them with.
  bool NoPictureProgram = false;
  // The debugger window is switched on ("dbdebuggerwin").
  bool DebuggerOn = false;
};

// The answer of a command's own status function under the rules it runs by:
// a command that does nothing in help-viewer mode is disabled there.
CommandStatus underRules(CommandStatus status, const CommandRules& rules, const CommandContext& context);

// --- status functions that several commands share --------------------------------------------

// Enabled whatever is selected.
CommandStatus alwaysAvailable(const CommandContext& context);
// Enabled, but not shown in help-viewer mode.
CommandStatus hiddenInHelp(const CommandContext& context);
// Cut and copy: selected text in a text, any picture, zone, frame or object
// view; nothing while they are held off.
CommandStatus cutOrCopyStatus(const CommandContext& context);
CommandStatus undoStatus(const CommandContext& context);
// The character and paragraph commands: in edit mode, on a text.
CommandStatus textFormatStatus(const CommandContext& context);
// A formatting toggle, down when the text at the caret has the style bit,
// the alignment or the numbering.
CommandStatus fontStyleStatus(const CommandContext& context, std::uint8_t bit);
CommandStatus alignmentStatus(const CommandContext& context, int alignment);
CommandStatus numberingStatus(const CommandContext& context, int numbering);

// --- the link commands -----------------------------------------------------------------------

// Link the selection (and the e-mail link): on a selection, or on a linked
// caret (which the command unlinks). The link button is down when the caret
// is linked.
CommandStatus textLinkStatus(const CommandContext& context);
CommandStatus linkButtonStatus(const CommandContext& context);
// The special link: on a selection, or on a special link at the caret.
CommandStatus specialLinkStatus(const CommandContext& context);
// The quick and self-referencing links: on a selection.
CommandStatus selectionLinkStatus(const CommandContext& context);
// The quick special links: on a text selection, or on a picture in edit mode
// (the picture is linked as the character it is in its text).
CommandStatus quickLinkStatus(const CommandContext& context);
// Properties, following and removal of the link at the caret.
CommandStatus linkAtCaretStatus(const CommandContext& context);
// Commands kept for their callers, not offered: enabled on a text.
CommandStatus hiddenTextStatus(const CommandContext& context);
// A link for the active picture or zone, and what acts on that link. The
// link items are checked by the link there is: a plain link, or a special
// link that is not a plug-in link.
CommandStatus pictureLinkStatus(const CommandContext& context);
CommandStatus pictureSpecialLinkStatus(const CommandContext& context);
CommandStatus pictureLinkedStatus(const CommandContext& context);
CommandStatus zoneLinkStatus(const CommandContext& context);
CommandStatus zoneSpecialLinkStatus(const CommandContext& context);
CommandStatus zoneLinkedStatus(const CommandContext& context);
// The zone link to the last anchor: on a zone once an anchor was inserted.
CommandStatus zoneAnchorLinkStatus(const CommandContext& context);

// The page's properties: in edit mode, whatever is selected (the current box
// is that of the page shown).
CommandStatus pagePropertiesStatus(const CommandContext& context);
// A picture's properties: in edit mode, on a picture or one of its zones.
CommandStatus picturePropertiesStatus(const CommandContext& context);

// --- pictures, zones and table cells ---------------------------------------------------------

// Deleting a zone: in edit mode, on a zone.
CommandStatus zoneStatus(const CommandContext& context);
// To the back or front: in edit mode, on a zone or a free-placed picture.
CommandStatus stackingStatus(const CommandContext& context);
// Deleting the row or column of the active cell: only while the table has
// more than one.
CommandStatus deleteRowStatus(const CommandContext& context);
CommandStatus deleteColumnStatus(const CommandContext& context);
