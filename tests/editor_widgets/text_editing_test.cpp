// The character-level editing commands on a box shown by a frame set, each
// checked on the markup the box writes back and on the undo steps it
// records: typing, deleting, joining, pending fonts, formatting a part of a
// word, replacing, links and typographic quotes.

#include "editing_fixtures.h"
#include "foundation/program_role.h"

#include <QBuffer>

namespace {

using namespace editfx;

TEST_F(EditingTest, ThreeTypedCharactersMakeOneStepAndTypingOverASelectionTwo) {
  show("<Z S0 >abc");
  caret(0, 3);
  type("xyz");
  EXPECT_EQ(stored(), "<Z S0 >abcxyz");
  EXPECT_EQ(steps(), QStringList{"Inserimento caratteri"});
  EXPECT_EQ(undo(), box);
  EXPECT_EQ(stored(), "<Z S0 >abc");

  // After an undo the run is over: the next character records a step again.
  caret(0, 1);
  type("Q");
  EXPECT_EQ(steps(), QStringList{"Inserimento caratteri"});
  undo();

  select(0, 0, 0, 2);
  type("Q");
  EXPECT_EQ(stored(), "<Z S0 >Qc");
  EXPECT_EQ(steps(), (QStringList{"Cancella selezione", "Inserimento caratteri"}));
  undo();
  undo();
  EXPECT_EQ(stored(), "<Z S0 >abc");
}

TEST_F(EditingTest, TypingInAnotherParagraphStartsAnotherStep) {
  show("<Z S0 >uno<Z S0 >due");
  caret(0, 3);
  type("A");
  caret(1, 3);
  type("B");
  EXPECT_EQ(stored(), "<Z S0 >unoA<Z S0 >dueB");
  EXPECT_EQ(steps().size(), 2);
  undo();
  EXPECT_EQ(stored(), "<Z S0 >unoA<Z S0 >due");
}

TEST_F(EditingTest, DeletionsInOneParagraphMergeAndAnObjectHasItsOwnCaption) {
  TAEHoggetto* picture = pictureInstance(doc);
  show("<Z S0 >abcdef<Z S0 >x" + marker(picture->GetRef()) + "y");
  select(0, 5, 0, 6);
  text().DeleteSelection();
  select(0, 4, 0, 5);
  text().DeleteSelection();
  EXPECT_EQ(steps(), QStringList{"Cancella selezione"});
  EXPECT_EQ(stored().substr(0, 11), "<Z S0 >abcd");

  // The picture's view and its index in the page's registry.
  TAEHoggetto* copy = box->Paragraphs[1]->ObjectAt(1);
  ASSERT_NE(copy, nullptr);
  const int viewIndex = copy->VisualIndex();
  const std::string withPicture = stored();
  select(1, 1, 1, 2);
  text().DeleteSelection();
  EXPECT_EQ(steps(), (QStringList{"Cancella selezione", "Cancella oggetto"}));
  EXPECT_EQ(stored(), "<Z S0 >abcd<Z S0 >xy");
  EXPECT_EQ(box->ViewObjectByIndex(viewIndex), nullptr);

  // Undone, the picture comes back with its view at its old index.
  undo();
  EXPECT_EQ(stored(), withPicture);
  TAEHoggetto* back = box->ViewObjectByIndex(viewIndex);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back, box->Paragraphs[1]->ObjectAt(1));
  EXPECT_EQ(back->Kind(), TOggettiHel::immagineNew);
  undo();
  EXPECT_EQ(stored(), "<Z S0 >abcdef<Z S0 >x" + embedded(viewIndex) + "y");
}

TEST_F(EditingTest, ADeletionAcrossParagraphsJoinsThemButNotBeforeATable) {
  show("<Z S0 >abcd<Z S0 >ef<Z S0 >ghij");
  select(0, 2, 2, 2);
  text().DeleteSelection();
  EXPECT_EQ(stored(), "<Z S0 >abij");
  EXPECT_EQ(box->CaretPos, (TextPosition{0, 2}));
  undo();
  EXPECT_EQ(stored(), "<Z S0 >abcd<Z S0 >ef<Z S0 >ghij");

  // The second paragraph keeps its own font where it is not the first's.
  show("<Z S0 >ab<Z S0 s14 >cd");
  select(0, 1, 1, 1);
  text().DeleteSelection();
  EXPECT_EQ(stored(), "<Z S0 >a<Y s14 >d");

  TAEHoggetto* table = registered(doc, TOggettiHel::tabellaHtml);
  show("<Z S0 >abcd<Z S0 >" + marker(table->GetRef()) + "<Z S0 >z");
  const std::string before = stored();
  const std::string tableParagraph = before.substr(before.find("<Z S0 >", 7));
  select(0, 2, 1, 0);
  text().DeleteSelection();
  EXPECT_EQ(stored(), "<Z S0 >ab" + tableParagraph);
  undo();
  EXPECT_EQ(stored(), before);
  // An empty first paragraph goes instead.
  select(0, 0, 1, 0);
  text().DeleteSelection();
  EXPECT_EQ(stored(), tableParagraph);
  undo();
  EXPECT_EQ(stored(), before);
}

