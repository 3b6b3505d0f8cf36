// The album of shared objects: what each tab lists, the snippets edited in
// place and written back on every way out, renaming in place with the main
// editor's page put aside and shown again, deletion through the clean-up
// window, and editing a page from the pages tab.

#include "dialogs/links/widgets/album_dialog.h"
#include "dialogs/links/widgets/wrapper_panel.h"
#include "editor/widgets/object_views/editor_view_factories.h"
#include "document/widgets/object_list_view.h"
#include "frame_set_fixtures.h"
#include "page_fixtures.h"
#include "test_support.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace framefx;

class AlbumDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousConfig_ = qgetenv("QUILLORY_CONFIG_DIR");
    qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(config_.path()));
    cover = pages.page("copertina");
    cover->SetName("Copertina");
    second = pages.page("seconda");
    second->SetName("Seconda");
  }
  void TearDown() override { qputenv("QUILLORY_CONFIG_DIR", previousConfig_); }

  TAEHoggetto* object(TOggettiHel kind, int subtype, const std::string& name) {
    auto made = std::make_unique<TAEHoggetto>();
    made->SetKind(kind);
    made->SetDocument(&pages.doc);
    made->Clear();
    made->InitDefaults();
    made->SetSubtype(subtype);
    made->SetName(name);
    return TAEHoggetto::RegisterInSet(std::move(made));
  }

  std::unique_ptr<TFalbum> album(TAEHCustomFrameSet* editor = nullptr) {
    AlbumHost host;
    host.Links.Document = &pages.doc;
    host.Links.MainEditor = editor;
    host.Links.ShowPage = [this, editor](int page) {
      shownPage = page;
      if (editor) editor->SetMainPageNumber(page);
    };
    host.SetModified = [this] { ++modified; };
    host.DeleteAlbumObjects = [this](std::vector<TAEHoggetto*>& list, bool onlyUnused) {
      deleted.push_back({list, onlyUnused});
    };
    host.ChooseImage = [this](QWidget*, TAEHoggetto*& registered) {
      // A file browsed to is imported into the album at once, as the
      // chooser's "Sfoglia..." does.
      registered = browsedImage.isEmpty() ? nullptr : aeh::ImportImage(pages.doc, browsedImage);
      return std::move(chosenImage);
    };
    return std::make_unique<TFalbum>(std::move(host));
  }

  QStringList captions(const TFalbum& window) const {
    QStringList list;
    for (int i = 0; i < window.AEHListViewImg->topLevelItemCount(); ++i)
      list << window.AEHListViewImg->topLevelItem(i)->text(TAEHListView::ColTitle);
    list.sort();
    return list;
  }
  // As a click on its row: the object alone is selected.
  static void select(TFalbum& window, const TAEHoggetto* object) {
    window.AEHListViewImg->clearSelection();
    window.AEHListViewImg->SelectRef(object->GetRef());
    window.AEHListViewImgClick();
  }
  static QString snippetOf(const TAEHoggetto* object) {
    TWrapperPanel reader;
    reader.LoadFromStream(object);
    return reader.GetHtmlText();
  }

  PagesDocument pages;
  TAEHoggetto* cover = nullptr;
  TAEHoggetto* second = nullptr;
  int shownPage = -1;
  int modified = 0;
  struct Deletion {
    std::vector<TAEHoggetto*> list;
    bool onlyUnused;
  };
  std::vector<Deletion> deleted;
  // What the image chooser of "Sostituisci con..." hands back.
  std::unique_ptr<TAEHoggetto> chosenImage;
  QString browsedImage;

 private:
  QTemporaryDir config_;
  QByteArray previousConfig_;
};

} // namespace

