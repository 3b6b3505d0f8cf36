// The reader's window appears once, with its author's settings already
// applied, at every start and whatever the settings; opening another
// publication leaves the window mapped unless its title bar changes.

#include "reader_fixture.h"

#include "dialogs/links/widgets/search_window.h"
#include "foundation/widgets/tool_bar.h"

#include <QElapsedTimer>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

namespace {

using namespace reader_testing;

// The window settings of a publication and the window they give.
struct Shape {
  const char* name;
  int mode;
  int forced;
  const char* settings;
  bool maximized;
  bool menu;
  bool bars;
  bool border;
};

const Shape Shapes[] = {
    {"normale", 0, 0, "", false, true, true, true},
    {"massimo", 1, 0, "", true, false, false, false},
    {"nomenu", 0, 0, "0,1,0,0,100,100,0,0,0,", false, false, true, true},
    {"nobarre", 0, 0, "0,0,1,0,100,100,0,0,0,", false, true, false, true},
    {"senzabordo", 0, 0, "0,0,0,1,100,100,0,0,0,", false, true, true, false},
    {"misura", 0, 0, "1,0,0,0,640,480,0,0,0,", false, true, true, true},
    {"centrato", 2, 0, "1,0,0,0,640,480,0,0,0,", false, true, true, true},
    {"posizione", 3, 0, "1,1,1,1,500,400,30,40,", false, false, false, false},
    {"forzato", 0, 1, "", true, false, false, false},
};

// What the window went through: its shows and hides, and how it looked when
// it was first shown.
class ShowRecorder : public QObject {
 public:
  explicit ShowRecorder(TMainForm& form) : form_(form) { form.installEventFilter(this); }
  int shows = 0;
  int hides = 0;
  bool firstMaximized = false;
  bool firstMenu = false;
  bool firstBars = false;
  bool firstBorder = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &form_) return false;
    if (event->type() == QEvent::Show && shows++ == 0) {
      firstMaximized = form_.windowState() & Qt::WindowMaximized;
      firstMenu = form_.menuBar()->isVisibleTo(&form_);
      firstBars = form_.ToolbarFile->isVisibleTo(&form_) && form_.statusBar()->isVisibleTo(&form_);
      firstBorder = !(form_.windowFlags() & Qt::FramelessWindowHint);
    }
    if (event->type() == QEvent::Hide) ++hides;
    return false;
  }

 private:
  TMainForm& form_;
};

class ReaderWindowShowTest : public ReaderFixture {
 protected:
  QString publication(const Shape& shape) {
    return hypertext(QString::fromLatin1(shape.name) + ".aeh", 2, [&](TAEHset& doc) {
      aeh::Header(doc).setU8(hdr::WindowSize, static_cast<std::uint8_t>(shape.mode));
      aeh::Header(doc).setU8(hdr::FullScreen, static_cast<std::uint8_t>(shape.forced));
      if (*shape.settings) aeh::SettingsObject(doc)->SetSetting("rdwindow", shape.settings);
    });
  }

  // The events run, the shared timer's tasks included, until the window is
  // shown and exposed (or a generous time has passed).
  static bool waitUntilShown(TMainForm& form) {
    QElapsedTimer clock;
    clock.start();
    auto shown = [&] {
      return form.isVisible() && form.windowHandle() && form.windowHandle()->isExposed() &&
             form.Editor->MainPageNumber() >= 0;
    };
    while (!shown() && clock.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    settle();
    return shown();
  }
};

} // namespace

