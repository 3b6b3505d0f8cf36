// A page split into frames, drawn offscreen: the creation bars of an editable
// frame set, the bars between frames, borders, and frames-only mode with the
// frames' names. Set QUILLORY_LOOK_DIR to keep the pictures for a look.

#include "foundation/widgets/xp_controls.h"
#include "foundation/xp_look.h"
#include "frame_set_fixtures.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace framefx;

// Dark pixels (text) inside the part of the picture a frame covers.
int inkIn(const QImage& picture, const QWidget& frame, const QWidget& top) {
  const QRect area = QRect(frame.mapTo(&top, QPoint(0, 0)), frame.size()).intersected(picture.rect());
  int ink = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (qGray(picture.pixel(x, y)) < 96) ++ink;
  return ink;
}

TEST(FrameSetLook, APageSplitIntoFrames) {
  testing_support::MessageScript script;
  FakeClock clock;
  PagesDocument pages;
  TAEHoggetto* main = pages.page(
      "La pagina principale, nella cornice in basso a destra: il testo va a capo quando la cornice e' stretta.");
  TAEHoggetto* menu = pages.page("Indice<Z S0 >Capitolo 1<Z S0 >Capitolo 2<Z S0 >Capitolo 3");
  TAEHoggetto* title = pages.page("<Y s16 y1 >Quaderno di viaggio");
  auto frameSet = shownFrameSet(pages.doc, clock, QSize(640, 420));
  frameSet->SetSaveOnExit(true);
  frameSet->SetHintMoveToCreate(QStringLiteral("Muovi per creare cornici"));
  frameSet->SetMainPageNumber(main->Index());
  TAEHFrame* root = frameSet->SingleFrame.data();
  ASSERT_NE(root, nullptr);
  fixtures::saveLook(grab(*frameSet), "frame_set_single");

  root->SplitFrame(0, 70);
  root->SubFrames[1]->SplitFrame(1, 170);
  root->SubFrames[0]->ShowPage(title);
  root->SubFrames[1]->SubFrames[0]->ShowPage(menu);
  deliverPosted();
  const QImage edit = grab(*frameSet);
  fixtures::saveLook(edit, "frame_set_edit");
  // Each frame shows its own page: text stands in the title, the menu and
  // the main frame alike.
  TAEHFrame* titleFrame = root->SubFrames[0];
  TAEHFrame* menuFrame = root->SubFrames[1]->SubFrames[0];
  TAEHFrame* mainFrame = root->SubFrames[1]->SubFrames[1];
  EXPECT_LT(titleFrame->height(), mainFrame->height());
  EXPECT_LT(menuFrame->width(), mainFrame->width());
  for (TAEHFrame* frame : {titleFrame, menuFrame, mainFrame})
    EXPECT_GT(inkIn(edit, *frame, *frameSet), 20) << frame->NameText().toStdString();

  frameSet->SetReadOnly(true);
  deliverPosted();
  const QImage readOnly = grab(*frameSet);
  fixtures::saveLook(readOnly, "frame_set_read_only");
  // Read only, the bars that make frames are gone: the picture changes, the
  // pages' texts stay.
  EXPECT_NE(readOnly, edit);
  EXPECT_GT(inkIn(readOnly, *mainFrame, *frameSet), 20);

  // The frame-only views keep a margin round every frame, so that the frames'
  // names and the selected frame show.
  frameSet->SetShowFramesOnly(true);
  frameSet->SetFrameMargins(true);
  frameSet->SelectFrameByName(root->SubFrames[0]->NameText());
  const QImage framesOnly = grab(*frameSet);
  fixtures::saveLook(framesOnly, "frame_set_frames_only");
  EXPECT_NE(framesOnly, readOnly);
  EXPECT_TRUE(script.boxes().empty());
}

} // namespace
