// The CD image wizard: the files it gathers, the checks before a creation,
// the image it builds (read back file by file and through its install list;
// its programs once each, stripped) and its settings files.

#include "foundation/media_module_path.h"
#include "foundation/option_store.h"
#include "foundation/shared_timer.h"
#include "foundation/widgets/dir_tree.h"
#include "foundation/widgets/file_dialogs.h"
#include "foundation/widgets/file_list_view.h"
#include "publishing/cd_image_builder.h"
#include "publishing/widgets/cd_image_dialog.h"
#include "icon_looks.h"
#include "test_support.h"
#include "window_layout.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QListView>
#include <QStyleOptionViewItem>
#include <QTreeView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <ostream>

#include <sys/stat.h>

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QStringList filesBelow(const QString& folder) {
  QStringList files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
  files.sort();
  return files;
}

class CdImageDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousConfig_ = qgetenv("QUILLORY_CONFIG_DIR");
    qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(config_.path()));
    // The main window runs the shared timer; the file browser relies on it.
    Qo100Timer->SetEnabled(true);
    utils = root.filePath("Utils");
    for (const char* name : {"autorun.inf", "autorun.ico", "install.exe", "deinst.exe", "oxel3rd.exe", "welcome.txt",
                             "goodbye.txt", "license.txt", "readme.txt"})
      writeFile(QDir(utils).filePath(QLatin1String(name)), QByteArray("support ") + name);
    site = root.filePath("Corso");
    writeFile(site + "/corso.aeh", QByteArray(3 * 1048576 / 2, 'a'));
    writeFile(site + "/Pagina.htm", "<p>x</p>");
    writeFile(site + "/img/foto.gif", "GIF89a");
    image = root.filePath("immagine");
  }
  void TearDown() override {
    Qo100Timer->SetEnabled(false);
    qputenv("QUILLORY_CONFIG_DIR", previousConfig_);
  }

  std::unique_ptr<TFcd> dialog() {
    CdDialogHost host;
    host.UtilsFolder = utils;
    host.CurrentFileName = [this] { return current; };
    host.ShowReport = [this](const QString& title, const QString& text) { reports << title + "|" + text; };
    auto d = std::make_unique<TFcd>(std::move(host));
    d->PauseMs = 0;
    d->FlashMs = 0;
    return d;
  }

  // The site added whole (the question answered Yes), the main hypertext
  // named and the image folder set.
  void fill(TFcd& d) {
    script.answer(6);
    d.AddFolder(site);
    d.Eipertesto->setText("corso.aeh");
    d.Edit1->setText(image);
  }

  QStringList boxTexts() const {
    QStringList texts;
    for (const auto& box : script.boxes()) texts << box.text;
    return texts;
  }

  testing_support::MessageScript script;
  testing_support::LaunchRecorder launches;
  QTemporaryDir root;
  QString utils, site, image, current;
  QStringList reports;

 private:
  QTemporaryDir config_;
  QByteArray previousConfig_;
};

TEST_F(CdImageDialogTest, OpensWithTheDefaultsAndTheProposedImageFolder) {
  current = site + "/corso.aeh";
  auto d = dialog();
  EXPECT_EQ(d->windowTitle(), "Creazione CdRom - Senza titolo");
  // A visible folder beside the hypertext, named after it, made by "Crea".
  EXPECT_EQ(d->Edit1->text(), site + "/corso-cd/");
  EXPECT_FALSE(QFileInfo::exists(site + "/corso-cd"));
  EXPECT_EQ(d->Etitle->text(), "Lavoro Quillory");
  EXPECT_EQ(d->EnomeLett->text(), "<PROGRAMFILES>\\Ipertesti\\");
  EXPECT_EQ(d->EnomeGruppo->text(), "Brenwick Quillory Works");
  EXPECT_EQ(d->Settings().files.welcome, utils + "/welcome.txt");
  EXPECT_EQ(d->FilesScelti->columnCount(), 3);
  EXPECT_EQ(d->PageControl1->count(), 3);
  EXPECT_TRUE(d->CBdeinst->isChecked());
  EXPECT_FALSE(d->CBdeinst->isEnabled());
  EXPECT_TRUE(d->Btest->isHidden());
  EXPECT_TRUE(d->ProgressBar1->isHidden());

  // The folder the author chose is proposed again for this hypertext, not
  // for another.
  d->Edit1->setText(image);
  d.reset();
  EXPECT_EQ(dialog()->Edit1->text(), image);
  current = root.filePath("altro.aeh");
  EXPECT_EQ(dialog()->Edit1->text(), root.filePath("altro-cd") + "/");
}

TEST_F(CdImageDialogTest, EveryColumnOfTheFileListIsInSight) {
  auto d = dialog();
  fill(*d);
  ASSERT_EQ(d->FilesScelti->topLevelItemCount(), 3);
  window_layout::showDefault(*d);
  EXPECT_EQ(window_layout::columnsOutOfSight(d->FilesScelti), QStringList());
  EXPECT_EQ(window_layout::clippedColumns(d->FilesScelti), QStringList());
  window_layout::showSmallest(*d);
  EXPECT_EQ(window_layout::columnsOutOfSight(d->FilesScelti), QStringList());
  EXPECT_EQ(window_layout::clippedColumns(d->FilesScelti), QStringList());
  window_layout::keepPicture(*d, QStringLiteral("cd_files"));
}

