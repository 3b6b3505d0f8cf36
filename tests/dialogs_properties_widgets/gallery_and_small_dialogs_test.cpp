// The new-hypertext chooser, the tips window, the anchor and symbol dialogs
// and the picture gallery dialog, offscreen: what each shows, what its
// buttons hand back and which settings it keeps.

#include "dialogs/properties/widgets/anchor_symbol_dialogs.h"
#include "dialogs/properties/widgets/gallery_dialog.h"
#include "dialogs/properties/widgets/new_hypertext_dialog.h"
#include "dialogs/properties/widgets/tips_window.h"
#include "converters/picture_gallery.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "foundation/option_store.h"
#include "foundation/shared_timer.h"
#include "foundation/widgets/file_list_view.h"
#include "foundation/widgets/spin_edit.h"
#include "test_support.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace {

// The file lists run their folder monitor on the shared clock, which the main
// window starts in the program.
class SharedClockOn {
 public:
  SharedClockOn() { Qo100Timer->SetEnabled(true); }
  ~SharedClockOn() { Qo100Timer->SetEnabled(false); }
};

// --- the symbol grid and the anchor -------------------------------------------------------------

TEST(SymbolDialogTest, TheGridHoldsTheCodesFrom32To255AndOkHandsBackTheSelectedOne) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  aeh::New(doc);
  PropertyDialogHost host;
  host.Document = &doc;
  TFInsSym dialog(host);
  dialog.FontName = QStringLiteral("Liberation Serif");
  dialog.FormShow();
  ASSERT_EQ(dialog.StringGrid1->rowCount() * dialog.StringGrid1->columnCount(), 224);
  EXPECT_EQ(dialog.StringGrid1->item(0, 0)->text(), QStringLiteral(" "));
  EXPECT_EQ(dialog.StringGrid1->item(1, 1)->text(), QStringLiteral("A"));
  EXPECT_EQ(dialog.StringGrid1->item(6, 31)->text(), QString(QChar(0xFF)));  // 255 in code page 1252
  EXPECT_EQ(dialog.StringGrid1->font().family(), QStringLiteral("Liberation Serif"));

  // OK without moving the selection: the first cell, a blank.
  dialog.Button2Click();
  EXPECT_EQ(dialog.result(), 1);
  EXPECT_EQ(dialog.Symbol, ' ');

  TFInsSym other(host);
  other.FormShow();
  other.StringGrid1->setCurrentCell(5, 1);
  EXPECT_TRUE(other.Panel1->isVisibleTo(&other));
  EXPECT_EQ(other.Panel1->text(), QString(QChar(0xC1)));
  other.Button2Click();
  EXPECT_EQ(static_cast<unsigned char>(other.Symbol), 32 + 5 * 32 + 1);
}

TEST(AnchorDialogTest, TheNumberHasNoLimitsAndTextThatIsNoNumberReadsAsZero) {
  TFancora dialog(PropertyDialogHost{});
  const std::pair<const char*, int> cases[] = {{"17", 17}, {"-3", -3}, {"2000000", 2000000}, {"abc", 0}, {"", 0}};
  for (const auto& [typed, value] : cases) {
    dialog.Eancora->setText(QString::fromLatin1(typed));
    EXPECT_EQ(dialog.Eancora->Value(), value) << typed;
  }
  dialog.Bcancel->click();
  EXPECT_EQ(dialog.result(), 2);
  TFancora accepted(PropertyDialogHost{});
  accepted.Bok->click();
  EXPECT_EQ(accepted.result(), 1);
}

// --- the tips window -----------------------------------------------------------------------------

TEST(TipsWindowTest, ShowsARandomTipAndKeepsItsOptionsWhenClosed) {
  const QStringList tips = TipsFromText(TipsText);
  EXPECT_EQ(tips.size(), 65);

  TTipForm form;
  form.Tips = tips;
  form.FormShow();
  EXPECT_TRUE(tips.contains(form.TipText->text()));
  EXPECT_TRUE(form.Next->isEnabled());
  for (int i = 0; i < 5; ++i) {
    form.NextClick();
    EXPECT_TRUE(tips.contains(form.TipText->text()));
  }

  // Unchecked and closed with "Chiudi": the option says no, and the guard
  // says the window was closed.
  WriteOption(QStringLiteral("TipPassed"), QStringLiteral("KO"));
  form.ShowAtStart->setChecked(false);
  form.OkClick();
  EXPECT_EQ(ReadOption(QStringLiteral("tipOfTheDay")), QStringLiteral("0"));
  EXPECT_EQ(ReadOption(QStringLiteral("TipPassed")), QStringLiteral("44"));

}