TEST_F(EditingTest, DeletingWithoutASelectionSaysSo) {
  show("<Z S0 >abc");
  caret(0, 1);
  text().DeleteSelection();
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("SelectionMustExists"));
  EXPECT_FALSE(aeh::UndoList(doc).CanUndo());
}

TEST_F(EditingTest, APendingColourGoesToTheNextCharacterOnly) {
  show("<Z S0 >ab");
  caret(0, 1);
  text().SetColor(0x0000FF);
  EXPECT_EQ(stored(), "<Z S0 >ab");
  EXPECT_FALSE(aeh::UndoList(doc).CanUndo());
  EXPECT_EQ(text().GetColor(), 0x0000FF);
  type("X");
  EXPECT_EQ(stored(), "<Z S0 >a<Y cFF0000 >X<Y >b");
  EXPECT_FALSE(text().ColorPending);
  EXPECT_EQ(text().GetColor(), 0x0000FF);  // the colour before the caret
  type("Y");
  EXPECT_EQ(stored(), "<Z S0 >a<Y cFF0000 >XY<Y >b");
}

struct FontCase {
  const char* name;
  const char* markup;
  int from, to;
  std::function<void(TAEHTextAttributes&)> command;
  const char* caption;
  const char* expected;
};

TEST_F(EditingTest, FontCommandsChangeOnlyTheSelection) {
  const FontCase cases[] = {
      {"bold part of a word", "<Z S0 >parola", 2, 4, [](TAEHTextAttributes& t) { t.SetFontStyle(1); },
       "Applica stile font: Grassetto ", "<Z S0 >pa<Y y1 >ro<Y >la"},
      {"bold to the paragraph end", "<Z S0 >parola", 2, 6, [](TAEHTextAttributes& t) { t.SetFontStyle(1); },
       "Applica stile font: Grassetto ", "<Z S0 >pa<Y y1 >rola"},
      {"italic added to a bold run", "<Z S0 >pa<Y y1 >rola", 0, 4,
       [](TAEHTextAttributes& t) { t.ChangeFontStyle(2, 0); }, "Applica stile font: ",
       "<Z S0 ><Y y2 >pa<Y y3 >ro<Y y1 >la"},
      {"size over a font change", "<Z S0 >ab<Y c0000FF >cd", 1, 3, [](TAEHTextAttributes& t) { t.SetSize(14); },
       "Applica dimensione font 14", "<Z S0 >a<Y s14 >b<Y c0000FF s14 >c<Y c0000FF >d"},
      {"colour of a selection in its own colour", "<Z S0 >a<Y c0000FF >bc", 1, 2,
       [](TAEHTextAttributes& t) { t.SetColor(0xFF0000); }, "Applica colore Blu", "<Z S0 >a<Y c0000FF >bc"},
      {"superscript", "<Z S0 >xyz", 1, 2, [](TAEHTextAttributes& t) { t.SetScriptPosition(2); },
       "Applica font Apice", "<Z S0 >x<Y p2 >y<Y >z"},
  };
  for (const FontCase& c : cases) {
    SCOPED_TRACE(c.name);
    show(c.markup);
    const std::string before = stored();
    select(0, c.from, 0, c.to);
    c.command(text());
    EXPECT_EQ(stored(), c.expected);
    EXPECT_EQ(steps().back(), QString::fromUtf8(c.caption));
    undo();
    EXPECT_EQ(stored(), before);
  }
}

TEST_F(EditingTest, AFontChangeAcrossParagraphsTakesTheWholeParagraphsBetween) {
  show("<Z S0 >abc<Z S0 >def<Z S0 >ghi");
  select(0, 1, 2, 1);
  text().SetFontStyle(1);
  EXPECT_EQ(stored(), "<Z S0 >a<Y y1 >bc<Z S0 y1 >def<Z S0 y1 >g<Y >hi");
  undo();
  EXPECT_EQ(stored(), "<Z S0 >abc<Z S0 >def<Z S0 >ghi");
}

