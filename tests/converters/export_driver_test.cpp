// The export driver in every format of the export dialog, and the loading
// of the HTML export options.

#include "converter_fixtures.h"
#include "converters/export_driver.h"
#include "converters/export_options.h"
#include "converters/html_export.h"
#include "converters/rtf_writer.h"
#include "converters/text_converter.h"
#include "document/document_access.h"
#include "document/document_frame_set.h"
#include "document/page_object.h"
#include "document/page_tree_order.h"
#include "foundation/option_store.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>
#include <array>
#include <gtest/gtest.h>

namespace {

using namespace convfx;

// A frame set that shows a page of the document.
class ShownPage : public DocumentFrameSet {
 public:
  // Leaves no entry in history, so a -1 found there can only have come through
  // SetMainPageNumber(-1).
  void ClosePage() override { page = -1; }
  QObject* FindFrame(const QString&) override { return nullptr; }
  int MainPageNumber() const override { return page; }
  // Every call is recorded, even one that sets the same number again, so a test can check the
  // exact sequence in which the driver hid and restored the page.
  void SetMainPageNumber(int p) override {
    page = p;
    history.push_back(p);
  }
  int page = 0;
  std::vector<int> history;
};

// Each test starts from a document of three named pages, three converters and an empty temporary
// folder. Tests change doc, refs or cancelAt first and then call run(), which reads them at that
// moment.
class ExportDriverTest : public ::testing::Test {
 protected:
  ExportDriverTest() {
    // Style zero is set up before the pages are added, because their texts open with an S0 tag.
    plainStyleZero(doc, "Arial");
    aeh::SetExpPrefix(doc, "g");
    aeh::Header(doc).setU8(hdr::IndexPage, 0);
    // The order matters: refs[0] is Copertina, which goes out as the index file, while refs[1] and
    // refs[2] are Uno and Due, which go out under the numbers 000001 and 000002.
    for (const char* title : {"Copertina", "Uno", "Due"}) {
      TAEHoggetto* made = addPage(doc, std::string("<Z S0 >testo di ") + title);
      made->SetName(title);
      refs.push_back(made->GetRef());
    }
    aeh::Header(doc).setI32(hdr::StartPage, 0);
    // All three converters share one port, so a message from whichever of them runs ends up in
    // port.reported.
    for (TAEHconv* c : std::initializer_list<TAEHconv*>{&html, &rtf, &text}) c->Questions = &port;
    converters = {&html, &rtf, &text};
  }

  // The default main name serves the formats whose tests check no file named after it. The others
  // pass a name, from which the driver derives the names of its project files.
  ExportOutcome run(ExportFormat format, const QString& mainName = QStringLiteral("guida.x")) {
    ExportRequest request;
    request.Format = format;
    request.Folder = root.path();
    request.MainFileName = mainName;
    request.Pages = refs;
    // The driver calls this with page, total and phase. Each call is stored before the decision to
    // cancel, so the cancelling call is also in events.
    return RunExport(doc, converters, request, [this](int pag, int tot, int phase) {
      events.push_back({pag, tot, phase});
      // Returning false stops the run. Note the order: cancelAt holds phase then page, whereas an
      // entry of events holds page, total, phase. With cancelAt {1, 0} the call (0, 3, 1) cancels
      // and (0, 3, 0) does not.
      return !(cancelAt && phase == cancelAt[0] && pag == cancelAt[1]);
    });
  }

  bool exists(const QString& name) const { return QFile::exists(root.filePath(name)); }

