// Opening and dropping HTML and text files: the chooser "Apri" and its
// choices, the hypertext an exported page names, text files opened as new
// documents, and files dropped on the window going through the import dialog.

#include "converters/converter_base.h"
#include "converters/html_export.h"
#include "dialogs/links/widgets/link_target_chooser.h"
#include "dialogs/properties/widgets/new_hypertext_dialog.h"
#include "document/document_access.h"
#include "document/widgets/object_list_view.h"
#include "document/document_object.h"
#include "main_form_fixture.h"
#include "mainwindow/file_command_rules.h"
#include "mainwindow/widgets/import_dialog.h"
#include "mainwindow/widgets/open_html_chooser.h"
#include "editor/widgets/frames/page_view.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QGroupBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using main_form_testing::settle;

// Creates the missing parent folders first, so a test can name a nested path in an empty temporary
// folder. The path comes back even when the file can't be opened, so a failed write shows up only
// in what the test expects later.
QString write(const QString& file, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(file).absolutePath());
  QFile out(file);
  if (out.open(QIODevice::WriteOnly)) out.write(bytes);
  return file;
}

// Page indexes start at 0, so the count taken before an import is also the index of the first page
// the import adds. The tests below use it both ways.
int pageCount(const TAEHset& doc) { return aeh::KindCount(doc, KindOrdinal(TOggettiHel::testoHtml)); }

const QByteArray PlainPage =
    "<html><head><title>Pagina web</title></head><body><p>Testo della pagina web</p></body></html>";

// --- the hypertext a page names -----------------------------------------------------------------

TEST(MarkedHypertextFile, IsFoundBesideThePageOrAboveItWithoutRegardToCase) {
  // The page lies two folders below the book: libri/sito/pagine against libri. A search that
  // looked only beside the page, or only one folder up, would miss it.
  QTemporaryDir root;
  const QString book = write(root.filePath(QStringLiteral("libri/Libro.aeh")), "x");
  const QString page = write(root.filePath(QStringLiteral("libri/sito/pagine/p1.htm")), "x");
  const QString beside = write(root.filePath(QStringLiteral("libri/sito/pagine/vicino.aeh")), "x");
  // The expected path is spelled as on disk, whatever the case in the marker. Of a marker with
  // folders, in Windows form, just the file name counts: C:\Documenti exists nowhere here, yet
  // Libro.aeh is found above the page. A name found nowhere still gives a path, the one beside the
  // page, so that the caller has something to show. An empty marker gives an empty path.
  const struct {
    const char* marked;
    QString expected;
  } rows[] = {
      {"", QString()},
      {"vicino.aeh", beside},
      {"libro.AEH", book},
      {"C:\\Documenti\\Libro.aeh", book},
      {"..\\..\\Libro.aeh", book},
      {"perso.aeh", QFileInfo(page).absolutePath() + QStringLiteral("/perso.aeh")},
  };
  for (const auto& row : rows)
    EXPECT_EQ(markedHypertextFile(page, QString::fromLatin1(row.marked)), row.expected) << row.marked;
}

// --- the chooser ------------------------------------------------------------------------------------

class OpenHtmlChooserTest : public ::testing::Test {
 protected:
  // Collects the message boxes raised during the test and hands out the answers queued for them.
  // The list grows over the whole test, so the counts checked are running totals.
  testing_support::MessageScript script;
  QTemporaryDir folder;
};

TEST_F(OpenHtmlChooserTest, APageWithoutMarkerOffersItsImport) {
  TFScegliApriHtml chooser;
  EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Apri"));
  // The dialog is never shown, so its show handler is called by hand. For the same reason the
  // checks use isVisibleTo, which tells what would be visible if the dialog were; isVisible would
  // be false for each control.
  chooser.FormShow();
  EXPECT_TRUE(chooser.RGkind->isVisibleTo(&chooser));
  EXPECT_FALSE(chooser.RGaeh->isVisibleTo(&chooser));
  EXPECT_FALSE(chooser.BCerca->isVisibleTo(&chooser));
  ASSERT_EQ(chooser.KindItems.size(), 3);
  EXPECT_EQ(chooser.KindItems[2]->text(),
            QStringLiteral("editare un insieme di pagine (ipertesto) di cui questa pagina è l'indice"));
  // The three items of this group give their own index as the choice, so item 2 gives 2.
  chooser.KindItems[2]->setChecked(true);
  chooser.BOkClick();
  EXPECT_EQ(chooser.Choice, 2);
  EXPECT_EQ(chooser.result(), QDialog::Accepted);
  EXPECT_TRUE(script.boxes().empty());
}