TEST_F(CdImageDialogTest, AddingFilesAndFoldersMakesTheirInstallPaths) {
  auto d = dialog();
  script.answer(6);
  d->AddFolder(site);
  // Once agreed, whole folders go in without asking again; twice means twice.
  d->AddFolder(site + "/img");
  current = site + "/corso.aeh";
  d->Eipertesto->clear();
  d->IncludiCorrenteClick();
  EXPECT_EQ(boxTexts(), QStringList{"Vuoi includere anche intere directory?"});
  std::vector<std::pair<QString, QString>> rows;
  for (int i = 0; i < d->FilesScelti->topLevelItemCount(); ++i)
    rows.emplace_back(d->FilesScelti->topLevelItem(i)->text(0), d->FilesScelti->topLevelItem(i)->text(1));
  // Sources and install paths keep the case of the folders and files
  // ("Corso", "Pagina.htm"): here names differing in case are other files.
  const std::vector<std::pair<QString, QString>> expected{
      {"<APPDIR>\\Corso\\img\\foto.gif", site + "/img/foto.gif"},
      {"<APPDIR>\\Corso\\corso.aeh", site + "/corso.aeh"},
      {"<APPDIR>\\Corso\\Pagina.htm", site + "/Pagina.htm"},
      {"<APPDIR>\\img\\foto.gif", site + "/img/foto.gif"},
      {"<APPDIR>\\corso.aeh", site + "/corso.aeh"}};
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(d->Eipertesto->text(), "corso.aeh");
  EXPECT_EQ(d->EnomeLett->text(), "<PROGRAMFILES>\\Ipertesti\\corso\\");

  // An edited install path is the entry's; removing rows removes entries.
  d->FilesScelti->topLevelItem(0)->setText(0, "c:\\altrove\\foto.gif");
  EXPECT_EQ(d->Entries()[0].installPath, "c:\\altrove\\foto.gif");
  d->FilesScelti->topLevelItem(1)->setSelected(true);
  d->FilesScelti->topLevelItem(3)->setSelected(true);
  d->TogliClick();
  ASSERT_EQ(d->Entries().size(), 3u);
  EXPECT_EQ(d->Entries()[1].sourcePath, site + "/Pagina.htm");
  script.answer(7);
  d->TogliTuttiClick();
  EXPECT_EQ(d->Entries().size(), 3u);
  script.answer(6);
  d->TogliTuttiClick();
  EXPECT_TRUE(d->Entries().empty());
  EXPECT_EQ(boxTexts().last(), "Cancellerò tutti gli elementi. Sei sicuro?");
}