TEST_F(ReaderWindowShowTest, EveryStartShowsTheWindowOnceWithItsAuthorsSettings) {
  std::vector<QString> files;
  for (const Shape& shape : Shapes) files.push_back(publication(shape));
  // Three rounds of every shape: each start as the program makes it, on the
  // real timer.
  for (int round = 0; round < 3; ++round) {
    for (size_t i = 0; i < std::size(Shapes); ++i) {
      const Shape& shape = Shapes[i];
      SCOPED_TRACE(std::string(shape.name) + " round " + std::to_string(round));
      auto form = make();
      form->StartParameters = {files[i]};
      ShowRecorder recorder(*form);
      QTimer::singleShot(0, form.get(), [&form] { form->StartUp(); });
      ASSERT_TRUE(waitUntilShown(*form));
      EXPECT_EQ(recorder.shows, 1);
      EXPECT_EQ(recorder.hides, 0);
      EXPECT_EQ(recorder.firstMaximized, shape.maximized);
      EXPECT_EQ(recorder.firstMenu, shape.menu);
      EXPECT_EQ(recorder.firstBars, shape.bars);
      EXPECT_EQ(recorder.firstBorder, shape.border);
      EXPECT_EQ(form->isMaximized(), shape.maximized);
      EXPECT_EQ(form->windowTitle(), QString::fromLatin1(shape.name) + ".aeh - Quillory");
      EXPECT_EQ(form->Editor->MainPageNumber(), 0);
      form->close();
    }
  }
  EXPECT_TRUE(script.boxes().empty()) << boxTexts().join("|").toStdString();
}

TEST_F(ReaderWindowShowTest, AnotherPublicationHidesTheWindowOnlyToChangeItsTitleBar) {
  std::map<std::string, QString> files;
  for (const Shape& shape : Shapes) files[shape.name] = publication(shape);
  auto form = start({files["normale"]});
  ShowRecorder recorder(*form);
  const struct {
    const char* name;
    int hides;
  } steps[] = {
      // Bars, menu, size and place change on the shown window.
      {"nomenu", 0}, {"misura", 0}, {"nobarre", 0}, {"centrato", 0},
      // A border that goes or comes, or buttons taken away or given back,
      // need a hidden window for a moment.
      {"senzabordo", 1}, {"posizione", 0}, {"normale", 1}, {"massimo", 1}, {"forzato", 1}, {"massimo", 1},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    recorder.hides = 0;
    form->OpenPublication(files[step.name]);
    ASSERT_TRUE(waitUntilShown(*form));
    EXPECT_EQ(recorder.hides, step.hides);
    EXPECT_EQ(form->windowTitle(), QString::fromLatin1(step.name) + ".aeh - Quillory");
    for (const Shape& shape : Shapes) {
      if (std::string(shape.name) != step.name) continue;
      EXPECT_EQ(form->isMaximized(), shape.maximized);
      EXPECT_EQ(form->menuBar()->isVisible(), shape.menu);
      EXPECT_EQ(form->ToolbarFile->isVisible(), shape.bars);
      EXPECT_EQ(!(form->windowFlags() & Qt::FramelessWindowHint), shape.border);
      if (std::string(step.name) == "centrato") {
        EXPECT_EQ(form->size(), QSize(640, 480));
        EXPECT_EQ(form->pos(), QPoint(315, 252));
      }
    }
  }
  form->close();
}

// The title bars of the reader's other windows name the publication as the
// main window does, and follow it when another one is opened.
TEST_F(ReaderWindowShowTest, TheSearchWindowsTitleBarFollowsThePublicationOpened) {
  const QString first = hypertext("primo.aeh", 1);
  const QString second = hypertext("secondo.aeh", 1);
  auto form = start({first});
  form->Services.Search->Search();
  QWidget& search = *form->Services.Search->Window();
  ASSERT_TRUE(search.windowHandle());
  TitleBarRecorder titleBar(search);
  form->OpenPublication(second);
  ASSERT_TRUE(waitUntilShown(*form));
  ASSERT_FALSE(titleBar.bars.isEmpty());
  EXPECT_EQ(titleBar.bars.last(), QStringLiteral("Cerca: \u2014 secondo.aeh - Quillory"));
  EXPECT_EQ(search.windowTitle(), "Cerca:");
  form->close();
}
