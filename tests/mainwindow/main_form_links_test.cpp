// Links followed in the main window: what a document asks the program to
// start goes through the one launcher as a program and its arguments (never
// a shell), and only after the user agreed to the target named; addresses
// of the web go to the desktop at once; pages, windows and frames are shown
// as the plan says.

#include "main_form_fixture.h"

#include "document/document_access.h"
#include "document/record_layout.h"
#include "foundation/option_store.h"
#include "foundation/widgets/spin_edit.h"
#include "mainwindow/widgets/import_dialog.h"

#include <QComboBox>
#include <QFile>

namespace {

using namespace main_form_testing;

class MainFormLinksTest : public MainFormFixture {
 protected:
  TAEHoggetto* addObject(TMainForm& form, TOggettiHel kind, const std::string& name = {}) {
    auto object = std::make_unique<TAEHoggetto>();
    object->SetKind(kind);
    object->SetDocument(form.mainAEHset);
    object->Clear();
    object->InitDefaults();
    if (!name.empty()) object->SetName(name);
    return TAEHoggetto::RegisterInSet(std::move(object));
  }
  // An address link clicked in the page shown.
  void click(TMainForm& form, TAEHoggetto* link) {
    form.Following->EditorDoLink(form.Editor, box(form), link);
    settle();
  }
  // The programs started and files opened, none of them through a shell.
  void expectNoShell() {
    for (const auto& s : launched.started) {
      const QString program = QFileInfo(s.program).fileName();
      EXPECT_FALSE(program == "sh" || program == "bash" || program == "dash" || program == "cmd.exe")
          << s.program.toStdString();
      EXPECT_FALSE(s.arguments.contains("-c"));
    }
  }
  QStringList boxTexts() const {
    QStringList texts;
    for (const auto& b : script.boxes()) texts << b.text;
    return texts;
  }

  testing_support::LaunchRecorder launched;
};

} // namespace

