// WinHelp sources: context ids, the topic file's footnotes and hot spots
// (checked whole against a fixtureBytes topic of a three-page hypertext), window
// names, pictures by reference, and the project and contents files.

#include "converter_fixtures.h"
#include "converters/rtf_writer.h"
#include "document/document_access.h"
#include "document/page_object.h"
#include "document/page_tree_order.h"
#include "platform/code_page.h"
#include "test_support.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace convfx;

// Reads a stored fixture by name. The folder is joined to the macro as adjacent literals, so
// QUILLORY_SOURCE_DIR has to expand to a string literal.
QByteArray fixtureBytes(const char* name) {
  return fileBytes(QStringLiteral(QUILLORY_SOURCE_DIR "/tests/fixtures/converters/") + QLatin1String(name));
}

TEST(WinHelpContextId, KeepsLettersDigitsDotsAndUnderscoresWithinTwentyCharacters) {
  // An id is the filtered title, an underscore and the number, and only the title is shortened to
  // fit 20 characters. With 7 the suffix takes 2, so all 18 letters stay; with 12345 it takes 6,
  // so 14 are left. In the third row the "_b" of the title is lost to the cut, not to the filter.
  // A title with nothing usable leaves just "_9", and an accented letter is dropped rather than
  // replaced.
  const struct {
    const char* title;
    int number;
    const char* id;
  } rows[] = {
      {"abcdefghijklmnopqr", 7, "abcdefghijklmnopqr_7"},
      {"abcdefghijklmnopqr", 12345, "abcdefghijklmn_12345"},
      {"Capitolo 1: (inizio) v.2_b", 3, "Capitolo1iniziov.2_3"},
      {" :()[]", 9, "_9"},
      {"caff\xE8", 0, "caff_0"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(MakeContextId(row.title, row.number), row.id) << row.title;
    EXPECT_LE(MakeContextId(row.title, row.number).size(), 20u);
  }
}

// Each test gets a new document, a converter in WinHelp mode linked to it, and a temporary folder
// for the output. A test builds pages and links with the helpers, places link markers in the page
// text, then calls topic() to export the pages and search the resulting RTF.
class WinHelpTest : public ::testing::Test {
 protected:
  WinHelpTest() {
    plainStyleZero(doc, "Arial");
    // The quotes matter to the last test: the project file keeps them in its title, while the
    // contents file drops them.
    aeh::Header(doc).setStr(hdr::Title, 79, "Guida \"prova\"");
    conv.LinkedAEHset = &doc;
    conv.Questions = &port;
    conv.FWinHelp = true;
    // A fixed clock, so that nothing taken from the current time can make the output differ from
    // the stored golden file.
    conv.Now = [] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8)); };
    conv.SetExportPath(root.path());
    conv.ExportFileName = root.filePath(QStringLiteral("guida.rtf"));
  }

  TAEHoggetto* page(const char* title, const std::string& text) {
    TAEHoggetto* made = addPage(doc, text);
    made->SetName(title);
    return made;
  }

  TAEHoggetto* keyword(const char* name) {
    TAEHoggetto* made = addObject(doc, TOggettiHel::keyword);
    made->SetName(name);
    return made;
  }

  // Builds a link record field by field. In these tests subtype 1 leads to a page, 2 closes the
  // named window and 3 opens the search; only subtype 1 is given a target, and the others keep
  // NoRef.
  TAEHoggetto* specialLink(int subtype, int mode, const char* window, ObjectRef target = NoRef) {
    TAEHoggetto* link = addObject(doc, TOggettiHel::speclink, subtype);
    link->Record().setU8(rec::speclink::Mode, static_cast<std::uint8_t>(mode));
    link->Record().setStr(rec::speclink::WindowName, rec::speclink::WindowNameCapacity, window);
    link->Record().setI32(rec::speclink::Target, target);
    return link;
  }

  // Exports the pages in the order given and reads the file back. The check is an EXPECT because
  // ASSERT cannot be used in a function that returns a value, so after a failed export the test
  // still goes on. Tests that call this in a loop rely on each export replacing the previous file.
  std::string topic(const std::vector<int>& pages) {
    EXPECT_TRUE(conv.ExportPages(pages));
    return fileBytes(conv.ExportFileName).toStdString();
  }

  // Owns the document that the reference below is bound to. Members are initialised in the order
  // they are declared, so the handle has to stay above it.
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  TAEHtortf conv;
  CannedAnswers port;
  QTemporaryDir root;
};

