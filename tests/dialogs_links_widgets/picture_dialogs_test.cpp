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
#include "document/record_layout.h"
#include "document/widgets/object_list_view.h"
#include "foundation/graphic.h"
#include "foundation/option_store.h"
#include "foundation/shared_timer.h"
#include "foundation/widgets/file_list_view.h"
#include "frame_set_fixtures.h"
#include "test_support.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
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

TEST_F(PictureDialogsTest, ChangingTabsDisablesOkAndVisitedFoldersAreKept) {
  registeredImage(picture(QStringLiteral("rosso.jpg")));
  QDir(folder.path()).mkdir(QStringLiteral("disco"));
  WriteOption(QStringLiteral("ImageFromDisk"), path(QStringLiteral("disco")));
  {
    TFimmagini chooser(&pages.doc);
    chooser.FormShow();
    chooser.AEHListViewImg->setCurrentItem(chooser.AEHListViewImg->topLevelItem(0));
    EXPECT_TRUE(chooser.BOk->isEnabled());
    chooser.PageControl1->setCurrentWidget(chooser.TSdisco);
    EXPECT_FALSE(chooser.BOk->isEnabled());
    EXPECT_EQ(QDir(chooser.FileListF->Directory()), QDir(path(QStringLiteral("disco"))));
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
  chooser.BAnnullaClick();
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

TEST_F(PictureDialogsTest, AClipboardPictureBecomesAnImage) {
  TFimgFromClip clip(&pages.doc);
  QImage image(100, 50, QImage::Format_RGB32);
  image.fill(Qt::green);
  clip.ClipboardHook = [&] { return image; };
  clip.FormShow();
  EXPECT_EQ(clip.LabelSrcSize->text(), QStringLiteral("10000"));
  const QString temp = clip.TempFile();
  ASSERT_TRUE(QFileInfo::exists(temp));
  clip.BOkClick();
  ASSERT_NE(clip.ResultImage, nullptr);
  ASSERT_TRUE(clip.FreshResultImage);
  EXPECT_EQ(clip.ResultImage->Record().i16(rec::picture::Width), 100);
  EXPECT_FALSE(QFileInfo::exists(temp));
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

TEST_F(PictureDialogsTest, AProgramThatLeavesNoOutputIsAFailure) {
  const QString plugin = script(QStringLiteral("niente.sh"), QStringLiteral("exit 0"));
  TFeditImg window(&pages.doc);
  window.Mode = 4;
  window.Program = plugin;
  window.Parameters = QStringLiteral("/x");
  EXPECT_EQ(runUntilDone(window), 2);
  EXPECT_EQ(window.ResultImage, nullptr);
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_TRUE(messages.boxes()[0].text.startsWith(QStringLiteral("Il programma non ha restituito nulla")));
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
  EXPECT_EQ(image->Record().i16(rec::picture::Width), 40);
}

TEST_F(PictureDialogsTest, ALinkPluginRewritesTheLinkText) {
  const QString plugin = script(QStringLiteral("link.sh"),
                                QStringLiteral("for a; do last=$a; done\n"
                                               "old=$(cat \"$last\")\n"
                                               "printf 'nuovo %s\\r\\n\\r\\n' \"$old\" > \"$last\"\n"
                                               "printf 'script' > \"${last%.txt}.psc\""));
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
  link->SetContent(WritePluginLinkData(QStringLiteral("Mappa"), {QStringLiteral("vecchio"), QString()}));
  window.LinkObject = TAEHoggetto::RegisterInSet(std::move(link));
  EXPECT_EQ(runUntilDone(window), 1);
  EXPECT_EQ(window.LinkObject->ContentBytes(), QByteArray("Mappa\r\n\r\nnuovo vecchio\r\n$$qorv-heads$$\r\nscript"));
  EXPECT_EQ(window.LinkObject->Subtype(), 10);
  const PluginLinkText back = ReadPluginLinkData(window.LinkObject->ContentBytes());
  EXPECT_EQ(back.Text, QStringLiteral("nuovo vecchio"));
  EXPECT_EQ(back.Heads, QStringLiteral("script"));
}

} // namespace