TEST_F(OpenHtmlChooserTest, APageOfAHypertextFoundOffersThatHypertext) {
  const QString book = write(folder.filePath(QStringLiteral("libro.aeh")), "x");
  TFScegliApriHtml chooser;
  // Has to be set before FormShow, which picks the group of choices and the text from it.
  chooser.SourceHypertext = book;
  chooser.FormShow();
  EXPECT_FALSE(chooser.RGkind->isVisibleTo(&chooser));
  EXPECT_TRUE(chooser.RGaeh->isVisibleTo(&chooser));
  EXPECT_FALSE(chooser.BCerca->isVisibleTo(&chooser));
  EXPECT_EQ(chooser.LText->text(), QStringLiteral("Questa pagina html deriva dall'ipertesto  \"") + book +
                                       QStringLiteral("\": Quillory utilizzerà la pagina in formato nativo, "
                                                      "prelevandola dall'ipertesto. "));
  ASSERT_EQ(chooser.AehItems.size(), 4);
  for (QRadioButton* item : chooser.AehItems) EXPECT_TRUE(item->isEnabled());
  // The choices of this group follow the three of the other one, so they run from 3 to 6: item 1
  // gives 3 + 1 = 4.
  chooser.AehItems[1]->setChecked(true);
  chooser.BOkClick();
  EXPECT_EQ(chooser.Choice, 4);
  EXPECT_EQ(chooser.result(), QDialog::Accepted);
  EXPECT_TRUE(script.boxes().empty());
}

// A hypertext named like markup is named as written.
TEST_F(OpenHtmlChooserTest, TheHypertextIsNamedAsWritten) {
  TFScegliApriHtml chooser;
  // The slash in "</p>" splits the path: write makes a folder "<p>libro<" with a file "p>.aeh" in
  // it. The full path still reads as markup, which is what matters here.
  chooser.SourceHypertext = write(folder.filePath(QStringLiteral("<p>libro</p>.aeh")), "x");
  chooser.FormShow();
  ASSERT_TRUE(chooser.LText->text().contains(QStringLiteral("/<p>libro</p>.aeh\"")));
  // A reference label with the same text, font and wrapping, forced to plain text. Had the
  // chooser's label taken the text as rich text, the tags would vanish from the display and the
  // sizes would differ, although text() would still return the same string.
  QLabel written(chooser.LText->text());
  written.setFont(chooser.LText->font());
  written.setWordWrap(true);
  written.setTextFormat(Qt::PlainText);
  EXPECT_EQ(chooser.LText->heightForWidth(400), written.heightForWidth(400));
  EXPECT_EQ(chooser.LText->sizeHint(), written.sizeHint());
}

