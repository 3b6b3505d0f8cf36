// The presentation window: slide timing by the speed bar, pausing, playing
// again, stepping back after automatic steps, closing by a link, its name as
// a link target, and addresses handed to the main window.

#include "dialogs/links/widgets/demo_window.h"
#include "dialogs/links/widgets/separate_window.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "editor/frame_set_clock.h"
#include "editor/widgets/frames/frame_set.h"
#include "frame_set_fixtures.h"
#include "separate_window_fakes.h"
#include "test_support.h"
#include "window_layout.h"

#include <QAction>
#include <QIcon>
#include <QPixmap>
#include <QCoreApplication>
#include <QDir>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

using framefx::FakeClock;
using framefx::FakeTimer;

void settle() {
  for (int i = 0; i < 10; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

using Host = linkfakes::RecordingSeparateWindowHost;

// A presentation of three slides, each moving on to the next after its
// delay (the last stays), saved and loaded into the window.
class DemoWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    aeh::DocumentHandle sourceHandle = aeh::MakeDocument();
    TAEHset& source = *sourceHandle;
    std::vector<TAEHoggetto*> pages;
    const std::int16_t delays[] = {3, 0, 5};
    for (int i = 0; i < 3; ++i) {
      std::unique_ptr<TAEHoggetto> page(new TAEHtesto);
      page->SetKind(TOggettiHel::testoHtml);
      page->SetDocument(&source);
      page->Clear();
      page->InitDefaults();
      page->SetContent(QByteArray("<Z S0 >diapositiva ") + QByteArray::number(i) + QByteArray(1, '\0'));
      page->Record().setI32(rec::page::HeaderPage, -1);
      page->Record().setI32(rec::page::FooterPage, -1);
      page->Record().setI16(rec::page::SlideDelay, delays[i]);
      pages.push_back(TAEHoggetto::RegisterInSet(std::move(page)));
    }
    for (int i = 0; i < 3; ++i)
      pages[i]->Record().setI32(rec::page::NextSlide, i < 2 ? pages[i + 1]->GetRef() : -1);
    path = QDir(dir.path()).filePath(QStringLiteral("demoPRO.aeh"));
    ASSERT_TRUE(aeh::SaveToFile(source, path));

    demo = std::make_unique<TFdemo>(host, nullptr, &clock);
    ASSERT_TRUE(demo->LoadDocument(path));
    demo->show();
    demo->Preview->ShowCoverPage();
    settle();
  }

  FakeTimer& timer() { return static_cast<FakeTimer&>(demo->Preview->SlideTimer()); }
  int shown() const { return demo->Preview->MainPageNumber(); }
  // The slide timer fires and the link it posted is followed.
  void step() {
    timer().Fire();
    settle();
  }

  TAEHoggetto* addObject(TOggettiHel kind, const char* name) {
    auto object = std::make_unique<TAEHoggetto>();
    object->SetKind(kind);
    object->SetDocument(demo->AEHset1.get());
    object->Clear();
    object->InitDefaults();
    object->SetName(name);
    return TAEHoggetto::RegisterInSet(std::move(object));
  }

  QTemporaryDir dir;
  QString path;
  FakeClock clock;
  Host host;
  testing_support::MessageScript script;
  std::unique_ptr<TFdemo> demo;
};

TEST_F(DemoWindowTest, TheSpeedBarSetsHowLongASlideStays) {
  EXPECT_EQ(demo->TrackBar1->value(), 3000);
  EXPECT_EQ(demo->windowTitle(), QStringLiteral("Benvenuto"));
  ASSERT_EQ(shown(), 0);
  // Never moved: the preview's second per unit.
  ASSERT_TRUE(timer().Active());
  EXPECT_EQ(timer().Interval(), 3000);
  const struct {
    int position;
    int interval;
  } cases[] = {{4000, 750}, {250, 12000}, {3000, 3750}};
  for (const auto& c : cases) {
    demo->TrackBar1->setValue(c.position);
    // "Play" shows the page again: its timing starts with the new speed.
    demo->BplayClick();
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(timer().Interval(), c.interval) << c.position;
  }
  // A delay of 0 still waits 100 ms.
  step();
  ASSERT_EQ(shown(), 1);
  EXPECT_EQ(timer().Interval(), 100);
}

TEST_F(DemoWindowTest, PauseHoldsTheSlideAndPlayStartsItsTimingAgain) {
  demo->Bpause->setChecked(true);
  demo->BpauseClick();
  step();
  step();
  EXPECT_EQ(shown(), 0);
  EXPECT_TRUE(timer().Active());

  timer().Stop();
  demo->BplayClick();
  EXPECT_FALSE(demo->Bpause->isChecked());
  EXPECT_EQ(shown(), 0);
  EXPECT_TRUE(timer().Active());
  step();
  EXPECT_EQ(shown(), 1);
}

