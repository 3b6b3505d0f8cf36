// Every edit followed by its undo gives back the page's stored text byte for
// byte: random edits (a fixed seed) on the pages of the stored test documents
// and on pages built here with font changes, links, lists, a picture and a
// table. Each edit is applied, undone (all the steps it recorded), checked,
// and applied again, so that the next edit starts from a page it changed.

#include "editing_fixtures.h"
#include "document/document_access.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <functional>

namespace {

using namespace editfx;

// Picks random edits on the page shown in the box and checks that undoing each one restores the
// stored text. A test sets linkTarget and shows a page with at least one editable paragraph, then
// calls randomEdits.
class UndoPropertyTest : public EditingTest {
 protected:
  // An edit is applied twice, so apply captures its positions and values by copy and must do the
  // same thing on both runs.
  struct Edit {
    std::string name;
    std::function<void()> apply;
  };

  int firstEditable() const { return box->HeaderCount; }
  // Header and footer paragraphs are left out at both ends: with 5 paragraphs, 1 header and 1
  // footer, the editable ones are 1 to 3. When nothing lies between them, the result is smaller
  // than firstEditable().
  int lastEditable() const { return static_cast<int>(box->Paragraphs.size()) - box->FooterCount - 1; }
  int length(int p) const { return static_cast<int>(box->Paragraphs[static_cast<std::size_t>(p)]->Text.size()); }

  // The upper limit of bounded() is exclusive, hence the + 1 in both draws: the last editable
  // paragraph can be chosen, and so can the place after a paragraph's last character. Needs at
  // least one editable paragraph.
  TextPosition position(QRandomGenerator& random) const {
    const int p = firstEditable() + static_cast<int>(random.bounded(lastEditable() - firstEditable() + 1));
    return {p, static_cast<int>(random.bounded(length(p) + 1))};
  }
  // Two different positions, in order; with sameParagraph both in one.
  std::pair<TextPosition, TextPosition> range(QRandomGenerator& random, bool sameParagraph) const {
    // Two draws can coincide, and in an empty paragraph they must, so the search gives up after 20
    // tries. The equal pair returned then fails the a < b test with which most edits on a range
    // begin, and they do nothing.
    for (int attempt = 0; attempt < 20; ++attempt) {
      TextPosition a = position(random);
      TextPosition b = sameParagraph ? TextPosition{a.paragraph, static_cast<int>(random.bounded(length(a.paragraph) + 1))}
                                     : position(random);
      if (b < a) std::swap(a, b);
      if (a < b) return {a, b};
    }
    return {{firstEditable(), 0}, {firstEditable(), 0}};
  }

  // A negative paragraph in b means that there is no second position to print.
  static std::string describe(const char* what, TextPosition a, TextPosition b = {-1, -1}) {
    std::string text = std::string(what) + " at " + std::to_string(a.paragraph) + ":" + std::to_string(a.character);
    if (b.paragraph >= 0) text += " to " + std::to_string(b.paragraph) + ":" + std::to_string(b.character);
    return text;
  }