TEST_F(OpenHtmlChooserTest, AHypertextNotFoundIsAskedAboutAndCanBeLookedFor) {
  // Just a path: nothing is written there, so the chooser finds no such file.
  const QString missing = folder.filePath(QStringLiteral("perso.aeh"));
  TFScegliApriHtml chooser;
  chooser.SourceHypertext = missing;
  chooser.FormShow();
  EXPECT_TRUE(chooser.BCerca->isVisibleTo(&chooser));
  EXPECT_TRUE(chooser.LText->text().endsWith(
      QStringLiteral("\", che Quillory non riesce a trovare: è consigliabile scegliere Cerca per cercarlo. Editando "
                     "l'Html per conto suo vanno perse alcune caratteristiche di formattazione.")));
  for (QRadioButton* item : chooser.AehItems) EXPECT_TRUE(item->isEnabled()) << "each falls back to an import";
  // No: the dialog stays for "Cerca...".
  chooser.AehItems[0]->setChecked(true);
  // Answers are queued before the click, because the box is raised and answered inside BOkClick. 7
  // is No, 6 is Yes.
  script.answer(7);
  chooser.BOkClick();
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_TRUE(script.boxes()[0].text.startsWith(
      QStringLiteral("L'ipertesto Quillory corrispondente alla pagina Html non è stato trovato.")));
  EXPECT_NE(chooser.result(), QDialog::Accepted);
  // Found: the text names it, and OK asks nothing more.
  const QString found = write(folder.filePath(QStringLiteral("altrove/perso.aeh")), "x");
  // Takes the place of the file dialog: the path picked goes back through the reference, and true
  // means that a file was picked.
  chooser.FindHook = [&found](QString& file) {
    file = found;
    return true;
  };
  chooser.BCercaClick();
  EXPECT_EQ(chooser.SourceHypertext, found);
  EXPECT_FALSE(chooser.BCerca->isVisibleTo(&chooser));
  EXPECT_TRUE(chooser.LText->text().contains(found));
  // Item 0 is still checked from the first attempt, hence choice 3. The box count stays at 1
  // because the hypertext now exists.
  chooser.BOkClick();
  EXPECT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(chooser.Choice, 3);
  EXPECT_EQ(chooser.result(), QDialog::Accepted);
  // Yes to the question goes on (to import the HTML).
  TFScegliApriHtml again;
  // A fresh dialog, as the first one has already been accepted. The script is shared, so the
  // question asked here is the second box.
  again.SourceHypertext = missing;
  again.FormShow();
  again.AehItems[1]->setChecked(true);
  script.answer(6);
  again.BOkClick();
  EXPECT_EQ(script.boxes().size(), 2u);
  EXPECT_EQ(again.Choice, 4);
  EXPECT_EQ(again.result(), QDialog::Accepted);
}

// --- the main window ---------------------------------------------------------------------------------

class OpenHtmlTest : public main_form_testing::MainFormFixture {
 protected:
  // The chooser answers with the choice (-1: Annulla), after the test saw it.
  void choose(TMainForm& form, int choice) {
    // Replaces the hook set before, so a test calls this again for each choice it wants. The
    // choice is copied into the hook; the counters belong to the fixture.
    form.OpenHtmlChooserHook = [this, choice](TFScegliApriHtml& chooser) {
      ++asked;
      // Recorded before the Annulla branch, so a cancelled run can be checked as well.
      seenSource = chooser.SourceHypertext;
      if (choice < 0) return static_cast<int>(QDialog::Rejected);
      // Turns the choice back into a group and an index: 0 to 2 index KindItems directly, 3 to 6
      // index AehItems less 3. Choice 6, for example, checks AehItems[3].
      QList<QRadioButton*>& items = choice <= 2 ? chooser.KindItems : chooser.AehItems;
      items[choice <= 2 ? choice : choice - 3]->setChecked(true);
      chooser.BOkClick();
      return chooser.result();
    };
  }

  // A copy of a stored document in the test's folder, and page 1 of it
  // exported into its folder "sito".
  void exportBook() {
    book = folder.filePath(QStringLiteral("libro.aeh"));
    // An ASSERT in here leaves just this helper; the test that called it goes on, and its later
    // expectations may fail as a consequence.
    ASSERT_TRUE(QFile::copy(main_form_testing::fixture("links"), book));
    // QFile::copy carries the permissions over, so a read-only stored document would give a
    // read-only copy. The write bit is added for that case.
    QFile::setPermissions(book, QFile::permissions(book) | QFileDevice::WriteOwner);
    const aeh::DocumentHandle docHandle = aeh::MakeDocument();
    TAEHset& doc = *docHandle;
    ASSERT_TRUE(aeh::LoadFromFile(doc, book));
    bookPages = pageCount(doc);
    // Page 1 is the second page, so the book needs at least two.
    ASSERT_GE(bookPages, 2);
    TAEHtoHtml html;
    html.LinkedAEHset = &doc;
    // The site folder lies directly below the book's folder, so the book is found by looking above
    // the exported page.
    html.SetExportPath(folder.filePath(QStringLiteral("sito")));
    ASSERT_TRUE(html.ExportPages({1}));
    exportedPage = folder.filePath(QStringLiteral("sito/")) +
                   QString::fromStdString(
                       html.GetObjectFileName(aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::testoHtml), 1), HtmlNameMode::Site));
    ASSERT_TRUE(QFileInfo::exists(exportedPage)) << exportedPage.toStdString();
  }

  // Counts the runs of the chooser over the whole test; nothing resets it.
  int asked = 0;
  QString seenSource;
  QString book, exportedPage;
  // Pages of the book as stored, before a test adds to them.
  int bookPages = 0;
};

