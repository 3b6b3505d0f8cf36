// The command machinery both programs share: a command run under its rules
// with the window's guard flags, and a window's items built from a table and
// set by one status pass.

#include "foundation/command_rules.h"
#include "foundation/widgets/command_table.h"

#include "test_support.h"

#include <QMenu>
#include <QToolBar>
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
