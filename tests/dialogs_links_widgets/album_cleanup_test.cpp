// The album clean-up: the usage report object by object, the totals, the
// deletion of all or only the unused objects, and the search thread stopped
// and joined on every way out before anything is deleted.

#include "dialogs/links/widgets/album_cleanup.h"
#include "dialogs/links/widgets/album_usage_search.h"
#include "document/document_access.h"
#include "document/record_layout.h"
#include "page_fixtures.h"
#include "frame_set_fixtures.h"
#include "test_support.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSemaphore>
#include <QTabWidget>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

using namespace framefx;

// Drives the clean-up window TFCancella over small documents built in memory and checks its
// report, its totals and what is left of the document. The tests that open a window share one
// order of calls: SetObjects gives the candidates, FormShow starts the search on its own thread,
// and BOkClick or BAnnullaClick ends the window. Results reach the window through the event loop,
// so a test has to process events before it reads the report. The fixture supplies the document, a
// cover page made ahead of the test's own pages, and helpers that create objects and pages
// referring to them.
class AlbumCleanupTest : public ::testing::Test {
 protected:
  // The environment variable belongs to the whole process, so its former value is kept for
  // TearDown while the test works in a temporary directory. The cover is made here, before the
  // test body adds pages, which makes it the first page: the one that a deletion of everything
  // must leave.
  void SetUp() override {
    previousConfig_ = qgetenv("QUILLORY_CONFIG_DIR");
    qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(config_.path()));
    cover = named(pages.page("copertina"), "Copertina");
  }
  void TearDown() override { qputenv("QUILLORY_CONFIG_DIR", previousConfig_); }

  // Hands the same object back, so that a page can be created, named and stored in one expression.
  static TAEHoggetto* named(TAEHoggetto* object, const std::string& name) {
    object->SetName(name);
    return object;
  }
  // Builds an object of the given kind and moves its ownership into the document's set. The
  // pointer returned does not own the object. Empty content is not written at all, so such an
  // object keeps what InitDefaults gave it.
  TAEHoggetto* object(TOggettiHel kind, const std::string& name, const QByteArray& content = {}) {
    auto made = std::make_unique<TAEHoggetto>();
    made->SetKind(kind);
    made->SetDocument(&pages.doc);
    made->Clear();
    made->InitDefaults();
    made->SetName(name);
    if (!content.isEmpty()) made->SetContent(content);
    return TAEHoggetto::RegisterInSet(std::move(made));
  }
  // The marker written in the text carries the reference of the used object, and that is what
  // makes the search report this page as a user "{nel testo}". The object must therefore be
  // registered before the page is made.
  TAEHoggetto* pageUsing(const std::string& name, const TAEHoggetto* used) {
    return named(pages.page("testo " + pagefixtures::marker(used->GetRef()) + " fine"), name);
  }

  // Runs until the search has reported its end to the window.
  static void waitForSearch(TFCancella& window) {
    QElapsedTimer clock;
    clock.start();
    // Both conditions are needed: the thread may have ended while its last results still wait in
    // the event queue, and the progress bar stays up until the window has handled them.
    // isVisibleTo is asked because these windows are never shown, so isVisible would be false
    // throughout. After ten seconds the loop gives up without failing by itself; the expectations
    // that follow then fail.
    while ((window.Searching() || window.ProgressBar1->isVisibleTo(&window)) && clock.elapsed() < 10000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  // Empty parts are kept by the split, so a stray blank line in a memo makes a comparison fail.
  static QStringList lines(const QString& text) { return text.split(QLatin1Char('\n')); }

  PagesDocument pages;
  TAEHoggetto* cover = nullptr;

 private:
  // The directory is removed when the fixture is destroyed, which comes after TearDown has put the
  // variable back.
  QTemporaryDir config_;
  QByteArray previousConfig_;
};

} // namespace

