// The main window's feedback on what the author selects, offscreen: pictures,
// zones, tables and text in the status bar, the toolbars and the ruler; the
// menus of a right click; the keys of the clipboard and undo commands; a
// document that may only be read, which no formatting command changes; the
// font dialog on a font the desktop draws with a stand-in.

#include "dialogs/properties/widgets/floating_frame_dialog.h"
#include "dialogs/properties/widgets/image_properties_dialog.h"
#include "document/document_access.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "document/undo_list.h"
#include "editor/para_attributes.h"
#include "editor/text_attributes.h"
#include "editor/widgets/frames/floating_view.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/frames/page_view.h"
#include "editor/widgets/object_views/picture_view.h"
#include "editor/widgets/object_views/table_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "foundation/option_store.h"
#include "foundation/program_clipboard.h"
#include "foundation/widgets/font_color_boxes.h"
#include "foundation/widgets/ruler.h"
#include "foundation/widgets/spin_edit.h"
#include "foundation/widgets/tool_bar.h"
#include "main_form_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <ostream>

namespace {

using namespace main_form_testing;

// The object views of a box's text, in text order.
template <class View>
std::vector<View*> viewsIn(const TAEHbox* box) {
  // A null box gives an empty list. Objects whose View() is null or of another class drop out in
  // the casts, so a caller has to check the list before it uses front(). The pointers are borrowed
  // from the document's views.
  std::vector<View*> views;
  if (!box) return views;
  for (const auto& paragraph : box->Paragraphs)
    for (TAEHoggetto* object : paragraph->Objects())
      if (auto* view = object ? qobject_cast<View*>(dynamic_cast<QObject*>(object->View())) : nullptr)
        views.push_back(view);
  return views;
}

// Saves a picture for a person to look at when QUILLORY_LOOK_DIR is set.
void look(const QImage& image, const char* name) {
  // qgetenv gives an empty array both for an unset and for an empty variable, so an ordinary run
  // writes no files. The result of save is not looked at: a picture that cannot be written does
  // not fail the test.
  const QByteArray folder = qgetenv("QUILLORY_LOOK_DIR");
  if (folder.isEmpty()) return;
  QDir().mkpath(QString::fromLocal8Bit(folder));
  image.save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png"));
}

// Holds what several tests need to find their target in a document: a point on typed text, the
// picture with zones, and a floating frame built by hand. The helpers are static and take the box
// or the form, because an undo or a change of mode may leave a test with another box than the one
// it started with.
class MainFeedbackTest : public MainFormFixture {
 protected:
  // Set in the constructor, so that the size is in place before a test body calls start().
  MainFeedbackTest() { startSize = QSize(1000, 720); }

  // A point inside the character before the caret.
  static QPoint beforeCaret(const TAEHbox* b) {
    // The point is in the box's own coordinates, as QTest::mouseClick expects. A caret with its
    // left edge at 40 and its centre at height 12 gives (36, 12), so the character before the
    // caret has to be at least 4 pixels wide.
    const QRect caret = b->Caret.Bounds();
    return QPoint(caret.left() - 4, caret.center().y());
  }

  // The picture with the three zones of picture_zones.aeh.
  static TMyyImage* mapIn(const TAEHbox* b) {
    // Chosen by its number of zones and not by its place in the text; null when no picture has
    // exactly three, which the callers check before going on.
    for (TMyyImage* picture : viewsIn<TMyyImage>(b))
      if (picture->Zones.size() == 3) return picture;
    return nullptr;
  }

  // A floating frame "cornice" of 200 x 90 pixels showing the page "Nord",
  // put in at the caret of the first page of picture_zones.aeh.
  static TMyyFloating* insertFloating(TMainForm& form) {
    // Builds the object outside the document, fills its record, and then gives it to the text,
    // from which the view is looked up. Null comes back for a missing box, another page at index
    // 1, a refused insertion, or a number of floating views other than one.
    TAEHbox* b = box(form);
    TAEHset& doc = *form.mainAEHset;
    const TAEHoggetto* north = aeh::ObjectAt(doc, 0, 1);
    if (!b || !north || north->GetName() != "Nord") return nullptr;
    auto frame = std::make_unique<TAEHoggetto>();
    // Kind and document come first, then the clearing and the defaults. Subtype, name and record
    // fields are written last, so that the defaults cannot replace the values the tests expect.
    frame->SetKind(TOggettiHel::inputStat);
    frame->SetDocument(&doc);
    frame->Clear();
    frame->InitDefaults();
    frame->SetSubtype(18);
    frame->SetName("cornice");
    ObjectRecord& r = frame->Record();
    // The frame keeps the page's reference, not its index 1 used for the lookup above.
    r.setI32(rec::field::StatFloatingPage, north->GetRef());
    r.setI16(rec::field::FloatWidth, 200);
    r.setI16(rec::field::FloatHeight, 90);
    r.setU8(rec::field::FloatPercent, 0);
    b->setFocus();
    // The text takes over the object here; frame is empty afterwards and must not be used again.
    if (!b->SelAttributes().InsertObject(std::move(frame), false)) return nullptr;
    // Painting the window and letting pending events run come before the search, since the view of
    // the new object is wanted and not just its record.
    form.grab();
    settle();
    std::vector<TMyyFloating*> frames = viewsIn<TMyyFloating>(box(form));
    return frames.size() == 1 ? frames.front() : nullptr;
  }
};

// Follows one picture through a click on it, a click on a zone, four combinations of scale and
// unit, and a click back in the text, reading the same status panels after each step. The order
// matters: every part starts from the selection the one before it left.
TEST_F(MainFeedbackTest, APictureOrAZoneShowsThePictureSizeAndOffersCutAndCopy) {
  auto form = start({fixture("picture_zones")});
  TAEHbox* b = box(*form);
  ASSERT_NE(b, nullptr);
  TMyyImage* map = mapIn(b);
  ASSERT_NE(map, nullptr);
  ASSERT_TRUE(map->isVisible());
  // Copy has to be off before the click, otherwise finding it enabled afterwards would prove
  // nothing.
  EXPECT_FALSE(form->EditCopyItem->isEnabled());

  QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(5, 5));
  settle();
  EXPECT_EQ(form->Editor->ActiveControl.data(), map);
  // Panel 3 names what is selected and panel 0 measures it. The space at the end belongs to the
  // expected text.
  EXPECT_EQ(form->StatusPanels[3]->text(), "Immagine ");
  EXPECT_EQ(form->StatusPanels[0]->text(), "320x200");
  EXPECT_TRUE(form->EditCopyItem->isEnabled());
  EXPECT_TRUE(form->EditCutItem->isEnabled());
  // The picture row: no character or paragraph formatting, the ruler without
  // its markers.
  EXPECT_FALSE(form->ToolbarFormato->isVisible());
  EXPECT_FALSE(form->ToolbarParag->isVisible());
  EXPECT_TRUE(form->Ruler->isVisible());
  EXPECT_FALSE(form->Ruler->ShowControls());
  look(form->grab().toImage(), "main_window_picture_selected");

