// The install wizard driven through its buttons on a small image made here:
// the pages each list leads through, the close question, the missing list,
// and a whole installation from the welcome page to the closing page.

#include "installer/widgets/disk_window.h"
#include "installer/widgets/install_wizard.h"
#include "installer/widgets/installer_windows.h"

#include "foundation/messages_and_shell.h"
#include "foundation/widgets/dir_tree.h"
#include "italian_texts.h"
#include "metafile_fixtures.h"
#include "test_support.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using testing_support::LaunchRecorder;
using testing_support::MessageScript;

constexpr int Yes = 6;
constexpr int No = 7;

void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

class InstallWizardTest : public ::testing::Test {
 protected:
  QTemporaryDir image;
  QTemporaryDir target;
  MessageScript messages;
  LaunchRecorder launches;

  // The installer's path in the image; its list is "f/install.lst".
  QString installer() const { return image.filePath(QStringLiteral("Install")); }

  void writeImage(const QByteArray& options, const QByteArray& custom = "customCB=0\r\nnum=2\r\n") {
    writeFile(image.filePath(QStringLiteral("f/install.lst")),
              "[disks]\r\nn=1\r\n[options]\r\nuninst=Guida\r\ntitle=Guida al museo\r\nwelcome=benvenuti.txt\r\n"
              "defdir=" + QFile::encodeName(target.path()) + "/Guida\r\n" + options +
                  "[groups]\r\ngroup=Guide\r\nnum=1\r\nfil0=index.aeh\r\ncom0=Guida al museo\r\n"
                  "[custom]\r\n" + custom + "fil1=Ipertesti\r\ncom1=0.25\r\n"
                  "[disco1_0]\r\nf0=benvenuti.txt\r\nf1=oxel3rd.exe\r\nnum=2\r\n"
                  "[disco1_1]\r\nnum=1\r\ns0=c:\\museo\\index.aeh\r\nwd0=<APPDIR>\\index.aeh\r\n");
    writeFile(image.filePath(QStringLiteral("f/benvenuti.txt")), "Benvenuti nell'installazione della guida.\r\n");
    writeFile(image.filePath(QStringLiteral("f/licenza.txt")), "Contratto di licenza.\r\n");
    writeFile(image.filePath(QStringLiteral("f/oxel3rd.exe")), "reader");
    writeFile(image.filePath(QStringLiteral("f/index.aeh")), "hypertext");
    // The closing text every image carries unless its author chose another.
    QFile goodbye(QStringLiteral(QUILLORY_SOURCE_DIR "/resources/Utils/goodbye.txt"));
    ASSERT_TRUE(goodbye.open(QIODevice::ReadOnly));
    writeFile(image.filePath(QStringLiteral("f/goodbye.txt")), goodbye.readAll());
  }

  static bool visible(QWidget* w) { return !w->isHidden(); }
};

