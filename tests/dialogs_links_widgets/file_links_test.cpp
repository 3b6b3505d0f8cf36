// The windows of file and plug-in links and the link-edit scope: a file link
// does what its byte and its extension's setting say, asks before anything
// that runs, and reaches the desktop only through the one launcher; failed
// opens are told by the shell's code; a plug-in link shows its plug-in and
// its link text joined.

#include "dialogs/links/widgets/action_links_dialog.h"
#include "dialogs/links/widgets/file_links.h"
#include "document/document_access.h"
#include "document/record_layout.h"
#include "foundation/option_store.h"
#include "frame_set_fixtures.h"
#include "test_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace framefx;

class FileLinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousConfig_ = qgetenv("QUILLORY_CONFIG_DIR");
    qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(config_.path()));
  }
  void TearDown() override { qputenv("QUILLORY_CONFIG_DIR", previousConfig_); }

  // A plug-in link (special link of subtype 10) of the document, not yet
  // registered in it.
  std::unique_ptr<TAEHoggetto> pluginLink() {
    auto link = std::make_unique<TAEHoggetto>();
    link->SetKind(TOggettiHel::speclink);
    link->SetDocument(&pages.doc);
    link->Clear();
    link->InitDefaults();
    link->SetSubtype(10);
    return link;
  }

  TAEHoggetto* fileLink(const std::string& name, int runAtOnce) {
    auto object = std::make_unique<TAEHoggetto>();
    object->SetKind(TOggettiHel::genLink);
    object->SetDocument(&pages.doc);
    object->Clear();
    object->InitDefaults();
    object->SetFileName(name);
    object->SetContent(QByteArray("dati"));
    object->Record().setU8(84, static_cast<std::uint8_t>(runAtOnce));
    return TAEHoggetto::RegisterInSet(std::move(object));
  }
  // The file window on a link: the window shown records itself, the save
  // dialog answers saveTo.
  int handle(TAEHoggetto* link, const std::function<void(TFFiles&)>& inWindow = {}) {
    TFFiles window;
    window.LinkObject = link;
    int shown = 0;
    window.ShowHook = [&](TFFiles& w) {
      ++shown;
      shownName = w.LabelFile->text();
      if (inWindow) inWindow(w);
      return w.result();
    };
    window.SaveDialogHook = [this](QString& name) {
      proposed = name;
      if (saveTo.isEmpty()) return false;
      name = saveTo;
      return true;
    };
    window.HandleFile();
    return shown;
  }
  QStringList boxTexts() const {
    QStringList texts;
    for (const auto& b : messages.boxes()) texts << b.text;
    return texts;
  }

  PagesDocument pages;
  testing_support::MessageScript messages;
  testing_support::LaunchRecorder launched;
  QTemporaryDir folder;
  QString saveTo, proposed, shownName;

 private:
  QTemporaryDir config_;
  QByteArray previousConfig_;
};

} // namespace

