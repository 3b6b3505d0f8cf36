// The dialogs as the reader builds them: the about box that an installed
// publication turns into its splash picture, the print dialog without the
// page order, a plug-in link opened at once without its window, the file
// window without its program options; the reader's first print sets up the
// printer and prints.

#include "reader_fixture.h"

#include "dialogs/links/widgets/about_box.h"
#include "dialogs/links/widgets/file_links.h"
#include "dialogs/links/widgets/print_dialog.h"
#include "document/widgets/object_list_view.h"
#include "editor/widgets/frames/floating_view.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/object_views/form_button_views.h"
#include "editor/widgets/object_views/object_view.h"
#include "editor/widgets/object_views/picture_view.h"
#include "foundation/scoped_override.h"
#include "foundation/widgets/page_setup_dialog.h"
#include "metafile_fixtures.h"
#include "printed_pdf.h"
#include "../foundation/modal_dialogs.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTabWidget>
#include <utility>

namespace {

using namespace reader_testing;

// A reader that never printed, in a fresh home without a documents folder:
// its printer prints nowhere yet. Home and printer come back at the end.
class FreshPrintingHome {
 public:
  explicit FreshPrintingHome(QPrinter* printer)
      : printer_(printer), before_(printer->outputFileName()), previousHome_(qgetenv("HOME")),
        previousConfigHome_(qgetenv("XDG_CONFIG_HOME")) {
    qputenv("HOME", QFile::encodeName(home_.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.filePath(".config")));
    printer_->setOutputFileName(QString());
  }
  ~FreshPrintingHome() {
    printer_->setOutputFileName(before_);
    qputenv("HOME", previousHome_);
    if (previousConfigHome_.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", previousConfigHome_);
  }
  FreshPrintingHome(const FreshPrintingHome&) = delete;
  FreshPrintingHome& operator=(const FreshPrintingHome&) = delete;
  QString filePath(const QString& name) const { return QDir(home_.path()).filePath(name); }

 private:
  QTemporaryDir home_;
  QPrinter* printer_;
  QString before_;
  QByteArray previousHome_, previousConfigHome_;
};

class ReaderDialogsTest : public ReaderFixture {
 protected:
  void installList(const QByteArray& options) {
    QFile list(QDir(programFolder()).filePath("install.lst"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("[Options]\r\n" + options + "\r\n");
  }
};

} // namespace

TEST_F(ReaderDialogsTest, TheInstallListNamesTheSplashPicture) {
  {
    TFabout about(nullptr, true);
    about.ApplyReaderSplash(programFolder());
    about.show();
    EXPECT_FALSE(about.SplashPicture);
    EXPECT_TRUE(about.ImageOxel->isVisible());
    EXPECT_TRUE(about.findChild<QLabel*>("LabelTitle")->isVisible());
  }
  // A picture that is missing: a white splash with an empty picture area,
  // and no message.
  installList("SplashScreen=manca.jpg");
  {
    TFabout about(nullptr, true);
    about.ApplyReaderSplash(programFolder());
    about.show();
    EXPECT_TRUE(about.SplashPicture);
    EXPECT_FALSE(about.ImageOxel->isVisible());
    EXPECT_FALSE(about.labelv->isVisible());
    EXPECT_TRUE(about.ImageSS->pixmap().isNull());
    EXPECT_EQ(about.palette().color(QPalette::Window), QColor(Qt::white));
  }
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(QDir(programFolder()).filePath("avvio.png")));
  installList("splashscreen=avvio.png");
  TFabout about(nullptr, true);
  about.ApplyReaderSplash(programFolder());
  about.show();
  EXPECT_FALSE(about.ImageSS->pixmap().isNull());
  // The publication's picture shows without the program's title written
  // over it.
  for (const char* name : {"LabelTitle", "LabelSubtitle"})
    EXPECT_FALSE(about.findChild<QLabel*>(name)->isVisible()) << name;
  // A metafile, which the CD builder offers among the pictures, shows too.
  for (const auto& [name, bytes] : {std::pair{"avvio.wmf", metafile_fixtures::mappedWmf()},
                                    std::pair{"Avvio.EMF", metafile_fixtures::shapesEmf()}}) {
    SCOPED_TRACE(name);
    QFile file(QDir(programFolder()).filePath(QLatin1String(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    installList("splashscreen=" + QByteArray(name));
    TFabout metafile(nullptr, true);
    metafile.ApplyReaderSplash(programFolder());
    EXPECT_FALSE(metafile.ImageSS->pixmap().isNull());
  }
  // A name that leaves the reader's folder shows nothing.
  installList("splashscreen=..\\..\\avvio.png");
  TFabout outside(nullptr, true);
  outside.ApplyReaderSplash(programFolder());
  EXPECT_TRUE(outside.ImageSS->pixmap().isNull());
  EXPECT_TRUE(script.boxes().empty());
}

TEST_F(ReaderDialogsTest, ThePrintDialogShowsOnlyItsPrintTab) {
  auto form = start({hypertext("stampa.aeh", 2)});
  TFprint dialog(PageChoiceHost{form->mainAEHset, form->Editor}, {}, form.get());
  dialog.show();
  settle();
  QTabWidget* tabs = dialog.PageControl1;
  EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(dialog.TSordine)));
  EXPECT_TRUE(tabs->isTabVisible(tabs->indexOf(dialog.TSstampa)));
  EXPECT_FALSE(dialog.BScegli->isVisibleTo(&dialog));
  EXPECT_FALSE(dialog.SpeedButton2->isVisibleTo(&dialog));
  EXPECT_FALSE(dialog.AEHListView1->isVisibleTo(&dialog));
  EXPECT_EQ(dialog.AEHListView1->topLevelItemCount(), 0);
  // Every page in the default order still goes to the list.
  dialog.BtutteClick();
  EXPECT_EQ(dialog.PagScelte->topLevelItemCount(), 2);
  dialog.close();
}

TEST_F(ReaderDialogsTest, APluginLinkOpensItsTextWithoutAWindow) {
  auto form = start({hypertext("plug.aeh", 1)});
  auto plugin = [&](const QByteArray& stream) {
    TAEHoggetto* link = addObject(*form->mainAEHset, TOggettiHel::speclink);
    link->SetContent(stream);
    return link;
  };
  bool shown = false;
  OpenLinkPlugin(plugin("Mappe\r\n\r\nhttp://www.esempio.it/\r\nmappa.htm\r\n$$qorv-heads$$\r\nnon io\r\n"),
                 [&](TFlinkPlugin&) { return shown = true; });
  EXPECT_FALSE(shown);
  EXPECT_EQ(launched.opened, QStringList{"http://www.esempio.it/mappa.htm"});
  // An empty link text opens nothing.
  OpenLinkPlugin(plugin("Mappe\r\n\r\n$$qorv-heads$$\r\n"));
  EXPECT_EQ(launched.opened.size(), 1);
  EXPECT_TRUE(script.boxes().empty());
}

TEST_F(ReaderDialogsTest, APictureIsSavedWhereTheReaderChooses) {
  const QString document = folder.filePath("mappa.aeh");
  ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLORY_SOURCE_DIR "/tests/fixtures/picture_zones.aeh"), document));
  auto form = start({document});
  TMyyImage* map = nullptr;
  for (TMyyImage* picture : form->Editor->findChildren<TMyyImage*>())
    if (picture->Zones.size() == 3) map = picture;
  ASSERT_NE(map, nullptr);
  SetPopupComponent(form->PopupReader, map);
  QString proposed;
  const QString target = folder.filePath("salvata.png");
  form->SaveDialogHook = [&](QString& name) {
    proposed = name;
    name = target;
    return true;
  };
  form->Services.Pages->SaveImageAs();
  EXPECT_EQ(proposed, "mappa.png");
  QFile saved(target);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_TRUE(saved.readAll().startsWith("\x89PNG"));
  // A name chosen without an extension takes the picture's; one with an
  // extension of its own keeps it.
  for (const auto& [chosen, written] : {std::pair{"porto", "porto.png"}, std::pair{"porto.dat", "porto.dat"}}) {
    form->SaveDialogHook = [&, chosen = chosen](QString& name) {
      name = folder.filePath(QString::fromLatin1(chosen));
      return true;
    };
    form->Services.Pages->SaveImageAs();
    QFile file(folder.filePath(QString::fromLatin1(written)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << written;
    EXPECT_TRUE(file.readAll().startsWith("\x89PNG")) << written;
  }
  EXPECT_FALSE(QFileInfo::exists(folder.filePath("porto")));
  EXPECT_TRUE(script.boxes().empty());
  // Without a picture under the menu nothing is asked.
  SetPopupComponent(form->PopupReader, nullptr);
  proposed.clear();
  form->SaveDialogHook = [&](QString& name) {
    proposed = name;
    return false;
  };
  form->Services.Pages->SaveImageAs();
  EXPECT_EQ(proposed, "");
}

// The page's menu opened on a linked zone (or picture) or on a form button
// offers to follow the link, as a click on it does; a zone without a link
// offers nothing.
TEST_F(ReaderDialogsTest, AZoneMenuFollowsTheZoneLink) {
  const QString document = folder.filePath("mappa.aeh");
  ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLORY_SOURCE_DIR "/tests/fixtures/picture_zones.aeh"), document));
  auto form = start({document});
  TMyyImage* map = nullptr;
  for (TMyyImage* picture : form->Editor->findChildren<TMyyImage*>())
    if (picture->Zones.size() == 3) map = picture;
  ASSERT_NE(map, nullptr);
  std::vector<TMyyZona*> linked;
  TMyyZona* unlinked = nullptr;
  for (const QPointer<TMyyZona>& zone : map->Zones) {
    if (zone && zone->LinkTarget()) linked.push_back(zone);
    else if (zone) unlinked = zone;
  }
  ASSERT_EQ(linked.size(), 2u);
  ASSERT_NE(unlinked, nullptr);
  const int shownFirst = form->Editor->MainPageNumber();
  const int target = linked.front()->LinkTarget()->Index();
  ASSERT_NE(target, shownFirst);

  SetPopupComponent(form->PopupReader, unlinked);
  form->updateCommandStatus();
  EXPECT_FALSE(form->Seguicollegamento1->isVisible());
  EXPECT_FALSE(form->dispatch(ReaderCommand::FollowLink));

  SetPopupComponent(form->PopupReader, linked.front());
  form->updateCommandStatus();
  EXPECT_TRUE(form->Seguicollegamento1->isVisible());
  EXPECT_TRUE(form->PopupReader->actions().contains(form->Seguicollegamento1));
  EXPECT_TRUE(form->dispatch(ReaderCommand::FollowLink));
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), target);
  EXPECT_TRUE(script.boxes().empty()) << boxTexts().join("|").toStdString();
  SetPopupComponent(form->PopupReader, nullptr);
  form->close();

  // A form button's menu names its inner push button.
  const QString buttons = folder.filePath("pulsanti.aeh");
  ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLORY_SOURCE_DIR "/tests/fixtures/form_buttons.aeh"), buttons));
  auto second = start({buttons});
  const QList<TMyyButton*> views = second->Editor->findChildren<TMyyButton*>();
  ASSERT_FALSE(views.isEmpty());
  SetPopupComponent(second->PopupReader, views.front()->InnerButton);
  second->updateCommandStatus();
  EXPECT_TRUE(second->Seguicollegamento1->isVisible());
  SetPopupComponent(second->PopupReader, nullptr);
  second->updateCommandStatus();
  EXPECT_FALSE(second->Seguicollegamento1->isVisible());
}