TEST_F(AlbumCleanupTest, ReportsUsersAndDeletesOnlyTheUnused) {
  TAEHoggetto* used = object(TOggettiHel::immagine, "Logo", QByteArray(40, 'a'));
  TAEHoggetto* unused = object(TOggettiHel::immagine, "Sfondo", QByteArray(25, 'b'));
  pageUsing("Uno", used);
  pageUsing("Due", used);

  TFCancella window(&pages.doc, nullptr);
  // The order given here is the order of the names in the memo and of the groups in the report.
  window.SetObjects({used, unused});
  EXPECT_EQ(window.MemoSel->toPlainText(), QStringLiteral("Logo\nSfondo"));
  window.FormShow();
  waitForSearch(window);

  // The name of an examined object is put in capitals, while its users keep their own spelling.
  // The two last lines appear because something is unused: a rule, then the number of unused
  // objects, here 1.
  EXPECT_EQ(lines(window.MemoList->toPlainText()),
            QStringList({QStringLiteral("+ \"LOGO\" è presente in/collegato da /utilizzato in:"),
                         QStringLiteral("    - Uno   {nel testo}"), QStringLiteral("    - Due   {nel testo}"),
                         QStringLiteral("- \"SFONDO\" sembra inutilizzato."), QStringLiteral("---"),
                         QStringLiteral("1")}));
  EXPECT_EQ(window.UnusedObjects, std::vector<ObjectRef>{unused->GetRef()});
  EXPECT_EQ(window.Cancellazione->tabText(1), QStringLiteral("Inutilizzati"));
  // The first pair is the number of objects given with their total size, the second the number of
  // unused ones with theirs: 2 objects, of which 1 can go. The sizes are asked of the objects, so
  // the test does not depend on how DataSize counts the 40 and 25 bytes of content.
  const std::string totals = "2(" + std::to_string(used->DataSize() + unused->DataSize()) + ") -1(" +
                             std::to_string(unused->DataSize()) + ")";
  // OnlyUnused is on unless a test turns it off, so at the end of the search the list shrinks from
  // both names to the unused one, followed by the totals.
  EXPECT_EQ(lines(window.MemoSel->toPlainText()),
            QStringList({QStringLiteral("Sfondo"), QStringLiteral("--"), QString::fromStdString(totals)}));
  EXPECT_FALSE(window.Label2->isVisibleTo(&window));
  EXPECT_TRUE(window.Label3->isVisibleTo(&window));

  window.BOkClick();
  EXPECT_EQ(window.result(), 1);
  EXPECT_FALSE(used->IsDeleted());
  EXPECT_TRUE(unused->IsDeleted());
  // Only the front line is compared, because the rule and the totals still follow it in the memo.
  EXPECT_EQ(lines(window.MemoSel->toPlainText()).front(), QStringLiteral("Sfondo [X] Cancellato [X] Cancellato"));
}

// Names are shown as they are written: a page about HTML titled with a tag
// keeps its tag, its blanks and its "&" in the report.
TEST_F(AlbumCleanupTest, NamesThatLookLikeMarkupAreShownAsWritten) {
  // Markup read as such would lose the tags, turn "&amp;" into "&" and merge the two blanks of the
  // page's name. The capitals of the report apply to the whole name, so even the entity is
  // expected as "&AMP;".
  TAEHoggetto* used = object(TOggettiHel::immagine, "<b>Logo</b>");
  TAEHoggetto* unused = object(TOggettiHel::immagine, "<i>Sfondo</i> &amp;");
  pageUsing("Il tag <p> e  &nbsp;", used);

  TFCancella window(&pages.doc, nullptr);
  window.SetObjects({used, unused});
  window.FormShow();
  waitForSearch(window);
  EXPECT_EQ(lines(window.MemoList->toPlainText()),
            QStringList({QStringLiteral("+ \"<B>LOGO</B>\" è presente in/collegato da /utilizzato in:"),
                         QStringLiteral("    - Il tag <p> e  &nbsp;   {nel testo}"),
                         QStringLiteral("- \"<I>SFONDO</I> &AMP;\" sembra inutilizzato."), QStringLiteral("---"),
                         QStringLiteral("1")}));
}

