// The integer field: reading, clamping and stepping its number, the keys it
// takes and refuses, its buttons, and its layout.

#include "foundation/spin_value.h"
#include "foundation/widgets/beep.h"
#include "foundation/widgets/spin_edit.h"

#include "look_pictures.h"

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <climits>

namespace {

// Counts the beeps while it lives.
struct BeepCounter {
  // Declared before previous, so it is initialised before the handler that raises it is installed.
  int count = 0;
  BeepHandler previous;
  // SetBeepHandler hands back the handler it replaces, which the destructor puts back. The lambda
  // holds this, so a counter must stay where it was built.
  BeepCounter() : previous(SetBeepHandler([this] { ++count; })) {}
  ~BeepCounter() { SetBeepHandler(previous); }
};

// A form holding the field and a second control to move the focus to.
struct SpinForm {
  // Owns the layout and both controls as their Qt parent; the raw pointers below live as long as
  // it does.
  QWidget form;
  TQoSpinEdit* spin;
  QLineEdit* other;
  SpinForm() {
    auto* layout = new QVBoxLayout(&form);
    spin = new TQoSpinEdit(&form);
    other = new QLineEdit(&form);
    layout->addWidget(spin);
    layout->addWidget(other);
    form.show();
    form.activateWindow();
    // Focus moves take effect only in an active window, and the clamping and selecting tests
    // depend on them.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    spin->setFocus(Qt::TabFocusReason);
  }
  // Taking the focus away is what makes the field clamp its text.
  void leave() { other->setFocus(Qt::TabFocusReason); }
};

} // namespace

TEST(SpinValue, ClampingReadingAndStepping) {
  EXPECT_EQ(SpinClamp(25, 1, 10), 10);
  EXPECT_EQ(SpinClamp(-3, 1, 10), 1);
  EXPECT_EQ(SpinClamp(-3, 0, 0), -3);  // equal bounds: no range
  // The bounds are equal, so there is no range, but the 64-bit input is still cut to what an int
  // can hold.
  EXPECT_EQ(SpinClamp(std::int64_t(INT_MAX) + 5, 7, 7), INT_MAX);

  // Text that is no whole int reads as the fallback 1. That includes 2147483648, one past INT_MAX,
  // which is not clamped.
  const struct {
    const char* text;
    int value;
  } rows[] = {{"25", 25}, {" 7 ", 7}, {"+3", 3}, {"-4", -4}, {"", 1}, {"-", 1}, {"abc", 1},
              {"1.5", 1}, {"12a", 1}, {"2147483647", INT_MAX}, {"-2147483648", INT_MIN}, {"2147483648", 1},
              {"99999999999999999999", 1}};
  for (const auto& row : rows) EXPECT_EQ(SpinTextValue(QString::fromLatin1(row.text), 1), row.value) << row.text;

  EXPECT_EQ(SpinStep(9, 5, 1, 10), 10);
  EXPECT_EQ(SpinStep(INT_MAX, 1, 0, 0), INT_MAX);  // no overflow without a range
  // The step is 64 bits wide because -INT_MIN, 2147483648, does not fit an int; added to INT_MIN
  // it gives 0.
  EXPECT_EQ(SpinStep(INT_MIN, -std::int64_t(INT_MIN), 0, 0), 0);
}

TEST(SpinValue, TypedCharacters) {
  const QChar comma(u',');
  // Besides digits, signs and the comma passed in, control characters go through: Backspace,
  // Ctrl+A and Ctrl+V arrive as \b, 0x01 and 0x16.
  for (QChar c : QStringLiteral("0123456789+-,\b\x01\x16")) EXPECT_TRUE(SpinAcceptsChar(c, comma, true)) << int(c.unicode());
  for (QChar c : QStringLiteral("a.e xZ")) EXPECT_FALSE(SpinAcceptsChar(c, comma, true)) << int(c.unicode());
  // With the editor off, no printable character and no Backspace.
  for (QChar c : QStringLiteral("5+-,\b")) EXPECT_FALSE(SpinAcceptsChar(c, comma, false)) << int(c.unicode());
  EXPECT_TRUE(SpinAcceptsChar(QChar(0x03), comma, false));  // copy
}

