// Services on stored page texts: the format-1 upgrade, plain text and search,
// word counts, titles, navigation links, keywords and browse sequences.

#include "document/document_access.h"
#include "document/page_object.h"
#include "document/page_text_services.h"
#include "document/record_layout.h"
#include "foundation/text_utils.h"
#include "object_fixtures.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Exercises the operations that read or rewrite a page's stored markup, with a document built for
// the test. Small markup strings become pages through the fixture's helpers, the operation under
// test runs, and the result is compared byte for byte or count for count. The upgrade tests build
// their expected text from the same few pieces (Start, Y and H), so a change in how heads or font
// tags are written has to be made there once. Objects go into the shared document in creation
// order, and several tests depend on the indexes that result.
class PageText : public ::testing::Test {
 protected:
  // Hands ownership of the new object to the document and returns a plain pointer for the test to
  // use. A subtype of -1 keeps the one the object was made with; 0 and above replace it, which is
  // why 0 cannot serve as the default.
  TAEHoggetto* add(TOggettiHel kind, int subtype = -1) {
    std::unique_ptr<TAEHoggetto> o = fixtures::made(doc, kind);
    if (subtype >= 0) o->SetSubtype(subtype);
    return TAEHoggetto::RegisterInSet(std::move(o));
  }

  // A page holding the markup and its 0 byte, in text format 2 unless told.
  TAEHtesto* page(const std::string& markup, int format = 2) {
    auto* p = static_cast<TAEHtesto*>(add(TOggettiHel::testoHtml));
    // The conversion goes by length, so a 0 byte inside the markup survives and the closing one
    // comes on top of it. The cases with text after an early 0 byte depend on this.
    p->SetContent(QByteArray::fromStdString(markup) + QByteArray(1, '\0'));
    p->Record().setU8(rec::page::Format, static_cast<std::uint8_t>(format));
    p->Record().setI32(rec::page::TextColor, 0x000000);
    p->Record().setI32(rec::page::LinkColor, 0xFF0000);  // written "0000FF": red comes first
    return p;
  }

  // Copies by size rather than up to the first 0 byte, so the closing 0 is part of the result and
  // expected strings compared with it must include one.
  static std::string textOf(const TAEHoggetto& o) {
    const QByteArray bytes = o.ContentBytes();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  }

  // The stored text of a page upgraded from the format-1 text.
  std::string upgraded(const std::string& old) {
    // Each call adds another page to the test's document, so page indexes move on with every
    // upgraded text.
    TAEHtesto* p = page(old, 1);
    p->UpgradePageFormat();
    EXPECT_EQ(p->Record().u8(rec::page::Format), 2);
    const std::string text = textOf(*p);
    // The first 0 byte must also be the last byte: exactly one terminator, with nothing stored
    // after it. This expectation does not stop the test, and the cut below still works on an empty
    // text, where the wrapped length simply yields an empty string.
    EXPECT_TRUE(!text.empty() && text.back() == '\0' && text.find('\0') == text.size() - 1) << old;
    return text.substr(0, text.size() - 1);
  }

  // Must stay above doc, because members are initialised in the order they are declared and doc is
  // bound to what this handle holds.
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  testing_support::MessageScript script;
};

// Pieces of upgraded text: the opening head, a paragraph head and a font tag.
const std::string Start = "<Z S0 C0000FF >";

// Writes the font tag the upgrade is expected to produce. Y(1) gives <Y c000000 F"Arial" s10 y1 p0
// >; style 1 is bold and 2 italic. The field order and the blank before the closing bracket
// matter, since the comparison is exact.
std::string Y(int style = 0, int size = 10, const std::string& name = "Arial", const std::string& color = "000000") {
  return "<Y c" + color + " F\"" + name + "\" s" + std::to_string(size) + " y" + std::to_string(style) + " p0 >";
}

// Writes a paragraph head followed by its font tag. H(1, 40, 1) gives <Z S1 A1 l40 C0000FF > and
// then the plain Arial tag. Alignment 0 is left, 1 right and 2 centre. Unlike Start, this head has
// an alignment field and brings a font along, so text right after it needs no further Y.
std::string H(int align = 0, int indent = 0, int style = 0, const std::string& font = Y()) {
  std::string head = "<Z S";
  head += std::to_string(style);
  head += " A";
  head += std::to_string(align);
  head += ' ';
  // An indent of 0 is left out altogether, not written as l0, so H() and H(0, 40) differ in the
  // presence of the field.
  if (indent > 0) head.append("l").append(std::to_string(indent)).append(" ");
  return head.append("C0000FF >").append(font);
}