  QTemporaryDir root;
  // Must stay declared before doc: members are initialised in declaration order and doc binds to
  // what this handle owns.
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  TAEHtoHtml html;
  TAEHtortf rtf;
  TAEHtoTxt text;
  CannedAnswers port;
  HypertextConverters converters;
  std::vector<ObjectRef> refs;
  // Grows over all runs of one test and is never cleared, so indexes from the start refer to the
  // first run.
  std::vector<std::array<int, 3>> events;
  // Null means never cancel. Otherwise it points to two ints owned by the test, which must live
  // until the run ends.
  const int* cancelAt = nullptr;
};

TEST_F(ExportDriverTest, HtmlSiteSkipsPagesThatNoLongerExist) {
  // With this subtype the third object still exists but no longer counts as a page, while the
  // reference added next leads to no object at all. Both ways of losing a page are covered.
  aeh::ObjectByRef(doc, refs[2])->SetSubtype(3);
  refs.push_back(MakeRef(0, 77));
  ShownPage shown;
  shown.page = 1;
  // Registration is what lets the driver find the frame set; page 1 is the number it must bring
  // back after the run.
  aeh::RegisterFrameSet(doc, &shown);
  const ExportOutcome outcome = run(ExportFormat::Html);
  aeh::UnregisterFrameSet(doc, &shown);
  EXPECT_TRUE(outcome.Ok) << outcome.Report.join(u'\n').toStdString();
  EXPECT_EQ(outcome.ExportedPages, (std::vector<ObjectRef>{refs[0], refs[1]}));
  EXPECT_TRUE(exists(QStringLiteral("g_index.html")));
  EXPECT_TRUE(exists(QStringLiteral("g_000001.html")));
  EXPECT_FALSE(exists(QStringLiteral("g_000002.html")));
  EXPECT_TRUE(exists(QStringLiteral("g_js.js")));
  // The total stays 4, the number of references requested, but the two skipped ones cause no
  // progress call. The phase is 1 for pages being written.
  EXPECT_EQ(events, (std::vector<std::array<int, 3>>{{0, 4, 1}, {1, 4, 1}}));
  // The page shown was closed for the run and shown again.
  EXPECT_EQ(shown.history, (std::vector<int>{-1, 1}));
}

// A hypertext file cut short loses the blocks at its end, the settings
// among them: the cover page, exported as the index file, no longer has a
// name. The site gets the pages still named, and the author is told which
// page is missing instead of a finished export.
TEST_F(ExportDriverTest, ASiteOfAFileCutShortNamesThePageItCouldNotWrite) {
  // With this value the cover takes its file name from the "index" setting, instead of the fixed
  // g_index.html the fixture's 0 gives. Losing that setting therefore leaves the page without a
  // name.
  aeh::Header(doc).setU8(hdr::IndexPage, 1);
  aeh::SettingsObject(doc)->SetSetting("index", "index.htm");
  const QString file = root.filePath(QStringLiteral("tagliato.aeh"));
  ASSERT_TRUE(aeh::SaveToFile(doc, file, 2, 1));
  const QByteArray whole = fileBytes(file);
  // The setting's value is searched for in the saved bytes, and the file is then cut exactly where
  // it begins. A result of -1 would mean the value is not stored as plain text, and the cut would
  // be meaningless.
  const qsizetype settings = whole.indexOf("index.htm");
  ASSERT_GT(settings, 0);
  ASSERT_TRUE(QFile::resize(file, settings));

  // The cut file is loaded into a second document, so nothing can be recovered from the intact one
  // in memory.
  aeh::DocumentHandle cutHandle = aeh::MakeDocument();
  TAEHset& cut = *cutHandle;
  ASSERT_TRUE(aeh::LoadFromFile(cut, file));
  ASSERT_TRUE(aeh::FileCutShort(cut));
  ExportRequest request;
  request.Format = ExportFormat::Html;
  // This folder does not exist yet; the files expected in it below show that the run creates it.
  request.Folder = root.filePath(QStringLiteral("sito"));
  // References taken from the original document also find the pages of the reloaded one, as the
  // exported list below confirms.
  request.Pages = refs;
  // The empty function stands for no progress callback, which the driver has to accept.
  const ExportOutcome outcome = RunExport(cut, converters, request, {});
  EXPECT_FALSE(outcome.Ok);
  EXPECT_EQ(outcome.ExportedPages, (std::vector<ObjectRef>{refs[1], refs[2]}));
  EXPECT_TRUE(exists(QStringLiteral("sito/g_000001.html")));
  EXPECT_TRUE(exists(QStringLiteral("sito/g_000002.html")));
  // Exactly one message is expected: the failed page must neither be reported twice nor stop the
  // two pages after it.
  ASSERT_EQ(port.reported.size(), 1) << port.reported.join(u'\n').toStdString();
  EXPECT_TRUE(port.reported.front().contains(QStringLiteral("\"Copertina\" non è stata esportata")))
      << port.reported.front().toStdString();
  // The same text reaches the author through the port and the caller through the outcome.
  EXPECT_EQ(outcome.Report, port.reported);
}

// A frame set closed while the export runs (its progress lets events
// through) is not shown its page again afterwards.
TEST_F(ExportDriverTest, AFrameSetClosedDuringTheRunIsLeftAlone) {
  // Held by a pointer so that the callback can destroy it in the middle of the run.
  auto shown = std::make_unique<ShownPage>();
  shown->page = 1;
  aeh::RegisterFrameSet(doc, shown.get());
  // A second frame set survives the run, to prove that losing one does not keep the others from
  // getting their page back.
  ShownPage stays;
  stays.page = 2;
  aeh::RegisterFrameSet(doc, &stays);
  ExportRequest request;
  request.Format = ExportFormat::Html;
  request.Folder = root.path();
  request.Pages = refs;
  // The first progress call destroys the frame set; later calls reset an empty pointer, which does
  // nothing. A driver that kept using the pointer it collected at the start would touch freed
  // memory here.
  const ExportOutcome outcome = RunExport(doc, converters, request, [&shown](int, int, int) {
    shown.reset();
    return true;
  });
  aeh::UnregisterFrameSet(doc, &stays);
  EXPECT_TRUE(outcome.Ok) << outcome.Report.join(u'\n').toStdString();
  EXPECT_EQ(stays.history, (std::vector<int>{-1, 2}));
}

TEST_F(ExportDriverTest, HelpProjectsFollowTheSite) {
  // The document has no page tree yet. That adds a note to the report but does not make the export
  // fail, so Ok and a non-empty report can occur together.
  ExportOutcome outcome = run(ExportFormat::HtmlHelp, QStringLiteral("guida.chm"));
  EXPECT_TRUE(outcome.Ok);
  EXPECT_TRUE(outcome.Report.contains(QString::fromUtf8(MissingPageTreeNote)));
  EXPECT_TRUE(exists(QStringLiteral("guida.HHP")));
  EXPECT_TRUE(exists(QStringLiteral("guida.HHK")));
  EXPECT_FALSE(exists(QStringLiteral("guida.HHC"))) << "no tree, no contents";
  EXPECT_TRUE(exists(QStringLiteral("g_000002.html")));

  // One zero byte follows the order lines. It is built as an array of length one because appending
  // the C string "\0" would add nothing.
  aeh::PageTreeObject(doc)->SetContent(WriteOrderLines({{1, 0, "x"}, {1, 1, "x"}}) + QByteArray(1, '\0'));
  // The folders in the name are dropped and the extension is replaced: "../../guida.jar" gives
  // guida.hs inside the export folder, not two levels above it.
  outcome = run(ExportFormat::JavaHelp, QStringLiteral("../../guida.jar"));
  EXPECT_TRUE(outcome.Ok);
  EXPECT_TRUE(outcome.Report.isEmpty()) << outcome.Report.join(u'\n').toStdString();
  for (const char* name : {"guida.hs", "Map.jhm", "Index.xml", "TOC.xml"})
    EXPECT_TRUE(exists(QLatin1String(name))) << name;
}

// The help projects name every file relative to their folder, as the help
// compilers read them: the folder moved elsewhere still holds every file its
// project, contents, index, map and help set name, and no file names the
// folder it was written in.
TEST_F(ExportDriverTest, HelpProjectsNameTheirFilesRelativeToTheirFolder) {
  aeh::PageTreeObject(doc)->SetContent(WriteOrderLines({{1, 0, "x"}, {1, 1, "x"}, {1, 2, "x"}}) + QByteArray(1, '\0'));
  // A keyword tied to page Uno gives the help index an entry. Without one the index would have no
  // page to name, and the check for a non-empty list further down would fail.
  TAEHoggetto* keyword = addObject(doc, TOggettiHel::keyword);
  keyword->SetName("prezzi");
  aeh::ObjectByRef(doc, refs[1])->Record().setI32(rec::page::Keywords, keyword->Index());
  // The three projects go into the same folder one after another, so one copy of it covers all of
  // them.
  ASSERT_TRUE(run(ExportFormat::HtmlHelp, QStringLiteral("guida.chm")).Ok);
  ASSERT_TRUE(run(ExportFormat::JavaHelp, QStringLiteral("guida.jar")).Ok);
  ASSERT_TRUE(run(ExportFormat::WinHelp, QStringLiteral("guida.rtf")).Ok);

  QTemporaryDir elsewhere;
  const QDir moved(elsewhere.filePath(QStringLiteral("progetto")));
  ASSERT_TRUE(QDir().mkpath(moved.path()));
  // Taken once after all the runs, so the copy and the search below go over the same set of names.
  const QStringList written = QDir(root.path()).entryList(QDir::Files);
  for (const QString& name : written) ASSERT_TRUE(QFile::copy(root.filePath(name), moved.filePath(name))) << name.toStdString();
  for (const QString& name : written) {
    const QByteArray bytes = fileBytes(moved.filePath(name));
    // Both spellings are searched, since the temporary folder may be reached through a symbolic
    // link and its canonical path then differs.
    for (const QString& folder : {root.path(), QDir(root.path()).canonicalPath()})
      EXPECT_FALSE(bytes.contains(folder.toLocal8Bit())) << name.toStdString() << " names the export folder";
  }
  // The names a file gives, each of which must stand beside it, exactly so.
  auto expectBeside = [&](const QString& file, const QStringList& names) {
    // An empty list means the pattern matched nothing, and the loop below would then pass without
    // checking a single name.
    EXPECT_FALSE(names.isEmpty()) << file.toStdString();
    // Names are compared with the directory listing and not with QFile::exists, which would accept
    // a difference in case on a file system that ignores it.
    for (const QString& name : names)
      EXPECT_TRUE(QDir(moved).entryList(QDir::Files).contains(name)) << file.toStdString() << " names " << name.toStdString();
  };
  // Returns the first group of every match in file order. In multiline mode ^ and $ work per line,
  // and the patterns spell out \r so that it stays out of the name: "Contents file=guida.HHC\r\n"
  // yields "guida.HHC".
  auto captured = [&](const QString& file, const char* pattern) {
    QStringList found;
    const QString text = QString::fromLatin1(fileBytes(moved.filePath(file)));
    const QRegularExpression expression(QString::fromLatin1(pattern), QRegularExpression::MultilineOption);
    for (auto it = expression.globalMatch(text); it.hasNext();) found << it.next().captured(1);
    return found;
  };

  const QString project = QString::fromLatin1(fileBytes(moved.filePath(QStringLiteral("guida.HHP"))));
  for (const char* line : {"Compiled file=guida.chm\r\n", "Contents file=guida.HHC\r\n", "Index file=guida.HHK\r\n",
                           "Error log file=guidaLOGFILE.txt\r\n", "Default topic=g_index.html\r\n"})
    EXPECT_TRUE(project.contains(QLatin1String(line))) << line << project.toStdString();
  expectBeside(QStringLiteral("guida.HHP"), captured(QStringLiteral("guida.HHP"), "^(?:Contents|Index) file=(.+)\r$"));
  // Matches only lines that start with g and end in .html, which are the page files listed on
  // their own. "Default topic=g_index.html" starts with another letter and is left out.
  expectBeside(QStringLiteral("guida.HHP"), captured(QStringLiteral("guida.HHP"), "^(g[^\r\n]*\\.html)\r$"));
  for (const QString& list : {QStringLiteral("guida.HHC"), QStringLiteral("guida.HHK")})
    expectBeside(list, captured(list, "<param name=\"Local\" value=\"([^\"]+)\">"));
  // Two forms are read by one group: the location attributes and the text of the data elements.
  expectBeside(QStringLiteral("guida.hs"), captured(QStringLiteral("guida.hs"), "(?:location=\"|<data>)([^\"<]+)"));
  expectBeside(QStringLiteral("Map.jhm"), captured(QStringLiteral("Map.jhm"), "url=\"([^\"]+)\""));
  expectBeside(QStringLiteral("guida.HPJ"), captured(QStringLiteral("guida.HPJ"), "^\\[FILES\\]\r\n([^\r]+)"));
  // The .hlp file is made later by the help compiler, so only its name is compared and it is not
  // looked for in the folder.
  EXPECT_EQ(captured(QStringLiteral("guida.CNT"), "^:Base (.+)\r$"), QStringList{QStringLiteral("guida.hlp")});
}

// A file of the export that cannot be written (here a folder stands where
// the index goes) is reported, and the export is not called complete.
TEST_F(ExportDriverTest, AHelpFileThatCannotBeWrittenMakesTheExportIncomplete) {
  // A folder with the name of the index file makes opening that file for writing fail on every
  // platform, without relying on permissions.
  ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("guida.HHK")));
  const ExportOutcome outcome = run(ExportFormat::HtmlHelp, QStringLiteral("guida.chm"));
  EXPECT_FALSE(outcome.Ok);
  EXPECT_TRUE(outcome.Report.join(u'\n').contains(QStringLiteral("guida.HHK"))) << outcome.Report.join(u'\n').toStdString();
  // One failed file does not end the run; the project is still written.
  EXPECT_TRUE(exists(QStringLiteral("guida.HHP")));
}