TEST_F(InstallWizardTest, PagesFollowTheList) {
  struct Row {
    const char* name;
    QByteArray options;
    QByteArray custom;
    std::vector<int> forward;  // pages reached by "Avanti" from the welcome page
    int priorOfFolder;
  };
  const Row rows[] = {
      {"no licence, no components", "", "customCB=0\r\nnum=2\r\n", {TFinst::UtentiDir}, TFinst::Benvenuto},
      {"components", "", "customCB=1\r\nnum=2\r\n", {TFinst::Custom, TFinst::UtentiDir}, TFinst::Custom},
      {"licence", "licenzaCB=1\r\nlicense=licenza.txt\r\n", "customCB=0\r\nnum=2\r\n", {TFinst::Licenza}, TFinst::Licenza},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    writeImage(row.options, row.custom);
    TFinst wizard(installer(), {});
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Guida al museo"));
    EXPECT_EQ(wizard.MemoWel->toPlainText(), QStringLiteral("Benvenuti nell'installazione della guida."));
    EXPECT_EQ(wizard.EBaseDir->text(), target.path() + QStringLiteral("/Guida"));
    EXPECT_EQ(wizard.PageIndex(), TFinst::Benvenuto);
    EXPECT_FALSE(visible(wizard.BPrev));
    for (const int page : row.forward) {
      wizard.BNextClick();
      EXPECT_EQ(wizard.PageIndex(), page);
    }
    if (wizard.PageIndex() == TFinst::Licenza) {
      EXPECT_EQ(wizard.MemoLicence->toPlainText(), QStringLiteral("Contratto di licenza."));
      EXPECT_TRUE(visible(wizard.BSi) && visible(wizard.BNo) && visible(wizard.BPrev));
      EXPECT_FALSE(visible(wizard.BNext));
      wizard.BSiClick();
      EXPECT_FALSE(visible(wizard.BSi) || visible(wizard.BNo));
    }
    ASSERT_EQ(wizard.PageIndex(), TFinst::UtentiDir);
    EXPECT_TRUE(visible(wizard.BAvantiDir));
    EXPECT_FALSE(visible(wizard.BNext));
    wizard.BPrevClick();
    EXPECT_EQ(wizard.PageIndex(), row.priorOfFolder);
    EXPECT_FALSE(visible(wizard.BAvantiDir));
  }
  EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(InstallWizardTest, EachPagesButtonsAnswerToLettersOfTheirOwn) {
  // Alt and a letter that two shown buttons share only moves the focus
  // between them: "Avanti" would not go on, "Installa" would not install.
  writeImage("licenzaCB=1\r\nleggimiCB=1\r\n", "customCB=1\r\nnum=2\r\n");
  TFinst wizard(installer(), {});
  wizard.show();
  for (int page = TFinst::Benvenuto; page <= TFinst::InstFinita; ++page) {
    wizard.SetPage(page);
    QStringList letters;
    for (const QPushButton* button : wizard.BtnPanel->findChildren<QPushButton*>()) {
      if (!button->isVisible())
        continue;
      const QString text = button->text();
      const qsizetype amp = text.indexOf(QLatin1Char('&'));
      ASSERT_GE(amp, 0) << text.toStdString();
      const QString letter = text.mid(amp + 1, 1).toLower();
      EXPECT_FALSE(letters.contains(letter)) << "page " << page << ": " << text.toStdString();
      letters << letter;
    }
  }
}

TEST_F(InstallWizardTest, LicenceRefusedEndsTheInstallerAfterAsking) {
  writeImage("licenzaCB=1\r\n");
  TFinst wizard(installer(), {});
  bool ended = false;
  wizard.OnClosed = [&] { ended = true; };
  wizard.show();
  wizard.BNextClick();
  ASSERT_EQ(wizard.PageIndex(), TFinst::Licenza);
  messages.answer(No);
  wizard.BNo->click();
  EXPECT_FALSE(ended);
  messages.answer(Yes);
  wizard.BNo->click();
  EXPECT_TRUE(ended);
  ASSERT_EQ(messages.boxes().size(), 2u);
  EXPECT_EQ(messages.boxes()[1].text, QStringLiteral("Con questa scelta si interromperà l'installazione\rSei sicuro?"));
}

TEST_F(InstallWizardTest, MissingListIsReportedAndTheWizardCloses) {
  writeImage("");
  TFinst wizard(installer(), {QStringLiteral("altro.lst")});
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_EQ(messages.boxes()[0].text, QStringLiteral("File non trovato: ") + image.filePath(QStringLiteral("f/altro.lst")));
  EXPECT_TRUE(wizard.TimerOff->isActive());
  bool ended = false;
  wizard.OnClosed = [&] { ended = true; };
  wizard.TimerOffTimer();
  EXPECT_TRUE(ended);
  EXPECT_EQ(messages.boxes().size(), 1u);  // no close question
}

// The cover picture may be of any kind the CD builder's picture dialog
// offers: a metafile shows on the pages as a bitmap does.
TEST_F(InstallWizardTest, TheCoverPictureShowsWhicheverKindTheBuilderOffers) {
  QImage red(20, 40, QImage::Format_RGB32);
  red.fill(Qt::red);
  QByteArray png;
  {
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(red.save(&buffer, "PNG"));
  }
  const struct {
    const char* name;
    QByteArray bytes;
  } rows[] = {{"copertina.png", png}, {"copertina.wmf", metafile_fixtures::mappedWmf()},
              {"Copertina.EMF", metafile_fixtures::shapesEmf()}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    writeImage("imgSetupCB=1\r\nsetupImg=" + QByteArray(row.name) + "\r\n");
    writeFile(image.filePath(QStringLiteral("f/") + QLatin1String(row.name)), row.bytes);
    TFinst wizard(installer(), {});
    for (QLabel* label : {wizard.ImageSet1, wizard.ImageSet3, wizard.ImageSet5, wizard.ImageSet7, wizard.ImageSet8}) {
      EXPECT_FALSE(label->pixmap().isNull()) << label->objectName().toStdString();
      EXPECT_TRUE(visible(label)) << label->objectName().toStdString();
    }
  }
  EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(InstallWizardTest, InstallsFromWelcomeToTheClosingPage) {
  writeImage("leggimiCB=0\r\n", "customCB=1\r\nnum=2\r\n");
  TFinst wizard(installer(), {});
  bool ended = false;
  wizard.OnClosed = [&] { ended = true; };
  wizard.show();
  wizard.BNextClick();
  ASSERT_EQ(wizard.PageIndex(), TFinst::Custom);
  ASSERT_EQ(wizard.LVcomp->topLevelItemCount(), 1);
  EXPECT_EQ(wizard.LVcomp->topLevelItem(0)->text(0), QStringLiteral("Ipertesti"));
  EXPECT_EQ(wizard.LVcomp->topLevelItem(0)->text(1), QStringLiteral("0.25"));
  EXPECT_EQ(wizard.LVcomp->topLevelItem(0)->checkState(0), Qt::Checked);
  wizard.BNextClick();
  ASSERT_EQ(wizard.PageIndex(), TFinst::UtentiDir);

  // The tree shows the nearest folder of the proposal that exists; choosing
  // in it writes the folder into the field.
  EXPECT_EQ(wizard.DIrectoryListBoxBaseDir->GetDirectory(), target.path() + QLatin1Char('/'));
  QDir().mkpath(target.filePath(QStringLiteral("altro")));
  wizard.DIrectoryListBoxBaseDir->SetDirectory(target.filePath(QStringLiteral("altro")));
  EXPECT_EQ(wizard.EBaseDir->text(), target.filePath(QStringLiteral("altro/")));
  wizard.EBaseDir->setText(target.path() + QStringLiteral("/Guida"));

  messages.answer(Yes);  // create the folder
  wizard.BAvantiDir->click();
  ASSERT_EQ(wizard.PageIndex(), TFinst::CopiaFile);
  EXPECT_TRUE(visible(wizard.BInstalla));
  wizard.BInstalla->click();
  ASSERT_EQ(wizard.PageIndex(), TFinst::InstFinita);
  // The closing page says once that the installation is complete: the
  // closing text the program gives every image says what comes next.
  const QWidget* closing = wizard.Notebook1->currentWidget();
  QStringList said;
  for (const QLabel* label : closing->findChildren<QLabel*>())
    if (label->isVisibleTo(closing) && !label->text().isEmpty()) said << label->text();
  said << wizard.MemoGoodBye->toPlainText();
  EXPECT_EQ(said.join(QLatin1Char('\n')).count(QStringLiteral("installazione"), Qt::CaseInsensitive), 1)
      << said.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(wizard.MemoGoodBye->toPlainText().contains(QStringLiteral("menu dei programmi")));
  EXPECT_TRUE(QFile::exists(target.filePath(QStringLiteral("Guida/index.aeh"))));
  EXPECT_TRUE(QFile::exists(target.filePath(QStringLiteral("Guida/deinstGUIDA.lst"))));
  EXPECT_TRUE(visible(wizard.BFine));
  EXPECT_FALSE(visible(wizard.BAnnulla));
  EXPECT_TRUE(wizard.Timer1->isActive());
  wizard.BFine->click();
  EXPECT_TRUE(ended);
  EXPECT_EQ(messages.boxes().size(), 1u);  // closing page: no question
}

TEST_F(InstallWizardTest, ALongFolderNameStaysWholeAndIsInstalledInto) {
  // Proposed from a long publication name, and chosen in the tree: the field
  // keeps the whole path, and the installation goes there.
  const QString longName = QStringLiteral("Guida al museo civico di città, con le opere, le sale e i percorsi "
                                          "per le scuole e per i visitatori stranieri");
  writeImage("");
  const QString listPath = image.filePath(QStringLiteral("f/install.lst"));
  QFile list(listPath);
  ASSERT_TRUE(list.open(QIODevice::ReadOnly));
  QByteArray bytes = list.readAll();
  list.close();
  bytes.replace("/Guida\r\n", "/" + longName.toLatin1() + "\r\n");  // code page 1252, as the builder writes it
  writeFile(listPath, bytes);
  const QString proposed = target.path() + QLatin1Char('/') + longName;
  ASSERT_GT(proposed.size(), 127);
  TFinst wizard(installer(), {});
  EXPECT_EQ(wizard.EBaseDir->text(), proposed);
  wizard.BNextClick();
  ASSERT_EQ(wizard.PageIndex(), TFinst::UtentiDir);
  const QString chosen = target.filePath(longName + QStringLiteral("/") + longName);
  ASSERT_TRUE(QDir().mkpath(chosen));
  wizard.DIrectoryListBoxBaseDir->SetDirectory(chosen);
  EXPECT_EQ(wizard.EBaseDir->text(), chosen + QLatin1Char('/'));
  wizard.BAvantiDir->click();
  ASSERT_EQ(wizard.PageIndex(), TFinst::CopiaFile) << messages.boxes().size();
  wizard.BInstalla->click();
  ASSERT_EQ(wizard.PageIndex(), TFinst::InstFinita);
  EXPECT_TRUE(QFile::exists(chosen + QStringLiteral("/index.aeh")));
}

TEST_F(InstallWizardTest, APublicationInstalledAlreadyIsProposedWhereItIs) {
  // Installed into a folder of the user's choice, then installed again: the
  // folder page proposes that folder, not the list's, so that the new
  // installation does not take the menu items and the uninstall entry away
  // from the first and leave it with no way to remove it.
  writeImage("");
  const QString chosen = target.filePath(QStringLiteral("Altrove è qui"));
  {
    TFinst wizard(installer(), {});
    wizard.BNextClick();
    ASSERT_EQ(wizard.PageIndex(), TFinst::UtentiDir);
    wizard.EBaseDir->setText(chosen);
    messages.answer(Yes);  // create the folder
    wizard.BAvantiDir->click();
    wizard.BInstalla->click();
    ASSERT_EQ(wizard.PageIndex(), TFinst::InstFinita);
  }
  {
    TFinst again(installer(), {});
    EXPECT_EQ(again.EBaseDir->text(), chosen + QLatin1Char('/'));
  }
  // An installation removed by hand is no longer where the list's folder
  // gives way to.
  ASSERT_TRUE(QFile::remove(chosen + QStringLiteral("/deinstGUIDA.lst")));
  TFinst removed(installer(), {});
  EXPECT_EQ(removed.EBaseDir->text(), target.path() + QStringLiteral("/Guida"));
}

TEST_F(InstallWizardTest, CancellingDuringTheCopyStopsIt) {
  writeImage("");
  TFinst wizard(installer(), {});
  bool ended = false;
  wizard.OnClosed = [&] { ended = true; };
  wizard.show();
  wizard.BNextClick();
  messages.answer(Yes);  // create the folder
  wizard.BAvantiDir->click();
  ASSERT_EQ(wizard.PageIndex(), TFinst::CopiaFile);
  int files = 0;
  wizard.Procedure().Hooks.ProcessMessages = [&] {
    if (++files == 2) {
      EXPECT_FALSE(wizard.BPrev->isEnabled());
      messages.answer(Yes);  // stop the installation
      wizard.BAnnulla->click();
    }
  };
  wizard.BInstalla->click();
  EXPECT_TRUE(ended);
  EXPECT_TRUE(wizard.Procedure().Stopped);
  EXPECT_FALSE(QFile::exists(target.filePath(QStringLiteral("Guida/index.aeh"))));
  EXPECT_FALSE(QFile::exists(target.filePath(QStringLiteral("Guida/deinst.lst"))));
  EXPECT_EQ(wizard.PageIndex(), TFinst::CopiaFile);
}

TEST_F(InstallWizardTest, TheProgressBarStaysInPlaceWhileFilesAreNamed) {
  writeImage("");
  TFinst wizard(installer(), {});
  wizard.show();
  wizard.BNextClick();
  messages.answer(Yes);  // create the folder
  wizard.BAvantiDir->click();
  ASSERT_EQ(wizard.PageIndex(), TFinst::CopiaFile);
  // Where the bar is drawn each time the name of a file comes or goes.
  QSet<int> barTops;
  int names = 0;
  const auto showFileName = wizard.Procedure().Hooks.ShowFileName;
  wizard.Procedure().Hooks.ShowFileName = [&](const QString& text) {
    showFileName(text);
    names += text.isEmpty() ? 0 : 1;
    QApplication::processEvents();
    barTops << wizard.Gauge1->mapTo(&wizard, QPoint(0, 0)).y();
  };
  wizard.BInstalla->click();
  EXPECT_GE(names, 2);
  EXPECT_EQ(barTops.size(), 1);
}

TEST_F(InstallWizardTest, NextDiskWindowCanEndTheInstallation) {
  writeImage("");
  TFinst wizard(installer(), {});
  bool ended = false;
  wizard.OnClosed = [&] { ended = true; };
  wizard.show();
  wizard.RunModal = [](QDialog& dialog) {
    dialog.show();
    static_cast<TfDisk&>(dialog).Edit1->setText(QStringLiteral("/altrove"));
    static_cast<TfDisk&>(dialog).Button3->click();
    return dialog.result();
  };
  messages.answer(Yes);  // end the installation
  QString folder = QStringLiteral("/cdrom/f/");
  EXPECT_FALSE(wizard.AskForDisk(QStringLiteral("Inserisci il disco n°2 oppure il corrispondente path."), folder));
  EXPECT_EQ(folder, QStringLiteral("/altrove"));
  EXPECT_EQ(wizard.fDisk->Label1->text(), QStringLiteral("Inserisci il disco n°2 oppure il corrispondente path."));
  EXPECT_TRUE(wizard.Procedure().Stopped);
  EXPECT_TRUE(ended);
  ASSERT_EQ(messages.boxes().size(), 1u);
  EXPECT_EQ(messages.boxes()[0].text, QStringLiteral("In questo modo uscirai dall'installazione.\r\nSei sicuro?"));
}

TEST(ReinstallWindow, ButtonsGiveTheirChoices) {
  for (const auto& [button, choice] : {std::pair{1, ReinstallChoice::OpenInstalled}, std::pair{2, ReinstallChoice::Reinstall}}) {
    TfReinstall window(QStringLiteral("Guida al museo"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("CD"));
    EXPECT_EQ(window.Label1->text(), QStringLiteral("Guida al museo"));
    window.show();
    (button == 1 ? window.Button1 : window.Button2)->click();
    EXPECT_EQ(window.result(), static_cast<int>(choice));
  }
}

} // namespace

// The installer speaks Italian: the title it shows beside each window's and
// on its message boxes, the wizard's pages and buttons, the backdrop and the
// reinstall window. The folder it proposes by default is named in Italian.
TEST_F(InstallWizardTest, TheInstallersWindowsSpeakItalian) {
  const QString name = QCoreApplication::applicationName();
  const QString display = QGuiApplication::applicationDisplayName();
  const QString caption = MsgCaption;
  ApplyInstallerNames();
  EXPECT_EQ(QCoreApplication::applicationName(), QString::fromLatin1(InstallerInstanceName));
  const QString title = QGuiApplication::applicationDisplayName();
  const QString boxes = MsgCaption;
  QCoreApplication::setApplicationName(name);
  QGuiApplication::setApplicationDisplayName(display);
  MsgCaption = caption;
  EXPECT_EQ(testing_support::englishWordsIn(title), QStringList()) << title.toStdString();
  EXPECT_EQ(testing_support::englishWordsIn(boxes), QStringList()) << boxes.toStdString();
  EXPECT_FALSE(title.contains(QLatin1String("CDROM")));

  writeImage("licenzaCB=1\r\n", "customCB=1\r\nnum=2\r\n");
  TFinst wizard(installer(), {});
  wizard.show();
  EXPECT_EQ(testing_support::englishTexts(wizard), QStringList());
  TFsfondo backdrop;
  EXPECT_EQ(testing_support::englishTexts(backdrop), QStringList());
  TfReinstall reinstall(QStringLiteral("Guida al museo"));
  EXPECT_EQ(testing_support::englishTexts(reinstall), QStringList());
  EXPECT_TRUE(messages.boxes().empty());
}

// The backdrop shows the wizard once, when it first appears: shown again
// (restored after being minimised, hidden and shown) it showed the wizard a
// second time, which returned at once and closed the backdrop, asking to end
// the installation in the middle of it.
TEST(InstallerBackdrop, ShowsTheWizardOnlyWhenItFirstAppears) {
  TFsfondo backdrop;
  int shown = 0;
  backdrop.ShowWizard = [&shown] { ++shown; };
  backdrop.show();
  ASSERT_TRUE(backdrop.Timer1->isActive());
  backdrop.Timer1->stop();
  backdrop.showMinimized();
  QCoreApplication::processEvents();
  backdrop.showNormal();
  QCoreApplication::processEvents();
  EXPECT_FALSE(backdrop.Timer1->isActive()) << "restored";
  backdrop.hide();
  backdrop.show();
  QCoreApplication::processEvents();
  EXPECT_FALSE(backdrop.Timer1->isActive()) << "shown again";
  EXPECT_EQ(shown, 0);
}