// --- the format-1 upgrade ----------------------------------------------------------

TEST_F(PageText, UpgradeTurnsFormatOneTagsIntoHeadsAndFontTags) {
  struct Case {
    const char* name;
    std::string old;
    std::string expected;
  };
  // The expected texts show when a font tag is due: just before the next text, not at the tag that
  // changed the font. So <B>grassetto gets Y(1) directly after Start, with no plain tag first, and
  // a lone link end gets none. A change that leads back to the same font still writes a tag, as
  // with Courier New before both b and c. The case with an embedded 0 byte gives its length, 8,
  // because the literal would otherwise end at that byte.
  const std::vector<Case> cases = {
      {"plain text takes the page's font", "Ciao", Start + Y() + "Ciao"},
      {"bold word", "<B>grassetto</B> resto", Start + Y(1) + "grassetto" + Y(0) + " resto"},
      {"italic, fixed width", "<I>a</I><TT>b</TT><PRE>c</PRE>",
       Start + Y(2) + "a" + Y(0, 10, "Courier New") + "b" + Y(0, 10, "Courier New") + "c"},
      {"list indents by 40 and returns to 0", "<UL><LI>voce</UL>dopo",
       Start + H(0, 40) + H(0, 40) + "voce" + H() + "dopo"},
      {"closing list never makes the indent negative", "</UL></UL>x", Start + H() + H() + "x"},
      {"size digit 5 gives 19", "<FONT SIZE=5>grande", Start + Y(0, 19) + "grande"},
      {"size digit 1 gives 8", "<FONT SIZE=1>piccolo", Start + Y(0, 8) + "piccolo"},
      {"size digit outside 1-7 keeps the size", "<FONT SIZE=9>x", Start + Y() + "x"},
      {"colour", "<FONT COLOR=#FF8000>x", Start + Y(0, 10, "Arial", "FF8000") + "x"},
      {"line break", "a<BR>b", Start + Y() + "a" + H() + "b"},
      {"centre", "<CENTER>x", Start + H(2) + "x"},
      {"right", "<DIV ALIGN=RIGHT>x", Start + H(1) + "x"},
      {"left", "<DIV ALIGN=LEFT>x", Start + H(0) + "x"},
      {"untreated tag stays verbatim", "a<HR>b", Start + Y() + "a<HR>b"},
      {"link end", "<%>", Start + "<%>"},
      {"entities go across as they are", "&agrave; &#38;", Start + Y() + "&agrave; &#38;"},
      {"control characters are dropped", "a\r\n\tb", Start + Y() + "ab"},
      // Copied, these would open a skipped section or a head in the current markup.
      {"tags the current markup would misread are dropped", "a<FONT FACE=Arial><DL>b<T>c<Z>d",
       Start + Y() + "abcd"},
      {"a tag cut short ends the text", "abc<FONT SIZE=", Start + Y() + "abc"},
      {"nothing after the 0 byte", std::string("ab\0<B>cd", 8), Start + Y() + "ab"},
      {"malformed marker is dropped", "a<$12>b<$zz000000>c", Start + Y() + "abc"},
      {"marker of an unknown kind stays", "<$0e000001>", Start + "<$0e000001>"},
  };
  for (const Case& c : cases) EXPECT_EQ(upgraded(c.old), c.expected) << c.name;
}

TEST_F(PageText, UpgradeLeavesCurrentTextsAndEmptyPagesAlone) {
  // The bold tag is one the upgrade would rewrite, so finding it untouched shows that the format
  // byte, not the look of the text, decides whether there is anything to do.
  TAEHtesto* current = page("<B>x", 2);
  current->UpgradePageFormat();
  EXPECT_EQ(textOf(*current), std::string("<B>x\0", 5));

  TAEHtesto* empty = page("", 1);
  // A page made from empty markup still holds its 0 byte. Dropping the content gives the case of
  // no content at all, in which the format stays 1.
  empty->DropContent();
  empty->UpgradePageFormat();
  EXPECT_FALSE(empty->HasContent());
  EXPECT_EQ(empty->Record().u8(rec::page::Format), 1);
}