TEST_F(WinHelpTest, TheTopicsOfAThreePageHypertextAreTheGoldenTopicFile) {
  // The target pages are made before the page that links to them, because a marker needs the
  // target's reference. The order of the topics comes from the list handed to topic(), not from
  // the order of creation.
  TAEHoggetto* second = page("Seconda pagina", "<Z S0 >Testo; con punto e virgola");
  TAEHoggetto* third = page("Terza", "<Z S0 >Fine");
  TAEHoggetto* help = keyword("aiuto");
  TAEHoggetto* guide = keyword("guida");
  TAEHoggetto* web = TAEHoggetto::RegisterInSet(aeh::NewLinkObject(doc, "http://example.org/\"q\""));
  TAEHoggetto* popup = specialLink(1, 4, "", third->GetRef());
  TAEHoggetto* window = specialLink(1, 2, "Finestra laterale", second->GetRef());
  TAEHoggetto* first = page("Indice: la guida", "<Z S0 u1 >Vai alla " + marker(second->GetRef()) + "seconda<%>, " +
                                                    marker(web->GetRef()) + "al sito<%>, " + marker(popup->GetRef()) +
                                                    "in breve<%> o " + marker(window->GetRef()) + "a lato<%>.");
  // The page holds its keywords as consecutive 32-bit object indexes, so the second one lies 4
  // bytes after the first.
  first->Record().setI32(rec::page::Keywords, help->Index());
  first->Record().setI32(rec::page::Keywords + 4, guide->Index());
  first->Record().setI16(rec::page::BrowseGroup, 1);
  first->Record().setI16(rec::page::BrowsePosition, 0);
  // Zero puts the page in the browse sequence. With 1 here the group and position set above would
  // give no footnote.
  first->Record().setU8(rec::page::Flag189, 0);
  conv.FTitleKeyword = true;
  const std::string rtf = topic({first->Index(), second->Index(), third->Index()});
  EXPECT_EQ(QByteArray::fromStdString(rtf), fixtureBytes("winhelp_topic.rtf")) << rtf;
  // The window name arrives shortened from "Finestra laterale", and the link with an empty window
  // name adds nothing to the list.
  EXPECT_EQ(conv.FWindowNames, std::vector<std::string>{"Finestra"});
}

// The page properties store group 0 and position 0 for a page the author
// keeps out of the sequence (byte 189 is 1, as for a new page): only a page
// put in the sequence gets its place there.
TEST_F(WinHelpTest, OnlyPagesPutInTheBrowseSequenceGetAPlaceInIt) {
  // A footnote needs both a byte other than 1 and a group that is not negative. The second row has
  // a valid place but the byte is 1; the fourth has the byte at 0 but group -1; both give nothing.
  // The last row shows that 255 counts as in the sequence, and that group 0 is a real group,
  // written as seq0:4.
  const struct {
    int out;
    int group;
    int position;
    const char* footnote;
  } rows[] = {
      {1, 0, 0, nullptr},
      {1, 2, 3, nullptr},
      {0, 2, 3, "{\\super +{\\footnote {\\super +}{\\field{\\fldrslt seq2:3}}}}"},
      {0, -1, 3, nullptr},
      {255, 0, 4, "seq0:4}"},
  };
  for (const auto& row : rows) {
    TAEHoggetto* p = page("Pagina", "<Z S0 >testo");
    p->Record().setU8(rec::page::Flag189, static_cast<std::uint8_t>(row.out));
    p->Record().setI16(rec::page::BrowseGroup, static_cast<std::int16_t>(row.group));
    p->Record().setI16(rec::page::BrowsePosition, static_cast<std::int16_t>(row.position));
    const std::string rtf = topic({p->Index()});
    if (row.footnote) {
      EXPECT_NE(rtf.find(row.footnote), std::string::npos) << row.out << " " << rtf;
    } else {
      // Looks for the opening of the footnote alone, so a footnote with any group or position
      // would fail the row.
      EXPECT_EQ(rtf.find("{\\super +"), std::string::npos) << row.out << " " << row.group << " " << rtf;
    }
  }
}