  // A zone measures its picture.
  TMyyZona* zone = map->Zones[0];
  // Emptied first, because the picture's size is already there: the same "320x200" after the click
  // must have been written for the zone.
  form->StatusPanels[0]->clear();
  QTest::mouseClick(zone, Qt::LeftButton, {}, QPoint(5, 5));
  settle();
  EXPECT_EQ(form->Editor->ActiveControl.data(), zone);
  EXPECT_EQ(form->StatusPanels[3]->text(), "Immagine ");
  EXPECT_EQ(form->StatusPanels[0]->text(), "320x200");

  struct Size {
    int percent;
    bool inPercent;
    const char* shown;
  };
  // The picture's own size is 320x200. At 50 percent it measures 160x100, shown with the own size
  // in brackets, or as "50x50 % (320x200)" when the unit is percent. At 100 percent the brackets
  // go, and the unit alone decides between "100x100 %" and "320x200".
  for (const Size& c : {Size{50, false, "160x100 (320x200)"}, Size{50, true, "50x50 % (320x200)"},
                        Size{100, true, "100x100 %"}, Size{100, false, "320x200"}}) {
    map->ScaleToPercent(c.percent);
    // This byte of the instance record changes the unit shown and not the picture's size, which
    // the line before has set.
    map->DocObject->Record().setU8(rec::instance::Byte23, c.inPercent ? 1 : 0);
    // Scale and record were changed from code without a new selection, so the feedback is asked
    // for directly.
    form->Feedback->SelectionChange(map);
    EXPECT_EQ(form->StatusPanels[0]->text(), c.shown) << c.percent << " " << c.inPercent;
  }

  // Back in the text: its position and page, the formatting toolbars, the
  // ruler's markers.
  b->setFocus();
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(30, 8));
  settle();
  // In "@0/2" the first number is the page's index and the second the highest page index, here of
  // three pages; "Pag0" repeats the index.
  EXPECT_EQ(form->StatusPanels[3]->text(), "Testo: \"Mappa\" @0/2; \"Pag0\"");
  EXPECT_TRUE(form->ToolbarFormato->isVisible());
  EXPECT_TRUE(form->Ruler->ShowControls());
}

// First a click in a cell, which counts as text, then the table as the edited object, which must
// not bring the formatting toolbar back.
TEST_F(MainFeedbackTest, ATableIsEditedWithTheTextToolbarsAsTheyWere) {
  auto form = start({fixture("tables")});
  TAEHbox* b = box(*form);
  ASSERT_NE(b, nullptr);
  std::vector<TMyyTable*> tables = viewsIn<TMyyTable>(b);
  ASSERT_FALSE(tables.empty());
  TMyyTable* table = tables.front();
  ASSERT_FALSE(table->Rows.empty());
  TAEHbox* cell = table->Rows[0][0];

  QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(4, 4));
  settle();
  // The active control is the cell's own text box, neither the table nor the page's box; this is
  // why the status text starts as for ordinary text.
  EXPECT_EQ(form->Editor->ActiveControl.data(), cell);
  EXPECT_TRUE(form->StatusPanels[3]->text().startsWith("Testo: ")) << form->StatusPanels[3]->text().toStdString();
  EXPECT_TRUE(form->ToolbarFormato->isVisible());
  look(form->grab().toImage(), "main_window_table_cell");

  // The table itself leaves the character and paragraph toolbars as they
  // were and shows the ruler's markers.
  form->ToolbarFormato->SetDisabled(true);
  // Toolbar and markers are now both off, the reverse of what the cell showed. After EditStart the
  // toolbar must still be hidden, while the markers must have come back through that call.
  form->Ruler->SetShowControls(false);
  form->Feedback->EditStart(table);
  EXPECT_FALSE(form->ToolbarFormato->isVisible());
  EXPECT_TRUE(form->Ruler->ShowControls());
}

// tables.aeh with empty lines before and after its text, scrolled down to
// its tables.
struct ScrolledTables {
  // These pointers are borrowed from the form's editor and end with it. A null Page or Table tells
  // that the document was not as expected; the callers assert on Table, which also covers a
  // missing box or page.
  TAEHbox* Box = nullptr;
  TAEHpage* Page = nullptr;
  TMyyTable* Table = nullptr;
  int TableTop = 0;  // in the box
};

// Works through key presses, so the lines are added as an author would add them. The caret is left
// at the end of the text, and the page is scrolled to the first table afterwards without moving
// the caret.
ScrolledTables scrolledTables(TMainForm& form, int linesBefore, int linesAfter) {
  ScrolledTables s;
  s.Box = form.Editor->MainPageBox();
  s.Page = s.Box ? dynamic_cast<TAEHpage*>(s.Box->PageView()) : nullptr;
  if (!s.Page) return s;
  s.Box->setFocus();
  QTest::keyClick(s.Box, Qt::Key_Home, Qt::ControlModifier);
  for (int i = 0; i < linesBefore; ++i) QTest::keyClick(s.Box, Qt::Key_Return);
  // Pressed even when no lines follow: it takes the caret from the top of the document to its end,
  // a place one of the tests relies on.
  QTest::keyClick(s.Box, Qt::Key_End, Qt::ControlModifier);
  for (int i = 0; i < linesAfter; ++i) QTest::keyClick(s.Box, Qt::Key_Return);
  // The positions read below depend on the layout of the lines just typed, so pending work is done
  // first.
  settle();
  for (const auto& paragraph : s.Box->Paragraphs)
    for (TAEHoggetto* object : paragraph->Objects())
      if (auto* table = object ? qobject_cast<TMyyTable*>(dynamic_cast<QObject*>(object->View())) : nullptr;
          table && !s.Table) {
        // The condition on s.Table keeps the first table when the text holds several. TableTop is
        // the top of the paragraph that contains the table.
        s.Table = table;
        s.TableTop = paragraph->Top();
      }
  // Leaves a third of the visible height above the table, where a test can click in the text. With
  // the table at 900 and a page 300 high the position asked for is 900 - 100 = 800.
  s.Page->SetVertPosition(s.TableTop - s.Page->ClientHeight() / 3);
  form.grab();
  settle();
  return s;
}

