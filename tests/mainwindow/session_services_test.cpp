// The document session's state (the modified marks, the caption, the recent
// files and their menu), the selection feedback and the remarks panel
// without the main window: a real frame set and text box, the window played
// by a fake and plain widgets.

#include "mainwindow/widgets/document_session.h"
#include "mainwindow/widgets/help_commands.h"
#include "mainwindow/widgets/main_services.h"
#include "mainwindow/widgets/page_remarks.h"
#include "mainwindow/widgets/selection_feedback.h"
#include "mainwindow/widgets/tool_windows.h"

#include "converters/html_export.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "editing_fixtures.h"
#include "foundation/text_utils.h"
#include "foundation/widgets/font_color_boxes.h"
#include "foundation/widgets/ruler.h"
#include "foundation/widgets/spin_edit.h"
#include "foundation/widgets/tool_bar.h"
#include "mainwindow/start_switches.h"
#include "recording_runner.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>

namespace {

using namespace editfx;

// The fixture holds plain widgets and variables in place of the main window's own, and the session
// gets their addresses. A test therefore acts by setting a member and checks the result by reading
// one, with no window built.
class SessionServicesTest : public EditingTest {
 protected:
  // The separator has to exist before the first call of session(), which copies the pointer to it.
  // The caret at 0, 2 is what the selection tests later read back as "0: 2".
  void SetUp() override {
    show("<Z S0 >uno due tre");
    frameSet->SetActiveControl(box);
    caret(0, 2);
    separator = fileMenu.addSeparator();
  }

  // Builds the session on the first call and returns the same one afterwards. Most of the window's
  // fields are addresses of fixture members, so a later change of editUsed or fileName reaches a
  // session already built.
  DocumentSession& session() {
    if (!services.Session) {
      DocumentSessionWindow window;
      window.Window = &captioned;
      window.FileName = &fileName;
      window.EditUsed = &editUsed;
      window.DocumentMark = &documentMark;
      window.PageMark = &pageMark;
      window.RecentFiles = &recent;
      window.LastFile = &lastFile;
      window.FileMenu = &fileMenu;
      window.RecentSeparator = separator;
      // Copied by value, unlike the addresses above: a converter set in the fixture after the
      // first session() call does not reach the session.
      window.Converters = converters;
      // The commands are counted, not run.
      runner.busy = true;
      services.Window = &runner;
      services.Session = std::make_unique<DocumentSession>(services, doc, *frameSet, window);
    }
    return *services.Session;
  }

  QString title() const { return captioned.windowTitle(); }
  // The marks of the document and of the page; "(none)" until shown.
  QString marks() const { return documentMark.text() + QLatin1Char('|') + pageMark.text(); }

  // The texts of the actions that follow the separator. SetUp adds the separator as the menu's
  // only action, so whatever comes after it was put there by the session; with nothing after it
  // the loop does not run and the list is empty.
  QStringList recentItems() {
    QStringList names;
    const QList<QAction*> items = fileMenu.actions();
    for (qsizetype i = items.indexOf(separator) + 1; i < items.size(); ++i) names << items[i]->text();
    return names;
  }

