// Printing pages onto paper: the stored test hypertexts and pages made here
// are printed to PDF and read back with poppler (pdftotext, pdftoppm), as a
// reader of the printout would see them.

#include "converter_fixtures.h"
#include "converters/print_box.h"
#include "converters/print_job.h"
#include "converters/print_page.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "editor/free_objects.h"
#include "editor/object_view_rules.h"
#include "editor/page_control_globals.h"
#include "editor/table_layout.h"
#include "editor/text_measurer.h"
#include "foundation/gif_codec.h"
#include "foundation/scoped_override.h"
#include "metafile_fixtures.h"
#include "platform/code_page.h"
#include "test_support.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace convfx;

// A PDF of A4 sheets at 300 dots per inch, margins of 10 mm.
struct PdfTarget {
  explicit PdfTarget(const QString& file) : writer(file) {
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
  }
  QPdfWriter writer;
};

// The text of each sheet of a PDF (pdftotext splits sheets with a form feed).
QStringList sheetTexts(const QString& pdf) {
  QProcess run;
  run.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
  if (!run.waitForFinished(60000)) return {};
  QStringList sheets = QString::fromUtf8(run.readAllStandardOutput()).split(QLatin1Char('\f'));
  if (!sheets.isEmpty() && sheets.last().trimmed().isEmpty()) sheets.removeLast();
  return sheets;
}

// The words of a text, in order.
QStringList wordsOf(const QString& text) {
  static const QRegularExpression nonWord(QStringLiteral("[^\\p{L}\\p{N}]+"));
  return text.split(nonWord, Qt::SkipEmptyParts);
}

// A sheet rendered at the resolution (pdftoppm), first sheet 1.
QImage renderSheet(const QString& pdf, int sheet, int dpi, const QString& folder) {
  const QString prefix = folder + QStringLiteral("/sheet");
  QProcess run;
  run.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                         QStringLiteral("-f"), QString::number(sheet), QStringLiteral("-l"),
                                         QString::number(sheet), QStringLiteral("-singlefile"), pdf, prefix});
  if (!run.waitForFinished(60000)) return {};
  return QImage(prefix + QStringLiteral(".png"));
}

// A registered picture object holding the image as a PNG (or, with gif, as a
// GIF whose colour index 0 is transparent).
TAEHoggetto* addPicture(TAEHset& doc, const QImage& image, const std::string& name) {
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  image.save(&out, "PNG");
  auto picture = std::make_unique<TAEHoggetto>();
  picture->SetKind(TOggettiHel::immagine);
  picture->SetDocument(&doc);
  picture->Clear();
  picture->InitDefaults();
  picture->SetFileName(name);
  picture->SetContent(bytes);
  picture->Record().setI32(rec::picture::DataSize, static_cast<std::int32_t>(bytes.size()));
  picture->Record().setI16(rec::picture::Width, static_cast<std::int16_t>(image.width()));
  picture->Record().setI16(rec::picture::Height, static_cast<std::int16_t>(image.height()));
  return TAEHoggetto::RegisterInSet(std::move(picture));
}

// A GIF of one frame: index 0 transparent around a black square.
TAEHoggetto* addTransparentGif(TAEHset& doc, int size) {
  GifImage gif;
  gif.screenWidth = size;
  gif.screenHeight = size;
  gif.globalPalette = {qRgb(0, 255, 0), qRgb(0, 0, 0)};
  GifFrame frame;
  frame.width = size;
  frame.height = size;
  frame.indices.assign(static_cast<std::size_t>(size * size), 0);
  for (int y = size / 4; y < size * 3 / 4; ++y)
    for (int x = size / 4; x < size * 3 / 4; ++x) frame.indices[static_cast<std::size_t>(y * size + x)] = 1;
  GifGraphicControl control;
  control.transparent = true;
  control.transparentIndex = 0;
  frame.control = control;
  gif.frames.push_back(std::move(frame));
  gif.renderAllFrames();
  const std::optional<QByteArray> bytes = encodeGif(gif);
  auto picture = std::make_unique<TAEHoggetto>();
  picture->SetKind(TOggettiHel::immagine);
  picture->SetDocument(&doc);
  picture->Clear();
  picture->InitDefaults();
  picture->SetFileName("trasparente.gif");
  picture->SetContent(bytes.value_or(QByteArray()));
  picture->Record().setI32(rec::picture::DataSize, static_cast<std::int32_t>(bytes ? bytes->size() : 0));
  picture->Record().setI16(rec::picture::Width, static_cast<std::int16_t>(size));
  picture->Record().setI16(rec::picture::Height, static_cast<std::int16_t>(size));
  return TAEHoggetto::RegisterInSet(std::move(picture));
}

TAEHoggetto* addInstance(TAEHset& doc, TAEHoggetto* picture) {
  TAEHoggetto* instance = TAEHoggetto::RegisterInSet(aeh::AddImmagineNew(doc, picture));
  for (int slot = 0; slot < rec::instance::ZoneCount; ++slot) {
    const int at = rec::instance::Zones + slot * rec::instance::ZoneStride;
    instance->Record().setI32(at, -1);
    instance->Record().fill(at + 4, rec::instance::ZoneStride - 4, 0);
  }
  return instance;
}

// A solid image of one colour.
QImage solid(int width, int height, QColor colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// The bounding box of the pixels close to the colour.
QRect boxOf(const QImage& sheet, QColor colour) {
  QRect box;
  for (int y = 0; y < sheet.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(sheet.constScanLine(y));
    for (int x = 0; x < sheet.width(); ++x) {
      const QRgb p = line[x];
      if (std::abs(qRed(p) - colour.red()) < 40 && std::abs(qGreen(p) - colour.green()) < 40 &&
          std::abs(qBlue(p) - colour.blue()) < 40)
        box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

std::vector<ObjectRef> allPages(const TAEHset& doc) {
  std::vector<ObjectRef> pages;
  for (int i = 0; i < aeh::KindCount(doc, KindOrdinal(TOggettiHel::testoHtml)); ++i) {
    if (TAEHoggetto* page = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::testoHtml), i)) pages.push_back(page->GetRef());
  }
  return pages;
}

// The page's words as the document stores them (its text without markup),
// with those of its header and footer pages around them.
QStringList pageWords(TAEHset& doc, TAEHoggetto& page) {
  std::string text;
  auto add = [&](int field) {
    const int index = page.Record().i32(field);
    if (TAEHoggetto* other = index >= 0 ? aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::testoHtml), index) : nullptr) {
      std::string part;
      other->PlainText(2, part);
      text += " " + part + " ";
    }
  };
  add(rec::page::HeaderPage);
  std::string own;
  page.PlainText(2, own);
  text += own;
  add(rec::page::FooterPage);
  return wordsOf(platform::toUnicode(text, aeh::TextCodePage(doc)));
}

// True when every word of `wanted` comes in `words` in that order.
bool inOrder(const QStringList& wanted, const QStringList& words, QString* missing) {
  qsizetype at = 0;
  for (const QString& word : wanted) {
    const qsizetype found = words.indexOf(word, at);
    if (found < 0) {
      if (missing) *missing = word;
      return false;
    }
    at = found + 1;
  }
  return true;
}

class Printing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    plainStyleZero(doc, "Arial");
  }
  // QUILLORY_KEEP_PRINTS names a folder that keeps each test's printout, to
  // look at.
  void TearDown() override {
    const QString keep = qEnvironmentVariable("QUILLORY_KEEP_PRINTS");
    if (keep.isEmpty() || !QFile::exists(pdf())) return;
    const QString name = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())
                             .replace(QLatin1Char('/'), QLatin1Char('_'));
    QFile::remove(keep + QLatin1Char('/') + name + QStringLiteral(".pdf"));
    QFile::copy(pdf(), keep + QLatin1Char('/') + name + QStringLiteral(".pdf"));
  }
  QString pdf() const { return dir.filePath(QStringLiteral("out.pdf")); }
  // Prints the pages into one PDF; the job's record of pages and sheets.
  std::vector<PrintedPage> print(const std::vector<ObjectRef>& pages, const PrintPageOptions& options = {},
                                 TAEHset* document = nullptr) {
    PdfTarget target(pdf());
    PrintJob job(target.writer, PrintPageSetup{});
    job.PrintPages(document ? *document : doc, pages, options, true);
    return job.PrintedPages();
  }
  QImage sheet(int number, int dpi = 254) { return renderSheet(pdf(), number, dpi, dir.path()); }

  QTemporaryDir dir;
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
};