// A click in a table cell far down the page shows the table toolbar in a
// row of its own, which makes the page shorter; a click in the text around
// the table hides it again. The page stays where the author scrolled it.
TEST_F(MainFeedbackTest, AClickInATableCellOfAScrolledPageLeavesThePageWhereItWas) {
  auto form = start({fixture("tables")});
  const ScrolledTables s = scrolledTables(*form, 60, 0);
  ASSERT_NE(s.Table, nullptr);
  // The loop below takes a cell from row 1, so two rows are required.
  ASSERT_GE(s.Table->Rows.size(), 2U);
  // The position is read back instead of worked out again, since what counts is where the page
  // really stands. It must be above 0: a page that is not scrolled could not show a jump to the
  // top.
  const int scrolled = s.Page->VertPosition();
  ASSERT_GT(scrolled, 0);

  // An empty cell, then a cell with text, then the text before the table.
  for (TAEHbox* cell : {s.Table->Rows[1].back(), s.Table->Rows[0][0]}) {
    QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(4, 4));
    settle();
    EXPECT_EQ(form->Editor->ActiveControl.data(), cell);
    EXPECT_TRUE(form->ToolbarTable->isVisible());
    // Checked after both clicks: the first makes the table toolbar appear, the second finds it
    // already there, and neither may move the page.
    EXPECT_EQ(s.Page->VertPosition(), scrolled);
  }
  // Eight pixels above the table's paragraph, inside the strip of text the scrolling left in view.
  QTest::mouseClick(s.Box, Qt::LeftButton, {}, QPoint(12, s.TableTop - 8));
  settle();
  EXPECT_EQ(form->Editor->ActiveControl.data(), s.Box);
  EXPECT_FALSE(form->ToolbarTable->isVisible());
  EXPECT_EQ(s.Page->VertPosition(), scrolled);
}

// The text's caret was left far below, out of sight; back from a table
// cell, a click in the text puts the caret where it lands and the page does
// not run to the caret's old place first.
TEST_F(MainFeedbackTest, BackFromATableCellAClickInTheTextPutsTheCaretThereAndThePageStays) {
  auto form = start({fixture("tables")});
  const ScrolledTables s = scrolledTables(*form, 40, 60);
  ASSERT_NE(s.Table, nullptr);
  const int last = static_cast<int>(s.Box->Paragraphs.size()) - 1;
  // The 60 lines added at the end have left the caret in the last paragraph, which the test needs
  // as the old place far away.
  ASSERT_EQ(s.Box->CaretPos.paragraph, last);
  const int scrolled = s.Page->VertPosition();
  ASSERT_GT(scrolled, 0);
  // The bottom edge of the visible part lies above the last paragraph, so the caret really is out
  // of sight. With position 500 and height 300, that paragraph must start below 800.
  ASSERT_LT(scrolled + s.Page->ClientHeight(), s.Box->Paragraphs.back()->Top());

  TAEHbox* cell = s.Table->Rows[0][0];
  QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(4, 4));
  settle();
  ASSERT_EQ(form->Editor->ActiveControl.data(), cell);
  // The cell's click must not have moved the page already, or the comparison after the second
  // click would say nothing about the text.
  ASSERT_EQ(s.Page->VertPosition(), scrolled);

  // The empty line just above the table's title.
  const TAEHparag& above = *s.Box->Paragraphs[38];
  // The 40 lines typed at the start fill paragraphs 0 to 39, so paragraph 38 is one of the empty
  // ones. The 2 pixels put the click inside its line and not on its edge.
  QTest::mouseClick(s.Box, Qt::LeftButton, {}, QPoint(12, above.Top() + 2));
  settle();
  EXPECT_EQ(form->Editor->ActiveControl.data(), s.Box);
  EXPECT_EQ(s.Box->CaretPos.paragraph, 38);
  // Focus returns to a box whose caret was elsewhere; the click must place the caret and not
  // stretch a selection from the old place.
  EXPECT_FALSE(s.Box->HasSelection);
  EXPECT_EQ(s.Page->VertPosition(), scrolled);
}

// Changes the frame's record in place and makes the frame active again, to see both forms of the
// size and of the page's name without a dialog.
TEST_F(MainFeedbackTest, AFloatingFrameShowsItsSizeItsPageAndItsName) {
  auto form = start({fixture("picture_zones")});
  TMyyFloating* floating = insertFloating(*form);
  ASSERT_NE(floating, nullptr);
  const TAEHoggetto* north = aeh::ObjectAt(*form->mainAEHset, 0, 1);
  ObjectRecord& shown = floating->DocObject->Record();

  struct Case {
    bool percent;
    bool page;
    const char* size;
    const char* where;
  };
  // The first case is 200x90 pixels with a page that exists. The second keeps the numbers and
  // changes the unit, which adds " %", and its NoRef stands for no page, which reads
  // "(undefined)".
  for (const Case& c : {Case{false, true, "200x90", "Cornice indipendente. Testo: \"Nord\" ; \"cornice\" "},
                        Case{true, false, "200x90 %", "Cornice indipendente. (undefined); \"cornice\" "}}) {
    shown.setU8(rec::field::FloatPercent, c.percent ? 1 : 0);
    shown.setI32(rec::field::StatFloatingPage, c.page ? north->GetRef() : NoRef);
    // In the second round the frame is active already, so setting the same control again has to
    // refresh the panels too.
    form->Editor->SetActiveControl(floating);
    EXPECT_EQ(form->StatusPanels[0]->text(), c.size);
    EXPECT_EQ(form->StatusPanels[3]->text(), c.where);
    EXPECT_TRUE(form->EditCopyItem->isEnabled());
  }
}

// What the floating frame's properties change (its size, its page, its name)
// shows in the status bar as soon as the dialog closes.
TEST_F(MainFeedbackTest, TheFloatingFramesPropertiesShowInTheStatusBar) {
  auto form = start({fixture("picture_zones")});
  TMyyFloating* floating = insertFloating(*form);
  ASSERT_NE(floating, nullptr);
  const TAEHoggetto* south = aeh::ObjectAt(*form->mainAEHset, 0, 2);
  ASSERT_NE(south, nullptr);
  // The page is found by its index, so its name is checked before the test counts on it.
  ASSERT_EQ(south->GetName(), "Sud");
  form->Editor->SetActiveControl(floating);
  ASSERT_EQ(form->StatusPanels[0]->text(), "200x90");
  // The hook answers for the dialog, and its return value is taken as the dialog's result. An
  // unexpected dialog is rejected. Both returns must be int, because the lambda's return type is
  // deduced from them; hence the cast of Rejected.
  form->ObjectDialogHook = [&](QDialog& dialog) {
    auto* d = qobject_cast<TFFloat*>(&dialog);
    if (!d) return static_cast<int>(QDialog::Rejected);
    d->Ename->setText(QStringLiteral("basso"));
    d->CBpercent->setChecked(true);
    d->EditX->SetValue(50);
    d->EditY->SetValue(30);
    // The page is chosen by reference, the same kind of value the frame's record holds.
    d->ShowPreviewPage(south->GetRef());
    d->BOkClick();
    return d->result();
  };
  form->dispatch(MainCommand::FloatingProperties);
  settle();
  // The very same view must still be active after the dialog; the checks below read its object.
  ASSERT_EQ(form->Editor->ActiveControl.data(), floating);
  ASSERT_EQ(floating->DocObject->GetName(), "basso");
  EXPECT_EQ(form->StatusPanels[0]->text(), "50x30 %");
  EXPECT_EQ(form->StatusPanels[3]->text(), "Cornice indipendente. Testo: \"Sud\" ; \"basso\" ");
}