TEST_F(ExportDriverTest, RtfFormatsUpgradePagesFirst) {
  ExportOutcome outcome = run(ExportFormat::RtfOneFile, QStringLiteral("tutto.rtf"));
  EXPECT_TRUE(outcome.Ok);
  EXPECT_TRUE(fileBytes(root.filePath(QStringLiteral("tutto.rtf"))).startsWith("{\\rtf1"));
  // Only a lower bound is checked, as further calls follow for the writing itself. The first three
  // are phase 0, one per page, with pages counted from 0 to 2.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[0], (std::array<int, 3>{0, 3, 0}));
  EXPECT_EQ(events[2], (std::array<int, 3>{2, 3, 0}));

  // Per-page RTF names join the prefix directly, giving gindex.rtf, where the HTML names put an
  // underscore after it, as in g_index.html.
  outcome = run(ExportFormat::RtfPerPage);
  EXPECT_TRUE(outcome.Ok);
  for (const char* name : {"gindex.rtf", "g000001.rtf", "g000002.rtf"}) EXPECT_TRUE(exists(QLatin1String(name))) << name;

  outcome = run(ExportFormat::WinHelp, QStringLiteral("aiuto.rtf"));
  EXPECT_TRUE(outcome.Ok);
  EXPECT_TRUE(exists(QStringLiteral("aiuto.rtf")));
  EXPECT_TRUE(exists(QStringLiteral("aiuto.HPJ")));
  EXPECT_FALSE(rtf.FWinHelp) << "WinHelp mode only for the run";

  outcome = run(ExportFormat::Text, QStringLiteral("testo.txt"));
  EXPECT_TRUE(outcome.Ok);
  EXPECT_TRUE(fileBytes(root.filePath(QStringLiteral("testo.txt"))).contains("testo di Uno"));
}