// The check box the author unticks is the answer whichever way the window
// is closed: by the title bar's button or Escape, the window does not come
// back at the next start. A box left as shown keeps what the program options
// set meanwhile.
TEST(TipsWindowTest, EveryWayOfClosingKeepsTheCheckBoxTheAuthorChanged) {
  const struct {
    const char* way;
    bool unticked;
    const char* optionMeanwhile;
    const char* kept;
    std::function<void(TTipForm&)> close;
  } cases[] = {
      {"title bar", true, "1", "0", [](TTipForm& f) { f.close(); }},
      {"Escape", true, "1", "0", [](TTipForm& f) { QTest::keyClick(&f, Qt::Key_Escape); }},
      {"title bar, box as shown", false, "0", "0", [](TTipForm& f) { f.close(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    WriteOption(QStringLiteral("TipPassed"), QStringLiteral("KO"));
    TTipForm form;
    form.ShowAtStart->setChecked(true);
    form.show();
    WriteOption(QStringLiteral("tipOfTheDay"), QString::fromLatin1(c.optionMeanwhile));
    if (c.unticked) form.ShowAtStart->setChecked(false);
    c.close(form);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(ReadOption(QStringLiteral("tipOfTheDay")), QString::fromLatin1(c.kept));
    EXPECT_EQ(ReadOption(QStringLiteral("TipPassed")), QStringLiteral("44"));
  }
}

TEST(TipsWindowTest, OneTipOrNoneLeavesNextDisabled) {
  TTipForm none;
  none.FormShow();
  EXPECT_EQ(none.TipText->text(), QStringLiteral("No tips available !"));
  EXPECT_FALSE(none.Next->isEnabled());
  TTipForm one;
  one.Tips = {QStringLiteral("Un solo suggerimento.")};
  one.FormShow();
  EXPECT_EQ(one.TipText->text(), QStringLiteral("Un solo suggerimento."));
  EXPECT_FALSE(one.Next->isEnabled());
}

// The window stays on top: a modal window shown while it is open (the
// new-hypertext chooser at start, a question) would lie under it, and the
// window itself is blocked and cannot be closed. It steps aside while the
// modal window is open and comes back with the same tip afterwards.
TEST(TipsWindowTest, StepsAsideWhileAModalWindowIsOpenAndComesBackWithItsTip) {
  WriteOption(QStringLiteral("TipPassed"), QStringLiteral("KO"));
  TTipForm tips;
  tips.Tips = TipsFromText(TipsText);
  tips.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tips));
  const QString tip = tips.TipText->text();

  QDialog chooser;
  chooser.setWindowModality(Qt::ApplicationModal);
  chooser.show();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !tips.isVisible(); }, 5000));
  // Stepping aside is no close: the start still counts the window as open.
  EXPECT_EQ(ReadOption(QStringLiteral("TipPassed")), QStringLiteral("KO"));

  chooser.hide();
  EXPECT_TRUE(QTest::qWaitFor([&] { return tips.isVisible(); }, 5000));
  EXPECT_EQ(tips.TipText->text(), tip);

  // A window closed by the author stays closed after a later modal window.
  tips.CloseBtn->click();
  EXPECT_FALSE(tips.isVisible());
  QDialog question;
  question.setWindowModality(Qt::ApplicationModal);
  question.show();
  QCoreApplication::processEvents();
  question.hide();
  QCoreApplication::processEvents();
  EXPECT_FALSE(tips.isVisible());
  EXPECT_EQ(ReadOption(QStringLiteral("TipPassed")), QStringLiteral("44"));
}

// The main window closed while the tips window is open ends the program: it
// ran on with the tips window alone, and what the main window keeps at its
// end (the recent files, the last file) waited for that window to close. The
// tips window goes unclosed, as at any end while it is open.
TEST(TipsWindowTest, ClosingTheMainWindowEndsTheProgramWithTheTipsWindowOpen) {
  WriteOption(QStringLiteral("TipPassed"), QStringLiteral("KO"));
  QWidget mainWindow;
  mainWindow.show();
  TTipForm tips;
  tips.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tips));
  bool ranOn = false;
  QTimer::singleShot(0, &mainWindow, [&] { mainWindow.close(); });
  // A deadline, should the program not end: the test fails then.
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, qApp, [&] {
    ranOn = true;
    QCoreApplication::exit(1);
  });
  deadline.start(20000);
  const int result = QApplication::exec();
  EXPECT_FALSE(ranOn);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadOption(QStringLiteral("TipPassed")), QStringLiteral("KO"));
}