// A selected form element or media object names its kind in the status bar;
// an invisible form element, shown as a marker, and other markers say nothing.
TEST_F(MainFeedbackTest, ASelectedObjectNamesItsKindInTheStatusBar) {
  auto form = start({fixture("picture_zones")});
  TAEHbox* b = box(*form);
  ASSERT_NE(b, nullptr);
  struct Case {
    TOggettiHel kind;
    int subtype;
    const char* status;
  };
  // One space is the expected text where nothing is named. The first two rows share their kind and
  // differ in subtype, so the kind alone does not decide the text.
  const Case cases[] = {
      {TOggettiHel::inputStat, 1, "Elemento di modulo. "},
      {TOggettiHel::inputStat, 5, " "},
      {TOggettiHel::inputDin, 11, "Elemento dinamico di modulo. "},
      {TOggettiHel::bottoneCGI, 1, "Bottone di modulo. "},
      {TOggettiHel::inizioForm, 1, "Inizio modulo. "},
      {TOggettiHel::multiMedia, 1, "Oggetto multimediale. "},
      {TOggettiHel::shortObj, 14, " "},
  };
  // Plain pointers kept for the second loop, because the insertion takes the ownership away. They
  // are noted before the move and follow the order of cases, so index i means the same in both.
  std::vector<TAEHoggetto*> objects;
  for (const Case& c : cases) {
    auto object = std::make_unique<TAEHoggetto>();
    object->SetKind(c.kind);
    object->SetDocument(form->mainAEHset);
    object->Clear();
    object->InitDefaults();
    object->SetSubtype(c.subtype);
    objects.push_back(object.get());
    b->setFocus();
    ASSERT_TRUE(b->SelAttributes().InsertObject(std::move(object), false)) << static_cast<int>(c.kind);
  }
  // Done once after the last insertion: the views are needed from here on, not while the objects
  // are being put in.
  form->grab();
  settle();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    auto* view = dynamic_cast<QObject*>(objects[i]->View());
    ASSERT_NE(view, nullptr) << i;
    form->Editor->SetActiveControl(view);
    EXPECT_EQ(form->StatusPanels[3]->text(), cases[i].status) << static_cast<int>(cases[i].kind) << "/"
                                                              << cases[i].subtype;
  }
}

// Checks the text for the page's own frame first and then for a frame split off it, where the new
// page and the frame's name are added.
TEST_F(MainFeedbackTest, TheStatusBarNamesThePageAndTheFrameOfTheText) {
  auto form = start();
  TAEHbox* b = box(*form);
  type(b, QStringLiteral("abc"));
  const int index = form->Editor->MainPageNumber();
  const TAEHoggetto* page = aeh::ObjectAt(*form->mainAEHset, 0, index);
  ASSERT_NE(page, nullptr);
  const QString pageName = QString::fromLatin1(page->GetName().c_str());
  form->Feedback->RefreshTextControls();
  // "%2" stands twice and one arg call fills both places. The last number is the page count less
  // one, so a page alone in its document reads "@0/0" and "Pag0".
  EXPECT_EQ(form->StatusPanels[3]->text(), QStringLiteral("Testo: \"%1\" @%2/%3; \"Pag%2\"")
                                               .arg(pageName)
                                               .arg(index)
                                               .arg(aeh::KindCount(*form->mainAEHset, 0) - 1));
  // Panel 0 holds the paragraph's index and the caret's character: three letters were typed, hence
  // 3.
  EXPECT_EQ(form->StatusPanels[0]->text(), QStringLiteral("%1: 3").arg(b->GetSelStart().paragraph));

  // A new frame split off the page shows a new page.
  TAEHFrame* root = form->Editor->SingleFrame;
  ASSERT_NE(root, nullptr);
  root->SplitFrame(0, 120);
  settle();
  // The split hands back no box here, so the new one is recognised by its view's NewPage mark.
  TAEHbox* inNewFrame = nullptr;
  for (TAEHpage* view : form->Editor->PageViews())
    if (view->NewPage && view->Box) inNewFrame = view->Box;
  ASSERT_NE(inNewFrame, nullptr);
  const PageFrame* frame = dynamic_cast<TAEHpage*>(inNewFrame->PageView())->GetFrame();
  ASSERT_NE(frame, nullptr);
  // A frame name is expected in the status bar, so the box must not belong to the root frame.
  ASSERT_FALSE(frame->IsRootFrame());
  QTest::mouseClick(inNewFrame, Qt::LeftButton, {}, QPoint(10, 10));
  settle();
  ASSERT_EQ(form->Editor->ActiveControl.data(), inNewFrame);
  // Compared from the end, so the check does not depend on how the text begins.
  EXPECT_TRUE(form->StatusPanels[3]->text().endsWith(
      QStringLiteral(" (nuova pagina); Cornice: \"%1\"").arg(frame->FrameName())))
      << form->StatusPanels[3]->text().toStdString();
}

// In preview the bar shows one text naming the page, not the caret's place
// and page slots of edit mode; back in edit mode the panels return.
TEST_F(MainFeedbackTest, InPreviewTheStatusBarOnlyNamesThePage) {
  auto form = start();
  TAEHbox* b = box(*form);
  type(b, QStringLiteral("abc"));
  const TAEHoggetto* page = aeh::ObjectAt(*form->mainAEHset, 0, form->Editor->MainPageNumber());
  ASSERT_NE(page, nullptr);
  // The part both modes share. Preview adds a space to it, edit mode goes on with " @" and the
  // page numbers.
  const QString named = QStringLiteral("Testo: \"%1\"").arg(QString::fromLatin1(page->GetName().c_str()));

  // The same action enters preview and leaves it again further down, so ReadOnly is asserted after
  // both triggers; otherwise the checks could run in the wrong mode.
  form->EditButton->trigger();
  ASSERT_TRUE(form->Editor->ReadOnly);
  settle();
  // The box is asked for again, since the one from edit mode need not be the one shown in preview.
  b = box(*form);
  ASSERT_NE(b, nullptr);
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
  settle();
  form->Feedback->RefreshTextControls();
  EXPECT_EQ(form->statusBar()->currentMessage(), named + QLatin1Char(' '));
  EXPECT_EQ(form->StatusPanels[0]->text(), QString());
  EXPECT_EQ(form->StatusPanels[3]->text(), QString());
  // isVisibleTo asks whether the panel would be seen with the form shown, so the answer concerns
  // the panel and not the state of the window.
  EXPECT_FALSE(form->StatusPanels[3]->isVisibleTo(form.get()));

  form->EditButton->trigger();
  ASSERT_FALSE(form->Editor->ReadOnly);
  settle();
  form->Feedback->RefreshTextControls();
  EXPECT_EQ(form->statusBar()->currentMessage(), QString());
  EXPECT_TRUE(form->StatusPanels[3]->text().startsWith(named + QStringLiteral(" @")))
      << form->StatusPanels[3]->text().toStdString();
  EXPECT_TRUE(form->StatusPanels[3]->isVisibleTo(form.get()));
}