TEST_F(OpenHtmlTest, APageIsImportedIntoTheOpenHypertextOrANewOne) {
  const QString page = write(folder.filePath(QStringLiteral("web/pagina.htm")), PlainPage);
  exportBook();
  auto form = start({book});
  ASSERT_EQ(form->FFileName, book);

  // Annulla: nothing happens.
  choose(*form, -1);
  form->Session->OpenFile(page, false);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(seenSource, QString()) << "the page has no marker";
  EXPECT_EQ(pageCount(*form->mainAEHset), bookPages);
  EXPECT_FALSE(form->Session->IsModified());

  // 0: into the open hypertext, the new page shown.
  choose(*form, 0);
  form->Session->OpenFile(page, false);
  settle();
  ASSERT_EQ(pageCount(*form->mainAEHset), bookPages + 1);
  EXPECT_EQ(form->FFileName, book);
  // With bookPages pages at indexes 0 to bookPages - 1, the page just added sits at index
  // bookPages.
  EXPECT_EQ(form->Editor->MainPageNumber(), bookPages);
  EXPECT_EQ(aeh::ObjectAt(*form->mainAEHset, KindOrdinal(TOggettiHel::testoHtml), bookPages)->GetName(), "Pagina web");
  EXPECT_TRUE(form->Session->IsModified());

  // 1: a new hypertext of which it is the first new page (asked to save the
  // changes first: No).
  choose(*form, 1);
  // Queued before the file is opened: the import above left the document modified, so the question
  // about saving comes up during OpenFile.
  script.answer(7);
  form->Session->OpenFile(page, true);
  settle();
  EXPECT_EQ(form->FFileName, QString::fromLatin1(UntitledName));
  // Read from the editor instead of assumed to be 0, since a new hypertext may start with pages of
  // its own. The count check then proves that the imported page is the last one.
  const int shown = form->Editor->MainPageNumber();
  ASSERT_GE(shown, 0);
  EXPECT_EQ(pageCount(*form->mainAEHset), shown + 1);
  EXPECT_EQ(aeh::ObjectAt(*form->mainAEHset, KindOrdinal(TOggettiHel::testoHtml), shown)->GetName(), "Pagina web");
  EXPECT_TRUE(form->Session->IsModified());
  EXPECT_FALSE(form->Editor->ReadOnly);
}

TEST_F(OpenHtmlTest, AStartPageWithItsLinksBecomesANewHypertextThroughTheImportDialog) {
  // The two pages link to each other. The list must still hold two entries, so the link back to
  // the index adds no second copy of it.
  const QString index = write(folder.filePath(QStringLiteral("sito/index.htm")),
                              "<html><head><title>Indice</title></head><a href=\"capitolo.htm\">capitolo</a></html>");
  write(folder.filePath(QStringLiteral("sito/capitolo.htm")),
        "<html><head><title>Capitolo</title></head><a href=\"index.htm\">indice</a></html>");
  auto form = start();
  const int before = pageCount(*form->mainAEHset);
  choose(*form, 2);
  // Starts at -1 so that a dialog that never ran can be told from one with an empty list.
  int listed = -1;
  bool onLinkPage = false;
  form->ImportDialogHook = [&](TFimp& dialog) {
    onLinkPage = dialog.PageControl2->currentWidget() == dialog.TSrecur;
    listed = dialog.LVpages->topLevelItemCount();
    EXPECT_EQ(dialog.Eroot->text(), index);
    // Confirms the import with the settings the dialog opened with; the test changes none of them.
    dialog.BOkClick();
  };
  form->Session->OpenFile(index, false);
  settle();
  EXPECT_TRUE(onLinkPage);
  EXPECT_EQ(listed, 2);
  EXPECT_EQ(form->FFileName, QString::fromLatin1(UntitledName));
  ASSERT_EQ(pageCount(*form->mainAEHset), before + 2);
  EXPECT_EQ(aeh::ObjectAt(*form->mainAEHset, KindOrdinal(TOggettiHel::testoHtml), before)->GetName(), "Indice");
  EXPECT_EQ(form->Editor->MainPageNumber(), before);
  EXPECT_TRUE(form->Session->IsModified());
}