// The hypertext's own header names a default header page and a background
// picture: neither is unused, so neither goes.
TEST_F(AlbumCleanupTest, ReferencesOfTheHeaderCountAsUses) {
  TAEHoggetto* background = object(TOggettiHel::immagine, "Carta");
  TAEHoggetto* header = named(pages.page("intestazione"), "Testata");
  // The two header fields are filled differently: the background picture by the object's index
  // within its kind, the default header page by its reference. The search has to recognise both as
  // uses.
  aeh::Header(pages.doc).setI32(hdr::BackgroundPicture, background->Index());
  aeh::Header(pages.doc).setI32(hdr::DefaultHeader, header->GetRef());

  TFCancella window(&pages.doc, nullptr);
  window.SetObjects({background, header});
  window.FormShow();
  waitForSearch(window);
  EXPECT_EQ(lines(window.MemoList->toPlainText()),
            QStringList({QStringLiteral("+ \"CARTA\" è presente in/collegato da /utilizzato in:"),
                         QStringLiteral("    - Proprietà ipertesto   {nello sfondo testo}"),
                         QStringLiteral("+ \"TESTATA\" è presente in/collegato da /utilizzato in:"),
                         QStringLiteral("    - Proprietà ipertesto   {come intestazione o piè di pagina}")}));
  // OnlyUnused is on and nothing was reported unused, so OK has nothing to delete. For the same
  // reason the report above ends without the rule and the count.
  window.BOkClick();
  EXPECT_FALSE(background->IsDeleted());
  EXPECT_FALSE(header->IsDeleted());
}

// The cover and the summary page the hypertext opens on are in use even when
// no page links to them: "Canc. inutilizzati" over the pages keeps them and
// deletes only the page nothing uses.
TEST_F(AlbumCleanupTest, TheCoverAndTheSummaryPageAreInUse) {
  TAEHoggetto* start = named(pages.page("benvenuti"), "Benvenuti");
  TAEHoggetto* contents = named(pages.page("indice"), "Indice");
  TAEHoggetto* loose = named(pages.page("sciolta"), "Sciolta");
  aeh::Header(pages.doc).setI32(hdr::StartPage, start->Index());
  aeh::Header(pages.doc).setI32(hdr::MainPage, contents->Index());
  {
    TFCancella window(&pages.doc, nullptr);
    window.SetObjects({start, contents, loose});
    window.FormShow();
    waitForSearch(window);
    EXPECT_EQ(lines(window.MemoList->toPlainText()),
              QStringList({QStringLiteral("+ \"BENVENUTI\" è presente in/collegato da /utilizzato in:"),
                           QStringLiteral("    - Proprietà ipertesto   {come copertina}"),
                           QStringLiteral("+ \"INDICE\" è presente in/collegato da /utilizzato in:"),
                           QStringLiteral("    - Proprietà ipertesto   {come sommario}"),
                           QStringLiteral("- \"SCIOLTA\" sembra inutilizzato."), QStringLiteral("---"),
                           QStringLiteral("1")}));
    // Only "Sciolta" was reported unused, so it alone goes; the pages named in the header survive
    // although no page refers to them.
    window.BOkClick();
  }
  EXPECT_FALSE(start->IsDeleted());
  EXPECT_FALSE(contents->IsDeleted());
  EXPECT_TRUE(loose->IsDeleted());

  // One page that is both gets a line for each.
  aeh::Header(pages.doc).setI32(hdr::MainPage, start->Index());
  // A second window searches again with the changed header. "Indice" is no longer named there and
  // becomes unused, while "Benvenuti" gets two lines under a single heading. OK is not pressed, so
  // this part checks the report alone.
  TFCancella window(&pages.doc, nullptr);
  window.SetObjects({start, contents});
  window.FormShow();
  waitForSearch(window);
  EXPECT_EQ(lines(window.MemoList->toPlainText()),
            QStringList({QStringLiteral("+ \"BENVENUTI\" è presente in/collegato da /utilizzato in:"),
                         QStringLiteral("    - Proprietà ipertesto   {come copertina}"),
                         QStringLiteral("    - Proprietà ipertesto   {come sommario}"),
                         QStringLiteral("- \"INDICE\" sembra inutilizzato."), QStringLiteral("---"),
                         QStringLiteral("1")}));
}