class PrintedHypertexts : public Printing, public ::testing::WithParamInterface<const char*> {};

TEST_P(PrintedHypertexts, EveryWordOfEachPageIsOnItsSheetsInOrder) {
  aeh::DocumentHandle storedHandle = aeh::MakeDocument();
  TAEHset& stored = *storedHandle;
  ASSERT_TRUE(aeh::LoadFromFile(stored, fixturePath(GetParam())));
  const std::vector<ObjectRef> pages = allPages(stored);
  ASSERT_FALSE(pages.empty());
  const std::vector<PrintedPage> printed = print(pages, {}, &stored);
  ASSERT_EQ(printed.size(), pages.size());
  const QStringList sheets = sheetTexts(pdf());
  int sheet = 1;
  for (const PrintedPage& p : printed) {
    EXPECT_EQ(p.FirstSheet, sheet);
    sheet += p.Sheets;
    QStringList words;
    for (int s = p.FirstSheet; s < p.FirstSheet + p.Sheets && s <= sheets.size(); ++s) words += wordsOf(sheets[s - 1]);
    TAEHoggetto* page = aeh::ObjectByRef(stored, p.Page);
    ASSERT_NE(page, nullptr);
    QString missing;
    EXPECT_TRUE(inOrder(pageWords(stored, *page), words, &missing))
        << GetParam() << " page " << page->GetName() << ": \"" << missing.toStdString() << "\" of "
        << pageWords(stored, *page).join(QLatin1Char(' ')).toStdString() << " missing from "
        << words.join(QLatin1Char(' ')).toStdString();
  }
  EXPECT_EQ(sheets.size(), sheet - 1);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PrintedHypertexts,
                         ::testing::Values("text_styles", "links", "frames", "tables", "form_fields", "form_buttons",
                                           "multimedia", "picture_zones"),
                         [](const ::testing::TestParamInfo<const char*>& param) { return std::string(param.param); });

