// The stored page of markers and form buttons (tests/fixtures/form_buttons.aeh)
// as the editor and the reader show it. Set QUILLORY_LOOK_DIR to keep the
// pictures; set QUILLORY_WRITE_FIXTURES=1 to write the fixture again from
// form_buttons_document.h.

#include "editor/widgets/object_views/form_button_views.h"
#include "editor/widgets/object_views/marker_views.h"
#include "form_buttons_document.h"
#include "object_view_fixtures.h"

#include <QFile>
#include <QPushButton>

namespace {

using namespace viewfx;

class FormButtonsFixture : public StoredDocumentTest {
 protected:
  FormButtonsFixture() : StoredDocumentTest("form_buttons", builtBy<buttondoc::build>, QSize(560, 360)) {}
};

TEST_F(FormButtonsFixture, MarkersShowWhileEditingAndButtonsAlways) {
  for (const bool readOnly : {false, true}) {
    auto frames = shown(readOnly);
    TAEHbox* box = frames->MainPageBox();
    ASSERT_NE(box, nullptr);
    const QImage image = painted(*frames);
    fixtures::saveLook(image, readOnly ? QStringLiteral("form_buttons_read") : QStringLiteral("form_buttons_edit"));
    int markers = 0, buttons = 0;
    for (TMyyVisual* view : viewsIn(box)) {
      if (auto* marker = qobject_cast<TMyyBelPanel*>(view)) {
        ++markers;
        EXPECT_EQ(marker->size(), readOnly ? QSize(1, 12) : QSize(marker->IconWidth, marker->IconHeight));
        if (!readOnly) {
          EXPECT_TRUE(marker->isVisible());
        }
      } else if (auto* button = qobject_cast<TMyyButton*>(view)) {
        ++buttons;
        EXPECT_TRUE(button->isVisible());
        EXPECT_TRUE(button->InnerButton->isVisible());
        EXPECT_TRUE(box->rect().contains(button->geometry())) << button->InnerButton->text().toStdString();
      }
    }
    EXPECT_EQ(markers, 9);
    EXPECT_EQ(buttons, 3);
  }
  EXPECT_TRUE(script.boxes().empty());
}

} // namespace