// Deleting everything given: references are dropped from the pages, the first
// page stays, and the editor that showed a deleted page shows page 0.
TEST_F(AlbumCleanupTest, DeletesAllButTheFirstPageAndLeavesTheEditorOnPageZero) {
  TAEHoggetto* target = named(pages.page("bersaglio"), "Bersaglio");
  TAEHoggetto* user = pageUsing("Rimando", target);
  FakeClock clock;
  auto editor = shownFrameSet(pages.doc, clock);
  // The editor must be on the page about to be deleted, otherwise finding it on page 0 at the end
  // would prove nothing.
  editor->SetMainPageNumber(target->Index());
  ASSERT_EQ(editor->MainPageNumber(), target->Index());

  TFCancella window(&pages.doc, editor.get());
  window.OnlyUnused = false;
  // The cover is given on purpose: with OnlyUnused off, each object in the list is to be deleted,
  // and only its being the first page keeps it.
  window.SetObjects({cover, target});
  window.FormShow();
  waitForSearch(window);
  EXPECT_TRUE(lines(window.MemoList->toPlainText()).contains(QStringLiteral("    - Rimando   {nel testo}")));
  window.BOkClick();

  EXPECT_FALSE(cover->IsDeleted());
  EXPECT_TRUE(target->IsDeleted());
  // The page that stays must lose its reference too, or its text would lead to an object that is
  // gone.
  EXPECT_EQ(user->UsesRef(target->GetRef()), 0);
  EXPECT_EQ(editor->MainPageNumber(), 0);
  // The first page's line is not marked.
  EXPECT_EQ(lines(window.MemoSel->toPlainText()),
            QStringList({QStringLiteral("Copertina"), QStringLiteral("Bersaglio [X] Cancellato [X] Cancellato")}));
}

TEST_F(AlbumCleanupTest, ADeletedPageLeavesThePageTreeAndAPrototypeThePrototypeTree) {
  TAEHoggetto* first = named(pages.page("primo"), "Primo");
  TAEHoggetto* second = named(pages.page("secondo"), "Secondo");
  TAEHoggetto* prototype = object(TOggettiHel::custom, "Bottone");
  // Writes one line of a stored tree from a level and a reference: level 2 and reference 5 give
  // "a2,5,x" and a line end.
  auto line = [](int level, ObjectRef ref) { return "a" + QByteArray::number(level) + "," + QByteArray::number(ref) + ",x\r\n"; };
  const QByteArray root = "a0,-2,doc.aeh\r\na1,-3,Capitolo\r\n";
  // The first page stands in the tree twice, at level 2 and at level 1, so the deletion must
  // remove every line that names it and not stop at the first. The second page and the chapter
  // line have to remain byte for byte.
  aeh::PageTreeObject(pages.doc)->SetContent(root + line(2, first->GetRef()) + line(2, second->GetRef()) +
                                             line(1, first->GetRef()));
  aeh::CustomTreeObject(pages.doc)->SetContent("a0,-2,doc.aeh\r\n" + line(1, prototype->GetRef()));

  TFCancella window(&pages.doc, nullptr);
  window.OnlyUnused = false;
  window.SetObjects({first, prototype});
  window.FormShow();
  waitForSearch(window);
  window.BOkClick();

  ASSERT_TRUE(first->IsDeleted());
  // The page that takes the slot next is not placed where the deleted one stood.
  EXPECT_EQ(aeh::PageTreeObject(pages.doc)->ContentBytes(), root + line(2, second->GetRef()));
  EXPECT_EQ(aeh::CustomTreeObject(pages.doc)->ContentBytes(), QByteArray("a0,-2,doc.aeh\r\n"));
}