TEST_F(DemoWindowTest, BackReturnsToTheSlideBeforeAndStartBeginsAgain) {
  step();
  step();
  ASSERT_EQ(shown(), 2);
  // The last slide stays.
  EXPECT_FALSE(timer().Active());
  demo->BbackClick();
  EXPECT_EQ(shown(), 1);
  demo->BbackClick();
  EXPECT_EQ(shown(), 0);

  step();
  ASSERT_EQ(shown(), 1);
  demo->Bpause->setChecked(true);
  demo->BpauseClick();
  demo->BinizioClick();
  EXPECT_EQ(shown(), 0);
  EXPECT_FALSE(demo->Preview->SlidesPaused);
  EXPECT_TRUE(demo->Preview->isEnabled());
}

TEST_F(DemoWindowTest, ItsNameIsATargetInExactlyThoseLetters) {
  EXPECT_EQ(demo->FindTargetFrame(QStringLiteral("DemoWindow")), demo->Preview);
  // Other letters name a frame of the preview, and it has none of that name.
  EXPECT_EQ(demo->FindTargetFrame(QStringLiteral("demowindow")), nullptr);

  TAEHoggetto* last = aeh::ObjectAt(*demo->AEHset1, static_cast<int>(TOggettiHel::testoHtml), 2);
  EXPECT_TRUE(demo->ShowLinkTarget(demo->Preview, last, -1, 2));
  EXPECT_EQ(shown(), 2);
}

TEST_F(DemoWindowTest, LinksCloseTheWindowOrGoToTheMainWindowAndTheDesktop) {
  TAEHoggetto* web = addObject(TOggettiHel::internetLink, "https://esempio.it/");
  demo->PreviewDoLink(demo->Preview, demo->Preview, web);
  EXPECT_EQ(host.addresses, QStringList{QStringLiteral("https://esempio.it/")});

  TAEHoggetto* closeOther = addObject(TOggettiHel::speclink, "");
  closeOther->SetSubtype(2);
  closeOther->Record().setI32(rec::speclink::Anchor, 0);
  closeOther->Record().setStr(rec::speclink::WindowName, rec::speclink::WindowNameCapacity, "Info");
  demo->PreviewDoLink(demo->Preview, demo->Preview, closeOther);
  EXPECT_EQ(host.actions, QStringList{QStringLiteral("Info:2")});
  EXPECT_TRUE(demo->isVisible());

  TAEHoggetto* closeSelf = addObject(TOggettiHel::speclink, "");
  closeSelf->SetSubtype(2);
  closeSelf->Record().setI32(rec::speclink::Anchor, -2);
  demo->PreviewDoLink(demo->Preview, demo->Preview, closeSelf);
  EXPECT_FALSE(demo->isVisible());
  // Closing empties the window's document.
  EXPECT_EQ(aeh::KindCount(*demo->AEHset1, static_cast<int>(TOggettiHel::testoHtml)), 0);
  EXPECT_TRUE(demo->Preview->isEnabled());
}

TEST_F(DemoWindowTest, StopClosesWithResultOne) {
  int result = -1;
  QObject::connect(demo.get(), &QDialog::finished, [&](int r) { result = r; });
  demo->Bclose->trigger();
  EXPECT_EQ(result, 1);
  EXPECT_EQ(shown(), -1);
}

// Made as small as it lets itself be, the window still shows every control
// of its toolbar: none goes behind the bar's extension arrow, the speed bar
// least of all, which would leave its caption "Velocità" alone.
TEST_F(DemoWindowTest, TheSmallestWindowShowsTheWholeToolbar) {
  // Its buttons with their icons, as a desktop's icon theme gives them.
  demo->hide();
  QPixmap icon(demo->ToolbarFile->iconSize());
  icon.fill(Qt::darkBlue);
  for (QAction* action : demo->ToolbarFile->actions())
    if (!action->isSeparator()) action->setIcon(QIcon(icon));
  window_layout::showSmallest(*demo);
  for (QAction* action : demo->ToolbarFile->actions()) {
    if (action->isSeparator()) continue;
    QWidget* control = demo->ToolbarFile->widgetForAction(action);
    ASSERT_NE(control, nullptr);
    SCOPED_TRACE(action->text().toStdString() + " " + control->objectName().toStdString());
    EXPECT_TRUE(control->isVisible());
    EXPECT_TRUE(window_layout::inside(control, *demo));
  }
  EXPECT_TRUE(demo->TrackBar1->isVisible());
  EXPECT_GE(demo->TrackBar1->width(), 100);
}

TEST_F(DemoWindowTest, AFileThatCannotBeReadIsNotLoaded) {
  QFile bad(QDir(dir.path()).filePath(QStringLiteral("rotto.aeh")));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("QORV non un ipertesto");
  bad.close();
  EXPECT_FALSE(demo->LoadDocument(bad.fileName()));
}

} // namespace
