// The picture dialogs and the outside programs: conversions keep what they
// must (transparency, the JPEG quality), the chooser hands back what was
// chosen and leaves no temporary copy behind, the exchange files live in the
// document's private folder, plug-ins get their arguments as written, and an
// outside editor's output comes back as a picture (also from an editor that
// returned before the author saved).

#include "dialogs/links/widgets/action_links_dialog.h"
#include "dialogs/links/widgets/external_editor.h"
#include "dialogs/links/widgets/image_chooser.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/object_kinds.h"
#include "document/picture.h"
#include "document/record_layout.h"
#include "document/widgets/object_list_view.h"
#include "foundation/graphic.h"
#include "foundation/option_store.h"
#include "foundation/scoped_override.h"
#include "foundation/shared_timer.h"
#include "foundation/widgets/file_list_view.h"
#include "frame_set_fixtures.h"
#include "metafile_fixtures.h"
#include "test_support.h"
#include "window_layout.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace framefx;

class PictureDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousConfig_ = qgetenv("QUILLORY_CONFIG_DIR");
    qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(config_.path()));
    // The file lists watch their folders on the shared clock.
    Qo100Timer->SetEnabled(true);
  }
  void TearDown() override {
    Qo100Timer->SetEnabled(false);
    qputenv("QUILLORY_CONFIG_DIR", previousConfig_);
  }

  QString path(const QString& name) const { return folder.filePath(name); }
  // A picture: red, with a transparent left half when asked.
  QString picture(const QString& name, QSize size = QSize(40, 20), bool alphaHalf = false) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(QColor(200, 30, 30));
    if (alphaHalf)
      for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width() / 2; ++x) image.setPixel(x, y, qRgba(0, 0, 0, 0));
    const QString file = path(name);
    if (name.endsWith(QLatin1String(".gif"))) {
      EXPECT_TRUE(ConvertPicture(TGraphic::fromImage(image), true, 0, alphaHalf, file));
    } else {
      EXPECT_TRUE(image.save(file));
    }
    return file;
  }
  TAEHoggetto* registeredImage(const QString& file) {
    TAEHoggetto* image = aeh::ImportImage(pages.doc, file);
    EXPECT_NE(image, nullptr);
    return image;
  }
  // A shell script standing in for an outside program.
  QString script(const QString& name, const QString& body) {
    const QString file = path(name);
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + body.toUtf8() + "\n");
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return file;
  }
  // Shows the window (its handlers run as they would) until it is done.
  static int runUntilDone(TFeditImg& window, const std::function<void()>& meanwhile = {}) {
    int result = -1;
    QObject::connect(&window, &QDialog::finished, [&result](int r) { result = r; });
    window.FormShow();
    window.BokClick();
    if (meanwhile) meanwhile();
    EXPECT_TRUE(QTest::qWaitFor([&] { return result >= 0; }, 10000));
    return result;
  }
  QStringList boxTexts() const {
    QStringList texts;
    for (const auto& b : messages.boxes()) texts << b.text;
    return texts;
  }
  int images() const { return aeh::KindCount(pages.doc, static_cast<int>(TOggettiHel::immagine)); }

  PagesDocument pages;
  testing_support::MessageScript messages;
  QTemporaryDir folder;

 private:
  QTemporaryDir config_;
  QByteArray previousConfig_;
};

// --- conversions -----------------------------------------------------------------------------------

TEST_F(PictureDialogsTest, GifConversionKeepsTransparentPixelsAndColours) {
  QImage source(40, 20, QImage::Format_ARGB32);
  source.fill(QColor(200, 30, 30));
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) source.setPixel(x, y, qRgba(0, 0, 0, 0));
  ASSERT_TRUE(ConvertPicture(TGraphic::fromImage(source), true, 0, true, path("alpha.gif")));
  const auto gif = TGraphic::loadFromFile(path("alpha.gif"));
  ASSERT_TRUE(gif && gif->gif());
  EXPECT_TRUE(gif->gif()->firstFrameTransparent());
  EXPECT_EQ(qAlpha(gif->image().pixel(5, 5)), 0);
  EXPECT_EQ(QColor(gif->image().pixel(30, 5)), QColor(200, 30, 30));

  // An opaque bitmap: its bottom-left colour becomes the transparent one.
  QImage opaque(10, 10, QImage::Format_RGB32);
  opaque.fill(Qt::white);
  opaque.setPixel(5, 5, qRgb(0, 0, 255));
  ASSERT_TRUE(ConvertPicture(TGraphic::fromImage(opaque), true, 0, true, path("opaque.gif")));
  const auto second = TGraphic::loadFromFile(path("opaque.gif"));
  ASSERT_TRUE(second);
  EXPECT_EQ(qAlpha(second->image().pixel(0, 0)), 0);
  EXPECT_EQ(QColor(second->image().pixel(5, 5)), QColor(0, 0, 255));

  // Without the mark the GIF is opaque.
  ASSERT_TRUE(ConvertPicture(TGraphic::fromImage(source), true, 0, false, path("flat.gif")));
  EXPECT_FALSE(TGraphic::loadFromFile(path("flat.gif"))->gif()->firstFrameTransparent());
}

TEST_F(PictureDialogsTest, JpegQualityDecidesTheSize) {
  QImage noisy(120, 120, QImage::Format_RGB32);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 120; ++x) noisy.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x ^ y) % 256));
  ASSERT_TRUE(ConvertPicture(TGraphic::fromImage(noisy), false, 10, false, path("low.jpg")));
  ASSERT_TRUE(ConvertPicture(TGraphic::fromImage(noisy), false, 95, false, path("high.jpg")));
  EXPECT_LT(QFileInfo(path("low.jpg")).size(), QFileInfo(path("high.jpg")).size());
  const auto back = TGraphic::loadFromFile(path("low.jpg"));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->kind(), GraphicKind::Jpeg);
  EXPECT_EQ(back->width(), 120);
}

// --- the image chooser -------------------------------------------------------------------------------

TEST_F(PictureDialogsTest, ABitmapIsConvertedBeforeOkAndTheCopyGoesAtClose) {
  const QString bitmap = picture(QStringLiteral("foto.bmp"), QSize(30, 20));
  TFimmagini chooser(&pages.doc);
  chooser.Mode = 3;
  chooser.PresetFile = bitmap;
  chooser.FormShow();
  const QString gif = chooser.TempFile();
  ASSERT_FALSE(gif.isEmpty());
  EXPECT_TRUE(gif.startsWith(aeh::TempFolder(pages.doc)));
  EXPECT_TRUE(gif.endsWith(QLatin1String(".gif")));
  EXPECT_TRUE(chooser.PanelImportImg->isVisibleTo(&chooser));
  EXPECT_TRUE(chooser.BOk->isEnabled());

  // Another format replaces the copy.
  chooser.RBjpg->setChecked(true);
  const QString jpg = chooser.TempFile();
  EXPECT_TRUE(jpg.endsWith(QLatin1String(".jpg")));
  EXPECT_FALSE(QFileInfo::exists(gif));
  EXPECT_TRUE(QFileInfo::exists(jpg));

  chooser.BOkClick();
  ASSERT_TRUE(chooser.Accepted);
  ASSERT_EQ(chooser.ChosenImages.size(), 1u);
  TAEHoggetto* image = chooser.TakeChosen(chooser.ChosenImage);
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->Registered());
  EXPECT_EQ(image->Subtype(), 1);  // a JPEG
  EXPECT_EQ(image->Record().i16(rec::picture::Width), 30);
  EXPECT_FALSE(QFileInfo::exists(jpg));
}

// A PNG is taken as it is, as "Sfoglia..." takes it: no conversion, and its
// own transparency kept.
TEST_F(PictureDialogsTest, APngFromTheDiskIsTakenAsItIs) {
  const QString png = picture(QStringLiteral("trasparente.png"), QSize(30, 20), true);
  TFimmagini chooser(&pages.doc);
  chooser.Mode = 3;
  chooser.PresetFile = png;
  chooser.FormShow();
  ASSERT_EQ(chooser.FileListF->ItemIndex() >= 0 ? chooser.FileListF->ItemFilePath(chooser.FileListF->ItemIndex()) : QString(),
            png);
  EXPECT_FALSE(chooser.PanelImportImg->isVisibleTo(&chooser));
  EXPECT_TRUE(chooser.TempFile().isEmpty());
  EXPECT_TRUE(chooser.BOk->isEnabled());
  chooser.BOkClick();
  ASSERT_TRUE(chooser.Accepted);
  TAEHoggetto* image = chooser.TakeChosen(chooser.ChosenImage);
  ASSERT_NE(image, nullptr);
  ASSERT_NE(image->GetPicture(), nullptr);
  ASSERT_NE(image->GetPicture()->graphic(), nullptr);
  EXPECT_EQ(image->GetPicture()->graphic()->kind(), GraphicKind::Png);
  EXPECT_FALSE(image->GetPicture()->IsOpaque());
  EXPECT_EQ(image->Record().i16(rec::picture::Width), 30);
}