// A deleted page takes its remark with it: the next page made in its slot
// showed the deleted page's remark as its own. The remarks of other pages stay.
TEST_F(AlbumCleanupTest, ADeletedPageTakesItsRemarkWithIt) {
  TAEHoggetto* doomed = named(pages.page("via"), "Via");
  TAEHoggetto* kept = named(pages.page("resta"), "Resta");
  // Taken while the page still exists, because the remark is filed under the index and has to be
  // looked up again after the deletion.
  const int doomedIndex = doomed->Index();
  TAEHoggetto* settings = aeh::SettingsObject(pages.doc);
  settings->SetSetting(aeh::PageRemarkSetting(doomedIndex), "da rivedere");
  settings->SetSetting(aeh::PageRemarkSetting(kept->Index()), "va bene");

  TFCancella window(&pages.doc, nullptr);
  window.OnlyUnused = false;
  window.SetObjects({doomed});
  window.FormShow();
  waitForSearch(window);
  window.BOkClick();

  ASSERT_TRUE(doomed->IsDeleted());
  EXPECT_EQ(settings->GetSetting(aeh::PageRemarkSetting(doomedIndex)), "");
  EXPECT_EQ(settings->GetSetting(aeh::PageRemarkSetting(kept->Index())), "va bene");
  // The page made next takes the freed slot, and has no remark.
  TAEHoggetto* fresh = pages.page("nuova");
  // The check below means something only if the new page really took the freed slot, hence the
  // assertion.
  ASSERT_EQ(fresh->Index(), doomedIndex);
  EXPECT_EQ(settings->GetSetting(aeh::PageRemarkSetting(fresh->Index())), "");
}