// The page's menu opened on a floating frame, or on the text it shows,
// offers "P&recedente...": the frame shows again the page it showed last,
// the main page stays; elsewhere the item is not offered.
TEST_F(ReaderDialogsTest, AFloatingFramesMenuShowsItsLastVisitedPage) {
  const QString document = folder.filePath("modulo.aeh");
  ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLORY_SOURCE_DIR "/tests/fixtures/form_fields.aeh"), document));
  auto form = start({document});
  const QList<TMyyFloating*> frames = form->Editor->findChildren<TMyyFloating*>();
  ASSERT_EQ(frames.size(), 1);
  TMyyFloating* floating = frames.front();
  TInsiemeCornici* inner = floating->InnerFrameSet();
  ASSERT_NE(inner, nullptr);
  const int main = form->Editor->MainPageNumber();
  const int first = inner->MainPageNumber();
  ASSERT_GE(first, 0);
  ASSERT_NE(first, main);
  // A frame that follows its links: another page visited in it.
  inner->SetAutoJump(true);
  auto* innerBox = inner->findChild<TAEHbox*>();
  ASSERT_NE(innerBox, nullptr);
  inner->PostLink(innerBox, aeh::ObjectAt(*form->mainAEHset, 0, main));
  settle();
  ASSERT_EQ(inner->MainPageNumber(), main);
  innerBox = inner->findChild<TAEHbox*>();
  ASSERT_NE(innerBox, nullptr);

  SetPopupComponent(form->PopupReader, form->Editor->MainPageBox());
  form->updateCommandStatus();
  ASSERT_NE(form->PrecFloating, nullptr);
  EXPECT_TRUE(form->PopupReader->actions().contains(form->PrecFloating));
  EXPECT_EQ(form->PrecFloating->text(), QStringLiteral("P&recedente..."));
  EXPECT_FALSE(form->PrecFloating->isVisible());

  SetPopupComponent(form->PopupReader, innerBox);
  form->updateCommandStatus();
  EXPECT_TRUE(form->PrecFloating->isVisible());
  EXPECT_TRUE(form->dispatch(ReaderCommand::FloatingBack));
  settle();
  EXPECT_EQ(inner->MainPageNumber(), first);
  EXPECT_EQ(form->Editor->MainPageNumber(), main);

  // The menu opened on the frame itself offers it too.
  SetPopupComponent(form->PopupReader, floating);
  form->updateCommandStatus();
  EXPECT_TRUE(form->PrecFloating->isVisible());
  EXPECT_TRUE(script.boxes().empty()) << boxTexts().join("|").toStdString();
  SetPopupComponent(form->PopupReader, nullptr);
}