// "Trasparente" on a GIF taken from the disk as it is: the box keeps what the
// author set, and the album's copy has it on every frame; the file on the
// disk is left as it was.
TEST_F(PictureDialogsTest, TheTransparencyChosenForADiskGifGoesIntoTheAlbumCopy) {
  struct Case {
    const char* name;
    bool ownTransparency;
  };
  for (const Case& c : {Case{"opaca.gif", false}, Case{"trasparente.gif", true}}) {
    SCOPED_TRACE(c.name);
    const QString gif = picture(QString::fromLatin1(c.name), QSize(30, 20), c.ownTransparency);
    QFile source(gif);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray before = source.readAll();
    source.close();
    TFimmagini chooser(&pages.doc);
    chooser.Mode = 3;
    chooser.PresetFile = gif;
    chooser.FormShow();
    ASSERT_TRUE(chooser.CBtrans->isEnabled());
    ASSERT_EQ(chooser.CBtrans->isChecked(), c.ownTransparency);
    chooser.CBtrans->click();
    EXPECT_EQ(chooser.CBtrans->isChecked(), !c.ownTransparency);
    chooser.BOkClick();
    ASSERT_TRUE(chooser.Accepted);
    TAEHoggetto* image = chooser.TakeChosen(chooser.ChosenImage);
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->GetPicture(), nullptr);
    EXPECT_EQ(image->GetPicture()->IsOpaque(), c.ownTransparency);
    EXPECT_EQ(image->Record().i32(rec::picture::Transparent), c.ownTransparency ? -2 : -1);
    EXPECT_EQ(image->Record().i16(rec::picture::Width), 30);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_EQ(source.readAll(), before);
  }
}

