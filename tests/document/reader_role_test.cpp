// The document model in the reader's role: nothing saved, no undo, the
// export prefix, slot choice and link descriptions of the reader.

#include "document/document_container.h"
#include "document/page_object.h"
#include "document/undo_list.h"
#include "foundation/program_role.h"
#include "object_fixtures.h"
#include "test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The tests hold a program role for one scope, drive a TAEHset through its calls and compare what
// comes back. Undo and slot choice run the same steps under both roles in a loop and pick the
// expected value by role; the prefix table names a role in each row, and the rest check the
// reader. CountedStep makes undo visible: its Restore just raises a counter that belongs to the
// test, so a counter still at zero shows that no step ran. A test that needs a saved file writes
// it before the reader's scope begins.
class CountedStep : public TAEHbackup {
 public:
  // The number becomes the step's caption, so the captions left in the list tell which pushes
  // survived.
  CountedStep(TAEHset& doc, int n, int& restored)
      : TAEHbackup(&doc, 0, QString::number(n)), restored_(restored) {}
  QObject* Restore() override {
    ++restored_;
    return nullptr;
  }

 private:
  // Refers to the test's own counter, which must outlive the step.
  int& restored_;
};

// Both ends are included: numbers(5, 15) gives 11 entries. A start above the end gives an empty
// list.
QStringList numbers(int from, int to) {
  QStringList list;
  for (int i = from; i <= to; ++i) list << QString::number(i);
  return list;
}

} // namespace

TEST(ReaderRoleDocument, UndoDepthStaysTenAndNothingIsUndone) {
  for (const ProgramRole role : {ProgramRole::Author, ProgramRole::Reader}) {
    ScopedProgramRole scope(role);
    testing_support::MessageScript script;
    // Declared before the document so that it is destroyed after it: steps still in the document's
    // list refer to this counter.
    int restored = 0;
    TAEHset doc;
    doc.SetUndoDeep(50);
    doc.Clear();  // a clear makes the list again at the document's depth (author)
    for (int i = 1; i <= 15; ++i) TAEHbackup::Push(std::make_unique<CountedStep>(doc, i, restored));
    if (role == ProgramRole::Reader) {
      // The setting itself still reads 50 for the reader; it is the list that ignores it.
      EXPECT_EQ(doc.UndoDeep(), 50);
      // Of 15 pushes the oldest four are dropped, which leaves captions 5 to 15.
      EXPECT_EQ(doc.UndoList().UndoCaptions(), numbers(5, 15));  // depth 10, plus one
      EXPECT_EQ(doc.UndoList().Undo(), nullptr);
      EXPECT_EQ(doc.UndoList().RedoStep(), nullptr);
      EXPECT_EQ(doc.UndoList().ShowPickList(0, &doc), nullptr);
      EXPECT_EQ(restored, 0);
      // Still 11 after the three calls, so none of them took a step off the list.
      EXPECT_EQ(doc.UndoList().UndoCount(), 11);
    } else {
      // A depth of 50 holds all 15 steps, so none is dropped.
      EXPECT_EQ(doc.UndoList().UndoCaptions(), numbers(1, 15));
      // Restore returns null, so the counter, not a returned object, shows that a step ran.
      doc.UndoList().Undo();
      EXPECT_EQ(restored, 1);
    }
  }
}

TEST(ReaderRoleDocument, NothingIsSaved) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("letto.aeh"));
  TAEHset doc;
  doc.New();
  fixtures::add(doc, TOggettiHel::testoHtml, "Pagina");
  // Must come before the reader's scope, where the same call returns false.
  ASSERT_TRUE(doc.SaveToFile(path));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  // The same QFile is opened again below, and opening one that is still open fails.
  file.close();

  ScopedProgramRole reader(ProgramRole::Reader);
  testing_support::MessageScript script;
  TAEHset shown;
  ASSERT_TRUE(shown.LoadFromFile(path));
  // Makes the document differ from the file, so that a save that went through would show in the
  // bytes compared below.
  fixtures::add(shown, TOggettiHel::testoHtml, "Aggiunta");
  EXPECT_FALSE(shown.SaveToFile(path));
  // A path that does not exist yet: the refusal must not leave a new file behind either.
  EXPECT_FALSE(shown.SaveToFile(dir.filePath(QStringLiteral("copia.aeh")), 2, 1));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("copia.aeh"))));
  // The refusal is silent: the return value is the one sign of it.
  EXPECT_TRUE(script.boxes().empty());
}

TEST(ReaderRoleDocument, ExportPrefixOfAFileWithoutOne) {
  struct Case {
    ProgramRole role;
    const char* file;
    const char* prefix;
  };
  // The reader drops the extension and keeps the hyphen: "a b-c.aeh" gives "a_b-c". The author
  // takes the first eight characters, "a b-c.ae", and turns the blank, the hyphen and the dot into
  // underscores: "a_b_c_ae". The reader's result is also at most eight long and in lower case, as
  // "Mio Libro.aeh" shows.
  const Case cases[] = {
      {ProgramRole::Reader, "a b-c.aeh", "a_b-c"},
      {ProgramRole::Reader, "my file.aeh", "my_file"},
      {ProgramRole::Reader, "Mio Libro.aeh", "mio_libr"},  // no extension within 8 characters
      {ProgramRole::Reader, "x<y>.aeh", "x_y_"},
      {ProgramRole::Author, "a b-c.aeh", "a_b_c_ae"},
  };
  QTemporaryDir dir;
  for (const Case& c : cases) {
    ScopedProgramRole scope(c.role);
    testing_support::MessageScript script;
    const QString path = dir.filePath(QString::fromUtf8(c.file));
    // An empty file loads without error and brings no prefix of its own, so the prefix has to come
    // from the file name.
    QFile empty(path);
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    TAEHset doc;
    ASSERT_TRUE(doc.LoadFromFile(path)) << c.file;
    EXPECT_EQ(doc.GetExpPrefix(), c.prefix) << c.file;
  }
}

