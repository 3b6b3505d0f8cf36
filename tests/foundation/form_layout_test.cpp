// Forms that keep their controls whole: the smallest size a form takes,
// the room a field keeps, the size kept with a form's place cut to the
// screen, and the splitter shares kept with a form's place.

#include "foundation/option_store.h"
#include "foundation/widgets/dialog_placement.h"
#include "foundation/widgets/form_layout.h"
#include "foundation/widgets/property_form.h"
#include "test_support.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <optional>

TEST(FormLayout, AFormIsNeverMadeSmallerThanItsDesignOrWhatItsControlsNeed) {
  QWidget form;
  auto* row = new QHBoxLayout(&form);
  auto* field = new QLineEdit(&form);
  row->addWidget(new QLabel(QStringLiteral("Cerca immagine con titolo:"), &form));
  row->addWidget(field, 1);
  row->addWidget(new QPushButton(QStringLiteral("Cerca"), &form));
  KeepFieldWidth(field, 14);
  EXPECT_GE(field->minimumWidth(), field->fontMetrics().averageCharWidth() * 14);

  // The design minimum is more than the controls need: it holds.
  SetFormMinimumSize(&form, QSize(2000, 300));
  EXPECT_EQ(form.minimumSize(), QSize(2000, 300));
  // The controls need more than the design: they win, so that the window
  // made as small as it goes still shows the field whole.
  SetFormMinimumSize(&form, QSize(100, 20));
  EXPECT_EQ(form.minimumWidth(), row->totalMinimumSize().width());
  EXPECT_GT(form.minimumWidth(), 100);
  EXPECT_EQ(form.minimumHeight(), std::max(20, row->totalMinimumSize().height()));
  form.show();
  form.resize(1, 1);
  QApplication::processEvents();
  EXPECT_GE(field->width(), field->minimumWidth());
}

TEST(FormLayout, ASplittersSharesAreKeptWithItsFormsPlace) {
  QSplitter splitter;
  splitter.setObjectName(QStringLiteral("Splitter"));
  splitter.addWidget(new QWidget);
  splitter.addWidget(new QWidget);
  splitter.resize(600, 200);
  splitter.show();
  splitter.setSizes({400, 200});
  const QList<int> kept = splitter.sizes();
  StoreSplitterSizes(&splitter, QStringLiteral("Falbum"));
  EXPECT_EQ(ReadSubOption(QStringLiteral("forms\\Falbum"), QStringLiteral("Splitter")),
            QStringLiteral("%1,%2").arg(kept[0]).arg(kept[1]));

  QSplitter again;
  again.setObjectName(QStringLiteral("Splitter"));
  again.addWidget(new QWidget);
  again.addWidget(new QWidget);
  again.resize(600, 200);
  again.show();
  RestoreSplitterSizes(&again, QStringLiteral("Falbum"));
  EXPECT_EQ(again.sizes(), kept);

  // What does not fit the panes is left alone: another count, a pane at
  // nothing, no number.
  for (const char* stored : {"100,200,300", "0,600", "abc,100", ""}) {
    WriteSubOption(QStringLiteral("forms\\Falbum"), QStringLiteral("Splitter"), QString::fromLatin1(stored));
    again.setSizes({300, 300});
    const QList<int> before = again.sizes();
    RestoreSplitterSizes(&again, QStringLiteral("Falbum"));
    EXPECT_EQ(again.sizes(), before) << stored;
  }
}

