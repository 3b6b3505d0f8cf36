/*
 * Turns the rows of the page list, or the named pages of the tree, into the level, text and page
 * entries of an index.
 */
#include "mainwindow/index_lines.h"

#include "platform/code_page.h"

IndexLines linearIndexLines(const std::vector<IndexListRow>& rows, bool selectedOnly) {
  IndexLines lines;
  for (const IndexListRow& row : rows) {
    if (!row.Page || (selectedOnly && !row.Selected)) continue;
    // Nothing follows the dot, as the page's title serves as caption.
    lines.emplace_back("1.", row.Page);
  }
  return lines;
}

IndexLines treeIndexLines(const std::vector<std::pair<QString, TAEHoggetto*>>& names, int codePage) {
  IndexLines lines;
  lines.reserve(names.size());
  for (const auto& [line, page] : names) lines.emplace_back(platform::fromUnicode(line, codePage), page);
  return lines;
}