TEST_F(OpenHtmlTest, AnExportedPageOpensItsHypertextAtThePageOrACopyOfIt) {
  exportBook();
  auto form = start();
  // 3: the hypertext itself, found above the site's folder, at the page.
  choose(*form, 3);
  // The exported page is page 1 of the book, and the editor has to land on that page, not on the
  // first one.
  form->Session->OpenFile(exportedPage, false);
  settle();
  EXPECT_EQ(seenSource, book);
  EXPECT_EQ(form->FFileName, book);
  EXPECT_EQ(form->Editor->MainPageNumber(), 1);
  EXPECT_TRUE(script.boxes().empty());

  // 4: a copy of it, unnamed, through the new-hypertext chooser opened on it.
  QString preset;
  // Runs after the first chooser has answered 4. Its tab for an existing hypertext must already be
  // open with the book filled in, so OK alone is enough.
  form->NewHypertextHook = [&](TFNewHyp& chooser) {
    preset = chooser.EditFileAI->text();
    EXPECT_EQ(chooser.PageControl1->currentWidget(), chooser.TSdaEsis);
    chooser.BOkClick();
    return chooser.result();
  };
  choose(*form, 4);
  form->Session->OpenFile(exportedPage, false);
  settle();
  // Compares canonical paths, since the same file can be spelled in different ways, for instance
  // through a linked temporary folder.
  EXPECT_EQ(QFileInfo(preset).canonicalFilePath(), QFileInfo(book).canonicalFilePath());
  EXPECT_EQ(form->FFileName, QString::fromLatin1(UntitledName));
  EXPECT_EQ(pageCount(*form->mainAEHset), bookPages);
  EXPECT_TRUE(form->Session->IsModified());
}

// The chooser in paste mode, on the exported page's hypertext: the page it
// shows is pasted. Its text is kept to look for in the page filled.
int pasteShownPage(TFCollega& chooser, int& runs, std::string& text) {
  // The results go out through the references: runs counts the calls, and text receives a
  // paragraph of the page previewed. The return value is the dialog's result, as the hook must
  // give it.
  ++runs;
  chooser.FormShow();
  EXPECT_EQ(chooser.Mode, ChooserMode::PastePage);
  EXPECT_EQ(chooser.PageControl1->currentWidget(), chooser.TSaltroIpertestoC);
  const TAEHoggetto* page = chooser.AEHListViewAI->SelectedObject();
  EXPECT_TRUE(page && page->Index() == 1);
  // With no page in the preview, text stays as it was. The callers therefore start from an empty
  // text and check that it was filled.
  if (!chooser.PreviewAI->PageViewRegistry.empty()) {
    const TAEHbox* box = chooser.PreviewAI->PageViewRegistry.at(0)->Box;
    // Skips the header paragraphs and keeps the last one that isn't empty. With HeaderCount 1 and
    // the paragraphs "H", "A", "", "B", text ends up as "B".
    for (std::size_t i = static_cast<std::size_t>(box->HeaderCount); i < box->Paragraphs.size(); ++i)
      if (!box->Paragraphs[i]->Text.empty()) text = box->Paragraphs[i]->Text;
  }
  chooser.BOkClick();
  return chooser.result();
}