TEST_F(MainFormLinksTest, EveryLinkThatStartsSomethingAsksFirstAndNoneReachesAShell) {
  auto form = start();
  form->Editor->SetReadOnly(true);
  settle();
  const QString docFolder = folder.path();
  aeh::SetAEHFileNameField(*form->mainAEHset, docFolder + "/libro.aeh");
  QFile(docFolder + "/lettera.doc").open(QIODevice::WriteOnly);

  const struct {
    const char* name;
    std::string address;
    QString named;   // the target the question names
    QString opened;  // what the desktop got once agreed ("" none)
    QString program; // what was started once agreed ("" none)
  } cases[] = {
      {"run:", "run:lettera.doc", docFolder + "/lettera.doc", docFolder + "/lettera.doc", ""},
      {"prog: with a program path", "prog:c:\\bin\\scheda?-x", "/bin/scheda", "", "/bin/scheda"},
      {"dump:", "dump:bin\\conta", docFolder + "/bin/conta", "", docFolder + "/bin/conta"},
      {"an unknown scheme", "javascript:alert(1)", "javascript:alert(1)", "javascript:alert(1)", ""},
      {"a file address", "file:///etc/passwd", "file:///etc/passwd", "file:///etc/passwd", ""},
      {"a bare document", "lettera.doc", "lettera.doc", "lettera.doc", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TAEHoggetto* link = addObject(*form, TOggettiHel::internetLink, c.address);
    // No: nothing is started, opened or written.
    script.clear();
    launched.started.clear();
    launched.opened.clear();
    script.answer(7);
    click(*form, link);
    ASSERT_EQ(script.boxes().size(), 1u) << boxTexts().join('|').toStdString();
    EXPECT_TRUE(script.boxes()[0].text.contains(c.named)) << script.boxes()[0].text.toStdString();
    EXPECT_TRUE(launched.started.empty());
    EXPECT_TRUE(launched.opened.isEmpty());
    // Yes: the program with its arguments apart, or the desktop.
    script.clear();
    script.answer(6);
    click(*form, link);
    EXPECT_EQ(script.boxes().size(), 1u) << boxTexts().join('|').toStdString();
    if (!c.program.isEmpty()) {
      ASSERT_EQ(launched.started.size(), 1u);
      EXPECT_EQ(launched.started[0].program, c.program);
      // The parameter file, last.
      EXPECT_TRUE(launched.started[0].arguments.value(launched.started[0].arguments.size() - 1).endsWith(".txt"));
    } else {
      EXPECT_TRUE(launched.started.empty());
    }
    if (!c.opened.isEmpty()) {
      EXPECT_EQ(launched.opened, QStringList{c.opened});
    }
    expectNoShell();
  }

  // Addresses of the web and mail go to the desktop without a question.
  script.clear();
  launched.opened.clear();
  for (const char* address : {"http://www.x.it", "https://www.x.it", "mailto:a@b.it", "ftp://ftp.x.it"})
    click(*form, addObject(*form, TOggettiHel::internetLink, address));
  EXPECT_TRUE(script.boxes().empty());
  EXPECT_EQ(launched.opened, (QStringList{"http://www.x.it", "https://www.x.it", "mailto:a@b.it", "ftp://ftp.x.it"}));
}

TEST_F(MainFormLinksTest, ASaveLinkCopiesItsFileWholeAndNeverOntoItself) {
  auto form = start();
  form->Editor->SetReadOnly(true);
  settle();
  const QString docFolder = folder.path();
  aeh::SetAEHFileNameField(*form->mainAEHset, docFolder + "/libro.aeh");
  const QString source = docFolder + "/listino.txt";
  {
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("prezzi");
  }
  TAEHoggetto* link = addObject(*form, TOggettiHel::internetLink, "save:listino.txt");
  const auto contents = [](const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
  };
  // Chosen as the target: the source itself, by its name or another case of it.
  for (const QString& target : {source, docFolder + "/LISTINO.TXT"}) {
    saveAs = target;
    click(*form, link);
    EXPECT_EQ(contents(source), "prezzi");
    EXPECT_FALSE(QFile::exists(docFolder + "/LISTINO.TXT"));
  }
  EXPECT_EQ(proposed, "listino.txt");
  // Another file is replaced whole.
  saveAs = docFolder + "/copia.txt";
  {
    QFile file(saveAs);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("vecchio contenuto");
  }
  click(*form, link);
  EXPECT_EQ(contents(saveAs), "prezzi");
  EXPECT_TRUE(script.boxes().empty());
  // A target that cannot be written says so and the source stays.
  saveAs = docFolder + "/non-c-e/copia.txt";
  click(*form, link);
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_TRUE(script.boxes()[0].text.startsWith("Errore nella scrittura file ")) << script.boxes()[0].text.toStdString();
  EXPECT_EQ(contents(source), "prezzi");
}

TEST_F(MainFormLinksTest, ProgramLinksReadTheirProgramOnlyUnderTheProgramsOwnSettings) {
  auto form = start();
  form->Editor->SetReadOnly(true);
  settle();
  aeh::SetAEHFileNameField(*form->mainAEHset, folder.path() + "/libro.aeh");
  const QString root = optionStoreRoot();
  WriteRegString(root + "programmi\\", "scheda", "/usr/bin/scheda");
  WriteRegString("\\SOFTWARE\\Altro\\", "prog", "/usr/bin/altro");

  // A program named by our own settings, the arguments after "?" apart and
  // the link's attributes in the parameter file.
  TAEHoggetto* link =
      addObject(*form, TOggettiHel::internetLink, "prog:" + root.toStdString() + "programmi\\scheda?-a b");
  link->SetAttribute("prodotto", "lampada");
  script.answer(6);
  click(*form, link);
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_TRUE(script.boxes()[0].text.contains("/usr/bin/scheda"));
  ASSERT_EQ(launched.started.size(), 1u);
  EXPECT_EQ(launched.started[0].program, "/usr/bin/scheda");
  ASSERT_EQ(launched.started[0].arguments.size(), 3);
  EXPECT_EQ(launched.started[0].arguments.mid(0, 2), (QStringList{"-a", "b"}));
  QFile parameters(launched.started[0].arguments[2]);
  ASSERT_TRUE(parameters.open(QIODevice::ReadOnly));
  const QByteArray written = parameters.readAll();
  EXPECT_EQ(written, link->WriteAttributes());

  // A key outside our settings is not read: the empty program is told, and
  // the parameters go to the desktop's text editor; nothing is started.
  script.clear();
  launched.started.clear();
  launched.opened.clear();
  click(*form, addObject(*form, TOggettiHel::internetLink, "prog:\\SOFTWARE\\Altro\\prog"));
  EXPECT_TRUE(launched.started.empty());
  ASSERT_EQ(launched.opened.size(), 1);
  EXPECT_TRUE(launched.opened[0].endsWith(".txt"));
  EXPECT_TRUE(boxTexts().join('|').contains("La chiave di registro indicata risulta vuota! (\\SOFTWARE\\Altro\\prog)"))
      << boxTexts().join('|').toStdString();

  // A parameter file for the desktop keeps a data extension only.
  script.clear();
  launched.opened.clear();
  script.answer(6);
  click(*form, addObject(*form, TOggettiHel::internetLink, "prog:avvio.sh"));
  ASSERT_EQ(launched.opened.size(), 1);
  EXPECT_TRUE(launched.opened[0].endsWith(".txt")) << launched.opened[0].toStdString();
  script.answer(6);
  click(*form, addObject(*form, TOggettiHel::internetLink, "prog:scheda.htm"));
  ASSERT_EQ(launched.opened.size(), 2);
  EXPECT_TRUE(launched.opened[1].endsWith(".htm")) << launched.opened[1].toStdString();
  expectNoShell();
}

TEST_F(MainFormLinksTest, FileLinksFollowTheirExtensionsSetting) {
  auto form = start();
  form->Editor->SetReadOnly(true);
  settle();
  auto fileLink = [&](const std::string& name, int runAtOnce) {
    TAEHoggetto* link = addObject(*form, TOggettiHel::genLink);
    link->SetFileName(name);
    link->SetContent(QByteArray("dati"));
    link->Record().setU8(84, static_cast<std::uint8_t>(runAtOnce));
    return link;
  };

  // Mode 3 without a program: the user is told to set one; nothing starts.
  WriteSubOption("ext\\.jpg", "comp", "3");
  WriteSubOption("ext\\.jpg", "appPath", "");
  click(*form, fileLink("foto.jpg", 0));
  EXPECT_EQ(boxTexts(), QStringList{"Dovresti definire l'editor in Windows, oppure in Quillory usando \"Strumenti "
                                    ">Opzioni programma...\""});
  EXPECT_TRUE(launched.started.empty());

  // Mode 3 with a program: the program gets the data file, written with
  // the stored name's last part only.
  script.clear();
  WriteSubOption("ext\\.jpg", "appPath", "/usr/bin/gimp");
  click(*form, fileLink("..\\..\\foto.jpg", 0));
  ASSERT_EQ(launched.started.size(), 1u);
  EXPECT_EQ(launched.started[0].program, "/usr/bin/gimp");
  ASSERT_EQ(launched.started[0].arguments.size(), 1);
  EXPECT_TRUE(launched.started[0].arguments[0].startsWith(aeh::TempFolder(*form->mainAEHset)));
  EXPECT_EQ(QFileInfo(launched.started[0].arguments[0]).suffix(), "jpg");

  // A program carried by the document and marked to run at once still asks.
  script.clear();
  script.answer(7);
  click(*form, fileLink("setup.exe", 1));
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_TRUE(script.boxes()[0].text.contains("setup.exe"));
  EXPECT_TRUE(launched.opened.isEmpty());
  // A document marked so opens at once.
  script.clear();
  click(*form, fileLink("lettera.pdf", 1));
  EXPECT_TRUE(script.boxes().empty());
  ASSERT_EQ(launched.opened.size(), 1);
  EXPECT_EQ(QFileInfo(launched.opened[0]).fileName(), "lettera.pdf");
  expectNoShell();
}

TEST_F(MainFormLinksTest, PageLinksShowTheirPageOrTheirWindow) {
  auto form = start();
  TAEHset& doc = *form->mainAEHset;
  // A second page to go to.
  const int shown = form->Editor->MainPageNumber();
  ASSERT_GE(shown, 0);
  TAEHoggetto* first = aeh::ObjectAt(doc, PageKind, shown);
  ASSERT_NE(first, nullptr);
  std::unique_ptr<TAEHtesto> copy(new TAEHtesto);
  ASSERT_TRUE(copy->Assign(*first));
  TAEHoggetto* second = TAEHoggetto::RegisterInSet(std::unique_ptr<TAEHoggetto>(copy.release()), -1);
  ASSERT_NE(second, nullptr);
  second->SetName("Seconda");

  form->Editor->SetReadOnly(true);
  settle();
  click(*form, second);
  EXPECT_EQ(form->Editor->MainPageNumber(), second->Index());

  // A special link of target mode 2 opens the named window on the page; a
  // second link of that name (in other capitals) reaches the same window.
  auto special = [&](int mode, const std::string& name) {
    TAEHoggetto* link = addObject(*form, TOggettiHel::speclink);
    link->SetSubtype(1);
    link->Record().setU8(rec::speclink::Mode, static_cast<std::uint8_t>(mode));
    link->Record().setI32(rec::speclink::Target, MakeRef(PageKind, shown));
    link->Record().setI32(rec::speclink::Anchor, -1);
    link->Record().setStr(rec::speclink::WindowName, rec::speclink::WindowNameCapacity, name);
    return link;
  };
  click(*form, special(2, "Info"));
  EXPECT_TRUE(script.boxes().empty()) << boxTexts().join('|').toStdString();
  ASSERT_EQ(form->Following->LinkSeparateWindows().size(), 1u);
  TFseparato* window = form->Following->LinkSeparateWindows()[0];
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->GetWindowName(), "Info");
  EXPECT_EQ(window->Preview->MainPageNumber(), shown);
  EXPECT_EQ(form->Editor->MainPageNumber(), second->Index());
  click(*form, special(2, "info"));
  EXPECT_EQ(form->Following->LinkSeparateWindows().size(), 1u);
  // Mode 3 always makes a new window.
  click(*form, special(3, ""));
  EXPECT_EQ(form->Following->LinkSeparateWindows().size(), 2u);

  // A close link closes the window of its name; its deletion is queued.
  TAEHoggetto* close = addObject(*form, TOggettiHel::speclink);
  close->SetSubtype(2);
  close->Record().setI32(rec::speclink::Anchor, -1);
  close->Record().setStr(rec::speclink::WindowName, rec::speclink::WindowNameCapacity, "INFO");
  QPointer<TFseparato> closed = window;
  click(*form, close);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closed.isNull());
  EXPECT_EQ(form->Following->LinkSeparateWindows().size(), 1u);
}

