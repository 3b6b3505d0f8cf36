// TAEHconv::NormalizeTables: the table structure of imported markup made
// whole before the text is stored or handed back.
//
// The imported text is walked with the markup's own tokenizer; every table
// tag pushes the table with its rows x columns cells still open, and each
// "<T>" closes one cell of the innermost open table. What is repaired:
//
//   - a text without any paragraph head gets "<Z S0 >" in front;
//   - a table tag starts a paragraph, and so do its first cell, every later
//     cell and the text after the table: "<Z S1 >" (the default table
//     paragraph style) is inserted where no head stands;
//   - a table of no columns, or a tag that names no table, is removed (its
//     tag becomes tabs) and so is a "<T>" outside every table;
//   - a table of no rows gets one; its cell array is padded with -1 (no
//     background) up to one entry per cell;
//   - the cells that the text leaves open are closed at its end.

#include "converters/converter_base.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/record_layout.h"
#include "editor/table_layout.h"
#include "foundation/markup_tags.h"

#include <optional>
#include <vector>

namespace {

constexpr std::string_view TableHead = "<Z S1 >";

bool continuesWith(const std::string& text, std::size_t at, std::string_view what) {
  return text.compare(at, what.size(), what) == 0;
}

class TableNormalizer {
 public:
  TableNormalizer(std::string& text, TAEHset* document) : text_(text), document_(document) {}

  void run() {
    textEnd_ = text_.find('\0');
    if (textEnd_ == std::string::npos) textEnd_ = text_.size();
    if (std::string_view(text_).substr(0, textEnd_).find("<Z S") == std::string_view::npos) insert(0, "<Z S0 >");
    restart(0);
    MarkupTag tag;
    while (tags_->next(tag)) {
      tag.at += base_;
      if (tag.marker && RefKind(tag.ref) == TableKind) {
        tableTag(tag);
      } else if (!tag.marker && !tag.section && tag.letter == 'T') {
        cellEnd(tag);
      } else {
        follow(tag);
      }
    }
    closeOpenTables();
  }

 private:
  struct OpenTable {
    int openCells = 0;
  };

  // The tokenizer again from `at`, after the text changed under it.
  void restart(std::size_t at) {
    base_ = at;
    tags_.emplace(std::string_view(text_).substr(at, textEnd_ - at), MarkupFormat::Current);
  }

  // The caller restarts the scan behind what it inserts.
  void insert(std::size_t at, std::string_view what) {
    text_.insert(at, what);
    textEnd_ += what.size();
  }

  // The tags that stand one directly after the other up to this one.
  void follow(const MarkupTag& tag) {
    if (chain_.empty() || chain_.back().at + chain_.back().length != tag.at) chain_.clear();
    chain_.push_back(tag);
  }

  void blank(const MarkupTag& tag) { text_.replace(tag.at, tag.length, tag.length, '\t'); }

  // Past the control characters from `at`.
  std::size_t skipControls(std::size_t at) const {
    while (at < textEnd_ && static_cast<unsigned char>(text_[at]) < ' ') ++at;
    return at;
  }

  TAEHoggetto* tableOf(const MarkupTag& tag) const {
    TAEHoggetto* table = document_ ? aeh::ObjectByRef(*document_, tag.ref) : nullptr;
    return table && !table->IsDeleted() && table->Kind() == TOggettiHel::tabellaHtml ? table : nullptr;
  }

  void tableTag(MarkupTag tag) {
    TAEHoggetto* table = tableOf(tag);
    if (!table || table->Record().u8(rec::table::Columns) == 0) {
      // Removed: its cell ends, outside every table, go the same way.
      blank(tag);
      if (table) table->Clear();
      chain_.clear();
      return;
    }
    const int columns = table->Record().u8(rec::table::Columns);
    if (table->Record().u8(rec::table::Rows) == 0) table->Record().setU8(rec::table::Rows, 1);
    const int cells = table->Record().u8(rec::table::Rows) * columns;
    padCellArray(*table, cells);
    open_.push_back({cells});

    headBeforeTable(tag);
    std::size_t after = tag.at + tag.length;
    const std::size_t first = skipControls(after);
    if (!continuesWith(text_, first, "<Z S")) insert(first, TableHead);
    follow(tag);
    restart(after);
  }

  // The table tag starts a paragraph. Judged by what stands before the font
  // tags directly in front of it: the text's start or a character gets a head
  // there; a tag gets one at the text's start when it begins the text, none
  // when it is a paragraph head, else one right before the table tag.
  void headBeforeTable(MarkupTag& tag) {
    const bool adjacent = !chain_.empty() && chain_.back().at + chain_.back().length == tag.at;
    std::size_t fonts = adjacent ? chain_.size() : 0;  // the first of the font tags
    while (fonts > 0 && isTag(chain_[fonts - 1], 'Y')) --fonts;
    const std::size_t front = adjacent && fonts < chain_.size() ? chain_[fonts].at : tag.at;
    std::size_t at = front;
    // A ">" that ends no tag of the run is a character.
    if (front > 0 && text_[front - 1] == '>' && adjacent && fonts > 0) {
      const MarkupTag& before = chain_[fonts - 1];
      if (before.at == 0) {
        at = 0;
      } else if (isTag(before, 'Z')) {
        return;
      } else {
        at = tag.at;
      }
    }
    insert(at, TableHead);
    tag.at += TableHead.size();
    chain_.clear();
  }

  static bool isTag(const MarkupTag& tag, char letter) { return !tag.marker && !tag.section && tag.letter == letter; }

  void cellEnd(const MarkupTag& tag) {
    if (open_.empty()) {
      blank(tag);
      chain_.clear();
      return;
    }
    const std::size_t after = tag.at + tag.length;
    const std::size_t next = skipControls(after);
    const bool lastCell = open_.back().openCells == 1;
    if (!continuesWith(text_, next, "<Z S") && (!continuesWith(text_, next, "<T>") || !lastCell)) {
      insert(next, TableHead);
      restart(after);
    }
    follow(tag);
    --open_.back().openCells;
    while (!open_.empty() && open_.back().openCells <= 0) open_.pop_back();
  }

  void closeOpenTables() {
    std::string tail;
    for (auto table = open_.rbegin(); table != open_.rend(); ++table) {
      for (int cell = 0; cell < table->openCells; ++cell) {
        tail += TableHead;
        tail += "<T>";
      }
      tail += TableHead;
    }
    if (!tail.empty()) insert(textEnd_, tail);
    open_.clear();
  }

  static void padCellArray(TAEHoggetto& table, int cells) {
    const QByteArray block = table.ContentBytes();
    if (block.size() / 4 >= cells) return;
    table.SetContent(CellBackgroundBlock(CellBackgroundCodes(block, cells)));
  }

  std::string& text_;
  TAEHset* document_;
  std::size_t textEnd_ = 0;
  std::size_t base_ = 0;
  std::optional<MarkupTags> tags_;
  std::vector<MarkupTag> chain_;
  std::vector<OpenTable> open_;
};

} // namespace

void TAEHconv::NormalizeTables(std::string& Text) { TableNormalizer(Text, LinkedAEHset).run(); }