TEST_F(OpenHtmlTest, AnExportedPageIsCopiedOutOfItsHypertext) {
  exportBook();
  int runs = 0;
  std::string text;
  auto form = start();
  // The hook holds references to runs and text. Both are declared before the form, so they outlive
  // it.
  form->LinkChooserHook = [&](TFCollega& chooser) { return pasteShownPage(chooser, runs, text); };

  // 6: into a new page of the open hypertext.
  const int before = pageCount(*form->mainAEHset);
  choose(*form, 6);
  form->Session->OpenFile(exportedPage, false);
  settle();
  EXPECT_EQ(runs, 1);
  // Searching for an empty string succeeds in any text, so without this check the search below
  // would prove nothing.
  ASSERT_FALSE(text.empty());
  ASSERT_EQ(pageCount(*form->mainAEHset), before + 1);
  EXPECT_EQ(form->Editor->MainPageNumber(), before);
  EXPECT_NE(stored(*form).find(text), std::string::npos) << stored(*form);
  EXPECT_TRUE(form->Session->IsModified());

  // 5: the first page of a new hypertext (the changes not saved: No).
  text.clear();
  choose(*form, 5);
  script.answer(7);
  form->Session->OpenFile(exportedPage, true);
  settle();
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(form->FFileName, QString::fromLatin1(UntitledName));
  ASSERT_FALSE(text.empty());
  EXPECT_NE(stored(*form).find(text), std::string::npos) << stored(*form);
  EXPECT_TRUE(form->Session->IsModified());
  EXPECT_FALSE(form->Editor->ReadOnly);

  // Dropped on the window: copied into the page shown, nothing imported.
  const int pages = pageCount(*form->mainAEHset);
  bool imported = false;
  // Leaves a mark if the import dialog is opened at all; the drop must go through the paste
  // chooser instead.
  form->ImportDialogHook = [&](TFimp&) { imported = true; };
  text.clear();
  form->Session->DropFiles({exportedPage});
  settle();
  EXPECT_EQ(runs, 3);
  EXPECT_FALSE(imported);
  EXPECT_EQ(pageCount(*form->mainAEHset), pages);
  EXPECT_NE(stored(*form).find(text), std::string::npos) << stored(*form);
}

TEST_F(OpenHtmlTest, AnExportedPageWhoseHypertextIsGoneIsImported) {
  exportBook();
  ASSERT_TRUE(QFile::remove(book));
  auto form = start();
  const int before = pageCount(*form->mainAEHset);
  // 6 (the page into the open hypertext) falls back to importing it.
  choose(*form, 6);
  form->Session->OpenFile(exportedPage, false);
  settle();
  // The book stood one folder higher, but for a hypertext found nowhere the path reported is the
  // one beside the page.
  EXPECT_EQ(seenSource, folder.filePath(QStringLiteral("sito/libro.aeh")));
  EXPECT_EQ(pageCount(*form->mainAEHset), before + 1);
  EXPECT_EQ(form->Editor->MainPageNumber(), before);
}

TEST_F(OpenHtmlTest, AnHtmlFileOnTheCommandLineGoesThroughTheChooser) {
  const QString page = write(folder.filePath(QStringLiteral("pagina.html")), PlainPage);
  TMainForm form;
  // The form is built by hand here, because the chooser's hook has to be in place before the form
  // is shown and opens its start parameters.
  form.StartParameters = {page};
  choose(form, 1);
  form.show();
  settle();
  EXPECT_EQ(asked, 1);
  const int shown = form.Editor->MainPageNumber();
  ASSERT_GE(shown, 0);
  EXPECT_EQ(aeh::ObjectAt(*form.mainAEHset, KindOrdinal(TOggettiHel::testoHtml), shown)->GetName(), "Pagina web");
}