namespace {

// Pages that lead to one another, directly and through page links, with a
// prototype that uses a file one of them leads to. Answers the pages and the
// file to delete, not in their slot order.
std::vector<TAEHoggetto*> crossLinkedPages(TAEHset& doc) {
  // The test runs this builder on two documents and compares them byte for byte, so the objects
  // must be created in a fixed order that gives both documents the same references.
  auto made = [&doc](TOggettiHel kind, int subtype, const std::string& name) {
    return pagefixtures::addObject(doc, kind, subtype, name);
  };
  auto page = [&doc](const std::string& name, const std::string& text) {
    TAEHoggetto* added = pagefixtures::addPage(doc, "<Z S0 >" + text);
    added->SetName(name);
    return added;
  };
  // Makes a new link object at each call, with the page as its target. A page that carries such a
  // link refers to the target indirectly, and the report says "{in collegamento speciale}" instead
  // of "{nel testo}".
  auto pageLink = [&](const TAEHoggetto* target) {
    TAEHoggetto* link = made(TOggettiHel::speclink, 1, "");
    link->Record().setI32(rec::speclink::Target, target->GetRef());
    return link;
  };
  using pagefixtures::marker;
  // The five pages are created with provisional text first, because their final contents name one
  // another and a reference can be written only once its object exists.
  TAEHoggetto* a = page("A", "prima");
  TAEHoggetto* b = page("B", "seconda");
  TAEHoggetto* c = page("C", "terza");
  TAEHoggetto* kept = page("Resta", "");
  TAEHoggetto* also = page("Anche", "");
  // A reaches B through a page link but C and "Resta" directly, so dropping references has to
  // handle both forms within one text.
  a->SetContent(pagefixtures::bytes("<Z S0 >vai a " + marker(pageLink(b)->GetRef()) + "B" + marker(c->GetRef()) + "C<%> e a " +
                                    marker(kept->GetRef()) + "Resta<%>") + QByteArray(1, '\0'));
  b->SetContent(pagefixtures::bytes("<Z S0 >" + marker(a->GetRef()) + "A<%>") + QByteArray(1, '\0'));
  c->SetContent(pagefixtures::bytes("<Z S0 >" + marker(pageLink(also)->GetRef()) + "Anche<%>") + QByteArray(1, '\0'));
  kept->SetContent(pagefixtures::bytes("<Z S0 >indice: " + marker(pageLink(a)->GetRef()) + "A" + marker(b->GetRef()) + "B" +
                                       marker(pageLink(c)->GetRef()) + "C" + marker(also->GetRef()) + "Anche<%> fine") +
                   QByteArray(1, '\0'));
  also->SetContent(pagefixtures::bytes("<Z S0 >" + marker(c->GetRef()) + "C<%> e " + marker(kept->GetRef()) + "Resta<%>") +
                   QByteArray(1, '\0'));
  // A prototype that uses a file, to which a page leads as well.
  TAEHoggetto* file = made(TOggettiHel::genLink, -1, "doc.pdf");
  QByteArray prototype;
  // The content is three 32-bit numbers, lowest byte first, with the file's reference in the
  // middle: 4 becomes the bytes 4, 0, 0, 0. The value is made unsigned before it is shifted, so
  // the shift does not depend on its sign.
  for (std::int32_t value : {4, file->GetRef(), 0}) {
    for (int i = 0; i < 4; ++i) prototype.append(static_cast<char>(static_cast<std::uint32_t>(value) >> (8 * i)));
  }
  made(TOggettiHel::custom, -1, "Bottone")->SetContent(prototype);
  // Replaces the content given to B above, now that the file exists and can be referred to. B and
  // the prototype are then both users of the file.
  b->SetContent(pagefixtures::bytes("<Z S0 >" + marker(a->GetRef()) + "A<%> " + marker(file->GetRef()) + "doc<%>") +
                QByteArray(1, '\0'));
  // Neither slot order nor a single kind: the file stands between pages, and the report must
  // follow this order. The caller relies on position 1 being A.
  return {c, a, file, b};
}

// Every object's record, content and attribute block, and the header.
QByteArray documentBytes(const TAEHset& doc) {
  QByteArray bytes;
  // Walks the kinds in number order and each kind in slot order, so two documents built alike give
  // equal bytes. Separators keep the end of one field from passing for the start of the next, and
  // a missing attribute block reads like an empty one. Of the header, only the default header and
  // the start page are added.
  for (int kind = 0; kind < 25; ++kind) {
    for (int i = 0; i < aeh::KindCount(doc, kind); ++i) {
      const TAEHoggetto* o = aeh::ObjectAt(doc, kind, i);
      if (!o) continue;
      QByteArray record(o->Record().storedSize(), '\0');
      o->Record().copyOut(0, static_cast<int>(record.size()), reinterpret_cast<std::uint8_t*>(record.data()));
      bytes += record + '|' + o->ContentBytes() + '|' + (o->AttrBlock() ? *o->AttrBlock() : QByteArray()) + '|';
    }
  }
  return bytes + QByteArray::number(aeh::Header(doc).i32(hdr::DefaultHeader)) + '|' +
         QByteArray::number(aeh::Header(doc).i32(hdr::StartPage));
}

} // namespace