TEST_F(PictureDialogsTest, AFileThatIsNoPictureLeavesOkDisabled) {
  QFile broken(path("rotto.bmp"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("BM this is not a bitmap");
  broken.close();
  TFimmagini chooser(&pages.doc);
  chooser.Mode = 3;
  chooser.PresetFile = broken.fileName();
  chooser.FormShow();
  EXPECT_FALSE(chooser.BOk->isEnabled());
  EXPECT_TRUE(chooser.TempFile().isEmpty());

  // The clipboard dialog told to convert it says why it cannot.
  TFimgFromClip convert(&pages.doc);
  convert.PluginFile = broken.fileName();
  convert.FormShow();
  EXPECT_FALSE(convert.BOk->isEnabled());
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_TRUE(messages.boxes()[0].text.startsWith(QStringLiteral("Immagine non valida: rotto.bmp")));
}

// Several files taken at once, or one browsed to: a file that is no picture
// is named to the author, never left out in silence; the pictures that can
// be read are taken all the same.
TEST_F(PictureDialogsTest, PicturesThatCannotBeReadAreNamed) {
  const QString good = picture(QStringLiteral("buona.png"));
  QFile fake(path(QStringLiteral("finta.jpg")));
  ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
  fake.write("not a picture");
  fake.close();
  const QString bad = fake.fileName();
  const int before = images();
  struct Case {
    const char* name;
    QStringList files;
    bool taken;
  };
  for (const Case& c : {Case{"both", {good, bad}, true}, Case{"bad only, browsed", {bad}, false}}) {
    SCOPED_TRACE(c.name);
    messages.clear();
    TFimmagini chooser(&pages.doc);
    chooser.Mode = 3;
    chooser.PresetFile = good;
    chooser.FormShow();
    if (c.files.size() > 1) {
      QItemSelectionModel* selection = chooser.FileListF->ReportView()->selectionModel();
      for (const QString& file : c.files) {
        const int row = chooser.FileListF->IndexOfPath(file);
        ASSERT_GE(row, 0);
        selection->select(chooser.FileListF->ReportView()->model()->index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
      }
      ASSERT_EQ(chooser.FileListF->SelectedItems().size(), 2u);
      chooser.BOkClick();
    } else {
      chooser.BrowseHook = [&c] { return c.files.front(); };
      chooser.BbrowseImageClick();
    }
    EXPECT_EQ(chooser.Accepted, c.taken);
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_TRUE(messages.boxes()[0].text.contains(QDir::toNativeSeparators(bad))) << messages.boxes()[0].text.toStdString();
    if (c.taken) {
      ASSERT_EQ(chooser.ChosenImages.size(), 1u);
      EXPECT_EQ(chooser.ChosenImage, chooser.ChosenImages.front());
    } else {
      chooser.BAnnullaClick();
    }
  }
  EXPECT_EQ(images(), before + 1);
}

// A picture whose name was never written (its length byte still the 0xFF of
// the empty record) shows no name in the album.
TEST_F(PictureDialogsTest, TheAlbumShowsAPictureNeverNamedWithoutAName) {
  TAEHoggetto* unnamed = registeredImage(picture(QStringLiteral("rosso.jpg")));
  registeredImage(picture(QStringLiteral("verde.jpg"), QSize(20, 10)));
  ASSERT_NE(unnamed, nullptr);
  unnamed->Record().setU8(rec::Name, 0xFF);
  TFimmagini chooser(&pages.doc);
  chooser.Mode = 1;
  chooser.FormShow();
  QStringList titles;
  for (int i = 0; i < chooser.AEHListViewImg->topLevelItemCount(); ++i)
    titles << chooser.AEHListViewImg->topLevelItem(i)->text(0);
  titles.sort();
  EXPECT_EQ(titles, (QStringList{QString(), QStringLiteral("verde")}));
  chooser.BAnnullaClick();
}

// The album's list shows a picture's name whole: its title column was as
// wide as its caption "Titolo", and "tramonto sul lago" showed as "tra...".
TEST_F(PictureDialogsTest, TheAlbumShowsAPicturesNameWhole) {
  registeredImage(picture(QStringLiteral("tramonto sul lago.jpg")));
  TFimmagini chooser(&pages.doc);
  chooser.Mode = 1;
  chooser.FormShow();
  ASSERT_EQ(chooser.AEHListViewImg->topLevelItemCount(), 1);
  const auto* view = static_cast<const QAbstractItemView*>(chooser.AEHListViewImg);
  EXPECT_LE(view->sizeHintForColumn(TAEHListView::ColTitle),
            chooser.AEHListViewImg->header()->sectionSize(TAEHListView::ColTitle));
  chooser.BAnnullaClick();
}

// Ctrl+Tab and Ctrl+Shift+Tab go round the sheets shown from the folder
// boxes the disk sheets open on: the boxes took them for a letter to look
// for, and the keys stopped there.
TEST_F(PictureDialogsTest, CtrlTabGoesRoundTheSheetsFromTheFolderBoxes) {
  TFimmagini chooser(&pages.doc);
  chooser.Mode = 2;
  chooser.FormShow();
  chooser.PageControl1->setCurrentWidget(chooser.TSaltri);
  QTest::keyClick(chooser.FileComboAI, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(chooser.PageControl1->currentWidget(), chooser.TSdisco);
  QTest::keyClick(chooser.FileComboF, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(chooser.PageControl1->currentWidget(), chooser.TSaltri);
  chooser.BAnnullaClick();
}

TEST_F(PictureDialogsTest, TheAlbumHandsBackTheImagesChosen) {
  TAEHoggetto* red = registeredImage(picture(QStringLiteral("rosso.jpg")));
  TAEHoggetto* gif = registeredImage(picture(QStringLiteral("trasp.gif"), QSize(10, 10), true));
  ASSERT_TRUE(red && gif);
  // A mark the box cannot show stays as it is.
  red->Record().setI32(rec::picture::Transparent, -1);
  {
    TFimmagini chooser(&pages.doc);
    chooser.Mode = 1;
    chooser.PresetRef = red->GetRef();
    chooser.FormShow();
    EXPECT_EQ(chooser.AEHListViewImg->SelectedObject(), red);
    EXPECT_FALSE(chooser.CBtransI->isEnabled());
    EXPECT_FALSE(chooser.CBtransI->isChecked());
    chooser.BOkClick();
    EXPECT_EQ(chooser.ChosenImage, red);
    EXPECT_EQ(red->Record().i32(rec::picture::Transparent), -1);
  }
  {
    // Several at once in mode 4.
    TFimmagini chooser(&pages.doc);
    chooser.Mode = 4;
    chooser.FormShow();
    EXPECT_EQ(chooser.PageControl1->currentWidget(), chooser.TSalbum);
    chooser.AEHListViewImg->selectAll();
    chooser.BOkClick();
    EXPECT_EQ(chooser.ChosenImages.size(), 2u);
    EXPECT_EQ(chooser.PresetRef, -1);
  }
  {
    // A GIF's box says and sets its transparency.
    TFimmagini chooser(&pages.doc);
    chooser.Mode = 1;
    chooser.PresetRef = gif->GetRef();
    chooser.FormShow();
    EXPECT_TRUE(chooser.CBtransI->isEnabled());
    EXPECT_TRUE(chooser.CBtransI->isChecked());
    chooser.CBtransI->setChecked(false);
    chooser.BOkClick();
    EXPECT_EQ(gif->Record().i32(rec::picture::Transparent), -2);
  }
}

// "Trasparente" on the album tab changes the album's picture at once, also
// when the chooser is cancelled: the hypertext counts as changed, so that
// closing it asks to save.
TEST_F(PictureDialogsTest, AnAlbumPictureMadeTransparentIsAChangeAlsoWhenCancelled) {
  TAEHoggetto* gif = registeredImage(picture(QStringLiteral("opaca.gif"), QSize(10, 10)));
  ASSERT_NE(gif, nullptr);
  aeh::SetModified(pages.doc, false);
  TFimmagini chooser(&pages.doc);
  chooser.Mode = 1;
  chooser.PresetRef = gif->GetRef();
  chooser.FormShow();
  ASSERT_TRUE(chooser.CBtransI->isEnabled());
  ASSERT_FALSE(chooser.CBtransI->isChecked());
  chooser.CBtransI->click();
  chooser.BAnnullaClick();
  ASSERT_NE(gif->GetPicture(), nullptr);
  EXPECT_FALSE(gif->GetPicture()->IsOpaque());
  EXPECT_TRUE(aeh::Modified(pages.doc));
}

TEST_F(PictureDialogsTest, ChangingTabsDisablesOkAndVisitedFoldersAreKept) {
  registeredImage(picture(QStringLiteral("rosso.jpg")));
  QDir(folder.path()).mkdir(QStringLiteral("disco"));
  picture(QStringLiteral("disco/blu.jpg"));
  WriteOption(QStringLiteral("ImageFromDisk"), path(QStringLiteral("disco")));
  {
    TFimmagini chooser(&pages.doc);
    chooser.FormShow();
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    chooser.AEHListViewImg->setCurrentItem(chooser.AEHListViewImg->topLevelItem(0));
    EXPECT_TRUE(chooser.BOk->isEnabled());
    chooser.PageControl1->setCurrentWidget(chooser.TSdisco);
    EXPECT_FALSE(chooser.BOk->isEnabled());
    EXPECT_EQ(QDir(chooser.FileListF->Directory()), QDir(path(QStringLiteral("disco"))));
    // The entry still highlighted on a tab is taken by a click on it.
    chooser.FileListF->SetViewStyle(vsReport);
    chooser.FileListF->SetItemIndex(0);
    chooser.PageControl1->setCurrentWidget(chooser.TSalbum);
    chooser.PageControl1->setCurrentWidget(chooser.TSdisco);
    ASSERT_FALSE(chooser.BOk->isEnabled());
    QTreeView* files = chooser.FileListF->ReportView();
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualRect(files->currentIndex()).center());
    EXPECT_TRUE(chooser.BOk->isEnabled());
    chooser.PageControl1->setCurrentWidget(chooser.TSalbum);
    ASSERT_FALSE(chooser.BOk->isEnabled());
    QTest::mouseClick(chooser.AEHListViewImg->viewport(), Qt::LeftButton, {},
                      chooser.AEHListViewImg->visualItemRect(chooser.AEHListViewImg->topLevelItem(0)).center());
    EXPECT_TRUE(chooser.BOk->isEnabled());
    chooser.FileListF->SetDirectory(folder.path());
    chooser.BAnnullaClick();
  }
  EXPECT_EQ(QDir(ReadOption(QStringLiteral("ImageFromDisk"))), QDir(folder.path()));
  EXPECT_TRUE(ReadOption(QStringLiteral("ImageFromAI")).isEmpty());
}

// Enter in the disk field finds the picture typed and shows it; it never
// takes the one the list highlighted, whichever window is active.
TEST_F(PictureDialogsTest, EnterInTheDiskFieldFindsThePictureTypedAndStays) {
  QDir(folder.path()).mkdir(QStringLiteral("disco"));
  const QString first = picture(QStringLiteral("disco/prima.jpg"));
  const QString typed = picture(QStringLiteral("disco/seconda.jpg"));
  TFimmagini chooser(&pages.doc);
  chooser.FormShow();
  chooser.show();
  chooser.PageControl1->setCurrentWidget(chooser.TSdisco);
  chooser.EditFileF->setText(first);
  chooser.BCercaFClick();
  ASSERT_EQ(chooser.FileListF->ItemFilePath(chooser.FileListF->ItemIndex()), first);
  const testing_support::AnotherWindowActive elsewhere;
  chooser.EditFileF->setFocus();
  chooser.EditFileF->setText(typed);
  QTest::keyClick(chooser.EditFileF, Qt::Key_Return);
  EXPECT_TRUE(chooser.isVisible());
  EXPECT_EQ(chooser.result(), 0);
  EXPECT_EQ(chooser.ChosenImage, nullptr);
  ASSERT_GE(chooser.FileListF->ItemIndex(), 0);
  EXPECT_EQ(chooser.FileListF->ItemFilePath(chooser.FileListF->ItemIndex()), typed);

  // A file the list does not show (a kind of picture it does not take, or a
  // name that is not there) leaves nothing to take: the picture highlighted
  // before is not offered in its place.
  QFile other(path(QStringLiteral("disco/terza.webp")));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write("RIFF");
  other.close();
  for (const QString& missing : {other.fileName(), path(QStringLiteral("disco/nessuna.jpg"))}) {
    chooser.EditFileF->setText(typed);
    QTest::keyClick(chooser.EditFileF, Qt::Key_Return);
    ASSERT_TRUE(chooser.BOk->isEnabled());
    chooser.EditFileF->setText(missing);
    QTest::keyClick(chooser.EditFileF, Qt::Key_Return);
    EXPECT_EQ(chooser.FileListF->ItemIndex(), -1) << missing.toStdString();
    EXPECT_FALSE(chooser.BOk->isEnabled()) << missing.toStdString();
    EXPECT_TRUE(chooser.AImageF->picture().empty()) << missing.toStdString();
  }
  chooser.BAnnullaClick();
}

// A folder typed from the home folder ("~/...") is the author's own, as in
// any other place a path is typed; the search opens it there.
TEST_F(PictureDialogsTest, APathTypedFromTheHomeFolderOpensItInTheDiskList) {
  const QString pictures = QDir::home().filePath(QStringLiteral("Immagini con spazi"));
  ASSERT_TRUE(QDir().mkpath(pictures));
  const QString made = picture(QStringLiteral("mare.jpg"));
  const QString inHome = QDir(pictures).filePath(QStringLiteral("mare.jpg"));
  ASSERT_TRUE(QFile::copy(made, inHome));
  TFimmagini chooser(&pages.doc);
  chooser.FormShow();
  chooser.show();
  chooser.PageControl1->setCurrentWidget(chooser.TSdisco);
  for (const QString& typed : {QStringLiteral("~/Immagini con spazi/mare.jpg"), QStringLiteral("~/Immagini con spazi/")}) {
    chooser.FileListF->SetDirectory(QString());
    chooser.EditFileF->setText(typed);
    chooser.BCercaFClick();
    EXPECT_EQ(QDir::cleanPath(chooser.FileListF->Directory()), pictures) << typed.toStdString();
    ASSERT_GE(chooser.FileListF->ItemIndex(), 0) << typed.toStdString();
    EXPECT_EQ(chooser.FileListF->ItemFilePath(chooser.FileListF->ItemIndex()), inHome) << typed.toStdString();
  }
  chooser.BAnnullaClick();
  QDir(pictures).removeRecursively();
}

TEST_F(PictureDialogsTest, TheFileSearchFindsAPictureOrAHypertextForTheirTabs) {
  QDir(folder.path()).mkdir(QStringLiteral("sotto"));
  const QString found = picture(QStringLiteral("sotto/trovata.jpg"));
  const QString hypertext = path(QStringLiteral("sotto/altro.aeh"));
  ASSERT_TRUE(aeh::SaveToFile(pages.doc, hypertext, 2, 0));
  TFimmagini chooser(&pages.doc);
  chooser.FormShow();
  EXPECT_EQ(chooser.BtrovaImg->toolTip(), "Trova file...");
  EXPECT_EQ(chooser.BTrovaFile->toolTip(), "Trova file...");
  std::vector<int> modes;
  QString answer;
  chooser.FindFileHook = [&](int mode) {
    modes.push_back(mode);
    return answer;
  };
  chooser.PageControl1->setCurrentWidget(chooser.TSdisco);
  // Cancelled: the field stays as it was.
  chooser.BtrovaImgClick();
  EXPECT_TRUE(chooser.EditFileF->text().isEmpty());

  answer = found;
  chooser.BtrovaImgClick();
  EXPECT_EQ(chooser.EditFileF->text(), found);
  EXPECT_EQ(QDir(chooser.FileListF->Directory()), QDir(path(QStringLiteral("sotto"))));
  ASSERT_GE(chooser.FileListF->ItemIndex(), 0);
  EXPECT_EQ(chooser.FileListF->ItemFilePath(chooser.FileListF->ItemIndex()), found);
  EXPECT_TRUE(chooser.BOk->isEnabled());

  chooser.PageControl1->setCurrentWidget(chooser.TSaltri);
  answer = hypertext;
  chooser.BTrovaFileClick();
  EXPECT_EQ(chooser.EditFileAI->text(), hypertext);
  ASSERT_GE(chooser.FileListAI->ItemIndex(), 0);
  EXPECT_EQ(chooser.FileListAI->ItemFilePath(chooser.FileListAI->ItemIndex()), hypertext);
  EXPECT_EQ(modes, (std::vector<int>{1, 1, 0}));
  chooser.BAnnullaClick();
}

// --- clip art ----------------------------------------------------------------------------------------

// The data folders the clip-art folder is looked for in, for a test.
class DataFolders {
 public:
  DataFolders() {
    for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS"}) saved_.emplace_back(name, qgetenv(name));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home_.path()));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(system_.path()));
  }
  ~DataFolders() {
    for (const auto& [name, value] : saved_) qputenv(name, value);
  }
  QString home() const { return home_.path(); }

 private:
  QTemporaryDir home_, system_;
  std::vector<std::pair<const char*, QByteArray>> saved_;
};

TEST_F(PictureDialogsTest, WithoutClipArtTheChooserOffersToDownloadIt) {
  DataFolders data;
  testing_support::LaunchRecorder launched;
  TFimmagini chooser(&pages.doc);
  ASSERT_TRUE(chooser.ClipartFolder().isEmpty());
  chooser.ClipartAddress = QStringLiteral("https://quillory.org/clipart/");
  chooser.PageControl1->setCurrentWidget(chooser.TSdisco);
  const QString before = chooser.FileListF->Directory();

  messages.answer(platform::ResultNo);
  chooser.BClipart->click();
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_EQ(messages.boxes()[0].text, QStringLiteral("Clipart non trovate. Scarico clipart?"));
  EXPECT_TRUE(launched.opened.isEmpty());
  EXPECT_TRUE(launched.started.empty());

  messages.answer(platform::ResultYes);
  chooser.BClipart->click();
  EXPECT_EQ(launched.opened, QStringList{QStringLiteral("https://quillory.org/clipart/")});
  EXPECT_TRUE(launched.started.empty());
  EXPECT_EQ(chooser.FileListF->Directory(), before);

  // Without an address there is nothing to offer: the author is told.
  messages.clear();
  TFimmagini bare(&pages.doc);
  bare.BClipartClick();
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_EQ(messages.boxes()[0].text, QStringLiteral("Clipart non trovate."));
  EXPECT_EQ(launched.opened.size(), 1);
}

TEST_F(PictureDialogsTest, DownloadedClipArtInTheDataFolderIsTheDiskListsHome) {
  DataFolders data;
  const QString clipart = QDir(data.home()).filePath(QStringLiteral("quillory/Clipart"));
  ASSERT_TRUE(QDir().mkpath(clipart));
  ASSERT_TRUE(QFile::copy(picture(QStringLiteral("sole.gif")), QDir(clipart).filePath(QStringLiteral("sole.gif"))));
  testing_support::LaunchRecorder launched;
  TFimmagini chooser(&pages.doc);
  chooser.ClipartAddress = QStringLiteral("https://quillory.org/clipart/");
  EXPECT_EQ(chooser.ClipartFolder(), clipart);
  chooser.PageControl1->setCurrentWidget(chooser.TSdisco);
  chooser.BClipart->click();
  EXPECT_EQ(QDir(chooser.FileListF->Directory()), QDir(clipart));
  EXPECT_TRUE(messages.boxes().empty());
  EXPECT_TRUE(launched.opened.isEmpty());
  EXPECT_EQ(chooser.FileListF->ItemCount(), 1);
}

// --- the clipboard ---------------------------------------------------------------------------------

// What another program leaves on the clipboard: data under each format.
void fillClipboard(const std::vector<std::pair<QString, QByteArray>>& formats) {
  auto* data = new QMimeData;
  for (const auto& [format, bytes] : formats) data->setData(format, bytes);
  QGuiApplication::clipboard()->setMimeData(data);
}

QByteArray pngOf(QSize size, QColor colour) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// A Windows metafile of exactly `size` bytes (even, 40 at least): its
// window 30 x 20, then one record the player passes over filling the rest.
QByteArray wmfOfSize(int size) {
  QByteArray out;
  auto put16 = [&out](int v) {
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
  };
  auto put32 = [&](std::uint32_t v) {
    put16(static_cast<int>(v & 0xFFFF));
    put16(static_cast<int>(v >> 16));
  };
  const int fillerWords = (size - 18 - 10 - 6) / 2;
  put16(1);
  put16(9);
  put16(0x0300);
  put32(static_cast<std::uint32_t>(size / 2));
  put16(0);
  put32(static_cast<std::uint32_t>(fillerWords));
  put16(0);
  put32(5);  // SETWINDOWEXT
  put16(0x020C);
  put16(20);
  put16(30);
  put32(static_cast<std::uint32_t>(fillerWords));  // ESCAPE
  put16(0x0626);
  out.append(QByteArray((fillerWords - 3) * 2, '\0'));
  put32(3);  // end of file
  put16(0);
  return out;
}

QByteArray fileBytes(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QString OfficeEmf = QStringLiteral("application/x-openoffice-emf;windows_formatname=\"Image EMF\"");
const QString OfficeWmf = QStringLiteral("application/x-openoffice-wmf;windows_formatname=\"Image WMF\"");

TEST_F(PictureDialogsTest, TheClipboardDialogOffersTheMetafilesTheClipboardHolds) {
  const QByteArray emf = metafile_fixtures::shapesEmf();
  const QByteArray wmf = metafile_fixtures::mappedWmf();
  const QByteArray png = pngOf(QSize(100, 50), Qt::green);
  struct Case {
    const char* what;
    std::vector<std::pair<QString, QByteArray>> clipboard;
    bool emfOffered, wmfOffered;
  } cases[] = {
      {"a bitmap alone", {{QStringLiteral("image/png"), png}}, false, false},
      {"the office suite's drawing", {{OfficeEmf, emf}, {OfficeWmf, wmf}, {QStringLiteral("image/png"), png}}, true, true},
      {"an enhanced metafile alone", {{QStringLiteral("image/x-emf"), emf}}, true, false},
      {"a Windows metafile alone", {{QStringLiteral("image/x-wmf"), wmf}}, false, true},
      // The bytes say which kind a format holds.
      {"an enhanced metafile under the other name", {{QStringLiteral("image/x-wmf"), emf}}, true, false},
      {"no metafile under a metafile's name", {{QStringLiteral("image/x-emf"), png}, {QStringLiteral("image/png"), png}},
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fillClipboard(c.clipboard);
    TFimgFromClip clip(&pages.doc);
    clip.FormShow();
    EXPECT_EQ(clip.RBemf->isEnabled(), c.emfOffered);
    EXPECT_EQ(clip.RBwmf->isEnabled(), c.wmfOffered);
    EXPECT_EQ(clip.PanelWarn->isVisibleTo(&clip), c.emfOffered || c.wmfOffered);
    // A bitmap first, whatever the clipboard holds: converted to GIF.
    EXPECT_TRUE(clip.RBbitmap->isChecked());
    EXPECT_TRUE(clip.PanelImport->isVisibleTo(&clip));
    EXPECT_FALSE(clip.LabelSrcSize2->isVisibleTo(&clip));
    EXPECT_TRUE(clip.BOk->isEnabled());
    EXPECT_TRUE(clip.TempFile().endsWith(QLatin1String(".gif")));
    EXPECT_TRUE(fileBytes(clip.TempFile()).startsWith("GIF8"));
    EXPECT_FALSE(clip.AImageF->picture().empty());
    clip.BAnnullaClick();
  }
}

TEST_F(PictureDialogsTest, AClipboardBitmapBecomesAGifOrAJpegImage) {
  fillClipboard({{QStringLiteral("image/png"), pngOf(QSize(100, 50), Qt::green)}});
  TFimgFromClip clip(&pages.doc);
  clip.FormShow();
  // The estimated size of the bitmap: height x width x 2.
  EXPECT_EQ(clip.LabelSrcSize->text(), QStringLiteral("10000"));
  EXPECT_FALSE(clip.Equalita->isEnabled());
  clip.RBjpg->click();
  EXPECT_TRUE(clip.Equalita->isEnabled());
  EXPECT_FALSE(clip.CBtrans->isEnabled());
  const QString temp = clip.TempFile();
  ASSERT_TRUE(temp.endsWith(QLatin1String(".jpg")));
  const QByteArray jpeg = fileBytes(temp);
  EXPECT_TRUE(jpeg.startsWith("\xFF\xD8"));
  EXPECT_EQ(clip.LabelSize->text(), QString::number(jpeg.size()));
  clip.BOkClick();
  ASSERT_NE(clip.ResultImage, nullptr);
  ASSERT_TRUE(clip.FreshResultImage);
  EXPECT_EQ(clip.ResultImage->Record().i16(rec::picture::Width), 100);
  EXPECT_EQ(clip.ResultImage->Record().i16(rec::picture::Height), 50);
  EXPECT_EQ(clip.ResultImage->Record().i32(rec::picture::Transparent), -2);
  EXPECT_TRUE(QString::fromStdString(clip.ResultImage->GetFileName()).endsWith(QLatin1String(".jpg")));
  EXPECT_EQ(clip.ResultImage->ContentBytes(), jpeg);
  EXPECT_FALSE(QFileInfo::exists(temp));
}

// A picture pasted with a transparent ground keeps it, as one taken from the
// disk does: "Trasparente" starts checked for it, and the author may still
// uncheck it; an opaque picture starts unchecked.
TEST_F(PictureDialogsTest, AClipboardPictureKeepsItsOwnTransparency) {
  QImage logo(QSize(40, 30), QImage::Format_ARGB32);
  logo.fill(Qt::transparent);
  for (int y = 10; y < 20; ++y)
    for (int x = 10; x < 30; ++x) logo.setPixelColor(x, y, Qt::red);
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(logo.save(&buffer, "PNG"));
  }
  const auto corner = [](const QString& file) {
    const std::optional<TGraphic> gif = TGraphic::loadFromFile(file);
    return gif ? gif->image().convertToFormat(QImage::Format_ARGB32).pixelColor(0, 0) : QColor();
  };
  fillClipboard({{QStringLiteral("image/png"), png}});
  {
    TFimgFromClip clip(&pages.doc);
    clip.FormShow();
    EXPECT_TRUE(clip.CBtrans->isChecked());
    EXPECT_EQ(corner(clip.TempFile()).alpha(), 0);
    clip.CBtrans->click();
    EXPECT_FALSE(clip.CBtrans->isChecked());
    EXPECT_EQ(corner(clip.TempFile()).alpha(), 255);
    clip.CBtrans->click();
    clip.BOkClick();
    ASSERT_NE(clip.ResultImage, nullptr);
    EXPECT_EQ(clip.ResultImage->Record().i32(rec::picture::Transparent), -1);
  }
  fillClipboard({{QStringLiteral("image/png"), pngOf(QSize(40, 30), Qt::green)}});
  TFimgFromClip opaque(&pages.doc);
  opaque.FormShow();
  EXPECT_FALSE(opaque.CBtrans->isChecked());
  opaque.BAnnullaClick();
}

TEST_F(PictureDialogsTest, AClipboardMetafileIsKeptAsItIsOrDrawnAsABitmap) {
  const QByteArray emf = metafile_fixtures::shapesEmf();
  const QByteArray wmf = metafile_fixtures::mappedWmf();
  struct Case {
    const char* what;
    std::vector<std::pair<QString, QByteArray>> clipboard;
    QRadioButton* TFimgFromClip::*choice;
    const QByteArray* kept;
    const char* extension;
  } cases[] = {
      {"EMF", {{OfficeEmf, emf}, {OfficeWmf, wmf}}, &TFimgFromClip::RBemf, &emf, ".emf"},
      {"WMF", {{OfficeEmf, emf}, {OfficeWmf, wmf}}, &TFimgFromClip::RBwmf, &wmf, ".wmf"},
      {"WMF alone", {{QStringLiteral("image/wmf"), wmf}}, &TFimgFromClip::RBwmf, &wmf, ".wmf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fillClipboard(c.clipboard);
    TFimgFromClip clip(&pages.doc);
    clip.FormShow();
    const QString bitmapFile = clip.TempFile();
    (clip.*c.choice)->click();
    EXPECT_FALSE(QFileInfo::exists(bitmapFile));
    // Kept unconverted: no conversion to choose, its size in bytes shown.
    EXPECT_FALSE(clip.PanelImport->isVisibleTo(&clip));
    EXPECT_FALSE(clip.PanelTrans->isVisibleTo(&clip));
    EXPECT_TRUE(clip.LabelBy->isVisibleTo(&clip));
    EXPECT_EQ(clip.LabelSrcSize2->text(), QString::number(c.kept->size()));
    EXPECT_TRUE(clip.TempFile().endsWith(QLatin1String(c.extension)));
    EXPECT_EQ(fileBytes(clip.TempFile()), *c.kept);
    // The other format keeps the look of its kind: grey when not offered.
    for (QRadioButton* other : {clip.RBemf, clip.RBwmf}) {
      if (other == clip.*c.choice) continue;
      for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Disabled})
        EXPECT_EQ(other->palette().color(group, QPalette::WindowText),
                  QApplication::palette(other).color(group, QPalette::WindowText));
    }
    EXPECT_EQ(clip.AImageF->picture().width(), 96);
    EXPECT_EQ(clip.AImageF->picture().height(), 96);
    clip.BOkClick();
    ASSERT_NE(clip.ResultImage, nullptr);
    EXPECT_EQ(clip.result(), 1);
    EXPECT_TRUE(QString::fromStdString(clip.ResultImage->GetFileName()).endsWith(QLatin1String(c.extension)));
    EXPECT_EQ(clip.ResultImage->ContentBytes(), *c.kept);
    EXPECT_EQ(clip.ResultImage->Record().i16(rec::picture::Width), 96);
    // A metafile has no background of its own.
    EXPECT_EQ(clip.ResultImage->Record().i32(rec::picture::Transparent), -1);
    TAEHpicture* picture = clip.ResultImage->GetPicture();
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->graphic(), nullptr);
    EXPECT_EQ(picture->graphic()->kind(), GraphicKind::Metafile);
  }

  // Nothing but a metafile, taken as a bitmap: its drawing, on white.
  fillClipboard({{QStringLiteral("image/x-emf"), emf}});
  TFimgFromClip clip(&pages.doc);
  clip.FormShow();
  clip.RBemf->click();
  clip.RBbitmap->click();
  EXPECT_TRUE(clip.PanelImport->isVisibleTo(&clip));
  EXPECT_FALSE(clip.LabelBy->isVisibleTo(&clip));
  // The size shown for the source is the metafile's, once it was kept.
  EXPECT_EQ(clip.LabelSrcSize->text(), QString::number(emf.size()));
  ASSERT_NE(clip.AImageF->picture().graphic(), nullptr);
  const QImage drawn = clip.AImageF->picture().graphic()->image();
  EXPECT_EQ(drawn.size(), QSize(96, 96));
  EXPECT_EQ(drawn.pixelColor(0, 0), QColor(Qt::white));
  // What the metafile draws (on a transparent picture), laid on white.
  QImage reference(96, 96, QImage::Format_RGB32);
  reference.fill(Qt::white);
  {
    QPainter painter(&reference);
    painter.drawImage(0, 0, TGraphic::decode(emf, GraphicKind::Metafile)->image());
  }
  EXPECT_LT(metafile_fixtures::differingShare(drawn, reference, 16), 0.01);
  clip.BOkClick();
  ASSERT_NE(clip.ResultImage, nullptr);
  EXPECT_TRUE(QString::fromStdString(clip.ResultImage->GetFileName()).endsWith(QLatin1String(".gif")));
  EXPECT_TRUE(clip.ResultImage->ContentBytes().startsWith("GIF8"));
  EXPECT_EQ(clip.ResultImage->Record().i32(rec::picture::Transparent), -2);
}

TEST_F(PictureDialogsTest, AMetafileOverAHundredThousandBytesShowsItsFormatInRed) {
  for (const int size : {100000, 100002}) {
    SCOPED_TRACE(size);
    const QByteArray wmf = wmfOfSize(size);
    ASSERT_EQ(wmf.size(), size);
    fillClipboard({{QStringLiteral("image/x-wmf"), wmf}, {QStringLiteral("image/x-emf"), metafile_fixtures::shapesEmf()}});
    TFimgFromClip clip(&pages.doc);
    clip.FormShow();
    const QColor normal = clip.RBemf->palette().color(QPalette::WindowText);
    clip.RBwmf->click();
    EXPECT_EQ(clip.LabelSrcSize2->text(), QString::number(size));
    EXPECT_EQ(clip.RBwmf->palette().color(QPalette::WindowText) == QColor(Qt::red), size > 100000);
    EXPECT_EQ(clip.RBemf->palette().color(QPalette::WindowText), normal);
    // The other format saved: the red goes.
    clip.RBemf->click();
    EXPECT_EQ(clip.RBwmf->palette().color(QPalette::WindowText), normal);
  }
}

TEST_F(PictureDialogsTest, AClipboardWithoutAPictureLeavesOkDisabled) {
  fillClipboard({{QStringLiteral("text/plain"), "solo testo"}, {QStringLiteral("image/x-emf"), "non un metafile"}});
  TFimgFromClip clip(&pages.doc);
  clip.FormShow();
  EXPECT_FALSE(clip.PanelWarn->isVisibleTo(&clip));
  EXPECT_FALSE(clip.BOk->isEnabled());
  EXPECT_TRUE(clip.TempFile().isEmpty());
  clip.BOkClick();
  EXPECT_EQ(clip.ResultImage, nullptr);
  EXPECT_TRUE(messages.boxes().empty());
}

// A picture on the clipboard that cannot be read is told, instead of an
// empty dialog with OK disabled and no word of why.
TEST_F(PictureDialogsTest, AClipboardPictureThatCannotBeReadIsTold) {
  for (const char* format : {"image/png", "image/jpeg"}) {
    SCOPED_TRACE(format);
    messages.clear();
    fillClipboard({{QString::fromLatin1(format), "not a picture at all"}});
    TFimgFromClip clip(&pages.doc);
    clip.FormShow();
    EXPECT_FALSE(clip.BOk->isEnabled());
    EXPECT_TRUE(clip.TempFile().isEmpty());
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_TRUE(messages.boxes()[0].text.startsWith(QStringLiteral("Immagine non valida negli appunti")))
        << messages.boxes()[0].text.toStdString();
  }
}

// --- the launcher ----------------------------------------------------------------------------------

TEST_F(PictureDialogsTest, PluginsGetTheirArgumentsAsWritten) {
  PluginTextLook look;
  look.FontName = QStringLiteral("Times New Roman");
  look.FontSize = 12;
  look.FontColor = 0x0000FF;  // red, as the document keeps colours
  look.Background = 0xFFFFFF;
  look.Bold = true;
  const QString parameters = ImagePluginParameters(QStringLiteral("/mode=3"), look);
  EXPECT_TRUE(parameters.endsWith(QLatin1Char(' ')));
  EXPECT_EQ(PluginArguments(parameters, QStringLiteral("/t/pippo.gif")),
            (QStringList{QStringLiteral("/mode=3"), QStringLiteral("/Icaption=TestTextPleaseDisregard"),
                         QStringLiteral("/Ifont=Times New Roman"), QStringLiteral("/Isize=12"),
                         QStringLiteral("/Icolor=#FF0000"), QStringLiteral("/Ibg=#FFFFFF"), QStringLiteral("/Ib=1"),
                         QStringLiteral("/Ii=0"), QStringLiteral("/t/pippo.gif")}));
  // A data file without parameters is not passed; parameters alone are.
  EXPECT_TRUE(PluginArguments(QString(), QStringLiteral("/t/pippo.gif")).isEmpty());
  EXPECT_EQ(PluginArguments(QStringLiteral("/a \"b c\""), QString()),
            (QStringList{QStringLiteral("/a"), QStringLiteral("b c")}));

  testing_support::LaunchRecorder launched;
  TProcessWait* wait = StartPlugin(QStringLiteral("/opt/plug in/effetto"), QStringLiteral("/x"),
                                   QStringLiteral("/t/pippo.gif"), {});
  ASSERT_NE(wait, nullptr);
  ASSERT_EQ(launched.started.size(), 1u);
  EXPECT_EQ(launched.started[0].program, QStringLiteral("/opt/plug in/effetto"));
  EXPECT_EQ(launched.started[0].arguments, (QStringList{QStringLiteral("/x"), QStringLiteral("/t/pippo.gif")}));
  EXPECT_EQ(wait->WorkingFolder, QStringLiteral("/t"));
  wait->Finish(0);
  EXPECT_EQ(StartPlugin(QString(), QStringLiteral("/x"), QString(), {}), nullptr);
}

TEST_F(PictureDialogsTest, ADebugPluginShowsItsCommandInsteadOfRunning) {
  testing_support::LaunchRecorder launched;
  TFimmagini chooser(&pages.doc);
  chooser.ImagePlugins = {{QStringLiteral("Prova"), QStringLiteral("Debug"), QStringLiteral("/p")}};
  bool windowShown = false;
  chooser.EditWindowHook = [&](TFeditImg&) {
    windowShown = true;
    return 2;
  };
  chooser.RunImagePlugin(0);
  EXPECT_FALSE(windowShown);
  EXPECT_TRUE(launched.started.empty());
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_TRUE(messages.boxes()[0].text.startsWith(QStringLiteral("Debug | /p /Icaption=")));
}

TEST_F(PictureDialogsTest, TheExchangeFolderIsPrivate) {
  TAEHoggetto* image = registeredImage(picture(QStringLiteral("rosso.jpg")));
  testing_support::LaunchRecorder launched;
  WriteSubOption(QStringLiteral("ext\\.jpg"), QStringLiteral("comp"), QStringLiteral("3"));
  WriteSubOption(QStringLiteral("ext\\.jpg"), QStringLiteral("appPath"), QStringLiteral("/usr/bin/editor prova"));
  TFeditImg window(&pages.doc);
  window.Mode = 0;
  window.TargetImage = image;
  window.FormShow();
  window.BokClick();
  ASSERT_EQ(launched.started.size(), 1u);
  // The program path is one argument, blanks and all; the file is the next.
  EXPECT_EQ(launched.started[0].program, QStringLiteral("/usr/bin/editor prova"));
  EXPECT_EQ(launched.started[0].arguments, QStringList{window.DataFile});
  const QFileInfo exchange(window.DataFile);
  EXPECT_TRUE(exchange.exists());
  const QFileDevice::Permissions mode = QFile::permissions(exchange.absolutePath());
  const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  EXPECT_EQ(mode & others, QFileDevice::Permissions());
  EXPECT_EQ(mode & QFileDevice::WriteOwner, QFileDevice::WriteOwner);
  EXPECT_TRUE(window.BApplica->isEnabled());
  window.BannullaClick();
  EXPECT_EQ(window.result(), 2);
  EXPECT_FALSE(QFileInfo::exists(exchange.filePath()));
}

// --- the external-program window with a real program --------------------------------------------------

// A program that cannot be started is named, so that the author sees which
// setting to correct; only when no program is set at all does the author
// learn where to set one.
TEST_F(PictureDialogsTest, AProgramThatDoesNotStartIsNamed) {
  const QString missing = path(QStringLiteral("manca/editor"));
  const QString notProgram = picture(QStringLiteral("nonprogramma.png"));
  TAEHoggetto* image = registeredImage(picture(QStringLiteral("rosso.jpg")));
  const struct {
    int mode;
    QString program;  // the editor of ".jpg" in mode 0, the plug-in otherwise
    QString shown;    // how the message begins
    bool options;     // it sends the author to the program options
  } cases[] = {
      {0, missing, QStringLiteral("Impossibile avviare il programma: ") + missing, true},
      {0, notProgram, QStringLiteral("Impossibile avviare il programma: ") + notProgram, true},
      {0, QString(), QStringLiteral("Dovresti definire l'editor"), true},
      // A plug-in's program is not set in the options.
      {4, missing, QStringLiteral("Impossibile avviare il programma: ") + missing, false},
      {4, QString(), QStringLiteral("Dovresti definire l'editor"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    SCOPED_TRACE(c.program.toStdString());
    messages.clear();
    WriteSubOption(QStringLiteral("ext\\.jpg"), QStringLiteral("comp"), QStringLiteral("3"));
    WriteSubOption(QStringLiteral("ext\\.jpg"), QStringLiteral("appPath"), c.mode == 0 ? c.program : QString());
    TFeditImg window(&pages.doc);
    window.Mode = c.mode;
    window.TargetImage = c.mode == 0 ? image : nullptr;
    window.Program = c.mode == 0 ? QString() : c.program;
    window.Parameters = QStringLiteral("/x");
    window.FormShow();
    window.BokClick();
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts()[0].startsWith(c.shown)) << boxTexts()[0].toStdString();
    EXPECT_EQ(boxTexts()[0].contains(QStringLiteral("Opzioni")), c.options) << boxTexts()[0].toStdString();
    // The window is ready for another try.
    EXPECT_TRUE(window.Bok->isEnabled());
    EXPECT_FALSE(window.BApplica->isEnabled());
  }
}


// The window a plug-in runs in shows its caption whole: without its choice
// it was only as wide as its buttons, and the title bar cut the caption
// ("Edit grafico ...n").
TEST_F(PictureDialogsTest, ThePluginWindowShowsItsWholeCaption) {
  const QString program = QGuiApplication::applicationDisplayName();
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Quillory"));
  for (int mode : {2, 3, 6}) {
    SCOPED_TRACE(mode);
    TFeditImg window(&pages.doc);
    window.Mode = mode;
    window_layout::showDefault(window);
    QFont bold = window.font();
    bold.setBold(true);
    const QString caption = window.windowTitle() + QStringLiteral(" — Quillory");
    EXPECT_GE(window.width(), QFontMetrics(bold).horizontalAdvance(caption)) << caption.toStdString();
  }
  QGuiApplication::setApplicationDisplayName(program);
}

TEST_F(PictureDialogsTest, AnImagePluginsOutputComesBackAsAPicture) {
  const QString made = picture(QStringLiteral("fatto.gif"), QSize(12, 8));
  const QString plugin = script(QStringLiteral("plugin.sh"),
                                QStringLiteral("for a; do last=$a; done\ncp '%1' \"$last\"").arg(made));
  const int before = images();
  TFeditImg window(&pages.doc);
  window.Mode = 4;
  window.Program = plugin;
  window.Parameters = QStringLiteral("/x");
  EXPECT_EQ(runUntilDone(window), 1);
  ASSERT_NE(window.ResultImage, nullptr);
  EXPECT_TRUE(window.ResultImage->Registered());
  EXPECT_EQ(window.ResultImage->Record().i16(rec::picture::Width), 12);
  EXPECT_EQ(images(), before + 1);
  EXPECT_EQ(QFileInfo(window.DataFile).fileName(), QStringLiteral("pippo.gif"));
  EXPECT_FALSE(QFileInfo::exists(window.DataFile));
}

TEST_F(PictureDialogsTest, AProgramThatLeavesNoPictureIsAFailureToldOnce) {
  struct Case {
    const char* name;
    const char* body;
    const char* message;
  };
  const Case cases[] = {
      {"no file", "exit 0", "Il programma non ha restituito nulla: pippo.gif"},
      {"an empty file", "for a; do last=$a; done\n: > \"$last\"", "Il programma non ha restituito nulla: pippo.gif"},
      {"no picture", "for a; do last=$a; done\necho rotto > \"$last\"", "Immagine non valida: pippo.gif"},
      // The author learns that the plug-in failed, not that it had nothing to give.
      {"an error", "echo 'font mancante' >&2\nexit 3",
       "Il programma è terminato con un errore (codice 3) senza restituire nulla: "},
  };
  const int before = images();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    const QString plugin = script(QStringLiteral("niente.sh"), QString::fromLatin1(c.body));
    TFeditImg window(&pages.doc);
    window.Mode = 4;
    window.Program = plugin;
    window.Parameters = QStringLiteral("/x");
    EXPECT_EQ(runUntilDone(window), 2);
    EXPECT_EQ(window.ResultImage, nullptr);
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_TRUE(messages.boxes()[0].text.startsWith(QString::fromUtf8(c.message))) << messages.boxes()[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(window.DataFile));
  }
  EXPECT_EQ(images(), before);
}

TEST_F(PictureDialogsTest, AnEditorThatReturnsAtOnceIsWaitedForThroughItsFile) {
  TAEHoggetto* image = registeredImage(picture(QStringLiteral("rosso.jpg"), QSize(40, 20)));
  const QString bigger = picture(QStringLiteral("grande.jpg"), QSize(64, 48));
  // A single-instance editor: hands the file over and ends at once.
  const QString editor = script(QStringLiteral("editor.sh"), QStringLiteral("exit 0"));
  WriteSubOption(QStringLiteral("ext\\.jpg"), QStringLiteral("comp"), QStringLiteral("3"));
  WriteSubOption(QStringLiteral("ext\\.jpg"), QStringLiteral("appPath"), editor);

  TFeditImg window(&pages.doc);
  window.Mode = 0;
  window.TargetImage = image;
  window.RGtipoM->SetItemIndex(1);
  int result = -1;
  QObject::connect(&window, &QDialog::finished, [&result](int r) { result = r; });
  window.FormShow();
  window.BokClick();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.WatchingExchangeFile(); }, 10000));
  EXPECT_EQ(result, -1);
  EXPECT_TRUE(window.BApplica->isEnabled());

  // The author saves in the editor: the window takes the file.
  QFile::remove(window.DataFile);
  ASSERT_TRUE(QFile::copy(bigger, window.DataFile));
  ASSERT_TRUE(QTest::qWaitFor([&] { return result >= 0; }, 10000));
  EXPECT_EQ(result, 1);
  EXPECT_EQ(image->Record().i16(rec::picture::Width), 64);
}