  // An edit chosen at random; its positions are fixed when it is chosen.
  Edit choose(QRandomGenerator& random) {
    // Quotes, ampersands and angle brackets are included because the stored text is itself markup
    // and has to write some of them in another form.
    static const char* const typed[] = {"x", "ab", "\"", "&<>", " '"};
    static const std::int32_t colours[] = {0x0000FF, 0x00FF00, 0};
    // Kinds run from 0 to 17, and the width of each branch sets its weight: typing has 3 chances
    // in 18, a replacement 1. All random draws are made while choosing, none inside apply, so that
    // the second run repeats the first.
    const int kind = static_cast<int>(random.bounded(18));
    if (kind <= 2) {
      const TextPosition at = position(random);
      const std::string characters = typed[random.bounded(5)];
      return {describe("type", at), [this, at, characters] {
                caret(at.paragraph, at.character);
                type(characters);
              }};
    }
    if (kind == 3) {
      const TextPosition at = position(random);
      const std::int32_t colour = colours[random.bounded(3)];
      return {describe("type in a pending colour", at), [this, at, colour] {
                caret(at.paragraph, at.character);
                // Set with no selection, after the caret is placed, so the colour concerns the
                // character typed next.
                text().SetColor(colour);
                type("c");
              }};
    }
    if (kind <= 5) {
      // Kind 4 stays within one paragraph; kind 5 may cross paragraph ends and so join paragraphs.
      const auto ends = range(random, kind == 4);
      const TextPosition a = ends.first, b = ends.second;
      return {describe("delete", a, b), [this, a, b] {
                if (!(a < b)) return;
                select(a.paragraph, a.character, b.paragraph, b.character);
                text().DeleteSelection();
              }};
    }
    if (kind == 6) {
      const TextPosition at = position(random);
      return {describe("enter", at), [this, at] {
                caret(at.paragraph, at.character);
                text().InsertParagraph();
              }};
    }
    if (kind <= 9) {
      const auto ends = range(random, false);
      const TextPosition a = ends.first, b = ends.second;
      const int which = static_cast<int>(random.bounded(6));
      const std::int32_t colour = colours[random.bounded(3)];
      return {describe("font", a, b), [this, a, b, which, colour] {
                if (!(a < b)) return;
                select(a.paragraph, a.character, b.paragraph, b.character);
                switch (which) {
                  case 0: text().SetFontStyle(1); break;
                  case 1: text().ChangeFontStyle(2, 1); break;
                  case 2: text().SetColor(colour); break;
                  case 3: text().SetSize(14); break;
                  case 4: text().SetFontName(QStringLiteral("Courier New")); break;
                  default: text().SetScriptPosition(2); break;
                }
              }};
    }
    if (kind == 10) {
      const auto ends = range(random, false);
      const TextPosition a = ends.first, b = ends.second;
      const bool unlink = random.bounded(2) == 0;
      return {describe("link", a, b), [this, a, b, unlink] {
                if (!(a < b)) return;
                select(a.paragraph, a.character, b.paragraph, b.character);
                text().SetLink(unlink ? nullptr : linkTarget);
              }};
    }
    if (kind == 11) {
      const auto ends = range(random, true);
      const TextPosition a = ends.first, b = ends.second;
      const std::string replacement = typed[random.bounded(5)];
      return {describe("replace", a, b), [this, a, b, replacement] {
                if (!(a < b)) return;
                select(a.paragraph, a.character, b.paragraph, b.character);
                text().ReplaceSelection(replacement);
              }};
    }
    if (kind <= 13) {
      const auto ends = range(random, false);
      const TextPosition a = ends.first, b = ends.second;
      const int which = static_cast<int>(random.bounded(6));
      return {describe("paragraph", a, b), [this, a, b, which] {
                // Equal ends are not turned away here, since a paragraph setting needs no selected
                // characters.
                select(a.paragraph, a.character, b.paragraph, b.character);
                switch (which) {
                  case 0: para().SetAlignment(3); break;
                  case 1: para().SetNumbering(10); break;
                  case 2: para().SetNumbering(0); break;
                  case 3: para().SetLeftMargin(1.5f); break;
                  // Needs an object of kind 17 at index 0 in the document, because its name is
                  // read straight from the result.
                  case 4: para().SetStyle(aeh::ObjectAt(doc, 17, 0)->GetName()); break;
                  default: para().SetLinkSize(16); break;
                }
              }};
    }
    if (kind == 14) {
      const TextPosition at = position(random);
      return {describe("text paragraph", at), [this, at] {
                caret(at.paragraph, at.character);
                text().InsertTextParagraph("continua...", linkTarget->GetRef());
              }};
    }
    if (kind >= 16) {
      const auto ends = range(random, false);
      const TextPosition a = ends.first, b = ends.second;
      // The paste position is drawn independently, so it may fall inside the copied range; copying
      // leaves the text alone, so the position still holds.
      const TextPosition at = position(random);
      const bool sameDocument = kind == 16;
      return {describe("copy and paste", a, b) + describe(" at", at), [this, a, b, at, sameDocument] {
                if (!(a < b)) return;
                select(a.paragraph, a.character, b.paragraph, b.character);
                // The buffer is local, so each run copies afresh from the page. The copy comes
                // before the caret moves because it reads the selection.
                QByteArray bytes;
                QBuffer out(&bytes);
                out.open(QIODevice::WriteOnly);
                text().CopyFragment(out, sameDocument);
                caret(at.paragraph, at.character);
                QBuffer in(&bytes);
                in.open(QIODevice::ReadOnly);
                text().PasteFragment(in, QStringLiteral("Incolla"), false);
              }};
    }
    // Only kind 15 gets this far.
    const TextPosition at = position(random);
    return {describe("object", at), [this, at] {
              caret(at.paragraph, at.character);
              // Created anew in each run, because InsertObject takes ownership and a captured
              // object would be gone by the second.
              auto object = std::make_unique<TAEHoggetto>();
              object->SetKind(TOggettiHel::immagineNew);
              object->SetDocument(box->GetDocument());
              object->Clear();
              object->InitDefaults();
              text().InsertObject(std::move(object), false);
            }};
  }

