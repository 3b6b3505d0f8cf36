// The form-button commands of the main window: the notice of the first
// button, the form rule (no form start before the caret: asked, and the
// marker goes in at the start of the text), the caption taken from the
// selection, and a button's properties opened from its view with one undo
// step on OK and none on Cancel.

#include "dialogs/properties/widgets/form_button_dialog.h"
#include "dialogs/properties/widgets/form_start_dialog.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "document/undo_list.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/object_views/object_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/option_store.h"
#include "main_form_fixture.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

using namespace main_form_testing;

class MainFormButtonsTest : public MainFormFixture {};

std::vector<TAEHoggetto*> viewsOfKind(TMainForm& form, TOggettiHel kind) {
  std::vector<TAEHoggetto*> found;
  for (TMyyVisual* view : form.Editor->findChildren<TMyyVisual*>())
    if (view->DocObject && view->DocObject->Kind() == kind) found.push_back(view->DocObject);
  return found;
}

TEST_F(MainFormButtonsTest, TheFirstButtonShowsItsNoticeOnceAndNoFormStartInsertsNothing) {
  auto form = start();
  type(*form, QStringLiteral("ab"));
  int dialogs = 0;
  form->RunPropertyDialog = [&](QDialog&) {
    ++dialogs;
    return 2;
  };
  script.answer(1);   // the notice
  script.answer(platform::ResultNo);  // no form start: the command ends
  form->Inserting->FormButton();
  ASSERT_EQ(script.boxes().size(), 2u);
  EXPECT_TRUE(script.boxes()[0].text.startsWith(QStringLiteral("Nota che stai per inserire un pulsante di MODULO.")));
  EXPECT_TRUE(script.boxes()[1].text.startsWith(QStringLiteral("Inserisco un marcatore di inizio modulo")));
  EXPECT_EQ(ReadOption(QStringLiteral("firsttimebutton")), QStringLiteral("no"));
  script.clear();
  script.answer(platform::ResultNo);
  form->Inserting->FormButton();
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_TRUE(script.boxes()[0].text.startsWith(QStringLiteral("Inserisco")));
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(stored(*form).find("<$"), std::string::npos) << stored(*form);
  EXPECT_EQ(form->FReady, 1);
}

TEST_F(MainFormButtonsTest, AButtonGoesInWithItsFormStartAndItsPropertiesAreOneUndoStep) {
  WriteOption(QStringLiteral("firsttimebutton"), QStringLiteral("no"));
  auto form = start();
  type(*form, QStringLiteral("Vai"));
  box(*form)->SelectAll();
  QString caption, tail;
  form->RunPropertyDialog = [&](QDialog& dialog) {
    if (auto* marker = dynamic_cast<TFinizioForm*>(&dialog)) {
      marker->BOkClick();
      return marker->result();
    }
    auto& d = dynamic_cast<TFbottoni&>(dialog);
    caption = d.Ecaption->text();
    tail = d.PluginTail;
    d.BOkClick();
    return d.result();
  };
  script.answer(platform::ResultYes);
  form->Inserting->FormButton();
  settle();
  EXPECT_EQ(caption, QStringLiteral("Vai"));
  EXPECT_TRUE(tail.startsWith(QStringLiteral("\" /Ifont=\""))) << tail.toStdString();
  EXPECT_TRUE(tail.contains(QStringLiteral(" /Ib=0 /Ii=0 "))) << tail.toStdString();
  const std::vector<TAEHoggetto*> buttons = viewsOfKind(*form, TOggettiHel::bottoneCGI);
  ASSERT_EQ(buttons.size(), 1u);
  ASSERT_EQ(viewsOfKind(*form, TOggettiHel::inizioForm).size(), 1u);
  // The marker stands first in the text, the button where the caret was.
  const std::string text = stored(*form);
  const std::size_t first = text.find("<$");
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_NE(text.find("<$", first + 2), std::string::npos) << text;

  // A second button at the end of the text finds the form start: nothing
  // is asked.
  box(*form)->setFocus();
  QTest::keyClick(box(*form), Qt::Key_End, Qt::ControlModifier);
  settle();
  script.clear();
  form->Inserting->FormButton();
  settle();
  EXPECT_TRUE(script.boxes().empty());
  EXPECT_EQ(viewsOfKind(*form, TOggettiHel::bottoneCGI).size(), 2u);

  TAEHoggetto* button = buttons[0];
  auto* view = dynamic_cast<TMyyVisual*>(button->View());
  ASSERT_NE(view, nullptr);
  TAEHundoList& undo = aeh::UndoList(*form->mainAEHset);
  const int steps = undo.UndoCount();
  const ObjectRecord before = std::as_const(*button).Record();
  form->RunPropertyDialog = [&](QDialog& dialog) {
    auto& d = dynamic_cast<TFbottoni&>(dialog);
    EXPECT_EQ(d.Button, button);
    d.Ecaption->setText(QStringLiteral("Altro"));
    return 2;
  };
  EXPECT_TRUE(form->Properties->EditObject(view->DocObject));
  EXPECT_TRUE(std::as_const(*button).Record() == before);
  EXPECT_EQ(undo.UndoCount(), steps);

  form->RunPropertyDialog = [&](QDialog& dialog) {
    auto& d = dynamic_cast<TFbottoni&>(dialog);
    d.Ecaption->setText(QStringLiteral("Altro"));
    d.RGtipo->SetItemIndex(1);
    d.BOkClick();
    return d.result();
  };
  EXPECT_TRUE(form->Properties->EditObject(view->DocObject));
  EXPECT_EQ(button->Subtype(), 3);
  EXPECT_EQ(std::as_const(*button).Record().str(rec::field::ButtonCaption, 79), "Altro");
  EXPECT_EQ(undo.UndoCount(), steps + 1);
}

} // namespace
