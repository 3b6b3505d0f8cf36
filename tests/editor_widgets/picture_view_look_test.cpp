// The stored picture document (tests/fixtures/picture_zones.aeh) as the
// editor and the reader show it: a picture with clickable zones, an animated
// GIF and a free-placed picture, painted offscreen. Set QUILLORY_LOOK_DIR to
// keep the pictures for a person to look at; set QUILLORY_WRITE_FIXTURES=1 to
// write the fixture again from picture_zones_document.h.

#include "editor/widgets/text_box/drag_border.h"
#include "editor/widgets/object_views/picture_view.h"
#include "foundation/gif_playback.h"
#include "object_view_fixtures.h"
#include "picture_zones_document.h"

#include <QFile>

namespace {

using namespace viewfx;

class PictureZonesFixture : public StoredDocumentTest {
 protected:
  PictureZonesFixture() : StoredDocumentTest("picture_zones", builtBy<picturedoc::build>, QSize(640, 420)) {}
};

TEST_F(PictureZonesFixture, ZonesComeBackFromTheFileWithTheirLinksAndShowWhenThePictureIsSelected) {
  auto frames = shown(false);
  TAEHbox* box = frames->MainPageBox();
  ASSERT_NE(box, nullptr);
  painted(*frames);
  std::vector<TMyyImage*> pictures;
  for (TMyyVisual* view : viewsIn(box)) {
    if (auto* picture = qobject_cast<TMyyImage*>(view)) pictures.push_back(picture);
  }
  ASSERT_EQ(pictures.size(), 2u);
  TMyyImage* map = pictures[0];
  EXPECT_EQ(map->size(), QSize(320, 200));
  EXPECT_TRUE(box->rect().contains(map->geometry()));
  ASSERT_EQ(map->Zones.size(), 3u);
  const std::vector<QRect> zones = picturedoc::mapZones();
  std::vector<std::string> links;
  for (std::size_t i = 0; i < zones.size(); ++i) {
    EXPECT_EQ(map->Zones[i]->geometry(), zones[i]);
    TAEHoggetto* target = map->Zones[i]->LinkTarget();
    links.push_back(target ? target->GetName() : "-");
  }
  EXPECT_EQ(links, (std::vector<std::string>{"Nord", "Sud", "-"}));

  // The free-placed picture stands at 88% of the page's width.
  TAEHpage* pageView = frames->PageViews().front();
  ASSERT_EQ(pageView->FreeObjects.size(), 1u);
  auto* badge = dynamic_cast<TMyyImage*>(pageView->FreeObjects.front()->View());
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->pos(), QPoint(pageView->ClientWidth() * 88 / 100, 6));

  map->setFocus();
  map->SetSelected(true);
  const QImage selected = painted(*frames);
  fixtures::saveLook(selected, QStringLiteral("picture_zones_edit"));
  for (const QPointer<TMyyZona>& zone : map->Zones) EXPECT_TRUE(zone->HandleGroup->ShowBorders());
}

TEST_F(PictureZonesFixture, InReadModeOnlyTheGifAnimates) {
  auto frames = shown(true);
  frames->window()->show();
  TAEHbox* box = frames->MainPageBox();
  ASSERT_NE(box, nullptr);
  const QImage first = painted(*frames);
  fixtures::saveLook(first, QStringLiteral("picture_zones_read"));
  std::vector<TMyyImage*> pictures;
  for (TMyyVisual* view : viewsIn(box)) {
    if (auto* picture = qobject_cast<TMyyImage*>(view)) pictures.push_back(picture);
  }
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(pictures[0]->Painter(), nullptr);
  ASSERT_NE(pictures[1]->Painter(), nullptr);
  pictures[1]->Painter()->step();
  EXPECT_NE(painted(*frames), first);
}

} // namespace