// A page named like markup: the bar shows the name as written, on one line.
TEST_F(MainFeedbackTest, APageNamedWithATagIsShownAsWrittenInTheStatusBar) {
  auto form = start();
  TAEHbox* b = box(*form);
  type(b, QStringLiteral("abc"));
  form->Feedback->RefreshTextControls();
  auto* view = dynamic_cast<TAEHpage*>(b->PageView());
  ASSERT_TRUE(view && view->Instance);
  // The name is changed behind the window's back, so the refresh after it is what brings it to the
  // panel.
  view->Instance->SetName("Il tag <p> e altro");
  form->Feedback->RefreshTextControls();
  QLabel* panel = form->StatusPanels[3];
  ASSERT_TRUE(panel->text().startsWith(QStringLiteral("Testo: \"Il tag <p> e altro\" @")))
      << panel->text().toStdString();
  // A reference label with the same text and font, forced to plain text. A QLabel left to guess
  // would take "<p>" for markup and start a paragraph, giving another size hint; equal hints show
  // that the panel treats the name as plain text.
  QLabel written(panel->text());
  written.setFont(panel->font());
  written.setTextFormat(Qt::PlainText);
  EXPECT_EQ(panel->sizeHint(), written.sizeHint());
}

// Clicks twice on the last letter typed, first unmarked and then marked as misspelt, and compares
// the menu that opens with the editor's two menus.
TEST_F(MainFeedbackTest, ARightClickInTheTextShowsTheFrameSetsMenu) {
  auto form = start();
  TAEHbox* b = box(*form);
  type(b, QStringLiteral("parola"));
  QTest::mouseClick(b, Qt::RightButton, {}, beforeCaret(b));
  settle();
  // The click has returned by now, so the menu must have opened without waiting for a choice.
  auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown, form->Editor->PopupFrame.data());
  QStringList texts;
  for (QAction* action : shown->actions())
    if (!action->isSeparator()) texts << action->text();
  // The whole list is compared, separators left out, so an added, missing or moved entry fails the
  // test.
  EXPECT_EQ(texts, (QStringList{"&Taglia", "&Inserisci", "&Copia", "&Incolla", "&Seleziona tutto",
                                "Copia s&fondo in cartella appunti", "&Proprietà pagina, sfondo...",
                                "C&arica disposizione cornici...",
                                "Collegamento speciale &veloce a", "(plugin) Collegamento a..."}));
  // Closed before the next click, because an open popup takes the mouse and would still be found
  // as the active one.
  shown->close();
  settle();

  // A word marked as misspelt offers the spelling menu.
  TAEHparag& typed = *b->Paragraphs[static_cast<std::size_t>(b->GetSelStart().paragraph)];
  // One mark for each character of the paragraph, so the clicked letter is certainly marked: six
  // for "parola". The marks are set by hand, which makes the test independent of a dictionary.
  typed.SetSpellMarks(std::string(typed.Text.size(), '!'));
  QTest::mouseClick(b, Qt::RightButton, {}, beforeCaret(b));
  settle();
  shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown, form->Editor->PopupSpell.data());
  shown->close();
  settle();
}

// One text goes through undo, copy, cut, paste and undo again, and each step needs what the last
// one left in the text and on the clipboard.
TEST_F(MainFeedbackTest, TheClipboardAndUndoKeysOfTheEditMenu) {
  auto form = start();
  TAEHbox* b = box(*form);
  type(b, QStringLiteral("copia e incolla"));
  const int p = b->GetSelStart().paragraph;

  // Undo of what was just typed (a run of its own).
  QTest::keyClick(b, Qt::Key_Left);
  // Left and End bring the caret back to the end of the line; the movement is what parts the typed
  // runs.
  QTest::keyClick(b, Qt::Key_End);
  type(b, QStringLiteral(" via"));
  EXPECT_TRUE(form->EditUndoItem->isEnabled());
  QTest::keyClick(b, Qt::Key_Backspace, Qt::AltModifier);
  settle();
  EXPECT_EQ(stored(box(*form)).find("via"), std::string::npos);
  // The offsets used below count on this text, so the test stops here if the undo took too much.
  ASSERT_NE(stored(box(*form)).find("copia e incolla"), std::string::npos);

  QApplication::clipboard()->clear();
  b = box(*form);
  b->setFocus();
  b->SetSelection({p, 0}, {p, 5});
  // The selection was set from code, so the controls are refreshed before the key is pressed: Qt
  // does not run the shortcut of a disabled action.
  form->Feedback->RefreshTextControls();
  QTest::keyClick(b, Qt::Key_Insert, Qt::ControlModifier);
  settle();
  EXPECT_EQ(QApplication::clipboard()->text(), "copia");

  // "copia e incolla" has 15 characters, so 5 to 15 is " e incolla" with its leading space, and
  // "copia" remains.
  b->SetSelection({p, 5}, {p, 15});
  form->Feedback->RefreshTextControls();
  QTest::keyClick(b, Qt::Key_Delete, Qt::ShiftModifier);
  settle();
  EXPECT_EQ(QApplication::clipboard()->text(), " e incolla");
  EXPECT_EQ(stored(box(*form)).find("incolla"), std::string::npos);

  b = box(*form);
  b->setFocus();
  b->SetSelection({p, 0}, {p, 0});
  QTest::keyClick(b, Qt::Key_Insert, Qt::ShiftModifier);
  settle();
  // The cut text was pasted at position 0, in front of the remaining "copia".
  EXPECT_NE(stored(box(*form)).find(" e incollacopia"), std::string::npos);

  // Undo takes back the paste, not the cut before it.
  b = box(*form);
  b->setFocus();
  QTest::keyClick(b, Qt::Key_Backspace, Qt::AltModifier);
  settle();
  const std::string undone = stored(box(*form));
  EXPECT_NE(undone.find("copia"), std::string::npos) << undone;
  // Had the cut been undone as well, "incolla" would be in the text again.
  EXPECT_EQ(undone.find("incolla"), std::string::npos) << undone;

  // The menus show the keys.
  EXPECT_EQ(form->EditCopyItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Insert));
  EXPECT_EQ(form->EditPasteItem->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_Insert));
  EXPECT_EQ(form->EditCutItem->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_Delete));
  EXPECT_EQ(form->EditUndoItem->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Backspace));
}