// Form fields, buttons and media print as the page shows them: each field
// with its text, the lists with their items, the buttons with their captions.
TEST_F(Printing, FormFieldsAndButtonsPrintWithTheTextsThePageShows) {
  const struct {
    const char* fixture;
    QStringList words;
  } cases[] = {
      {"form_fields",
       {"Nome", "Mario", "Rossi", "Password", "Allegato", "Note", "Scrivete", "qui", "le", "vostre", "note", "Anche",
        "Colore", "Verde", "Citt\u00E0", "Roma", "Milano", "Napoli", "Torino", "Risposta"}},
      {"form_buttons", {"Cerca", "parole", "esatte", "Cerca", "Cancella", "Scriveteci", "Invia", "per", "email"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    aeh::DocumentHandle storedHandle = aeh::MakeDocument();
    TAEHset& stored = *storedHandle;
    ASSERT_TRUE(aeh::LoadFromFile(stored, fixturePath(c.fixture)));
    print({aeh::ObjectAt(stored, KindOrdinal(TOggettiHel::testoHtml), 0)->GetRef()}, {}, &stored);
    const QStringList sheets = sheetTexts(pdf());
    ASSERT_FALSE(sheets.isEmpty());
    const QStringList words = wordsOf(sheets[0]);
    QString missing;
    EXPECT_TRUE(inOrder(c.words, words, &missing))
        << "\"" << missing.toStdString() << "\" missing from " << words.join(QLatin1Char(' ')).toStdString();
  }
}

// A text box prints as wide as the page shows it (ten pixels a character)
// and at the same place whether or not a form start and a hidden field,
// which the reader never sees, come before it; a checked box prints its
// mark.
TEST_F(Printing, AFieldTakesItsOwnWidthAndMarkersTakeNoRoom) {
  TAEHoggetto* name = addObject(doc, TOggettiHel::inputStat, 1);
  name->Record().setU8(rec::field::StatSize, 20);
  TAEHoggetto* start = addObject(doc, TOggettiHel::inizioForm, 1);
  TAEHoggetto* hidden = addObject(doc, TOggettiHel::inputStat, 5);
  TAEHoggetto* check = addObject(doc, TOggettiHel::inputStat, 7);
  check->Record().setU8(rec::field::StatChecked, 1);
  const QColor border(0x7A, 0x7A, 0x7A);

  TAEHoggetto* alone = addPage(doc, "<Z S0 >" + marker(name->GetRef()));
  print({alone->GetRef()});
  const QRect box = boxOf(sheet(1), border);
  ASSERT_FALSE(box.isEmpty());
  // 200 pixels at 96 dots per inch, printed at 254 dots per inch.
  EXPECT_NEAR(box.width(), 200 * 254 / 96.0, 3);
  EXPECT_NEAR(box.height(), 21 * 254 / 96.0, 3);

  TAEHoggetto* behind = addPage(doc, "<Z S0 >" + marker(start->GetRef()) + marker(hidden->GetRef()) +
                                         marker(name->GetRef()) + marker(check->GetRef()));
  print({behind->GetRef()});
  const QImage printed = sheet(1);
  const QRect both = boxOf(printed, border);
  EXPECT_EQ(both.left(), box.left());
  // The check box right of the text box, its mark black inside its frame.
  EXPECT_NEAR(both.right() - box.right(), 13 * 254 / 96.0, 3);
  const QRect mark = boxOf(printed.copy(QRect(box.right() + 2, both.top(), both.right() - box.right() - 2, both.height())),
                           Qt::black);
  EXPECT_FALSE(mark.isEmpty());
}

// Paragraphs of numbered words, each about a third of a sheet tall.
std::string longParagraphs(int count, int wordsEach, const char* prefix = "w") {
  std::string text;
  int n = 0;
  for (int p = 0; p < count; ++p) {
    text += "<Z S0 >";
    for (int w = 0; w < wordsEach; ++w) text += std::string(prefix) + std::to_string(n++) + " ";
  }
  return text;
}

TEST_F(Printing, AParagraphCrossingTheBottomStartsTheNextSheetWhole) {
  // Ten paragraphs of 12 lines each: a sheet holds some, never a cut one.
  TAEHoggetto* page = addPage(doc, longParagraphs(30, 150));
  const std::vector<PrintedPage> printed = print({page->GetRef()});
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_GT(printed[0].Sheets, 1);
  const QStringList sheets = sheetTexts(pdf());
  ASSERT_EQ(sheets.size(), printed[0].Sheets);
  QStringList all;
  for (const QString& s : sheets) {
    const QStringList words = wordsOf(s);
    ASSERT_FALSE(words.isEmpty());
    // Each sheet starts with a paragraph's first word and ends with a
    // paragraph's last word.
    EXPECT_EQ(words.first().mid(1).toInt() % 150, 0) << words.first().toStdString();
    EXPECT_EQ(words.last().mid(1).toInt() % 150, 149) << words.last().toStdString();
    all += words;
  }
  QStringList expected;
  for (int i = 0; i < 30 * 150; ++i) expected << QStringLiteral("w%1").arg(i);
  EXPECT_EQ(all, expected);
}

// Empty lines left at a page's end put nothing on paper: they start no
// sheet of their own, however many there are.
TEST_F(Printing, EmptyLinesAtThePagesEndStartNoSheet) {
  const std::string text = longParagraphs(10, 150);
  TAEHoggetto* plainPage = addPage(doc, text);
  const std::vector<PrintedPage> plain = print({plainPage->GetRef()});
  ASSERT_EQ(plain.size(), 1u);
  std::string emptyLines;
  for (int i = 0; i < 150; ++i) emptyLines += "<Z S0 >";
  TAEHoggetto* page = addPage(doc, text + emptyLines);
  const std::vector<PrintedPage> printed = print({page->GetRef(), plainPage->GetRef()});
  ASSERT_EQ(printed.size(), 2u);
  EXPECT_EQ(printed[0].Sheets, plain[0].Sheets);
  const QStringList sheets = sheetTexts(pdf());
  ASSERT_EQ(sheets.size(), 2 * plain[0].Sheets);
  for (int s = 0; s < sheets.size(); ++s) EXPECT_FALSE(wordsOf(sheets[s]).isEmpty()) << "sheet " << s + 1;
}

// The reader's zoom enlarges the text on the screen only: a page printed
// while it is on takes the sheets, and breaks its lines, as without it.
TEST_F(Printing, TheReadersZoomLeavesThePrintAsItIs) {
  TAEHoggetto* page = addPage(doc, longParagraphs(8, 150));
  const std::vector<PrintedPage> plain = print({page->GetRef()});
  ASSERT_EQ(plain.size(), 1u);
  const QStringList plainSheets = sheetTexts(pdf());
  ASSERT_FALSE(plainSheets.isEmpty());
  for (const int zoom : {5, 20}) {
    const ScopedOverride<int> zoomed{ReaderZoom, zoom};
    const std::vector<PrintedPage> printed = print({page->GetRef()});
    ASSERT_EQ(printed.size(), 1u) << zoom;
    EXPECT_EQ(printed[0].Sheets, plain[0].Sheets) << zoom;
    EXPECT_EQ(sheetTexts(pdf()), plainSheets) << zoom;
  }
}

TEST_F(Printing, AParagraphTallerThanASheetContinuesLineByLine) {
  TAEHoggetto* page = addPage(doc, longParagraphs(1, 3000));
  const std::vector<PrintedPage> printed = print({page->GetRef()});
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_GE(printed[0].Sheets, 2);
  QStringList all;
  for (const QString& s : sheetTexts(pdf())) all += wordsOf(s);
  QStringList expected;
  for (int i = 0; i < 3000; ++i) expected << QStringLiteral("w%1").arg(i);
  EXPECT_EQ(all, expected);  // every word once: no line is cut and printed twice
}

// A paragraph in a font of its own (a run font, as the toolbar's size
// gives typed text) taller than a sheet: the lines on the sheets after the
// first keep that font, and their words read whole, in order.
TEST_F(Printing, ARunFontGoesOnOverTheSheetsOfItsParagraph) {
  std::string text = "<Z S0 ><Y s48 >";
  QStringList expected;
  for (int w = 0; w < 80; ++w) {
    text += "parola" + std::to_string(w) + " ";
    expected << QStringLiteral("parola%1").arg(w);
  }
  TAEHoggetto* page = addPage(doc, text);
  const std::vector<PrintedPage> printed = print({page->GetRef()});
  ASSERT_EQ(printed.size(), 1u);
  ASSERT_GE(printed[0].Sheets, 2);
  QStringList all;
  for (const QString& s : sheetTexts(pdf())) all += wordsOf(s);
  EXPECT_EQ(all, expected);
}

// A fixed line height shorter than a line's picture steps the next line up
// and the picture's line is drawn over the lines after it: the sheets are
// cut by what is drawn, so that the line of the picture, its words and the
// picture are on one sheet, not cut at the bottom and missing from the next.
// A page's first paragraph that is cut so goes on over the sheets rather
// than leaving the first sheet empty.
TEST_F(Printing, ALineDrawnTallerThanItsFixedHeightIsNotLostAtTheBottom) {
  for (const char* head : {"<Z S0 L60 >", "<Z S0 A3 L27 t15 b15 >", "<Z S0 L5 >"}) {
    SCOPED_TRACE(head);
    std::string text = head;
    QStringList expected;
    for (int w = 0; w < 3000; ++w) {
      text += "w" + std::to_string(w) + " ";
      expected << QStringLiteral("w%1").arg(w);
      if (w % 400 == 399) text += marker(addInstance(doc, addPicture(doc, solid(40, 300, Qt::red), "alta.png"))->GetRef()) + " ";
    }
    TAEHoggetto* page = addPage(doc, text);
    const std::vector<PrintedPage> printed = print({page->GetRef()});
    ASSERT_EQ(printed.size(), 1u);
    QStringList all;
    for (const QString& s : sheetTexts(pdf())) {
      EXPECT_FALSE(wordsOf(s).isEmpty());
      all += wordsOf(s);
    }
    EXPECT_EQ(all, expected);
    for (int s = 1; s <= printed[0].Sheets; ++s) {
      const QImage drawn = sheet(s, 50);  // 2 pixels a millimetre, margins of 20
      EXPECT_LT(boxOf(drawn, Qt::red).bottom(), drawn.height() - 22) << "sheet " << s;
    }
  }
}

TEST_F(Printing, HeaderAndFooterPrintOncePerPageAroundItsText) {
  TAEHoggetto* header = addPage(doc, "<Z S0 >Intestazione");
  TAEHoggetto* footer = addPage(doc, "<Z S0 >Piedipagina");
  TAEHoggetto* page = addPage(doc, longParagraphs(20, 150));
  page->Record().setI32(rec::page::HeaderPage, header->Index());
  page->Record().setI32(rec::page::FooterPage, footer->Index());
  const std::vector<PrintedPage> printed = print({page->GetRef()});
  ASSERT_EQ(printed.size(), 1u);
  const QStringList sheets = sheetTexts(pdf());
  ASSERT_GE(sheets.size(), 2);
  EXPECT_EQ(wordsOf(sheets.first()).first(), QStringLiteral("Intestazione"));
  EXPECT_EQ(wordsOf(sheets.last()).last(), QStringLiteral("Piedipagina"));
  EXPECT_EQ(sheets.join(QString()).count(QStringLiteral("Intestazione")), 1);
  EXPECT_EQ(sheets.join(QString()).count(QStringLiteral("Piedipagina")), 1);
}

// A table of one row whose columns share the width in percent, spacing s.
TAEHoggetto* percentTable(TAEHset& doc, std::initializer_list<int> percents, int spacing) {
  TAEHoggetto* table = addTable(doc, 1, static_cast<int>(percents.size()));
  ObjectRecord& r = table->Record();
  r.setU8(tablerec::PercentFlag, 1);
  r.setU8(tablerec::Percent, 100);
  r.setU8(tablerec::Spacing, static_cast<std::uint8_t>(spacing));
  r.setU8(tablerec::CellMargin, 0);
  std::vector<TableColumn> columns;
  for (int p : percents) columns.push_back({ColumnKind::Percent, p});
  WriteTableColumns(r, columns);
  return table;
}

TEST_F(Printing, PercentColumnsAddUpToTheWidthTheyShare) {
  for (int spacing : {1, 2}) {
    SCOPED_TRACE(spacing);
    TAEHoggetto* table = percentTable(doc, {50, 50}, spacing);
    TAEHoggetto* page = addPage(doc, tableMarkup(*table, {"sinistra", "destra"}));
    PdfTarget target(pdf());
    PrintJob job(target.writer, PrintPageSetup{});
    ASSERT_TRUE(job.PrintPage(page, {}, true, false));
    TAEHpageP printed;
    ASSERT_TRUE(printed.Riempi(page, &job, false, false));
    ASSERT_EQ(printed.PageInstance->PrintObjects().size(), 1u);
    auto* laidOut = dynamic_cast<TMyyTableP*>(printed.PageInstance->PrintObjects()[0]->Printable());
    ASSERT_NE(laidOut, nullptr);
    ASSERT_EQ(laidOut->Cells.size(), 1u);
    const auto& row = laidOut->Cells[0];
    ASSERT_EQ(row.size(), 2u);
    const int shared = printed.PrintableWidth() - 3 * spacing;
    EXPECT_EQ(row[0]->Width + row[1]->Width, shared);
    EXPECT_EQ(laidOut->Width, printed.PrintableWidth());
  }
}

// Paper does not scroll: a table wider than the sheet's line (a wide table
// in pixels, or pixel columns wider than a table in percent) prints within
// it, its pixel columns narrowed in proportion, every cell's words on the
// sheet; a table that fits keeps the widths the image scale gives it.
TEST_F(Printing, ATableWiderThanTheSheetPrintsWithinIt) {
  struct Case {
    const char* name;
    bool percent;
    int pixelWidth;
    std::vector<TableColumn> columns;
  };
  const Case cases[] = {
      {"wide in pixels", false, 2000, {{ColumnKind::Pixels, 1200}, {ColumnKind::Pixels, 800}}},
      {"wide pixel column", true, 0, {{ColumnKind::Pixels, 3000}, {ColumnKind::Percent, 100}}},
      {"fits", false, 300, {{ColumnKind::Pixels, 100}, {ColumnKind::Pixels, 200}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TAEHoggetto* table = addTable(doc, 1, 2);
    ObjectRecord& r = table->Record();
    r.setU8(tablerec::PercentFlag, c.percent ? 1 : 0);
    r.setU8(tablerec::Percent, 100);
    r.setI16(tablerec::PixelWidth, static_cast<std::int16_t>(c.pixelWidth));
    r.setU8(tablerec::Spacing, 2);
    r.setU8(tablerec::CellMargin, 0);
    WriteTableColumns(r, c.columns);
    TAEHoggetto* page = addPage(doc, tableMarkup(*table, {"uno", "due"}));
    {
      PdfTarget target(dir.filePath(QStringLiteral("layout.pdf")));
      PrintJob job(target.writer, PrintPageSetup{});
      ASSERT_TRUE(job.PrintPage(page, {}, true, false));
      TAEHpageP printed;
      ASSERT_TRUE(printed.Riempi(page, &job, false, false));
      auto* laidOut = dynamic_cast<TMyyTableP*>(printed.PageInstance->PrintObjects()[0]->Printable());
      ASSERT_NE(laidOut, nullptr);
      const auto& row = laidOut->Cells[0];
      ASSERT_EQ(row.size(), 2u);
      EXPECT_LE(laidOut->Width, printed.PrintableWidth());
      EXPECT_LE(row[1]->Left + row[1]->Width, printed.PrintableWidth());
      if (!c.percent) {
        // The pixel columns keep their proportions (within a pixel).
        const double ratio = static_cast<double>(c.columns[0].value) / c.columns[1].value;
        EXPECT_NEAR(static_cast<double>(row[0]->Width) / row[1]->Width, ratio, 0.02);
      }
      if (c.pixelWidth == 300) {
        EXPECT_EQ(row[0]->Width, std::lround(printed.ImageLength(100)));
      }
    }
    ASSERT_EQ(print({page->GetRef()}).size(), 1u);
    const QStringList sheets = sheetTexts(pdf());
    ASSERT_EQ(sheets.size(), 1);
    QString missing;
    EXPECT_TRUE(inOrder({QStringLiteral("uno"), QStringLiteral("due")}, wordsOf(sheets[0]), &missing))
        << missing.toStdString() << " in " << sheets[0].toStdString();
  }
}

// A picture wider than its column widens the column, as on screen, as long
// as the table stays within the sheet's line; a picture that would push the
// table past it (and the columns after it off the paper) is narrowed into
// its column, keeping its proportions.
TEST_F(Printing, APictureInATableCellKeepsTheTableOnTheSheet) {
  struct Case {
    const char* name;
    int tablePercent;  // of the sheet's line
    int pictureWidth;  // pixels, 0.25 mm each
    bool fitted;       // narrowed into its column
  };
  const Case cases[] = {{"wider than the sheet", 100, 1200, true}, {"wider than its column only", 50, 160, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TAEHoggetto* instance = addInstance(doc, addPicture(doc, solid(c.pictureWidth, 100, Qt::red), "larga.png"));
    TAEHoggetto* table = percentTable(doc, {33, 33, 34}, 2);
    table->Record().setU8(tablerec::Percent, static_cast<std::uint8_t>(c.tablePercent));
    const std::string picture = marker(instance->GetRef());
    TAEHoggetto* page = addPage(doc, tableMarkup(*table, {picture.c_str(), "seconda", "terza"}) + "<Z S0 >dopo");
    {
      PdfTarget target(dir.filePath(QStringLiteral("layout.pdf")));
      PrintJob job(target.writer, PrintPageSetup{});
      ASSERT_TRUE(job.PrintPage(page, {}, true, false));
      TAEHpageP printed;
      ASSERT_TRUE(printed.Riempi(page, &job, false, false));
      TMyyTableP* laidOut = nullptr;
      for (TAEHoggetto* object : printed.PageInstance->PrintObjects()) {
        if (!laidOut) laidOut = dynamic_cast<TMyyTableP*>(object->Printable());
      }
      ASSERT_NE(laidOut, nullptr);
      EXPECT_LE(laidOut->Width, printed.PrintableWidth());
      const auto& row = laidOut->Cells[0];
      EXPECT_LE(row[2]->Left + row[2]->Width, printed.PrintableWidth());
      if (!c.fitted) {
        EXPECT_GT(row[0]->Width, row[1]->Width);  // widened, as on screen
      }
      // The row is as high as the picture printed in it.
      TMyyImageP* printedPicture = nullptr;
      for (TAEHoggetto* object : printed.PageInstance->PrintObjects()) {
        if (!printedPicture) printedPicture = dynamic_cast<TMyyImageP*>(object->Printable());
      }
      ASSERT_NE(printedPicture, nullptr);
      EXPECT_LE(row[1]->Height, printedPicture->Height + 10);
    }
    ASSERT_EQ(print({page->GetRef()}).size(), 1u);
    const QStringList sheets = sheetTexts(pdf());
    ASSERT_EQ(sheets.size(), 1);
    QString missing;
    EXPECT_TRUE(inOrder({QStringLiteral("seconda"), QStringLiteral("terza"), QStringLiteral("dopo")},
                        wordsOf(sheets[0]), &missing))
        << missing.toStdString() << " in " << sheets[0].toStdString();
    // 10 dots a millimetre; the sheet's line is 190 mm from 10 mm.
    const QRect red = boxOf(sheet(1), Qt::red);
    ASSERT_FALSE(red.isEmpty());
    EXPECT_LE(red.right(), 2000);
    if (c.fitted) {
      EXPECT_LT(red.width(), 1900 / 2);
      EXPECT_NEAR(static_cast<double>(red.width()) / red.height(), c.pictureWidth / 100.0, 0.2);
    } else {
      EXPECT_NEAR(red.width(), c.pictureWidth * 25 / 10, 3);
    }
  }
}

// Columns left to their content ("*", as an imported table has them): a
// picture that would push the table just past the sheet's line is narrowed
// by what the line lacks, not down to the narrow start of its column, so it
// prints nearly as wide as on screen and the column beside it stays on the
// sheet.
TEST_F(Printing, APictureInAColumnLeftToItsContentIsNarrowedOnlyAsTheLineNeeds) {
  TAEHoggetto* instance = addInstance(doc, addPicture(doc, solid(740, 100, Qt::red), "larga.png"));
  TAEHoggetto* table = addTable(doc, 1, 2);
  ObjectRecord& r = table->Record();
  r.setU8(tablerec::PercentFlag, 1);
  r.setU8(tablerec::Percent, 100);
  r.setU8(tablerec::Spacing, 2);
  r.setU8(tablerec::CellMargin, 0);
  WriteTableColumns(r, {{ColumnKind::Star, 0}, {ColumnKind::Star, 0}});
  const std::string picture = marker(instance->GetRef());
  TAEHoggetto* page = addPage(doc, tableMarkup(*table, {picture.c_str(), "destra"}) + "<Z S0 >dopo");
  ASSERT_EQ(print({page->GetRef()}).size(), 1u);
  const QStringList sheets = sheetTexts(pdf());
  ASSERT_EQ(sheets.size(), 1);
  QString missing;
  EXPECT_TRUE(inOrder({QStringLiteral("destra"), QStringLiteral("dopo")}, wordsOf(sheets[0]), &missing))
      << missing.toStdString() << " in " << sheets[0].toStdString();
  // 10 dots a millimetre; the sheet's line is 190 mm from 10 mm, the picture
  // 185 mm on screen's scale.
  const QImage printed = sheet(1);
  const QRect red = boxOf(printed, Qt::red);
  ASSERT_FALSE(red.isEmpty());
  EXPECT_GT(red.width(), 1700);
  EXPECT_NEAR(static_cast<double>(red.width()) / red.height(), 7.4, 0.2);
  // The word beside it stands between the picture and the line's end.
  const QRect word = boxOf(printed.copy(QRect(red.right() + 1, red.top(), 2000 - red.right(), red.height())), Qt::black);
  EXPECT_FALSE(word.isEmpty());
}

// A table prints between the text before and after it, its cells' texts and
// colours in their places; cells stored without a paragraph (a bare "<T>",
// as an earlier build stored a new table's empty cells) print as empty cells
// and leave the text after the table to the page.
TEST_F(Printing, ATablePrintsItsCellsBetweenTheTextAroundIt) {
  TAEHoggetto* table = percentTable(doc, {50, 50}, 0);
  table->Record().setU8(rec::table::Rows, 2);
  table->Record().setU8(tablerec::CellMargin, 2);
  table->Record().setU8(tablerec::BackgroundVersion, 2);
  table->SetContent(CellBackgroundBlock({0x0000FF, 0x0000FF, 0x00FF00, 0x00FF00}));  // red row, green row
  TAEHoggetto* page = addPage(doc, "<Z S0 >prima<Z S0 >" + marker(table->GetRef()) +
                                       "<T><Z S0 >Luned\xEC<T><T><Z S0 >9-13<T><Z S0 >dopo");
  {
    PdfTarget target(dir.filePath(QStringLiteral("tree.pdf")));
    PrintJob job(target.writer, PrintPageSetup{});
    ASSERT_TRUE(job.PrintPage(page, {}, true, false));
    TAEHpageP printed;
    ASSERT_TRUE(printed.Riempi(page, &job, false, false));
    ASSERT_NE(printed.Root, nullptr);
    ASSERT_EQ(printed.Root->Paragraphs.size(), 3u);
    EXPECT_EQ(printed.Root->Paragraphs[2]->Text, "dopo");
    auto* laidOut = dynamic_cast<TMyyTableP*>(printed.PageInstance->PrintObjects()[0]->Printable());
    ASSERT_NE(laidOut, nullptr);
    for (const auto& row : laidOut->Cells)
      for (const auto& cell : row) EXPECT_EQ(cell->Paragraphs.size(), 1u);
  }
  ASSERT_EQ(print({page->GetRef()}).size(), 1u);

  const QStringList sheets = sheetTexts(pdf());
  ASSERT_EQ(sheets.size(), 1);
  QString missing;
  EXPECT_TRUE(inOrder({QStringLiteral("prima"), QStringLiteral("Luned\u00EC"), QStringLiteral("9"), QStringLiteral("13"),
                       QStringLiteral("dopo")},
                      wordsOf(sheets[0]), &missing))
      << missing.toStdString() << " in " << sheets[0].toStdString();
  // Two rows of one line each, the red above the green, across the sheet.
  const QImage first = sheet(1);
  const QRect red = boxOf(first, Qt::red);
  const QRect green = boxOf(first, Qt::green);
  ASSERT_FALSE(red.isEmpty());
  ASSERT_FALSE(green.isEmpty());
  EXPECT_NEAR(red.bottom() + 1, green.top(), 2);
  EXPECT_NEAR(red.height(), green.height(), 2);
  EXPECT_LT(red.height(), 100);  // one line, not the rest of the page
  EXPECT_GT(red.width(), first.width() * 3 / 4);
}

// A floating frame sized in percent prints its width as a share of the line
// it stands in; its height is a share of the sheet, but inside a table cell
// it is pixels, as the page shows it: a frame 120 pixels high in a cell
// prints 120 pixels high, on the one sheet of its page, not as 120 % of a
// sheet over two.
TEST_F(Printing, AFloatingFrameInATableCellPrintsItsHeightInPixels) {
  auto frame = [this](int height) {
    TAEHoggetto* floating = addObject(doc, TOggettiHel::inputStat, 18);
    floating->Record().setU8(rec::field::FloatPercent, 1);
    floating->Record().setI16(rec::field::FloatWidth, 50);
    floating->Record().setI16(rec::field::FloatHeight, static_cast<std::int16_t>(height));
    return floating;
  };
  TAEHoggetto* inCell = frame(120);
  TAEHoggetto* inText = frame(25);
  TAEHoggetto* table = percentTable(doc, {50, 50}, 0);
  TAEHoggetto* page = addPage(doc, "<Z S0 >" + marker(inText->GetRef()) + "<Z S0 >" + marker(table->GetRef()) +
                                       "<T><Z S0 >" + marker(inCell->GetRef()) + "<T><Z S0 >accanto<Z S0 >dopo");
  PdfTarget target(dir.filePath(QStringLiteral("tree.pdf")));
  PrintJob job(target.writer, PrintPageSetup{});
  ASSERT_TRUE(job.PrintPage(page, {}, true, false));
  TAEHpageP printed;
  ASSERT_TRUE(printed.Riempi(page, &job, false, false));
  // The printables of the page's copies of the two frames, told by height.
  auto printableOf = [&printed](int height) -> TMyyPrintual* {
    for (TAEHoggetto* object : printed.PageInstance->PrintObjects())
      if (object->Kind() == TOggettiHel::inputStat && object->Record().i16(rec::field::FloatHeight) == height)
        return dynamic_cast<TMyyPrintual*>(object->Printable());
    return nullptr;
  };
  TMyyPrintual* cellFrame = printableOf(120);
  TMyyPrintual* textFrame = printableOf(25);
  ASSERT_NE(cellFrame, nullptr);
  ASSERT_NE(textFrame, nullptr);
  EXPECT_EQ(cellFrame->Height, 120);
  EXPECT_EQ(textFrame->Height, PercentOf(printed.PrintableHeight(), 25));
  EXPECT_GT(cellFrame->Width, 0);
  EXPECT_LT(cellFrame->Width, textFrame->Width);

  const std::vector<PrintedPage> pages = print({page->GetRef()});
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].Sheets, 1);
}

// The next sheet after a table cut by the bottom starts at the cut picture's
// top, which prints just below the top margin (the break is a position in
// the text, not on the sheet, so the margin is not counted twice).
TEST_F(Printing, ATableCutByTheBottomGoesOnWithTheCutPictureBelowTheTopMargin) {
  TAEHoggetto* tall = addInstance(doc, addPicture(doc, solid(100, 800, Qt::red), "alta.png"));   // 200 mm
  TAEHoggetto* cut = addInstance(doc, addPicture(doc, solid(100, 400, Qt::green), "taglio.png"));  // 100 mm
  TAEHoggetto* table = percentTable(doc, {100}, 0);
  const std::string cell = marker(cut->GetRef());
  TAEHoggetto* page = addPage(doc, "<Z S0 >" + marker(tall->GetRef()) + tableMarkup(*table, {cell.c_str()}) +
                                       "<Z S0 >dopo la tabella");
  const std::vector<PrintedPage> printed = print({page->GetRef()});
  ASSERT_EQ(printed.size(), 1u);
  ASSERT_EQ(printed[0].Sheets, 2);
  EXPECT_TRUE(boxOf(sheet(1), Qt::green).isEmpty());  // not printed cut on the first sheet
  const QImage second = sheet(2);
  const QRect green = boxOf(second, Qt::green);
  EXPECT_NEAR(green.top(), 100, 3);  // the top margin is 10 mm
  EXPECT_NEAR(green.height(), 1000, 4);
  EXPECT_TRUE(sheetTexts(pdf()).last().contains(QStringLiteral("dopo la tabella")));
}

// A picture taller than a sheet in a padded cell: its row goes whole to the
// next sheet, and the picture prints from there, cut, over the sheets it
// needs; no sheet comes out with the row's outlines alone.
TEST_F(Printing, APictureTallerThanASheetInACellPrintsOnTheSheetItsRowStarts) {
  TAEHoggetto* tall = addInstance(doc, addPicture(doc, solid(100, 2000, Qt::red), "alta.png"));  // 500 mm
  auto padded = [this] {
    TAEHoggetto* table = percentTable(doc, {50, 50}, 2);
    table->Record().setU8(tablerec::CellMargin, 6);
    table->Record().setU8(tablerec::BorderWidth, 1);
    return table;
  };
  const std::string picture = "<Z S0 >" + marker(tall->GetRef()) + "<T>";
  TAEHoggetto* inner = padded();
  const std::string nested = "<Z S0 >" + marker(inner->GetRef()) + picture + "<Z S0 >interna<T><T>";
  for (const std::string& cell : {picture, nested}) {
    SCOPED_TRACE(cell == picture ? "in a cell" : "in a nested table's cell");
    TAEHoggetto* table = padded();
    TAEHoggetto* page =
        addPage(doc, "<Z S0 >prima<Z S0 >" + marker(table->GetRef()) + cell + "<Z S0 >accanto<T><Z S0 >dopo");
    const std::vector<PrintedPage> printed = print({page->GetRef()});
    ASSERT_EQ(printed.size(), 1u);
    const QStringList texts = sheetTexts(pdf());
    ASSERT_EQ(texts.size(), printed[0].Sheets);
    // 500 mm of picture on sheets of 277 mm: two sheets after the first.
    EXPECT_EQ(printed[0].Sheets, 3);
    for (int s = 1; s <= printed[0].Sheets; ++s) {
      const bool red = !boxOf(sheet(s, 50), Qt::red).isEmpty();
      const QStringList words = wordsOf(texts[s - 1]);
      EXPECT_TRUE(red || !words.isEmpty()) << "sheet " << s << " is empty";
      if (words.contains(QStringLiteral("accanto"))) {
        EXPECT_TRUE(red) << "sheet " << s << " has the row without its picture";
      }
    }
  }
}

// A table whose rows run over the sheet's bottom: the row the bottom cuts
// goes whole to the next sheet, and leaves no strip of its colour at the
// first sheet's bottom. The bottom margin is chosen so that the sheet ends
// half-way down a row.
TEST_F(Printing, ATableRowCutByTheBottomGoesWholeToTheNextSheet) {
  constexpr int Rows = 60;
  TAEHoggetto* table = percentTable(doc, {100}, 0);
  table->Record().setU8(rec::table::Rows, Rows);
  table->Record().setU8(tablerec::CellMargin, 8);
  table->Record().setU8(tablerec::BackgroundVersion, 2);
  std::vector<std::int32_t> colours;
  std::string text = "<Z S0 >" + marker(table->GetRef());
  for (int r = 0; r < Rows; ++r) {
    colours.push_back(r % 2 ? 0x00FF00 : 0x0000FF);  // red and green rows
    text += "<Z S0 >riga" + std::to_string(r) + "<T>";
  }
  table->SetContent(CellBackgroundBlock(colours));
  TAEHoggetto* page = addPage(doc, text + "<Z S0 >dopo");

  PrintPageSetup setup;
  {
    PdfTarget target(dir.filePath(QStringLiteral("layout.pdf")));
    PrintJob job(target.writer, setup);
    ASSERT_TRUE(job.PrintPage(page, {}, true, false));
    TAEHpageP printed;
    ASSERT_TRUE(printed.Riempi(page, &job, false, false));
    auto* laidOut = dynamic_cast<TMyyTableP*>(printed.PageInstance->PrintObjects()[0]->Printable());
    ASSERT_NE(laidOut, nullptr);
    ASSERT_EQ(laidOut->Cells.size(), static_cast<std::size_t>(Rows));
    // The lowest middle of a row above the sheet's bottom becomes the bottom.
    const int bottom = printed.PrintableHeight();
    int middle = -1;
    for (const auto& row : laidOut->Cells) {
      const int rowMiddle = laidOut->Top + row[0]->Top + row[0]->Height / 2;
      if (rowMiddle < bottom) middle = rowMiddle;
    }
    ASSERT_GT(middle, 0);
    ASSERT_LT(middle, laidOut->Top + laidOut->Height);
    setup.MarginBottom += static_cast<int>((bottom - middle) / job.PrintFactorY());
  }
  {
    PdfTarget target(pdf());
    PrintJob job(target.writer, setup);
    ASSERT_EQ(job.PrintPages(doc, {page->GetRef()}, {}, true), 1);
  }

  // The words of every row, once, in order.
  const QStringList sheets = sheetTexts(pdf());
  ASSERT_GE(sheets.size(), 2);
  QStringList rows;
  for (int r = 0; r < Rows; ++r) rows << QStringLiteral("riga%1").arg(r);
  const QStringList words = wordsOf(sheets.join(QLatin1Char(' ')));
  QString missing;
  EXPECT_TRUE(inOrder(rows, words, &missing)) << missing.toStdString();
  EXPECT_EQ(words.count(QStringLiteral("riga0")), 1);

  // The runs of colour down a column right of the words: every run is a
  // whole row, the last of the first sheet and the first of the second too.
  auto runs = [](const QImage& image) {
    std::vector<int> heights;
    const int x = image.width() * 3 / 4;
    int last = 0;  // 1 red, 2 green, 0 neither
    for (int y = 0; y < image.height(); ++y) {
      const QRgb p = image.pixel(x, y);
      const int colour = qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60   ? 1
                         : qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60 ? 2
                                                                             : 0;
      if (colour != 0 && colour != last) heights.push_back(0);
      if (colour != 0) ++heights.back();
      last = colour;
    }
    return heights;
  };
  const std::vector<int> first = runs(sheet(1));
  const std::vector<int> second = runs(sheet(2));
  ASSERT_GE(first.size(), 3u);
  ASSERT_FALSE(second.empty());
  const int row = first[1];
  EXPECT_NEAR(first.back(), row, 2) << "a strip of the cut row at the first sheet's bottom";
  EXPECT_NEAR(second.front(), row, 2);
}

TEST_F(Printing, PagesAndNumberedParagraphsAreNumberedOneTwoThree) {
  TAEHoggetto* numbered = aeh::ObjectAt(doc, KindOrdinal(TOggettiHel::stileParagrafo), 0);
  (void)numbered;
  TAEHoggetto* style = addObject(doc, TOggettiHel::stileParagrafo);
  style->Record().setI16(rec::style::FontSize, 10);
  style->Record().setU8(rec::style::Numbering, 6);
  style->Record().setI16(rec::style::LeftMargin, 30);
  const std::string n = "<Z S" + std::to_string(style->Index()) + " >";
  TAEHoggetto* a = addPage(doc, "<Z S0 >prima" + n + "alfa" + n + "beta" + n + "gamma");
  TAEHoggetto* b = addPage(doc, "<Z S0 >seconda");
  TAEHoggetto* c = addPage(doc, "<Z S0 >terza");
  const std::vector<PrintedPage> printed = print({a->GetRef(), b->GetRef(), c->GetRef(), b->GetRef()});
  ASSERT_EQ(printed.size(), 3u);  // a page listed twice prints once
  EXPECT_EQ(printed[0].FirstSheet, 1);
  EXPECT_EQ(printed[1].FirstSheet, 2);
  EXPECT_EQ(printed[2].FirstSheet, 3);
  const QStringList sheets = sheetTexts(pdf());
  ASSERT_EQ(sheets.size(), 3);
  const QString first = sheets[0].simplified();
  EXPECT_TRUE(first.contains(QStringLiteral("1. alfa"))) << first.toStdString();
  EXPECT_TRUE(first.contains(QStringLiteral("2. beta"))) << first.toStdString();
  EXPECT_TRUE(first.contains(QStringLiteral("3. gamma"))) << first.toStdString();
  EXPECT_EQ(sheets[1].simplified(), QStringLiteral("seconda"));
  EXPECT_EQ(sheets[2].simplified(), QStringLiteral("terza"));
}

// A numbered list in a table cell counts on as the page shows it, in a
// nested table's cell too.
TEST_F(Printing, ANumberedListInATableCellCountsOneTwoThree) {
  TAEHoggetto* style = addObject(doc, TOggettiHel::stileParagrafo);
  style->Record().setI16(rec::style::FontSize, 10);
  style->Record().setU8(rec::style::Numbering, 6);
  style->Record().setI16(rec::style::LeftMargin, 30);
  const std::string n = "<Z S" + std::to_string(style->Index()) + " >";
  TAEHoggetto* inner = percentTable(doc, {100}, 0);
  TAEHoggetto* outer = percentTable(doc, {50, 50}, 0);
  TAEHoggetto* page = addPage(doc, "<Z S0 >prima<Z S0 >" + marker(outer->GetRef()) + n + "alfa" + n + "beta" + n +
                                       "gamma<T><Z S0 >" + marker(inner->GetRef()) + n + "uno" + n + "due<T><T>" +
                                       "<Z S0 >dopo");
  ASSERT_EQ(print({page->GetRef()}).size(), 1u);
  const QStringList sheets = sheetTexts(pdf());
  ASSERT_EQ(sheets.size(), 1);
  const QString text = sheets[0].simplified();
  for (const char* item : {"1. alfa", "2. beta", "3. gamma", "1. uno", "2. due"})
    EXPECT_TRUE(text.contains(QLatin1String(item))) << item << " in " << text.toStdString();
}

// A picture placed freely on the page prints over the text at its place: in
// pixels of the page (0.2646 mm each) or in percent of the printable width
// and of a sheet's height, from the margins' corner. One placed below the
// text's end gets the sheets it needs; one cut by a sheet's bottom goes on
// on the next sheet, its part below printed once.
TEST_F(Printing, FreePlacedPicturesPrintAtTheirPlaceOnThePage) {
  const double mm = 25.4 / 96;  // a pixel of the page
  struct Case {
    const char* name;
    int left, top;
    bool percent;
    int sheets, onSheet;
    double x, y;  // where it prints on that sheet, millimetres
    double height;  // what of its 25 mm prints there
  } cases[] = {
      {"in pixels", 300, 200, false, 1, 1, 10 + 300 * mm, 10 + 200 * mm, 25},
      {"in percent", 50, 10, true, 1, 1, 10 + 95, 10 + 27.7, 25},
      {"below the text", 40, 1800, false, 2, 2, 10 + 40 * mm, 10 + 1800 * mm - 277, 25},
      {"cut by the bottom", 40, 1000, false, 2, 2, 10 + 40 * mm, 10, 1000 * mm + 25 - 277},
  };
  for (const Case& c : cases) {
    aeh::DocumentHandle localHandle = aeh::MakeDocument();
    TAEHset& local = *localHandle;
    plainStyleZero(local, "Arial");
    TAEHoggetto* instance = addInstance(local, addPicture(local, solid(100, 100, Qt::blue), "libera.png"));
    instance->SetFloating(true);
    instance->Record().setU8(rec::instance::LeftPercent, c.percent ? 1 : 0);
    instance->Record().setU8(rec::instance::TopPercent, c.percent ? 1 : 0);
    instance->Record().setI32(rec::instance::Left, c.left);
    instance->Record().setI32(rec::instance::Top, c.top);
    TAEHoggetto* page = addPage(local, std::string(FreeObjectHead) + marker(instance->GetRef()) + "<Z S0 >Sotto");
    const std::vector<PrintedPage> printed = print({page->GetRef()}, {}, &local);
    ASSERT_EQ(printed.size(), 1u) << c.name;
    EXPECT_EQ(printed[0].Sheets, c.sheets) << c.name;
    const QRect box = boxOf(sheet(c.onSheet), Qt::blue);
    EXPECT_NEAR(box.left(), c.x * 10, 4) << c.name;
    EXPECT_NEAR(box.top(), c.y * 10, 4) << c.name;
    EXPECT_NEAR(box.width(), 250, 4) << c.name;
    EXPECT_NEAR(box.height(), c.height * 10, 4) << c.name;
    // The sheet before holds the part above the cut, or nothing of it.
    if (c.onSheet > 1) {
      EXPECT_NEAR(boxOf(sheet(1), Qt::blue).height(), (25 - c.height) * 10, 4) << c.name;
    }
    EXPECT_TRUE(sheetTexts(pdf()).first().contains(QStringLiteral("Sotto"))) << c.name;
  }
}

// Rendered at 254 dots per inch, a sheet has 10 pixels per millimetre.
TEST_F(Printing, APictureWiderThanThePageIsScaledIntoItKeepingItsProportions) {
  TAEHoggetto* picture = addPicture(doc, solid(2000, 500, Qt::red), "larga.png");
  TAEHoggetto* instance = addInstance(doc, picture);
  TAEHoggetto* page = addPage(doc, "<Z S0 >" + marker(instance->GetRef()));
  print({page->GetRef()});
  const QRect box = boxOf(sheet(1), Qt::red);
  // A4 less two margins of 10 mm: 190 mm wide, so 47.5 mm tall.
  EXPECT_NEAR(box.width(), 1900, 4);
  EXPECT_NEAR(box.height(), 475, 4);
  EXPECT_NEAR(box.left(), 100, 3);
}

// The margins of the page set-up are measured from the sheet's edges,
// whatever margins the device's own page layout keeps (a PDF printer keeps
// 10 points unless told otherwise); only where the device cannot print as
// near the edge does the text start further in.
// A wide picture in an indented paragraph fits the paragraph's line, as the
// words do: it ends at the sheet's right margin instead of running into it
// (and off the paper when the margin is narrow).
TEST_F(Printing, AWidePictureInAnIndentedParagraphEndsAtTheRightMargin) {
  TAEHoggetto* instance = addInstance(doc, addPicture(doc, solid(2000, 500, Qt::red), "larga.png"));
  TAEHoggetto* page = addPage(doc, "<Z S0 l160 >" + marker(instance->GetRef()) + "<Z S0 l160 >parole");
  print({page->GetRef()});
  const QImage first = sheet(1);
  const QRect red = boxOf(first, Qt::red);
  ASSERT_FALSE(red.isEmpty());
  // 10 dots a millimetre: the margins are 10 mm, the indent 160 pixels.
  const int indent = std::lround(160 * 25.4 / 96 * 10);
  EXPECT_NEAR(red.left(), 100 + indent, 4);
  EXPECT_NEAR(red.right() + 1, 2000, 4);
  EXPECT_NEAR(static_cast<double>(red.width()) / red.height(), 4.0, 0.05);
}

TEST_F(Printing, TheMarginsAreMeasuredFromTheSheetsEdges) {
  aeh::SetGlobalMargin(doc, 0);
  TAEHoggetto* instance = addInstance(doc, addPicture(doc, solid(2000, 500, Qt::red), "larga.png"));
  TAEHoggetto* page = addPage(doc, "<Z S0 >" + marker(instance->GetRef()));
  struct Case {
    QMarginsF device;  // millimetres
    int left, top, right;  // the set-up's, hundredths of a millimetre
    int x, y, width;  // where the picture prints, tenths of a millimetre (it fills the width)
  };
  const QMarginsF qtDefault = QMarginsF(10, 10, 10, 10) * (25.4 / 72.0);
  for (const Case& c : {Case{QMarginsF(), 2500, 3000, 1000, 250, 300, 1750},
                        Case{qtDefault, 2500, 3000, 1000, 250, 300, 1750},
                        Case{QMarginsF(5, 5, 5, 5), 200, 200, 200, 50, 50, 2000}}) {
    {
      QPdfWriter writer(pdf());
      writer.setResolution(300);
      writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, c.device, QPageLayout::Millimeter));
      PrintPageSetup setup;
      setup.MarginLeft = c.left;
      setup.MarginTop = c.top;
      setup.MarginRight = c.right;
      PrintJob job(writer, setup);
      job.PrintPages(doc, {page->GetRef()}, {}, true);
    }
    const QRect box = boxOf(sheet(1), Qt::red);
    EXPECT_NEAR(box.left(), c.x, 3) << c.device.left() << " mm";
    EXPECT_NEAR(box.top(), c.y, 3) << c.device.left() << " mm";
    EXPECT_NEAR(box.width(), c.width, 4) << c.device.left() << " mm";
  }
}

TEST_F(Printing, TheImageScaleGivesThePrintedSizeOfAPicture) {
  struct Case {
    int scale;
    int tenthsOfMm;
  };
  for (const Case c : {Case{2500, 250}, Case{5000, 500}}) {
    aeh::DocumentHandle localHandle = aeh::MakeDocument();
    TAEHset& local = *localHandle;
    plainStyleZero(local, "Arial");
    TAEHoggetto* picture = addPicture(local, solid(100, 100, Qt::blue), "cento.png");
    TAEHoggetto* instance = addInstance(local, picture);
    TAEHoggetto* page = addPage(local, "<Z S0 >" + marker(instance->GetRef()));
    PrintPageOptions options;
    options.ImageScale = c.scale;
    print({page->GetRef()}, options, &local);
    const QRect box = boxOf(sheet(1), Qt::blue);
    EXPECT_NEAR(box.width(), c.tenthsOfMm, 3) << c.scale;
    EXPECT_NEAR(box.height(), c.tenthsOfMm, 3) << c.scale;
  }
}

TEST_F(Printing, ATransparentGifPrintsWhiteOverTheBackground) {
  TAEHoggetto* gif = addTransparentGif(doc, 100);
  TAEHoggetto* instance = addInstance(doc, gif);
  TAEHoggetto* page = addPage(doc, "<Z S0 >" + marker(instance->GetRef()));
  page->Record().setI32(rec::page::BackgroundColor, 0x00FFFF);  // yellow (red in the low byte)
  PrintPageOptions options;
  options.PrintBackground = true;
  print({page->GetRef()}, options);
  const QImage image = sheet(1);
  const QRect black = boxOf(image, Qt::black);
  ASSERT_FALSE(black.isEmpty());
  // The black square is the middle half of the picture; around it, within
  // the picture, the transparent colour prints white, not yellow or green.
  const QPoint inside(black.left() - black.width() / 4, black.center().y());
  EXPECT_EQ(image.pixelColor(inside), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::yellow));  // the page's background, on the whole sheet
}

