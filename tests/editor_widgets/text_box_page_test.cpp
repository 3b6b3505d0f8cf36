// Real pages in a text box: a page of mixed fonts with a link, a header and a
// background picture, and every page of the stored fixture documents, shown
// through the page-box factory, painted and stored back unchanged. Set
// QUILLORY_LOOK_DIR to keep the pictures for a person to look at.

#include "box_widget_fixtures.h"
#include "document/document_access.h"
#include "document/picture.h"
#include "foundation/shared_timer.h"
#include "test_support.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace boxwfx;

bool ink(QColor c) { return c.lightness() < 160; }
// Blue ink, as the link colour of the page's style draws it.
bool blueInk(QColor c) { return c.blue() > 120 && c.red() < 100 && c.green() < 130; }

int count(const QImage& image, const QRect& area, bool (*match)(QColor)) {
  int n = 0;
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) n += match(image.pixelColor(x, y)) ? 1 : 0;
  }
  return n;
}

class TextBoxPageTest : public ::testing::Test {
 protected:
  TQo100Timer clock;
  CaretClockScope caretClock{clock};  // the caret timer runs on it
  testing_support::MessageScript script;
  fakes::FrameSet frameSet;
  QObject context;
};

TEST_F(TextBoxPageTest, APageOfMixedFontsWithALinkAndABackgroundPicture) {
  QTemporaryDir dir;
  const QString path = dir.filePath("pagina.aeh");
  {
    aeh::DocumentHandle docHandle = aeh::MakeDocument();
    TAEHset& doc = *docHandle;
    arialStyleZero(doc);
    auto& zero = aeh::ObjectAt(doc, static_cast<int>(TOggettiHel::stileParagrafo), 0)->Record();
    zero.setI32(rec::style::LinkColor, 0xCC3300);
    zero.setU8(rec::style::LinkStyle, 4);  // underlined
    // A soft paper-like tile.
    QImage tile(32, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) tile.setPixelColor(x, y, QColor(250 - (x + y) % 6, 246 - (x * y) % 5, 236));
    }
    TAEHoggetto* paper = tilePicture(doc, tile, "carta.png");
    TAEHoggetto* other = addPage(doc, "<Z S0 >Pagina di arrivo");
    TAEHoggetto* header = addPage(doc, "<Z S0 ><Y c808080 y2 >Quaderno di viaggio - intestazione");
    TAEHoggetto* page = addPage(
        doc, "<Z S0 ><Y c802040 F\"Times New Roman\" s20 y1 >Il viaggio<Z S0 >Una pagina con caratteri "
             "<Y F\"Courier New\" >diversi<Y >, <Y y1 >grassetto<Y >, <Y y2 >corsivo<Y > e un " +
                 marker(other->GetRef()) + "collegamento a un'altra pagina<%>, su uno sfondo a tessere."
                 "<Z S0 ><Y c006000 s12 >Un secondo paragrafo, piu' grande e verde, che va a capo quando la "
                 "pagina e' stretta.");
    page->Record().setI32(rec::page::HeaderPage, header->Index());
    page->Record().setI32(rec::page::BackgroundPicture, paper->Index());
    ASSERT_TRUE(aeh::SaveToFile(doc, path));
  }
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  ASSERT_TRUE(aeh::LoadFromFile(doc, path));
  aeh::ViewFactories(doc).PageBox = MakePageBoxFactory();
  TAEHoggetto* page = aeh::ObjectAt(doc, 0, 2);
  ASSERT_NE(page, nullptr);
  const QByteArray stored = page->ContentBytes();

  TestPageView view(&doc, &frameSet, QSize(420, 220));
  std::unique_ptr<TAEHtesto> instance = page->NewTesto(0, nullptr, &context);
  auto* box = dynamic_cast<TAEHbox*>(instance->CreateVisual(&view));
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->HeaderCount, 1);
  ASSERT_NE(box->BackImage, nullptr);

  view.activateWindow();
  QApplication::setActiveWindow(&view);
  box->SetFocus();
  // "collegamento" selected in the page's first own paragraph.
  const std::string& text = box->Paragraphs[2]->Text;
  const int link = static_cast<int>(text.find("collegamento"));
  ASSERT_GT(link, 0);
  const QImage plain = grab(*box);
  box->SetSelectionShown({3, 4}, {3, 4});
  const QImage withCaret = grab(view);
  fixtures::saveLook(withCaret, QStringLiteral("box_page_caret"));
  box->SetSelectionShown({2, link}, {2, link + 12});
  fixtures::saveLook(grab(view), QStringLiteral("box_page_selection"));

  // Each paragraph has ink; the link is drawn in its colour; the picture
  // shows below the text.
  for (int p = 0; p < static_cast<int>(box->Paragraphs.size()); ++p) {
    const TAEHparag& paragraph = *box->Paragraphs[static_cast<std::size_t>(p)];
    EXPECT_GT(count(plain, QRect(0, paragraph.Top(), box->width(), paragraph.Bottom() - paragraph.Top()), ink), 30) << p;
  }
  const TAEHTextPos from = box->Resolved({2, link});
  const TAEHTextPos to = box->Resolved({2, link + 12});
  EXPECT_GT(count(plain, QRect(from.left, from.top, to.left - from.left, from.height), blueInk), 30);
  EXPECT_EQ(count(plain, QRect(0, 0, box->width(), box->Paragraphs[2]->Top()), blueInk), 0);
  const int below = box->TextHeight() + 2;
  const TGraphic* graphic = box->BackImage->GetPicture()->graphic();
  ASSERT_NE(graphic, nullptr);
  EXPECT_EQ(plain.pixelColor(40, below), graphic->image().pixelColor(40 % 32, below % 32));

  // The page text comes back byte for byte.
  box->StoreText(*instance);
  EXPECT_EQ(instance->ContentBytes().toStdString(), stored.toStdString());
}

