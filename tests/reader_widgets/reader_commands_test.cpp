// The reader's command table: its status functions (what is enabled, down
// and shown when), the menus and toolbar built from it, the status pass the
// window runs after every page change and command, and a command run under
// its rules.

#include "reader/widgets/reader_commands.h"

#include "foundation/widgets/tool_bar.h"
#include "reader_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSet>
#include <stdexcept>

using namespace reader_testing;

namespace {

using RC = ReaderCommand;

// "E" enabled, "C" checked, "V" visible, in that order, "-" where not.
std::string readerStatusText(RC id, const ReaderCommandContext& context) {
  const CommandStatus status = statusOf(readerCommandEntry(id), context);
  return std::string(status.Enabled ? "E" : "-") + (status.Checked ? "C" : "-") + (status.Visible ? "V" : "-");
}

// Writes a live action in the same three letters as a table status: "E-V" is enabled, not checked
// and visible.
std::string readerItemText(const QAction* action) {
  return std::string(action->isEnabled() ? "E" : "-") + (action->isChecked() ? "C" : "-") +
         (action->isVisible() ? "V" : "-");
}

} // namespace

TEST(ReaderCommandTableTest, EveryEntryIsNamedAndEveryItemNamesAnEntryOnce) {
  QSet<QString> names;
  QSet<int> keys;
  for (const ReaderCommandEntry& entry : readerCommands()) {
    ASSERT_NE(entry.Name, nullptr);
    EXPECT_NE(entry.Caption, nullptr) << entry.Name;
    EXPECT_NE(entry.Work, nullptr) << entry.Name;
    EXPECT_FALSE(names.contains(QString::fromLatin1(entry.Name))) << entry.Name;
    names << QString::fromLatin1(entry.Name);
    for (const QKeyCombination key : entry.Keys) {
      if (key.key() == Qt::Key_unknown) continue;
      // toCombined() joins the modifiers and the key in one number, so Ctrl+C and C alone count as
      // different.
      EXPECT_FALSE(keys.contains(key.toCombined())) << entry.Name << " shares a key";
      keys << key.toCombined();
    }
  }
  // Count is used as the number of commands, so it must stay after the last of them. A command
  // added without an entry makes the sizes differ, and the loop below names each id whose lookup
  // throws.
  EXPECT_EQ(std::size(readerCommands()), static_cast<std::size_t>(RC::Count));
  for (int id = 0; id < static_cast<int>(RC::Count); ++id)
    EXPECT_NO_THROW(readerCommandEntry(static_cast<RC>(id))) << id;
}

// Each case takes a fresh copy of a context with a page shown, checks the status, makes its change
// and checks again, so a difference can come only from that change.
TEST(ReaderCommandTableTest, StatusFollowsTheContext) {
  ReaderCommandContext shown;
  shown.PageShown = true;
  ReaderCommandContext none;
  none.PageShown = false;
  struct Case {
    const char* name;
    RC command;
    std::function<void(ReaderCommandContext&)> change;
    const char* before;  // in a context with a page shown and nothing else
    const char* after;   // after the change
  };
  // A command can be unavailable in two ways. Back without a history is "--V", in view but
  // disabled; an update not offered is "E--", enabled but hidden. The zoom cases try both sides of
  // each limit: ZoomIn is disabled at 20 and enabled at 19, ZoomOut disabled at 5 and enabled at
  // 6.
  const Case cases[] = {
      {"back by the history", RC::Back, [](auto& c) { c.CanGoBack = true; }, "--V", "E-V"},
      {"forward by the history", RC::Forward, [](auto& c) { c.CanGoForward = true; }, "--V", "E-V"},
      {"updates offered", RC::AutomaticUpdate, [](auto& c) { c.UpdatesOffered = true; }, "E--", "E-V"},
      {"semi-automatic update", RC::SemiAutomaticUpdate, [](auto& c) { c.UpdatesOffered = true; }, "E--", "E-V"},
      {"printing needs a page", RC::Print, [](auto& c) { c.PageShown = false; }, "E-V", "--V"},
      {"the page printed needs a page", RC::PrintCurrent, [](auto& c) { c.PageShown = false; }, "E-V", "--V"},
      {"every page printed", RC::PrintAll, [](auto& c) { c.PageShown = false; }, "E-V", "--V"},
      {"copy needs a page", RC::Copy, [](auto& c) { c.PageShown = false; }, "E-V", "--V"},
      {"the printer set-up needs none", RC::PrinterSetup, [](auto& c) { c.PageShown = false; }, "E-V", "E-V"},
      {"zoom in up to 20", RC::ZoomIn, [](auto& c) { c.Zoom = 20; }, "E-V", "--V"},
      {"zoom in at 19", RC::ZoomIn, [](auto& c) { c.Zoom = 19; }, "E-V", "E-V"},
      {"zoom out down to 5", RC::ZoomOut, [](auto& c) { c.Zoom = 5; }, "E-V", "--V"},
      {"zoom out at 6", RC::ZoomOut, [](auto& c) { c.Zoom = 6; }, "E-V", "E-V"},
      {"the frames item stays hidden", RC::ShowFrames, [](auto& c) { c.FramesShown = false; }, "EC-", "E--"},
      {"the frames button", RC::ShowFramesButton, [](auto& c) { c.FramesShown = false; }, "ECV", "E-V"},
      {"the remarks pane", RC::ShowRemarks, [](auto& c) { c.RemarksShown = true; }, "E-V", "ECV"},
      {"the window's size", RC::Resize, [](auto& c) { c.WindowNormal = false; }, "ECV", "E-V"},
      {"a picture saved from its menu", RC::SaveImageAs, [](auto& c) { c.MenuOnPicture = true; }, "E--", "E-V"},
      {"a link followed from its menu", RC::FollowLink, [](auto& c) { c.MenuOnLink = true; }, "E--", "E-V"},
      {"a floating frame's last page", RC::FloatingBack, [](auto& c) { c.MenuOnFloating = true; }, "E--", "E-V"},
      {"the skin is never down", RC::Skin, [](auto&) {}, "E-V", "E-V"},
      {"leaving, always", RC::FileExit, [](auto& c) { c.PageShown = false; }, "E-V", "E-V"},
  };
  for (const Case& c : cases) {
    ReaderCommandContext context = shown;
    EXPECT_EQ(readerStatusText(c.command, context), c.before) << c.name;
    c.change(context);
    EXPECT_EQ(readerStatusText(c.command, context), c.after) << c.name;
  }
  // Without a page, the commands that act on it wait for one.
  for (RC id : {RC::SelectText, RC::SelectBoxText, RC::CopyBackground, RC::ZoomIn, RC::ZoomOut})
    EXPECT_EQ(readerStatusText(id, none), "--V") << readerCommandEntry(id).Name;
}

