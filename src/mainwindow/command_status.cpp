/*
 * Works out, from a snapshot of the window in CommandContext, whether each editing command is
 * visible, enabled and checked. The functions keep no state and change nothing, so they can be
 * called in any order. Text commands build on textFormatStatus and narrow its answer, while
 * picture, zone and table commands start from a default status and test the mode and the selection
 * class themselves. Enabled and Checked are mostly computed apart, so a command can be disabled
 * and still show its check mark.
 */
#include "mainwindow/command_status.h"

#include "document/object_kinds.h"
#include "document/link_kinds.h"

// Reduces the context to the one fact this overload passes on, whether the window is in help mode.
CommandStatus underRules(CommandStatus status, const CommandRules& rules, const CommandContext& context) {
  return underRules(status, rules, context.Mode == WindowMode::Help);
}

CommandStatus alwaysAvailable(const CommandContext&) { return {}; }

CommandStatus hiddenInHelp(const CommandContext& context) {
  CommandStatus status;
  status.Visible = context.Mode != WindowMode::Help;
  return status;
}

CommandStatus cutOrCopyStatus(const CommandContext& context) {
  CommandStatus status;
  // A held clipboard or no selection class at all disables the command first. Text classes then
  // need an actual selection, while other classes, such as a picture, keep the default because the
  // object itself is what gets cut or copied.
  if (context.ClipboardHeld || context.Selection == SelectionClass::None) status.Enabled = false;
  else if (isTextClass(context.Selection)) status.Enabled = context.HasSelection;
  return status;
}

CommandStatus undoStatus(const CommandContext& context) {
  CommandStatus status;
  status.Enabled = context.CanUndo;
  return status;
}

// The base of the text commands: edit mode and a text class are both required, and callers may
// only add conditions to Enabled or, as quickLinkStatus does, widen it.
CommandStatus textFormatStatus(const CommandContext& context) {
  CommandStatus status;
  status.Enabled = context.Mode == WindowMode::Edit && isTextClass(context.Selection);
  return status;
}

CommandStatus fontStyleStatus(const CommandContext& context, std::uint8_t bit) {
  CommandStatus status = textFormatStatus(context);
  // FontStyle is a set of bits, so several styles can be checked together: with the value 5, bits
  // 1 and 4 are checked and bit 2 is not. Without text data nothing is checked.
  status.Checked = context.Text && (context.Text->FontStyle & bit) != 0;
  return status;
}

CommandStatus alignmentStatus(const CommandContext& context, int alignment) {
  CommandStatus status = textFormatStatus(context);
  // Alignment is compared as a whole value, not as a bit, so at most one of several different
  // alignments is checked.
  status.Checked = context.Text && context.Text->Alignment == alignment;
  return status;
}

CommandStatus numberingStatus(const CommandContext& context, int numbering) {
  CommandStatus status = textFormatStatus(context);
  status.Checked = context.Text && context.Text->Numbering == numbering;
  return status;
}

// --- the link commands -----------------------------------------------------------------------

namespace {

// Gives -1 when there is no text data. Kind 0 is a real link, so callers test for 0 or more and
// not for a nonzero value.
int linkKindAtCaret(const CommandContext& context) { return context.Text ? context.Text->LinkKind : -1; }

constexpr int SpecialLinkKind = KindOrdinal(TOggettiHel::speclink);
constexpr int PluginLinkSubtype = static_cast<int>(SpecialLinkSubtype::PluginLink);

bool onZone(const CommandContext& context) {
  return context.Mode == WindowMode::Edit && context.Selection == SelectionClass::Zone;
}
// This and specialLink never both hold. Kind -1 satisfies neither, and neither does a special link
// of the plugin subtype, so such a link leaves both check marks off.
bool plainLink(int kind) { return kind >= 0 && kind != SpecialLinkKind; }
bool specialLink(int kind, int subtype) { return kind == SpecialLinkKind && subtype != PluginLinkSubtype; }
bool plainObjectLink(const CommandContext& context) { return plainLink(context.ObjectLinkKind); }
bool specialObjectLink(const CommandContext& context) {
  return specialLink(context.ObjectLinkKind, context.ObjectLinkSubtype);
}

// A zone counts too, so the picture's commands stay usable while one of its zones is active.
bool pictureOrZone(const CommandContext& context) {
  return context.Mode == WindowMode::Edit &&
         (context.Selection == SelectionClass::Picture || context.Selection == SelectionClass::Zone);
}

} // namespace

CommandStatus textLinkStatus(const CommandContext& context) {
  CommandStatus status = textFormatStatus(context);
  // Either a selection or a caret standing in a link will do. With no selection, kind 0 enables
  // the command and -1 disables it.
  status.Enabled = status.Enabled && (context.HasSelection || linkKindAtCaret(context) >= 0);
  return status;
}

CommandStatus linkButtonStatus(const CommandContext& context) {
  CommandStatus status = textLinkStatus(context);
  status.Checked = linkKindAtCaret(context) >= 0;
  return status;
}

