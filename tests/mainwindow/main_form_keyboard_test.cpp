// The main window from the keyboard: an author's "&" in a page title or a
// file name shows in the menus as written, and a command that puts the page
// away and shows it again leaves the caret where the author was typing.

#include "document/document_access.h"
#include "document/document_object.h"
#include "main_form_fixture.h"
#include "mainwindow/widgets/document_session.h"
#include "mainwindow/widgets/options_commands.h"
#include "mainwindow/widgets/tool_windows.h"
#include "mainwindow/widgets/slides_dialog.h"

#include <QKeySequence>
#include <QMap>
#include <QMenu>
#include <QMenuBar>

namespace {

using namespace main_form_testing;

class MainFormKeyboardTest : public MainFormFixture {};

} // namespace

TEST_F(MainFormKeyboardTest, AnAmpersandOfTheAuthorsShowsAsWritten) {
  saveAs = folder.filePath(QStringLiteral("Ricerca & sviluppo.aeh"));
  auto form = start();
  aeh::ObjectAt(*form->mainAEHset, PageKind, 0)->SetName("Prezzi & offerte");
  form->History->AddRecentPage(0);
  form->FileSaveAsItem->trigger();
  settle();
  ASSERT_EQ(form->FRecentFiles.entries(), QStringList{saveAs});

  QStringList shown;
  for (QMenu* menu : {form->FileMenu, form->Vaiapagina1, form->PopupMenuChPag})
    for (QAction* item : menu->actions())
      if (item->text().contains(QLatin1Char('&')) && QKeySequence::mnemonic(item->text()).isEmpty())
        shown << item->iconText();
  EXPECT_EQ(shown, (QStringList{saveAs, QStringLiteral("Prezzi & offerte (@0)"),
                                QStringLiteral("Prezzi & offerte (@0)")}));
}

TEST_F(MainFormKeyboardTest, TypingGoesOnWhereTheCaretWasAfterACommandPutThePageAway) {
  const std::pair<const char*, std::function<void(TMainForm&)>> commands[] = {
      {"storing the page's edits (the album, the preview)", [](TMainForm& form) { form.Session->RefreshPage(); }},
      {"the program options", [](TMainForm& form) { form.Options->ProgramOptions(); }},
      {"the slides", [](TMainForm& form) { form.Tools->Slides(); }},
  };
  for (const auto& [name, run] : commands) {
    SCOPED_TRACE(name);
    auto form = start();
    form->Tools->SlidesDialogHook = [](TFslides&) { return 0; };
    type(*form, QStringLiteral("uno tre"));
    TAEHbox* b = box(*form);
    const int p = b->GetSelStart().paragraph;
    b->SetSelection({p, 4}, {p, 4});
    settle();
    run(*form);
    settle();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("due "));
    settle();
    EXPECT_TRUE(stored(*form).ends_with(">uno due tre")) << stored(*form);
  }
}

// Alt and a letter opens one menu of the bar: three menus underlined the I,
// and Alt+I reached the first alone. The object menus that show one at a
// time while an object is edited keep their own captions: the picture's
// shares the I of "&Inserisci", the floating frame's and the object's the O.
TEST_F(MainFormKeyboardTest, EachMenuOfTheBarHasAnAccessKeyOfItsOwn) {
  auto form = start();
  const QList<QMenu*> sharing{form->Immagine2, form->Cornicelibera1, form->Oggetto1, form->Internet2};
  QMap<QString, QStringList> byKey;
  for (QAction* menu : form->menuBar()->actions()) {
    if (menu->isSeparator() || sharing.contains(menu->menu())) continue;
    const QKeySequence key = QKeySequence::mnemonic(menu->text());
    ASSERT_FALSE(key.isEmpty()) << menu->text().toStdString();
    byKey[key.toString()] << menu->text();
  }
  for (auto at = byKey.cbegin(); at != byKey.cend(); ++at)
    EXPECT_EQ(at.value().size(), 1) << at.value().join(QStringLiteral(", ")).toStdString();
  EXPECT_EQ(QKeySequence::mnemonic(form->Inserisci1->title()), QKeySequence(Qt::ALT | Qt::Key_I));
}