// The first print of a reader that never printed sets up the printer,
// proposing a PDF under the publication's name in the documents folder (its
// own folder is the install folder), here a fresh home without one, and once
// confirmed prints at once.
TEST_F(ReaderDialogsTest, TheFirstPrintSetsUpThePrinterAndThenPrints) {
  const ScopedOverride<bool> printerFound{NoPrinter, false};
  const FreshPrintingHome home(Printer());
  auto form = start({hypertext("stampa.aeh", 2)});
  QString proposed;
  modal::whenShown([&](QDialog* dialog) {
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    ASSERT_NE(name, nullptr);
    proposed = name->text();
    dialog->accept();
  });
  form->Services.Printing->PrintAll();
  const QString pdf = home.filePath("stampa.pdf");
  EXPECT_EQ(proposed, pdf);
  EXPECT_EQ(printed_pdf::wordsOfPdf(pdf), QStringList({"Pagina", "0", "Pagina", "1"}));
  EXPECT_TRUE(script.boxes().empty());
}

// The file the printer set-up chose belongs to the publication it was chosen
// for: another publication prints into its own PDF in the documents folder,
// and when a file of that name is already there the reader is asked first.
// Answered no, nothing is written, nor is the first publication's file.
TEST_F(ReaderDialogsTest, APrintNeverWritesOverAFileTheReaderDidNotChoose) {
  const ScopedOverride<bool> printerFound{NoPrinter, false};
  const FreshPrintingHome home(Printer());
  const QString first = home.filePath("stampa.pdf");
  {
    auto form = start({hypertext("stampa.aeh", 1)});
    modal::whenShown([](QDialog* dialog) { dialog->accept(); });
    form->Services.Printing->PrintAll();
    ASSERT_EQ(printed_pdf::wordsOfPdf(first), QStringList({"Pagina", "0"}));
  }
  const QString other = home.filePath("altra.pdf");
  const auto contentOf = [](const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  {
    QFile kept(other);
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("il file del lettore");
  }
  const QByteArray firstPrint = contentOf(first);
  auto form = start({hypertext("altra.aeh", 2)});
  script.clear();
  const std::vector<std::pair<const char*, std::function<void()>>> prints = {
      {"Stampa tutte", [&] { form->Services.Printing->PrintAll(); }},
      {"Stampa corrente", [&] { form->Services.Printing->PrintCurrent(); }}};
  for (const auto& [name, print] : prints) {
    SCOPED_TRACE(name);
    script.answer(platform::ResultNo);
    print();
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_TRUE(script.boxes()[0].text.contains(other)) << script.boxes()[0].text.toStdString();
    EXPECT_EQ(contentOf(other), "il file del lettore");
    EXPECT_EQ(contentOf(first), firstPrint);
    script.clear();
  }
  script.answer(platform::ResultYes);
  form->Services.Printing->PrintAll();
  EXPECT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(printed_pdf::wordsOfPdf(other), QStringList({"Pagina", "0", "Pagina", "1"}));
  EXPECT_EQ(contentOf(first), firstPrint);
}