// Every use of a picture edited in its editor shows what the editor saved,
// and the picture stays the album's entry it was: the name the author gave
// it, the file name it came with and its zones are kept (the editor worked
// on a copy under a temporary name, which is no name of the author's).
TEST_F(PictureDialogsTest, APictureEditedEverywhereKeepsItsNameAndZones) {
  TAEHoggetto* image = registeredImage(picture(QStringLiteral("rosso.jpg"), QSize(40, 20)));
  image->SetName("Logo aziendale");
  image->Record().setI32(rec::picture::Zones, 7);
  const std::string fileName = image->GetFileName();
  // Shown once: the picture's data now stands in the temporary folder under its file name.
  ASSERT_NE(image->GetPicture(), nullptr);
  const QString bigger = picture(QStringLiteral("grande.jpg"), QSize(64, 48));
  const QString editor = script(QStringLiteral("editor.sh"), QStringLiteral("cp '%1' \"$1\"").arg(bigger));
  WriteSubOption(QStringLiteral("ext\\.jpg"), QStringLiteral("comp"), QStringLiteral("3"));
  WriteSubOption(QStringLiteral("ext\\.jpg"), QStringLiteral("appPath"), editor);

  TFeditImg window(&pages.doc);
  window.Mode = 0;
  window.TargetImage = image;
  window.RGtipoM->SetItemIndex(1);
  EXPECT_EQ(runUntilDone(window), 1);
  EXPECT_EQ(image->Record().i16(rec::picture::Width), 64);
  EXPECT_EQ(image->GetName(), "Logo aziendale");
  EXPECT_EQ(image->GetFileName(), fileName);
  EXPECT_EQ(image->Record().i32(rec::picture::Zones), 7);
  EXPECT_EQ(images(), 1);
}