TEST_F(PageText, UpgradeRewritesObjectMarkers) {
  // Version-1 references of kind 2 stand for generic links now.
  TAEHoggetto* fileLink = add(TOggettiHel::genLink, 0);
  // A marker holds the kind in its first two hex digits and the index in the other six, so
  // <$02000005> is kind 2, index 5, and follows this entry to the generic link. Index 9 has no
  // entry, and its marker is expected to come out as <$00000000> with the link's text kept.
  aeh::AddRemap(doc, MakeRef(2, 5), fileLink->GetRef());
  TAEHoggetto* picture = add(TOggettiHel::immagine, 0);
  picture->SetName("foto");
  TAEHoggetto* field = add(TOggettiHel::inputStat, 12);
  // Taken before the upgrade, since the upgrade replaces the field by another object and deletes
  // it; the old reference is needed afterwards to check the deletion.
  const ObjectRef fieldRef = field->GetRef();

  const std::string text = upgraded("<$02000005>vai<%> <$02000009>x<%>" + fixtures::marker(picture->GetRef()) +
                                    "<$05000063>" + fixtures::marker(fieldRef));

  // A picture marker now points to an instance object made by the upgrade, which in turn holds the
  // picture's index. The count is asserted first because the instance at index 0 is used right
  // away.
  ASSERT_EQ(aeh::KindCount(doc, KindOrdinal(TOggettiHel::immagineNew)), 1);
  TAEHoggetto* instance = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::immagineNew), 0);
  EXPECT_EQ(instance->Record().i32(rec::instance::Picture), picture->Index());
  TAEHoggetto* shortObject = nullptr;
  for (int i = 0; i < aeh::KindCount(doc, KindOrdinal(TOggettiHel::shortObj)); ++i) {
    TAEHoggetto* o = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::shortObj), i);
    if (o && o->Subtype() == 12) shortObject = o;
  }
  ASSERT_NE(shortObject, nullptr);
  EXPECT_TRUE(aeh::ObjectByRef(doc, fieldRef)->IsDeleted());

  // Links get no font tag before them; a picture and a field do. The missing
  // picture (index 0x63) leaves no marker behind.
  EXPECT_EQ(text, Start + fixtures::marker(fileLink->GetRef()) + Y() + "vai<%> <$00000000>x<%>" + fixtures::marker(instance->GetRef()) +
                      fixtures::marker(shortObject->GetRef()));
}

TEST_F(PageText, UpgradeOpensTableCellsAndClosesThem) {
  // In the old text <TF> moves to the next cell and <TE> ends the table. The table's row and
  // column counts tell how many cells to expect, and each of these two tags comes out as <T>. In
  // the first text, the bold opened just before the table reaches neither the cells nor the text
  // after it: both start with the plain font.
  TAEHoggetto* table = add(TOggettiHel::tabellaHtml);
  table->Record().setU8(rec::table::Rows, 1);
  table->Record().setU8(rec::table::Columns, 2);
  table->Record().setU8(rec::table::Align, 1);
  const std::string ref = fixtures::marker(table->GetRef());

  // The paragraph before the table ends at its marker; cells are style 1 in
  // the table's alignment, and the text after the table returns to style 0 and
  // the alignment before it.
  EXPECT_EQ(upgraded("<CENTER>prima<B>" + ref + "uno<TF>due<TE>dopo"),
            Start + H(2) + "prima" + Y(1) + H(2, 0, 0, Y(1)) + ref + H(1, 0, 1) + "uno" + "<T>" + H(1, 0, 1) + "due" + "<T>" +
                H(2) + "dopo");
  // A cell's unclosed bold and list indent end with the cell: the next cell
  // starts plain, and its later font change keeps it so.
  EXPECT_EQ(upgraded(ref + "<UL><B>uno<TF>due<I>tre<TE>"),
            Start + Y() + ref + H(1, 0, 1) + H(1, 40, 1) + Y(1) + "uno" + "<T>" + H(1, 0, 1) + "due" + Y(2) + "tre" +
                "<T>" + H());
  // Unusual alignment codes centre the table.
  table->Record().setU8(rec::table::Align, 7);
  // With a single cell no <TF> is needed, so <TE> alone closes the table and the text returns to a
  // left-aligned paragraph.
  table->Record().setU8(rec::table::Columns, 1);
  EXPECT_EQ(upgraded(ref + "<TE>"), Start + Y() + ref + H(2, 0, 1) + "<T>" + H());
}

