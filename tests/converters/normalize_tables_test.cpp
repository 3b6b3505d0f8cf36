// TAEHconv::NormalizeTables: imported markup whose tables and cells all start
// paragraphs and whose cells are all closed, and the tables' records mended.

#include "converter_fixtures.h"
#include "converters/text_converter.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "editor/table_layout.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace convfx;

// One table a case needs before its text can name it. The name is a single character, so that the
// text can mention the table before its reference is known.
struct TableSpec {
  char name;  // "{A}" in the texts stands for the table's tag
  int rows;
  int columns;
};

// One run of NormalizeTables. The tables are made in an empty document, then the text goes in and
// must come out as expected. A case without tables leaves the document with none, so any table tag
// in its text names nothing.
struct NormalizeCase {
  const char* what;
  std::vector<TableSpec> tables;
  std::string text;
  std::string expected;
};

// "{A}" becomes the tag of table A; "{X}" the tag of a table that does not exist.
std::string withTags(std::string text, const std::map<char, std::string>& tags) {
  for (const auto& [name, tag] : tags) {
    // The search goes on from the place of the replacement, not after it. This ends because a tag
    // does not contain its own key.
    const std::string key = std::string("{") + name + "}";
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) text.replace(at, key.size(), tag);
  }
  return text;
}

// Zero times gives an empty string. The cases use it to spell out the cells that closing a table
// appends.
std::string repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST(NormalizeTables, TablesAndCellsStartParagraphsAndOpenCellsAreClosed) {
  // The head NormalizeTables puts around tables and cells. Most input texts use "<Z S0 >", so an
  // "<Z S1 >" in a result shows where one was inserted. The head put in front of a text that lacks
  // one is "<Z S0 >" instead.
  const std::string H = "<Z S1 >";
  // A removed tag is overwritten with tabs, not cut out: eleven for a table tag ("<$", eight
  // digits, ">") and three for "<T>". The text keeps its length.
  const std::string tabs11(11, '\t');
  // An unfinished table is filled up to rows x columns. The 2 x 2 table with one closed cell gets
  // a head, three times head and "<T>", and a head after the table. In the open nested case B
  // lacks one of its two cells and A both, so three "<T>" are added, B's first. The text with a 0
  // byte is given its length, 31, because a plain literal would end at that byte.
  const NormalizeCase cases[] = {
      {"no paragraph head at all: one in front, and heads around the table",
       {{'A', 1, 1}}, "words{A}cell<T>", "<Z S0 >words" + H + "{A}" + H + "cell<T>" + H},
      {"a head at the text's start right before the table: a head at the very start",
       {{'A', 1, 1}}, "<Z S0 >{A}<Z S0 >cell<T>", H + "<Z S0 >{A}<Z S0 >cell<T>" + H},
      {"a table that begins the text gets the head in front of the one put there",
       {{'A', 1, 1}}, "{A}cell<T>", H + "<Z S0 >{A}" + H + "cell<T>" + H},
      {"a head further in: nothing before the table; a whole table stays as it is",
       {{'A', 1, 2}}, "<Z S0 >a<Z S0 >{A}<Z S0 >b<T><Z S0 >c<T><Z S0 >d",
       "<Z S0 >a<Z S0 >{A}<Z S0 >b<T><Z S0 >c<T><Z S0 >d"},
      {"font tags after a character: the head goes in front of them",
       {{'A', 1, 1}}, "<Z S0 >ab<Y c0000ff ><Y s12 >{A}<Z S0 >c<T>",
       "<Z S0 >ab" + H + "<Y c0000ff ><Y s12 >{A}<Z S0 >c<T>" + H},
      {"font tags after a paragraph head: nothing",
       {{'A', 1, 1}}, "<Z S0 >a<Z S0 ><Y s12 >{A}<Z S0 >c<T><Z S0 >", "<Z S0 >a<Z S0 ><Y s12 >{A}<Z S0 >c<T><Z S0 >"},
      {"another tag before: the head right before the table tag",
       {{'A', 1, 1}}, "<Z S0 >a<%><Y s12 >{A}<Z S0 >c<T>", "<Z S0 >a<%><Y s12 >" + H + "{A}<Z S0 >c<T>" + H},
      {"control characters after the table tag and after a cell end are passed over",
       {{'A', 1, 2}}, "<Z S0 >a<Z S0 >{A}\r\n<Z S0 >b<T>\r\n<Z S0 >c<T>\r\n<Z S0 >",
       "<Z S0 >a<Z S0 >{A}\r\n<Z S0 >b<T>\r\n<Z S0 >c<T>\r\n<Z S0 >"},
      {"a cell end outside every table becomes tabs", {}, "<Z S0 >a<T>b", "<Z S0 >a\t\t\tb"},
      {"a table of no columns is removed, and its cell ends with it",
       {{'A', 1, 0}}, "<Z S0 >a{A}b<T>c", "<Z S0 >a" + tabs11 + "b\t\t\tc"},
      {"a tag naming no table is removed", {}, "<Z S0 >a{X}b<T>c", "<Z S0 >a" + tabs11 + "b\t\t\tc"},
      {"a 2 x 2 table whose text ends after its first cell is closed",
       {{'A', 2, 2}}, "<Z S0 >x<Z S0 >{A}<Z S0 >c1<T>",
       "<Z S0 >x<Z S0 >{A}<Z S0 >c1<T>" + H + repeat(H + "<T>", 3) + H},
      {"closing goes before the text's 0 byte",
       {{'A', 1, 2}}, std::string("<Z S0 >x<Z S0 >{A}<Z S0 >c1<T>\0", 31),
       "<Z S0 >x<Z S0 >{A}<Z S0 >c1<T>" + H + H + "<T>" + H + std::string(1, '\0')},
      {"a nested table's last cell end before the outer one's: no head between",
       {{'A', 1, 1}, {'B', 1, 1}}, "<Z S0 >w<Z S0 >{A}<Z S0 >{B}<Z S0 >x<T><T>after",
       "<Z S0 >w<Z S0 >{A}<Z S0 >{B}<Z S0 >x<T><T>" + H + "after"},
      {"an open nested table is closed before the outer one",
       {{'A', 1, 2}, {'B', 2, 1}}, "<Z S0 >w<Z S0 >{A}<Z S0 >{B}<Z S0 >x<T>",
       "<Z S0 >w<Z S0 >{A}<Z S0 >{B}<Z S0 >x<T>" + H + H + "<T>" + H + H + "<T>" + H + "<T>" + H},
      {"a cell end that is not the last cell's gets a head before the next \"<T>\"",
       {{'A', 1, 2}}, "<Z S0 >w<Z S0 >{A}<Z S0 >x<T><T>", "<Z S0 >w<Z S0 >{A}<Z S0 >x<T>" + H + "<T>" + H},
      {"what a skipped section holds is not looked at",
       {{'A', 1, 1}}, "<Z S0 >a<D x>{A}<T><d>b", "<Z S0 >a<D x>{A}<T><d>b"},
      {"no table, no head: only the head in front", {}, "plain", "<Z S0 >plain"},
  };
  for (const NormalizeCase& row : cases) {
    // A new document for each case, so that tables of earlier cases cannot be found by a tag.
    aeh::DocumentHandle docHandle = aeh::MakeDocument();
    TAEHset& doc = *docHandle;
    // A well-formed table reference whose index, 999, is far beyond the one or two tables a case
    // makes.
    std::map<char, std::string> tags = {{'X', marker(MakeRef(KindOrdinal(TOggettiHel::tabellaHtml), 999))}};
    for (const TableSpec& spec : row.tables) tags[spec.name] = marker(addTable(doc, spec.rows, spec.columns)->GetRef());
    TAEHtoTxt conv;
    // Table tags are looked up in this document. Without it they count as naming no table, as the
    // last test shows.
    conv.LinkedAEHset = &doc;
    std::string text = withTags(row.text, tags);
    conv.NormalizeTables(text);
    // The expected text gets the same tags as the input, so the cases do not depend on the
    // references the document hands out.
    EXPECT_EQ(text, withTags(row.expected, tags)) << row.what;
  }
}