// --- the new-hypertext chooser ---------------------------------------------------------------------

class NewHypertextDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder.isValid()); }

  QString hypertext(const QString& name) {
    aeh::DocumentHandle docHandle = aeh::MakeDocument();
    TAEHset& doc = *docHandle;
    aeh::New(doc);
    const QString path = folder.filePath(name);
    EXPECT_TRUE(aeh::SaveToFile(doc, path));
    return path;
  }
  std::unique_ptr<TFNewHyp> dialog(const QString& templates, const QString& preset = {}) {
    NewHypertextHost host;
    host.TemplatesFolder = templates;
    auto d = std::make_unique<TFNewHyp>(host);
    d->ChosenFile = preset;
    d->FormShow();
    return d;
  }

  SharedClockOn clock;
  QTemporaryDir folder;
  testing_support::MessageScript messages;
};

TEST_F(NewHypertextDialogTest, AnEmptyTemplatesFolderLeavesOkDisabledUntilNuovo) {
  QDir(folder.path()).mkdir(QStringLiteral("vuota"));
  auto d = dialog(folder.filePath(QStringLiteral("vuota")));
  EXPECT_EQ(d->PageControl1->currentWidget(), d->TSmodel);
  EXPECT_FALSE(d->BOk->isEnabled());
  d->PageControl1->setCurrentWidget(d->TSnuovo);
  EXPECT_TRUE(d->BOk->isEnabled());
  d->BOkClick();
  EXPECT_EQ(d->result(), 1);
  EXPECT_TRUE(d->ChosenFile.isEmpty());
}

TEST_F(NewHypertextDialogTest, TheFirstTemplateIsChosenAndPreviewed) {
  QDir(folder.path()).mkdir(QStringLiteral("modelli"));
  const QString first = hypertext(QStringLiteral("modelli/album.aeh"));
  hypertext(QStringLiteral("modelli/biglietto.aeh"));
  auto d = dialog(folder.filePath(QStringLiteral("modelli")));
  EXPECT_TRUE(d->BOk->isEnabled());
  EXPECT_EQ(QFileInfo(d->EditMod->text()).fileName(), QStringLiteral("album.aeh"));
  EXPECT_EQ(QFileInfo(aeh::AEHFileName(*d->AEHsetMod())).fileName(), QStringLiteral("album.aeh"));
  // A search by part of the name, whatever its case.
  d->EditMod->setText(QStringLiteral("BIGL"));
  d->SearchTemplate();
  EXPECT_EQ(QFileInfo(d->EditMod->text()).fileName(), QStringLiteral("biglietto.aeh"));
  d->BOkClick();
  EXPECT_EQ(d->result(), 1);
  EXPECT_EQ(QFileInfo(d->ChosenFile).fileName(), QStringLiteral("biglietto.aeh"));
  EXPECT_TRUE(QFileInfo::exists(first));
}

// A template that cannot be read is told once and not offered: the preview
// tried it again at every click, key-up and search (Enter on the message
// came back to the list as a key-up), and Ok or a double click replaced the
// open document with an empty one.
TEST_F(NewHypertextDialogTest, ATemplateThatCannotBeReadIsToldOnceAndNotOffered) {
  QDir(folder.path()).mkdir(QStringLiteral("modelli"));
  const QString damaged = folder.filePath(QStringLiteral("modelli/a_rotto.aeh"));
  {
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(3000, '\x5A'));
  }
  hypertext(QStringLiteral("modelli/b_buono.aeh"));
  auto d = dialog(folder.filePath(QStringLiteral("modelli")));
  ASSERT_EQ(d->EditMod->text(), damaged);
  EXPECT_EQ(messages.boxes().size(), 1u);
  EXPECT_FALSE(d->BOk->isEnabled());
  for (int i = 0; i < 3; ++i) d->PreviewTemplate();
  d->EditMod->setText(QStringLiteral("rotto"));
  d->SearchTemplate();
  EXPECT_EQ(messages.boxes().size(), 1u);
  d->BOkClick();
  EXPECT_EQ(d->result(), 0);
  EXPECT_TRUE(d->ChosenFile.isEmpty());

  // The good one is offered; back on the damaged one nothing is told again.
  d->ModelliList->SetItemIndex(1);
  d->PreviewTemplate();
  EXPECT_TRUE(d->BOk->isEnabled());
  d->ModelliList->SetItemIndex(0);
  d->PreviewTemplate();
  EXPECT_FALSE(d->BOk->isEnabled());
  EXPECT_EQ(messages.boxes().size(), 1u);

  // Mended on disk, it is read and offered.
  QFile::remove(damaged);
  ASSERT_TRUE(QFile::copy(folder.filePath(QStringLiteral("modelli/b_buono.aeh")), damaged));
  d->PreviewTemplate();
  EXPECT_TRUE(d->BOk->isEnabled());
  EXPECT_EQ(aeh::AEHFileName(*d->AEHsetMod()), damaged);
  d->BOkClick();
  EXPECT_EQ(d->result(), 1);
  EXPECT_EQ(d->ChosenFile, damaged);
}