TEST_F(PageText, UpgradeOfMalformedTextsStopsCleanly) {
  TAEHoggetto* table = add(TOggettiHel::tabellaHtml);
  // The largest counts a byte can hold, 255 by 255 or 65025 cells, while the texts close only a
  // few of them. The upgrade has to end with the text, not with the cells.
  table->Record().setU8(rec::table::Rows, 255);
  table->Record().setU8(rec::table::Columns, 255);
  const std::vector<std::string> texts = {
      "<", "<$", "<$0800000", "&", "&amp", "<TE><TE><TF><TF>", "</U></U>", "<F>", "<FONT COLOR=#>",
      "<FONT COLOR=#12", "<DIV", std::string(1, '\x01'), std::string("<\0>", 3), "<<<<>>>>",
      fixtures::marker(table->GetRef()) + fixtures::marker(table->GetRef()) + "<TE><TE><TE>", "<$ffffffff><$6f000000><$ff000001>",
      std::string(5000, '<'), "<B" + std::string(3000, 'x')};
  for (const std::string& old : texts) {
    const std::string text = upgraded(old);
    // Searching backwards from position 0 can match only at the start, so this tests that the text
    // begins with the opening head. The format and the single closing 0 byte are checked for these
    // texts too, inside upgraded().
    EXPECT_EQ(text.rfind(Start, 0), 0u) << old;
  }
}

// --- plain text and search -------------------------------------------------------------

TEST_F(PageText, PlainTextDropsMarkupAndFoldsCase) {
  TAEHtesto* current =
      page("<Z S0 >Ciao <Y c000000 >Mondo<D x>nascosto<d> &amp; \xC8 <$00000001>qui<%><Z S0 l40 >Due");
  std::string text;
  current->PlainText(0, text);
  // Every paragraph head turns into a line break, the first one included, hence the leading one.
  // Folding covers accented letters as well: \xC8 becomes \xE8. With option 2 the case is kept and
  // the rest stays the same.
  EXPECT_EQ(text, "\r\nciao mondo & \xE8 qui\r\ndue");
  current->PlainText(2, text);
  EXPECT_EQ(text, "\r\nCiao Mondo & \xC8 qui\r\nDue");

  TAEHtesto* old = page("<B>Uno</B> &#200;<BR>due", 1);
  old->PlainText(0, text);
  // The literal is split because a hex escape takes in all hex digits that follow, and the d of
  // "due" would become part of it. In format 1 there is no head at the start, so no leading line
  // break, and <BR> leaves nothing between the words.
  EXPECT_EQ(text, "uno \xE8" "due");

  // A section never closed hides the rest; a tag cut short ends the text.
  page("<Z S0 >a<R x>b<Z S0 >c")->PlainText(0, text);
  // The unclosed section swallows the following paragraph head as well, so neither its line break
  // nor the c appears.
  EXPECT_EQ(text, "\r\na");
  page("<Z S0 >a<Y c00")->PlainText(0, text);
  EXPECT_EQ(text, "\r\na");
}