// A special link that imports its file: the first click imports the file as
// a new page of the hypertext, the next ones show that page. A missing file
// asks for another name; No leaves everything as it was.
TEST_F(MainFormLinksTest, AnAutoImportLinkImportsItsFileOnceAndThenShowsItsPage) {
  auto form = start();
  TAEHset& doc = *form->mainAEHset;
  const int first = form->Editor->MainPageNumber();
  ASSERT_GE(first, 0);
  auto htmlFile = [this](const char* name, const char* words) {
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("<html><head><title>") + words + "</title></head><body><p>" + words + "</p></body></html>");
    return path;
  };
  auto importLink = [&](const QString& file) {
    TAEHoggetto* link = addObject(*form, TOggettiHel::speclink);
    link->SetSubtype(6);
    link->SetContent(file.toLocal8Bit());
    return link;
  };
  QStringList imported;
  form->ImportDialogHook = [&](TFimp& dialog) {
    imported << dialog.ChosenFiles();
    dialog.show();
    dialog.BOkClick();
  };
  const int pagesBefore = aeh::KindCount(doc, PageKind);
  const QString chapter = htmlFile("capitolo.htm", "capitolo importato");
  TAEHoggetto* link = importLink(chapter);
  click(*form, link);
  ASSERT_EQ(imported, QStringList({chapter}));
  ASSERT_EQ(aeh::KindCount(doc, PageKind), pagesBefore + 1);
  TAEHoggetto* page = aeh::FindPageByKey(doc, chapter.toStdString());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetName(), "capitolo importato");
  // The import's own word on HTML, and nothing else.
  EXPECT_EQ(script.boxes().size(), 1u) << boxTexts().join('|').toStdString();
  script.clear();

  form->Editor->SetMainPageNumber(first);
  settle();
  click(*form, link);
  EXPECT_EQ(imported.size(), 1) << "imported once";
  EXPECT_EQ(form->Editor->MainPageNumber(), page->Index());

  // A missing file: No ends the link; Yes imports the file the author names.
  const QString missing = folder.filePath(QStringLiteral("manca.htm"));
  TAEHoggetto* lost = importLink(missing);
  script.answer(7);
  click(*form, lost);
  ASSERT_EQ(script.boxes().size(), 1u) << boxTexts().join('|').toStdString();
  EXPECT_EQ(script.boxes()[0].text,
            QStringLiteral("Il collegamento richiama il file ") + missing +
                QStringLiteral("\", non presente. Vuoi suggerire un altro nome?"));
  EXPECT_EQ(imported.size(), 1);
  openName = htmlFile("altro.htm", "altro capitolo");
  script.answer(6);
  click(*form, lost);
  EXPECT_EQ(imported, QStringList({chapter, openName}));
  EXPECT_EQ(aeh::KindCount(doc, PageKind), pagesBefore + 2);
}