// A form larger than the screen is cut to what the screen holds with the
// frame round it, so that its title bar and the buttons at its foot are both
// on the screen (a 900 x 600 dialog on a 1024 x 600 screen had its buttons
// below the screen's edge).
TEST(FormLayout, AKeptSizeLargerThanTheScreenIsCutToItAndItsTitleStaysReachable) {
  const QScreen& shown = *QGuiApplication::primaryScreen();
  const QRect screen = shown.availableGeometry();
  const QSize room = InsideRoomOn(shown);
  EXPECT_LT(room.height(), screen.height());
  EXPECT_LE(room.width(), screen.width());
  const QString key = QStringLiteral("forms\\Fexp");
  WriteSubOption(key, QStringLiteral("Width"), QString::number(screen.width() * 40));
  WriteSubOption(key, QStringLiteral("Height"), QString::number(screen.height() * 3));
  // Far left: with the whole kept width its title would still cross the
  // screen; cut to the screen, it does not, and the place is not taken.
  WriteSubOption(key, QStringLiteral("Left"), QString::number(screen.left() - screen.width() * 20));
  WriteSubOption(key, QStringLiteral("Top"), QString::number(screen.top()));
  QWidget form;
  form.move(screen.topLeft() + QPoint(10, 10));
  RestoreFormPlacement(&form, QStringLiteral("Fexp"), true);
  EXPECT_EQ(form.size(), room);
  EXPECT_EQ(form.pos(), screen.topLeft() + QPoint(10, 10));

  // On the screen, the place is taken with the size cut to it.
  WriteSubOption(key, QStringLiteral("Left"), QString::number(screen.left() + 5));
  QWidget placed;
  RestoreFormPlacement(&placed, QStringLiteral("Fexp"), true);
  EXPECT_EQ(placed.size(), room);
  EXPECT_EQ(placed.pos(), QPoint(screen.left() + 5, screen.top()));

  // Nothing kept: the size its maker gave it, as high as the screen, is cut
  // the same way; a smaller one is left as it is.
  for (const QSize made : {screen.size() + QSize(100, 0), QSize(200, 150)}) {
    QWidget fresh;
    fresh.resize(made);
    RestoreFormPlacement(&fresh, QStringLiteral("Fnew"), true);
    EXPECT_EQ(fresh.size(), made.boundedTo(room));
  }
}

// A place kept on a larger screen, near its right and bottom edges, would
// have the form run past this screen's edges: it comes back over them, its
// frame whole on the screen, at the size kept when that fits. A place that
// fits is taken as it is.
TEST(FormLayout, APlaceKeptOnALargerScreenBringsTheFormWholeOntoThisOne) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QSize extra = WindowFrameExtra();
  const QString key = QStringLiteral("forms\\Fbig");
  WriteSubOption(key, QStringLiteral("Width"), QStringLiteral("400"));
  WriteSubOption(key, QStringLiteral("Height"), QStringLiteral("300"));
  struct Case {
    FormPlace place;
    QPoint kept;
    QPoint expected;
  };
  const int right = screen.left() + screen.width(), bottom = screen.top() + screen.height();
  const Case cases[] = {
      // Frame: the frame's corner is the place kept; the frame's whole size must fit.
      {FormPlace::Frame, {right - 100, bottom - 50}, {right - 400 - extra.width(), bottom - 300 - extra.height()}},
      // Inside: only the border right of and below the inside lies beyond it.
      {FormPlace::Inside, {right - 100, bottom - 50},
       {right - 400 - extra.width() / 2, bottom - 300 - extra.width() / 2}},
      // Past the right edge only: the height kept stays.
      {FormPlace::Frame, {right - 200, screen.top() + 20}, {right - 400 - extra.width(), screen.top() + 20}},
      {FormPlace::Inside, {screen.left() + 30, screen.top() + 60}, {screen.left() + 30, screen.top() + 60}},
  };
  for (const Case& c : cases) {
    WriteSubOption(key, QStringLiteral("Left"), QString::number(c.kept.x()));
    WriteSubOption(key, QStringLiteral("Top"), QString::number(c.kept.y()));
    QWidget form;
    RestoreFormPlacement(&form, QStringLiteral("Fbig"), true, c.place);
    const QPoint at = c.place == FormPlace::Frame ? form.pos() : form.geometry().topLeft();
    EXPECT_EQ(form.size(), QSize(400, 300)) << c.kept.x() << "," << c.kept.y();
    EXPECT_EQ(at, c.expected) << c.kept.x() << "," << c.kept.y();
  }
}