// Deleting several pages that lead to one another and are led to from the
// pages that stay, and a file a prototype uses: the report and what is left of every page are those of
// asking every page and custom object about every deleted page in turn.
TEST_F(AlbumCleanupTest, DeletingPagesThatLeadToOneAnotherDropsEveryReferenceToThem) {
  const std::vector<TAEHoggetto*> doomed = crossLinkedPages(pages.doc);
  // The start page is given by reference here, whereas the cover test gives an index; the report
  // names A as the cover all the same.
  aeh::Header(pages.doc).setI32(hdr::StartPage, doomed[1]->GetRef());

  PagesDocument expected;
  named(expected.page("copertina"), "Copertina");
  const std::vector<TAEHoggetto*> expectedDoomed = crossLinkedPages(expected.doc);
  aeh::Header(expected.doc).setI32(hdr::StartPage, expectedDoomed[1]->GetRef());
  // The two documents must be equal before anything is deleted, or the comparison at the end would
  // say nothing about the deletion.
  ASSERT_EQ(documentBytes(expected.doc), documentBytes(pages.doc));
  // The plain way to the expected result: for each doomed object, every page and custom object
  // still present is asked to drop the reference. Doomed pages are asked as well, since they lead
  // to one another.
  for (TAEHoggetto* object : expectedDoomed) {
    for (int kind : {PageKind, CustomKind}) {
      for (int i = 0; i < aeh::KindCount(expected.doc, kind); ++i) {
        TAEHoggetto* user = aeh::ObjectAt(expected.doc, kind, i);
        if (user && !user->IsDeleted()) user->DropRef(object->GetRef());
      }
    }
  }
  // A separate pass, run once all references are dropped. Clear comes last for each object because
  // its reference and index are still needed to take it out of the stored orders and to remove its
  // remark.
  for (TAEHoggetto* object : expectedDoomed) {
    aeh::DropFromStoredOrders(expected.doc, object->GetRef());
    aeh::DropPageRemark(expected.doc, object->Index());
    object->Clear();
  }

  TFCancella window(&pages.doc, nullptr);
  window.OnlyUnused = false;
  window.SetObjects(doomed);
  window.FormShow();
  waitForSearch(window);
  // Under each object the users come in slot order, pages before the prototype, and the
  // hypertext's own properties last. C, for example, is used directly by A and "Anche" and through
  // a page link by "Resta". Every object has a user, so no count closes the report, yet with
  // OnlyUnused off all four are deleted.
  EXPECT_EQ(lines(window.MemoList->toPlainText()),
            QStringList({QStringLiteral("+ \"C\" è presente in/collegato da /utilizzato in:"),
                         QStringLiteral("    - A   {nel testo}"), QStringLiteral("    - Resta   {in collegamento speciale}"),
                         QStringLiteral("    - Anche   {nel testo}"),
                         QStringLiteral("+ \"A\" è presente in/collegato da /utilizzato in:"),
                         QStringLiteral("    - B   {nel testo}"), QStringLiteral("    - Resta   {in collegamento speciale}"),
                         QStringLiteral("    - Proprietà ipertesto   {come copertina}"),
                         QStringLiteral("+ \"DOC.PDF\" è presente in/collegato da /utilizzato in:"),
                         QStringLiteral("    - B   {nel testo}"), QStringLiteral("    - Bottone   {in prototipo}"),
                         QStringLiteral("+ \"B\" è presente in/collegato da /utilizzato in:"),
                         QStringLiteral("    - A   {in collegamento speciale}"), QStringLiteral("    - Resta   {nel testo}")}));
  window.BOkClick();

  for (TAEHoggetto* object : doomed) EXPECT_TRUE(object->IsDeleted());
  EXPECT_EQ(documentBytes(pages.doc), documentBytes(expected.doc));
  EXPECT_EQ(lines(window.MemoSel->toPlainText()),
            QStringList({QStringLiteral("C [X] Cancellato [X] Cancellato"), QStringLiteral("A [X] Cancellato [X] Cancellato"),
                         QStringLiteral("doc.pdf [X] Cancellato [X] Cancellato"),
                         QStringLiteral("B [X] Cancellato [X] Cancellato")}));
}