TEST_F(PageText, MatchSearchAnswersTheFirstMatchingPair) {
  TAEHtesto* p = page("<Z S0 >Il gatto dorme sul Divano");
  struct Case {
    std::string term1, term2, alt2, alt1;
    int options;
    std::string expected;
  };
  // A pair matches when each of its given terms occurs, and the answer is the first given term of
  // that pair. The alternative pair is tried when the first one fails or is empty. So "cane"
  // fails, but "divano" alone as Alt1 matches; with "topo" added as Alt2 the pair fails too. The
  // answer for "GATTO" is "gatto", the folded form, not the term as typed.
  const std::vector<Case> cases = {
      {"gatto", "", "", "", 0, "gatto"},
      {"GATTO", "divano", "", "", 0, "gatto"},
      {"gatto", "cane", "", "", 0, ""},
      {"cane", "", "", "divano", 0, "divano"},  // only Term1 and Alt1 given
      {"cane", "", "topo", "divano", 0, ""},
      {"", "dorme", "", "", 0, "dorme"},
      {"", "", "", "sul", 0, "sul"},
      {"", "", "sul", "", 0, "sul"},  // a lone Alt2 is looked for too
      {"", "", "", "", 0, ""},
      {"divano", "", "", "", 2, ""},  // bit 1: case kept
      {"Divano", "", "", "", 2, "Divano"},
  };
  for (const Case& c : cases) {
    // A leftover value shows that a search without a match empties the result instead of leaving
    // it alone. Note the argument order below: Alt2 comes before Alt1, in the call as in the case
    // table.
    std::string found = "stale";
    p->MatchSearch(c.term1, c.term2, found, c.options, c.alt2, c.alt1);
    EXPECT_EQ(found, c.expected) << c.term1 << "/" << c.term2 << "/" << c.alt1 << "/" << c.alt2;
  }
  EXPECT_TRUE(script.boxes().empty());
}

TEST_F(PageText, MatchSearchRefusesAPasswordPage) {
  TAEHtesto* p = page("<Z S0 >segreto");
  // The refusal is seen in two ways: the result is emptied although the word is in the text, and
  // exactly one message box appears, where ordinary searches show none.
  p->Record().setU8(rec::page::Password, 3);
  std::string found = "stale";
  p->MatchSearch("segreto", "", found, 0, "", "");
  EXPECT_EQ(found, "");
  ASSERT_EQ(script.boxes().size(), 1u);
}

// --- word count --------------------------------------------------------------------------

TEST_F(PageText, CountWordsScansPlainText) {
  struct Case {
    std::string text;
    int options, words, lines, chars;
    // Placed last with a default, so that the cases can leave it out and only the Cyrillic one
    // names its code page.
    int codePage = 1252;
  };
  // For "l'albero \xE8 verde" the characters are 1 + 6 + 1 + 5 = 13, and bit 1 adds the apostrophe
  // and two blanks to make 16. Digits count as characters even when their number is no word, so
  // "anno 2024" has 8 either way. A run with at least one letter, such as a1 or 12b, is a word
  // without bit 0. Lines are the line feeds, so a last line without one adds nothing.
  const std::vector<Case> cases = {
      {"l'albero \xE8 verde", 0, 4, 0, 13},  // an elided article is a word of its own
      {"l'albero \xE8 verde", 2, 4, 0, 16},  // bit 1 counts the separators as characters
      {"anno 2024", 0, 1, 0, 8},             // a number is a word only with bit 0
      {"anno 2024", 1, 2, 0, 8},
      {"a1 12b", 0, 2, 0, 5},
      {"\r\nuno\r\ndue", 0, 2, 2, 6},
      {"", 3, 0, 0, 0},
      // A capitalised word, a year and a hyphenated word: the year counts
      // only with bit 0, the hyphen splits.
      {"Roma 1999 porta-finestra", 0, 3, 0, 21},
      {"Roma 1999 porta-finestra", 1, 4, 0, 21},
      {"a b", 0, 2, 0, 2},
      {"a b", 2, 2, 0, 3},
      {"uno\ndue\ntre\n", 0, 3, 3, 9},
      // Letters are those of the code page: the multiplication sign of 1252
      // splits, its S caron joins; 1251's Cyrillic letters are letters.
      {"5\xD7"
       "3 \x8Aola", 1, 3, 0, 6},
      {"\xEC\xE8\xF0 \xE4\xEE\xEC", 0, 2, 0, 6, 1251},
      {"\xAB\xBB \xA9", 2, 0, 0, 4},  // quotes and signs are no word
  };
  for (const Case& c : cases) {
    int lines = 0;
    int chars = 0;
    EXPECT_EQ(CountWords(c.text, c.options, lines, chars, c.codePage), c.words) << c.text << " " << c.options;
    EXPECT_EQ(lines, c.lines) << c.text;
    EXPECT_EQ(chars, c.chars) << c.text << " " << c.options;
  }
}