class ReaderCommandsTest : public ReaderFixture {};

TEST_F(ReaderCommandsTest, MenusToolbarAndPageMenuKeepTheirItemsCaptionsAndKeys) {
  auto form = start({hypertext("libro.aeh", 3)});
  QStringList menus;
  for (QAction* menu : form->menuBar()->actions()) menus << menu->text();
  EXPECT_EQ(menus, (QStringList{"&File", "C&opia", "&Cerca", "&Ipertesto", "&?"}));
  QStringList ipertesto;
  // Separators are written as "|", so that the grouping is checked along with the order.
  for (QAction* item : form->IpertestoMenu->actions())
    ipertesto << (item->isSeparator() ? QStringLiteral("|") : item->objectName());
  EXPECT_EQ(ipertesto, (QStringList{"Copertina1", "Sommario1", "Mostracornici1", "AddShowremarks1", "|", "ZoomPiu1",
                                    "ZoomMeno1", "|", "Precedente1", "Seguente1"}));
  QStringList buttons;
  for (QAction* button : form->ToolbarFile->actions())
    if (!button->isSeparator() && !button->text().isEmpty()) buttons << button->objectName() + ":" + button->text();
  EXPECT_EQ(buttons, (QStringList{"BPrecedente:Precedente", "Bseguente:Seguente", "BFileOpen:Apri",
                                  "PrintButton:Stampa", "CoverButton:Copertina", "SummaryButton:Sommario",
                                  "CercaKeyButton:Cerca", "NestedButton:Mostra cornici"}));
  // The order counts: Qt takes the first shortcut of the list as the primary one.
  EXPECT_EQ(form->EditCopyItem->shortcuts(),
            (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Insert), QKeySequence(Qt::CTRL | Qt::Key_C)}));
  EXPECT_EQ(form->Precedente1->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Left));
  EXPECT_EQ(form->Ripetiultimaricerca1->shortcut(), QKeySequence(Qt::Key_F3));
  EXPECT_EQ(form->FilePrintItem->text(), QStringLiteral("Stam&pa..."));
  // The page menu shares the window's own copy, print, about and exit items.
  const QList<QAction*> page = form->PopupReader->actions();
  // The check compares pointers: the page menu holds the same QAction objects, so enabling or
  // disabling one shows in both menus at once.
  for (QAction* shared : {form->EditCopyItem, form->FilePrintItem, form->Informazioni1, form->FileExitItem})
    EXPECT_TRUE(page.contains(shared)) << shared->objectName().toStdString();
  form->close();
}

