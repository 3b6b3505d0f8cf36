// A property dialog's OK on an object shown on a page is one undo step:
// undo gives back the record and the HTML the object had, and the view
// shows it again. A dialog hands back what was chosen and the document
// applies it, so the step comes from the view the object has.

#include "object_view_fixtures.h"
#include "form_fields_document.h"
#include "media_document.h"

#include "dialogs/links/widgets/wrapper_panel.h"
#include "dialogs/properties/widgets/floating_frame_dialog.h"
#include "dialogs/properties/widgets/form_button_dialog.h"
#include "dialogs/properties/widgets/form_field_dialog.h"
#include "dialogs/properties/widgets/multimedia_dialog.h"
#include "dialogs/properties/widgets/remarks_dialog.h"
#include "dialogs/properties/widgets/server_field_dialog.h"
#include "document/document_access.h"
#include "document/undo_list.h"
#include "foundation/widgets/spin_edit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>
#include <utility>

namespace {

using namespace viewfx;

// Drives six property dialogs against real objects on a shown page and checks that OK can be
// undone in a single move. Each row of a table builds an object, edits it through its dialog and
// names one record field to read back. The loop shows the object, takes copies of its record and
// content, runs the edit, then undoes it and compares against those copies. All rows share the
// fixture's document and its undo list, so counts are compared with the one taken just before each
// edit.
class ObjectChangeUndoTest : public ViewPageTest {
 protected:
  // The dialogs must work on the same document whose undo list the test reads, or the step count
  // would not move.
  ObjectChangeUndoTest() { host.Document = &doc; }
  PropertyDialogHost host;
};

TEST_F(ObjectChangeUndoTest, EachDialogsOkIsOneStepThatUndoPutsBackWhole) {
  struct Case {
    const char* name;
    std::function<TAEHoggetto*(TAEHset&)> make;
    // Fills in the dialog and presses OK. The host comes by value, so a row can move its copy into
    // the dialog and the fixture's host stays usable for the next row.
    std::function<void(PropertyDialogHost, TAEHoggetto*)> edit;
    // A record field OK changed, and what it holds then.
    std::function<int(const ObjectRecord&)> read;
    // Must differ from what make stored, or the check after OK would pass without an edit: the
    // floating frame is made with 120 and read back as 60.
    int changed;
    // OK gave it HTML.
    bool html = true;
  };
  // Shared by the four rows whose dialogs are given both a name and HTML. The HTML text is what
  // the later check on the attribute block depends on.
  const auto newName = [](QLineEdit* edit, TWrapperPanel* html) {
    edit->setText(QStringLiteral("nuovo"));
    html->SetHtmlText(QStringLiteral("class=x"));
  };
  const Case cases[] = {
      {"floating frame", [](TAEHset& d) { return floatingFrame(d, nullptr, 120, 80); },
       [&](PropertyDialogHost h, TAEHoggetto* o) {
         TFFloat dialog(std::move(h));
         dialog.Oggetto = o;
         dialog.FormShow();
         newName(dialog.Ename, dialog.WrapperPanel1);
         dialog.EditX->SetValue(60);
         dialog.BOkClick();
       },
       [](const ObjectRecord& r) { return r.i16(rec::field::FloatWidth); }, 60},
      {"form field", [](TAEHset& d) { return formdoc::field(d, 1, "nome"); },
       [&](PropertyDialogHost h, TAEHoggetto* o) {
         // The row never reads this result; the test looks at the object on the page instead.
         std::unique_ptr<TAEHoggetto> made;
         EditFormField(std::move(h), o, made, nullptr, [&](TFmoduli& d) {
           newName(d.Ename, d.WrapperPanel1);
           d.EsizeCasella->SetValue(40);
           d.BOkClick();
         });
       },
       [](const ObjectRecord& r) { return r.u8(rec::field::StatSize); }, 40},
      {"server field", [](TAEHset& d) { return formField(d, 2, "testo", TOggettiHel::inputDin); },
       [&](PropertyDialogHost h, TAEHoggetto* o) {
         std::unique_ptr<TAEHoggetto> made;
         EditServerField(std::move(h), o, made, nullptr, [&](TFdin& d) {
           newName(d.Ename, d.WrapperPanel1);
           d.Ecols->SetValue(12);
           d.BOkClick();
         });
       },
       [](const ObjectRecord& r) { return r.u8(rec::field::StatMemoColumns); }, 12},
      {"form button", [](TAEHset& d) { return formField(d, 1, "invia", TOggettiHel::bottoneCGI); },
       [&](PropertyDialogHost h, TAEHoggetto* o) {
         std::unique_ptr<TAEHoggetto> made;
         EditFormButton(std::move(h), o, QString(), QString(), made, nullptr, [&](TFbottoni& d) {
           newName(d.Ename, d.WrapperPanel1);
           // Five characters, hence the expected 5: this row reads back the length of the stored
           // caption, not a numeric field.
           d.Ecaption->setText(QStringLiteral("Manda"));
           d.BOkClick();
         });
       },
       [](const ObjectRecord& r) { return static_cast<int>(r.str(rec::field::ButtonCaption, 79).size()); }, 5},
      {"multimedia object",
       [](TAEHset& d) { return mediadoc::item(d, 5, mediadoc::carriedFile(d, "listino.xls", "x"), 180, 64); },
       [&](PropertyDialogHost h, TAEHoggetto* o) {
         TFmultimedia dialog(std::move(h));
         dialog.Oggetto = o;
         dialog.InitialSheet = TFmultimedia::GenericSheet;
         dialog.FormShow();
         dialog.WrapperPanel1->SetHtmlText(QStringLiteral("class=x"));
         // The size goes in through the same panel as the HTML, so this row sets both there and
         // does without newName.
         dialog.WrapperPanel1->SetSizeX(90);
         dialog.BOkClick();
       },
       [](const ObjectRecord& r) { return r.i16(rec::media::Width); }, 90},
      {"remark",
       [](TAEHset& d) {
         TAEHoggetto* remark = formField(d, TFcommenti::Annotazione, "", TOggettiHel::shortObj);
         // Starting text that differs from the memo text set below, so the content comparison
         // after OK has a change to find.
         remark->SetContent("mario\r\nda rivedere");
         return remark;
       },
       [&](PropertyDialogHost h, TAEHoggetto* o) {
         TFcommenti dialog(std::move(h));
         dialog.Oggetto = o;
         dialog.FormShow();
         dialog.MemoAnn->setPlainText(QStringLiteral("rivisto"));
         dialog.CBinhtml->setChecked(true);
         dialog.BOkClick();
       },
       [](const ObjectRecord& r) { return r.u8(rec::shortobj::InHtml); }, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TAEHoggetto* object = c.make(doc);
    show(page(formdoc::embed(object)));
    ASSERT_NE(box, nullptr);
    ASSERT_FALSE(box->Paragraphs.front()->Objects().empty());
    // Taken from the box rather than from make, so the edit and the comparisons concern the object
    // the view holds.
    TAEHoggetto* shown = box->Paragraphs.front()->Objects().front();
    ASSERT_NE(shown->View(), nullptr);
    // A copy, not a reference: the edit changes the live record, and this has to keep the old
    // values.
    const ObjectRecord before = std::as_const(*shown).Record();
    const QByteArray content = shown->ContentBytes();
    // A reference, so each later UndoCount() call reads the current count.
    const TAEHundoList& undo = aeh::UndoList(doc);
    const int steps = undo.UndoCount();

    c.edit(host, shown);
    // Name, HTML and size changed together must still add exactly one step.
    EXPECT_EQ(undo.UndoCount(), steps + 1);
    EXPECT_EQ(c.read(std::as_const(*shown).Record()), c.changed);
    if (c.html) {
      ASSERT_NE(shown->AttrBlock(), nullptr);
    } else {
      // The remark row sets no HTML, so its changed content is checked instead.
      EXPECT_NE(shown->ContentBytes(), content);
    }

    aeh::UndoList(doc).UndoLast();
    EXPECT_EQ(undo.UndoCount(), steps);
    // Looked up again because undo may put a different object in the paragraph; the earlier
    // pointer is not used past this point.
    TAEHoggetto* restored = box->Paragraphs.front()->Objects().front();
    EXPECT_TRUE(std::as_const(*restored).Record() == before);
    EXPECT_EQ(restored->ContentBytes(), content);
    // No block and an empty block both count as having no HTML.
    EXPECT_TRUE(!restored->AttrBlock() || restored->AttrBlock()->isEmpty());
  }
}

} // namespace