// A picture whose edit came back in another format (the bitmap a plug-in
// left, taken as a GIF) still shows: its kept file name takes the new
// format's extension, the one the picture is read by, and stays a name no
// other file of the hypertext holds.
TEST_F(PictureDialogsTest, APictureEditedIntoAnotherFormatStillShows) {
  const struct {
    const char* taken;     // a file name another picture holds already
    const char* expected;  // the edited picture's file name afterwards
  } cases[] = {{nullptr, "rosso.gif"}, {"rosso.gif", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.taken ? c.taken : "-");
    PagesDocument document;
    TAEHoggetto* image = aeh::ImportImage(document.doc, picture(QStringLiteral("rosso.png"), QSize(40, 20)));
    ASSERT_NE(image, nullptr);
    if (c.taken) {
      ASSERT_NE(aeh::ImportImage(document.doc, picture(QString::fromLatin1(c.taken), QSize(8, 8))), nullptr);
    }
    const QString edited = picture(QStringLiteral("modificato.gif"), QSize(64, 48));
    aeh::FactoryResult made = aeh::MakeImageObject(document.doc, edited, false, 48, 64);
    ASSERT_TRUE(made);
    ASSERT_TRUE(TakeEditedPicture(*image, std::move(made.fresh), made.existing));
    const std::string fileName = image->GetFileName();
    if (c.expected) {
      EXPECT_EQ(fileName, c.expected);
    }
    EXPECT_TRUE(QString::fromStdString(fileName).endsWith(QLatin1String(".gif"))) << fileName;
    if (c.taken) {
      EXPECT_NE(fileName, c.taken);
    }
    const TAEHpicture* shown = image->GetPicture();
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->empty());
    EXPECT_EQ(shown->width(), 64);
  }
}