TEST_F(OpenHtmlTest, ATextFileOpensAsANewDocumentNamedAfterIt) {
  const QString text = write(folder.filePath(QStringLiteral("appunti.txt")), "appunti del giorno\nseconda riga\n");
  // The file that File > Apri will get; it has to be set before the command is dispatched.
  openName = text;
  auto form = start();
  ASSERT_TRUE(form->dispatch(MainCommand::FileOpen));
  settle();
  // Unlike an imported HTML page, which leaves the document untitled, a text file gives the
  // document its own name and leaves it unmodified.
  EXPECT_EQ(form->FFileName, text);
  const int shown = form->Editor->MainPageNumber();
  ASSERT_GE(shown, 0);
  EXPECT_EQ(pageCount(*form->mainAEHset), shown + 1);
  EXPECT_NE(stored(*form).find("appunti del giorno"), std::string::npos) << stored(*form);
  EXPECT_FALSE(form->Session->IsModified());
  EXPECT_TRUE(script.boxes().empty());

  // A Word document has no reader here: said, and the document stays.
  const int pages = pageCount(*form->mainAEHset);
  openName = write(folder.filePath(QStringLiteral("lettera.doc")), "\xD0\xCF\x11\xE0");
  ASSERT_TRUE(form->dispatch(MainCommand::FileOpen));
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, QString::fromUtf8(WordFileMessage));
  EXPECT_EQ(form->FFileName, text);
  EXPECT_EQ(pageCount(*form->mainAEHset), pages);
}

// A letter in RTF with two chapters, as a word processor writes it.
const QByteArray RtfLetter =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
    "{\\stylesheet{\\s0 Normal;}{\\s1\\b\\fs32 heading 1;}}\r\n"
    "\\pard\\s1 Primo capitolo\\par\\pard Testo del primo capitolo.\\par"
    "\\pard\\s1 Secondo capitolo\\par\\pard Testo del secondo capitolo.\\par}";

TEST_F(OpenHtmlTest, AnRtfFileOpensAsANewDocumentOfItsChaptersWithTheirIndex) {
  // The letter has two paragraphs in the style "heading 1". Each starts a chapter, and the text of
  // the heading becomes the name of its page.
  const QString letter = write(folder.filePath(QStringLiteral("Lettera.rtf")), RtfLetter);
  // Shared by both ways of opening the file; how tells them apart in a failure message. The box
  // list is common to both, so neither may raise one.
  auto check = [&](TMainForm& form, const char* how) {
    EXPECT_EQ(form.FFileName, letter) << how;
    EXPECT_FALSE(form.Session->IsModified()) << how;
    EXPECT_TRUE(script.boxes().empty()) << how;
    QStringList names;
    // Looks through all the pages instead of fixed indexes, and leaves out deleted ones, which
    // still take up an index.
    for (int i = 0; i < pageCount(*form.mainAEHset); ++i) {
      const TAEHoggetto* page = aeh::ObjectAt(*form.mainAEHset, KindOrdinal(TOggettiHel::testoHtml), i);
      if (page && !page->IsDeleted()) names << QString::fromStdString(page->GetName());
    }
    EXPECT_TRUE(names.contains(QStringLiteral("Primo capitolo"))) << how << ": " << names.join(u',').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("Secondo capitolo"))) << how << ": " << names.join(u',').toStdString();
    // The page shown takes the index of the chapters.
    const std::string index = stored(form);
    EXPECT_NE(index.find("Primo capitolo"), std::string::npos) << how << ": " << index;
    EXPECT_NE(index.find("Secondo capitolo"), std::string::npos) << how << ": " << index;
  };
  openName = letter;
  auto form = start();
  ASSERT_TRUE(form->dispatch(MainCommand::FileOpen));
  settle();
  check(*form, "File > Apri");

  // On the command line.
  auto started = start({letter});
  settle();
  check(*started, "command line");
}