TEST_F(AlbumDialogTest, EachTabListsItsKind) {
  TAEHoggetto* code = object(TOggettiHel::shortObj, 11, "Codice");
  object(TOggettiHel::shortObj, 3, "Altro breve");
  auto window = album();

  window->SetTab(TFalbum::TabHtml);
  ASSERT_EQ(window->AEHListViewImg->topLevelItemCount(), 1);
  EXPECT_EQ(window->AEHListViewImg->ObjectOfItem(window->AEHListViewImg->topLevelItem(0)), code);
  EXPECT_TRUE(window->CBfastedit->isVisibleTo(window.get()));
  EXPECT_FALSE(window->BCanc->isVisibleTo(window.get()));
  window->SetTab(TFalbum::TabHtmlHead);
  EXPECT_EQ(captions(*window), QStringList({QStringLiteral("Copertina"), QStringLiteral("Seconda")}));
  window->SetTab(TFalbum::TabPages);
  EXPECT_EQ(captions(*window), QStringList({QStringLiteral("Copertina"), QStringLiteral("Seconda")}));
  EXPECT_TRUE(window->BCanc->isVisibleTo(window.get()));
  EXPECT_FALSE(window->BReplace->isVisibleTo(window.get()));
  EXPECT_FALSE(window->Bapplica->isVisibleTo(window.get()));
}