TEST_F(PictureDialogsTest, AnEditorThatFailsWithoutSavingIsToldAndNotWaitedFor) {
  TAEHoggetto* image = registeredImage(picture(QStringLiteral("rosso.jpg"), QSize(40, 20)));
  const struct {
    const char* body;
    const char* told;  // how the message goes on after its beginning
  } cases[] = {
      {"exit 3", " (codice 3) senza modificare l'immagine: "},
      {"kill -SEGV $$", " senza modificare l'immagine: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    messages.clear();
    const QString editor = script(QStringLiteral("guasto.sh"), QString::fromLatin1(c.body));
    WriteSubOption(QStringLiteral("ext\\.jpg"), QStringLiteral("comp"), QStringLiteral("3"));
    WriteSubOption(QStringLiteral("ext\\.jpg"), QStringLiteral("appPath"), editor);
    TFeditImg window(&pages.doc);
    window.Mode = 0;
    window.TargetImage = image;
    int result = -1;
    QObject::connect(&window, &QDialog::finished, [&result](int r) { result = r; });
    window.FormShow();
    window.BokClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.boxes().empty(); }, 10000));
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_EQ(boxTexts()[0], QStringLiteral("Il programma è terminato con un errore") + QString::fromUtf8(c.told) + editor);
    // Not waiting for a save, and ready for another try.
    EXPECT_FALSE(window.WatchingExchangeFile());
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(window.Bok->isEnabled());
    EXPECT_FALSE(window.BApplica->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(window.DataFile));
  }
  EXPECT_EQ(image->Record().i16(rec::picture::Width), 40);
}