TEST_F(PageText, FillerOfARepeatedFontTagIsNoText) {
  // Committing overwrites a font tag equal to the one before it with bytes of
  // value 3; the page reads the same before and after.
  const std::string tag = "<Y c0000FF >";
  TAEHtesto* edited = page("<Z S0 >" + tag + "Buon" + tag + "giorno a tutti");
  // The filler has the length of the tag it replaces, 12 bytes, so the stored text keeps its size.
  // Taken for text or for a separator, it would split "Buongiorno" in two.
  TAEHtesto* committed = page("<Z S0 >" + tag + "Buon" + std::string(tag.size(), '\x03') + "giorno a tutti");
  std::string before;
  std::string after;
  edited->PlainText(0, before);
  committed->PlainText(0, after);
  EXPECT_EQ(after, before);
  EXPECT_EQ(after, "\r\nbuongiorno a tutti");
  // Options 3 set both bits, so separators are counted too; 12 filler bytes counted as such would
  // show up in the character count here even if the words still agreed.
  for (int options : {0, 3}) {
    int lines[2] = {0, 0};
    int chars[2] = {0, 0};
    EXPECT_EQ(committed->CountWords(options, lines[1], chars[1]), edited->CountWords(options, lines[0], chars[0]));
    EXPECT_EQ(chars[1], chars[0]) << options;
  }
  std::string found;
  committed->MatchSearch("buongiorno", "", found, 0, "", "");
  EXPECT_EQ(found, "buongiorno");
}

TEST_F(PageText, CountWordsOfAPageAddsToTheCallersCounts) {
  TAEHtesto* p = page("<Z S0 >Primo <Y c0000FF >paragrafo<Z S0 >Secondo 42");
  // Starting from values other than 0 shows that the page's counts are added, not assigned. The
  // two paragraph heads give 10 + 2 = 12 lines. The number 42 is no word without bit 0, but its
  // two digits are among the characters.
  int lines = 10;
  int chars = 100;
  EXPECT_EQ(p->CountWords(0, lines, chars), 3);
  EXPECT_EQ(lines, 12);
  EXPECT_EQ(chars, 100 + 5 + 9 + 7 + 2);

  // A deleted page returns 0 words and leaves the caller's totals as they were, so a sum over many
  // pages can include it.
  p->SetSubtype(3);  // deleted
  EXPECT_EQ(p->CountWords(0, lines, chars), 0);
  EXPECT_EQ(lines, 12);
}

// --- titles and navigation ------------------------------------------------------------

TEST_F(PageText, PageTitleComesFromTheAttributeElseTheName) {
  TAEHtesto* p = page("<Z S0 >");
  std::string title;
  // The number in braces before a name is not part of the title. The attribute set further down
  // wins over the name, which stays in place as the fallback.
  p->SetName("{12}Capitolo");
  p->GetPageTitle(title);
  EXPECT_EQ(title, "Capitolo");
  p->SetName("Semplice");
  p->GetPageTitle(title);
  EXPECT_EQ(title, "Semplice");
  p->SetAttribute("$$title$$", "Dal titolo");
  p->GetPageTitle(title);
  EXPECT_EQ(title, "Dal titolo");
}

TEST_F(PageText, AutoTitleNamesUntitledPagesFromTheirText) {
  struct Case {
    const char* name;
    std::string markup;
    std::string expected;
  };
  const std::string longLine(80, 'x');
  // Short paragraphs are joined with a blank, and the cut at three blanks applies to the joined
  // text: "Uno ", the joining blank and the two blanks before "Capitolo" form such a run, leaving
  // "Uno". A run right after the first character does not cut. In the title an ampersand becomes a
  // plus sign, and straight quotes become \x94.
  const std::vector<Case> cases = {
      {"skips a continuation line", "<Z S0 >...continua<Z S0 >Il giardino segreto<Z S0 >altro", "Il giardino segreto"},
      {"joins short paragraphs", "<Z S0 >Uno<Z S0 >Capitolo <Y c000000 >primo<Z S0 >altro", "Uno Capitolo primo"},
      {"blanks joined into a run of three cut there", "<Z S0 >Uno <Z S0 >  Capitolo<Z S0 >", "Uno"},
      {"cut at three blanks", "<Z S0 >Titolo   resto del testo", "Titolo"},
      {"three blanks right after the first character stay", "<Z S0 >A   bcdef", "A   bcdef"},
      {"long text ends at 71 characters", "<Z S0 >" + longLine, longLine.substr(0, 71)},
      {"entities and quotes", "<Z S0 >Pane &amp; \"vino\"<Z S0 >", "Pane + \x94vino\x94"},
      {"hidden sections give nothing", "<Z S0 ><D x>nascosto<d>Visibile<Z S0 >", "Visibile"},
      {"empty text keeps the name", "<Z S0 ><Z S0 >", "Senza titolo"},
      {"tag cut short", "<Z S0 >Mare aperto<Y c", "Mare aperto"},
  };
  for (const Case& c : cases) {
    TAEHtesto* p = page(c.markup);
    p->SetName("Senza titolo");
    p->AutoTitle();
    EXPECT_EQ(p->GetName(), c.expected) << c.name;
  }
  TAEHtesto* named = page("<Z S0 >Testo lungo abbastanza");
  // Only the bare default name is replaced. With a number after it the name counts as given,
  // although the text would yield a title.
  named->SetName("Senza titolo 3");
  named->AutoTitle();
  EXPECT_EQ(named->GetName(), "Senza titolo 3");
}