TEST_F(CdImageDialogTest, IncludiAddsTheBrowsersSelectionFilesAsFilesFoldersAsFolders) {
  auto d = dialog();
  d->QoFileListView1->SetDirectory(site);
  const int img = d->QoFileListView1->IndexOfPath(site + "/img");
  const int main = d->QoFileListView1->IndexOfPath(site + "/corso.aeh");
  ASSERT_GE(img, 0);
  ASSERT_GE(main, 0);
  QItemSelectionModel* selection = d->QoFileListView1->ReportView()->selectionModel();
  selection->clearSelection();
  for (int row : {img, main})
    selection->select(d->QoFileListView1->ReportView()->model()->index(row, 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
  script.answer(6);
  d->IncludiClick();
  QStringList installPaths;
  for (const TDatoDir& entry : d->Entries()) installPaths << entry.installPath;
  installPaths.sort();
  EXPECT_EQ(installPaths, (QStringList{"<APPDIR>\\corso.aeh", "<APPDIR>\\img\\foto.gif"}));
}

TEST_F(CdImageDialogTest, ADeclinedFolderStandsAsOneEntryThatIsReportedMissing) {
  auto d = dialog();
  script.answer(7);
  d->AddFolder(site);
  ASSERT_EQ(d->Entries().size(), 1u);
  EXPECT_EQ(d->Entries()[0].installPath, "<APPDIR>\\Corso");
  d->AddFile(site + "/corso.aeh");
  d->Eipertesto->setText("corso.aeh");
  d->Edit1->setText(image);
  d->BCreaClick();
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(reports[0].contains(site)) << reports[0].toStdString();
}

TEST_F(CdImageDialogTest, CreatesTheImageWithItsInstallList) {
  auto d = dialog();
  fill(*d);
  // An entry moved out of "<APPDIR>" is listed but not copied.
  d->AddFile(site + "/Pagina.htm");
  d->FilesScelti->topLevelItem(3)->setText(0, "c:\\fuori\\pagina.htm");
  d->CBleggimi->setChecked(false);
  d->CBlicenza->setChecked(true);
  script.answer(7);  // no saving of the settings
  script.answer(platform::ResultOpenFolder);
  d->BCreaClick();

  // The reader goes in once: the list's "deinst.exe" is the reader started
  // with "/DEINST".
  EXPECT_EQ(filesBelow(image), (QStringList{"autorun.ico", "autorun.inf", "f/Corso/Pagina.htm", "f/Corso/corso.aeh",
                                            "f/Corso/img/foto.gif", "f/goodbye.txt", "f/install.lst",
                                            "f/license.txt", "f/oxel3rd.exe", "f/oxel3rd.png",
                                            "f/quillory_media.so", "f/welcome.txt", "install.exe"}));
  QFile copied(image + "/f/Corso/corso.aeh");
  ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
  EXPECT_EQ(copied.size(), 3 * 1048576 / 2);
  EXPECT_EQ(boxTexts(), (QStringList{"Vuoi includere anche intere directory?", "Salvo correnti impostazioni?",
                                     "La copia temporanea del CD è disponibile in: " + image + "/"}));
  EXPECT_TRUE(reports.isEmpty());
  // The last box names the folder and offers to open it.
  EXPECT_EQ(script.boxes().back().buttons, platform::MessageButtons::OpenFolderOk);
  EXPECT_EQ(launches.opened, QStringList{image + "/"});
  EXPECT_FALSE(d->Btest->isHidden());
  EXPECT_TRUE(d->ProgressBar1->isHidden());
  EXPECT_TRUE(d->Settings().files.readme.isEmpty()) << "the unticked readme is forgotten";

  const InstallList list = InstallList::fromFile(image + "/f/install.lst");
  ASSERT_TRUE(list.loaded());
  const CdBuilderSettings back = list.builderSettings(utils);
  ASSERT_EQ(back.entries.size(), d->Entries().size());
  for (size_t i = 0; i < back.entries.size(); ++i) {
    EXPECT_EQ(back.entries[i].installPath, d->Entries()[i].installPath);
    EXPECT_EQ(back.entries[i].sourcePath, d->Entries()[i].sourcePath);
  }
  EXPECT_EQ(list.readString("options", "readme"), "");
  EXPECT_EQ(list.readString("options", "license"), "license.txt");
  // The main hypertext, typed by its name, lies in the included folder: the
  // list names it by its path there, for the launcher and the field alike.
  EXPECT_EQ(list.readString("options", "lancia"), "Corso\\corso.aeh");
  EXPECT_EQ(list.readString("groups", "fil0"), "Corso\\corso.aeh");
  EXPECT_EQ(d->Eipertesto->text(), "Corso\\corso.aeh");
  // The wizard's files as the image carries them, and no folder of the
  // author's: the installer reads the options, the builder these.
  EXPECT_EQ(list.readString("wizoptions", "welcome"), "welcome.txt");
  EXPECT_EQ(list.readString("wizoptions", "license"), "license.txt");
  EXPECT_FALSE(list.valueExists("wizoptions", "destPath"));
  EXPECT_EQ(back.files.welcome, image + "/f/welcome.txt");
  EXPECT_EQ(list.componentSize(0), "0.00");
  EXPECT_EQ(list.componentSize(1), "1.50");  // 1.5 MB and three small files
  EXPECT_EQ(list.publicationId(), "LAVORO_QUILLORY");
  // The reader's media module goes beside it, and the installer installs it
  // there: the support folder lacks it, and the build's is carried.
  EXPECT_EQ(list.readString("disco1_0", "f10"), QString::fromLatin1(MediaModuleFile));
  EXPECT_EQ(list.readInteger("disco1_0", "num", 0), 11);
  ASSERT_FALSE(FindMediaModule().isEmpty());
  EXPECT_GT(QFileInfo(image + "/f/quillory_media.so").size(), 0);

  d->BtestClick();
  ASSERT_EQ(launches.started.size(), 1u);
  EXPECT_EQ(launches.started[0].program, image + "/install.exe");
  EXPECT_TRUE(d->Btest->isHidden());
}

// "Crea" again while the image is being made (the run lets window messages
// through) is refused: one image, one round of questions.
TEST_F(CdImageDialogTest, ASecondCreateWhileRunningIsRefused) {
  auto d = dialog();
  fill(*d);
  script.answer(7);
  script.answer(platform::ResultOpenFolder);
  bool createEnabledMeanwhile = true;
  QTimer::singleShot(0, d.get(), [&] {
    createEnabledMeanwhile = d->BCrea->isEnabled();
    d->BCreaClick();
  });
  d->BCreaClick();
  EXPECT_FALSE(createEnabledMeanwhile);
  EXPECT_TRUE(d->BCrea->isEnabled());
  EXPECT_EQ(boxTexts().count("Salvo correnti impostazioni?"), 1) << boxTexts().join("|").toStdString();
}

// A folder's scan lets window messages through: "Crea" and another folder
// pressed meanwhile wait for it, and the scan's entries come in once.
TEST_F(CdImageDialogTest, NothingStartsWhileAFolderIsScanned) {
  auto d = dialog();
  script.answer(6);
  bool createEnabledMeanwhile = true;
  QTimer::singleShot(0, d.get(), [&] {
    createEnabledMeanwhile = d->BCrea->isEnabled();
    d->BCreaClick();
    d->AddFolder(site + "/img");
  });
  d->AddFolder(site);
  EXPECT_FALSE(createEnabledMeanwhile);
  EXPECT_TRUE(d->BCrea->isEnabled());
  EXPECT_EQ(boxTexts(), QStringList{"Vuoi includere anche intere directory?"}) << boxTexts().join("|").toStdString();
  EXPECT_EQ(d->FilesScelti->topLevelItemCount(), 3);
}

TEST_F(CdImageDialogTest, MissingSupportFilesAreReportedAfterTheCreation) {
  QFile::remove(utils + "/welcome.txt");
  QFile::remove(utils + "/autorun.ico");
  auto d = dialog();
  fill(*d);
  d->BCreaClick();
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(reports[0].startsWith("Report errori:|INFORMAZIONE\r\nIl CD è stato creato, tuttavia mancherebbero "
                                    "alcuni dei files necessari alla creazione completa.\r\n"));
  EXPECT_TRUE(reports[0].contains(utils + "/autorun.ico"));
  EXPECT_EQ(d->MissingFiles().size(), 2) << d->MissingFiles().join(",").toStdString();
  EXPECT_TRUE(d->Btest->isHidden());
  // No save question; the image is there all the same.
  EXPECT_FALSE(boxTexts().contains("Salvo correnti impostazioni?"));
  EXPECT_TRUE(QFileInfo::exists(image + "/f/Corso/Pagina.htm"));
}

TEST_F(CdImageDialogTest, CopiesThatCannotBeWrittenAreReportedNotOfferedAsAFinishedImage) {
  // Where a page and the welcome text are to go, the image holds folders (as
  // a full disk would, the copies fail there whoever runs the test).
  writeFile(image + "/f/Corso/Pagina.htm/dentro", "x");
  writeFile(image + "/f/welcome.txt/dentro", "x");
  auto d = dialog();
  fill(*d);
  d->BCreaClick();
  ASSERT_EQ(reports.size(), 1) << boxTexts().join("|").toStdString();
  EXPECT_TRUE(reports[0].contains(site.toLower() + "/pagina.htm (non è stato possibile scriverlo nell'immagine") ||
              reports[0].contains(site + "/Pagina.htm (non è stato possibile scriverlo nell'immagine"))
      << reports[0].toStdString();
  EXPECT_TRUE(reports[0].contains(utils + "/welcome.txt (non è stato possibile scriverlo")) << reports[0].toStdString();
  EXPECT_EQ(d->MissingFiles().size(), 2) << d->MissingFiles().join(",").toStdString();
  EXPECT_TRUE(d->Btest->isHidden());
  EXPECT_FALSE(boxTexts().contains("Salvo correnti impostazioni?"));
  // The other files are in the image all the same.
  EXPECT_TRUE(QFileInfo::exists(image + "/f/Corso/corso.aeh"));
}

TEST_F(CdImageDialogTest, AFolderMadeWithNuovaCartellaAndNamedInPlaceIsTheImageFolder) {
  auto d = dialog();
  fill(*d);
  const QString parent = root.filePath("dischi");
  ASSERT_TRUE(QDir().mkpath(parent));
  d->PageControl1->setCurrentWidget(d->TSpathImm);
  d->QoDirTree1->SetDirectory(parent);
  d->BNuovaCartella->click();
  EXPECT_EQ(d->Edit1->text(), parent + "/Nuova cartella/");
  // The author types the folder's name over "Nuova cartella".
  ASSERT_TRUE(d->QoDirTree1->RenameNode(d->QoDirTree1->currentItem(), "Il mio CD"));
  EXPECT_EQ(d->Edit1->text(), parent + "/Il mio CD/");
  script.answer(7);  // no settings file saved
  d->BCreaClick();
  EXPECT_TRUE(QFileInfo::exists(parent + "/Il mio CD/install.exe"));
  EXPECT_FALSE(QFileInfo::exists(parent + "/Nuova cartella"));
}

// A folder typed from the home folder ("~/...") is made there: the tree
// follows it and "Crea" puts the image in it, never in a folder named "~"
// wherever the program was started from.
TEST_F(CdImageDialogTest, AnImageFolderTypedFromTheHomeFolderIsMadeThere) {
  auto d = dialog();
  fill(*d);
  const QString home = QDir::homePath();
  const QString typed = QStringLiteral("~/Il mio CD");
  d->Edit1->setText(typed);
  EXPECT_EQ(CdImageFolderFromField(typed), home + "/Il mio CD/");
  d->PageControl1->setCurrentWidget(d->TSpathImm);
  EXPECT_EQ(QDir::cleanPath(d->QoDirTree1->GetDirectory()), QDir::cleanPath(home));
  EXPECT_EQ(d->Edit1->text(), typed);
  script.answer(7);  // no settings file saved
  d->BCreaClick();
  EXPECT_TRUE(QFileInfo::exists(home + "/Il mio CD/install.exe"));
  QDir(home + "/Il mio CD").removeRecursively();
}

// A folder in which no folder can be made (here the kernel's, which refuses
// everyone) is told, and the image folder stays as it was.
TEST_F(CdImageDialogTest, NuovaCartellaWhereNothingCanBeMadeIsSaid) {
  auto d = dialog();
  fill(*d);
  d->PageControl1->setCurrentWidget(d->TSpathImm);
  d->QoDirTree1->SetDirectory(QStringLiteral("/proc"));
  ASSERT_EQ(QDir::cleanPath(d->QoDirTree1->GetDirectory()), QStringLiteral("/proc"));
  const QString chosen = d->Edit1->text();
  script.clear();
  d->BNuovaCartella->click();
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_TRUE(boxTexts().first().startsWith("Impossibile creare una nuova cartella in: /proc"))
      << boxTexts().first().toStdString();
  EXPECT_EQ(d->Edit1->text(), chosen);
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/Nuova cartella")));
}

TEST_F(CdImageDialogTest, CreationIsRefusedWithoutFilesFolderOrListedMainHypertext) {
  auto d = dialog();
  d->Edit1->setText(image);
  d->BCreaClick();
  EXPECT_EQ(boxTexts(), QStringList{"Occorre scegliere almeno un file"});
  EXPECT_EQ(d->PageControl1->currentWidget(), d->TSpath);

  fill(*d);
  script.clear();
  for (const QString& folder : {QString(), QStringLiteral("/"), QStringLiteral("  ")}) {
    d->Edit1->setText(folder);
    d->PageControl1->setCurrentIndex(0);
    d->BCreaClick();
    EXPECT_EQ(d->PageControl1->currentWidget(), d->TSpathImm) << folder.toStdString();
  }
  EXPECT_TRUE(script.boxes().empty());

  d->Edit1->setText(image);
  d->Eipertesto->clear();
  d->BCreaClick();
  EXPECT_EQ(boxTexts(), QStringList{"Il file scelto come ipertesto principale () non è incluso in lista."});
  d->Eipertesto->setText("Sub\\Altro.AEH");
  d->BCreaClick();
  EXPECT_EQ(boxTexts().last(), "Il file scelto come ipertesto principale (altro.aeh) non è incluso in lista.");
  EXPECT_FALSE(QFileInfo::exists(image));

  // A group the installer could make its launchers in.
  d->Eipertesto->setText("corso.aeh");
  for (const QString& group : {QString(), QStringLiteral("  ")}) {
    script.clear();
    d->EnomeGruppo->setText(group);
    d->PageControl1->setCurrentIndex(0);
    d->BCreaClick();
    EXPECT_EQ(boxTexts(), QStringList{"Occorre indicare il nome del gruppo dei programmi: senza di esso "
                                      "l'installazione non crea le icone per aprire e per disinstallare gli "
                                      "ipertesti."});
    EXPECT_EQ(d->PageControl2->currentWidget(), d->TSlett);
  }
  EXPECT_FALSE(QFileInfo::exists(image));
}

// A creation with the licence and readme boxes unticked forgets their texts;
// ticked again, each box needs its text before the next creation: the
// installer would show an empty page, and ask to accept a blank licence.
TEST_F(CdImageDialogTest, CreationIsRefusedForATickedLicenceOrReadmeWithoutItsText) {
  auto d = dialog();
  fill(*d);
  d->CBlicenza->setChecked(false);
  d->CBleggimi->setChecked(false);
  script.answer(7);  // no saving of the settings
  d->BCreaClick();
  ASSERT_TRUE(d->Settings().files.license.isEmpty());
  ASSERT_TRUE(d->Settings().files.readme.isEmpty());
  ASSERT_TRUE(QDir(image).removeRecursively());

  const struct {
    QCheckBox* box;
    const char* message;
  } cases[] = {{d->CBlicenza, "Occorre scegliere il file di licenza"}, {d->CBleggimi, "Occorre scegliere il file leggimi"}};
  for (const auto& c : cases) {
    d->CBlicenza->setChecked(false);
    d->CBleggimi->setChecked(false);
    c.box->setChecked(true);
    script.clear();
    d->PageControl1->setCurrentIndex(0);
    d->BCreaClick();
    ASSERT_EQ(script.boxes().size(), 1u) << c.message;
    EXPECT_TRUE(boxTexts().first().startsWith(c.message)) << boxTexts().first().toStdString();
    EXPECT_EQ(d->PageControl1->currentWidget(), d->TSpersonalizzazione);
    EXPECT_EQ(d->PageControl2->currentWidget(), d->TSinst);
    EXPECT_FALSE(QFileInfo::exists(image));
  }

  // The licence chosen again: the image is made, with its licence.
  d->CBleggimi->setChecked(false);
  d->CBlicenza->setChecked(true);
  d->FileDialogHook = [&](TSimpleOpenSaveCommon& dialog) {
    dialog.SetFileName(QDir(utils).filePath("license.txt"));
    return true;
  };
  d->BLicenza->click();
  script.clear();
  script.answer(7);
  d->BCreaClick();
  EXPECT_TRUE(QFileInfo::exists(image + "/f/license.txt"));
  EXPECT_EQ(InstallList::fromFile(image + "/f/install.lst").readString("options", "license"), "license.txt");
}

// The main hypertext named by the author stands for the one installed file
// it names: by its path below the install folder, or by its name alone when
// that is a file of the install folder itself or the only one of that name.
TEST(CdMainHypertext, TheNameTypedIsResolvedToTheInstalledFile) {
  const std::vector<TDatoDir> entries{
      CdEntryForFile("/a/Corso/corso.aeh", "Corso", 1),  CdEntryForFile("/a/Corso/corso.aeh", "Corso", 1),
      CdEntryForFile("/a/Corso/Pagina.htm", "Corso", 1), CdEntryForFile("/a/Altro/Pagina.htm", "Altro", 1),
      CdEntryForFile("/a/indice.aeh", {}, 1),           CdEntryForFile("/a/Altro/indice.aeh", "Altro", 1),
      CdEntryForFile("/a/X/Doppio.aeh", "X", 1),         CdEntryForFile("/a/x/doppio.aeh", "x", 1),
      {"c:\\fuori\\fuori.aeh", "/a/fuori.aeh", 1}};
  using Outcome = CdMainHypertext::Outcome;
  const struct {
    const char* typed;
    Outcome outcome;
    const char* resolved;
  } cases[] = {
      {"corso.aeh", Outcome::Found, "Corso\\corso.aeh"},  // listed twice, one file
      {"CORSO.AEH", Outcome::Found, "Corso\\corso.aeh"},
      {"corso\\corso.aeh", Outcome::Found, "Corso\\corso.aeh"},
      {"Corso/corso.aeh", Outcome::Found, "Corso\\corso.aeh"},
      {"<APPDIR>\\Corso\\corso.aeh", Outcome::Found, "Corso\\corso.aeh"},
      {"indice.aeh", Outcome::Found, "indice.aeh"},  // the install folder's own
      {"Altro\\indice.aeh", Outcome::Found, "Altro\\indice.aeh"},
      {"X\\Doppio.aeh", Outcome::Found, "X\\Doppio.aeh"},  // names differing in case: as typed
      {"pagina.htm", Outcome::Ambiguous, ""},
      {"doppio.aeh", Outcome::Ambiguous, ""},
      {"x\\DOPPIO.aeh", Outcome::Ambiguous, ""},
      {"fuori.aeh", Outcome::NotListed, ""},  // listed, but not installed
      {"Altro\\corso.aeh", Outcome::NotListed, ""},
      {"/a/Corso/corso.aeh", Outcome::NotListed, ""},
      {"..\\corso.aeh", Outcome::NotListed, ""},
      {"", Outcome::NotListed, ""},
  };
  for (const auto& c : cases) {
    const CdMainHypertext main = CdResolveMainHypertext(QString::fromUtf8(c.typed), entries);
    EXPECT_EQ(main.outcome, c.outcome) << c.typed;
    EXPECT_EQ(main.installName, QString::fromUtf8(c.resolved)) << c.typed;
  }
  EXPECT_EQ(CdResolveMainHypertext("pagina.htm", entries).candidates,
            (QStringList{"Corso\\Pagina.htm", "Altro\\Pagina.htm"}));
}

// A name that two included files have is no launcher's target: the author
// is asked for its folders, on the page of the field.
TEST_F(CdImageDialogTest, AMainHypertextNameTwoIncludedFilesHaveIsRefused) {
  writeFile(root.filePath("Altro/corso.aeh"), "another");
  auto d = dialog();
  fill(*d);
  d->AddFolder(root.filePath("Altro"));
  script.clear();
  d->BCreaClick();
  EXPECT_EQ(boxTexts(), QStringList{"Più file inclusi hanno il nome scelto come ipertesto principale (corso.aeh):\r\n"
                                    "Corso\\corso.aeh\r\nAltro\\corso.aeh\r\nScrivere nel campo il path relativo di "
                                    "installazione di quello da lanciare, per esempio Corso\\corso.aeh."});
  EXPECT_EQ(d->PageControl1->currentWidget(), d->TSpersonalizzazione);
  EXPECT_EQ(d->PageControl2->currentWidget(), d->TSlett);
  EXPECT_FALSE(QFileInfo::exists(image));

  d->Eipertesto->setText("altro/CORSO.aeh");
  script.answer(7);
  script.answer(platform::ResultOpenFolder);
  d->BCreaClick();
  EXPECT_EQ(InstallList::fromFile(image + "/f/install.lst").readString("options", "lancia"), "Altro\\corso.aeh");
}

// "Crea" makes the image folder's last level only: when it cannot (a file
// has the name, the folder above is missing) the author is told why, on the
// folder's page, and nothing is made.
TEST_F(CdImageDialogTest, AnImageFolderThatCannotBeMadeIsSaid) {
  struct Row {
    const char* name;
    QString folder;
    QString reason;
  };
  const QString file = root.filePath("un file");
  writeFile(file, "not a folder");
  const Row rows[] = {
      {"a file has its name", file, "Esiste già un file con questo nome"},
      {"its parent is missing", root.filePath("manca/immagine"), "La cartella che dovrebbe contenerla non esiste"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto d = dialog();
    fill(*d);
    d->Edit1->setText(row.folder);
    d->PageControl1->setCurrentIndex(0);
    script.clear();
    d->BCreaClick();
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_TRUE(boxTexts().first().startsWith("Impossibile creare la cartella per i files del CD: " + row.folder + "/"))
        << boxTexts().first().toStdString();
    EXPECT_TRUE(boxTexts().first().contains(row.reason)) << boxTexts().first().toStdString();
    EXPECT_EQ(d->PageControl1->currentWidget(), d->TSpathImm);
    EXPECT_TRUE(d->Btest->isHidden());
    EXPECT_TRUE(reports.isEmpty());
  }
  EXPECT_TRUE(QFileInfo(file).isFile());
  EXPECT_FALSE(QFileInfo::exists(root.filePath("manca")));
}

TEST_F(CdImageDialogTest, AnImageWhoseListCannotBeWrittenIsNotReportedAsMade) {
  writeFile(image + "/f", "a file where the list's folder goes");
  auto d = dialog();
  fill(*d);
  script.clear();
  d->BCreaClick();
  EXPECT_EQ(boxTexts(), QStringList{"Impossibile scrivere il file: " + image + "/f/install.lst"});
  EXPECT_TRUE(d->Btest->isHidden());
  EXPECT_TRUE(launches.opened.isEmpty());
}

TEST_F(CdImageDialogTest, SettingsAreSavedLoadedAndRemembered) {
  const QString wzz = root.filePath("corso.wzz");
  {
    auto d = dialog();
    fill(*d);
    d->Etitle->setText("Corso 2.0 (beta)");
    d->CBlicenza->setChecked(true);
    d->FileDialogHook = [&](TSimpleOpenSaveCommon& dialog) {
      EXPECT_EQ(dialog.Filter(), "Impostazioni creazione CD oxel (*.wzz)|*.wzz;");
      dialog.SetFileName(root.filePath("corso"));
      return true;
    };
    d->SalvaClick();
    EXPECT_EQ(d->CurrentSettingsFile(), wzz);
    EXPECT_EQ(d->windowTitle(), "Creazione CdRom - " + wzz);
    d->NuovoClick();
    EXPECT_TRUE(d->Entries().empty());
    EXPECT_EQ(d->Etitle->text(), "Lavoro Quillory");
    EXPECT_EQ(d->windowTitle(), "Creazione CdRom - Senza titolo");
    d->FileDialogHook = [&](TSimpleOpenSaveCommon& dialog) {
      dialog.SetFileName(wzz);
      return true;
    };
    d->CaricaClick();
    EXPECT_EQ(d->Etitle->text(), "Corso 2.0 (beta)");
    EXPECT_TRUE(d->CBlicenza->isChecked());
    EXPECT_EQ(d->Entries().size(), 3u);
    EXPECT_EQ(d->FilesScelti->topLevelItemCount(), 3);

    // Closing asks; No stays.
    d->show();
    script.answer(7);
    d->BChiudi->click();
    EXPECT_TRUE(d->isVisible());
    script.answer(6);
    d->BChiudi->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), 2);
  }
  EXPECT_EQ(ReadSubOption("Cd\\0", "LastWiz"), wzz);
  EXPECT_EQ(ReadSubOption("Cd\\0", "PathInWindow"), image);
  // The next wizard opens where the last one stopped.
  auto again = dialog();
  EXPECT_EQ(again->Edit1->text(), image);
  EXPECT_EQ(again->CurrentSettingsFile(), wzz);
  EXPECT_EQ(again->Etitle->text(), "Corso 2.0 (beta)");
}

// "Modifica" opens the text chosen for the installation as "Crea" finds it;
// a text that is gone is said, where the desktop's opener failed unseen.
TEST_F(CdImageDialogTest, EditingATextOpensItOrSaysItIsGone) {
  const QString licence = site + "/Licenza.txt";
  writeFile(licence, "Condizioni d'uso.");
  auto d = dialog();
  d->FileDialogHook = [&](TSimpleOpenSaveCommon& dialog) {
    dialog.SetFileName(site + "/LICENZA.TXT");
    return true;
  };
  d->BLicenza->click();
  ASSERT_EQ(d->Settings().files.license, site + "/LICENZA.TXT");
  script.clear();
  d->EdLicenza->click();
  EXPECT_EQ(launches.opened, QStringList{licence});
  EXPECT_TRUE(script.boxes().empty());

  ASSERT_TRUE(QFile::remove(licence));
  d->EdLicenza->click();
  EXPECT_EQ(boxTexts(), QStringList{"File non trovato: " + site + "/LICENZA.TXT"});
  EXPECT_EQ(launches.opened.size(), 1);
}

TEST_F(CdImageDialogTest, ASettingsFileThatCannotBeReadIsRefusedAndTheSettingsStay) {
  // A name that cannot be read (here a folder; for a user, a file without
  // the right to read it).
  const QString unreadable = root.filePath("altro.wzz");
  ASSERT_TRUE(QDir().mkpath(unreadable));
  auto d = dialog();
  fill(*d);
  d->Etitle->setText("Corso di storia");
  const QString before = d->CurrentSettingsFile();
  d->FileDialogHook = [&](TSimpleOpenSaveCommon& dialog) {
    dialog.SetFileName(unreadable);
    return true;
  };
  d->CaricaClick();
  EXPECT_EQ(boxTexts().last(), "Impossibile leggere il file: " + unreadable);
  EXPECT_EQ(d->Etitle->text(), "Corso di storia");
  EXPECT_EQ(d->Entries().size(), 3u);
  EXPECT_EQ(d->CurrentSettingsFile(), before);
}

TEST_F(CdImageDialogTest, SavingAfterACreationOffersTheCurrentSettingsFile) {
  const QString wzz = root.filePath("corso.wzz");
  auto d = dialog();
  fill(*d);
  d->CBleggimi->setChecked(false);
  ASSERT_TRUE(d->WriteInstallList(wzz));
  d->OpenSettingsFile(wzz);
  script.answer(6);
  d->BCreaClick();
  EXPECT_TRUE(boxTexts().contains("Salvo correnti impostazioni nel file: " + wzz + " ?"));
  EXPECT_EQ(InstallList::fromFile(wzz).readString("wizoptions", "readme"), "");
}

TEST_F(CdImageDialogTest, ASettingsFileThatCannotBeWrittenAfterACreationIsSaid) {
  // Loaded from a place that cannot be written any more (here its folder
  // has become a file; for a user, a read-only folder or a burnt CD).
  const QString folder = root.filePath("impostazioni");
  const QString wzz = folder + "/corso.wzz";
  auto d = dialog();
  fill(*d);
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(d->WriteInstallList(wzz));
  d->OpenSettingsFile(wzz);
  ASSERT_TRUE(QDir(folder).removeRecursively());
  writeFile(folder, "a file where the folder was");
  script.clear();
  script.answer(6);
  d->BCreaClick();
  EXPECT_EQ(boxTexts().mid(0, 2), (QStringList{"Salvo correnti impostazioni nel file: " + wzz + " ?",
                                               "Impossibile scrivere il file: " + wzz}))
      << boxTexts().join("|").toStdString();
  // The image itself was made.
  EXPECT_TRUE(QFileInfo(image + "/f/install.lst").isFile());
}

// The names of an ELF64 file's sections, read from its section header table.
QStringList elfSectionNames(const QByteArray& elf) {
  auto number = [&elf](qsizetype at, int bytes) -> quint64 {
    quint64 n = 0;
    if (at < 0 || at + bytes > elf.size()) return 0;
    for (int i = bytes - 1; i >= 0; --i) n = (n << 8) | quint8(elf[at + i]);
    return n;
  };
  QStringList names;
  if (!elf.startsWith("\x7f" "ELF") || elf.size() < 64 || elf[4] != 2) return names;
  const quint64 table = number(0x28, 8), entry = number(0x3A, 2), count = number(0x3C, 2), strings = number(0x3E, 2);
  if (entry < 64 || strings >= count) return names;
  const quint64 stringsAt = number(qsizetype(table + strings * entry + 0x18), 8);
  for (quint64 i = 0; i < count; ++i) {
    const quint64 at = stringsAt + number(qsizetype(table + i * entry), 4);
    if (at >= quint64(elf.size())) continue;
    names << QString::fromLatin1(elf.constData() + at);
  }
  return names;
}

} // namespace