// A click chooses the entry as it is pressed and clicks it as it is released;
// the release came in while the preview handled the events waiting before
// the load, previewed the entry itself, and a damaged file was told twice.
TEST_F(NewHypertextDialogTest, AnEntryPreviewedWhileItsPreviewWaitsIsToldOnce) {
  QDir(folder.path()).mkdir(QStringLiteral("esistenti"));
  QDir(folder.path()).mkdir(QStringLiteral("vuota"));
  const QString good = hypertext(QStringLiteral("esistenti/a_buono.aeh"));
  const QString damaged = folder.filePath(QStringLiteral("esistenti/b_rotto.aeh"));
  {
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(3000, '\x5A'));
  }
  auto d = dialog(folder.filePath(QStringLiteral("vuota")), good);
  ASSERT_EQ(d->EditFileAI->text(), good);
  ASSERT_TRUE(d->BOk->isEnabled());
  ASSERT_TRUE(messages.boxes().empty());

  // The press: the entry chosen and previewed, the release waiting.
  const auto click = [&d](int step) {
    const auto onChange = std::exchange(d->FileListAI->OnChange, nullptr);
    d->FileListAI->SetItemIndex(d->FileListAI->ItemIndex() + step);
    d->FileListAI->OnChange = onChange;
    QMetaObject::invokeMethod(d.get(), [&d] { d->FileListAI->OnClick(d->FileListAI); }, Qt::QueuedConnection);
    d->FileListAI->OnChange(d->FileListAI);
  };
  click(1);
  EXPECT_EQ(d->EditFileAI->text(), damaged);
  EXPECT_EQ(messages.boxes().size(), 1u);
  EXPECT_FALSE(d->BOk->isEnabled());

  // A good entry clicked the same way is read and offered.
  click(-1);
  EXPECT_TRUE(d->BOk->isEnabled());
  EXPECT_EQ(aeh::AEHFileName(*d->AEHsetMod()), good);
  EXPECT_EQ(messages.boxes().size(), 1u);
}

TEST_F(NewHypertextDialogTest, APresetHypertextOpensOnDaEsistenteAndAnotherFileDisablesOk) {
  const QString model = hypertext(QStringLiteral("mio.aeh"));
  QFile other(folder.filePath(QStringLiteral("note.aeh.txt")));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.close();
  auto d = dialog(folder.path(), model);
  EXPECT_EQ(d->PageControl1->currentWidget(), d->TSdaEsis);
  EXPECT_TRUE(d->BOk->isEnabled());
  EXPECT_EQ(aeh::AEHFileName(*d->AEHsetMod()), model);
  // A folder item: no preview, no OK.
  d->FileListAI->GoUp();
  d->PreviewExisting();
  EXPECT_FALSE(d->BOk->isEnabled());
  EXPECT_TRUE(aeh::AEHFileName(*d->AEHsetMod()).isEmpty());
}

// The two sheets' previews show one private document: each sheet brought to
// front previews the file its own list highlights again.
TEST_F(NewHypertextDialogTest, EachSheetPreviewsItsOwnHighlightedFileWhenBroughtToFront) {
  QDir(folder.path()).mkdir(QStringLiteral("modelli"));
  const QString model = hypertext(QStringLiteral("modelli/album.aeh"));
  const QString existing = hypertext(QStringLiteral("mio.aeh"));
  auto d = dialog(folder.filePath(QStringLiteral("modelli")));
  ASSERT_EQ(aeh::AEHFileName(*d->AEHsetMod()), model);
  d->PageControl1->setCurrentWidget(d->TSdaEsis);
  d->EditFileAI->setText(existing);
  d->SearchExisting();
  ASSERT_EQ(aeh::AEHFileName(*d->AEHsetMod()), existing);
  d->PageControl1->setCurrentWidget(d->TSmodel);
  EXPECT_EQ(aeh::AEHFileName(*d->AEHsetMod()), model);
  EXPECT_GE(d->PreviewMod->MainPageNumber(), 0);
  EXPECT_TRUE(d->BOk->isEnabled());
  d->PageControl1->setCurrentWidget(d->TSdaEsis);
  EXPECT_EQ(aeh::AEHFileName(*d->AEHsetMod()), existing);
  EXPECT_GE(d->PreviewAI->MainPageNumber(), 0);
  d->PageControl1->setCurrentWidget(d->TSnuovo);
  EXPECT_TRUE(d->BOk->isEnabled());
}