TEST_F(PageText, NavigationLinksFollowTheText) {
  page("<Z S0 >copertina");
  page("<Z S0 >uno");
  TAEHtesto* p = page("<Z S0 >due");
  // The expected markers are worked out from this index: 2 - 1 = 1 for the previous page and 2 + 1
  // = 3 for the next. The argument 0x1A is the index page's number and appears as 1a.
  ASSERT_EQ(p->Index(), 2);
  p->AppendNavigationLinks(0x1A);
  EXPECT_EQ(textOf(*p), std::string("<Z S0 >due<Z S0 ><$00000001>&lt;&lt;<%> <$00000003>&gt;&gt;<%> "
                                    "<$0000001a>(Indice)<%><Z S0 >") +
                            '\0');

  TAEHtesto* first = aeh::ObjectAt(doc, 0, 0) ? static_cast<TAEHtesto*>(aeh::ObjectAt(doc, 0, 0)) : nullptr;
  ASSERT_NE(first, nullptr);
  // The page at index 0 has no page before it, and its text stays as it was, without any of the
  // three links.
  first->AppendNavigationLinks(1);
  EXPECT_EQ(textOf(*first), std::string("<Z S0 >copertina\0", 17));
}

// --- keywords ------------------------------------------------------------------------------

TEST_F(PageText, AddKeywordsFillsTwentySlotsAndRegistersEveryKeyword) {
  TAEHtesto* p = page("<Z S0 >");
  std::vector<std::string> names;
  // Two names more than the page has slots. The last two are still registered in the document and
  // reported as added; they just get no slot.
  for (int i = 0; i < 22; ++i) names.push_back("parola" + std::to_string(i));
  std::vector<std::pair<std::string, int>> added;
  p->AddKeywords(names, &added, false);

  EXPECT_EQ(aeh::LiveCount(doc, KindOrdinal(TOggettiHel::keyword)), 22);
  ASSERT_EQ(added.size(), 22u);
  EXPECT_EQ(added[21], std::make_pair(std::string("parola21"), 1));
  for (int slot = 0; slot < 20; ++slot) {
    const TAEHoggetto* k = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::keyword), p->Record().i32(rec::page::Keywords + 4 * slot));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->GetName(), names[static_cast<std::size_t>(slot)]);
  }
}