QByteArray digestOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                        : QByteArray();
}

// The installer, the reader and its media module go into the image without
// their debug information and symbols: still programs, smaller than the
// build's. The files they are copied from stay as they were, those of the
// support folder and the build's own alike.
TEST_F(CdImageDialogTest, TheProgramsGoIntoTheImageStripped) {
  if (QStandardPaths::findExecutable("strip").isEmpty() && QStandardPaths::findExecutable("objcopy").isEmpty())
    GTEST_SKIP() << "neither strip nor objcopy on this machine";
  // This test's own program stands for the installer and the reader: it is
  // built with debug information, as the program's are. The media module is
  // the build's, which the support folder lacks.
  const QString built = QCoreApplication::applicationFilePath();
  for (const char* name : {"install.exe", "oxel3rd.exe"}) {
    const QString support = QDir(utils).filePath(QLatin1String(name));
    QFile::remove(support);
    ASSERT_TRUE(QFile::copy(built, support));
  }
  const QString module = FindMediaModule();
  ASSERT_FALSE(module.isEmpty());
  const QStringList sources{QDir(utils).filePath("install.exe"), QDir(utils).filePath("oxel3rd.exe"), module};
  QList<QByteArray> before;
  for (const QString& source : sources) before << digestOf(source);
  auto d = dialog();
  fill(*d);
  script.answer(7);
  d->BCreaClick();
  ASSERT_TRUE(d->MissingFiles().isEmpty()) << d->MissingFiles().join(",").toStdString();
  const QStringList copies{image + "/install.exe", image + "/f/oxel3rd.exe", image + "/f/quillory_media.so"};
  for (qsizetype i = 0; i < copies.size(); ++i) {
    const QString& program = copies[i];
    const QFileInfo copied(program);
    ASSERT_TRUE(copied.isFile()) << program.toStdString();
    EXPECT_TRUE(copied.isExecutable());
    EXPECT_LT(copied.size(), QFileInfo(sources[i]).size()) << program.toStdString();
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList sections = elfSectionNames(file.readAll());
    EXPECT_TRUE(sections.contains(".text")) << program.toStdString();
    EXPECT_FALSE(sections.contains(".symtab")) << program.toStdString();
    EXPECT_FALSE(sections.contains(".debug_info")) << program.toStdString();
    EXPECT_EQ(digestOf(sources[i]), before[i]) << sources[i].toStdString() << " was changed by the copy";
  }
}