// OK while the search still runs: the search stops and is joined first; only
// what it had reported unused goes.
TEST_F(AlbumCleanupTest, OkWhileSearchingDeletesOnlyWhatWasReportedUnused) {
  TAEHoggetto* first = object(TOggettiHel::immagine, "Primo");
  TAEHoggetto* second = object(TOggettiHel::immagine, "Secondo");
  // Declared before the window, so it outlives the callback that uses it from the search thread.
  QSemaphore reached;
  TFCancella window(&pages.doc, nullptr);
  window.SearchPause = [&](int position) {
    // Position 0 passes freely, so the first object is examined and reported. At position 1 the
    // thread signals and then waits until its interruption is requested, which keeps the search
    // running for as long as the test needs.
    if (position != 1) return;
    reached.release();
    while (!QThread::currentThread()->isInterruptionRequested()) QThread::msleep(1);
  };
  window.SetObjects({first, second});
  window.FormShow();
  ASSERT_TRUE(reached.tryAcquire(1, 10000));
  QElapsedTimer clock;
  // The first result already waits in the queue, but it enters UnusedObjects only when this thread
  // processes events. Without this loop OK would find nothing reported and delete nothing.
  clock.start();
  while (window.UnusedObjects.empty() && clock.elapsed() < 10000) QCoreApplication::processEvents();
  ASSERT_TRUE(window.Searching());

  // The held thread ends only when asked to stop, so OK has to request the interruption before it
  // waits for the thread; waiting alone would never return.
  window.BOkClick();
  EXPECT_FALSE(window.Searching());
  EXPECT_TRUE(first->IsDeleted());
  EXPECT_FALSE(second->IsDeleted());
  // The second object was never judged, so it is neither listed nor deleted. The totals are absent
  // too, as the search did not reach its end.
  EXPECT_EQ(window.MemoSel->toPlainText(), QStringLiteral("Primo [X] Cancellato [X] Cancellato"));
  // Nothing of the stopped search reaches the window afterwards.
  QCoreApplication::processEvents();
  // A result still queued from the stopped search would be delivered by the call above and could
  // change this count.
  EXPECT_EQ(window.UnusedObjects.size(), 1u);
}

TEST_F(AlbumCleanupTest, CancelDeletesNothingAlsoWhileSearching) {
  TAEHoggetto* first = object(TOggettiHel::immagine, "Primo");
  TAEHoggetto* second = object(TOggettiHel::immagine, "Secondo");
  {
    // First case: the search is finished and both objects are known to be unused, so only the
    // choice of Cancel keeps them. The window then ends with result 2, where OK gives 1.
    TFCancella window(&pages.doc, nullptr);
    window.SetObjects({first, second});
    window.FormShow();
    waitForSearch(window);
    ASSERT_EQ(window.UnusedObjects.size(), 2u);
    window.BAnnullaClick();
    EXPECT_EQ(window.result(), 2);
  }
  {
    QSemaphore reached;
    TFCancella window(&pages.doc, nullptr);
    // Second case: the thread is held at whichever position comes first, so Cancel meets a search
    // that is still running and must stop it.
    window.SearchPause = [&](int) {
      reached.release();
      while (!QThread::currentThread()->isInterruptionRequested()) QThread::msleep(1);
    };
    window.SetObjects({first, second});
    window.FormShow();
    ASSERT_TRUE(reached.tryAcquire(1, 10000));
    window.BAnnullaClick();
    EXPECT_FALSE(window.Searching());
  }
  EXPECT_FALSE(first->IsDeleted());
  EXPECT_FALSE(second->IsDeleted());
}

TEST(UsageText, CodesAndLines) {
  EXPECT_EQ(UsageText(0), QStringLiteral("Nessun riferimento"));
  EXPECT_EQ(UsageText(12), QStringLiteral("in oggetto \"lancia finestra\""));
  EXPECT_EQ(UsageText(16), QStringLiteral("in oggetto DB locale"));
  // A code without a text gives an empty string and no error.
  EXPECT_EQ(UsageText(17), QString());
  // A user's line is four blanks, a dash, the name, three blanks and the usage in braces. Code 4
  // gives the wording that the header test expects for the default header page.
  EXPECT_EQ(TQoSearchThread::UserLine(QStringLiteral("Pagina"), 4),
            QStringLiteral("    - Pagina   {come intestazione o piè di pagina}"));
}
