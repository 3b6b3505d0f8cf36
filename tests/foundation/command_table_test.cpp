// The command machinery both programs share: a command run under its rules
// with the window's guard flags, and a window's items built from a table and
// set by one status pass.

#include "foundation/command_rules.h"
#include "foundation/widgets/command_table.h"
#include "foundation/widgets/navigation_icons.h"
#include "icon_looks.h"

#include "test_support.h"

#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(CommandRulesTest, ACommandRunsOnlyWhereItsRulesLetIt) {
  struct Case {
    const char* name;
    CommandRules rules;
    quint8 ready;
    bool helpMode;
    bool runs;
    quint8 readyWhileRunning, idleWhileRunning;
  };
  const Case cases[] = {
      {"guarded", {CommandGuard::Ready, false}, 1, false, true, 0, 0},
      {"guarded while another runs", {CommandGuard::Ready, false}, 0, false, false, 0, 1},
      {"idle while another runs", {CommandGuard::Idle, false}, 0, false, true, 0, 0},
      {"free", {CommandGuard::Free, false}, 1, false, true, 1, 1},
      {"not in the help viewer", {CommandGuard::Free, false}, 1, true, false, 1, 1},
      {"also in the help viewer", {CommandGuard::Ready, true}, 1, true, true, 0, 0},
  };
  for (const Case& c : cases) {
    quint8 ready = c.ready;
    quint8 idle = 1;
    bool ran = false;
    const bool allowed = runUnderRules(c.rules, {ready, idle, c.helpMode}, [&] {
      ran = true;
      EXPECT_EQ(ready, c.readyWhileRunning) << c.name;
      EXPECT_EQ(idle, c.idleWhileRunning) << c.name;
    });
    EXPECT_EQ(allowed, c.runs) << c.name;
    EXPECT_EQ(ran, c.runs) << c.name;
    EXPECT_EQ(ready, c.ready) << c.name;
    EXPECT_EQ(idle, 1) << c.name;
  }
  EXPECT_FALSE(underRules({}, {CommandGuard::Ready, false}, true).Enabled);
  EXPECT_TRUE(underRules({}, {CommandGuard::Ready, true}, true).Enabled);
}

TEST(CommandRulesTest, AFailureIsToldOnceAndFreesTheGuardACancelIsSilent) {
  testing_support::MessageScript script;
  quint8 ready = 1, idle = 1;
  runUnderRules({}, {ready, idle}, [] { throw std::runtime_error("Disco pieno"); });
  runUnderRules({}, {ready, idle}, [] { throw 42; });
  runUnderRules({}, {ready, idle}, [] { throw CommandAborted{}; });
  ASSERT_EQ(script.boxes().size(), 2u);
  EXPECT_EQ(script.boxes()[0].text, QStringLiteral("Disco pieno"));
  EXPECT_EQ(script.boxes()[1].text, QStringLiteral("Errore sconosciuto."));
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(idle, 1);
}

// A window of two commands: a toggle and one that the toolbar shows with an
// item of its own.
enum class TinyCommand { Flip, Go, Count };
struct TinyContext {
  bool flipped = false;
  bool canGo = false;
};
struct TinyWindow {
  QAction* FlipItem = nullptr;
  QAction* GoItem = nullptr;
  QMenu* Menu = nullptr;
  int flips = 0;
  int goes = 0;
};
using TinyEntry = CommandEntry<TinyWindow, TinyCommand, TinyContext>;
const TinyEntry TinyCommands[] = {
    {.Id = TinyCommand::Flip, .Name = "FlipItem", .Member = &TinyWindow::FlipItem, .Caption = "&Gira",
     .Rules = {}, .Toggles = Toggle::Own,
     .Status = [](const TinyContext& c) { return CommandStatus{true, c.flipped, true}; },
     .Work = [](TinyWindow& w) { ++w.flips; }},
    {.Id = TinyCommand::Go, .Name = "GoItem", .Member = &TinyWindow::GoItem, .Caption = "&Vai",
     .Hint = "Vai avanti", .Keys = {Qt::ALT | Qt::Key_Right}, .Rules = {},
     .Status = [](const TinyContext& c) { return CommandStatus{c.canGo, false, true}; },
     .Work = [](TinyWindow& w) { ++w.goes; }},
};
using TinyItem = CommandLayoutItem<TinyWindow, TinyCommand>;

