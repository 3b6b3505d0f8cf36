// The file-search dialog: a search in its worker filling the list in order
// of finding, the previews, "&Apri" with and without a selection, the
// shortened rows, stopping and starting again, the modes' types and
// captions, one file by name, and the one-call function of the openers.

#include "dialogs/links/widgets/find_file_dialog.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/find_file.h"
#include "foundation/shared_timer.h"
#include "foundation/widgets/file_image_control.h"
#include "foundation/widgets/file_list_view.h"
#include "frame_set_fixtures.h"
#include "test_support.h"

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace framefx;

void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QStringList listed(const TFTrovaFile& d) {
  QStringList out;
  for (int row = 0; row < d.ListBox1->count(); ++row) out.append(d.ItemPath(row));
  return out;
}

class FindFileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder list watches its folder on the shared timer, as in the program.
    Qo100Timer->SetEnabled(true);
    ASSERT_TRUE(dir.isValid());
    root = dir.path();
    PagesDocument doc;
    doc.page("Copertina di prova");
    hypertext = root + "/uno.aeh";
    ASSERT_TRUE(aeh::SaveToFile(doc.doc, hypertext, 2, 0));
    deep = root + "/a/b/un_nome_di_ipertesto_davvero_lungo.AEH";
    QDir().mkpath(root + "/a/b");
    ASSERT_TRUE(QFile::copy(hypertext, root + "/a/due.aeh"));
    ASSERT_TRUE(QFile::copy(hypertext, deep));
    writeFile(root + "/rotto.aeh", "non sono un ipertesto");
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(root + "/a/foto.bmp", "BMP"));
    writeFile(root + "/a/b/scatto.JPEG", "x");
    writeFile(root + "/a/scatto.jpg", "x");
    writeFile(root + "/note.txt", "x");
  }

  void TearDown() override { Qo100Timer->SetEnabled(false); }

  std::unique_ptr<TFTrovaFile> dialog(int mode) {
    auto d = std::make_unique<TFTrovaFile>();
    d->Mode = mode;
    d->SetFolder(root);
    d->FormShow();
    return d;
  }

  static void search(TFTrovaFile& d) {
    d.BCercaClick();
    d.WaitForSearch();
  }

  int rowOf(const TFTrovaFile& d, const QString& path) const { return static_cast<int>(listed(d).indexOf(path)); }

  QTemporaryDir dir;
  QString root, hypertext, deep;
  testing_support::MessageScript messages;
};