TEST_F(NewHypertextDialogTest, ATypedPathOpensItsFolderFromTheComputerView) {
  const QString model = hypertext(QStringLiteral("scritto.aeh"));
  auto d = dialog(folder.path());
  d->PageControl1->setCurrentWidget(d->TSdaEsis);
  d->FileListAI->SetDirectory(QString());
  ASSERT_TRUE(d->FileListAI->Directory().isEmpty());
  // The Computer view is no folder, whatever the working folder is.
  const testing_support::WorkingFolder working(folder.path());
  d->EditFileAI->setText(model);
  d->SearchExisting();
  EXPECT_EQ(QDir(d->FileListAI->Directory()), QDir(folder.path()));
  EXPECT_EQ(aeh::AEHFileName(*d->AEHsetMod()), model);
  EXPECT_TRUE(d->BOk->isEnabled());
}

TEST_F(NewHypertextDialogTest, EnterInTheSearchBoxSearchesAndTheCheckBoxIsKept) {
  QDir(folder.path()).mkdir(QStringLiteral("modelli"));
  hypertext(QStringLiteral("modelli/uno.aeh"));
  hypertext(QStringLiteral("modelli/due.aeh"));
  WriteOption(QStringLiteral("NuovoDa"), QStringLiteral("1"));
  auto d = dialog(folder.filePath(QStringLiteral("modelli")));
  EXPECT_TRUE(d->ShowAtStart->isChecked());
  d->show();
  QApplication::setActiveWindow(d.get());
  d->EditMod->setFocus();
  d->EditMod->setText(QStringLiteral("uno"));
  QTest::keyClick(d->EditMod, Qt::Key_Return);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(QFileInfo(d->EditMod->text()).fileName(), QStringLiteral("uno.aeh"));
  // With the activation elsewhere Enter still only searches: the template
  // the list highlights is not opened.
  {
    const testing_support::AnotherWindowActive elsewhere;
    d->EditMod->setText(QStringLiteral("due"));
    QTest::keyClick(d->EditMod, Qt::Key_Return);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->result(), 0);
    EXPECT_TRUE(d->ChosenFile.isEmpty());
    EXPECT_EQ(QFileInfo(d->EditMod->text()).fileName(), QStringLiteral("due.aeh"));
  }
  d->ShowAtStart->setChecked(false);
  d->BLastfileClick();
  EXPECT_EQ(d->result(), 2);
  EXPECT_EQ(ReadOption(QStringLiteral("NuovoDa")), QStringLiteral("0"));
}

// --- the picture gallery dialog --------------------------------------------------------------------

class GalleryDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    DeleteSubOptions(QStringLiteral("gallery"));
    aeh::New(doc);
  }
  std::unique_ptr<TFgallery> dialog() {
    GalleryDialogHost host;
    host.Properties.Document = &doc;
    host.ShownPage = [this] { return shown; };
    host.ShowPage = [this](int page) { shownPages.push_back(page); };
    return std::make_unique<TFgallery>(host);
  }
  QString picture(const QString& name) {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::green);
    const QString path = folder.filePath(name);
    EXPECT_TRUE(image.save(path, "JPG"));
    return path;
  }
  // A picture file with nothing in it.
  QString emptyPicture(const QString& name) {
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return path;
  }

  SharedClockOn clock;
  QTemporaryDir folder;
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  int shown = 0;
  std::vector<int> shownPages;
  testing_support::MessageScript messages;
};