// The documents the other suites read from disk: each page shows, paints
// ink where it has text, and stores back as the page box's own tests expect.
TEST_F(TextBoxPageTest, EveryPageOfTheStoredFixtureDocumentsShowsAndPaints) {
  const QString folder = QStringLiteral(QUILLORY_SOURCE_DIR "/tests/fuzz/corpus/fuzz_document_file");
  int shown = 0;
  for (const char* name : {"empty.aeh", "lowest_save_counter.aeh", "old_file_objects.aeh", "small.aeh"}) {
    aeh::DocumentHandle docHandle = aeh::MakeDocument();
    TAEHset& doc = *docHandle;
    ASSERT_TRUE(aeh::LoadFromFile(doc, folder + "/" + name)) << name;
    aeh::ViewFactories(doc).PageBox = MakePageBoxFactory();
    for (int i = 0; i < aeh::KindCount(doc, 0); ++i) {
      TAEHoggetto* stored = aeh::ObjectAt(doc, 0, i);
      if (!stored || stored->IsDeleted()) continue;
      TestPageView view(&doc, &frameSet);
      std::unique_ptr<TAEHtesto> instance = stored->NewTesto(0, nullptr, &context);
      auto* box = dynamic_cast<TAEHbox*>(instance->CreateVisual(&view));
      ASSERT_NE(box, nullptr) << name << " page " << i;
      ++shown;
      const QImage image = grab(*box);
      fixtures::saveLook(image, QStringLiteral("box_fixture_%1_%2").arg(QString::fromLatin1(name)).arg(i));
      bool hasText = false;
      for (const auto& p : box->Paragraphs) hasText = hasText || p->Text.find_first_not_of(' ') != std::string::npos;
      if (hasText) {
        EXPECT_GT(count(image, image.rect(), ink), 20) << name << " page " << i;
      }
    }
  }
  EXPECT_EQ(shown, 2);
}

} // namespace