// ";" separates a topic's keywords: a keyword that holds one stays one
// keyword, as the title does.
TEST_F(WinHelpTest, AKeywordWithASemicolonStaysOneKeyword) {
  // Semicolons inside a name become commas, and only the ones between keywords remain. The title
  // comes first because FTitleKeyword is set, so three keywords are joined by exactly two
  // semicolons.
  TAEHoggetto* sweet = keyword("caff\xE8; latte");
  TAEHoggetto* plain = keyword("zucchero");
  TAEHoggetto* p = page("Bar; colazione", "<Z S0 >testo");
  p->Record().setI32(rec::page::Keywords, sweet->Index());
  p->Record().setI32(rec::page::Keywords + 4, plain->Index());
  conv.FTitleKeyword = true;
  EXPECT_NE(topic({p->Index()}).find("{\\super K{\\footnote {\\super K}{\\field{\\fldrslt Bar, colazione;caff\\'e8, "
                                     "latte;zucchero}}}}"),
            std::string::npos);
}

TEST_F(WinHelpTest, HotSpotsOfEveryTarget) {
  TAEHoggetto* target = page("Meta", "<Z S0 >x");
  TAEHoggetto* program = addObject(doc, TOggettiHel::programma, 0);
  program->SetName("programma");
  // The name is escaped twice, once for the macro's string and once for RTF. Each backslash of the
  // path therefore becomes four in the file, and each quote becomes two backslashes and a quote.
  program->Record().setStr(rec::program::FileName, rec::program::FileNameCapacity, "C:\\prog\\a \"b\".exe");
  TAEHoggetto* run = TAEHoggetto::RegisterInSet(aeh::NewLinkObject(doc, "run:calc.exe"));
  // The jump keeps only the file name, changes .aeh to .hlp and passes the number after the bar,
  // which gives JumpContext("altro.hlp",5).
  TAEHoggetto* other = TAEHoggetto::RegisterInSet(aeh::NewLinkObject(doc, "oxel:C:\\docs\\altro.aeh|5"));
  TAEHoggetto* close = specialLink(2, 0, "abc");
  TAEHoggetto* search = specialLink(3, 0, "");
  // Refers to an object that does not exist: the export still has to succeed with such a link on
  // the page.
  TAEHoggetto* missing = specialLink(1, 0, "", MakeRef(0, 4000));
  std::string text = "<Z S0 >";
  for (TAEHoggetto* link : {program, run, other, close, search, missing})
    text += marker(link->GetRef()) + "q<%>";
  TAEHoggetto* source = page("Fonte", text);
  const std::string rtf = topic({source->Index(), target->Index()});
  EXPECT_NE(rtf.find("\\uldb q\\ul0\\uldb0{\\field{\\fldrslt {\\v !ExecProgram(\"C:\\\\\\\\prog\\\\\\\\a \\\\\"b\\\\\".exe\",0)}}}"),
            std::string::npos)
      << rtf;
  EXPECT_NE(rtf.find("{\\v !ExecProgram(\"calc.exe\")}}}"), std::string::npos);
  EXPECT_NE(rtf.find("{\\v !JumpContext(\"altro.hlp\",5)}}}"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("{\\v !CloseWindow(\"abc_0\")}}}"), std::string::npos);
  EXPECT_NE(rtf.find("{\\v !Search()}}}"), std::string::npos);
  // Topics are divided by page breaks alone. The search for \sect also catches longer control
  // words that begin with it, such as \sectd.
  EXPECT_NE(rtf.find("\\page"), std::string::npos);
  EXPECT_EQ(rtf.find("\\sect"), std::string::npos);
  EXPECT_EQ(rtf.find("{\\header"), std::string::npos);
  EXPECT_EQ(conv.FWindowNames, std::vector<std::string>{"abc_0"});
}

// Every page link ends its hot spot: "salta al" jumps to the page as a plain
// link does, and a link that leads to no topic (an anchor of the page shown,
// a page gone) ends the double underline before the text after it.
TEST_F(WinHelpTest, EveryPageLinkEndsItsHotSpot) {
  TAEHoggetto* target = page("Meta", "<Z S0 >x");
  const struct {
    int mode;
    ObjectRef to;
    const char* end;
  } rows[] = {
      {5, target->GetRef(), "\\ul0\\uldb0{\\field{\\fldrslt {\\v Meta_0}}} dopo"},
      {0, target->GetRef(), "\\ul0\\uldb0{\\field{\\fldrslt {\\v Meta_0}}} dopo"},
      {6, target->GetRef(), "\\ul0\\uldb0  dopo"},
      {0, MakeRef(0, 4000), "\\ul0\\uldb0  dopo"},
  };
  for (const auto& row : rows) {
    TAEHoggetto* link = specialLink(1, row.mode, "", row.to);
    TAEHoggetto* source = page("Fonte", "<Z S0 >" + marker(link->GetRef()) + "q<%> dopo");
    const std::string rtf = topic({source->Index(), target->Index()});
    EXPECT_NE(rtf.find(std::string("\\uldb q") + row.end), std::string::npos) << row.mode << "\n" << rtf;
  }
}

TEST_F(WinHelpTest, PicturesAreReferencesToBitmapsSavedOnce) {
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::blue);
  const QString file = root.filePath(QStringLiteral("Logo Blu.bmp"));
  ASSERT_TRUE(image.save(file));
  TAEHoggetto* shown = TAEHoggetto::RegisterInSet(aeh::AddImmagineNew(doc, aeh::ImportImage(doc, file)));
  ASSERT_NE(shown, nullptr);
  const QString out = root.filePath(QStringLiteral("out"));
  // The output goes to a folder other than the one holding the source image, so a bitmap found
  // there must have been written by the export.
  conv.SetExportPath(out);
  TAEHoggetto* p = page("Figura", "<Z S0 >" + marker(shown->GetRef()) + marker(shown->GetRef()));
  const std::string rtf = topic({p->Index()});
  const std::size_t at = rtf.find("\\{bmc ");
  ASSERT_NE(at, std::string::npos) << rtf;
  // The name lies between the 6 characters of "\{bmc " and the next "\}".
  const std::string name = rtf.substr(at + 6, rtf.find("\\}", at) - at - 6);
  EXPECT_TRUE(QFileInfo(out + QLatin1Char('/') + QString::fromStdString(name)).isFile()) << name;
  EXPECT_EQ(rtf.find("\\pict"), std::string::npos);
  // A name stored with a Windows folder is referred to without it, as the
  // bitmap is saved: beside the project.
  shown->AuxObject()->Record().setStr(rec::picture::FileName, rec::picture::FileNameCapacity,
                                      "C:\\Immagini\\Logo Rosso.jpg");
  const std::string named = topic({p->Index()});
  EXPECT_NE(named.find("\\{bmc Logo Rosso.bmp\\}"), std::string::npos) << named;
  EXPECT_TRUE(QFileInfo(out + QStringLiteral("/Logo Rosso.bmp")).isFile());
  // With embedding on, the same page carries the picture itself as a metafile instead of a
  // reference.
  conv.FEmbedPictures = true;
  EXPECT_NE(topic({p->Index()}).find("{{\\pict\\wmetafile8"), std::string::npos);
}