namespace {

TEST_F(CdImageDialogTest, AnImageFolderInsideAnIncludedFolderIsRefused) {
  auto d = dialog();
  fill(*d);
  script.clear();
  // Inside the included folder, and around it: either way the image would
  // take itself in at the next inclusion of the folder.
  for (const QString& folder : {site + "/cd", root.path()}) {
    d->Edit1->setText(folder);
    d->PageControl1->setCurrentIndex(0);
    d->BCreaClick();
    EXPECT_EQ(d->PageControl1->currentWidget(), d->TSpathImm);
    ASSERT_FALSE(script.boxes().empty());
    EXPECT_TRUE(boxTexts().last().startsWith("La cartella per i files del CD (")) << boxTexts().last().toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(site + "/cd"));
  EXPECT_FALSE(QFileInfo::exists(root.filePath("f")));

  // A single hypertext with its image folder beside it, as proposed, is fine.
  std::vector<TDatoDir> single{CdEntryForFile(site + "/corso.aeh", {}, 1)};
  EXPECT_TRUE(CdSourceHoldingImage(site + "/corso-cd", single).isEmpty());
  EXPECT_EQ(CdSourceHoldingImage(site + "/corso-cd", CdEntriesForFolder(site, 1)), site);
  EXPECT_FALSE(CdSourceHoldingImage(site, single).isEmpty());
}

TEST_F(CdImageDialogTest, TheInstallListIsWrittenLastAndWhole) {
  auto d = dialog();
  fill(*d);
  // The list of an earlier creation must not stand while files are copied.
  writeFile(image + "/f/install.lst", "[disks]\r\nn=1\r\n");
  CdImageCreation creation(utils, image);
  int steps = 0, withList = 0;
  creation.OnStep = [&] {
    ++steps;
    if (QFileInfo::exists(image + "/f/install.lst")) ++withList;
  };
  ASSERT_TRUE(creation.Run(d->Settings()));
  EXPECT_GT(steps, 5);
  EXPECT_EQ(withList, 0);
  const InstallList list = InstallList::fromFile(image + "/f/install.lst");
  EXPECT_EQ(list.componentSize(1), "1.50");
  EXPECT_EQ(list.builderSettings(utils).entries.size(), d->Entries().size());
  EXPECT_FALSE(QFileInfo::exists(image + "/f/install.lst.part"));
}

TEST_F(CdImageDialogTest, ACreationOverAnEarlierImageReplacesItsFilesWhole) {
  auto d = dialog();
  fill(*d);
  CdImageCreation first(utils, image);
  ASSERT_TRUE(first.Run(d->Settings()));
  // Since then: a page changed and made read-only, the image's copy of the
  // picture turned into a link to a file outside, and a second entry for
  // the page's install path (the later entry's file is the one copied).
  writeFile(site + "/Pagina.htm", "<p>nuova</p>");
  ASSERT_TRUE(QFile::setPermissions(site + "/Pagina.htm", QFileDevice::ReadOwner | QFileDevice::ReadGroup));
  const QString outside = root.filePath("fuori.gif");
  writeFile(outside, "outside");
  ASSERT_TRUE(QFile::remove(image + "/f/Corso/img/foto.gif"));
  ASSERT_TRUE(QFile::link(outside, image + "/f/Corso/img/foto.gif"));
  writeFile(root.filePath("altra/Pagina.htm"), "<p>altra</p>");
  CdBuilderSettings settings = d->Settings();
  settings.entries.push_back(CdEntryForFile(root.filePath("altra/Pagina.htm"), "Corso", 1));
  settings.entries.push_back(CdEntryForFile(site + "/Pagina.htm", "Corso", 1));
  // Under a umask that would take the owner's writing from a new file.
  const mode_t umaskBefore = ::umask(0277);
  CdImageCreation again(utils, image);
  const bool made = again.Run(settings);
  ::umask(umaskBefore);
  ASSERT_TRUE(made);
  EXPECT_TRUE(again.Missing.isEmpty());
  QFile page(image + "/f/Corso/Pagina.htm");
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  EXPECT_EQ(page.readAll(), "<p>nuova</p>");
  EXPECT_EQ(page.permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                    QFileDevice::WriteUser | QFileDevice::ReadGroup);
  EXPECT_FALSE(QFileInfo(image + "/f/Corso/img/foto.gif").isSymLink());
  QFile picture(image + "/f/Corso/img/foto.gif");
  ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
  EXPECT_EQ(picture.readAll(), "GIF89a");
  QFile kept(outside);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "outside");
  for (const QString& file : filesBelow(image)) EXPECT_FALSE(file.contains(".part")) << file.toStdString();
}