// The project and contents are written beside the WinHelp topics under the
// topic file's name: a topic file named like one of them is refused before
// anything is written, as the topics would be overwritten.
TEST_F(ExportDriverTest, WinHelpTopicsAreNotNamedLikeTheProject) {
  // The three spellings show that the comparison ignores case: "aiuto.hpj" is refused although the
  // project itself is written as aiuto.HPJ.
  for (const char* name : {"aiuto.HPJ", "aiuto.hpj", "aiuto.Cnt"}) {
    const ExportOutcome outcome = run(ExportFormat::WinHelp, QLatin1String(name));
    EXPECT_FALSE(outcome.Ok) << name;
    EXPECT_TRUE(outcome.Report.join(u' ').contains(QStringLiteral("Nome file non valido: ") + QLatin1String(name)))
        << outcome.Report.join(u' ').toStdString();
    EXPECT_TRUE(QDir(root.path()).entryList(QDir::Files).isEmpty()) << name;
  }
  // Only the last extension counts, so a name with .hpj in the middle is accepted.
  EXPECT_TRUE(run(ExportFormat::WinHelp, QStringLiteral("aiuto.hpj.rtf")).Ok);
}

// The names of the per-page files are the names the export dialog lists:
// the prefix's accented letters are read in the hypertext's code page.
TEST_F(ExportDriverTest, PerPageRtfFilesAreNamedInTheHypertextsCodePage) {
  // The byte 0xE0 is à in the Windows Western code page, and the expected names below carry it as
  // U+00E0. The hyphen also ends the hex escape, which would otherwise swallow following hex
  // digits.
  aeh::SetExpPrefix(doc, "citt\xe0-");
  // The converter keeps the prefix it last worked out; emptying it makes the run read the one just
  // set.
  rtf.FPrefixCache.clear();
  const ExportOutcome outcome = run(ExportFormat::RtfPerPage);
  EXPECT_TRUE(outcome.Ok);
  for (const QString& name : {QStringLiteral("citt\u00e0-index.rtf"), QStringLiteral("citt\u00e0-000001.rtf")})
    EXPECT_TRUE(exists(name)) << name.toStdString() << " among " << QDir(root.path()).entryList().join(u' ').toStdString();
}

