// The cursor sets: the pictures of each set in the screen's cursor table and
// the text boxes' cursor over editable text.

#include "dialogs/links/widgets/cursor_set.h"
#include "editor/widgets/text_box/screen_cursors.h"
#include "foundation/option_store.h"

#include <QPixmap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks cursors loaded by resource name or through the stored Cursors option, comparing pixmap
// sizes, hot spots and single pixels. The fixture points QUILLORY_CONFIG_DIR at a temporary
// folder, so the options a test writes stay out of the user's configuration. The cursor table and
// TextEditCursor outlive a test, so the teardown loads set 0 again, and does it before the old
// folder is put back.
class CursorSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = qgetenv("QUILLORY_CONFIG_DIR");
    qputenv("QUILLORY_CONFIG_DIR", QFile::encodeName(config_.path()));
  }
  void TearDown() override {
    WriteOption(QStringLiteral("Cursors"), QStringLiteral("0"));
    LoadCursorSet();
    qputenv("QUILLORY_CONFIG_DIR", previous_);
  }

 private:
  QTemporaryDir config_;
  QByteArray previous_;
};

TEST_F(CursorSetTest, EachSetLoadsItsPicturesAndTheTextCursor) {
  struct Case {
    const char* option;
    int size;
    bool ownTextCursor;
  };
  // Size alone does not tell the sets apart: 0 and 1 are both 32 pixels, but only 1 brings a text
  // cursor of its own. The unknown value x must behave like 0.
  for (const Case& c : {Case{"", 32, false}, Case{"0", 32, false}, Case{"x", 32, false}, Case{"1", 32, true},
                        Case{"2", 48, true}, Case{"3", 48, true}}) {
    WriteOption(QStringLiteral("Cursors"), QString::fromLatin1(c.option));
    LoadCursorSet();
    for (int number : {2, 4, 5, 8})
      EXPECT_EQ(ScreenCursor(number).pixmap().size(), QSize(c.size, c.size)) << c.option << " cursor " << number;
    // The grab and fist cursors are the normal ones in every set.
    EXPECT_EQ(ScreenCursor(6).pixmap().size(), QSize(32, 32)) << c.option;
    EXPECT_EQ(ScreenCursor(7).pixmap().size(), QSize(32, 32)) << c.option;
    if (c.ownTextCursor) {
      EXPECT_EQ(TextEditCursor, 9) << c.option;
      EXPECT_EQ(ScreenCursor(9).pixmap().size(), QSize(c.size, c.size)) << c.option;
    } else {
      EXPECT_EQ(TextEditCursor, SystemTextCursor) << c.option;
      EXPECT_EQ(ScreenCursor(TextEditCursor).shape(), Qt::IBeamCursor) << c.option;
    }
  }
}

TEST_F(CursorSetTest, HighContrastPicturesKeepTheShapeAndTurnItsWhiteYellow) {
  QCursor normal, contrast;
  ASSERT_TRUE(LoadCursorResource(QStringLiteral("HANDPNT"), normal));
  ASSERT_TRUE(LoadCursorResource(QStringLiteral("BHANDPNT"), contrast));
  const QImage a = normal.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  const QImage b = contrast.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(normal.hotSpot(), contrast.hotSpot());
  int yellow = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      // Checked one way only: what is more than half opaque in the normal picture must stay so,
      // while the contrast picture may cover more.
      if (qAlpha(a.pixel(x, y)) > 127) {
        EXPECT_GT(qAlpha(b.pixel(x, y)), 127) << x << "," << y;
      }
      // qRgb sets alpha to 255, so only fully opaque pure yellow counts.
      if (b.pixel(x, y) == qRgb(255, 255, 0)) ++yellow;
    }
  EXPECT_GT(yellow, 0);
  QCursor large;
  ASSERT_TRUE(LoadCursorResource(QStringLiteral("SHANDPNT"), large));
  // Multiplied before dividing, as 3 / 2 alone would be 1 in integers: a coordinate of 6 becomes
  // 9.
  EXPECT_EQ(large.hotSpot(), normal.hotSpot() * 3 / 2);
}

TEST_F(CursorSetTest, UnknownNamesAreRefused) {
  QCursor cursor;
  for (const char* name : {"", "X", "NOTHING", "XHANDPNT", "BB", "BNOTHING"})
    EXPECT_FALSE(LoadCursorResource(QString::fromLatin1(name), cursor)) << name;
  EXPECT_TRUE(LoadCursorResource(QStringLiteral("gedit"), cursor)) << "names ignore case";
}

} // namespace