TEST_F(FindFileDialogTest, SearchFillsTheListLevelByLevelAndOpensTheChosenHypertext) {
  auto d = dialog(0);
  EXPECT_EQ(d->FindFile1->Directory(), root + "/");
  EXPECT_EQ(d->FindFile1->Filter(), "*.AEH");
  d->BCercaClick();
  EXPECT_TRUE(d->Searching());
  EXPECT_EQ(d->BCerca->text(), "&Interrompi");
  d->WaitForSearch();
  EXPECT_FALSE(d->Searching());
  EXPECT_EQ(d->BCerca->text(), "&Cerca...");

  const QStringList found = listed(*d);
  ASSERT_EQ(found.size(), 4) << found.join(' ').toStdString();
  // The root's files first, then those of a, then those of a/b.
  QStringList firstLevel = found.mid(0, 2);
  firstLevel.sort();
  EXPECT_EQ(firstLevel, (QStringList{root + "/rotto.aeh", hypertext}));
  EXPECT_EQ(found.at(2), root + "/a/due.aeh");
  EXPECT_EQ(found.at(3), deep);
  EXPECT_FALSE(d->BApri->isEnabled());

  d->ListBox1->setCurrentRow(rowOf(*d, hypertext));
  EXPECT_TRUE(d->BApri->isEnabled());
  EXPECT_EQ(d->LabelFN->text(), hypertext);
  EXPECT_FALSE(d->InsiemeCornici1->isHidden());
  EXPECT_EQ(aeh::AEHFileName(*d->PreviewDocument()), hypertext);
  EXPECT_GE(d->InsiemeCornici1->MainPageNumber(), 0);

  d->BApriClick();
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(d->FileName, hypertext);
  EXPECT_FALSE(d->BApri->isEnabled());
  EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(FindFileDialogTest, PreviewsByTypeAndAnUnreadableHypertextSaysNothing) {
  QImage png(5, 4, QImage::Format_RGB32);
  png.fill(Qt::blue);
  ASSERT_TRUE(png.save(root + "/a/schema.png", "PNG"));
  auto d = dialog(1);
  d->FilterComboBox1->setCurrentIndex(d->FilterComboBox1->count() - 1);  // "Tutti i files (*.*)"
  search(*d);
  // Every picture type the search offers is previewed, PNG among them.
  for (const char* picture : {"/a/foto.bmp", "/a/schema.png"}) {
    SCOPED_TRACE(picture);
    d->ListBox1->setCurrentRow(rowOf(*d, root + picture));
    EXPECT_FALSE(d->Image1->isHidden());
    EXPECT_TRUE(d->InsiemeCornici1->isHidden());
    EXPECT_FALSE(d->Image1->currentImage().isNull());
  }

  d->ListBox1->setCurrentRow(rowOf(*d, root + "/rotto.aeh"));
  EXPECT_TRUE(d->Image1->isHidden());
  EXPECT_FALSE(d->InsiemeCornici1->isHidden());
  EXPECT_TRUE(aeh::AEHFileName(*d->PreviewDocument()).isEmpty());
  EXPECT_TRUE(messages.boxes().empty()) << "a preview that cannot be read shows no message";
  EXPECT_TRUE(d->BApri->isEnabled());

  d->ListBox1->setCurrentRow(rowOf(*d, root + "/note.txt"));
  EXPECT_TRUE(d->Image1->isHidden());
  EXPECT_TRUE(d->InsiemeCornici1->isHidden());
  EXPECT_EQ(d->LabelFN->text(), root + "/note.txt");
}

// A file named like markup: the path over the preview is shown as written.
TEST_F(FindFileDialogTest, ThePreviewedPathIsShownAsWritten) {
  const QString named = root + "/c/<b>prezzi</b> &amp; note.txt";
  writeFile(named, "x");
  auto d = dialog(1);
  d->FilterComboBox1->setCurrentIndex(d->FilterComboBox1->count() - 1);  // "Tutti i files (*.*)"
  search(*d);
  d->ListBox1->setCurrentRow(rowOf(*d, named));
  ASSERT_EQ(d->LabelFN->text(), named);
  QLabel written(named);
  written.setFont(d->LabelFN->font());
  written.setTextFormat(Qt::PlainText);
  EXPECT_EQ(d->LabelFN->sizeHint(), written.sizeHint());
}

TEST_F(FindFileDialogTest, NoMatchOneFolderAndOneFileByName) {
  auto d = dialog(3);
  search(*d);
  EXPECT_EQ(d->ListBox1->count(), 0);
  EXPECT_FALSE(d->BApri->isEnabled());

  // Only the chosen folder.
  d = dialog(0);
  d->CheckBox1->setChecked(false);
  search(*d);
  QStringList found = listed(*d);
  found.sort();
  EXPECT_EQ(found, (QStringList{root + "/rotto.aeh", hypertext}));

  // "Cerca solo il file:": the typed text is the mask, wildcards allowed.
  d->CheckBox1->setChecked(true);
  d->RBuno->setChecked(true);
  d->Edit1->setText("DUE.*");
  search(*d);
  EXPECT_EQ(listed(*d), QStringList{root + "/a/due.aeh"});

  // Pictures: the JPEG type's two patterns, any case.
  d = dialog(1);
  d->FilterComboBox1->setCurrentIndex(1);
  EXPECT_EQ(d->FindFile1->Filter(), "*.JPG;*.JPEG");
  search(*d);
  EXPECT_EQ(listed(*d), (QStringList{root + "/a/scatto.jpg", root + "/a/b/scatto.JPEG"}));

  // Web pages: both extensions the type names, not a longer one.
  writeFile(root + "/a/pagina.html", "<html></html>");
  writeFile(root + "/a/b/Vecchia.HTM", "<html></html>");
  writeFile(root + "/a/modello.htmx", "x");
  d = dialog(3);
  search(*d);
  EXPECT_EQ(listed(*d), (QStringList{root + "/a/pagina.html", root + "/a/b/Vecchia.HTM"}));
}

TEST_F(FindFileDialogTest, RowsDrawTheirPathShortenedButHandBackTheWholePath) {
  EXPECT_EQ(TFTrovaFile::ShownPath("/tmp/breve.aeh"), "/tmp/breve.aeh");
  const QString thirty(30, QLatin1Char('x'));
  EXPECT_EQ(TFTrovaFile::ShownPath(thirty), thirty);
  const QString shown = TFTrovaFile::ShownPath(deep);
  EXPECT_EQ(shown, deep.left(3) + "..." + deep.right(26));
  EXPECT_EQ(shown.size(), 32);

  auto d = dialog(0);
  search(*d);
  d->ListBox1->setCurrentRow(rowOf(*d, deep));
  d->BApriClick();
  EXPECT_EQ(d->FileName, deep);
  const QModelIndex first = d->ListBox1->model()->index(0, 0);
  EXPECT_EQ(d->ListBox1->itemDelegate()->sizeHint(QStyleOptionViewItem(), first).height(), TFTrovaFile::ItemHeight);

  // The list scrolls sideways only as far as the shortened text goes.
  QStyleOptionViewItem option;
  option.font = d->ListBox1->font();
  const QFontMetrics metrics(option.font);
  const QModelIndex deepRow = d->ListBox1->model()->index(rowOf(*d, deep), 0);
  const int width = d->ListBox1->itemDelegate()->sizeHint(option, deepRow).width();
  EXPECT_GE(width, metrics.horizontalAdvance(shown));
  EXPECT_LT(width, metrics.horizontalAdvance(deep));
}

TEST_F(FindFileDialogTest, StoppingKeepsWhatWasFoundAndANewSearchStartsClean) {
  // Enough folders that the search is still running when it is stopped.
  for (int i = 0; i < 200; ++i) writeFile(QStringLiteral("%1/molti/%2/file%2.aeh").arg(root).arg(i), "x");
  auto d = dialog(0);
  d->BCercaClick();
  d->BCercaClick();
  EXPECT_FALSE(d->Searching());
  EXPECT_EQ(d->BCerca->text(), "&Cerca...");
  d->WaitForSearch();
  const QStringList kept = listed(*d);
  EXPECT_LE(kept.size(), 204);
  for (const QString& path : kept) EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();

  // Stopped, started again before the stopped search's last results arrive:
  // the list holds the new search's results only, each once.
  d->BCercaClick();
  d->BCercaClick();
  d->BCercaClick();
  EXPECT_TRUE(d->Searching());
  d->WaitForSearch();
  QStringList all = listed(*d);
  EXPECT_EQ(all.size(), 204);
  all.removeDuplicates();
  EXPECT_EQ(all.size(), 204);

  // After a search that ended by itself, one click starts the next.
  d->BCercaClick();
  EXPECT_TRUE(d->Searching());
  // Closing ends the worker.
  d->BChiudiClick();
  EXPECT_EQ(d->result(), QDialog::Rejected);
  d.reset();
}

TEST_F(FindFileDialogTest, EachModeHasItsTypesAndCaptions) {
  struct Case {
    int mode;
    const char* firstMask;
    int types;
    const char* open;
    const char* close;
  };
  const Case cases[] = {
      {0, "*.AEH", 2, "&Apri", "C&hiudi"},
      {1, "*.GIF", 9, "&Ok", "&Annulla"},
      {2, "*.CUS", 2, "&Ok", "&Annulla"},
      {3, "*.htm;*.html", 2, "&Ok", "&Annulla"},
  };
  for (const Case& c : cases) {
    auto d = dialog(c.mode);
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(d->windowTitle(), "Trova file");
    EXPECT_EQ(d->FilterComboBox1->count(), c.types);
    EXPECT_EQ(d->FilterComboBox1->currentData().toString(), c.firstMask);
    EXPECT_EQ(d->FindFile1->Filter(), c.firstMask);
    EXPECT_EQ(d->BApri->text(), c.open);
    EXPECT_EQ(d->BChiudi->text(), c.close);
    EXPECT_TRUE(d->FindFile1->Recurse());
    EXPECT_TRUE(d->FileName.isEmpty());
  }
}

TEST_F(FindFileDialogTest, WithoutAFolderTheHomeFolderIsSearched) {
  TFTrovaFile d;
  d.FormShow();
  EXPECT_EQ(QDir(d.FindFile1->Directory()).absolutePath(), QDir::homePath());
  // The Computer view chosen in the folder box: the home folder again.
  d.QoFileListView1->SetDirectory(QString());
  d.DriveComboBox1Change();
  EXPECT_EQ(QDir(d.QoFileListView1->Directory()).absolutePath(), QDir::homePath());
  EXPECT_EQ(QDir(d.FindFile1->Directory()).absolutePath(), QDir::homePath());
}

TEST_F(FindFileDialogTest, TheOpenersCallGivesThePathOrNothing) {
  // A file that is not where it was: searched by name from the folder it was in.
  const QString chosen = FindFileDialog(nullptr, 0, root + "/a/due.aeh", "File non trovato. Ricerca file:",
                                        [&](TFTrovaFile& d) {
                                          EXPECT_EQ(d.windowTitle(), "File non trovato. Ricerca file:");
                                          EXPECT_TRUE(d.RBuno->isChecked());
                                          EXPECT_EQ(d.Edit1->text(), "due.aeh");
                                          EXPECT_EQ(d.FindFile1->Filter(), "due.aeh");
                                          EXPECT_EQ(d.FindFile1->Directory(), root + "/a/");
                                          search(d);
                                          d.ListBox1->setCurrentRow(0);
                                          d.BApriClick();
                                          return d.result();
                                        });
  EXPECT_EQ(chosen, root + "/a/due.aeh");

  const QString cancelled = FindFileDialog(nullptr, 2, {}, {}, [&](TFTrovaFile& d) {
    d.SetFolder(root);
    d.RBtutti->setChecked(true);
    d.FilterComboBox1->setCurrentIndex(1);
    search(d);
    EXPECT_EQ(d.ListBox1->count(), 4);
    d.ListBox1->setCurrentRow(0);
    d.BChiudiClick();
    return d.result();
  });
  EXPECT_TRUE(cancelled.isEmpty());
}

} // namespace