TEST_F(FileLinksTest, EachModeOfTheExtensionDoesItsOwnAction) {
  // No setting: the window, named after the stored file without folders.
  EXPECT_EQ(handle(fileLink("..\\doc\\lettera.odt", 0)), 1);
  EXPECT_EQ(shownName, "lettera.odt");
  EXPECT_TRUE(launched.opened.isEmpty());

  // Mode 1: a copy saved where the author chooses.
  WriteSubOption("ext\\.odt", "comp", "1");
  saveTo = folder.filePath("copia.odt");
  EXPECT_EQ(handle(fileLink("copia.odt", 0)), 0);
  EXPECT_EQ(proposed, "copia.odt");
  QFile copy(saveTo);
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), "dati");

  // Mode 2: opened by the desktop from the temporary folder.
  WriteSubOption("ext\\.odt", "comp", "2");
  handle(fileLink("due.odt", 0));
  ASSERT_EQ(launched.opened.size(), 1);
  EXPECT_TRUE(launched.opened[0].startsWith(aeh::TempFolder(pages.doc)));

  // Mode 3: the configured program with the data file as its one argument;
  // without a program the author is told, and nothing starts.
  WriteSubOption("ext\\.odt", "comp", "3");
  WriteSubOption("ext\\.odt", "appPath", "/usr/bin/lowriter");
  handle(fileLink("tre.odt", 0));
  ASSERT_EQ(launched.started.size(), 1u);
  EXPECT_EQ(launched.started[0].program, "/usr/bin/lowriter");
  ASSERT_EQ(launched.started[0].arguments.size(), 1);
  EXPECT_TRUE(launched.started[0].arguments[0].startsWith(aeh::TempFolder(pages.doc)));
  EXPECT_EQ(QFileInfo(launched.started[0].arguments[0]).suffix(), "odt");
  WriteSubOption("ext\\.odt", "appPath", "");
  handle(fileLink("quattro.odt", 0));
  EXPECT_EQ(launched.started.size(), 1u);
  EXPECT_EQ(boxTexts().size(), 1);
  EXPECT_TRUE(boxTexts().value(0).startsWith("Dovresti definire l'editor")) << boxTexts().join('|').toStdString();

  // The run-without-asking byte overrides the extension's setting.
  messages.clear();
  launched.opened.clear();
  EXPECT_EQ(handle(fileLink("cinque.odt", 1)), 0);
  EXPECT_EQ(launched.opened.size(), 1);
  // Any other byte does nothing.
  EXPECT_EQ(handle(fileLink("sei.odt", 2)), 0);
  EXPECT_EQ(launched.opened.size(), 1);
  EXPECT_TRUE(messages.boxes().empty());
}

TEST_F(FileLinksTest, EnterInTheWindowSavesACopyAndRunsNothing) {
  // The window shown as the author meets it: Enter is "Salva...", the
  // default button, and never "Esegui".
  // The name as the document keeps it, in its code page.
  handle(fileLink("relazione finale \xe8.txt", 0), [](TFFiles& w) {
    w.show();
    QApplication::setActiveWindow(&w);
    EXPECT_EQ(QApplication::focusWidget(), w.Bsalva);
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &w, Qt::Key_Return);
  });
  EXPECT_EQ(proposed, QString::fromUtf8("relazione finale è.txt"));
  EXPECT_TRUE(launched.opened.isEmpty());
  EXPECT_TRUE(launched.started.empty());
}

TEST_F(FileLinksTest, AProgramTheDocumentCarriesRunsOnlyWhenTheAuthorAgrees) {
  for (const int byte : {0, 1}) {
    SCOPED_TRACE(byte);
    messages.clear();
    launched.opened.clear();
    // Run at once, or "&Esegui" in the window: the question names the file.
    // Each stored file of the document has a name of its own.
    const std::string name = "installa" + std::to_string(byte) + ".sh";
    messages.answer(7);
    handle(fileLink(name, byte), [](TFFiles& w) { w.BeseguiClick(); });
    ASSERT_EQ(messages.boxes().size(), 1u);
    EXPECT_TRUE(messages.boxes()[0].text.contains(QString::fromStdString(name)));
    EXPECT_TRUE(launched.opened.isEmpty());
    messages.answer(6);
    handle(fileLink("di" + name, byte), [](TFFiles& w) { w.BeseguiClick(); });
    EXPECT_EQ(launched.opened.size(), 1);
  }
  EXPECT_TRUE(launched.started.empty());
}