TEST_F(ReaderCommandsTest, TheStatusPassFollowsEveryPageChangeAndCommand) {
  auto form = start({hypertext("libro.aeh", 3)});
  // Four states in one text: menu item and button for back, a blank, then menu item and button for
  // forward. "E-VE-V --V--V" means back can be used from both places and forward from neither.
  auto backForward = [&] {
    return readerItemText(form->Precedente1) + readerItemText(form->BPrecedente) + " " +
           readerItemText(form->Seguente1) + readerItemText(form->Bseguente);
  };
  EXPECT_EQ(backForward(), "--V--V --V--V");
  EXPECT_TRUE(form->Stampacorrente1->isEnabled());
  // A page followed: back.
  form->Editor->SetMainPageNumber(1);
  settle();
  EXPECT_EQ(backForward(), "E-VE-V --V--V");
  form->Editor->SetMainPageNumber(2);
  settle();
  // Back twice through the table: forward, then no more back.
  EXPECT_TRUE(form->dispatch(RC::Back));
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), 1);
  EXPECT_EQ(backForward(), "E-VE-V E-VE-V");
  // This step goes through the button's action instead of dispatch(). The pages went 0, 1, 2 and
  // back to 1; now 0 is reached, where the history starts, so the dispatch() below returns false
  // and the page stays.
  form->BPrecedente->trigger();
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), 0);
  EXPECT_EQ(backForward(), "--V--V E-VE-V");
  EXPECT_FALSE(form->dispatch(RC::Back));
  EXPECT_EQ(form->Editor->MainPageNumber(), 0);
  // Going forward from 0 to 1 leaves page 0 behind and page 2 ahead, so back and forward are both
  // enabled again.
  form->Seguente1->trigger();
  settle();
  EXPECT_EQ(form->Editor->MainPageNumber(), 1);
  EXPECT_EQ(backForward(), "E-VE-V E-VE-V");

  // The toggles show the state they switched.
  EXPECT_TRUE(form->NestedButton->isChecked());
  EXPECT_TRUE(form->dispatch(RC::ShowFramesButton));
  EXPECT_FALSE(form->Editor->ShowNested());
  EXPECT_FALSE(form->NestedButton->isChecked());
  // This matches ShowFrames in the table test, whose last letter is "-" with the frames on and
  // off.
  EXPECT_FALSE(form->Mostracornici1->isVisible());
  EXPECT_TRUE(form->dispatch(RC::ShowRemarks));
  EXPECT_TRUE(form->AddShowremarks1->isChecked());
  EXPECT_FALSE(form->RemarksPane->isHidden());

  // The zoom stops at its ends.
  ReaderZoom = 19;
  EXPECT_TRUE(form->dispatch(RC::ZoomIn));
  EXPECT_EQ(ReaderZoom, 20);
  EXPECT_FALSE(form->ZoomPiu1->isEnabled());
  EXPECT_TRUE(form->ZoomMeno1->isEnabled());

  // An empty document: the page's commands wait for a page.
  form->ShowEmptyDocument();
  runShow(*form);
  EXPECT_EQ(form->Editor->MainPageNumber(), -1);
  for (QAction* item : {form->FilePrintItem, form->PrintButton, form->Stampacorrente1, form->EditCopyItem})
    EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
  EXPECT_TRUE(form->FileOpenItem->isEnabled());
  form->close();
}

TEST_F(ReaderCommandsTest, ACommandRunsUnderItsRulesAndTellsItsErrorOnce) {
  auto form = start({hypertext("libro.aeh", 3)});
  script.clear();
  // A failure is told once and leaves the guard free; the status pass
  // follows the command.
  form->command(readerCommandEntry(RC::Print).Rules, [&] {
    form->Editor->SetMainPageNumber(-1);
    throw std::runtime_error("Stampante non pronta");
  });
  EXPECT_EQ(boxTexts(), QStringList{"Stampante non pronta"});
  EXPECT_EQ(form->FReady, 1);
  EXPECT_EQ(form->FIdle, 1);
  EXPECT_FALSE(form->FilePrintItem->isEnabled());
  // No command runs here: the page change alone brings the pass that enables printing again.
  form->Editor->SetMainPageNumber(0);
  settle();
  EXPECT_TRUE(form->FilePrintItem->isEnabled());

  // While a guarded command runs, no other guarded command starts; leaving
  // the reader is never held back.
  int ran = 0;
  // The outer command holds the guard, with FReady at 0, while its work runs. Search inside it is
  // refused and would have added 1; FileExit is let through and adds 10. A total of 11 after it
  // would mean that Search had run, and 0 that leaving was held back.
  form->command(readerCommandEntry(RC::Copy).Rules, [&] {
    EXPECT_EQ(form->FReady, 0);
    form->command(readerCommandEntry(RC::Search).Rules, [&] { ++ran; });
    form->Copertina1->trigger();
    form->command(readerCommandEntry(RC::FileExit).Rules, [&] { ran += 10; });
  });
  EXPECT_EQ(ran, 10);
  EXPECT_EQ(form->FReady, 1);
  // With the guard free again Search runs, taking the total from 10 to 11.
  form->command(readerCommandEntry(RC::Search).Rules, [&] { ++ran; });
  EXPECT_EQ(ran, 11);

  // A Cancel ends the command silently.
  script.clear();
  // CommandAborted is treated apart from the runtime_error above: no text is shown. The recorded
  // boxes were emptied just before, so a single box would fail the check.
  form->command(readerCommandEntry(RC::FileOpen).Rules, [] { throw CommandAborted{}; });
  EXPECT_TRUE(script.boxes().empty());
  form->close();
}