// Four tables in one text, one for each state of the records: no rows, too few cell colours, too
// many, and no columns. Their cells are complete in the markup, so what is checked here is the
// mending of the records.
TEST(NormalizeTables, TablesGetARowAndACellEntryPerCellAndAnEmptyOneIsCleared) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  TAEHtoTxt conv;
  conv.LinkedAEHset = &doc;
  TAEHoggetto* noRows = addTable(doc, 0, 2);
  TAEHoggetto* shortArray = addTable(doc, 2, 1);
  shortArray->SetContent(CellBackgroundBlock({0x00FF00}));
  TAEHoggetto* longArray = addTable(doc, 1, 1);
  longArray->SetContent(CellBackgroundBlock({1, 2, 3}));
  TAEHoggetto* noColumns = addTable(doc, 3, 0);
  // Taken before the call, since the table may no longer exist after it and its pointer must not
  // be used then.
  const ObjectRef noColumnsRef = noColumns->GetRef();

  std::string text = "<Z S0 >a<Z S0 >" + marker(noRows->GetRef()) + "<Z S0 >b<T><Z S0 >c<T>" +  //
                     "<Z S0 >" + marker(shortArray->GetRef()) + "<Z S0 >d<T><Z S0 >e<T>" +   //
                     "<Z S0 >" + marker(longArray->GetRef()) + "<Z S0 >f<T>" +               //
                     "<Z S0 >" + marker(noColumnsRef) + "<Z S0 >";
  conv.NormalizeTables(text);

  // Zero rows become one, which with two columns makes two cells.
  EXPECT_EQ(noRows->Record().u8(rec::table::Rows), 1);
  // Three codes are asked for although the content is eight bytes, four for each of the two cells.
  // The third has no entry and reads as -1 too, so the size is checked separately.
  EXPECT_EQ(CellBackgroundCodes(noRows->ContentBytes(), 3), (std::vector<std::int32_t>{-1, -1, -1}));
  EXPECT_EQ(noRows->ContentBytes().size(), 8);
  // The colour already there stays with the first cell, and the missing second entry is filled
  // with -1.
  EXPECT_EQ(CellBackgroundCodes(shortArray->ContentBytes(), 2), (std::vector<std::int32_t>{0x00FF00, -1}));
  EXPECT_EQ(shortArray->Record().u8(rec::table::Rows), 2);
  EXPECT_EQ(longArray->ContentBytes(), CellBackgroundBlock({1, 2, 3})) << "a longer array is kept";
  // Either outcome will do: the reference finds nothing, or it finds an object marked as deleted.
  EXPECT_EQ(aeh::ObjectByRef(doc, noColumnsRef) == nullptr || aeh::ObjectByRef(doc, noColumnsRef)->IsDeleted(), true);
}

// Index 0 would be a plausible table, but with no document linked it cannot be looked up. The tag
// and the cell end turn into tabs, and no head is added.
TEST(NormalizeTables, WithoutADocumentEveryTableTagIsRemoved) {
  TAEHtoTxt conv;
  std::string text = "<Z S0 >a" + marker(MakeRef(KindOrdinal(TOggettiHel::tabellaHtml), 0)) + "b<T>";
  conv.NormalizeTables(text);
  EXPECT_EQ(text, "<Z S0 >a" + std::string(11, '\t') + "b\t\t\t");
}

} // namespace
