#pragma once
// The lines of an index inserted into a page (TFindice): each line is a level,
// "." and a text, with the page it links to (none for a chapter heading). The
// text box writes one linked paragraph per line, captioned with the page's
// title where there is a page (TAEHTextAttributes::InsertIndex).

#include "editor/text_attributes.h"

#include <QString>
#include <utility>
#include <vector>

class TAEHoggetto;

// A row of the page list: its page and whether the row is selected.
struct IndexListRow {
  TAEHoggetto* Page = nullptr;
  bool Selected = false;
};

// The linear index: every row's page at level 1, in list order; only the
// selected rows when selectedOnly (none selected gives no lines). Rows
// without a page give none.
IndexLines linearIndexLines(const std::vector<IndexListRow>& rows, bool selectedOnly);

// The index of the ordered page tree: its lines (level + "." + caption, with
// the page or none for a chapter) as document bytes in the code page.
IndexLines treeIndexLines(const std::vector<std::pair<QString, TAEHoggetto*>>& names, int codePage);