TEST_F(ExportDriverTest, CancelEndsTheRun) {
  // Phase 1, page 1. The call for page 0 returns true and its file is written; the next call
  // cancels before g_000001.html is created, so progress is reported ahead of each page.
  const int at[2] = {1, 1};
  cancelAt = at;
  const ExportOutcome outcome = run(ExportFormat::Html);
  EXPECT_TRUE(outcome.Cancelled);
  EXPECT_FALSE(outcome.Ok);
  EXPECT_TRUE(exists(QStringLiteral("g_index.html")));
  EXPECT_FALSE(exists(QStringLiteral("g_000001.html")));

  // Phase 1, page 0: the run stops at the first page to be written, so not even gindex.rtf
  // appears.
  const int perPage[2] = {1, 0};
  cancelAt = perPage;
  const ExportOutcome rtfOutcome = run(ExportFormat::RtfPerPage);
  EXPECT_TRUE(rtfOutcome.Cancelled);
  EXPECT_FALSE(exists(QStringLiteral("gindex.rtf")));
}

TEST_F(ExportDriverTest, MasksAndPercentages) {
  EXPECT_EQ(ExportFormatMasks(ExportFormat::Html), QStringLiteral("*.htm;*.html;"));
  EXPECT_EQ(ExportFormatMasks(ExportFormat::HtmlHelp), QStringLiteral("*.hhp;"));
  EXPECT_EQ(ExportFormatMasks(ExportFormat::WinHelp), QStringLiteral("*.rtf;"));
  EXPECT_EQ(ExportFormatMasks(ExportFormat::Text), QStringLiteral("*.txt;*.asc;*.pas;*.c;*.cpp;*.ini;"));
  EXPECT_EQ(ExportFormatMasks(ExportFormat::JavaHelp), QStringLiteral("*.hs;"));
  EXPECT_EQ(ExportProgressPercent(0, 5), 0);
  EXPECT_EQ(ExportProgressPercent(3, 4), 75);
  // A total of zero gives 0 instead of a division by zero.
  EXPECT_EQ(ExportProgressPercent(0, 0), 0);
  EXPECT_EQ(ExportProgressPercent(1, 1), 100);
}