TEST_F(CdImageDialogTest, LinksLeadingOutOfAnIncludedFolderAreNotPublished) {
  writeFile(root.filePath("private/key"), "secret");
  ASSERT_TRUE(QFile::link(root.filePath("private/key"), site + "/chiave"));
  ASSERT_TRUE(QFile::link(site + "/Pagina.htm", site + "/copia.htm"));  // stays in the folder
  auto d = dialog();
  fill(*d);
  EXPECT_EQ(boxTexts().last(),
            "Non ho incluso questi collegamenti, che portano fuori dalla cartella scelta:\r\n" + site + "/chiave");
  QStringList sources;
  for (const TDatoDir& entry : d->Entries()) sources << entry.sourcePath;
  EXPECT_FALSE(sources.contains(site + "/chiave"));
  EXPECT_TRUE(sources.contains(site + "/copia.htm"));

  // A list made elsewhere that names the link: the creation skips and reports it.
  CdBuilderSettings settings = d->Settings();
  settings.entries.push_back(CdEntryForFile(site + "/chiave", "Corso", 1));
  CdImageCreation creation(utils, image);
  ASSERT_TRUE(creation.Run(settings));
  EXPECT_EQ(creation.Skipped, QStringList{site + "/chiave"});
  EXPECT_FALSE(QFileInfo::exists(image + "/f/Corso/chiave"));
  EXPECT_TRUE(QFileInfo::exists(image + "/f/Corso/copia.htm"));
}

} // namespace