// A special link shown "in the same frame" from a page that is not split into
// frames replaces the whole page: the page shown, the page number box and
// the visited pages all name the target, and a plain link followed next is
// recorded too.
TEST_F(MainFormLinksTest, ASameFrameLinkOfAWholePageShowsItsPageAsThePageShown) {
  auto form = start();
  pagesUpTo(*form, 4);
  form->Editor->SetMainPageNumber(1);
  form->Editor->SetReadOnly(true);
  settle();
  const auto address = [&](int page) { return VisitedPages::AddressOf(aeh::AEHFileName(*form->mainAEHset), page); };
  ASSERT_EQ(form->HistoryCombo->currentText(), address(1));

  // The frames byte: 0 a single frame; another value keeps the editor's way.
  auto sameFrame = [&](int page, int frames) {
    TAEHoggetto* link = addObject(*form, TOggettiHel::speclink);
    link->SetSubtype(1);
    link->Record().setU8(rec::speclink::Mode, 0);
    link->Record().setU8(rec::speclink::WindowTarget, static_cast<std::uint8_t>(frames));
    link->Record().setI32(rec::speclink::Target, MakeRef(PageKind, page));
    link->Record().setI32(rec::speclink::Anchor, -1);
    return link;
  };
  click(*form, sameFrame(3, 0));
  EXPECT_TRUE(script.boxes().empty()) << boxTexts().join('|').toStdString();
  EXPECT_EQ(form->Editor->MainPageNumber(), 3);
  ASSERT_NE(box(*form), nullptr);
  ASSERT_NE(box(*form)->PageInstance(), nullptr);
  EXPECT_EQ(box(*form)->PageInstance()->GetName(), "P3");
  EXPECT_TRUE(box(*form)->isVisible());
  EXPECT_EQ(form->PageNumber->Value(), 3);
  EXPECT_EQ(form->HistoryCombo->currentText(), address(3));

  // A plain link afterwards is a visit like any other, and back returns to
  // the page the same-frame link showed.
  click(*form, aeh::ObjectAt(*form->mainAEHset, PageKind, 2));
  EXPECT_EQ(form->PageNumber->Value(), 2);
  EXPECT_EQ(form->HistoryCombo->currentText(), address(2));
  form->History->Back();
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), 3);
  EXPECT_EQ(form->PageNumber->Value(), 3);
  click(*form, sameFrame(0, 255));
  EXPECT_EQ(form->Editor->MainPageNumber(), 0);
  EXPECT_EQ(form->PageNumber->Value(), 0);
  EXPECT_EQ(form->HistoryCombo->currentText(), address(0));
  // Edit mode goes on with the page last shown.
  form->EditButton->setChecked(true);
  form->EditButtonClick();
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), 0);
}