TEST(CommandTableTest, ItemsAreBuiltFromTheTableAndSetByOneStatusPass) {
  TinyWindow window;
  QObject owner;
  CommandTable<TinyEntry> table(window, TinyCommands, [&](const TinyEntry& entry) { entry.Work(window); });
  table.buildActions(&owner);
  ASSERT_NE(window.FlipItem, nullptr);
  ASSERT_NE(window.GoItem, nullptr);
  EXPECT_TRUE(window.FlipItem->isCheckable());
  EXPECT_EQ(window.GoItem->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Right));
  EXPECT_EQ(window.GoItem->toolTip(), QStringLiteral("Vai avanti"));

  QMenu menu;
  table.fill(&menu, {{TinyItem::Kind::Command, TinyCommand::Flip, nullptr, nullptr},
                     {TinyItem::Kind::Separator, TinyCommand::Count, "Riga", nullptr},
                     {TinyItem::Kind::Command, TinyCommand::Go, nullptr, nullptr}});
  QToolBar bar;
  table.fill(&bar, {{TinyItem::Kind::Command, TinyCommand::Go, "GoButton", nullptr}});
  ASSERT_EQ(menu.actions().size(), 3);
  EXPECT_EQ(menu.actions()[0], window.FlipItem);
  EXPECT_EQ(menu.actions()[1]->objectName(), QStringLiteral("Riga"));
  QAction* button = table.actions(TinyCommand::Go).Items.value(0);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->objectName(), QStringLiteral("GoButton"));
  EXPECT_EQ(button->text(), QStringLiteral("Vai avanti"));
  EXPECT_TRUE(button->shortcut().isEmpty());
  EXPECT_EQ(table.action(TinyCommand::Go), window.GoItem);

  TinyContext context;
  auto pass = [&] { table.showStatus([&](const TinyEntry& e) { return e.Status(context); }); };
  pass();
  EXPECT_FALSE(window.GoItem->isEnabled());
  EXPECT_FALSE(button->isEnabled());
  button->trigger();
  EXPECT_EQ(window.goes, 0);
  context.canGo = true;
  context.flipped = true;
  pass();
  EXPECT_TRUE(button->isEnabled());
  EXPECT_TRUE(window.FlipItem->isChecked());
  button->trigger();
  window.GoItem->trigger();
  window.FlipItem->trigger();
  EXPECT_EQ(window.goes, 2);
  EXPECT_EQ(window.flips, 1);
  EXPECT_THROW(table.entry(TinyCommand::Count), std::logic_error);
}

} // namespace

// The back and forward arrows are the program's own: blue while they work,
// pale grey while disabled, so that a button that works never looks
// disabled (the desktop theme's arrows are grey in both modes).
// A toolbar is laid out without looking its icons up (a button asks whether
// its icon is null to choose between icon and text): a hidden toolbar's are
// looked up when it is first painted.
TEST(CommandTableTest, AToolbarIsLaidOutWithoutLookingItsIconsUp) {
  const int before = CommandIconsLookedUp();
  QToolBar bar;
  for (int i = 0; i < 5; ++i) bar.addAction(commandIcon("document-new", "frames"), QStringLiteral("Comando %1").arg(i));
  bar.adjustSize();
  EXPECT_FALSE(bar.sizeHint().isEmpty());
  for (auto* button : bar.findChildren<QToolButton*>()) (void)button->sizeHint();
  EXPECT_EQ(CommandIconsLookedUp(), before);
  (void)bar.grab();
  EXPECT_EQ(CommandIconsLookedUp(), before + 5);
  // A name no theme has, without a drawing of our own, is a null icon (its
  // button shows its text).
  EXPECT_TRUE(commandIcon("quillory-no-such-icon", nullptr).isNull());
}

TEST(CommandTableTest, TheBackAndForwardArrowsLookEnabledOnlyWhenEnabled) {
  for (const char* name : {"go-previous", "go-next"}) {
    SCOPED_TRACE(name);
    const QIcon icon = commandIcon(name, nullptr);
    for (const int size : {16, 24, 32}) {
      const QImage normal = icon.pixmap(size, QIcon::Normal).toImage();
      const QImage disabled = icon.pixmap(size, QIcon::Disabled).toImage();
      icon_looks::save(normal, QStringLiteral("%1_%2_normal").arg(QLatin1String(name)).arg(size));
      icon_looks::save(disabled, QStringLiteral("%1_%2_disabled").arg(QLatin1String(name)).arg(size));
      EXPECT_GT(icon_looks::colourfulness(normal), 60) << size;
      EXPECT_LT(icon_looks::colourfulness(disabled), 15) << size;
      EXPECT_GT(icon_looks::lightness(disabled), icon_looks::lightness(normal) + 60) << size;
    }
  }
  // Each points its way: the head, wider than the shaft, on its side.
  const auto leftHeavier = [](const char* name) {
    const QImage image = commandIcon(name, nullptr).pixmap(24).toImage();
    int balance = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y).alpha() >= 128) balance += x < image.width() / 2 ? 1 : -1;
    return balance > 0;
  };
  EXPECT_TRUE(leftHeavier("go-previous"));
  EXPECT_FALSE(leftHeavier("go-next"));
  // Other names still come from the theme or the program's own drawing.
  EXPECT_TRUE(drawnThemeIcon(QStringLiteral("go-home")).isNull());
}