// A file just added lists its own size, before any save stores it.
TEST_F(AlbumDialogTest, AFileJustAddedListsItsSize) {
  QTemporaryDir folder;
  QFile file(folder.filePath(QStringLiteral("listino.txt")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("prezzi di dicembre\n");
  file.close();
  TAEHoggetto* carried = aeh::AddFileObject(pages.doc, file.fileName());
  ASSERT_NE(carried, nullptr);
  auto window = album();
  window->SetTab(TFalbum::TabFiles);
  ASSERT_EQ(window->AEHListViewImg->topLevelItemCount(), 1);
  EXPECT_EQ(window->AEHListViewImg->topLevelItem(0)->text(TAEHListView::ColSize), QStringLiteral("19"));
}

// A picture replaced through the album is listed as it now is: the new
// picture's name and size, not those of the one it replaced.
TEST_F(AlbumDialogTest, AReplacedPictureIsListedAsItNowIs) {
  QTemporaryDir folder;
  const auto picture = [&folder](const char* name, int side) {
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = folder.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(image.save(path));
    return path;
  };
  const QString small = picture("piccola.png", 8);
  const QString large = picture("grande.png", 64);
  aeh::FactoryResult made = aeh::MakeImageObject(pages.doc, small, false, 8, 8);
  ASSERT_TRUE(made.fresh);
  TAEHoggetto* shared = TAEHoggetto::RegisterInSet(std::move(made.fresh));
  ASSERT_NE(shared, nullptr);
  auto window = album();
  window->SetTab(TFalbum::TabImages);
  ASSERT_EQ(window->AEHListViewImg->topLevelItemCount(), 1);
  EXPECT_EQ(window->AEHListViewImg->topLevelItem(0)->text(TAEHListView::ColTitle), QStringLiteral("piccola"));

  chosenImage = std::move(aeh::MakeImageObject(pages.doc, large, false, 64, 64).fresh);
  ASSERT_TRUE(chosenImage);
  select(*window, shared);
  window->BReplaceClick();
  ASSERT_EQ(window->AEHListViewImg->topLevelItemCount(), 1);
  const QTreeWidgetItem* row = window->AEHListViewImg->topLevelItem(0);
  EXPECT_EQ(row->text(TAEHListView::ColTitle), QStringLiteral("grande"));
  EXPECT_EQ(row->text(TAEHListView::ColSize), QString::number(QFileInfo(large).size()));
  EXPECT_EQ(window->AEHListViewImg->SelectedObject(), shared);
}

// A picture file browsed to in the chooser of "Sostituisci con..." fills the
// picture replaced and leaves no unused twin in the album; a picture the
// album already held before stays.
TEST_F(AlbumDialogTest, ReplacingWithABrowsedFileAddsNoPictureToTheAlbum) {
  QTemporaryDir folder;
  const auto picture = [&folder](const char* name, int side, Qt::GlobalColor colour) {
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = folder.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(image.save(path));
    return path;
  };
  const auto live = [this] {
    QStringList names;
    const int kind = KindOrdinal(TOggettiHel::immagine);
    for (int i = 0; i < aeh::KindCount(pages.doc, kind); ++i) {
      const TAEHoggetto* p = aeh::ObjectAt(pages.doc, kind, i);
      if (p && !p->IsDeleted()) names << QString::fromStdString(p->GetName());
    }
    names.sort();
    return names;
  };
  TAEHoggetto* shared = aeh::ImportImage(pages.doc, picture("rossa.png", 8, Qt::red));
  ASSERT_NE(shared, nullptr);
  auto window = album();
  window->SetTab(TFalbum::TabImages);

  browsedImage = picture("blu.png", 16, Qt::blue);
  select(*window, shared);
  window->BReplaceClick();
  EXPECT_EQ(live(), QStringList({QStringLiteral("blu")}));
  EXPECT_EQ(shared->Record().i16(rec::picture::Width), 16);
  ASSERT_EQ(window->AEHListViewImg->topLevelItemCount(), 1);

  TAEHoggetto* other = aeh::ImportImage(pages.doc, picture("verde.png", 4, Qt::green));
  ASSERT_NE(other, nullptr);
  browsedImage = folder.filePath(QStringLiteral("verde.png"));
  select(*window, shared);
  window->BReplaceClick();
  EXPECT_EQ(live(), QStringList({QStringLiteral("verde"), QStringLiteral("verde")}));
  EXPECT_FALSE(other->IsDeleted());
}

// Enter in the search field selects the next item holding the text,
// whichever window is active; it never closes the album.
TEST_F(AlbumDialogTest, EnterInTheSearchFieldSearches) {
  auto window = album();
  window->SetTab(TFalbum::TabPages);
  window->show();
  const testing_support::AnotherWindowActive elsewhere;
  window->Edit1->setFocus();
  window->Edit1->setText(QStringLiteral("second"));
  QTest::keyClick(window->Edit1, Qt::Key_Return);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->result(), 0);
  ASSERT_NE(window->AEHListViewImg->SelectedObject(), nullptr);
  EXPECT_EQ(window->AEHListViewImg->SelectedObject(), second);
}

// A snippet typed and then the window closed, by each way out, is kept; the
// head code of a page is its own snippet.
TEST_F(AlbumDialogTest, SnippetEditIsKeptOnEveryClose) {
  TAEHoggetto* code = object(TOggettiHel::shortObj, 11, "Codice");
  const std::vector<std::pair<const char*, std::function<void(TFalbum&)>>> closes = {
      {"Chiudi", [](TFalbum& w) { w.BAnnullaClick(); }},
      {"Ok", [](TFalbum& w) { w.BOkClick(); }},
      {"Escape", [](TFalbum& w) { w.reject(); }},
  };
  for (const auto& [how, close] : closes) {
    auto window = album();
    window->SetTab(TFalbum::TabHtml);
    select(*window, code);
    ASSERT_EQ(window->SnippetObject(), code) << how;
    const QString text = QStringLiteral("<b>%1</b>").arg(QLatin1String(how));
    // The author replaces the snippet.
    window->WrapperPanel1->Clear();
    window->WrapperPanel1->SetHtmlText(text);
    close(*window);
    EXPECT_EQ(snippetOf(code), text) << how;
  }
  EXPECT_GE(modified, 3);

  auto window = album();
  window->SetTab(TFalbum::TabHtmlHead);
  select(*window, second);
  // The author replaces the snippet.
  window->WrapperPanel1->Clear();
  window->WrapperPanel1->SetHtmlText(QStringLiteral("<meta name=\"x\">"));
  // Another selection writes back too; the page keeps its text.
  select(*window, cover);
  EXPECT_EQ(snippetOf(second), QStringLiteral("<meta name=\"x\">"));
  EXPECT_EQ(window->SnippetObject(), cover);
  EXPECT_TRUE(second->HasContent());
}

// The page the main editor shows is put aside while it is renamed, and shown
// again after; the new name is the page's.
TEST_F(AlbumDialogTest, RenameInPlace) {
  FakeClock clock;
  auto editor = shownFrameSet(pages.doc, clock);
  editor->SetMainPageNumber(second->Index());
  auto window = album(editor.get());
  window->SetTab(TFalbum::TabPages);
  window->show();
  select(*window, second);
  QTreeWidgetItem* item = window->AEHListViewImg->SelectedItem();
  ASSERT_NE(item, nullptr);
  window->AEHListViewImg->editItem(item, TAEHListView::ColTitle);
  auto* line = window->AEHListViewImg->findChild<QLineEdit*>();
  ASSERT_NE(line, nullptr);
  line->setText(QStringLiteral("Nuovo titolo"));
  QTest::keyClick(line, Qt::Key_Return);
  QCoreApplication::processEvents();

  EXPECT_EQ(second->GetName(), "Nuovo titolo");
  EXPECT_EQ(editor->MainPageNumber(), second->Index());
  EXPECT_GE(modified, 1);
}

// A picture's use ("Alt") renamed in place while the main editor shows a
// page holding it: that page holds a copy of it, which wrote the old name
// back once the author had typed on the page and gone to another. As on the
// links tab, the page is put aside while the name is edited and shown again
// after.
TEST_F(AlbumDialogTest, ANameGivenToAPictureUseOfThePageShownStays) {
  InstallEditorViewFactories(pages.doc);
  QTemporaryDir folder;
  QImage pixels(8, 8, QImage::Format_RGB32);
  pixels.fill(Qt::red);
  const QString file = folder.filePath(QStringLiteral("rossa.png"));
  ASSERT_TRUE(pixels.save(file));
  TAEHoggetto* picture = aeh::ImportImage(pages.doc, file);
  ASSERT_NE(picture, nullptr);
  TAEHoggetto* use = TAEHoggetto::RegisterInSet(aeh::AddImmagineNew(pages.doc, picture));
  ASSERT_NE(use, nullptr);
  const ObjectRef ref = use->GetRef();
  TAEHoggetto* holder = pages.page("foto " + pagefixtures::marker(ref) + " fine");
  FakeClock clock;
  auto editor = shownFrameSet(pages.doc, clock);
  // As the main window's editor: a page left is stored.
  editor->SetSaveOnExit(true);
  editor->SetMainPageNumber(holder->Index());

  auto window = album(editor.get());
  window->SetTab(TFalbum::TabInstances);
  window->show();
  select(*window, use);
  QTreeWidgetItem* item = window->AEHListViewImg->SelectedItem();
  ASSERT_NE(item, nullptr);
  window->AEHListViewImg->editItem(item, TAEHListView::ColTitle);
  auto* line = window->AEHListViewImg->findChild<QLineEdit*>();
  ASSERT_NE(line, nullptr);
  line->setText(QStringLiteral("Foto rossa"));
  QTest::keyClick(line, Qt::Key_Return);
  QCoreApplication::processEvents();
  window->BOkClick();
  ASSERT_EQ(editor->MainPageNumber(), holder->Index());

  TAEHbox* box = editor->MainPageBox();
  ASSERT_NE(box, nullptr);
  box->setFocus();
  QTest::keyClicks(box, QStringLiteral("ok"));
  editor->SetMainPageNumber(-1);
  // Stored, the page's objects are the document's anew.
  const TAEHoggetto* renamed = aeh::ObjectByRef(pages.doc, ref);
  ASSERT_NE(renamed, nullptr);
  EXPECT_EQ(renamed->GetName(), "Foto rossa");
}

TEST_F(AlbumDialogTest, DeletingGoesThroughTheCleanUp) {
  TAEHoggetto* third = pages.page("terza");
  auto window = album();
  window->SetTab(TFalbum::TabPages);

  // Nothing selected: "Seleziona tutto?" Yes takes every page but the first.
  testing_support::MessageScript script;
  script.answer(6);
  window->AEHListViewImg->clearSelection();
  window->BcancClick(false);
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("Seleziona tutto?"));
  ASSERT_EQ(deleted.size(), 1u);
  std::vector<TAEHoggetto*> expected{second, third};
  std::sort(deleted[0].list.begin(), deleted[0].list.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(deleted[0].list, expected);
  EXPECT_FALSE(deleted[0].onlyUnused);

  // "Canc. inutilizzati" on a selection.
  select(*window, third);
  window->BcancClick(true);
  ASSERT_EQ(deleted.size(), 2u);
  EXPECT_EQ(deleted[1].list, std::vector<TAEHoggetto*>{third});
  EXPECT_TRUE(deleted[1].onlyUnused);
}

TEST_F(AlbumDialogTest, TheFirstPageAloneIsKeptAndTheAuthorIsToldWhy) {
  auto window = album();
  window->SetTab(TFalbum::TabPages);
  for (bool onlyUnused : {false, true}) {
    SCOPED_TRACE(onlyUnused);
    testing_support::MessageScript script;
    select(*window, cover);
    window->BcancClick(onlyUnused);
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_TRUE(script.boxes()[0].text.startsWith(
        QStringLiteral("La prima pagina dell'ipertesto non può essere cancellata")));
    EXPECT_TRUE(deleted.empty());
  }

  // With other pages selected those go to the clean-up, without a word.
  testing_support::MessageScript script;
  for (int i = 0; i < window->AEHListViewImg->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = window->AEHListViewImg->topLevelItem(i);
    const int ref = item->data(TAEHListView::ColTitle, TAEHListView::RefRole).toInt();
    item->setSelected(ref == cover->GetRef() || ref == second->GetRef());
  }
  window->BcancClick(false);
  EXPECT_TRUE(script.boxes().empty());
  ASSERT_EQ(deleted.size(), 1u);
  EXPECT_EQ(deleted[0].list, std::vector<TAEHoggetto*>{second});
}

TEST_F(AlbumDialogTest, EditingAPageShowsItAndCloses) {
  auto window = album();
  window->SetTab(TFalbum::TabPages);
  {
    testing_support::MessageScript script;
    window->AEHListViewImg->clearSelection();
    window->BeditaClick();
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.boxes()[0].text, QStringLiteral("Seleziona oggetto da editare"));
  }
  select(*window, second);
  window->BeditaClick();
  EXPECT_EQ(shownPage, second->Index());
  EXPECT_EQ(window->result(), 1);
}

