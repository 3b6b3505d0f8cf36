/*
 * Turns grid rows and memo lines into the byte blocks of form records, and reads a grid block back
 * into rows.
 */
#include "dialogs/properties/widgets/form_field_rules.h"

#include "editor/form_item_list.h"

#include <algorithm>

// 300 is stored as 255 and -5 as 0; a bare cast would wrap them to 44 and 251.
std::uint8_t FormByte(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

QByteArray FormGridItemsBlock(const std::vector<FormGridRow>& rows) {
  QByteArray block;
  for (const FormGridRow& row : rows) {
    for (std::string text : row) {
      std::replace_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
      block.append(text.data(), static_cast<qsizetype>(text.size()));
      block.append('\n');
    }
  }
  return block;
}

std::vector<FormGridRow> FormGridRowsOf(const QByteArray& block) {
  const std::vector<std::string> lines = FormListLines(block);
  std::vector<FormGridRow> rows;
  // Seven lines give two rows: at i = 6, 6 + 3 exceeds 7 and the leftover line is dropped.
  for (std::size_t i = 0; i + 3 <= lines.size(); i += 3) rows.push_back({lines[i], lines[i + 1], lines[i + 2]});
  return rows;
}

QByteArray FormMemoBlock(const std::vector<std::string>& lines) {
  QByteArray block;
  for (const std::string& line : lines) {
    block.append(line.data(), static_cast<qsizetype>(line.size()));
    block.append("\r\n");
  }
  return block;
}