TEST_F(EditingTest, ReplaceSelectionKeepsTheLinkOfTheSelectedText) {
  TAEHoggetto* target = addPage(doc, "<Z S0 >altra");
  const std::string linkTag = marker(target->GetRef());
  show("<Z S0 >ab" + linkTag + "cd<%>ef");
  const std::string shown = stored();
  select(0, 2, 0, 4);
  text().ReplaceSelection("wxyz");
  EXPECT_EQ(stored(), "<Z S0 >ab" + linkTag + "wxyz<%>ef");
  EXPECT_EQ(steps().back(), QStringLiteral("Sostituzione selezione con: wxyz"));
  EXPECT_EQ(box->GetSelStart(), (TextPosition{0, 2}));
  EXPECT_EQ(box->GetSelEnd(), (TextPosition{0, 6}));
  undo();
  EXPECT_EQ(stored(), shown);

  // A shorter text.
  select(0, 2, 0, 4);
  text().ReplaceSelection("w");
  EXPECT_EQ(stored(), "<Z S0 >ab" + linkTag + "w<%>ef");

  // Not across paragraphs.
  show("<Z S0 >uno<Z S0 >due");
  select(0, 1, 1, 1);
  text().ReplaceSelection("x");
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text,
            QStringLiteral("Funzione non disponibile per parole non comprese interamente in un paragrafo."));
  EXPECT_EQ(stored(), "<Z S0 >uno<Z S0 >due");
}

TEST_F(EditingTest, SetLinkLinksTheSelectionAndNilUnlinksIt) {
  TAEHoggetto* target = addPage(doc, "<Z S0 >altra");
  show("<Z S0 >abcd<Z S0 >efgh");
  select(0, 1, 1, 2);
  text().SetLink(target);
  const std::string tag = marker(target->GetRef());
  EXPECT_EQ(stored(), "<Z S0 >a" + tag + "bcd<%><Z S0 >" + tag + "ef<%>gh");
  EXPECT_EQ(steps().back(), QStringLiteral("Inserisci collegamento "));
  select(0, 0, 1, 4);
  text().SetLink(nullptr);
  EXPECT_EQ(stored(), "<Z S0 >abcd<Z S0 >efgh");

  caret(0, 1);
  text().SetLink(target);
  EXPECT_EQ(script.boxes().back().text, QStringLiteral("Selection must exists!"));
}

TEST_F(EditingTest, EnterSplitsTheParagraphAndTheNewOneKeepsTheFontBeforeTheCaret) {
  show("<Z S0 >ab<Y s14 >cdef");
  caret(0, 4);
  text().InsertParagraph();
  EXPECT_EQ(stored(), "<Z S0 >ab<Y s14 >cd<Z S0 s14 >ef");
  EXPECT_EQ(box->CaretPos, (TextPosition{1, 0}));
  EXPECT_EQ(steps(), QStringList{"Inserimento paragrafo"});
  undo();
  EXPECT_EQ(stored(), "<Z S0 >ab<Y s14 >cdef");
}

// A paragraph made by Enter is laid out as its own markup reads: an empty
// one is a line of its own font (the font before the caret), as tall as a
// read of the stored text makes it.
TEST_F(EditingTest, AnEmptyParagraphMadeByEnterIsAsTallAsItsFont) {
  show("<Z S0 >ab<Y s14 >cd<Z S0 >ef");
  caret(0, 4);
  text().InsertParagraph();
  ASSERT_EQ(stored(), "<Z S0 >ab<Y s14 >cd<Z S0 s14 ><Z S0 >ef");
  std::vector<std::pair<int, int>> entered;
  for (const auto& p : box->Paragraphs) entered.emplace_back(p->Top(), p->Bottom());
  box->RefreshAllParagraphs();
  std::vector<std::pair<int, int>> read;
  for (const auto& p : box->Paragraphs) read.emplace_back(p->Top(), p->Bottom());
  EXPECT_EQ(entered, read);
  EXPECT_GT(box->Paragraphs[1]->Bottom() - box->Paragraphs[1]->Top(), box->Paragraphs[2]->Bottom() - box->Paragraphs[2]->Top());
}

struct QuoteCase {
  const char* name;
  const char* before;
  char typed;
  unsigned char expected;
};