// Pictures whose names differ only in folder, extension or letter case
// are one name to the file systems the help is compiled on: each gets its
// own bitmap, and a topic shows its own picture. Names keep their accents.
TEST_F(WinHelpTest, EachPictureHasABitmapOfItsOwn) {
  struct Source {
    const char* file;
    Qt::GlobalColor color;
  };
  // The three logos would all become logo.bmp if folder, extension and case were ignored. The two
  // in folder b also differ in extension, so they remain separate source files on a disk that
  // ignores case. Each has its own colour, by which its bitmap is recognised below.
  const Source sources[] = {{"a/Logo.png", Qt::blue}, {"b/logo.png", Qt::red}, {"b/LOGO.bmp", Qt::green},
                            {"Citt\u00e0.png", Qt::yellow}};
  std::string text = "<Z S0 >";
  for (const Source& source : sources) {
    const QString file = root.filePath(QString::fromUtf8(source.file));
    QDir().mkpath(QFileInfo(file).path());
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(source.color);
    ASSERT_TRUE(image.save(file)) << source.file;
    TAEHoggetto* shown = TAEHoggetto::RegisterInSet(aeh::AddImmagineNew(doc, aeh::ImportImage(doc, file)));
    ASSERT_NE(shown, nullptr);
    text += marker(shown->GetRef()) + marker(shown->GetRef());
  }
  const QString out = root.filePath(QStringLiteral("out"));
  conv.SetExportPath(out);
  const std::string rtf = topic({page("Figure", text)->Index()});
  std::vector<std::string> names;
  // Advancing by one after each match keeps the search from finding the same reference again.
  for (std::size_t at = 0; (at = rtf.find("\\{bmc ", at)) != std::string::npos; ++at)
    names.push_back(rtf.substr(at + 6, rtf.find("\\}", at) - at - 6));
  // Four pictures shown twice give eight references, and source i owns entries 2i and 2i+1. The
  // loops below index on that basis, so a different count has to stop the test here.
  ASSERT_EQ(names.size(), 8u) << rtf;
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(names[2 * i], names[2 * i + 1]) << "an instance shown twice is one bitmap";
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_NE(QString::fromStdString(names[2 * i]).toLower(), QString::fromStdString(names[2 * j]).toLower());
  }
  EXPECT_EQ(names[6], "Citt\\'e0.bmp");
  for (std::size_t i = 0; i < 4; ++i) {
    // The topic holds the accent as the RTF escape \'e0, which is no file name. For the last
    // picture the name is therefore spelt with the raw byte and converted from code page 1252 to
    // find the file on disk.
    const std::string name = i == 3 ? std::string("Citt\xE0.bmp") : names[2 * i];
    const QImage bitmap(out + QLatin1Char('/') + platform::toUnicode(name, 1252));
    ASSERT_FALSE(bitmap.isNull()) << name;
    EXPECT_EQ(bitmap.pixelColor(0, 0), QColor(sources[i].color)) << name;
  }
}