TEST_F(GalleryDialogTest, SettingsHaveTheirDefaultsAndRangesAndAreKeptByCrea) {
  WriteSubOption(QStringLiteral("gallery"), QStringLiteral("perRow"), QStringLiteral("500"));
  WriteSubOption(QStringLiteral("gallery"), QStringLiteral("fi"), QStringLiteral("6"));
  WriteSubOption(QStringLiteral("gallery"), QStringLiteral("quality"), QStringLiteral("no"));
  auto d = dialog();
  EXPECT_EQ(d->Etitle->text(), QStringLiteral("Immagine "));
  EXPECT_EQ(d->Ethwidth->Value(), 120);
  EXPECT_EQ(d->EperRow->Value(), 5);  // out of range
  EXPECT_EQ(d->EperPage->Value(), 5);
  EXPECT_EQ(d->efi->Value(), 6);
  EXPECT_EQ(d->efi2->Value(), 2);
  EXPECT_EQ(d->Equality->Value(), 75);
  EXPECT_EQ(d->Eresize->Value(), 460);
  EXPECT_TRUE(d->CBantialias->isChecked());
  EXPECT_FALSE(d->CBresize->isChecked());
  EXPECT_EQ(d->EpopName->text(), QStringLiteral("the_large"));
  EXPECT_EQ(d->PageControl1->currentWidget(), d->TSpath);

  d->EperPage->SetValue(2);
  d->CBresize->setChecked(true);
  d->Edir->setText(folder.path());
  d->SaveSettings();
  auto again = dialog();
  EXPECT_EQ(again->EperPage->Value(), 2);
  EXPECT_TRUE(again->CBresize->isChecked());
  EXPECT_EQ(again->Edir->text(), folder.path() + QLatin1Char('/'));
  const GallerySettings s = again->Settings();
  EXPECT_EQ(s.PerPage, 2);
  EXPECT_TRUE(s.Resample);
  EXPECT_EQ(s.LargeFilter, 6);
}

TEST_F(GalleryDialogTest, DroppedFilesArePicturesKeptAsTheyAreWritten) {
  auto d = dialog();
  d->DropShellFiles({QStringLiteral("/foto/Mare.JPG"), QStringLiteral("/foto/monti.bmp"),
                     QStringLiteral("/foto/cielo.gif"), QStringLiteral("/foto/Mare.JPG"),
                     QStringLiteral("/foto/nota.txt"), QStringLiteral("/foto/") + QString(300, QLatin1Char('a')) + ".jpg",
                     QStringLiteral("/foto/prato.PNG")});
  EXPECT_EQ(d->ChosenFiles(), (QStringList{QStringLiteral("/foto/Mare.JPG"), QStringLiteral("/foto/cielo.gif"),
                                           QStringLiteral("/foto/prato.PNG")}));
  // The folder's list shows every kind of picture the gallery takes.
  picture(QStringLiteral("mare.jpg"));
  ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(folder.filePath(QStringLiteral("prato.png"))));
  d->Edir->setText(folder.path());
  d->BCercaClick();
  EXPECT_EQ(d->QoFileListView1->ItemCount(), 2);
  // A folder typed from the home folder ("~/...") is looked for there.
  const QString inHome = QDir::home().filePath(QStringLiteral("Foto di casa"));
  ASSERT_TRUE(QDir().mkpath(inHome));
  d->Edir->setText(QStringLiteral("~/Foto di casa/"));
  d->BCercaClick();
  EXPECT_EQ(QDir::cleanPath(d->QoFileListView1->Directory()), inHome);
  QDir(inHome).removeRecursively();
  // A bitmap chosen with the browse button is taken.
  GalleryDialogHost host;
  host.Properties.Document = &doc;
  host.BrowsePicture = [](QWidget*) { return QStringLiteral("/foto/Monti.BMP"); };
  TFgallery browsing(host);
  browsing.BbrowseImageClick();
  EXPECT_EQ(browsing.ChosenFiles(), QStringList{QStringLiteral("/foto/Monti.BMP")});
  browsing.FilesScelti->topLevelItem(0)->setSelected(true);
  browsing.BcancFilClick();
  EXPECT_TRUE(browsing.ChosenFiles().isEmpty());
}

// Pictures dragged from the folder's list onto the chosen list are added as
// "Aggiungi >>" adds them (a bitmap too); let go anywhere else they are not.
TEST_F(GalleryDialogTest, PicturesDraggedFromTheFolderListOntoTheChosenListAreAdded) {
  const QString mare = picture(QStringLiteral("mare.jpg"));
  const QString monti = folder.filePath(QStringLiteral("monti.bmp"));
  ASSERT_TRUE(QImage(8, 4, QImage::Format_RGB32).save(monti));
  auto d = dialog();
  d->resize(740, 700);
  d->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
  d->Edir->setText(folder.path());
  d->BCercaClick();
  QAbstractItemView* view = d->QoFileListView1->CurrentView();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->dragEnabled());
  QAbstractItemModel* model = view->model();
  QModelIndexList rows;
  for (const QString& path : {mare, monti}) {
    const QModelIndex row = model->index(d->QoFileListView1->IndexOfPath(path), 0);
    EXPECT_TRUE(model->flags(row) & Qt::ItemIsDragEnabled) << path.toStdString();
    view->selectionModel()->select(row, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    rows << row;
  }
  std::unique_ptr<QMimeData> data(model->mimeData(rows));
  ASSERT_NE(data, nullptr);
  const QPoint onList = view->mapTo(d.get(), view->rect().center());
  EXPECT_FALSE(d->DropPictures(view, *data, onList));
  EXPECT_TRUE(d->ChosenFiles().isEmpty());
  const QPoint onChosen = d->FilesScelti->mapTo(d.get(), d->FilesScelti->rect().center());
  EXPECT_TRUE(d->DropPictures(view, *data, onChosen));
  QStringList chosen = d->ChosenFiles();
  chosen.sort();
  EXPECT_EQ(chosen, (QStringList{mare, monti}));
}