// With no program set for the extension the desktop's program for the type
// edits the picture, started as its open command says: a launcher needs the
// words after the program ("flatpak run <app> %U"), and the file goes in
// place of the file code, or last when the command has none.
TEST_F(PictureDialogsTest, TheDesktopsEditorRunsWithItsWholeOpenCommand) {
  QTemporaryDir xdg;
  // The desktop's settings for this test alone: put back however it ends.
  struct SavedEnvironment {
    std::vector<std::pair<const char*, QByteArray>> values;
    ~SavedEnvironment() {
      for (const auto& [name, value] : values) qputenv(name, value);
    }
  } saved;
  for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) saved.values.emplace_back(name, qgetenv(name));
  qputenv("HOME", QFile::encodeName(xdg.path()));
  qputenv("XDG_DATA_HOME", QFile::encodeName(xdg.filePath(QStringLiteral(".local/share"))));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(xdg.filePath(QStringLiteral(".config"))));
  ASSERT_TRUE(QDir().mkpath(xdg.filePath(QStringLiteral(".local/share/applications"))));
  ASSERT_TRUE(QDir().mkpath(xdg.filePath(QStringLiteral(".config"))));
  auto writeText = [](const QString& file, const QString& text) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
  };
  writeText(xdg.filePath(QStringLiteral(".config/mimeapps.list")),
            QStringLiteral("[Default Applications]\nimage/jpeg=fotoed.desktop\n"));

  const QString bigger = picture(QStringLiteral("grande.jpg"), QSize(64, 48));
  const struct {
    const char* exec;  // after the program
    const char* check; // what the program asks of its arguments
  } cases[] = {
      {"run org.example.Foto %U", "[ \"$1\" = run ] && [ \"$2\" = org.example.Foto ] && [ $# = 3 ] || exit 2; f=\"$3\""},
      {"--modifica", "[ \"$1\" = --modifica ] && [ $# = 2 ] || exit 2; f=\"$2\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exec);
    messages.clear();
    TAEHoggetto* image = registeredImage(picture(QStringLiteral("rosso.jpg"), QSize(40, 20)));
    const QString editor = script(QStringLiteral("fotoed.sh"),
                                  QString::fromLatin1(c.check) + QStringLiteral("\ncp '%1' \"$f\"").arg(bigger));
    writeText(xdg.filePath(QStringLiteral(".local/share/applications/fotoed.desktop")),
              QStringLiteral("[Desktop Entry]\nType=Application\nName=Foto\nExec=%1 %2\nMimeType=image/jpeg;\n")
                  .arg(editor, QString::fromLatin1(c.exec)));
    TFeditImg window(&pages.doc);
    window.Mode = 0;
    window.TargetImage = image;
    window.RGtipoM->SetItemIndex(1);
    EXPECT_EQ(runUntilDone(window), 1);
    EXPECT_EQ(boxTexts(), QStringList());
    EXPECT_EQ(image->Record().i16(rec::picture::Width), 64);
  }
}