// A dialog shown, moved and closed opens the next time where it was, also
// when its layout grows while it is being shown (the frame round it is not
// known before the window manager has framed it).
TEST(FormLayout, ADialogOpensAgainWhereItWasLeft) {
  class Growing : public QDialog {
   public:
    Growing() {
      auto* layout = new QHBoxLayout(this);
      layout->addWidget(label_ = new QLabel(QStringLiteral("x"), this));
      RestoreFormPlacement(this, QStringLiteral("Fround"));
    }

   protected:
    void showEvent(QShowEvent* event) override {
      QDialog::showEvent(event);
      label_->setText(QString(60, QLatin1Char('W')));
    }

   private:
    QLabel* label_;
  };
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  QPoint place;
  {
    Growing first;
    first.show();
    QApplication::processEvents();
    first.move(screen.topLeft() + QPoint(40, 60));
    QApplication::processEvents();
    place = first.geometry().topLeft();
    StoreFormPlacement(&first, QStringLiteral("Fround"));
  }
  for (int i = 0; i < 3; ++i) {
    Growing again;
    again.show();
    QApplication::processEvents();
    EXPECT_EQ(again.geometry().topLeft(), place) << i;
    StoreFormPlacement(&again, QStringLiteral("Fround"));
  }
}

// A property dialog takes its kept place, that of its inside, before its
// window is made.
TEST(FormLayout, APropertyDialogIsPlacedBeforeItsWindowIsMade) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QPoint kept = screen.topLeft() + QPoint(123, 145);
  const QString key = QStringLiteral("forms\\TFplaced");
  WriteSubOption(key, QStringLiteral("Left"), QString::number(kept.x()));
  WriteSubOption(key, QStringLiteral("Top"), QString::number(kept.y()));
  PropertyForm form(QStringLiteral("TFplaced"), QSize(200, 100));
  struct AtCreation : QObject {
    std::optional<QPoint> place;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::WinIdChange && !place) place = static_cast<QWidget*>(watched)->pos();
      return false;
    }
  } watch;
  form.installEventFilter(&watch);
  form.show();
  ASSERT_TRUE(watch.place.has_value());
  EXPECT_EQ(*watch.place, kept);
  EXPECT_EQ(form.geometry().topLeft(), kept);
  form.reject();
  EXPECT_EQ(ReadSubOption(key, QStringLiteral("Top")), QString::number(kept.y()));
}

// A property dialog opens with the focus in the first field of the sheet it
// shows, not on the tabs of its sheets nor on the arrows that scroll them
// (what the author types at once would be lost there); a field the dialog
// focused itself keeps the focus.
TEST(FormLayout, APropertyDialogOpensWithTheFocusInTheFirstFieldOfTheSheetShown) {
  for (const bool ownFocus : {false, true}) {
    PropertyForm form(QStringLiteral("TFfocus"), QSize(200, 100));
    auto* layout = new QVBoxLayout(&form);
    auto* sheets = new QTabWidget(&form);
    layout->addWidget(sheets);
    QList<QLineEdit*> fields;
    for (int s = 0; s < 6; ++s) {
      auto* sheet = new QWidget;
      auto* column = new QVBoxLayout(sheet);
      auto* disabled = new QLineEdit(sheet);
      disabled->setEnabled(false);
      column->addWidget(disabled);
      for (int i = 0; i < 2; ++i) {
        fields.append(new QLineEdit(sheet));
        column->addWidget(fields.back());
      }
      sheets->addTab(sheet, QStringLiteral("Proprietà del foglio numero %1").arg(s));
    }
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    AddOkCancelRow(&form, layout, ok, cancel);
    sheets->setCurrentIndex(1);
    if (ownFocus) fields[3]->setFocus();
    form.resize(260, 160);
    form.show();
    bool arrows = false;
    for (const QToolButton* arrow : sheets->tabBar()->findChildren<QToolButton*>()) arrows |= arrow->isVisible();
    EXPECT_TRUE(arrows);
    EXPECT_EQ(form.focusWidget(), ownFocus ? fields[3] : fields[2]) << ownFocus;
    form.reject();
  }
}