// The page's background picture prints as the page shows it: tiled over the
// sheets, or, when not repeated ("non ripetere"), once at the page's top
// left, and, fixed to the window as well, once at the top left of every sheet.
TEST_F(Printing, ABackgroundPictureNotRepeatedPrintsOnce) {
  TAEHoggetto* picture = addPicture(doc, solid(100, 100, Qt::blue), "sfondo.png");
  struct Case {
    std::int32_t mode;
    bool onSecondSheet;
  };
  for (const Case c : {Case{2, false}, Case{3, true}}) {
    TAEHoggetto* page = addPage(doc, longParagraphs(30, 150));
    page->Record().setI32(rec::page::BackgroundColor, 0xFFFFFF);
    page->Record().setI32(rec::page::BackgroundPicture, picture->Index());
    page->Record().setI32(rec::page::BackgroundMode, c.mode);
    PrintPageOptions options;
    options.PrintBackground = true;
    const std::vector<PrintedPage> printed = print({page->GetRef()}, options);
    ASSERT_EQ(printed.size(), 1u);
    ASSERT_GT(printed[0].Sheets, 1);
    // 100 pixels at a quarter of a millimetre each: 25 mm.
    const QRect first = boxOf(sheet(1), Qt::blue);
    EXPECT_NEAR(first.width(), 250, 4) << c.mode;
    EXPECT_NEAR(first.height(), 250, 4) << c.mode;
    const QRect second = boxOf(sheet(2), Qt::blue);
    if (c.onSecondSheet) {
      EXPECT_EQ(second.topLeft(), first.topLeft());
      EXPECT_NEAR(second.width(), 250, 4);
    } else {
      EXPECT_TRUE(second.isEmpty()) << second.width() << "x" << second.height();
    }
  }
  // Repeated, it covers the sheet.
  TAEHoggetto* tiled = addPage(doc, longParagraphs(1, 10));
  tiled->Record().setI32(rec::page::BackgroundPicture, picture->Index());
  tiled->Record().setI32(rec::page::BackgroundMode, 0);
  PrintPageOptions options;
  options.PrintBackground = true;
  print({tiled->GetRef()}, options);
  EXPECT_GT(boxOf(sheet(1), Qt::blue).height(), 2000);
}

