// The main window from the keyboard: every menu's Alt keys (the menu bar's
// and each menu's own) name one item each, an author's "&" in a page title
// or a file name shows in the menus as written, and a command that puts the
// page away and shows it again leaves the caret where the author was typing.

#include "document/document_access.h"
#include "document/document_object.h"
#include "main_form_fixture.h"
#include "mainwindow/widgets/document_session.h"
#include "mainwindow/widgets/options_commands.h"
#include "mainwindow/widgets/tool_windows.h"
#include "mainwindow/widgets/slides_dialog.h"

#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <map>

namespace {

using namespace main_form_testing;

class MainFormKeyboardTest : public MainFormFixture {
 protected:
  // "menu [Alt+X]: item | item" for each Alt key two shown items of one
  // menu share.
  static QStringList sharedAltKeys(const QString& menu, const QList<QAction*>& items) {
    std::map<QString, QStringList> byKey;
    for (QAction* item : items) {
      if (!item->isVisible() || item->isSeparator()) continue;
      const QKeySequence key = QKeySequence::mnemonic(item->text());
      if (!key.isEmpty()) byKey[key.toString()] << item->text();
    }
    QStringList shared;
    for (const auto& [key, texts] : byKey)
      if (texts.size() > 1) shared << menu + QStringLiteral(" [") + key + QStringLiteral("]: ") + texts.join(" | ");
    return shared;
  }
  static QStringList sharedAltKeys(TMainForm& form) {
    QStringList shared = sharedAltKeys(QStringLiteral("menu bar"), form.menuBar()->actions());
    for (QMenu* menu : form.findChildren<QMenu*>()) {
      emit menu->aboutToShow();
      shared << sharedAltKeys(menu->objectName(), menu->actions());
    }
    return shared;
  }
};

} // namespace

TEST_F(MainFormKeyboardTest, EachAltKeyOfAMenuNamesOneItem) {
  auto form = start();
  // A page reached by the quick special links and the slides, so that their
  // items are there too.
  pagesUpTo(*form, 2);
  form->History->FillRecentPages();
  settle();
  EXPECT_EQ(sharedAltKeys(*form), QStringList()) << "edit mode";
  form->Sololettura1->trigger();
  settle();
  EXPECT_EQ(sharedAltKeys(*form), QStringList()) << "preview mode";
}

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