TEST(SpinEdit, ATypedValueOutOfRangeIsClampedOnLeavingAndAnEmptyFieldReadsAsTheMinimum) {
  SpinForm f;
  f.spin->SetMinValue(1);
  f.spin->SetMaxValue(10);
  // Selecting first makes the typed digits replace the initial 0 instead of joining it.
  f.spin->selectAll();
  QTest::keyClicks(f.spin, "25");
  EXPECT_EQ(f.spin->text(), "25");
  EXPECT_EQ(f.spin->Value(), 25);  // reading does not clamp
  f.leave();
  EXPECT_EQ(f.spin->text(), "10");

  f.spin->clear();
  // With no number to read, Value() gives the minimum, here 1, and not 0.
  EXPECT_EQ(f.spin->Value(), 1);
}

TEST(SpinEdit, WithoutARangeAnyValueStays) {
  SpinForm f;
  // No bounds were set, so leaving the field has nothing to clamp to.
  f.spin->selectAll();
  QTest::keyClicks(f.spin, "-12345");
  f.leave();
  EXPECT_EQ(f.spin->text(), "-12345");
  f.spin->SetValue(99999);
  EXPECT_EQ(f.spin->Value(), 99999);
}

TEST(SpinEdit, ButtonsAndArrowKeysStepOnceByTheIncrement) {
  SpinForm f;
  f.spin->SetMinValue(0);
  f.spin->SetMaxValue(20);
  f.spin->SetIncrement(5);
  int clicks = 0;
  // Steps by key and by button both report here, so one counter covers the two ways.
  f.spin->OnBtnClick = [&](QObject*) { ++clicks; };

  QTest::keyClick(f.spin, Qt::Key_Up);
  EXPECT_EQ(f.spin->Value(), 5);
  QTest::mouseClick(f.spin->Button()->UpButton(), Qt::LeftButton);
  EXPECT_EQ(f.spin->Value(), 10);
  QTest::mouseClick(f.spin->Button()->DownButton(), Qt::LeftButton);
  QTest::keyClick(f.spin, Qt::Key_Down);
  QTest::keyClick(f.spin, Qt::Key_Down);
  // The value goes 5, 10, 5, 0, and the fifth step is held at the minimum 0. It still counts as a
  // click, hence 5 below.
  EXPECT_EQ(f.spin->Value(), 0);
  EXPECT_EQ(clicks, 5);

  // Holding a button down steps once, when it is let go.
  QToolButton* up = f.spin->Button()->UpButton();
  QTest::mousePress(up, Qt::LeftButton);
  // Long enough for a button with auto-repeat to have fired several times; the value 5 below shows
  // a single step.
  QTest::qWait(700);
  QTest::mouseRelease(up, Qt::LeftButton);
  EXPECT_EQ(f.spin->Value(), 5);
  EXPECT_TRUE(f.spin->hasFocus());  // the press left the focus in the field
}

TEST(SpinEdit, ReadOnlyStepsBeepAndChangeNothingButStillReport) {
  SpinForm f;
  BeepCounter beeps;
  f.spin->SetValue(3);
  f.spin->SetReadOnly(true);
  int clicks = 0;
  f.spin->OnBtnClick = [&](QObject*) { ++clicks; };
  QTest::keyClick(f.spin, Qt::Key_Up);
  EXPECT_EQ(f.spin->Value(), 3);
  EXPECT_EQ(beeps.count, 1);
  // The step is reported even though it was refused and the value stayed 3.
  EXPECT_EQ(clicks, 1);
}