// The browser's icons carry their names whole: a long name wraps onto
// further lines, and one too long for them keeps its start and its end with
// the full name in the tool tip.
TEST_F(CdImageDialogTest, TheBrowserShowsLongNamesWhole) {
  const QString folder = root.filePath("nomi");
  const QStringList names = {"Presentazione_del_corso_di_fotografia.aeh", "capitolo-01-la-luce.htm",
                             "Immagini del viaggio in Sicilia", "a.gif",
                             "Relazione finale del progetto di ricerca sulle api e sui fiori di campo.pdf"};
  for (const QString& name : names) writeFile(QDir(folder).filePath(name), "x");
  // A short name first: the view sizes every entry as its first.
  QDir().mkpath(QDir(folder).filePath("Foto"));
  auto d = dialog();
  d->resize(640, 520);
  d->show();
  d->PageControl1->setCurrentWidget(d->TSpath);
  d->QoFileListView1->SetDirectory(folder);
  QCoreApplication::processEvents();
  icon_looks::save(d->TSpath->grab().toImage(), QStringLiteral("cd_browser_icons"));

  TQoFileListView& browser = *d->QoFileListView1;
  QListView& icons = *browser.IconView();
  ASSERT_EQ(browser.ItemCount(), names.size() + 1);
  ASSERT_EQ(browser.Item(0).Caption, QStringLiteral("Foto"));
  const auto blanksOut = [](QString text) { return text.remove(QLatin1Char(' ')); };
  for (int i = 0; i < browser.ItemCount(); ++i) {
    const QString name = browser.Item(i).Caption;
    SCOPED_TRACE(name.toStdString());
    const QStringList lines = browser.IconCaption(i);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_LE(lines.size(), IconCaptionMaxLines);
    if (name.startsWith(QLatin1String("Relazione"))) {
      // Too long for the lines: its start and its type stay, the middle
      // gives way, and the tool tip names it whole.
      EXPECT_TRUE(lines.front().startsWith(QLatin1String("Relazione")));
      EXPECT_TRUE(lines.back().contains(QChar(0x2026)));
      EXPECT_TRUE(lines.back().endsWith(QLatin1String(".pdf")));
      EXPECT_TRUE(icons.model()->index(i, 0).data(Qt::ToolTipRole).toString().endsWith(name));
    } else {
      EXPECT_EQ(blanksOut(lines.join(QString())), blanksOut(name));
    }
    for (const QString& line : lines) EXPECT_LE(icons.fontMetrics().horizontalAdvance(line), icons.gridSize().width());
  }

  // Every line is painted: the ink under each icon runs down through the
  // caption's last line (nothing selected: a selected caption is light on
  // dark).
  icons.selectionModel()->clearSelection();
  const QImage shot = icons.viewport()->grab().toImage();
  for (int i = 0; i < browser.ItemCount(); ++i) {
    SCOPED_TRACE(browser.Item(i).Caption.toStdString());
    const QRect cell = icons.visualRect(icons.model()->index(i, 0));
    EXPECT_GE(icon_looks::inkSpan(shot, cell.adjusted(0, icons.iconSize().height() + 6, 0, 0)),
              (browser.IconCaption(i).size() - 1) * icons.fontMetrics().lineSpacing());
  }
}