TEST(ExportOptions, GlobalOrDocumentOptionsAndTheDomain) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  aeh::SetExpPrefix(doc, "Pre");
  TAEHtoHtml conv;
  const QString global = QStringLiteral("htmlexp");
  WriteSubOption(global, QStringLiteral("expOrigHtml"), QStringLiteral("1"));
  WriteSubOption(global, QStringLiteral("expMetaTitle"), QStringLiteral("0"));
  // Text that is not a number is read as 0, checked below through ExpTipoExt.
  WriteSubOption(global, QStringLiteral("expTipoExt"), QStringLiteral("x"));
  // The publishing address is found in two steps: the value 2 selects the group "ftpnet\\2", whose
  // "www" entry supplies the domain when no export domain is set.
  WriteSubOption(QStringLiteral("ftpnet"), QStringLiteral("NumSelectedConf0"), QStringLiteral("2"));
  WriteSubOption(QStringLiteral("ftpnet\\2"), QStringLiteral("www"), QStringLiteral("www.sito.it"));
  LoadExportOptions(conv, doc);
  EXPECT_TRUE(conv.ExpOrigHtml);
  EXPECT_FALSE(conv.ExpMetaTitle);
  // Neither this option nor ExpAlt was written, so both show their default of true, whereas
  // ExpOrigName defaults to false. ExpMetaTitle above is false only because "0" was stored.
  EXPECT_TRUE(conv.ExpMetaKey);
  EXPECT_TRUE(conv.ExpAlt);
  EXPECT_FALSE(conv.ExpOrigName);
  EXPECT_EQ(conv.ExpTipoExt, 0);
  EXPECT_EQ(conv.ExpImages, QStringLiteral("images"));
  EXPECT_EQ(conv.ExpDomain, QStringLiteral("www.sito.it"));
  // The prefix "Pre" is cached in lower case.
  EXPECT_EQ(conv.FPrefixCache, "pre");

  // The document's own options once it has them.
  TAEHoggetto* settings = aeh::SettingsObject(doc);
  settings->SetSetting("expOrigName", "1");
  settings->SetSetting("expTipoExt", "4");
  settings->SetSetting("expImages", "foto");
  settings->SetSetting("expDomain", "http://www.mio.it");
  // A fresh converter, so that no value from the first load can pass for one read from the
  // document.
  TAEHtoHtml fromDocument;
  LoadExportOptions(fromDocument, doc);
  EXPECT_TRUE(fromDocument.ExpOrigName);
  // The document's options replace the global ones as a whole and are not merged with them: the
  // global "1" for this option is ignored, and ExpMetaTitle below is back to its default despite
  // the global "0".
  EXPECT_FALSE(fromDocument.ExpOrigHtml);
  EXPECT_TRUE(fromDocument.ExpMetaTitle);
  EXPECT_EQ(fromDocument.ExpTipoExt, 4);
  EXPECT_EQ(fromDocument.ExpImages, QStringLiteral("foto"));
  EXPECT_EQ(fromDocument.ExpDomain, QStringLiteral("http://www.mio.it"));

  // No domain anywhere.
  settings->SetSetting("expDomain", "");
  WriteSubOption(QStringLiteral("ftpnet\\2"), QStringLiteral("www"), QString());
  TAEHtoHtml unset;
  LoadExportOptions(unset, doc);
  EXPECT_EQ(unset.ExpDomain, QStringLiteral("tobeconfigured"));
}