// Undoing a change of a picture gives the picture back its selection and the
// keys: the status bar measures it as it is again.
TEST_F(MainFeedbackTest, UndoingAPicturesResizeLeavesThePictureSelected) {
  auto form = start({fixture("picture_zones")});
  TAEHbox* b = box(*form);
  ASSERT_NE(b, nullptr);
  TMyyImage* map = viewsIn<TMyyImage>(b).front();
  QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(5, 5));
  settle();
  ASSERT_EQ(QApplication::focusWidget(), map);
  // The two calls enclose the change of size as one step, which the undo below takes back. A bare
  // resize would be a change of the widget alone.
  map->BeforeResize();
  map->resize(400, 250);
  map->AfterResize();
  settle();
  // Makes sure the new size was noticed, since the panel already read "320x200" before the change.
  ASSERT_EQ(form->StatusPanels[0]->text(), "400x250 (320x200)");

  // The key goes to the picture, which has the focus. The same pointer is used for the checks
  // after it, so the undo has to keep this view and not build another.
  QTest::keyClick(map, Qt::Key_Z, Qt::ControlModifier);
  settle();
  EXPECT_EQ(map->size(), QSize(320, 200));
  EXPECT_EQ(QApplication::focusWidget(), map);
  EXPECT_EQ(form->Editor->ActiveControl.data(), map);
  EXPECT_EQ(form->StatusPanels[0]->text(), "320x200");
}

// A size set in the picture's properties shows in the status bar at once,
// whether the picture or one of its zones is selected.
TEST_F(MainFeedbackTest, ASizeSetInThePicturesPropertiesShowsInTheStatusBar) {
  auto form = start({fixture("picture_zones")});
  TAEHbox* b = box(*form);
  ASSERT_NE(b, nullptr);
  TMyyImage* map = mapIn(b);
  ASSERT_NE(map, nullptr);
  // Captured by reference: the loop sets the size before it opens the dialog, and the hook reads
  // it at that moment.
  QSize wanted;
  form->RunPropertyDialog = [&](QDialog& dialog) {
    auto* properties = qobject_cast<TFPropImm*>(&dialog);
    // The hook runs in place of the dialog's own loop, so FormShow is called by hand to load the
    // fields before they are changed. If it refuses, the result is a rejection and the picture
    // keeps its size.
    if (!properties || !properties->FormShow()) return static_cast<int>(QDialog::Rejected);
    properties->EditX->SetValue(wanted.width());
    properties->EditY->SetValue(wanted.height());
    properties->BOkClick();
    return properties->result();
  };
  struct Case {
    bool onZone;
    QSize size;
    const char* shown;
  };
  // Twice the picture's own size and then half of it, so both rounds show the own size in
  // brackets, and the second cannot pass on the text left by the first.
  for (const Case& c :
       {Case{false, QSize(640, 400), "640x400 (320x200)"}, Case{true, QSize(160, 100), "160x100 (320x200)"}}) {
    // The cast gives both branches the type QWidget*, which the conditional expression needs.
    QWidget* selected = c.onZone ? static_cast<QWidget*>(map->Zones[0]) : map;
    QTest::mouseClick(selected, Qt::LeftButton, {}, QPoint(5, 5));
    settle();
    ASSERT_EQ(form->Editor->ActiveControl.data(), selected);
    wanted = c.size;
    form->Properties->PictureProperties(false);
    settle();
    EXPECT_EQ(map->size(), c.size);
    EXPECT_EQ(form->StatusPanels[0]->text(), c.shown) << c.onZone;
    EXPECT_EQ(form->StatusPanels[3]->text(), "Immagine ");
  }
}

// Undoing a change of a paragraph style (the styles dialog's step) gives the
// text back its caret and the keys: the author types on where the caret was.
TEST_F(MainFeedbackTest, UndoingAStyleChangeLeavesTheCaretInTheText) {
  auto form = start({fixture("text_styles")});
  TAEHbox* b = box(*form);
  ASSERT_NE(b, nullptr);
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(20, 8));
  settle();
  ASSERT_EQ(form->Editor->ActiveControl.data(), b);
  const TextPosition caret = b->GetSelStart();
  TAEHoggetto* style = aeh::ObjectAt(*form->mainAEHset, KindOrdinal(TOggettiHel::stileParagrafo), 0);
  ASSERT_NE(style, nullptr);
  const std::int16_t margin = style->Record().i16(rec::style::LeftMargin);
  // Pushed before the margin is changed, because undo has to return to the state from before.
  // Pushed afterwards, the step would hold the margin with the 60 already added.
  TAEHbackup::Push(std::make_unique<TogBackup>(*style, 0, QStringLiteral("Modifica stile: prova")));
  style->Record().setI16(rec::style::LeftMargin, static_cast<std::int16_t>(margin + 60));

  QTest::keyClick(b, Qt::Key_Z, Qt::ControlModifier);
  settle();
  // The record itself is checked first: the caret and focus checks mean little unless the undo
  // really happened.
  EXPECT_EQ(style->Record().i16(rec::style::LeftMargin), margin);
  EXPECT_EQ(QApplication::focusWidget(), b);
  EXPECT_EQ(form->Editor->ActiveControl.data(), b);
  EXPECT_EQ(b->GetSelStart(), caret);
  // The formatting commands work on these attributes, so the text must be ready for them again and
  // not just hold the focus.
  EXPECT_NE(form->Editor->ActiveParaAttributes(), nullptr);
}