  void randomEdits(quint32 seed, int count) {
    QRandomGenerator random(seed);
    int changed = 0;
    for (int n = 0; n < count; ++n) {
      const Edit edit = choose(random);
      const std::string before = stored();
      // Emptied before each edit, so that UndoCount gives just the steps of this one. An edit that
      // records none must then have left the text as it was.
      aeh::UndoList(doc).Clear();
      edit.apply();
      // Read once before the loop, since undoing changes what the list holds.
      const int recorded = aeh::UndoList(doc).UndoCount();
      for (int i = 0; i < recorded; ++i) undo();
      ASSERT_EQ(stored(), before) << "edit " << n << ": " << edit.name;
      // This run is not undone, so changes pile up and later edits meet pages that earlier ones
      // have altered.
      edit.apply();
      if (stored() != before) ++changed;
    }
    // Most edits change the page: the check above is not idle.
    EXPECT_GT(changed, count * 3 / 4);
  }

  // Must be set before randomEdits runs: link and text paragraph edits use it.
  TAEHoggetto* linkTarget = nullptr;
};

TEST_F(UndoPropertyTest, EveryEditOnABuiltPageIsUndoneByteForByte) {
  // Added before the page is shown, because the page's text contains a marker with its reference.
  linkTarget = addPage(doc, "<Z S0 >destinazione");
  TAEHoggetto* picture = pictureInstance(doc);
  TAEHoggetto* table = registered(doc, TOggettiHel::tabellaHtml);
  show("<Z S0 >Testo di prova con <Y y1 >grassetto<Y > e " + marker(linkTarget->GetRef()) +
       "un collegamento<%> finale, un po' lungo da andare a capo.<Z S0 A2 >Secondo paragrafo centrato"
       "<Z S0 N10 M0 I-38 l76 >elenco<Z S0 >" +
       marker(picture->GetRef()) + " figura &#38; segni &lt;&gt;<Z S0 >" + marker(table->GetRef()) +
       "<Z S0 s14 >ultimo");
  randomEdits(20240611, 300);
  // A short page, where edits meet the objects and the table often.
  show("<Z S0 >a" + marker(linkTarget->GetRef()) + "b<%>c<Z S0 >" + marker(picture->GetRef()) + "<Z S0 >" +
       marker(table->GetRef()) + "<Z S0 >d");
  randomEdits(20240612, 200);
}

TEST_F(UndoPropertyTest, EveryEditOnTheStoredTestDocumentsIsUndoneByteForByte) {
  const QString folder = QStringLiteral(QUILLORY_SOURCE_DIR "/tests/fuzz/corpus/fuzz_document_file");
  int pages = 0;
  for (const char* name : {"empty.aeh", "lowest_save_counter.aeh", "old_file_objects.aeh", "small.aeh"}) {
    SCOPED_TRACE(name);
    // The frame set lets go of the document while it is loaded again, and takes it back once the
    // view factories are in place.
    frameSet->SetLinkedAEHset(nullptr);
    ASSERT_TRUE(aeh::LoadFromFile(doc, folder + "/" + name));
    aeh::ViewFactories(doc).PageBox = MakePageBoxFactory(&measurer);
    objectViewsOnPages(doc);
    frameSet->SetLinkedAEHset(&doc);
    // Added again for each file, so that the links point into the document just loaded.
    linkTarget = addPage(doc, "<Z S0 >destinazione");
    std::vector<TAEHoggetto*> shown;
    for (int i = 0; i < aeh::KindCount(doc, 0); ++i) {
      // The link target is left out, so it is not one of the pages edited.
      TAEHoggetto* page = aeh::ObjectAt(doc, 0, i);
      if (page && !page->IsDeleted() && page != linkTarget) shown.push_back(page);
    }
    for (TAEHoggetto* page : shown) {
      showPage(page);
      // Without an editable paragraph there is no position to draw.
      if (lastEditable() < firstEditable()) continue;
      ++pages;
      // The count has just been raised, so the two pages expected below use seeds 8 and 9.
      randomEdits(7 + static_cast<quint32>(pages), 100);
    }
  }
  // Fails if a file stops yielding pages to edit, which the loop alone would pass over silently.
  EXPECT_EQ(pages, 2);
}

} // namespace