TEST(ReaderRoleDocument, AnObjectFiledAgainTakesTheLowestFreeSlot) {
  for (const ProgramRole role : {ProgramRole::Author, ProgramRole::Reader}) {
    ScopedProgramRole scope(role);
    TAEHset doc;
    TAEHoggetto* first = fixtures::add(doc, TOggettiHel::testoHtml, "uno");
    TAEHoggetto* second = fixtures::add(doc, TOggettiHel::testoHtml, "due");
    fixtures::add(doc, TOggettiHel::testoHtml, "tre");
    ASSERT_EQ(second->Index(), 1);
    // Takes the object out of the document and hands over its ownership, which leaves slot 1 free
    // between two filled ones.
    std::unique_ptr<TAEHoggetto> handed = doc.FreeSlot(*second);
    ASSERT_TRUE(handed);
    first->SetSubtype(3);  // deleted
    // Tells the document that slot 0 may be used again, now that its page counts as deleted.
    doc.slotMayBeFree(0, first->Index());
    ASSERT_TRUE(first->IsDeleted());
    const int index = doc.AllocSlot(0, -1, std::move(handed));
    // Slots 0 and 1 are both free here. The reader gets 0, the lowest; the author gets 1, the slot
    // the object has just left.
    EXPECT_EQ(index, role == ProgramRole::Reader ? 0 : 1);
  }
}

TEST(ReaderRoleDocument, KeywordsAreNotImported) {
  ScopedProgramRole reader(ProgramRole::Reader);
  testing_support::MessageScript script;
  TAEHset doc;
  auto* page = static_cast<TAEHtesto*>(fixtures::add(doc, TOggettiHel::testoHtml, "Pagina"));
  page->AddKeywords({"storia"}, nullptr, false);
  // The call ends in a single box and files no keyword, as the count below confirms.
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("ko"));
  EXPECT_EQ(doc.LiveCount(KindOrdinal(TOggettiHel::keyword)), 0);
}

TEST(ReaderRoleDocument, LinkDescriptions) {
  ScopedProgramRole reader(ProgramRole::Reader);
  TAEHset doc;
  // A subtype of -1 leaves the one the object was made with. Registering passes ownership to the
  // document, so the pointer returned stays valid only while the document keeps the object.
  const auto link = [&](TOggettiHel kind, const std::string& name, int subtype = -1) {
    std::unique_ptr<TAEHoggetto> o = fixtures::made(doc, kind);
    if (subtype >= 0) o->SetSubtype(subtype);
    o->SetName(name);
    return TAEHoggetto::RegisterInSet(std::move(o));
  };
  // The name goes into the record's window field, not into the object's name, which stays empty.
  const auto printFrame = [&](const std::string& window) {
    TAEHoggetto* o = link(TOggettiHel::speclink, {}, 9);
    o->Record().setStr(rec::speclink::WindowName, rec::speclink::WindowNameCapacity, window);
    return o;
  };
  struct Case {
    const char* name;
    TAEHoggetto* object;
    std::string expected;
  };
  // A description is a short text, a bar and a longer one, or empty for kinds that show none. A
  // braced part is cut from the short text when the brace is the first or second character, so "
  // {t}Titolo" gives "Titolo", while "ab{t}" stays whole; the long text keeps the braces in each
  // case. A file link shows the bare file name in both halves, and a mailto link drops its scheme
  // in both.
  const Case cases[] = {
      {"page", link(TOggettiHel::testoHtml, "Indice"), "Indice|Collegamento a: Indice"},
      {"run", link(TOggettiHel::internetLink, "run:calc.exe"), ""},
      {"prog", link(TOggettiHel::internetLink, "prog:calc.exe"), ""},
      {"mailto", link(TOggettiHel::internetLink, "mailto:a@b.it"), "a@b.it|Collegamento a e-mail: a@b.it"},
      {"web", link(TOggettiHel::internetLink, "http://x.it/"), "http://x.it/|Collegamento a: http://x.it/"},
      {"file", link(TOggettiHel::genLink, "c:\\doc\\lista.txt"), "lista.txt|Collegamento a file: lista.txt"},
      {"print _SHOWPRINT", printFrame("_SHOWPRINT"), "Stampa la cornice/frame: "},
      {"print main", printFrame("main"), "Stampa la cornice/frame: main|Stampa la cornice/frame: main"},
      {"keywords", link(TOggettiHel::speclink, {}, 3), "Parole chiave|Collegamento a: finestra parole chiave"},
      {"cart without content", link(TOggettiHel::speclink, {}, 7), ""},
      {"braces first", link(TOggettiHel::internetLink, "{x}http://a/"), "http://a/|Collegamento a: {x}http://a/"},
      {"brace second", link(TOggettiHel::testoHtml, " {t}Titolo"), "Titolo|Collegamento a:  {t}Titolo"},
      {"brace third", link(TOggettiHel::testoHtml, "ab{t}"), "ab{t}|Collegamento a: ab{t}"},
      {"media", link(TOggettiHel::multiMedia, "video", 3), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.object->Describe(), c.expected) << c.name;

  TAEHoggetto* gone = link(TOggettiHel::testoHtml, "Vecchia");
  gone->SetSubtype(3);
  // Once deleted, the page's name no longer appears: a fixed text without a bar takes its place.
  EXPECT_EQ(gone->Describe(), "Non definito.");
}