// Writes an editable document and a protected copy of it, opens the copy and runs each formatting
// command on a selection, then opens the editable one in the same window to see the toolbars
// return.
TEST_F(MainFeedbackTest, ADocumentThatMayOnlyBeReadHidesTheEditingToolbarsAndNoFormattingActs) {
  const QString protectedFile = folder.filePath(QStringLiteral("protetto.aeh"));
  const QString openFile = folder.filePath(QStringLiteral("aperto.aeh"));
  {
    // The writer lives in a block of its own, so its window is closed and gone before the form
    // under test starts.
    auto writer = start();
    type(box(*writer), QStringLiteral("testo protetto"));
    saveAs = openFile;
    writer->Session->FileSaveAs();
    ASSERT_TRUE(QFile::exists(openFile));
    EXPECT_TRUE(writer->close());
  }
  {
    const aeh::DocumentHandle docHandle = aeh::MakeDocument();
    TAEHset& doc = *docHandle;
    ASSERT_TRUE(aeh::LoadFromFile(doc, openFile));
    // The protection is written into the header of a document loaded without a window, then saved
    // under the other name; the editable file stays as it was for the end of the test.
    aeh::Header(doc).setU8(hdr::ReadOnly, 1);
    aeh::Header(doc).setStr(hdr::EditPassword, 16, "segreto");
    ASSERT_TRUE(aeh::SaveToFile(doc, protectedFile));
  }

  auto form = start({protectedFile});
  ASSERT_TRUE(form->Editor->ReadOnly);
  for (TQoToolBar97* bar : {form->ToolbarFormato, form->ToolbarParag}) {
    EXPECT_FALSE(bar->isVisible()) << bar->objectName().toStdString();
    // Hidden and disabled are checked apart: a bar may be out of sight for other reasons, such as
    // a selected picture.
    EXPECT_TRUE(bar->Disabled()) << bar->objectName().toStdString();
  }
  EXPECT_FALSE(form->Ruler->isVisible());

  TAEHbox* b = box(*form);
  ASSERT_NE(b, nullptr);
  const std::string before = stored(b);
  ASSERT_NE(before.find("testo protetto"), std::string::npos);
  const int p = b->GetSelStart().paragraph;
  // Any dialog a command would open is closed at once.
  QTimer closer;
  // A modal dialog runs its own event loop, in which this timer still fires. Without it a command
  // that opens one would hold the test forever. The timer repeats, because more than one command
  // may open a dialog.
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  closer.start(20);

  struct Command {
    const char* name;
    std::function<void()> run;
  };
  TMainForm& f = *form;
  // The commands are reached by different ways, by key, by action, through a control's handler and
  // by direct call, so hiding the toolbars is not enough to pass.
  const Command commands[] = {
      {"Ctrl+B", [&] { f.FormKeyDown(Qt::Key_B, Qt::ControlModifier); }},
      {"Ctrl+I", [&] { f.FormKeyDown(Qt::Key_I, Qt::ControlModifier); }},
      {"Ctrl+U", [&] { f.FormKeyDown(Qt::Key_U, Qt::ControlModifier); }},
      {"bold button", [&] { f.BoldButton->trigger(); }},
      {"superscript", [&] { f.Apice1->trigger(); }},
      {"font size", [&] { f.FontSize->setText(QStringLiteral("20")); f.Styles->ApplySizeBox(); }},
      {"font name", [&] { f.FontName->SetFontName(QStringLiteral("Courier New")); f.FontName->OnClick(f.FontName); }},
      {"colour", [&] { f.FontColor->SetColorValue(0x0000FF); f.FontColor->OnClick(f.FontColor); }},
      {"font dialog", [&] { f.Editing->ChooseFont(); }},
      {"centre", [&] { f.CenterAlign->trigger(); }},
      {"bullets", [&] { f.BulletsButton->trigger(); }},
      {"indent", [&] { f.Editing->IncreaseIndent(); }},
      {"ruler", [&] { f.Ruler->SetIndent(9.0f); f.Ruler->OnIndentChangedAfterMove(f.Ruler); }},
      {"style", [&] { f.ParStyle->setEditText(QStringLiteral("Normale")); f.Editing->ApplyStyle(f.ParStyle->currentText()); }},
  };
  for (const Command& c : commands) {
    // Selected anew for each command, so that a formatting command has characters to act on and
    // cannot pass for want of a selection.
    b->SetSelection({p, 0}, {p, 5});
    c.run();
    settle();
    EXPECT_EQ(stored(box(f)), before) << c.name;
    // Seen together with the text: a command that changed something and put it back would still
    // leave an undo step.
    EXPECT_FALSE(aeh::UndoList(*f.mainAEHset).CanUndo()) << c.name;
  }

  // A document that may be edited brings the toolbars back.
  form->Session->OpenFile(openFile, false);
  settle();
  ASSERT_FALSE(form->Editor->ReadOnly);
  EXPECT_TRUE(form->ToolbarFormato->isVisible());
  EXPECT_TRUE(form->ToolbarParag->isVisible());
  EXPECT_TRUE(form->Ruler->isVisible());
}

// The document's font name must survive a dialog that shows another family because the desktop has
// no such font. The name may change only when the author picks a different family.
TEST_F(MainFeedbackTest, TheFontDialogShowsTheFontTheDesktopDrawsAndOkWithoutAChangeChangesNothing) {
  auto form = start();
  TAEHbox* b = box(*form);
  type(b, QStringLiteral("Arial"));
  const int p = b->GetSelStart().paragraph;
  // Fetches the box again before selecting, since a formatting command or the dialog may have
  // changed which box has the focus or is shown.
  auto select = [&] {
    b = box(*form);
    b->setFocus();
    b->SetSelection({p, 0}, {p, 5});
    settle();
  };
  select();
  b->SelAttributes().SetFontName(QStringLiteral("Arial"));
  select();
  ASSERT_EQ(b->SelAttributes().GetFontName(), "Arial");
  const int size = b->SelAttributes().GetSize();
  // QFontInfo tells the family really used for drawing, which differs from the name asked for when
  // "Arial" is not installed.
  const QString drawnWith = QFontInfo(QFont(QStringLiteral("Arial"))).family();
  // Without the preferred family the first one in the list is taken; value(0) gives an empty name
  // for an empty list instead of failing.
  const QString other = QFontDatabase::families().contains(QStringLiteral("DejaVu Serif"))
                            ? QStringLiteral("DejaVu Serif")
                            : QFontDatabase::families().value(0);

  // Each case: what the author does in the dialog before OK.
  struct Case {
    const char* name;
    std::function<void(QFontDialog&)> change;
    QString family;
    int size;
    bool changes;
  };
  // The cases build on each other: the third expects size 18 because the second has set it. Their
  // order must stay as it is.
  const Case cases[] = {
      {"no change", [](QFontDialog&) {}, QStringLiteral("Arial"), size, false},
      {"size only",
       [](QFontDialog& d) {
         QFont font = d.currentFont();
         font.setPointSize(18);
         d.setCurrentFont(font);
       },
       QStringLiteral("Arial"), 18, true},
      {"another font",
       [&](QFontDialog& d) {
         QFont font = d.currentFont();
         font.setFamily(other);
         d.setCurrentFont(font);
       },
       other, 18, true},
  };
  for (const Case& c : cases) {
    select();
    // Emptied for each case, so CanUndo speaks of this dialog alone and not of the font set before
    // the loop.
    aeh::UndoList(*form->mainAEHset).Clear();
    QString preselected;
    bool ownDialog = false;
    // Queued before ChooseFont, which does not return until the dialog closes; the call then runs
    // inside the dialog's own event loop. The results go to variables outside, to be checked once
    // the dialog is gone.
    QTimer::singleShot(0, form.get(), [&] {
      auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      ownDialog = dialog == form->FontDialog1;
      preselected = dialog->currentFont().family();
      if (std::string(c.name) == "no change") look(dialog->grab().toImage(), "font_dialog_arial");
      c.change(*dialog);
      dialog->accept();
    });
    form->Editing->ChooseFont();
    settle();
    select();
    EXPECT_TRUE(ownDialog) << c.name;
    if (std::string(c.name) == "no change") {
      EXPECT_EQ(preselected, drawnWith);
    }
    EXPECT_EQ(b->SelAttributes().GetFontName(), c.family) << c.name;
    EXPECT_EQ(b->SelAttributes().GetSize(), c.size) << c.name;
    EXPECT_EQ(aeh::UndoList(*form->mainAEHset).CanUndo(), c.changes) << c.name;
  }
}