TEST_F(EditingTest, TypedQuotesBecomeTypographicWhenTheFrameSetAsks) {
  const QuoteCase cases[] = {
      {"double at the start", "", '"', 147},   {"double after a blank", "a ", '"', 147},
      {"double after a letter", "a", '"', 148}, {"double after a closing one", "a\x94", '"', 147},
      {"single at the start", "", '\'', 145},  {"single after a letter", "a", '\'', 146},
      {"single after a closing one", "\x92", '\'', 145},
  };
  frameSet->AutoEngQuote = true;
  for (const QuoteCase& c : cases) {
    SCOPED_TRACE(c.name);
    show(std::string("<Z S0 >") + c.before);
    caret(0, static_cast<int>(std::string(c.before).size()));
    type(std::string(1, c.typed));
    EXPECT_EQ(stored(), std::string("<Z S0 >") + c.before + static_cast<char>(c.expected));
  }
  frameSet->AutoEngQuote = false;
  show("<Z S0 >a");
  caret(0, 1);
  type("\"");
  EXPECT_EQ(stored(), "<Z S0 >a\"");
}

TEST_F(EditingTest, QueriesFollowTheCaretAndThePendingValues) {
  show("<Z S0 >ab<Y F\"Courier New\" s12 y2 >cd");
  caret(0, 3);
  EXPECT_EQ(text().GetFontName(), QStringLiteral("Courier New"));
  EXPECT_EQ(text().GetSize(), 12);
  EXPECT_EQ(text().GetFontStyle(), 2);
  EXPECT_EQ(text().Font.Size, 12);
  caret(0, 1);
  EXPECT_EQ(text().GetSize(), 10);
  text().SetSize(20);
  EXPECT_EQ(text().GetSize(), 20);
  select(0, 1, 0, 3);
  EXPECT_EQ(text().GetSelText(), "bc");
  EXPECT_TRUE(text().NoFormBeforeCaret());
}

TEST_F(EditingTest, InsertingAnIndexIndentsByLevel) {
  show("<Z S0 M3 >testo");
  caret(0, 2);
  text().InsertIndex({{"1.Uno", nullptr}, {"3.Tre", nullptr}, {"x.Zero", nullptr}}, 0, "");
  // 20 mm more for level 3, nothing for levels 1 and 0.
  EXPECT_EQ(stored(), "<Z S0 M3 >te<Z S0 M3 >Uno<Z S0 M3 l76 >Tre<Z S0 M3 >Zero<Z S0 M3 >sto");
  EXPECT_EQ(steps(), (QStringList{"Inserimento paragrafo", "Inserimento paragrafo"}));
  undo();
  undo();
  EXPECT_EQ(stored(), "<Z S0 M3 >testo");

  // No entries (nothing chosen in the dialog): nothing inserted.
  caret(0, 2);
  text().InsertIndex({}, 1, "");
  EXPECT_EQ(stored(), "<Z S0 M3 >testo");
  EXPECT_EQ(steps(), QStringList{});
}

TEST_F(EditingTest, AnInsertedObjectGoesAwayWithItsUndo) {
  show("<Z S0 >abcd");
  caret(0, 2);
  auto object = std::make_unique<TAEHoggetto>();
  object->SetKind(TOggettiHel::immagineNew);
  object->SetDocument(&doc);
  object->Clear();
  object->InitDefaults();
  ASSERT_TRUE(text().InsertObject(std::move(object), true));
  TAEHoggetto* inserted = box->Paragraphs[0]->ObjectAt(2);
  ASSERT_NE(inserted, nullptr);
  EXPECT_TRUE(inserted->FocusWhenPlaced);
  const int viewIndex = inserted->VisualIndex();
  EXPECT_EQ(stored(), "<Z S0 >ab" + embedded(viewIndex) + "cd");
  EXPECT_EQ(steps(), QStringList{"Inserimento oggetti"});
  undo();
  EXPECT_EQ(stored(), "<Z S0 >abcd");
  EXPECT_EQ(box->ViewObjectByIndex(viewIndex), nullptr);
}

TEST_F(EditingTest, AFragmentPastedAtTheCaretIsOneStepThatUndoesWhole) {
  TAEHoggetto* other = addPage(doc, "<Z S0 >uno<Y y1 >due<Z S0 A2 >tre");
  showPage(other);
  select(0, 1, 1, 2);
  QByteArray bytes;
  {
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    EXPECT_EQ(text().CopyFragment(out, false), nullptr);
  }
  show("<Z S0 >abcd");
  const std::string before = stored();
  select(0, 1, 0, 2);
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  text().PasteFragment(in, QStringLiteral("Incolla"), false);
  // The selection goes first; the pasted text lands inside the paragraph.
  EXPECT_EQ(stored(), "<Z S0 >ano<Y y1 >due<Z S0 A2 >trcd");
  EXPECT_EQ(steps(), (QStringList{"Cancella selezione", "Incolla"}));
  undo();
  undo();
  EXPECT_EQ(stored(), before);

  // A fragment of another version changes nothing, a damaged one says so.
  select(0, 1, 0, 2);
  QByteArray other3("\x02\x00\x00\x00", 4);
  QBuffer version(&other3);
  version.open(QIODevice::ReadOnly);
  EXPECT_FALSE(text().ReadFragment(version, QStringLiteral("Incolla"), false, false));
  QByteArray cut = bytes.left(bytes.size() / 2);
  QBuffer damaged(&cut);
  damaged.open(QIODevice::ReadOnly);
  EXPECT_FALSE(text().ReadFragment(damaged, QStringLiteral("Incolla"), false, false));
  EXPECT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(stored(), before);
  EXPECT_TRUE(box->HasSelection);
}