TEST(SpinEdit, RefusedCharactersAreDroppedWithABeep) {
  SpinForm f;
  BeepCounter beeps;
  f.spin->selectAll();
  QTest::keyClicks(f.spin, "1x2");
  EXPECT_EQ(f.spin->text(), "12");
  EXPECT_EQ(beeps.count, 1);
}

TEST(SpinEdit, WithTheEditorOffNothingCanBeTypedOrPastedButTheButtonsStep) {
  SpinForm f;
  BeepCounter beeps;
  f.spin->SetValue(4);
  f.spin->SetEditorEnabled(false);
  // A number the field would accept, so only the switched-off editor can be the reason it is
  // refused.
  QGuiApplication::clipboard()->setText(QStringLiteral("77"));
  // The cursor goes behind the 4 with nothing selected: a digit let through would give 45, and
  // Backspace would erase the 4.
  f.spin->end(false);
  QTest::keyClicks(f.spin, "5");
  QTest::keyClick(f.spin, Qt::Key_Backspace);
  QTest::keyClick(f.spin, Qt::Key_Delete);
  QTest::keySequence(f.spin, QKeySequence::Paste);
  // The selection gives Cut something to take, so an unchanged text shows that it was refused.
  f.spin->selectAll();
  QTest::keySequence(f.spin, QKeySequence::Cut);
  EXPECT_EQ(f.spin->text(), "4");
  EXPECT_EQ(beeps.count, 2);  // the digit and Backspace

  QTest::keyClick(f.spin, Qt::Key_Up);
  EXPECT_EQ(f.spin->Value(), 5);

  f.spin->SetEditorEnabled(true);
  f.spin->selectAll();
  QTest::keySequence(f.spin, QKeySequence::Paste);
  // Also shows that the refused Cut left the clipboard alone: it still holds 77 and not 4.
  EXPECT_EQ(f.spin->text(), "77");
}

TEST(SpinEdit, EnterFiresOnReturnAndReachesTheForm) {
  // Qt passes a key event that a child ignores on to its parent, so this override sees the Return
  // only if the field lets it through.
  struct Form : QWidget {
    int enters = 0;
    void keyPressEvent(QKeyEvent* event) override {
      if (event->key() == Qt::Key_Return) ++enters;
    }
  } form;
  auto* spin = new TQoSpinEdit(&form);
  form.show();
  int returns = 0;
  spin->OnReturn = [&](QObject*) { ++returns; };
  QTest::keyClick(spin, Qt::Key_Return);
  EXPECT_EQ(returns, 1);
  EXPECT_EQ(form.enters, 1);
  EXPECT_EQ(spin->text(), "0");
}

TEST(SpinEdit, EnterClampsTheNumberBeforeTheDefaultButtonReadsIt) {
  QDialog dialog;
  auto* layout = new QVBoxLayout(&dialog);
  auto* spin = new TQoSpinEdit(&dialog);
  spin->SetMinValue(1);
  spin->SetMaxValue(10);
  auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
  // Return in a dialog clicks the default button while the field keeps the focus, so the clamping
  // done on leaving would come too late.
  ok->setDefault(true);
  layout->addWidget(spin);
  layout->addWidget(ok);
  int read = 0, returned = 0;
  // Both handlers read the value during the key press, and both must already see 10 instead of the
  // typed 25.
  QObject::connect(ok, &QPushButton::clicked, &dialog, [&] { read = spin->Value(); });
  spin->OnReturn = [&](QObject*) { returned = spin->Value(); };
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  spin->setFocus(Qt::TabFocusReason);
  spin->selectAll();
  QTest::keyClicks(spin, "25");
  QTest::keyClick(spin, Qt::Key_Return);
  EXPECT_EQ(read, 10);
  EXPECT_EQ(returned, 10);
  EXPECT_EQ(spin->text(), "10");
}

