#include "foundation/low_resources.h"
#include "test_support.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
struct ProbeScope {
  explicit ProbeScope(int version, int percent) {
    SetSystemResourceProbe({[version] { return version; }, [percent] { return percent; }});
  }
  ~ProbeScope() { SetSystemResourceProbe({}); }
};
} // namespace

TEST(LowResources, NewerSystemsNeverStop) {
  testing_support::MessageScript script;
  EXPECT_FALSE(LowResources(true));  // the default probe: plenty
  ProbeScope scope(5, 0);
  EXPECT_FALSE(LowResources(true));
  EXPECT_TRUE(script.boxes().empty());
}

TEST(LowResources, LevelFiveOnAnOldSystem) {
  struct Case { int percent; int answer; bool stops; size_t boxes; };
  const Case cases[] = {
      {9, 0, false, 0},   // passes silently
      {40, 0, false, 0},
      {6, 0, false, 1},   // warns and goes on
      {8, 0, false, 1},
      {5, 7, true, 1},    // asks; No stops
      {5, 6, false, 1},   // asks; Yes goes on
      {2, 7, true, 1},
  };
  for (const auto& c : cases) {
    testing_support::MessageScript script;
    if (c.answer) script.answer(c.answer);
    ProbeScope scope(4, c.percent);
    EXPECT_EQ(LowResources(true), c.stops) << c.percent;
    ASSERT_EQ(script.boxes().size(), c.boxes) << c.percent;
    if (c.boxes && c.answer) {
      EXPECT_TRUE(script.boxes()[0].text.endsWith("Se continui, il sistema potrebbe non rispondere. Continui?"));
    }
  }
  ProbeScope scope(4, 3);
  EXPECT_TRUE(LowResourcesAt(false, 5));  // without asking it stops
}

TEST(LowResources, PathHelpers) {
  EXPECT_EQ(PathFourLevelsUp("c:\\a\\b\\c\\d\\e\\prog.exe"), "c:\\a\\b\\");
  EXPECT_EQ(PathFourLevelsUp("c:\\a\\b\\prog.exe"), "c:\\a\\b\\prog.exe");
  EXPECT_EQ(AddBackslash("c:"), "c:\\");
  EXPECT_EQ(AddBackslash("c:\\"), "c:\\");
  EXPECT_EQ(AddBackslash(""), "");
  EXPECT_EQ(BackslashToSlash("a\\b\\c"), "a/b/c");
  EXPECT_EQ(SlashToBackslash("a/b/c"), "a\\b\\c");
}

// The pause runs a loop of its own: what is waiting runs inside the wait (one
// loop level down), not after a sleep, and the wait lasts its length.
TEST(LowResources, PausesRunMessagesMeanwhile) {
  for (const int ms : {0, 30}) {
    int level = -1;
    QTimer::singleShot(0, [&level] { level = QThread::currentThread()->loopLevel(); });
    QElapsedTimer clock;
    clock.start();
    waitProcessingMessages(ms);
    EXPECT_GE(clock.elapsed(), ms);
    // A pause of no length only lets the waiting messages run.
    EXPECT_EQ(level, ms > 0 ? 1 : 0) << ms;
  }
  int runs = 0;
  int level = -1;
  QTimer::singleShot(0, [&] {
    ++runs;
    level = QThread::currentThread()->loopLevel();
  });
  QElapsedTimer clock;
  clock.start();
  SleepProcessMessages(3, 20);
  EXPECT_GE(clock.elapsed(), 60);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(level, 1);
}