TEST_F(OpenHtmlTest, DroppedFilesGoThroughTheImportDialogWithThoseOfTheFirstOnesFormat) {
  const QString a = write(folder.filePath(QStringLiteral("a.txt")), "primo\n");
  const QString b = write(folder.filePath(QStringLiteral("b.htm")), PlainPage);
  const QString c = write(folder.filePath(QStringLiteral("c.asc")), "terzo\n");
  const QString upper = write(folder.filePath(QStringLiteral("D.TXT")), "quarto\n");
  auto form = start();
  const int before = pageCount(*form->mainAEHset);
  QStringList chosen;
  form->ImportDialogHook = [&](TFimp& dialog) {
    for (int i = 0; i < dialog.FilesScelti->topLevelItemCount(); ++i)
      chosen << dialog.FilesScelti->topLevelItem(i)->text(0);
    dialog.BOkClick();
  };
  // The first file, a.txt, sets the format for the drop: c.asc and D.TXT count as text too, while
  // b.htm is left out. Three files give three pages.
  form->Session->DropFiles({a, b, c, upper});
  settle();
  EXPECT_EQ(chosen, (QStringList{a, c, upper})) << "an extension in capitals is of the format too";
  EXPECT_EQ(pageCount(*form->mainAEHset), before + 3);
  EXPECT_EQ(form->Editor->MainPageNumber(), before);
  EXPECT_TRUE(form->Session->IsModified());

  // An HTML page first: the dialog in its HTML format.
  chosen.clear();
  form->Session->DropFiles({b, a});
  settle();
  // The same rule the other way round: the page comes first, so a.txt is left out and one page is
  // added to the three from before.
  EXPECT_EQ(chosen, QStringList{b});
  EXPECT_EQ(pageCount(*form->mainAEHset), before + 4);

  // RTF files first: the dialog in RTF split into pages, with the RTF files.
  chosen.clear();
  int format = -1;
  form->ImportDialogHook = [&](TFimp& dialog) {
    for (int i = 0; i < dialog.FilesScelti->topLevelItemCount(); ++i)
      chosen << dialog.FilesScelti->topLevelItem(i)->text(0);
    format = dialog.Format;
    dialog.BOkClick();
  };
  const QString d = write(folder.filePath(QStringLiteral("d.rtf")), RtfLetter);
  const QString e = write(folder.filePath(QStringLiteral("e.rtf")),
                          "{\\rtf1\\ansi\\deff0\\pard Solo una riga del quinto.\\par}");
  const int pagesBefore = pageCount(*form->mainAEHset);
  const std::size_t boxes = script.boxes().size();  // the HTML notice, once
  form->Session->DropFiles({d, a, e});
  settle();
  EXPECT_EQ(format, 1);
  EXPECT_EQ(chosen, (QStringList{d, e}));
  // Two chapters from the letter and at least one page from the single line make three or more.
  // Were the letter not split, two files would give just two pages.
  EXPECT_GT(pageCount(*form->mainAEHset), pagesBefore + 2);
  // The texts of the new pages are joined, so the check doesn't depend on which page received
  // which chapter.
  std::string texts;
  for (int i = pagesBefore; i < pageCount(*form->mainAEHset); ++i)
    texts += ContentText(*aeh::ObjectAt(*form->mainAEHset, KindOrdinal(TOggettiHel::testoHtml), i));
  EXPECT_NE(texts.find("Testo del secondo capitolo."), std::string::npos) << texts;
  EXPECT_NE(texts.find("Solo una riga del quinto."), std::string::npos) << texts;
  EXPECT_EQ(script.boxes().size(), boxes);

  // A Word document first: said, no dialog, nothing imported.
  chosen.clear();
  // The hook is still installed, so resetting both values makes a run of the dialog visible.
  format = -1;
  const int pagesNow = pageCount(*form->mainAEHset);
  // The content is just "x", so it is the extension that marks it as a Word document. The RTF file
  // could be imported by itself, but the first file decides for the whole drop.
  form->Session->DropFiles({write(folder.filePath(QStringLiteral("f.doc")), "x"), d});
  settle();
  EXPECT_EQ(format, -1);
  EXPECT_TRUE(chosen.isEmpty());
  ASSERT_EQ(script.boxes().size(), boxes + 1);
  EXPECT_EQ(script.boxes().back().text, QString::fromUtf8(WordFileMessage));
  EXPECT_EQ(pageCount(*form->mainAEHset), pagesNow);
}

} // namespace