TEST_F(PageText, AddKeywordsReusesEqualKeywordsAndCompactsSlots) {
  TAEHoggetto* sea = add(TOggettiHel::keyword);
  sea->SetName("mare");
  TAEHtesto* p = page("<Z S0 >");
  for (int slot = 0; slot < 20; ++slot) p->Record().setI32(rec::page::Keywords + 4 * slot, -1);
  // Held slots with gaps between them: 7 and 9 must move up to slots 0 and 1 in their order before
  // the new keywords go into 2 and 3. No keyword has these indexes here, so compaction looks only
  // at whether a slot is -1.
  p->Record().setI32(rec::page::Keywords + 4 * 1, 7);
  p->Record().setI32(rec::page::Keywords + 4 * 3, 9);

  std::vector<std::pair<std::string, int>> added;
  p->AddKeywords({"mare", "sole"}, &added, true);
  ASSERT_EQ(added.size(), 1u);
  // Only keywords newly made are reported. "mare" was in the document already, so it takes a slot
  // under its existing index without being listed.
  EXPECT_EQ(added[0].first, "sole");
  auto slot = [&](int i) { return p->Record().i32(rec::page::Keywords + 4 * i); };
  EXPECT_EQ(slot(0), 7);
  EXPECT_EQ(slot(1), 9);
  EXPECT_EQ(slot(2), sea->Index());
  EXPECT_EQ(aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::keyword), slot(3))->GetName(), "sole");
  EXPECT_EQ(slot(4), -1);
  EXPECT_EQ(aeh::LiveCount(doc, KindOrdinal(TOggettiHel::keyword)), 2);

  // An empty list with no place for the report is accepted, and the slots stay as they are.
  p->AddKeywords({}, nullptr, true);
  EXPECT_EQ(slot(0), 7);
}

// --- browse sequences -------------------------------------------------------------------

TEST_F(PageText, BrowseSequenceFindsNeighboursByPosition) {
  auto browsePage = [&](int group, int position) {
    TAEHtesto* p = page("<Z S0 >");
    p->Record().setI16(rec::page::BrowseGroup, static_cast<std::int16_t>(group));
    p->Record().setI16(rec::page::BrowsePosition, static_cast<std::int16_t>(position));
    return p;
  };
  // Siblings out of order, a page of another group and a page outside any sequence.
  TAEHtesto* nine = browsePage(3, 9);
  TAEHtesto* one = browsePage(3, 1);
  browsePage(4, 6);
  browsePage(3, -1);
  TAEHtesto* five = browsePage(3, 5);
  TAEHtesto* four = browsePage(3, 4);
  TAEHtesto* twelve = browsePage(3, 12);
  TAEHtesto* deleted = browsePage(3, 6);
  deleted->SetSubtype(3);

  EXPECT_EQ(five->PrevPageIndex(), four->Index());
  // Position 6 is nearer to 5 than 9 is, but in this group it belongs to a deleted page and
  // otherwise to group 4, so both are passed over.
  EXPECT_EQ(five->NextPageIndex(), nine->Index());
  // A page without a neighbour on that side answers its own index, so a caller finds the end of a
  // sequence by comparing the result with the page it asked about.
  EXPECT_EQ(one->PrevPageIndex(), one->Index());  // the page at -1 of its group is in no sequence
  EXPECT_EQ(twelve->NextPageIndex(), twelve->Index());
  EXPECT_EQ(nine->NextPageIndex(), twelve->Index());

  TAEHtesto* outside = browsePage(3, -2);
  EXPECT_EQ(outside->PrevPageIndex(), outside->Index());
  EXPECT_EQ(outside->NextPageIndex(), outside->Index());
}

// --- malformed stored texts ---------------------------------------------------------------

TEST_F(PageText, MalformedTextsGiveNoCrash) {
  const std::vector<std::string> texts = {
      "", "<", "<Z", "<Z S", "<D", "<D>", "<d>", "<F x><f", "&", "&#", "&#999999", "&amp",
      std::string(4000, '<'), "<Z S0 >" + std::string(3000, '&'), std::string("<Z S0 >a\0<Z S0 >b", 17),
      std::string(300, '\xff'), "<Z S0 >...continua<Z S0 >...continua"};
  for (const std::string& markup : texts) {
    // Each text goes through both readings, since the two formats have different tags. The upgrade
    // comes last, because it turns a format-1 page into format 2 and the earlier calls would then
    // no longer see the old text.
    for (int format : {1, 2}) {
      TAEHtesto* p = page(markup, format);
      std::string text;
      p->PlainText(0, text);
      int lines = 0;
      int chars = 0;
      p->CountWords(3, lines, chars);
      std::string found;
      p->MatchSearch("a", "", found, 0, "", "b");
      p->SetName("Senza titolo");
      p->AutoTitle();
      // The limit on title length has to hold for malformed texts too, including those with
      // thousands of characters and no proper paragraph.
      EXPECT_LE(p->GetName().size(), 71u);
      p->AppendNavigationLinks(0);
      p->UpgradePageFormat();
    }
  }
}

} // namespace