CommandStatus specialLinkStatus(const CommandContext& context) {
  CommandStatus status = textFormatStatus(context);
  // Narrower than textLinkStatus: without a selection only kind 10 at the caret is enough, so a
  // caret in a link of kind 3 leaves the command disabled.
  status.Enabled = status.Enabled && (context.HasSelection || linkKindAtCaret(context) == 10);
  return status;
}

// Needs a selection; a caret inside an existing link is not enough here.
CommandStatus selectionLinkStatus(const CommandContext& context) {
  CommandStatus status = textFormatStatus(context);
  status.Enabled = status.Enabled && context.HasSelection;
  return status;
}

CommandStatus quickLinkStatus(const CommandContext& context) {
  CommandStatus status = selectionLinkStatus(context);
  // The second condition widens the first: text needs a selection, whereas a picture or zone in
  // edit mode needs nothing more.
  status.Enabled = status.Enabled || pictureOrZone(context);
  return status;
}

// Here the link at the caret decides, and selected text without one (kind -1) leaves the command
// disabled.
CommandStatus linkAtCaretStatus(const CommandContext& context) {
  CommandStatus status = textFormatStatus(context);
  status.Enabled = status.Enabled && linkKindAtCaret(context) >= 0;
  return status;
}

// Never visible, though Enabled is still worked out as for the other text commands.
CommandStatus hiddenTextStatus(const CommandContext& context) {
  CommandStatus status = textFormatStatus(context);
  status.Visible = false;
  return status;
}

// The picture's items act on the picture, also when one of its zones is
// active: they show the picture's link, not the zone's.
CommandStatus pictureLinkStatus(const CommandContext& context) {
  CommandStatus status;
  status.Enabled = pictureOrZone(context);
  status.Checked = plainLink(context.PictureLinkKind);
  return status;
}

CommandStatus pictureSpecialLinkStatus(const CommandContext& context) {
  CommandStatus status;
  status.Enabled = pictureOrZone(context);
  status.Checked = specialLink(context.PictureLinkKind, context.PictureLinkSubtype);
  return status;
}

CommandStatus pictureLinkedStatus(const CommandContext& context) {
  CommandStatus status;
  // Relies on the PictureLinked flag and not on the link kind that drives the check marks above.
  status.Enabled = pictureOrZone(context) && context.PictureLinked;
  return status;
}

// Reads the active object's own link, where pictureLinkStatus reads the picture's, so the two can
// show different check marks for the same selection.
CommandStatus zoneLinkStatus(const CommandContext& context) {
  CommandStatus status;
  status.Enabled = onZone(context);
  status.Checked = plainObjectLink(context);
  return status;
}

CommandStatus zoneSpecialLinkStatus(const CommandContext& context) {
  CommandStatus status;
  status.Enabled = onZone(context);
  status.Checked = specialObjectLink(context);
  return status;
}

CommandStatus zoneLinkedStatus(const CommandContext& context) {
  CommandStatus status;
  status.Enabled = onZone(context) && context.ObjectLinked;
  return status;
}

// Needs an inserted anchor as well as an active zone.
CommandStatus zoneAnchorLinkStatus(const CommandContext& context) {
  CommandStatus status;
  status.Enabled = onZone(context) && context.AnchorInserted;
  return status;
}

CommandStatus pagePropertiesStatus(const CommandContext& context) {
  CommandStatus status;
  status.Enabled = context.Mode == WindowMode::Edit;
  return status;
}

CommandStatus picturePropertiesStatus(const CommandContext& context) {
  CommandStatus status;
  status.Enabled = context.Mode == WindowMode::Edit &&
                   (context.Selection == SelectionClass::Picture || context.Selection == SelectionClass::Zone);
  return status;
}

CommandStatus zoneStatus(const CommandContext& context) {
  CommandStatus status;
  status.Enabled = context.Mode == WindowMode::Edit && context.Selection == SelectionClass::Zone;
  return status;
}

CommandStatus stackingStatus(const CommandContext& context) {
  CommandStatus status;
  // A picture can be restacked only when it is freely placed, while a zone needs no such
  // condition.
  const bool freePicture = context.Selection == SelectionClass::Picture && context.PictureFreePlaced;
  status.Enabled = context.Mode == WindowMode::Edit && (context.Selection == SelectionClass::Zone || freePicture);
  return status;
}

CommandStatus deleteRowStatus(const CommandContext& context) {
  CommandStatus status;
  // The last row cannot be deleted: with two rows the command is enabled, with one it is not. The
  // selection must be the cell box, not text inside a cell.
  status.Enabled = context.Mode == WindowMode::Edit && context.Selection == SelectionClass::TableCellBox &&
                   context.TableRows > 1;
  return status;
}

CommandStatus deleteColumnStatus(const CommandContext& context) {
  CommandStatus status;
  // The same limit for columns, counted separately: a table of one column and five rows can lose a
  // row but not its column.
  status.Enabled = context.Mode == WindowMode::Edit && context.Selection == SelectionClass::TableCellBox &&
                   context.TableColumns > 1;
  return status;
}