  const QString examples = HelpCommands::ExamplesFolder();
  fakes::RecordingRunner runner;
  // Another name for the runner's own flag: the session knows the runner as services.Window, so
  // setting this switches it to the help viewer's behaviour at once.
  bool& helpMode = runner.helpMode;
  // Not zero means that edit mode has been entered. At 0 IsModified() answers false even when the
  // document's own flag is set.
  quint8 editUsed = 1;
  QString fileName = QString::fromLatin1(UntitledName);
  QWidget captioned;
  // The starting text tells a label that was not written from one that was cleared:
  // "(none)|(none)" means no mark was touched, "|" that both were emptied.
  QLabel documentMark{QStringLiteral("(none)")};
  QLabel pageMark{QStringLiteral("(none)")};
  RecentFileList recent;
  QString lastFile;
  QMenu fileMenu;
  QAction* separator = nullptr;
  HypertextConverters converters;
  // Declared last so that it is destroyed first: the session it owns goes before the labels, the
  // menu and the strings of this class that the session points to.
  MainServices services;
};

// --- the modified state -----------------------------------------------------------------------

TEST_F(SessionServicesTest, TheMarksShowTheDocumentsAndThePagesChangeAndAnUnmarkClearsEveryFlag) {
  DocumentSession& s = session();
  // The page's mark depends on the frame set's own flag, not on the argument of SetModified().
  // Further down, where only the document's flag is set, the page's half stays empty.
  frameSet->Modified = true;
  s.SetModified(true);
  EXPECT_EQ(marks(), QStringLiteral("I modificato|P modificata"));
  EXPECT_TRUE(s.IsModified());

  // Raised first, so that the check after SetModified(false) proves a flag was cleared and not
  // merely that it had been false all along.
  aeh::SetModified(doc, true);
  s.SetModified(false);
  EXPECT_EQ(marks(), QStringLiteral("|"));
  EXPECT_FALSE(frameSet->Modified) << "the editor's own flag goes with the mark";
  EXPECT_FALSE(aeh::Modified(doc)) << "and the document's";
  EXPECT_FALSE(s.IsModified());
  EXPECT_FALSE(s.ModifiedMark());

  // After a change of the frame set the mark follows what the document says.
  aeh::SetModified(doc, true);
  s.FollowEditor();
  EXPECT_TRUE(s.ModifiedMark());
  EXPECT_EQ(marks(), QStringLiteral("I modificato|"));
}

TEST_F(SessionServicesTest, NothingIsModifiedInTheHelpViewerOrBeforeEditModeAndNoMarkShowsInPreview) {
  DocumentSession& s = session();
  aeh::SetModified(doc, true);
  editUsed = 0;
  EXPECT_FALSE(s.IsModified()) << "a document only read has nothing to save";
  editUsed = 1;
  EXPECT_TRUE(s.IsModified());

  // A read-only frame set is what the session takes for preview. The mark is still recorded, as
  // ModifiedMark() shows; only the labels are left alone.
  frameSet->SetReadOnly(true);
  s.SetModified(true);
  EXPECT_EQ(marks(), QStringLiteral("(none)|(none)")) << "preview shows no marks";
  EXPECT_TRUE(s.ModifiedMark());
  frameSet->SetReadOnly(false);

  helpMode = true;
  EXPECT_FALSE(s.IsModified());
  // The call has no effect in the help viewer, so both flags keep the true they were given earlier
  // in the test.
  s.SetModified(false);
  EXPECT_TRUE(s.ModifiedMark()) << "the help viewer changes nothing";
  EXPECT_TRUE(aeh::Modified(doc));
}

// --- the caption and the recent files -------------------------------------------------------------

TEST_F(SessionServicesTest, TheCaptionNamesTheFileAndMarksAnExample) {
  DocumentSession& s = session();
  s.SetCaption(QStringLiteral("/documenti/mio.aeh"));
  EXPECT_EQ(fileName, QStringLiteral("/documenti/mio.aeh"));
  EXPECT_EQ(title(), QStringLiteral("mio.aeh - ") + ProgramTitle);
  // What makes a file an example is its folder, the one HelpCommands::ExamplesFolder() returns;
  // the name "esempio" plays no part.
  const QString example = QDir(examples).filePath(QStringLiteral("esempio.aeh"));
  s.SetCaption(example);
  EXPECT_EQ(title(), QStringLiteral("esempio.aeh [esempio] - ") + ProgramTitle);

  // The help viewer shows the hypertext's title and keeps the file name.
  helpMode = true;
  aeh::Header(doc).setStr(hdr::Title, 79, "Guida");
  // The path passed here differs from the one before so that the check on fileName can show it was
  // not taken over: the example's path is still there.
  s.SetCaption(QStringLiteral("/altro.aeh"));
  EXPECT_EQ(title(), QStringLiteral("Guida - (") + ProgramTitle + QLatin1Char(')'));
  EXPECT_EQ(fileName, example);
  // The title is read in the hypertext's character set, as the options show it.
  aeh::SetFontCharSet(doc, 161);
  // The bytes only make sense together with the character set chosen just above: \xC5 has to come
  // out as U+0395 and \x80 as the euro sign, U+20AC. A title converted as Latin-1 would fail here.
  aeh::Header(doc).setStr(hdr::Title, 79, "\xC5\xEB\xEB\xDC\xE4\xE1 \x80");
  s.SetCaption(QStringLiteral("/altro.aeh"));
  EXPECT_EQ(title(), QStringLiteral("\u0395\u03BB\u03BB\u03AC\u03B4\u03B1 \u20AC - (") + ProgramTitle + QLatin1Char(')'));
}

TEST_F(SessionServicesTest, RecentFilesBecomeItemsAfterTheSeparatorAndEachRunsAsACommand) {
  DocumentSession& s = session();
  EXPECT_TRUE(recentItems().isEmpty());
  s.AddRecentFile(QStringLiteral("/d/a.aeh"));
  s.AddRecentFile(QStringLiteral("/d/b.aeh"));
  s.AddRecentFile(QDir(examples).filePath(QStringLiteral("e.aeh")));
  // Items stand in the order the files were added, the newest last. The example is kept out of the
  // menu, yet it still becomes lastFile, as checked below.
  EXPECT_EQ(recentItems(), (QStringList{QStringLiteral("/d/a.aeh"), QStringLiteral("/d/b.aeh")}))
      << "an example does not enter";
  EXPECT_TRUE(separator->isVisible());
  EXPECT_EQ(lastFile, QDir(examples).filePath(QStringLiteral("e.aeh")));

  // The last action is the item of /d/b.aeh. The runner is busy, so the trigger is counted as one
  // run and no file of that name needs to exist.
  fileMenu.actions().constLast()->trigger();
  EXPECT_EQ(runner.runs(), 1u) << "an item opens its file under the command guard";

  // Items are removed by path, and the separator is hidden once none is left, so the menu does not
  // end in a bare line.
  s.RemoveRecentFile(QStringLiteral("/d/a.aeh"));
  s.RemoveRecentFile(QStringLiteral("/d/b.aeh"));
  EXPECT_TRUE(recentItems().isEmpty());
  EXPECT_FALSE(separator->isVisible());

  helpMode = true;
  s.AddRecentFile(QStringLiteral("/d/c.aeh"));
  EXPECT_TRUE(recentItems().isEmpty()) << "the help viewer keeps no recent files";
}

// A file dropped goes by its kind (the first of those dropped decides); the
// help viewer takes nothing but a hypertext, and a picture needs a text box
// to go into.
TEST_F(SessionServicesTest, AFileDroppedGoesWhereItsKindSays) {
  struct Case {
    const char* file;
    bool help;
    bool textActive;
    DropAction expected;
  };
  // The rows for one file differ in a single condition: foto.jpg gives Picture only with a text
  // box active and outside the help viewer. The capitals in altro.AEH check that the case of the
  // extension does not matter.
  const Case cases[] = {
      {"foto.jpg", false, true, DropAction::Picture},
      {"foto.jpg", false, false, DropAction::Nothing},
      {"foto.jpg", true, true, DropAction::Nothing},
      {"testo.txt", false, false, DropAction::Import},
      {"pagina.htm", false, false, DropAction::Import},
      {"pagina.htm", true, false, DropAction::Nothing},
      {"libreria.cus", false, false, DropAction::Special},
      {"libreria.cus", true, false, DropAction::Nothing},
      {"altro.AEH", true, false, DropAction::Hypertext},
      {"programma.exe", false, true, DropAction::Nothing},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dropActionFor(QString::fromLatin1(c.file), c.help, c.textActive), c.expected)
        << c.file << " help " << c.help << " text " << c.textActive;
  // Nothing dropped runs no command.
  session().DropFiles({});
  EXPECT_EQ(runner.runs(), 0u);
}

// --- the saves ------------------------------------------------------------------------------------

// However a save ends (a question answered Cancel, a failure thrown out of
// a converter's run), the window is idle again, the hourglass is gone, and
// the converter lent to the save reports its progress to no one.
TEST_F(SessionServicesTest, HoweverASaveEndsTheWindowIsIdleAgainAndTheCursorIsBack) {
  // The converter must be in place before session() is called, because the session takes its copy
  // of converters when it is built.
  TAEHtoHtml html;
  converters.Html = &html;
  DocumentSession& s = session();
  testing_support::MessageScript script;
  QTemporaryDir site;

  // The window's progress display fails inside the export of the page shown.
  runner.failProgress = true;
  // The exception has to reach the caller; the checks after it then look at what was put back
  // while it passed through.
  EXPECT_THROW(s.SaveByFormat(QDir(site.path()).filePath(QStringLiteral("pagina.htm")), SaveKind::PageHtml, false,
                              false),
               std::runtime_error);
  // The value is 1 after each of the three saves in this test, so it stands for the window's
  // present state and is not a count of saves ended.
  EXPECT_EQ(runner.idle, 1);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // The converter outlives the save. A callback left in it would be called by its next run, on
  // behalf of a save already over.
  EXPECT_FALSE(html.OnExpProgress);
  EXPECT_EQ(runner.progressEnded, 1);

  // The same failure in "Salva con nome": the editor takes input again.
  frameSet->setEnabled(false);
  // Takes the place of the save dialog: it fills in the name and type through its references, and
  // true means the user accepted. The parameter fileName hides the fixture's member of that name.
  // Progress still fails here, so the export throws as before.
  services.SaveDialogHook = [&site](QString& fileName, int& fileType) {
    fileName = QDir(site.path()).filePath(QStringLiteral("pagina.htm"));
    fileType = 3;
    return true;
  };
  EXPECT_THROW(s.SaveAs(), std::runtime_error);
  EXPECT_TRUE(frameSet->isEnabled());
  EXPECT_EQ(runner.idle, 1);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // The hook holds a reference to the local site, so it is taken out before that folder goes out
  // of scope.
  services.SaveDialogHook = nullptr;
  runner.failProgress = false;

  // Cancel to the question about the examples folder ends the save early.
  script.answer(platform::ResultCancel);
  // Cancel is an ordinary outcome: the save returns false and does not throw. The progress failure
  // was switched off above, so the result can only come from the answer.
  EXPECT_FALSE(s.SaveByFormat(QDir(examples).filePath(QStringLiteral("prova.aeh")), SaveKind::Hypertext, false,
                              false));
  // An ASSERT, because the next line reads the first box and must not run when there is none.
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_TRUE(script.boxes()[0].text.contains(QStringLiteral("esempi")));
  EXPECT_EQ(runner.idle, 1);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// --- the selection feedback -------------------------------------------------------------------------

class SelectionFeedbackTest : public SessionServicesTest {
 protected:
  // The tool windows, of which the keywords window's following an edit
  // start is counted.
  struct CountingTools : ToolWindows {
    using ToolWindows::ToolWindows;
    // Replaces the base behaviour altogether, so an edit start raises the count and the keywords
    // window itself is left out of the test.
    void ShowKeywordsOfEditStart(QObject*) override { ++shown; }
    int shown = 0;
  };

  // Built once, like session(), which it calls first because that also sets services.Window. Tests
  // may set the bars and menus before the first call and change updating, popup and currentPage
  // after it, since all are passed by address.
  SelectionFeedback& feedback() {
    if (!services.Feedback) {
      // The modified marks follow the editor through the session.
      session();
      auto tools = std::make_unique<CountingTools>(services, doc, *frameSet, ToolsWindow());
      // The plain pointer is taken before ownership moves to services. The object itself does not
      // move, so keywords stays valid for as long as services.Tools holds it; before feedback() is
      // called it is null.
      keywords = tools.get();
      services.Tools = std::move(tools);
      SelectionFeedbackWindow window;
      window.Formato = &formato;
      window.Paragrafi = &paragrafi;
      window.Inserimenti = &inserimenti;
      window.Tabelle = &tabelle;
      window.Immagini = &immagini;
      window.CorniciLibere = &cornici;
      window.ImageMenu = &imageMenu;
      window.TableMenu = &tableMenu;
      window.FormatMenu = &formatMenu;
      window.Ruler = &ruler;
      window.ParStyle = &parStyle;
      window.FontSize = &fontSize;
      window.FontName = &fontName;
      window.FontColor = &fontColor;
      window.LinkButton = &linkButton;
      window.Position = &position;
      window.Place = &place;
      window.Updating = &updating;
      window.PopupControl = &popup;
      window.CurrentPage = &currentPage;
      window.CurrentPageView = &currentView;
      services.Feedback = std::make_unique<SelectionFeedback>(services, doc, *frameSet, window);
    }
    return *services.Feedback;
  }

  TQoToolBar97 formato, paragrafi, inserimenti, tabelle, immagini, cornici;
  QMenu imageMenu, tableMenu, formatMenu;
  TQoRuler ruler;
  QComboBox parStyle;
  TQoSpinEdit fontSize;
  TFFontComboBox fontName;
  TFColorComboBox fontColor;
  QAction linkButton;
  QLabel position, place;
  quint8 updating = 0;
  // A QPointer becomes null by itself when the control it refers to is deleted, so a menu's
  // control that has gone is not used.
  QPointer<QObject> popup;
  TAEHtesto* currentPage = nullptr;
  QPointer<TAEHpage> currentView;
  CountingTools* keywords = nullptr;
  int& statusPasses = runner.statusPasses;

  void SetUp() override {
    SessionServicesTest::SetUp();
    parStyle.setEditable(true);
  }
};

TEST_F(SelectionFeedbackTest, AnEditedTextBoxTurnsOnTheTextBarsAndShowsWhereTheCaretIs) {
  // Each bar and menu starts in the state opposite to the one expected, so that every check below
  // proves a change made by EditStart().
  formato.SetDisabled(true);
  immagini.SetDisabled(false);
  imageMenu.menuAction()->setVisible(true);
  formatMenu.setEnabled(false);
  feedback().EditStart(box);
  EXPECT_FALSE(formato.Disabled());
  EXPECT_FALSE(paragrafi.Disabled());
  EXPECT_TRUE(immagini.Disabled()) << "the picture bar goes off for text";
  EXPECT_FALSE(imageMenu.menuAction()->isVisible()) << "only the edited control's object menu stays";
  EXPECT_TRUE(formatMenu.isEnabled());
  EXPECT_TRUE(ruler.ShowControls());
  EXPECT_EQ(keywords->shown, 1);
  EXPECT_EQ(position.text(), QStringLiteral("0: 2"));
  EXPECT_TRUE(place.text().startsWith(QStringLiteral("Testo: \""))) << place.text().toStdString();
  EXPECT_EQ(fontSize.Value(), 10);
  EXPECT_EQ(linkButton.toolTip(), QStringLiteral("Collegamento"));
  EXPECT_EQ(updating, 0) << "the flag is let go after the refresh";

  // The help viewer shows nothing of an edit start.
  helpMode = true;
  // Disabled again, because the edit start above had enabled it; it stays so only if the help
  // viewer ignores the call.
  formato.SetDisabled(true);
  feedback().EditStart(box);
  EXPECT_TRUE(formato.Disabled());
}

TEST_F(SelectionFeedbackTest, ClipboardCommandsFollowTheSelectionAndARefreshNeverRunsInsideAnother) {
  SelectionFeedback& f = feedback();
  f.SelectionChange(box);
  EXPECT_TRUE(f.ClipboardHeld()) << "a caret alone gives cut and copy nothing";
  // From a caret to a selection of three characters: the same call now has to release cut and
  // copy.
  select(0, 0, 0, 3);
  f.SelectionChange(box);
  EXPECT_FALSE(f.ClipboardHeld());
  EXPECT_GE(statusPasses, 2);

  // While a refresh writes the controls (their handlers run), none starts.
  caret(0, 1);
  // The caret has moved to 0, 1, so a refresh that did run would show "0: 1". The text still reads
  // "0: 0", left by the refresh for the selection.
  updating = 1;
  f.RefreshTextControls();
  EXPECT_EQ(position.text(), QStringLiteral("0: 0")) << "unchanged from the last refresh";
  // A call that is turned away must not clear the flag, which belongs to the refresh still under
  // way.
  EXPECT_EQ(updating, 1);
}

TEST_F(SelectionFeedbackTest, TheCurrentPageIsTheCommandsThenThatOfTheContextMenusControlThenTheActives) {
  SelectionFeedback& f = feedback();
  TAEHtesto* shown = box->PageInstance();
  // Without this check two null pointers would compare equal below and the test would pass with no
  // page at all.
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(f.GetCurrentPage(), shown);
  EXPECT_NE(f.GetCurrentPageView(), nullptr);

  TAEHoggetto* other = addPage(doc, "<Z S0 >altra");
  // The box on the first page is still the active control, so getting the added page back proves
  // that the command's page comes first.
  currentPage = static_cast<TAEHtesto*>(other);
  EXPECT_EQ(f.GetCurrentPage(), currentPage);
  currentPage = nullptr;

  // A selection change forgets the control a context menu was opened on.
  popup = box;
  f.SelectionChange(box);
  EXPECT_TRUE(popup.isNull());

  // With currentPage null and popup forgotten, the active control was the last source left;
  // without it both calls must give null and not fail.
  frameSet->SetActiveControl(nullptr);
  EXPECT_EQ(f.GetCurrentPageView(), nullptr);
  EXPECT_EQ(f.GetCurrentPage(), nullptr);
}

// --- the remarks panel -------------------------------------------------------------------------------

class PageRemarksTest : public SessionServicesTest {
 protected:
  // The panel is built here for each test and does not go through session(); it needs only the
  // document, the frame set and three widgets.
  void SetUp() override {
    SessionServicesTest::SetUp();
    item.setCheckable(true);
    memo = new QPlainTextEdit(&area);
    splitter = new QWidget(&area);
    // The area is not shown at any point, so isVisible() would be false for its children whatever
    // the panel did. The tests therefore ask isHidden(), which tells the widget's own state.
    memo->hide();
    splitter->hide();
    PageRemarksWindow window;
    window.Document = &doc;
    window.Editor = frameSet.get();
    window.Memo = memo;
    window.Splitter = splitter;
    window.Item = &item;
    remarks = std::make_unique<PageRemarks>(std::move(window));
  }

  // Reads the remark straight from the document's settings, under a key made of "remark" and the
  // page number: page 2 gives "remark2". It is also empty when there is no settings object, which
  // is why the test first asserts that one exists.
  std::string stored(int page) {
    const TAEHoggetto* settings = aeh::SettingsObject(doc);
    return settings ? settings->GetSetting("remark" + std::to_string(page)) : std::string();
  }

  QWidget area;
  QPlainTextEdit* memo = nullptr;
  QWidget* splitter = nullptr;
  QAction item;
  std::unique_ptr<PageRemarks> remarks;
};

TEST_F(PageRemarksTest, ARemarkTypedIsKeptPerPageOnlyWhileThePanelIsShown) {
  ASSERT_NE(aeh::SettingsObject(doc), nullptr);
  const int page = frameSet->MainPageNumber();
  memo->setPlainText(QStringLiteral("nascosto"));
  remarks->Store();
  EXPECT_TRUE(stored(page).empty()) << "a hidden panel stores nothing";

  // Showing the panel loads the page's remark, so "nascosto", typed while it was hidden, is
  // replaced by an empty text. Text put in by a load does not count as a change.
  remarks->Toggle();
  EXPECT_FALSE(memo->isHidden());
  EXPECT_TRUE(item.isChecked());
  EXPECT_TRUE(memo->toPlainText().isEmpty()) << "the page has no remark yet";
  EXPECT_FALSE(remarks->Changed());
  memo->setPlainText(QStringLiteral("riga uno\nriga due"));
  EXPECT_TRUE(remarks->Changed());
  // Cleared so that the check below shows it was storing the remark that marked the document as
  // modified.
  aeh::SetModified(doc, false);
  remarks->Toggle();
  EXPECT_TRUE(memo->isHidden()) << "hiding the panel keeps what was typed";
  // Line ends are stored as CR LF and the whole text is then encoded to fit one line. The load
  // further down undoes both, giving back the plain "\n" the memo uses.
  EXPECT_EQ(stored(page), EncodeOneLine("riga uno\r\nriga due"));
  EXPECT_TRUE(aeh::Modified(doc));

  // A load opens the panel by itself once, on the first page with a remark.
  remarks->OpenOnFirstRemark(true);
  remarks->Load();
  EXPECT_FALSE(memo->isHidden());
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("riga uno\nriga due"));
  // This hides the panel by hand. The second load finds the same remark but the request to open is
  // used up, so the user's choice stands.
  remarks->Toggle();
  remarks->Load();
  EXPECT_TRUE(memo->isHidden());
}

} // namespace