TEST(SpinEdit, EnteringByKeySelectsTheText) {
  SpinForm f;
  f.spin->SetValue(42);
  // The text is selected on entering, so the focus has to go away first and come back by Tab.
  f.leave();
  f.spin->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(f.spin->selectedText(), "42");

  f.spin->SetAutoSelect(false);
  f.leave();
  f.spin->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(f.spin->selectedText(), "");
}

TEST(SpinButton, KeysClickTheMarkedButtonAndEnterGoesToTheForm) {
  struct Form : QWidget {
    int enters = 0;
    void keyPressEvent(QKeyEvent* event) override {
      if (event->key() == Qt::Key_Return) ++enters;
    }
  } form;
  auto* button = new TQoSpinButton(&form);
  // The test gives the button a focus policy that lets it take the focus by key or click.
  button->setFocusPolicy(Qt::StrongFocus);
  int ups = 0, downs = 0;
  button->OnUpClick = [&](QObject*) { ++ups; };
  button->OnDownClick = [&](QObject*) { ++downs; };
  form.show();

  EXPECT_TRUE(button->UpMarked());
  QTest::keyClick(button, Qt::Key_Space);
  // Key_Down moves the mark and clicks in one go. With the Space after it that makes two down
  // clicks, against one up click from the first Space.
  QTest::keyClick(button, Qt::Key_Down);
  QTest::keyClick(button, Qt::Key_Space);
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(downs, 2);
  EXPECT_FALSE(button->UpMarked());

  QTest::keyClick(button, Qt::Key_Return);
  // The event queue is worked off before the count is read, so a key passed on by posting is
  // counted too.
  QCoreApplication::processEvents();
  EXPECT_EQ(form.enters, 1);
}

TEST(SpinButton, LayoutAndGlyphs) {
  TQoSpinButton button;
  button.show();
  EXPECT_EQ(button.size(), QSize(20, 25));
  EXPECT_EQ(button.UpButton()->geometry(), QRect(0, 0, 20, 13));
  // Two buttons of 13 rows share a height of 25: rows 0 to 12 and 12 to 24, with row 12 in both.
  EXPECT_EQ(button.DownButton()->geometry(), QRect(0, 12, 20, 13));  // one pixel shared
  button.resize(8, 30);
  // The width asked for was 8; the button does not go below 15.
  EXPECT_EQ(button.width(), 15);

  EXPECT_EQ(button.UpGlyph().size(), QSize(9, 3));
  QPixmap two(18, 4);
  two.fill(Qt::red);
  button.SetUpGlyph(two);
  // The picture is taken as two glyphs side by side, so the icon is 18 / 2 = 9 wide and keeps its
  // height of 4.
  button.SetUpNumGlyphs(2);
  EXPECT_EQ(button.UpButton()->iconSize(), QSize(9, 4));
  // An empty picture brings back the built-in 9 x 3 arrow and also resets the glyph count to 1,
  // which that single arrow needs.
  button.SetUpGlyph(QPixmap());
  EXPECT_EQ(button.UpNumGlyphs(), 1);
  EXPECT_EQ(button.UpGlyph().size(), QSize(9, 3));
}

TEST(SpinEdit, TheButtonSitsInsideTheFrameAndTheTextStopsBeforeIt) {
  QWidget form;
  auto* spin = new TQoSpinEdit(&form);
  spin->resize(100, 30);
  // A fixed point size keeps the height check from depending on the platform's default font size.
  spin->setFont(QFont(spin->font().family(), 9));
  form.show();
  const QRect button = spin->Button()->geometry();
  EXPECT_EQ(button.width(), 15);
  EXPECT_LE(button.right(), spin->width() - 1);
  EXPECT_GE(button.top(), 0);
  // The 15 pixels of the button and 2 more, so that long text ends before the button.
  EXPECT_EQ(spin->textMargins().right(), 17);
  EXPECT_GE(spin->minimumHeight(), spin->fontMetrics().height() + 4);

  spin->SetValue(12345);
  look::save(spin->grab().toImage(), "spin_edit");
}