// "&Edita..." on a picture: the picture takes what its editor saved, on
// every page, and stays the entry it was (its name, the file name it came
// with, its zones), whatever temporary name the editor's copy had.
TEST_F(AlbumDialogTest, AnEditedPictureKeepsItsNameAndZones) {
  QTemporaryDir folder;
  const auto picture = [&folder](const char* name, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = folder.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(image.save(path));
    return path;
  };
  TAEHoggetto* shared = aeh::ImportImage(pages.doc, picture("rossa.png", 8, 8));
  ASSERT_NE(shared, nullptr);
  shared->SetName("Logo aziendale");
  shared->Record().setI32(rec::picture::Zones, 7);
  const std::string fileName = shared->GetFileName();
  const QString edited = picture("modificata.png", 30, 20);

  AlbumHost host;
  host.Links.Document = &pages.doc;
  host.SetModified = [this] { ++modified; };
  std::function<void()> editorEnds;
  QString editedFile;
  host.StartEditor = [&](const QString& file, std::function<void()> done, QString&) {
    editedFile = file;
    editorEnds = std::move(done);
    return true;
  };
  TFalbum window(std::move(host));
  window.SetTab(TFalbum::TabImages);
  select(window, shared);  // the preview puts the picture's data in the temporary folder
  window.BeditaClick();
  ASSERT_TRUE(editorEnds);
  // The editor saves and ends.
  ASSERT_TRUE(QFile::remove(editedFile));
  ASSERT_TRUE(QFile::copy(edited, editedFile));
  editorEnds();

  EXPECT_EQ(shared->Record().i16(rec::picture::Width), 30);
  EXPECT_EQ(shared->GetName(), "Logo aziendale");
  EXPECT_EQ(shared->GetFileName(), fileName);
  EXPECT_EQ(shared->Record().i32(rec::picture::Zones), 7);
  EXPECT_EQ(captions(window), QStringList{QStringLiteral("Logo aziendale")});
  EXPECT_GT(modified, 0);
}

