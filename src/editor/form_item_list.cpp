/*
 * Splits a form list's content block into lines and reads them in groups of three.
 * ParseFormListItems and FormListValueAt both go through FormListLines, so a change to the line
 * rules reaches both; the index functions work on the parsed items.
 */
#include "editor/form_item_list.h"

std::vector<std::string> FormListLines(const QByteArray& block) {
  std::vector<std::string> lines;
  const char* data = block.constData();
  const qsizetype size = block.size();
  qsizetype start = 0;
  for (qsizetype i = 0; i < size; ++i) {
    if (data[i] != '\n' && data[i] != '\r') continue;
    lines.emplace_back(data + start, static_cast<std::size_t>(i - start));
    // Steps over the LF of a CR LF, which would otherwise end an extra empty line and shift every
    // later group of three.
    if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // A block that ends with a line end adds no empty last line.
  if (start < size) lines.emplace_back(data + start, static_cast<std::size_t>(size - start));
  return lines;
}

bool FormListFlagSelects(std::string_view flag) { return !(flag.empty() || flag == "n" || flag == "N"); }

std::vector<FormListItem> ParseFormListItems(const QByteArray& block) {
  std::vector<std::string> lines = FormListLines(block);
  std::vector<FormListItem> items;
  items.reserve(lines.size() / 3);
  // Seven lines give two items; the seventh is dropped.
  for (std::size_t i = 0; i + 2 < lines.size(); i += 3) {
    items.push_back({std::move(lines[i]), std::move(lines[i + 1]), FormListFlagSelects(lines[i + 2])});
  }
  return items;
}

int ListBoxSelectedIndex(const std::vector<FormListItem>& items) {
  // Searching from the end makes the last flagged item win.
  for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i) {
    if (items[static_cast<std::size_t>(i)].Selected) return i;
  }
  return -1;
}

int ComboBoxSelectedIndex(const std::vector<FormListItem>& items) {
  if (items.empty()) return -1;
  const int flagged = ListBoxSelectedIndex(items);
  return flagged >= 0 ? flagged : 0;
}

std::string FormListValueAt(const QByteArray& block, int index) {
  if (index < 0) return {};
  const std::vector<std::string> lines = FormListLines(block);
  const std::size_t line = static_cast<std::size_t>(index) * 3 + 1;
  return line < lines.size() ? lines[line] : std::string();
}