// The domain typed in the global options is read back at the next start,
// and a hypertext of the global options never takes the domain of the one
// loaded before it.
TEST(ExportOptions, TheGlobalDomainIsReadBackAndNoDocumentsDomainStays) {
  const QString global = QStringLiteral("htmlexp");
  WriteSubOption(global, QStringLiteral("expGlobal"), QStringLiteral("1"));
  WriteSubOption(global, QStringLiteral("expDomain"), QStringLiteral("http://www.globale.it"));
  aeh::DocumentHandle own = aeh::MakeDocument();
  // This document has export options of its own, so its domain is expected even though expGlobal
  // is 1. The plain document has none and gets the global domain.
  aeh::SettingsObject(*own)->SetSetting("expOrigName", "0");
  aeh::SettingsObject(*own)->SetSetting("expDomain", "http://www.proprio.it");
  aeh::DocumentHandle plain = aeh::MakeDocument();

  // One converter serves all the loads on purpose: a domain left over from the previous document
  // would show up in the next check.
  TAEHtoHtml conv;
  LoadExportOptions(conv, *plain);
  EXPECT_EQ(conv.ExpDomain, QStringLiteral("http://www.globale.it"));
  LoadExportOptions(conv, *own);
  EXPECT_EQ(conv.ExpDomain, QStringLiteral("http://www.proprio.it"));
  LoadExportOptions(conv, *plain);
  EXPECT_EQ(conv.ExpDomain, QStringLiteral("http://www.globale.it"));

  WriteSubOption(global, QStringLiteral("expDomain"), QString());
  LoadExportOptions(conv, *own);
  LoadExportOptions(conv, *plain);
  EXPECT_EQ(conv.ExpDomain, QStringLiteral("tobeconfigured"));
}

// The stand-in "tobeconfigured" that the options dialog shows and writes back
// with OK is no domain: the address of the publishing configuration chosen
// later still reaches the site, globally or in a hypertext.
TEST(ExportOptions, TheStandInDomainNeverHidesThePublishingAddress) {
  const QString global = QStringLiteral("htmlexp");
  WriteSubOption(global, QStringLiteral("expGlobal"), QStringLiteral("1"));
  WriteSubOption(global, QStringLiteral("expDomain"), QStringLiteral("tobeconfigured"));
  WriteSubOption(QStringLiteral("ftpnet"), QStringLiteral("NumSelectedConf0"), QStringLiteral("3"));
  WriteSubOption(QStringLiteral("ftpnet\\3"), QStringLiteral("www"), QStringLiteral("www.pubblicato.it"));
  aeh::DocumentHandle plain = aeh::MakeDocument();
  aeh::DocumentHandle own = aeh::MakeDocument();
  aeh::SettingsObject(*own)->SetSetting("expOrigName", "0");
  aeh::SettingsObject(*own)->SetSetting("expDomain", "tobeconfigured");
  for (TAEHset* doc : {plain.get(), own.get()}) {
    TAEHtoHtml conv;
    LoadExportOptions(conv, *doc);
    EXPECT_EQ(conv.ExpDomain, QStringLiteral("www.pubblicato.it"));
  }
  WriteSubOption(QStringLiteral("ftpnet\\3"), QStringLiteral("www"), QString());
  WriteSubOption(global, QStringLiteral("expDomain"), QString());
}

} // namespace