// "&Edita..." on a file: the file takes what its editor saved and keeps its
// name, whatever temporary name the editor's copy had.
TEST_F(AlbumDialogTest, AnEditedFileKeepsItsName) {
  QTemporaryDir folder;
  const QString notes = folder.filePath(QStringLiteral("note.txt"));
  {
    QFile f(notes);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("prima\n");
  }
  TAEHoggetto* file = aeh::AddFileObject(pages.doc, notes);
  ASSERT_NE(file, nullptr);
  const std::string name = file->GetName();

  AlbumHost host;
  host.Links.Document = &pages.doc;
  host.SetModified = [this] { ++modified; };
  std::function<void()> editorEnds;
  QString editedFile;
  host.StartEditor = [&](const QString& path, std::function<void()> done, QString&) {
    editedFile = path;
    editorEnds = std::move(done);
    return true;
  };
  TFalbum window(std::move(host));
  window.SetTab(TFalbum::TabFiles);
  select(window, file);
  window.BeditaClick();
  ASSERT_TRUE(editorEnds);
  {
    QFile f(editedFile);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("dopo\n");
  }
  editorEnds();

  EXPECT_EQ(file->GetName(), name);
  EXPECT_EQ(captions(window), QStringList{QString::fromStdString(name)});
  QFile carried(file->ExternalPath());
  ASSERT_TRUE(carried.open(QIODevice::ReadOnly));
  EXPECT_EQ(carried.readAll(), QByteArray("prima\ndopo\n"));
  EXPECT_GT(modified, 0);
}

