// The stored multimedia document (tests/fixtures/multimedia.aeh) shown as the
// editor and the reader show it: a sound and a video with their player, an
// embedded file and a Flash movie, painted offscreen. Set QUILLORY_LOOK_DIR
// to keep the pictures; set QUILLORY_WRITE_FIXTURES=1 to write the fixture
// again from media_document.h.

#include "editor/widgets/media/media_player.h"
#include "editor/widgets/object_views/multimedia_view.h"
#include "media_document.h"
#include "media_files.h"
#include "object_view_fixtures.h"
#include "widget_fixtures.h"

#include <QFile>
#include <QLabel>
#include <QToolButton>

namespace {

using namespace viewfx;

class MultimediaFixture : public StoredDocumentTest {
 protected:
  MultimediaFixture() : StoredDocumentTest("multimedia", mediadoc::build, QSize(640, 560)) {}
  void prepare(TInsiemeCornici& frames) override { frames.SetAutoJump(false); }
  mediafx::ScopedAudioOutput audio;

  std::vector<TMyyMultimedia*> mediaViews(TInsiemeCornici& frames) {
    std::vector<TMyyMultimedia*> views;
    for (TMyyVisual* view : viewsIn(frames.MainPageBox())) {
      if (auto* media = qobject_cast<TMyyMultimedia*>(view)) views.push_back(media);
    }
    return views;
  }
};

TEST_F(MultimediaFixture, EditModeShowsThePlayersAndTheFileBoxes) {
  auto frames = shown(false);
  const std::vector<TMyyMultimedia*> views = mediaViews(*frames);
  ASSERT_EQ(views.size(), 4u);
  fixtures::saveLook(painted(*frames), QStringLiteral("multimedia_fixture_edit"));
  // The media travel inside the document: their files are found.
  EXPECT_EQ(views[0]->size(), QSize(198, 30));
  EXPECT_TRUE(views[0]->MessageText.isEmpty() || !views[0]->MessageText.startsWith("File non trovato"));
  EXPECT_EQ(views[1]->size(), QSize(320, 270));
  EXPECT_EQ(views[2]->MessageText, QStringLiteral("listino.xls"));
  EXPECT_EQ(views[3]->Icon, TMyyMultimedia::IconKind::Flash);
  for (TMyyMultimedia* view : views) EXPECT_TRUE(view->isVisible());
  // In edit mode the media are closed, and the buttons wait for them.
  EXPECT_FALSE(views[1]->Player->ButtonOf(TMyMediaPlayer::Button::Play)->isEnabled());
}

TEST_F(MultimediaFixture, ReadModeOpensTheVideoWithItsButtons) {
  auto frames = shown(true);
  const std::vector<TMyyMultimedia*> views = mediaViews(*frames);
  ASSERT_EQ(views.size(), 4u);
  TMyyMultimedia* video = views[1];
  EXPECT_NE(video->Player->mode(), TMyMediaPlayer::Mode::NotReady);
  EXPECT_TRUE(video->Player->ButtonOf(TMyMediaPlayer::Button::Play)->isEnabled());
  EXPECT_FALSE(video->MessageLabel->isVisible());
  EXPECT_TRUE(script.boxes().empty());
  fixtures::saveLook(painted(*frames), QStringLiteral("multimedia_fixture_read"));
}

} // namespace
