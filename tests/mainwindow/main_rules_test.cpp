// The plain decisions of the main window: start switches, settings bounds,
// open dispatch and save kinds, backup names, the recent list, the
// selection feedback table and the formatting arithmetic.

#include "foundation/option_store.h"
#include "mainwindow/file_command_rules.h"
#include "mainwindow/main_settings.h"
#include "mainwindow/selection_rules.h"
#include "mainwindow/start_switches.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <thread>

namespace {

// INIT is matched by its beginning, so "/InitMore" counts, while DEINST and HELP must be the whole
// word: "/DEINSTx" and "/HELPME" set nothing. A second slash makes the argument a path, which is
// why "/init/x.aeh" is no switch although it begins like one. INIT and DEINST each raise
// SwitchSetup besides their own flag; HELP does not.
TEST(StartSwitchesTest, SwitchesInAnyCaseButAPathIsNeverASwitch) {
  struct Case {
    const char* argument;
    bool setup, init, deinst, help;
  };
  const Case cases[] = {
      {"/INIT", true, true, false, false},      {"/init", true, true, false, false},
      {"/InitMore", true, true, false, false},  {"/DEINST", true, false, true, false},
      {"/deinst", true, false, true, false},    {"/DEINSTx", false, false, false, false},
      {"/help", false, false, false, true},     {"/HELPME", false, false, false, false},
      {"/init/x.aeh", false, false, false, false}, {"/home/me/a.aeh", false, false, false, false},
      {"a.aeh", false, false, false, false},
  };
  for (const Case& c : cases) {
    const StartSwitches s = readStartSwitches({QString::fromLatin1(c.argument)});
    EXPECT_EQ(s.SwitchSetup, c.setup) << c.argument;
    EXPECT_EQ(s.SwitchInit, c.init) << c.argument;
    EXPECT_EQ(s.SwitchDeinst, c.deinst) << c.argument;
    EXPECT_EQ(s.SwitchHelp, c.help) << c.argument;
  }
  // An empty argument list is valid input and sets no setup flag.
  EXPECT_FALSE(readStartSwitches({}).SwitchSetup);
  // The title follows from the switches already read, so the case of the argument no longer
  // matters here, and a document path leaves the plain title.
  EXPECT_EQ(applicationTitleFor(readStartSwitches({"/Init"})), "Quillory INST");
  EXPECT_EQ(applicationTitleFor(readStartSwitches({"/deinst"})), "Quillory DEINST");
  EXPECT_EQ(applicationTitleFor(readStartSwitches({"/x/y.aeh"})), "Quillory");
}

TEST(StartSwitchesTest, TheWindowReadsADocumentOrASwitchAndTheDocumentAfterIt) {
  // A path with a blank in it can arrive as two arguments. They are joined again with one blank,
  // giving "/home/me/My Doc.aeh", and no action is left pending.
  MainCommandLine line = readMainCommandLine({"/home/me/My", "Doc.aeh"});
  EXPECT_EQ(line.StartFile, "/home/me/My Doc.aeh");
  EXPECT_EQ(line.PendingAction, paNone);

  // A leading switch sets the action and is kept out of the file name; what follows it is read as
  // the document. The action needs no document, as "/POXEL" alone shows.
  line = readMainCommandLine({"/print", "/tmp/a.aeh"});
  EXPECT_EQ(line.PendingAction, paPrint);
  EXPECT_EQ(line.StartFile, "/tmp/a.aeh");
  EXPECT_EQ(readMainCommandLine({"/PFTP", "x.aeh"}).PendingAction, paPublishFtp);
  EXPECT_EQ(readMainCommandLine({"/POXEL"}).PendingAction, paPublishServer);
  EXPECT_TRUE(readMainCommandLine({"/Help"}).Help);
  EXPECT_TRUE(readMainCommandLine({"/INIT"}).QuickPresentation);
  // An unknown switch is dropped without an action, yet it must not become part of the path: the
  // document after it is still "b.aeh", not "/other b.aeh".
  line = readMainCommandLine({"/other", "b.aeh"});
  EXPECT_EQ(line.PendingAction, paNone);
  EXPECT_EQ(line.StartFile, "b.aeh");
  EXPECT_FALSE(readMainCommandLine({}).HasParameters);

  EXPECT_TRUE(isSwitchArgument(QStringLiteral("/PRINT")));
  // A slash with nothing after it names no switch.
  EXPECT_FALSE(isSwitchArgument(QStringLiteral("/")));
}

// Files named one by one: the first is the document, the others are left
// out; a path split at its blank is still taken whole.
TEST(StartSwitchesTest, SeveralFilesNamedAtOnceOpenTheFirst) {
  // The files really exist because the choice depends on it: the same two arguments are two files
  // or one split path according to what is found on the disk. Names that are not there, as in the
  // test above, can show just the joining.
  QTemporaryDir folder;
  const QString one = folder.filePath("uno.aeh"), two = folder.filePath("due.aeh"), spaced = folder.filePath("tre quattro.aeh");
  for (const QString& file : {one, two, spaced}) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  MainCommandLine line = readMainCommandLine({one, two});
  EXPECT_EQ(line.StartFile, one);
  EXPECT_EQ(line.FilesLeftOut, QStringList{two});

  // The files are given in the reverse order here, so the document is seen to be the first one
  // named and not the first in the alphabet or the first created.
  line = readMainCommandLine({"/PRINT", two, one});
  EXPECT_EQ(line.PendingAction, paPrint);
  EXPECT_EQ(line.StartFile, two);
  EXPECT_EQ(line.FilesLeftOut, QStringList{one});

  // Neither half exists alone but "tre quattro.aeh" does, so the halves are one document and
  // nothing is reported as left out.
  line = readMainCommandLine({folder.filePath("tre"), "quattro.aeh"});
  EXPECT_EQ(line.StartFile, spaced);
  EXPECT_TRUE(line.FilesLeftOut.isEmpty());

  // Nothing there: the joined text is what is reported missing.
  line = readMainCommandLine({folder.filePath("cinque"), "sei.aeh"});
  // The whole joined text stays in StartFile, so a message about it can show the name as the
  // author typed it; "sei.aeh" must not be listed as a second file.
  EXPECT_EQ(line.StartFile, folder.filePath("cinque") + " sei.aeh");
  EXPECT_TRUE(line.FilesLeftOut.isEmpty());
}

TEST(MainSettingsTest, ValuesOutOfBoundsOrUnreadableTakeTheirDefaults) {
  // The defaults are read before this test writes an option; after the first WriteOption below
  // they could no longer be told from stored values.
  MainSettings s = readMainSettings(1280);
  EXPECT_EQ(s.FormLimit, 3);
  EXPECT_EQ(s.SaveMinutes, 5);
  // The interval is in milliseconds: 5 minutes give 300000.
  EXPECT_EQ(saveReminderInterval(s), 5 * 60000);
  EXPECT_EQ(s.UndoDeep, 20);
  EXPECT_TRUE(s.Backups);
  EXPECT_TRUE(s.NotSaveTool);

  // Each row names the field it checks through a pointer to member, so one loop serves all the
  // settings. A value out of bounds is replaced by the default and not moved to the nearest bound:
  // "WRemark" at 5000 gives 200, as 5 does, while 300 is kept.
  const struct {
    const char* name;
    const char* value;
    int MainSettings::*field;
    int expected;
  } cases[] = {
      {"FormLim", "abc", &MainSettings::FormLimit, 3},   {"FormLim", "1", &MainSettings::FormLimit, 3},
      {"FormLim", "8", &MainSettings::FormLimit, 8},     {"TimeSave", "0", &MainSettings::SaveMinutes, 5},
      {"TimeSave", "-4", &MainSettings::SaveMinutes, 5}, {"TimeSave", "12", &MainSettings::SaveMinutes, 12},
      {"WRemark", "5", &MainSettings::RemarksWidth, 200}, {"WRemark", "5000", &MainSettings::RemarksWidth, 200},
      {"WRemark", "300", &MainSettings::RemarksWidth, 300}, {"undoDeep", "x", &MainSettings::UndoDeep, 20},
  };
  // The settings are read anew after each write, since a MainSettings already filled does not
  // follow the store. Values of earlier rows stay stored, which does no harm because a row looks
  // at its own field.
  for (const auto& c : cases) {
    WriteOption(QString::fromLatin1(c.name), QString::fromLatin1(c.value));
    s = readMainSettings(1280);
    EXPECT_EQ(s.*c.field, c.expected) << c.name << "=" << c.value;
  }
  // Both flags are on by default, so "0" is the value that proves the stored option is read at
  // all.
  WriteOption(QStringLiteral("Bak"), QStringLiteral("0"));
  WriteOption(QStringLiteral("NotSaveTool"), QStringLiteral("0"));
  s = readMainSettings(1280);
  EXPECT_FALSE(s.Backups);
  EXPECT_FALSE(s.NotSaveTool);
}

TEST(MainSettingsTest, DefaultConfigurationsAreWrittenOnceAndKeepWhatIsThere) {
  writeDefaultConfigurations();
  EXPECT_EQ(ReadSubOption("ftpnet", "numConfTot"), "1");
  EXPECT_EQ(ReadSubOption("ftpnet\\0", "user"), "anonymous");
  EXPECT_EQ(ReadSubOption("oxelnet\\0", "nomeConf"), "DefaultNT");
  EXPECT_EQ(ReadSubOption("orto", "lang"), "1040");
  // The new values differ from the defaults on purpose: a second call that wrote again would bring
  // back "1" and "1040". The defaults fill in what is absent and must not undo the author's own
  // configuration.
  WriteSubOption("ftpnet", "numConfTot", "4");
  WriteSubOption("orto", "lang", "1033");
  writeDefaultConfigurations();
  EXPECT_EQ(ReadSubOption("ftpnet", "numConfTot"), "4");
  EXPECT_EQ(ReadSubOption("orto", "lang"), "1033");
}

TEST(FileCommandRulesTest, OpenDispatchBySaveKindAndExtensionInAnyCase) {
  // The extension is looked for in the file's name and not in the whole path: "/dir.aeh/file" has
  // none and goes to the shell, like any extension the program does not handle itself.
  const struct {
    const char* file;
    OpenAction action;
  } opens[] = {
      {"a.aeh", OpenAction::Hypertext}, {"/x/A.AEH", OpenAction::Hypertext}, {"a.bak", OpenAction::Backup},
      {"a.BAK", OpenAction::Backup},    {"c.ftpc", OpenAction::Special},     {"l.CUS", OpenAction::Special},
      {"w.wzz", OpenAction::Special},   {"p.jpeg", OpenAction::Picture},     {"p.Gif", OpenAction::Picture},
      {"t.txt", OpenAction::Import},    {"r.RTF", OpenAction::Import},       {"s.cpp", OpenAction::Import},
      {"h.htm", OpenAction::Html},      {"h.HTML", OpenAction::Html},        {"run.sh", OpenAction::Shell},
      {"noext", OpenAction::Shell},     {"/dir.aeh/file", OpenAction::Shell},
  };
  for (const auto& c : opens) EXPECT_EQ(openActionFor(QString::fromLatin1(c.file)), c.action) << c.file;

  using K = SaveKind;
  // Text extensions and .aeh decide the kind whatever was asked: "a.pas" asked as PageHtml is
  // saved as PageText, and "a.AEH" as Hypertext. Other extensions keep the kind asked, and
  // ByExtension becomes OtherFormat for them, even for "a.rtf", which is PageRtf just when that
  // kind was given.
  const struct {
    const char* file;
    SaveKind kind;
    SaveKind expected;
  } saves[] = {
      {"a.TXT", K::Hypertext, K::PageText},     {"a.c", K::Hypertext, K::PageText},
      {"a.pas", K::PageHtml, K::PageText},      {"a.ini", K::ByExtension, K::PageText},
      {"a.asc", K::OtherFormat, K::PageText},   {"a.AEH", K::PageHtml, K::Hypertext},
      {"a.aeh", K::ByExtension, K::Hypertext},  {"a.rtf", K::PageRtf, K::PageRtf},
      {"a.rtf", K::ByExtension, K::OtherFormat}, {"a.doc", K::OtherFormat, K::OtherFormat},
      {"a.bak", K::ByExtension, K::OtherFormat},
  };
  for (const auto& c : saves) EXPECT_EQ(saveKindFor(QString::fromLatin1(c.file), c.kind), c.expected) << c.file;
}

// A name chosen for a save is written with the extension that lets the file
// open again as what it holds: a hypertext under "versione 1.2" or
// "libro.htm" would not open as one.
TEST(FileCommandRulesTest, ASavedNameEndsAsItsKindOpens) {
  using K = SaveKind;
  // The ending is added and never put in place of another, so "libro.htm" becomes "libro.htm.aeh"
  // and the author's name survives whole. An ending that already suits is kept in its own case.
  // "note.txt" stays as it is even for a hypertext, since saveKindFor turns such a name into page
  // text. The dot of a folder such as "v1.0" is no extension, and OtherFormat adds nothing.
  const struct {
    const char* file;
    SaveKind kind;
    const char* written;
  } names[] = {
      {"/d/libro", K::Hypertext, "/d/libro.aeh"},
      {"/d/libro.aeh", K::Hypertext, "/d/libro.aeh"},
      {"/d/Libro.AEH", K::Hypertext, "/d/Libro.AEH"},
      {"/d/libro.aer", K::Hypertext, "/d/libro.aer"},
      {"/d/versione 1.2", K::Hypertext, "/d/versione 1.2.aeh"},
      {"/d/libro.htm", K::Hypertext, "/d/libro.htm.aeh"},
      {"/d/libro.bak", K::Hypertext, "/d/libro.bak.aeh"},
      {"/d/v1.0/libro", K::Hypertext, "/d/v1.0/libro.aeh"},
      {"/d/note.txt", K::Hypertext, "/d/note.txt"},
      {"/d/pagina", K::PageHtml, "/d/pagina.htm"},
      {"/d/pagina.html", K::PageHtml, "/d/pagina.html"},
      {"/d/pagina", K::PageRtf, "/d/pagina.rtf"},
      {"/d/pagina.asc", K::PageText, "/d/pagina.asc"},
      {"/d/pagina", K::PageText, "/d/pagina.txt"},
      {"/d/altro", K::OtherFormat, "/d/altro"},
      {"/d/versione 1.2", K::OtherFormat, "/d/versione 1.2"},
  };
  for (const auto& c : names)
    EXPECT_EQ(savedFileName(QString::fromUtf8(c.file), c.kind), QString::fromUtf8(c.written)) << c.file;
}

TEST(FileCommandRulesTest, TheBackupCopyIsNamedByTheDateInHoursSince1899) {
  // The number is the days since 30 December 1899 multiplied by 3600. Midnight of the 31st is 1
  // day, giving 3600; noon is 1.5 days, giving 5400, so the time of day counts too. The old
  // extension is dropped in any case of letters.
  const QDateTime oneDay(QDate(1899, 12, 31), QTime(0, 0));
  EXPECT_EQ(backupCopyName(QStringLiteral("/d/doc.BAK"), oneDay), "/d/doc-restored-backup3600.aeh");
  const QDateTime noon(QDate(1899, 12, 31), QTime(12, 0));
  EXPECT_EQ(backupCopyName(QStringLiteral("x.bak"), noon), QDir(".").filePath("x-restored-backup5400.aeh"));
}

TEST(FileCommandRulesTest, TheRecentListKeepsFiveHypertextsAndMovesAReopenedOneToTheEnd) {
  RecentFileList list;
  const QString examples = QStringLiteral("/data/es_aeh");
  // The list runs from the oldest to the newest. The five names fill it, so the sixth pushes out
  // "/d/f1.aeh" and "/d/f2.aeh" becomes the front.
  for (int i = 1; i <= 5; ++i) EXPECT_TRUE(list.add(QStringLiteral("/d/f%1.aeh").arg(i), examples));
  EXPECT_TRUE(list.add(QStringLiteral("/d/f6.aeh"), examples));
  EXPECT_EQ(list.entries().front(), "/d/f2.aeh");
  EXPECT_EQ(list.entries().size(), 5);

  // A name already listed is found whatever its case, and moves to the end in the spelling it was
  // first stored with. The list is now f2, f4, f5, f6, f3, without a duplicate.
  EXPECT_TRUE(list.add(QStringLiteral("/D/F3.AEH"), examples));
  EXPECT_EQ(list.entries().back(), "/d/f3.aeh");
  EXPECT_EQ(list.entries().size(), 5);

  // A refused name returns false: a text file is no hypertext, and a file in the examples folder
  // is left out even when the folder is written in another case.
  EXPECT_FALSE(list.add(QStringLiteral("/d/notes.txt"), examples));
  EXPECT_FALSE(list.add(QStringLiteral("/data/ES_AEH/index.aeh"), examples));
  EXPECT_TRUE(list.add(QStringLiteral("/d/r.aehr"), examples));

  // Removal matches the exact case.
  EXPECT_FALSE(list.remove(QStringLiteral("/D/F4.aeh")));
  // The entry is still there to remove: adding "/d/r.aehr" to the full list pushed out f2, which
  // was in front of it.
  EXPECT_TRUE(list.remove(QStringLiteral("/d/f4.aeh")));
}

TEST(FileCommandRulesTest, ASavedListThatShrankDoesNotBringBackOldEntries) {
  RecentFileList list;
  for (int i = 1; i <= 5; ++i) list.add(QStringLiteral("/d/f%1.aeh").arg(i), QString());
  // Five entries are stored first so that the shorter list has old slots behind it. If the second
  // save left slots 3 and 4 alone, loading would bring back files that were removed.
  list.save();
  list.remove(QStringLiteral("/d/f2.aeh"));
  list.remove(QStringLiteral("/d/f5.aeh"));
  list.save();

  RecentFileList again;
  again.load();
  EXPECT_EQ(again.entries(), (QStringList{"/d/f1.aeh", "/d/f3.aeh", "/d/f4.aeh"}));

  // An empty value leaves a gap in the numbering but no empty entry.
  WriteSubOption("RecentFile", "0", "");
  // Loading replaces what the list held, so the three entries read before do not remain beside the
  // new ones, and it goes on past the empty slot to read f3 and f4.
  again.load();
  EXPECT_EQ(again.entries(), (QStringList{"/d/f3.aeh", "/d/f4.aeh"}));
}

// Two windows of the program, each with the list it read at its start: the
// one closed last wrote its own list over the other's, and the hypertexts
// opened in the first were gone from the recent files.
TEST(FileCommandRulesTest, TwoWindowsOfTheProgramKeepEachOthersRecentFiles) {
  RecentFileList earlier;
  for (const char* name : {"/d/a.aeh", "/d/b.aeh", "/d/c.aeh"}) earlier.add(QString::fromLatin1(name), QString());
  earlier.save();

  // Both lists are loaded before either is saved, so each starts from a, b, c and knows nothing of
  // the other's changes.
  RecentFileList first;
  RecentFileList second;
  first.load();
  second.load();
  first.add(QStringLiteral("/d/uno.aeh"), QString());
  first.remove(QStringLiteral("/d/b.aeh"));
  second.add(QStringLiteral("/d/due.aeh"), QString());
  // Reopening a listed file is a change too: it has to carry "/d/a.aeh" to the end of the saved
  // list, not just of this window's own.
  second.add(QStringLiteral("/d/a.aeh"), QString());
  first.save();
  // A save applies the window's own changes to what is stored now. The first save left a, c, uno;
  // the second adds due and moves a to the end, giving c, uno, due, a. The second list still held
  // b, but not as a change of its own, so b stays removed.
  second.save();

  RecentFileList next;
  next.load();
  EXPECT_EQ(next.entries(), (QStringList{"/d/c.aeh", "/d/uno.aeh", "/d/due.aeh", "/d/a.aeh"}));
}

// A logout ends the windows together, and each writes its recent files at
// the same time: a list written while another window was writing its own
// kept only this window's files.
TEST(FileCommandRulesTest, RecentFilesWrittenTogetherByTwoWindowsAreAllKept) {
  WriteSubOption(QStringLiteral("RecentFile"), QStringLiteral("4"), QString());
  RecentFileList mine;
  mine.load();
  mine.add(QStringLiteral("/d/uno.aeh"), QString());
  testing_support::OtherProgramHoldsSettings other;
  ASSERT_TRUE(other.held());
  // The save runs on its own thread because it has to wait for the settings' lock, while this
  // thread plays the other window and must go on to write and release.
  std::thread saving([&mine] { mine.save(); });
  // The other window's file is added once the save is known to be waiting. Added earlier, it could
  // be read by a save that looks at the list before taking the lock, and the test would pass for
  // the wrong reason.
  const bool waited = QTest::qWaitFor([&other] { return other.waitedFor(); }, 15000);
  // What the other window writes under the lock: its own file in the list.
  if (waited) other.addToKey("SOFTWARE\\BW\\Oxel3.0pro\\RecentFile", "\"0\"=\"/d/due.aeh\"\n");
  // The lock is released and the thread joined before the result is asserted: a failed ASSERT
  // leaves the test at once, and destroying a thread that is still joinable ends the whole
  // program.
  other.release();
  saving.join();
  ASSERT_TRUE(waited) << "the list never came to the settings' lock";
  RecentFileList next;
  next.load();
  // The other window's file comes first, so the save read the list again under the lock and added
  // its own file after it.
  EXPECT_EQ(next.entries(), (QStringList{"/d/due.aeh", "/d/uno.aeh"}));
}

TEST(SelectionRulesTest, TheEditStartTableByControlClass) {
  const EditStartRow picture = editStartRow(SelectionClass::Picture);
  EXPECT_EQ(picture.Immagini, BarState::On);
  EXPECT_EQ(picture.Formato, BarState::Off);
  EXPECT_FALSE(picture.TextMenus);
  EXPECT_EQ(picture.Menu, ObjectMenu::Immagine);

  // Unchanged is a third state beside On and Off: selecting a table leaves the Formato bar as the
  // selection before it had set it.
  const EditStartRow table = editStartRow(SelectionClass::Table);
  EXPECT_EQ(table.Formato, BarState::Unchanged);
  EXPECT_EQ(table.Tabelle, BarState::On);
  EXPECT_TRUE(table.RulerMarkers);

  const EditStartRow box = editStartRow(SelectionClass::TextBox);
  EXPECT_EQ(box.Formato, BarState::On);
  EXPECT_EQ(box.Paragrafi, BarState::On);
  EXPECT_EQ(box.Tabelle, BarState::Off);
  EXPECT_EQ(box.Menu, ObjectMenu::None);
  EXPECT_EQ(box.Refresh, RefreshKind::Text);

  // A zone is edited as part of its picture.
  EXPECT_EQ(editStartRow(SelectionClass::Zone).Immagini, BarState::On);
  EXPECT_EQ(editStartRow(SelectionClass::Zone).Menu, ObjectMenu::Immagine);
  EXPECT_EQ(editStartRow(SelectionClass::Zone).Refresh, RefreshKind::Image);
  // A text box inside a table cell differs from a plain one: it turns the Tabelle bar on and has
  // the table's menu, where TextBox has the bar off and no object menu.
  EXPECT_EQ(editStartRow(SelectionClass::TableCellBox).Tabelle, BarState::On);
  EXPECT_EQ(editStartRow(SelectionClass::TableCellBox).Menu, ObjectMenu::Tabella);
  EXPECT_EQ(editStartRow(SelectionClass::Floating).CorniciLibere, BarState::On);
  EXPECT_EQ(editStartRow(SelectionClass::FormButton).Menu, ObjectMenu::Bottone);
  EXPECT_EQ(editStartRow(SelectionClass::OtherObject).Menu, ObjectMenu::Oggetto);
  // With nothing selected there is no object menu, but the row still carries a refresh kind, so a
  // caller gets a complete row for this class as well.
  EXPECT_EQ(editStartRow(SelectionClass::None).Menu, ObjectMenu::None);
  EXPECT_EQ(editStartRow(SelectionClass::None).Refresh, RefreshKind::Object);
}

TEST(SelectionRulesTest, ModifiedOnlyAfterEditModeAndOutsideHelp) {
  // The columns combine as not help, and used, and either editor or document. One changed side is
  // enough, as the first two rows show; without edit mode, or in help, both being changed still
  // gives false.
  const struct {
    bool help, used, editor, document, expected;
  } cases[] = {
      {false, true, true, false, true},   {false, true, false, true, true}, {false, true, false, false, false},
      {false, false, true, true, false},  {true, true, true, true, false},
  };
  for (const auto& c : cases) EXPECT_EQ(isDocumentModified(c.help, c.used, c.editor, c.document), c.expected);
}

TEST(SelectionRulesTest, PictureSizeTextAndANaturalSizeOfZero) {
  // At its natural size a picture shows one size, with no second one in brackets.
  EXPECT_EQ(pictureSizeText(200, 100, 200, 100, false), "200x100");
  // Each side is taken as a percentage of its natural one: 100 of 200 and 50 of 100 both give 50.
  // The last argument chooses between percentages and pixels.
  EXPECT_EQ(pictureSizeText(100, 50, 200, 100, true), "50x50 % (200x100)");
  EXPECT_EQ(pictureSizeText(100, 50, 200, 100, false), "100x50 (200x100)");
  // A natural side of zero cannot be divided by, so pixels are shown although percentages were
  // asked for; one zero side is enough for that, as the next case shows.
  EXPECT_EQ(pictureSizeText(100, 50, 0, 0, true), "100x50 (0x0)");
  EXPECT_EQ(pictureSizeText(100, 50, 200, 0, true), "100x50 (200x0)");
}

TEST(SelectionRulesTest, FontSizeParsingAndTheDecreasedIndent) {
  // A number below 1 is raised to 1, while text that is no number, empty text included, gives 10.
  // Blanks around the number are ignored.
  const struct {
    const char* text;
    int size;
  } sizes[] = {{"12", 12}, {"0", 1}, {"-3", 1}, {"abc", 10}, {"", 10}, {" 14 ", 14}};
  for (const auto& c : sizes) EXPECT_EQ(parseFontSize(QString::fromLatin1(c.text)), c.size) << c.text;
  // Applied within the box's range; equal bounds are no range.
  EXPECT_EQ(fontSizeToApply(QStringLiteral("5000"), 1, 999), 999);
  EXPECT_EQ(fontSizeToApply(QStringLiteral("-3"), 1, 999), 1);
  // With bounds 0 and 0 the size passes through unchanged; clamping to them would turn 5000 into
  // 0.
  EXPECT_EQ(fontSizeToApply(QStringLiteral("5000"), 0, 0), 5000);

  // The margin stops at zero: 5 less a step of 10 gives 0, not -5.
  Indents r = decreasedIndent(5, 0, 10);
  EXPECT_EQ(r.left, 0);
  // A first-line indent of 25 is larger than the new margin of 20 and goes back to 0; the 10 of
  // the next case is within it and is kept.
  r = decreasedIndent(30, 25, 10);
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.first, 0);
  r = decreasedIndent(30, 10, 10);
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.first, 10);
  // A bulleted paragraph's margin stops where its bullet reaches the page's
  // edge, so the bullet stays on the page.
  const struct {
    float left, first, step, newLeft, newFirst;
  } hanging[] = {{48, -38, 38, 38, -38}, {90, -38, 38, 52, -38}, {38, -38, 38, 38, -38}, {10, -38, 38, 10, -38}};
  // The bullet stands at left plus first, so a first of -38 needs a margin of at least 38. From 48
  // a full step would give 10, and the margin stops at 38; from 90 it reaches 52 freely. A margin
  // already under the limit, such as 10, stays where it is and is not pushed out to 38.
  for (const auto& c : hanging) {
    r = decreasedIndent(c.left, c.first, c.step);
    EXPECT_EQ(r.left, c.newLeft) << c.left << ' ' << c.first;
    EXPECT_EQ(r.first, c.newFirst) << c.left << ' ' << c.first;
  }
}

} // namespace