// The project, the contents and the topics' jumps name files in the
// document's code page, as every other text of theirs.
TEST_F(WinHelpTest, FileNamesKeepTheirAccents) {
  TAEHoggetto* other = TAEHoggetto::RegisterInSet(aeh::NewLinkObject(doc, "oxel:C:\\docs\\\xE0ltro.aeh|5"));
  TAEHoggetto* p = page("Inizio", "<Z S0 >" + marker(other->GetRef()) + "q<%>");
  // WriteCnt needs a page tree: without one it returns false and writes no file.
  aeh::PageTreeObject(doc)->SetContent(WriteOrderLines({{1, p->Index(), "x"}}));
  conv.ExportFileName = root.filePath(QStringLiteral("guida \u00e8.rtf"));
  EXPECT_NE(topic({p->Index()}).find("{\\v !JumpContext(\"\\'e0ltro.hlp\",5)}}}"), std::string::npos);
  ASSERT_TRUE(conv.WriteHpj(root.filePath(QStringLiteral("guida \u00e8.HPJ")), {p->Index()}));
  // The project is plain text, so the accent is the single byte E8 here, where the topic file uses
  // an RTF escape.
  EXPECT_NE(fileBytes(root.filePath(QStringLiteral("guida \u00e8.HPJ"))).toStdString().find("[FILES]\r\nguida \xE8.rtf\r\n"),
            std::string::npos);
  ASSERT_TRUE(conv.WriteCnt(root.filePath(QStringLiteral("guida \u00e8.CNT")), {p->Index()}));
  // The 22 characters are ":Base " (6), "guida " (6), one byte for the accented letter, ".hlp"
  // (4), the line end (2) and ":Ti" (3). An accent written as two bytes would shift the rest and
  // fail.
  EXPECT_EQ(fileBytes(root.filePath(QStringLiteral("guida \u00e8.CNT"))).toStdString().substr(0, 22),
            ":Base guida \xE8.hlp\r\n:Ti");
}