// Enter in the folder field reads that folder, whichever window is active;
// it never makes the gallery.
TEST_F(GalleryDialogTest, EnterInTheFolderFieldReadsTheFolder) {
  auto d = dialog();
  d->FlashMilliseconds = 0;
  d->show();
  const testing_support::AnotherWindowActive elsewhere;
  d->Edir->setFocus();
  d->Edir->setText(folder.path());
  QTest::keyClick(d->Edir, Qt::Key_Return);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(d->result(), 0);
  EXPECT_TRUE(messages.boxes().empty());
  EXPECT_EQ(d->Edir->text(), folder.path() + QLatin1Char('/'));
}

TEST_F(GalleryDialogTest, CreaWithoutPicturesWarnsAndStaysOpen) {
  auto d = dialog();
  d->FlashMilliseconds = 0;
  d->Edir->setText(folder.path());
  d->BCercaClick();
  d->PageControl1->setCurrentWidget(d->TSopzioni);
  d->BOkClick();
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_EQ(messages.boxes()[0].text, QStringLiteral("Occorre scegliere almeno un file"));
  EXPECT_EQ(d->PageControl1->currentWidget(), d->TSpath);
  EXPECT_TRUE(d->BOk->isEnabled());
  EXPECT_EQ(d->result(), 0);
}

TEST_F(GalleryDialogTest, CreaMakesTheAlbumInThePageShownAndShowsItAgain) {
  auto d = dialog();
  for (int i = 0; i < 3; ++i) d->AddChosen(picture(QStringLiteral("p%1.jpg").arg(i)));
  d->Etitle->setText(QStringLiteral("Foto <1>"));
  const int pagesBefore = aeh::LiveCount(doc, KindOrdinal(TOggettiHel::testoHtml));
  d->BOkClick();
  EXPECT_EQ(d->result(), 1);
  EXPECT_EQ(aeh::LiveCount(doc, KindOrdinal(TOggettiHel::testoHtml)), pagesBefore + 3);
  EXPECT_EQ(shownPages, (std::vector<int>{-1, 0}));
  // The title as the pages carry it is shown back.
  EXPECT_EQ(d->Etitle->text(), QStringLiteral("Foto  1 "));
  EXPECT_EQ(ReadSubOption(QStringLiteral("gallery"), QStringLiteral("Title")), QStringLiteral("Foto <1>"));
}

// Pictures that cannot be read (an empty file, one of another kind than its
// extension says) still get their detail pages, and the author is told which
// they are; the pictures that can be read say nothing.
TEST_F(GalleryDialogTest, CreaNamesThePicturesItCouldNotRead) {
  auto d = dialog();
  const QString good = picture(QStringLiteral("buona.jpg"));
  const QString empty = emptyPicture(QStringLiteral("vuota.jpg"));
  const QString other = folder.filePath(QStringLiteral("finta.jpg"));
  ASSERT_TRUE(QImage(8, 8, QImage::Format_RGB32).save(other, "PNG"));
  for (const QString& file : {good, empty, other}) d->AddChosen(file);
  const int pagesBefore = aeh::LiveCount(doc, KindOrdinal(TOggettiHel::testoHtml));
  d->BOkClick();
  EXPECT_EQ(d->result(), 1);
  EXPECT_EQ(aeh::LiveCount(doc, KindOrdinal(TOggettiHel::testoHtml)), pagesBefore + 3);
  ASSERT_EQ(messages.boxes().size(), 1u);
  const QString text = messages.boxes()[0].text;
  EXPECT_TRUE(text.startsWith(QStringLiteral("Immagini non leggibili"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QDir::toNativeSeparators(empty))) << text.toStdString();
  EXPECT_TRUE(text.contains(QDir::toNativeSeparators(other))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("buona.jpg"))) << text.toStdString();

  messages.clear();
  auto readable = dialog();
  readable->AddChosen(picture(QStringLiteral("altra.jpg")));
  readable->BOkClick();
  EXPECT_EQ(readable->result(), 1);
  EXPECT_TRUE(messages.boxes().empty());
}