TEST_F(PictureDialogsTest, ApplyTakesTheFileOfAnEditorThatReturned) {
  TAEHoggetto* image = registeredImage(picture(QStringLiteral("rosso.jpg"), QSize(40, 20)));
  const QString bigger = picture(QStringLiteral("grande.jpg"), QSize(64, 48));
  const QString editor = script(QStringLiteral("editor.sh"), QStringLiteral("exit 0"));
  WriteSubOption(QStringLiteral("ext\\.jpg"), QStringLiteral("comp"), QStringLiteral("3"));
  WriteSubOption(QStringLiteral("ext\\.jpg"), QStringLiteral("appPath"), editor);
  auto instance = aeh::AddImmagineNew(pages.doc, image);
  ASSERT_TRUE(instance);

  TFeditImg window(&pages.doc);
  window.Mode = 0;
  window.TargetImage = image;
  window.TargetInstance = instance.get();
  window.RGtipoM->SetItemIndex(0);
  window.FormShow();
  window.BokClick();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.WatchingExchangeFile(); }, 10000));
  // The author saves in the editor and presses Apply at once.
  QFile::remove(window.DataFile);
  ASSERT_TRUE(QFile::copy(bigger, window.DataFile));
  window.BApplicaClick();
  EXPECT_EQ(window.result(), 1);
  // "questa immagine": the instance shows a new picture, the old one stays.
  const std::int32_t shown = instance->Record().i32(rec::instance::Picture);
  EXPECT_NE(shown, image->Index());
  TAEHoggetto* now = aeh::ObjectAt(pages.doc, static_cast<int>(TOggettiHel::immagine), shown);
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->Record().i16(rec::picture::Width), 64);
  EXPECT_EQ(now->GetName(), image->GetName());
  EXPECT_EQ(image->Record().i16(rec::picture::Width), 40);
}

TEST_F(PictureDialogsTest, ALinkPluginRewritesTheLinkText) {
  // The plug-in reads and writes its files in UTF-8, the system's encoding;
  // the link keeps its text in the document's code page.
  const QString plugin = script(QStringLiteral("link.sh"),
                                QStringLiteral("for a; do last=$a; done\n"
                                               "grep -q 'vecchio è' \"$last\" || echo 'non UTF-8' > \"$last\"\n"
                                               "old=$(cat \"$last\")\n"
                                               "printf 'nuovo %s\\r\\n\\r\\n' \"$old\" > \"$last\"\n"
                                               "printf 'città' > \"${last%.txt}.psc\""));
  const int codePage = aeh::TextCodePage(pages.doc);
  TFeditImg window(&pages.doc);
  window.Mode = 6;
  window.Program = plugin;
  window.Parameters = QStringLiteral("/x");
  window.PluginName = QStringLiteral("Mappa");
  auto link = std::make_unique<TAEHoggetto>();
  link->SetKind(TOggettiHel::speclink);
  link->SetDocument(&pages.doc);
  link->Clear();
  link->InitDefaults();
  link->SetContent(WritePluginLinkData(QStringLiteral("Mappa"), {QStringLiteral("vecchio è"), QString()}, codePage));
  EXPECT_EQ(link->ContentBytes(), QByteArray("Mappa\r\n\r\nvecchio \xe8\r\n$$qorv-heads$$"));
  window.LinkObject = TAEHoggetto::RegisterInSet(std::move(link));
  EXPECT_EQ(runUntilDone(window), 1);
  EXPECT_EQ(window.LinkObject->ContentBytes(),
            QByteArray("Mappa\r\n\r\nnuovo vecchio \xe8\r\n$$qorv-heads$$\r\ncitt\xe0"));
  EXPECT_EQ(window.LinkObject->Subtype(), 10);
  const PluginLinkText back = ReadPluginLinkData(window.LinkObject->ContentBytes(), codePage);
  EXPECT_EQ(back.Text, QStringLiteral("nuovo vecchio è"));
  EXPECT_EQ(back.Heads, QStringLiteral("città"));
}

} // namespace

// The disk list of the chooser, as the program starts (no folder monitor):
// each picture file shows its type in the "Tipo" column.
TEST_F(PictureDialogsTest, TheDiskListShowsEachPicturesType) {
  const ScopedOverride notMonitoring(FolderMonitor, 0);
  QDir(folder.path()).mkdir(QStringLiteral("disco"));
  const QStringList names = {"a.gif", "b.jpg", "c.jpeg", "d.bmp", "f.png"};
  for (const QString& name : names) picture(QStringLiteral("disco/") + name);
  QFile wmf(path(QStringLiteral("disco/e.wmf")));
  ASSERT_TRUE(wmf.open(QIODevice::WriteOnly));
  wmf.write(metafile_fixtures::mappedWmf());
  wmf.close();
  WriteOption(QStringLiteral("ImageFromDisk"), path(QStringLiteral("disco")));
  TFimmagini chooser(&pages.doc);
  chooser.FormShow();
  chooser.PageControl1->setCurrentWidget(chooser.TSdisco);
  TQoFileListView& list = *chooser.FileListF;
  ASSERT_EQ(list.ItemCount(), 6);
  QAbstractItemModel* model = list.ReportView()->model();
  ASSERT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Tipo"));
  for (int row = 0; row < list.ItemCount(); ++row) {
    const QString name = model->index(row, 0).data().toString();
    SCOPED_TRACE(name.toStdString());
    const QString type = model->index(row, 2).data().toString();
    EXPECT_FALSE(type.isEmpty());
    EXPECT_EQ(type, QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension).comment());
  }
  chooser.BAnnullaClick();
}
