#pragma once
// The items of a form list or combo box, as their object keeps them in its
// content block: text lines, three for each item, the label shown, the value
// sent with the form, and a flag that selects the item unless it is empty,
// "n" or "N".
//
// Lines end at LF, CR LF or a lone CR, and a last line without an end still
// counts: one reader serves the items shown and the value sent, so that the
// two always agree on which line is which. A trailing run of fewer than
// three lines adds no item.

#include <QByteArray>
#include <string>
#include <string_view>
#include <vector>

struct FormListItem {
  std::string Label;
  std::string Value;
  bool Selected = false;
};

// The lines of a content block (document bytes, line ends removed).
std::vector<std::string> FormListLines(const QByteArray& block);

// The items of a content block, in order.
std::vector<FormListItem> ParseFormListItems(const QByteArray& block);

// Whether a flag line selects its item.
bool FormListFlagSelects(std::string_view flag);

// The item a list with single selection shows selected: the last flagged
// one; -1 when none is.
int ListBoxSelectedIndex(const std::vector<FormListItem>& items);
// The item a combo box shows: the last flagged one, else the first; -1 for
// an empty list.
int ComboBoxSelectedIndex(const std::vector<FormListItem>& items);

// The value line of the item at that index; empty when the block has no such
// line (or the index is negative).
std::string FormListValueAt(const QByteArray& block, int index);