// A picture moved or deleted after it was chosen is told as not found, not
// as a damaged file; a damaged one beside it is still told as unreadable.
TEST_F(GalleryDialogTest, CreaTellsAPictureGoneSinceItWasChosen) {
  auto d = dialog();
  const QString gone = picture(QStringLiteral("spostata.jpg"));
  const QString empty = emptyPicture(QStringLiteral("vuota.jpg"));
  d->AddChosen(picture(QStringLiteral("buona.jpg")));
  d->AddChosen(gone);
  d->AddChosen(empty);
  ASSERT_TRUE(QFile::remove(gone));
  d->BOkClick();
  EXPECT_EQ(d->result(), 1);
  ASSERT_EQ(messages.boxes().size(), 1u);
  const QStringList parts = messages.boxes()[0].text.split(QStringLiteral("\n\n"));
  ASSERT_EQ(parts.size(), 2) << messages.boxes()[0].text.toStdString();
  EXPECT_TRUE(parts[0].startsWith(QStringLiteral("Immagine non leggibile"))) << parts[0].toStdString();
  EXPECT_FALSE(parts[0].contains(QStringLiteral("spostata.jpg"))) << parts[0].toStdString();
  EXPECT_TRUE(parts[1].startsWith(QStringLiteral("Immagine non trovata"))) << parts[1].toStdString();
  EXPECT_TRUE(parts[1].contains(QDir::toNativeSeparators(gone))) << parts[1].toStdString();
}

// A sound picture one pixel wide, resampled to the album's width, would be
// 70000 pixels high, more than a JPEG holds: it gets no large picture or
// thumbnail, and the author is told so, not that the file is damaged.
TEST_F(GalleryDialogTest, CreaTellsAPictureTooTallOnceScaledFromADamagedOne) {
  auto d = dialog();
  const QString strip = folder.filePath(QStringLiteral("filo.png"));
  QImage thin(1, 7000, QImage::Format_RGB32);
  thin.fill(Qt::black);
  ASSERT_TRUE(thin.save(strip, "PNG"));
  const QString empty = emptyPicture(QStringLiteral("vuota.jpg"));
  d->AddChosen(strip);
  d->AddChosen(empty);
  d->CBresize->setChecked(true);
  d->Eresize->SetValue(10);
  d->Ethwidth->SetValue(10);
  d->BOkClick();
  EXPECT_EQ(d->result(), 1);
  ASSERT_EQ(messages.boxes().size(), 1u);
  const QStringList parts = messages.boxes()[0].text.split(QStringLiteral("\n\n"));
  ASSERT_EQ(parts.size(), 2) << messages.boxes()[0].text.toStdString();
  EXPECT_TRUE(parts[0].startsWith(QStringLiteral("Immagine non leggibile"))) << parts[0].toStdString();
  EXPECT_TRUE(parts[0].contains(QDir::toNativeSeparators(empty))) << parts[0].toStdString();
  EXPECT_FALSE(parts[0].contains(QStringLiteral("filo.png"))) << parts[0].toStdString();
  EXPECT_TRUE(parts[1].startsWith(QStringLiteral("Immagine troppo grande"))) << parts[1].toStdString();
  EXPECT_TRUE(parts[1].contains(QDir::toNativeSeparators(strip))) << parts[1].toStdString();
}

// While the album is being made only "Annulla" answers: a second "Crea" or
// a change of the files waits for the run; the buttons come back after it.
TEST_F(GalleryDialogTest, WhileTheAlbumIsMadeOnlyAnnullaAnswers) {
  auto d = dialog();
  for (int i = 0; i < 2; ++i) d->AddChosen(picture(QStringLiteral("p%1.jpg").arg(i)));
  auto* add = d->findChild<QPushButton*>(QStringLiteral("BAggiungiFile"));
  bool seen = false;
  QTimer::singleShot(0, d.get(), [&] {
    seen = true;
    EXPECT_FALSE(d->BOk->isEnabled());
    if (add) {
      EXPECT_FALSE(add->isEnabled());
    }
    EXPECT_TRUE(d->BAnnulla->isEnabled());
  });
  d->BOkClick();
  EXPECT_TRUE(seen) << "the run let the timer through";
  EXPECT_TRUE(d->BOk->isEnabled());
}

} // namespace