// A metafile picture is played onto the paper: its shapes print as paths at
// the printer's resolution (the PDF holds no picture), in the places the
// metafile's mapping and clip put them.
TEST_F(Printing, AMetafilePrintsAsVectors) {
  const QByteArray bytes = metafile_fixtures::mappedEmf();
  auto picture = std::make_unique<TAEHoggetto>();
  picture->SetKind(TOggettiHel::immagine);
  picture->SetDocument(&doc);
  picture->Clear();
  picture->InitDefaults();
  picture->SetFileName("forme.emf");
  picture->SetContent(bytes);
  picture->Record().setI32(rec::picture::DataSize, static_cast<std::int32_t>(bytes.size()));
  picture->Record().setI16(rec::picture::Width, 96);
  picture->Record().setI16(rec::picture::Height, 96);
  TAEHoggetto* instance = addInstance(doc, TAEHoggetto::RegisterInSet(std::move(picture)));
  TAEHoggetto* page = addPage(doc, "<Z S0 >" + marker(instance->GetRef()));
  print({page->GetRef()});
  QFile file(pdf());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_FALSE(file.readAll().contains("/Subtype /Image"));
  const QImage printed = sheet(1);
  const QRect red = boxOf(printed, Qt::red);
  const QRect green = boxOf(printed, QColor(0, 160, 0));
  const QRect blue = boxOf(printed, Qt::blue);
  ASSERT_FALSE(red.isEmpty());
  ASSERT_FALSE(green.isEmpty());
  ASSERT_FALSE(blue.isEmpty());
  // In thousandths of the picture: red 500..1000 x 0..500 (the clipped
  // quarter), green 100..400 x 100..900 (two squares), blue 600..900.
  const double unit = red.width() / 500.0;
  EXPECT_NEAR(red.height(), 500 * unit, 3);
  EXPECT_NEAR(green.width(), 300 * unit, 3);
  EXPECT_NEAR(green.height(), 800 * unit, 3);
  EXPECT_NEAR(blue.left() - green.left(), 500 * unit, 3);
  EXPECT_NEAR(red.left() - green.left(), 400 * unit, 3);
  EXPECT_NEAR(blue.top() - red.top(), 600 * unit, 3);
  if (const QString keep = qEnvironmentVariable("QUILLORY_KEEP_PRINTS"); !keep.isEmpty())
    printed.copy(green.united(red).adjusted(-150, -150, 150, 150)).save(keep + QStringLiteral("/metafile-sheet.png"));
}

} // namespace