// The outside editor started by "&Edita..." may still run when the album
// goes: closed by Escape while it runs, or by Ok after "A&pplica". Its end
// must no longer reach the album (it called back into the freed window).
TEST_F(AlbumDialogTest, TheAlbumStopsWaitingForItsEditorWhenItGoes) {
  QTemporaryDir folder;
  QImage pixels(8, 8, QImage::Format_RGB32);
  pixels.fill(Qt::red);
  const QString file = folder.filePath(QStringLiteral("rossa.png"));
  ASSERT_TRUE(pixels.save(file));
  TAEHoggetto* shared = aeh::ImportImage(pages.doc, file);
  ASSERT_NE(shared, nullptr);

  const struct {
    const char* name;
    std::function<void(TFalbum&)> close;
  } cases[] = {
      {"escape while editing", [](TFalbum& w) { w.reject(); }},
      {"ok after apply",
       [](TFalbum& w) {
         w.BapplicaClick();
         w.BOkClick();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // As the program's service: the editor's end calls back until the wait is cut.
    std::function<void()> editorEnds;
    AlbumHost host;
    host.Links.Document = &pages.doc;
    host.StartEditor = [&](const QString&, std::function<void()> done, QString&) {
      editorEnds = std::move(done);
      return true;
    };
    host.StopWaiting = [&] { editorEnds = nullptr; };
    {
      TFalbum window(std::move(host));
      window.SetTab(TFalbum::TabImages);
      select(window, shared);
      window.BeditaClick();
      ASSERT_TRUE(editorEnds);
      c.close(window);
    }
    EXPECT_FALSE(editorEnds);
  }
}

TEST_F(AlbumDialogTest, PresetObjectIsSelected) {
  TAEHoggetto* link = object(TOggettiHel::internetLink, 0, "Sito");
  auto window = album();
  window->SetTab(TFalbum::TabLinks);
  window->PresetObject = link;
  window->SelectPreset();
  EXPECT_EQ(window->AEHListViewImg->SelectedObject(), link);
}