TEST_F(FileLinksTest, FailedOpensAreToldByTheShellsCode) {
  const struct {
    int code;
    QString message;
  } cases[] = {
      {2, "Errore nell'apertura file: a.pdf"},
      {3, "Errore nell'apertura file: a.pdf"},
      {5, "Access Denied: a.pdf"},
      {8, "8 Error on a.pdf"},
      {32, "32 Error on a.pdf"},
      {27, "Sembra che il visualizzatore per il file non sia presente. File: a.pdf"},
      {31, "Sembra che il visualizzatore per il file non sia presente. File: a.pdf"},
      {33, ""},
      {42, ""},
  };
  for (const auto& c : cases) {
    messages.clear();
    ReportShellExecuteError(c.code, "C:\\Documenti\\a.pdf");
    EXPECT_EQ(boxTexts(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.code;
  }
}

TEST_F(FileLinksTest, APlugInLinkShowsItsPlugInAndItsTextJoined) {
  std::unique_ptr<TAEHoggetto> link = pluginLink();
  TFlinkPlugin window;
  // Without a stream there is nothing to show.
  EXPECT_FALSE(window.LoadPluginLink(link.get()));
  int shown = 0;
  OpenLinkPlugin(link.get(), [&](TFlinkPlugin&) { return ++shown; });
  EXPECT_EQ(shown, 0);

  link->SetContent(TFLinkSpec::PluginStream("mappe", "http://mappe.esempio.it/\n?luogo=Roma", "<script>"));
  ASSERT_TRUE(window.LoadPluginLink(link.get()));
  EXPECT_EQ(window.LpluginName->text(), "mappe");
  EXPECT_EQ(window.Llink->text(), "http://mappe.esempio.it/?luogo=Roma");
  window.SpeedButton1Click();
  EXPECT_EQ(launched.opened, QStringList{"http://mappe.esempio.it/?luogo=Roma"});
  EXPECT_TRUE(messages.boxes().empty());

  // Another address asks first.
  link->SetContent(TFLinkSpec::PluginStream("x", "file:///etc/passwd", ""));
  ASSERT_TRUE(window.LoadPluginLink(link.get()));
  messages.answer(7);
  window.SpeedButton1Click();
  EXPECT_EQ(messages.boxes().size(), 1u);
  EXPECT_EQ(launched.opened.size(), 1);

  OpenLinkPlugin(link.get(), [&](TFlinkPlugin& w) {
    ++shown;
    return w.LpluginName->text() == "x" ? 1 : 0;
  });
  EXPECT_EQ(shown, 1);
}

TEST_F(FileLinksTest, EnterInThePlugInWindowClosesItAndOpensNothing) {
  std::unique_ptr<TAEHoggetto> link = pluginLink();
  link->SetContent(TFLinkSpec::PluginStream("mappe", "http://mappe.esempio.it/", ""));
  int result = -1;
  OpenLinkPlugin(link.get(), [&](TFlinkPlugin& w) {
    w.show();
    QApplication::setActiveWindow(&w);
    // "Ok" is the default: Enter is "Ok", never "Test!".
    EXPECT_EQ(QApplication::focusWidget(), w.BOk);
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &w, Qt::Key_Return);
    result = w.result();
    return result;
  });
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(launched.opened.isEmpty());
}

TEST_F(FileLinksTest, APlugInLinkNamingAFileOfTheHypertextOpensThatFile) {
  // The hypertext lies in a folder with a page beside it and one below it.
  QDir(folder.path()).mkpath("Sotto");
  for (const char* name : {"mappa.htm", "Sotto/Pagina.htm"}) {
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  aeh::SetAEHFileNameField(pages.doc, folder.filePath("atlante.aeh"));
  std::unique_ptr<TAEHoggetto> link = pluginLink();
  const struct {
    const char* text;
    QString opened;
  } cases[] = {
      {"mappa.htm", folder.filePath("mappa.htm")},
      // Written where paths have "\" and ignore case.
      {"sotto\\pagina.htm", folder.filePath("Sotto/Pagina.htm")},
      // No such file: the text as it stands, as are addresses.
      {"manca.htm", "manca.htm"},
      {"http://www.esempio.it/mappa.htm", "http://www.esempio.it/mappa.htm"},
      {"oxel:mappa.htm|1", "oxel:mappa.htm|1"},
  };
  for (const auto& c : cases) {
    link->SetContent(TFLinkSpec::PluginStream("mappe", c.text, ""));
    TFlinkPlugin window;
    ASSERT_TRUE(window.LoadPluginLink(link.get()));
    EXPECT_EQ(window.Llink->text(), c.text);
    launched.opened.clear();
    // Everything but a web address asks first.
    if (!c.opened.startsWith("http:")) messages.answer(6);
    window.SpeedButton1Click();
    EXPECT_EQ(launched.opened, QStringList{c.opened}) << c.text;
  }
}

TEST_F(FileLinksTest, TheEditScopeIsEveryOccurrenceUnlessChanged) {
  TFeditLink scope;
  EXPECT_EQ(scope.RGtipoM->ItemIndex(), 1);
  scope.BokClick();
  EXPECT_EQ(scope.result(), 1);
  TFeditLink cancelled;
  cancelled.BannullaClick();
  EXPECT_EQ(cancelled.result(), 2);
}