// The reader types nothing: a font pick without a selection waits for no
// character, and a fragment (a whole page, when printing) goes in after the
// caret as it stands.
TEST_F(EditingTest, TheReaderPendsNoFontAndInsertsAFragmentAsItStands) {
  ScopedProgramRole reader(ProgramRole::Reader);
  show("<Z S0 >ab");
  caret(0, 1);
  text().SetColor(0x0000FF);
  text().SetSize(20);
  text().SetFontName(QStringLiteral("Courier"));
  text().SetFontStyle(1);
  text().ChangeFontStyle(2, 0);
  text().SetScriptPosition(1);
  EXPECT_FALSE(text().ColorPending || text().SizePending || text().NamePending || text().StylePending ||
               text().ScriptPending);

  TAEHoggetto* other = addPage(doc, "<Z S0 >uno<Y y1 >due<Z S0 A2 >tre");
  showPage(other);
  select(0, 1, 1, 2);
  QByteArray bytes;
  {
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    text().CopyFragment(out, false);
  }
  show("<Z S0 >abcd");
  const int styles = aeh::KindCount(doc, KindOrdinal(TOggettiHel::stileParagrafo));
  select(0, 1, 0, 2);
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  ASSERT_TRUE(text().ReadFragment(in, QString(), false, false));
  // The selected "b" stays, the fragment's paragraphs stand apart from the
  // two halves of the caret paragraph, and its style is a new one (the
  // author reuses S0 and joins the seams: "<Z S0 >ano<Y y1 >due<Z S0 A2 >trcd").
  EXPECT_EQ(stored(), "<Z S0 >a<Z S2 ><Y >no<Y y1 >due<Z S2 A2 >tr<Z S0 >bcd");
  EXPECT_EQ(aeh::KindCount(doc, KindOrdinal(TOggettiHel::stileParagrafo)), styles + 1);
}

// A character typed in a sub- or superscript run, and a paragraph inserted
// under a subscript head, are measured as the markup they write reads back:
// with the fixed-width measurer 10 points are 15 high with an ascent of 12, a
// subscript run half the height taller, a superscript run's ascent half the
// height greater.
TEST_F(EditingTest, ScriptRunsAreMeasuredAsTheirMarkupReadsBack) {
  using Metrics = std::vector<std::pair<int, int>>;  // height and ascent of each character
  auto metrics = [this] {
    Metrics out;
    for (const auto& p : box->Paragraphs)
      for (int i = 0; i < static_cast<int>(p->Text.size()); ++i) out.emplace_back(p->Height(i), p->Ascent(i));
    return out;
  };
  const struct {
    const char* name;
    const char* markup;
    std::function<void()> edit;
    const char* expected;
    Metrics measured;
  } cases[] = {
      {"typed subscript", "<Z S0 >ab", [this] { caret(0, 1); text().SetScriptPosition(1); type("x"); },
       "<Z S0 >a<Y p1 >x<Y >b", {{15, 12}, {22, 12}, {15, 12}}},
      {"typed superscript", "<Z S0 >ab", [this] { caret(0, 1); text().SetScriptPosition(2); type("x"); },
       "<Z S0 >a<Y p2 >x<Y >b", {{15, 12}, {15, 19}, {15, 12}}},
      {"paragraph inserted under a subscript head", "<Z S0 p1 >ab",
       [this] { caret(0, 2); text().InsertTextParagraph("x", NoRef); }, "<Z S0 p1 >ab<Z S0 p1 >x<Z S0 p1 >",
       {{22, 12}, {22, 12}, {22, 12}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    show(c.markup);
    c.edit();
    const Metrics edited = metrics();
    const std::string written = stored();
    EXPECT_EQ(written, c.expected);
    EXPECT_EQ(edited, c.measured);
    show(written);
    EXPECT_EQ(metrics(), edited);
  }
}

} // namespace