TEST_F(WinHelpTest, ProjectAndContentsFilesOfTheExportedPages) {
  TAEHoggetto* start = page("Inizio", "<Z S0 >a");
  TAEHoggetto* second = page("Due=2>", "<Z S0 >b");
  TAEHoggetto* left = page("Esclusa", "<Z S0 >c");
  aeh::Header(doc).setI32(hdr::StartPage, start->Index());
  TAEHoggetto* window = specialLink(1, 1, "Laterale", second->GetRef());
  // The start page gets its text again once the window link exists, since the link needs the
  // second page's reference. The closing zero byte is added by hand.
  start->SetContent(bytes("<Z S0 >" + marker(window->GetRef()) + "x<%>") + QByteArray(1, '\0'));
  const std::vector<int> pages{start->Index(), second->Index()};
  // The export collects the window names used by links, and the project's [WINDOWS] section is
  // expected to list Laterale, so it runs before WriteHpj.
  ASSERT_TRUE(conv.ExportPages(pages));

  const QString hpj = root.filePath(QStringLiteral("GUIDA.HPJ"));
  ASSERT_TRUE(conv.WriteHpj(hpj, pages));
  const std::string project = fileBytes(hpj).toStdString();
  // [MAP] ties each context id to the page's index, the kind of number a JumpContext from another
  // help file passes.
  const std::string expected =
      "[OPTIONS]\r\nTITLE=Guida \"prova\"\r\nCONTENTS=" + MakeContextId("Inizio", start->Index()) +
      "\r\nCITATION=Built with Brenwick Oxel\r\n\r\n[WINDOWS]\r\nLaterale=\"\",(0,0,512,512),,,,2\r\n[MAP]\r\n" +
      MakeContextId("Inizio", start->Index()) + " " + std::to_string(start->Index()) + "\r\n" +
      MakeContextId("Due=2>", second->Index()) + " " + std::to_string(second->Index()) +
      "\r\n\r\n[FILES]\r\nguida.rtf\r\n[CONFIG]\r\nBROWSEBUTTONS()\r\n";
  EXPECT_EQ(project, expected);

  // The start page left out: the first topic is the first page exported.
  ASSERT_TRUE(conv.WriteHpj(hpj, {left->Index(), second->Index()}));
  EXPECT_NE(fileBytes(hpj).toStdString().find("\r\nCONTENTS=" + MakeContextId("Esclusa", left->Index()) + "\r\n"),
            std::string::npos)
      << fileBytes(hpj).toStdString();

  const QString cnt = root.filePath(QStringLiteral("GUIDA.CNT"));
  // Has to run before the tree is filled below, as it checks the case without one.
  EXPECT_FALSE(conv.WriteCnt(cnt, pages)) << "no page tree, no contents file";
  EXPECT_FALSE(QFileInfo::exists(cnt));
  TAEHoggetto* tree = aeh::PageTreeObject(doc);
  // Each entry is a level, a number and a caption. The root entry writes no line, and the chapter
  // keeps its own caption without the quotes. Pages are listed under their names, not "x" or "z",
  // and the page missing from the exported list is skipped. "Due=2>" becomes "Due2", because "="
  // divides the caption from the context id.
  tree->SetContent(WriteOrderLines({{1, OrderRootNumber, "radice"},
                                    {1, OrderChapterNumber, "Capitolo \"uno\""},
                                    {2, start->Index(), "x"},
                                    {2, left->Index(), "y"},
                                    {2, second->Index(), "z"}}));
  ASSERT_TRUE(conv.WriteCnt(cnt, pages));
  // The base name follows the contents file, GUIDA, and not the topic file guida.rtf.
  EXPECT_EQ(fileBytes(cnt).toStdString(),
            ":Base GUIDA.hlp\r\n:Title Guida prova\r\n1 Capitolo uno\r\n2 Inizio=" +
                MakeContextId("Inizio", start->Index()) + "\r\n2 Due2=" + MakeContextId("Due=2>", second->Index()) +
                "\r\n");
}

} // namespace
