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

  frameSet->SetReadOnly(true);
  deliverPosted();
  fixtures::saveLook(grab(*frameSet), "frame_set_read_only");

  // The frame-only views keep a margin round every frame, so that the frames'
  // names and the selected frame show.
  frameSet->SetShowFramesOnly(true);
  frameSet->SetFrameMargins(true);
  frameSet->SelectFrameByName(root->SubFrames[0]->NameText());
  fixtures::saveLook(grab(*frameSet), "frame_set_frames_only");
  EXPECT_TRUE(script.boxes().empty());
}

} // namespace
