#pragma once
// The compiled-in texts of a form (a localisation block) and how they are
// looked up. A block is lines separated by CR LF:
//
//   *_*femail_caption          key line: "*" section "*" item, lower case
//    Invia posta§!subito       value line: its first character (a blank) is
//                              dropped, the rest is a one-line text
//
// The section is always "_"; the item of a plain property is the component's
// name, "_" and the property's name. A list-valued property (items, lines,
// tabs, ...) lives in a section of its own, "_." + component + "_" +
// property, with its length under "count" and its entries under "item0",
// "item1", ...:
//
//   *_.cbscelta_items*count
//    2
//   *_.cbscelta_items*item0
//    Prima
//
// Any other line is ignored and the order of the pairs does not matter. A key
// that is missing (or is the block's last line) leaves the property as it
// was designed.

#include <QString>
#include <QStringList>

#include <optional>

// The section every block uses.
inline constexpr char LocalizationSection[] = "_";

// The block's lines (CR LF, a lone CR or LF each end a line).
QStringList SplitBlockLines(const QString& block);

// The value line that follows the first line equal to "*" + section + "*" +
// item (compared regardless of case), without its first character and
// decoded as a one-line text; nothing when there is no such key or it is the
// last line.
std::optional<QString> FindLocalizedValue(const QStringList& lines, const QString& section, const QString& item);

// The item name of a component's property ("femail_caption").
QString LocalizedItemName(const QString& component, const QString& property);

// A list property: nothing unless the block gives its "count" as a number of
// 0 or more; then that many entries, each the block's "item<i>" or, when that
// is missing, the current entry at that place (empty past its end).
std::optional<QStringList> FindLocalizedList(const QStringList& lines, const QString& component,
                                             const QString& property, const QStringList& current);

// A one-line text of the block decoded. The block is the program's own text,
// so its escapes are those of every other one-line text; characters outside
// the 8-bit code page pass through unchanged.
QString DecodeLocalizedText(const QString& text);

// The properties a form or menu item can take from a block, and those of any
// other component, in the order they are applied: lower-case names.
const QStringList& FormPropertyNames();
const QStringList& ComponentPropertyNames();
// The list-valued ones among them.
bool IsListProperty(const QString& property);
