// The object dialogs reached from the main window: a new inline object goes
// in at the caret on OK (and nothing on Cancel), its view's properties open
// its dialog on the object, a floating frame is refused its own page, and a
// prototype library file opened shows the library dialog.

#include "dialogs/properties/widgets/floating_frame_dialog.h"
#include "dialogs/properties/widgets/prototype_library_dialog.h"
#include "dialogs/properties/widgets/remarks_dialog.h"
#include "dialogs/links/widgets/wrapper_panel.h"
#include "document/document_access.h"
#include "document/page_object.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/object_views/object_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "main_form_fixture.h"

#include <QLabel>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

using namespace main_form_testing;

class MainFormObjectsTest : public MainFormFixture {};

// The embedded objects of kind shortObj the editor shows.
std::vector<TAEHoggetto*> inlineObjects(TMainForm& form) {
  std::vector<TAEHoggetto*> found;
  for (TMyyVisual* view : form.Editor->findChildren<TMyyVisual*>())
    if (view->DocObject && view->DocObject->Kind() == TOggettiHel::shortObj) found.push_back(view->DocObject);
  return found;
}

TEST_F(MainFormObjectsTest, AnInlineHtmlObjectGoesInAtTheCaretAndOpensAgainFromItsView) {
  auto form = start();
  type(*form, QStringLiteral("ab"));
  int shown = 0;
  form->ObjectDialogHook = [&](QDialog& dialog) -> int {
    ++shown;
    auto& d = dynamic_cast<TFcommenti&>(dialog);
    if (shown == 1) return QDialog::Rejected;  // cancelled: nothing goes in
    EXPECT_EQ(d.PageControl1->currentWidget(), d.TShtml);
    d.WrapperPanel1->SetHtmlText(QStringLiteral("<hr>"));
    d.BOkClick();
    return d.result();
  };
  form->Inserting->InlineObject(TFcommenti::Html);
  settle();
  EXPECT_TRUE(inlineObjects(*form).empty());
  form->Inserting->InlineObject(TFcommenti::Html);
  settle();
  ASSERT_EQ(shown, 2);
  EXPECT_NE(stored(*form).find("ab"), std::string::npos) << stored(*form);
  EXPECT_NE(stored(*form).find("<$"), std::string::npos) << stored(*form);
  const std::vector<TAEHoggetto*> objects = inlineObjects(*form);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0]->Subtype(), 11);

  auto* view = dynamic_cast<TMyyVisual*>(objects[0]->View());
  ASSERT_NE(view, nullptr);
  form->ObjectDialogHook = [&](QDialog& dialog) -> int {
    auto& d = dynamic_cast<TFcommenti&>(dialog);
    EXPECT_EQ(d.Oggetto, objects[0]);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Modifica Html/script"));
    EXPECT_EQ(d.WrapperPanel1->GetHtmlText(), QStringLiteral("<hr>"));
    return QDialog::Rejected;
  };
  EXPECT_TRUE(form->Properties->EditObject(view->DocObject));
  EXPECT_FALSE(form->Properties->EditObject(nullptr));
}

TEST_F(MainFormObjectsTest, ANewFloatingFrameKnowsThePageThatHoldsIt) {
  auto form = start();
  type(*form, QStringLiteral("x"));
  int holding = -2;
  form->ObjectDialogHook = [&](QDialog& dialog) -> int {
    holding = dynamic_cast<TFFloat&>(dialog).HoldingPage;
    return QDialog::Rejected;
  };
  form->Inserting->FloatingFrame();
  EXPECT_EQ(holding, form->Feedback->GetCurrentPage()->Index());
}

// A library file opened, by "Apri...", dropped on the window or handed over
// as a special file, shows the library dialog on it.
TEST_F(MainFormObjectsTest, OpeningALibraryFileShowsItInTheLibraryDialog) {
  const aeh::DocumentHandle libraryHandle = aeh::MakeDocument();
  TAEHset& library = *libraryHandle;
  const QString path = folder.path() + QStringLiteral("/Mia.cus");
  ASSERT_TRUE(aeh::SaveToFile(library, path, 2, 1));
  const std::vector<std::pair<const char*, std::function<void(TMainForm&)>>> ways = {
      {"Apri...",
       [&](TMainForm& f) {
         f.OpenDialogHook = [&](QString& file) {
           file = path;
           return true;
         };
         f.Session->FileOpen();
       }},
      {"dropped", [&](TMainForm& f) { f.Session->DropFiles({path}); }},
      {"special file", [&](TMainForm& f) { f.Session->OpenSpecialFile(path, QStringLiteral(".cus")); }},
  };
  for (const auto& [way, open] : ways) {
    SCOPED_TRACE(way);
    auto form = start();
    QString shownPath;
    form->ObjectDialogHook = [&](QDialog& dialog) -> int {
      shownPath = dynamic_cast<TFcustomC&>(dialog).LibraryPath;
      return QDialog::Rejected;
    };
    open(*form);
    EXPECT_EQ(shownPath, path);
    EXPECT_EQ(form->Prototypes->Path(), path);
  }
}

} // namespace
