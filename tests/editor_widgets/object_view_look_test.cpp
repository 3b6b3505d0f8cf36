// The stored form document (tests/fixtures/form_fields.aeh) shown as the
// reader and the editor show it: every kind of form field and a floating
// frame, painted offscreen. Set QUILLORY_LOOK_DIR to keep the pictures for a
// person to look at; set QUILLORY_WRITE_FIXTURES=1 to write the fixture again
// from form_fields_document.h.

#include "form_fields_document.h"
#include "object_view_fixtures.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <map>

namespace {

using namespace viewfx;

bool dark(QColor c) { return c.lightness() < 110; }

int darkPixels(const QImage& image, const QRect& area) {
  int n = 0;
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) n += dark(image.pixelColor(x, y)) ? 1 : 0;
  }
  return n;
}

class FormFieldsFixture : public StoredDocumentTest {
 protected:
  FormFieldsFixture() : StoredDocumentTest("form_fields", builtBy<formdoc::build>, QSize(640, 560)) {}
};

TEST_F(FormFieldsFixture, EveryFieldAndAFloatingFrameInReadMode) {
  auto frames = shown(true);
  TAEHbox* box = frames->MainPageBox();
  ASSERT_NE(box, nullptr);
  const QImage image = painted(*frames);
  fixtures::saveLook(image, QStringLiteral("form_fields_read"));

  std::map<QString, int> kinds;
  for (TMyyVisual* view : viewsIn(box)) {
    ++kinds[QString::fromLatin1(view->metaObject()->className())];
    // Placed where the paint put them, inside the page.
    EXPECT_TRUE(view->isVisible()) << view->metaObject()->className();
    EXPECT_TRUE(box->rect().contains(view->geometry())) << view->metaObject()->className();
  }
  EXPECT_EQ(kinds, (std::map<QString, int>{{"TMyyEdit", 3}, {"TMyyRadioButton", 2}, {"TMyyCheckBox", 1},
                                            {"TMyyMemo", 2}, {"TMyyComboBox", 1}, {"TMyyListBox", 1},
                                            {"TMyyFloating", 1}}));

  auto* combo = firstView<TMyyComboBox>(box);
  EXPECT_EQ(combo->GetText(), "Verde");
  EXPECT_EQ(combo->GetValue(), "v");
  auto* list = firstView<TMyyListBox>(box);
  EXPECT_EQ(list->FList->selectedItems().size(), 2);
  auto* memo = firstView<TMyyMemo>(box);
  EXPECT_EQ(memo->InnerMemo->blockCount(), 2);
  auto* edit = firstView<TMyyEdit>(box);
  EXPECT_EQ(edit->GetValue(), "Mario Rossi");

  // The checked radio button and check box show their marks; the floating
  // frame shows the second page's text.
  auto* radio = firstView<TMyyRadioButton>(box);
  auto* check = firstView<TMyyCheckBox>(box);
  const QPoint origin = box->mapTo(frames.get(), QPoint(0, 0));
  EXPECT_GT(darkPixels(image, radio->geometry().translated(origin)), 4);
  EXPECT_GT(darkPixels(image, check->geometry().translated(origin)), 8);
  auto* floating = firstView<TMyyFloating>(box);
  ASSERT_NE(floating, nullptr);
  EXPECT_EQ(floating->InnerFrameSet()->MainPageNumber(), 1);
  EXPECT_GT(darkPixels(image, floating->geometry().translated(origin)), 100);
  EXPECT_TRUE(script.boxes().empty());
}

TEST_F(FormFieldsFixture, TheSameFormInEditModeWithAFieldSelected) {
  auto frames = shown(false);
  TAEHbox* box = frames->MainPageBox();
  ASSERT_NE(box, nullptr);
  auto* floating = firstView<TMyyFloating>(box);
  ASSERT_NE(floating, nullptr);
  floating->setFocus();
  QImage image = painted(*frames);
  fixtures::saveLook(image, QStringLiteral("form_fields_edit"));
  EXPECT_EQ(frames->ActiveControl.data(), floating);
  EXPECT_TRUE(floating->Selected);
  // Checked boxes uncheck: the pictures before and after differ only there.
  auto* check = firstView<TMyyCheckBox>(box);
  check->MouseDown(Qt::LeftButton, 4, 4);
  check->MouseUp(Qt::LeftButton, 4, 4);
  EXPECT_FALSE(check->Checked());
  fixtures::saveLook(painted(*frames), QStringLiteral("form_fields_edit_unchecked"));
}

} // namespace