// The wheel event goes to the status bar and not to the editor, so the window itself has to pass
// the focus on.
TEST_F(MainFeedbackTest, TheWheelOverAReadOnlyEditorGivesItTheFocus) {
  auto form = start();
  form->Editor->SetReadOnly(true);
  if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
  settle();
  // Guards the start: with the focus already inside the editor the last check would hold without
  // the wheel. isAncestorOf is false for a null widget, so no focus at all is accepted here.
  ASSERT_FALSE(form->Editor->isAncestorOf(QApplication::focusWidget()));
  // An angle of -120 is one notch towards the user. The empty pixel distance is that of an
  // ordinary mouse wheel.
  QWheelEvent wheel(QPointF(5, 5), form->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(form->statusBar(), &wheel);
  settle();
  QWidget* focused = QApplication::focusWidget();
  // The editor or a widget inside it will do; isAncestorOf does not count the editor as its own
  // ancestor, hence the first comparison.
  EXPECT_TRUE(focused == form->Editor || form->Editor->isAncestorOf(focused));
}

// Goes through the three sources in turn: the active control, the control a menu was opened on
// with no active one, and neither, which must give null for both the view and the page.
TEST_F(MainFeedbackTest, TheCurrentPageIsThatOfTheMenusControlElseOfTheActiveOne) {
  auto form = start({fixture("picture_zones")});
  TAEHbox* b = box(*form);
  ASSERT_NE(b, nullptr);
  auto* pageView = dynamic_cast<TAEHpage*>(b->PageView());
  EXPECT_EQ(form->Feedback->GetCurrentPageView(), pageView);
  EXPECT_EQ(form->Feedback->GetCurrentPage(), pageView->Instance);

  TMyyImage* map = viewsIn<TMyyImage>(b).front();
  // A zone is deep inside the page, in a picture in the text, so the page has to be found through
  // what contains it.
  form->FPopupControl = map->Zones.front().data();
  form->Editor->ActiveControl = nullptr;
  EXPECT_EQ(form->Feedback->GetCurrentPageView(), pageView);
  form->FPopupControl = nullptr;
  EXPECT_EQ(form->Feedback->GetCurrentPageView(), nullptr);
  EXPECT_EQ(form->Feedback->GetCurrentPage(), nullptr);
}

// Triggers the menu's actions directly, without opening it, first with a picture active and then
// with the text.
TEST_F(MainFeedbackTest, SelectAllAndTheCopyOfThePageBackgroundFromTheContextMenu) {
  auto form = start({fixture("picture_zones")});
  TAEHbox* b = box(*form);
  ASSERT_NE(b, nullptr);
  QMenu* menu = form->Editor->PopupFrame;
  ASSERT_NE(menu, nullptr);
  QAction* selectAll = menu->findChild<QAction*>(QStringLiteral("Selezionatutto1"));
  QAction* copyBackground = nullptr;
  for (QAction* action : menu->actions())
    if (action->text() == "Copia s&fondo in cartella appunti") copyBackground = action;
  // The two actions are looked up by object name and by caption; a renamed one stops the test here
  // instead of at a null pointer.
  ASSERT_NE(selectAll, nullptr);
  ASSERT_NE(copyBackground, nullptr);

  // Select all acts only on an active text box.
  TMyyImage* map = viewsIn<TMyyImage>(b).front();
  QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(5, 5));
  settle();
  selectAll->trigger();
  EXPECT_FALSE(b->HasSelection);
  b->setFocus();
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(30, 8));
  settle();
  selectAll->trigger();
  EXPECT_TRUE(b->HasSelection);
  // The selection must reach the last paragraph; HasSelection alone would also be true for a
  // single word.
  EXPECT_EQ(b->GetSelEnd().paragraph, static_cast<int>(b->Paragraphs.size()) - 1);
  // Ctrl+F2 selects the whole text of the box to act on.
  b->ClearSelection();
  ASSERT_FALSE(b->HasSelection);
  QTest::keyClick(b, Qt::Key_F2, Qt::ControlModifier);
  settle();
  EXPECT_TRUE(b->HasSelection);

  // A page without a background copies nothing; with one, its picture.
  QApplication::clipboard()->setText(QStringLiteral("prima"));
  copyBackground->trigger();
  // The text put there beforehand must still be found, which shows that the clipboard was not even
  // emptied.
  EXPECT_EQ(QApplication::clipboard()->text(), "prima");
  // The field takes the index of the picture data shared with the map's object, unlike a floating
  // frame's page, which is stored by reference.
  b->PageInstance()->Record().setI32(rec::page::BackgroundPicture, map->DocObject->AuxObject()->Index());
  copyBackground->trigger();
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->hasFormat(ClipFmtPicture));
}

// Presses and releases at one point, so the caret has to hide on the press itself and return on
// the release, with no movement of the marker.
TEST_F(MainFeedbackTest, TheCaretHidesWhileARulerMarkerIsDragged) {
  auto form = start();
  TAEHbox* b = box(*form);
  type(b, QStringLiteral("righello"));
  ASSERT_TRUE(form->Ruler->isVisible());
  ASSERT_TRUE(b->Caret.Shown);
  QWidget* marker = nullptr;
  // Recognised by class name among the ruler's children. The loop does not stop at the first, so
  // the last visible marker is the one pressed.
  for (QWidget* child : form->Ruler->findChildren<QWidget*>())
    if (child->isVisible() && child->inherits("TQoMarker")) marker = child;
  ASSERT_NE(marker, nullptr);
  QTest::mousePress(marker, Qt::LeftButton, {}, QPoint(5, 4));
  EXPECT_FALSE(b->Caret.Shown);
  QTest::mouseRelease(marker, Qt::LeftButton, {}, QPoint(5, 4));
  settle();
  // The box is asked for again after the release, in case the page was shown anew.
  EXPECT_TRUE(box(*form)->Caret.Shown);
}

} // namespace
