// A frame set paints on the GUI thread alone: resizing and painting a window
// of four frames, each page longer than its frame, hands no work to Qt's
// thread pool (waiting for the pool's threads was most of a resize's wall
// time). Set QUILLORY_LOOK_DIR to keep the window's picture for a look.

#include "frame_set_fixtures.h"
#include "pool_threads.h"
#include "test_support.h"

#include <QScrollBar>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace framefx;

std::string paragraphs(int count) {
  std::string text = "Paragrafo 0 di una pagina lunga, piu' lunga della sua cornice.";
  for (int i = 1; i < count; ++i)
    text += "<Z S0 >Paragrafo " + std::to_string(i) + " di una pagina lunga, piu' lunga della sua cornice.";
  return text;
}

void paint(QWidget& window) {
  deliverPosted();
  window.repaint();
  QCoreApplication::processEvents();
}

TEST(FrameSetThreads, AResizedWindowOfFourFramesPaintsWithoutThePool) {
  testing_support::MessageScript script;
  FakeClock clock;
  PagesDocument pages;
  TAEHoggetto* main = pages.page(paragraphs(60));
  auto frameSet = shownFrameSet(pages.doc, clock, QSize(900, 700));
  frameSet->SetMainPageNumber(main->Index());
  TAEHFrame* root = frameSet->SingleFrame.data();
  ASSERT_NE(root, nullptr);
  root->SplitFrame(0, 100);
  root->SubFrames[1]->SplitFrame(1, 250);
  root->SubFrames[1]->SubFrames[1]->SplitFrame(0, 350);
  root->SubFrames[0]->ShowPage(pages.page(paragraphs(8)));
  root->SubFrames[1]->SubFrames[0]->ShowPage(pages.page(paragraphs(40)));
  root->SubFrames[1]->SubFrames[1]->SubFrames[1]->ShowPage(pages.page(paragraphs(30)));
  frameSet->SetReadOnly(true);
  paint(*frameSet);
  // The long pages show vertical scroll bars taller than the raster engine
  // fills in one piece.
  int tallBars = 0;
  for (const QScrollBar* bar : frameSet->findChildren<QScrollBar*>())
    if (bar->isVisible() && bar->orientation() == Qt::Vertical && bar->height() > 200) ++tallBars;
  ASSERT_GE(tallBars, 2);

  const testing_support::PoolThreadWatch pool;
  for (const QSize size : {QSize(1000, 760), QSize(840, 640)}) {
    frameSet->resize(size);
    paint(*frameSet);
  }
  EXPECT_EQ(pool.threadsWoken(), 0);
  fixtures::saveLook(grab(*frameSet), "frame_set_four_frames");
  EXPECT_TRUE(script.boxes().empty());
}

} // namespace
