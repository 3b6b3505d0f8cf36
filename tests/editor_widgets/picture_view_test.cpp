// The picture view and its clickable zones on a page shown by a real frame
// set: the zone table read and written, zones added, moved in depth, scaled
// with the picture and copied; the link, the free place and the animation.

#include "document/document_access.h"
#include "document/link_addresses.h"
#include "document/picture.h"
#include "editor/picture_zones.h"
#include "editor/widgets/object_views/picture_view.h"
#include "foundation/gif_playback.h"
#include "foundation/program_clipboard.h"
#include "metafile_fixtures.h"
#include "foundation/program_role.h"
#include "object_view_fixtures.h"
#include "picture_view_fixtures.h"
#include "platform/code_page.h"

#include <QBuffer>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace viewfx;
using picturefx::gifPicture;
using picturefx::pictureInstance;
using picturefx::pngPicture;

class PictureViewTest : public ViewPageTest {
 protected:
  // The picture view of a page whose text holds the instance.
  TMyyImage* showInline(TAEHoggetto* instance, const std::string& before = "foto ", const std::string& after = " fine") {
    show(page(before + marker(instance->GetRef()) + after));
    return firstView<TMyyImage>(box);
  }
  std::vector<ZoneSlot> storedZones(TMyyImage* view) {
    view->StoreToObject();
    return ReadZoneTable(view->DocObject->Record());
  }
  // A 40 x 30 picture placed freely at (left, top), each in pixels or in
  // percent of the page.
  TAEHoggetto* freePlaced(int left, bool leftPercent, int top, bool topPercent) {
    TAEHoggetto* instance = pictureInstance(doc, pngPicture(doc, 40, 30));
    instance->SetFloating(true);
    ObjectRecord& r = instance->Record();
    r.setU8(rec::instance::LeftPercent, leftPercent ? 1 : 0);
    r.setU8(rec::instance::TopPercent, topPercent ? 1 : 0);
    r.setI32(rec::instance::Left, left);
    r.setI32(rec::instance::Top, top);
    return instance;
  }
};

TEST_F(PictureViewTest, ZonesAreReadTopmostLastAndStoredBackInTheSameSlots) {
  TAEHoggetto* target = page("destinazione");
  target->SetName("Nord");
  TAEHoggetto* instance = pictureInstance(doc, pngPicture(doc, 300, 200));
  ObjectRecord& r = instance->Record();
  WriteZoneTable(r, {});
  SetZoneEntryAt(r, 4, MakeZoneEntry(std::nullopt, QRect(100, 20, 40, 30)));
  SetZoneEntryAt(r, 0, MakeZoneEntry(target->GetRef(), QRect(10, 20, 50, 60)));

  TMyyImage* view = showInline(instance);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->size(), QSize(300, 200));
  ASSERT_EQ(view->Zones.size(), 2u);
  TMyyZona* top = view->Zones.back();
  EXPECT_EQ(top->ZoneId, 0);
  EXPECT_EQ(top->geometry(), QRect(10, 20, 50, 60));
  ASSERT_NE(top->LinkTarget(), nullptr);
  EXPECT_EQ(top->LinkTarget()->GetRef(), target->GetRef());
  // The zone's hint is the short hint of its target, as the text shows it.
  EXPECT_EQ(top->toolTip(), QStringLiteral("Nord"));
  EXPECT_EQ(top->parentWidget(), view);
  // The zone without link is linked to nothing, not to the object of
  // reference 0.
  EXPECT_EQ(view->Zones.front()->LinkTarget(), nullptr);
  EXPECT_EQ(view->Zones.front()->toolTip(), QStringLiteral("..."));

  const std::vector<ZoneSlot> stored = storedZones(view);
  ASSERT_EQ(stored.size(), 2u);
  // Renumbered from the top: the two zones now fill slots 1 and 0.
  EXPECT_EQ(stored[0].Slot, 1);
  EXPECT_EQ(stored[0].Entry, MakeZoneEntry(std::nullopt, QRect(100, 20, 40, 30)));
  EXPECT_EQ(stored[1].Slot, 0);
  EXPECT_EQ(ZoneLinkRef(stored[1].Entry), std::optional<ObjectRef>(target->GetRef()));
  EXPECT_EQ(view->Zones.front()->ZoneId, 1);
}

TEST_F(PictureViewTest, AddZonePullsTheLastClickInsideAndRefusesAThirtyFirst) {
  TMyyImage* view = showInline(pictureInstance(doc, pngPicture(doc, 300, 200)));
  ASSERT_NE(view, nullptr);
  view->LastClickX = 500;
  view->LastClickY = 400;
  view->AddZone();
  ASSERT_EQ(view->Zones.size(), 1u);
  EXPECT_EQ(view->Zones.front()->geometry(), QRect(290, 190, 30, 30));
  EXPECT_EQ(frameSet->ActiveControl.data(), view->Zones.front().data());
  EXPECT_TRUE(frameSet->FrameSetModified());

  for (int i = 1; i < MaxZones; ++i) view->AddZone();
  ASSERT_EQ(view->Zones.size(), static_cast<std::size_t>(MaxZones));
  EXPECT_TRUE(script.boxes().empty());
  view->AddZone();
  EXPECT_EQ(view->Zones.size(), static_cast<std::size_t>(MaxZones));
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes().front().text, QStringLiteral("Limite massimo di zone raggiunto per questa immagine."));

  // All thirty are stored, and none spills into the placement block.
  view->DocObject->Record().fill(rec::instance::FloatBlock, 20, 0);
  EXPECT_EQ(storedZones(view).size(), static_cast<std::size_t>(MaxZones));
  for (int i = 0; i < 20; ++i) EXPECT_EQ(view->DocObject->Record().u8(rec::instance::FloatBlock + i), 0);
}

// The picture's context menu takes the pointer away from the picture as it
// opens; its "add zone" still puts the zone where the author clicked. The
// pointer really leaving the picture forgets the click.
TEST_F(PictureViewTest, AZoneAddedFromTheContextMenuGoesWhereThePictureWasClicked) {
  TMyyImage* view = showInline(pictureInstance(doc, pngPicture(doc, 300, 200)));
  ASSERT_NE(view, nullptr);
  QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, QPoint(120, 80));
  QTest::mouseRelease(view, Qt::RightButton, Qt::NoModifier, QPoint(120, 80));
  QMenu menu;
  menu.addAction(QStringLiteral("Aggiungi zona / hot spot"));
  menu.popup(view->mapToGlobal(QPoint(120, 80)));
  ASSERT_EQ(QApplication::activePopupWidget(), &menu);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(view, &leave);
  menu.close();
  view->AddZone();
  ASSERT_EQ(view->Zones.size(), 1u);
  EXPECT_EQ(view->Zones.front()->geometry(), QRect(120, 80, 30, 30));

  QCoreApplication::sendEvent(view, &leave);
  view->AddZone();
  ASSERT_EQ(view->Zones.size(), 2u);
  EXPECT_EQ(view->Zones.back()->geometry().topLeft(), QPoint(0, 0));
}

// A zone added over others shows in front of them: it is stored as the
// topmost (slot 0, the first area of the exported map) and is still in
// front once the picture is shown again.
TEST_F(PictureViewTest, AnAddedZoneStaysInFrontOnceStoredAndShownAgain) {
  TAEHoggetto* instance = pictureInstance(doc, pngPicture(doc, 300, 200));
  WriteZoneTable(instance->Record(), {MakeZoneEntry(std::nullopt, QRect(0, 0, 100, 100)),
                                      MakeZoneEntry(std::nullopt, QRect(50, 50, 100, 100))});
  TMyyImage* view = showInline(instance);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->Zones.size(), 2u);
  view->LastClickX = 60;
  view->LastClickY = 60;
  view->AddZone();
  ASSERT_EQ(view->Zones.size(), 3u);
  TMyyZona* added = view->Zones.back();
  EXPECT_EQ(added->geometry(), QRect(60, 60, 30, 30));
  EXPECT_EQ(view->childAt(QPoint(70, 70)), added);

  const std::vector<ZoneSlot> stored = storedZones(view);
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored.back().Slot, 0);
  EXPECT_EQ(stored.back().Entry.Left, 60);
  EXPECT_EQ(added->ZoneId, 0);

  view->ApplyObject();
  ASSERT_EQ(view->Zones.size(), 3u);
  EXPECT_EQ(view->Zones.back()->geometry(), QRect(60, 60, 30, 30));
  EXPECT_EQ(view->childAt(QPoint(70, 70)), view->Zones.back().data());
}

TEST_F(PictureViewTest, ZoneSentToBackTakesTheHighestSlotAndComesBackBottommost) {
  TAEHoggetto* instance = pictureInstance(doc, pngPicture(doc, 300, 200));
  WriteZoneTable(instance->Record(), {MakeZoneEntry(std::nullopt, QRect(0, 0, 10, 10)),
                                      MakeZoneEntry(std::nullopt, QRect(20, 0, 10, 10)),
                                      MakeZoneEntry(std::nullopt, QRect(40, 0, 10, 10))});
  TMyyImage* view = showInline(instance);
  ASSERT_EQ(view->Zones.size(), 3u);
  TMyyZona* top = view->Zones.back();
  ASSERT_EQ(top->geometry().x(), 40);
  frameSet->window()->show();
  top->setFocus();
  ASSERT_TRUE(top->hasFocus());
  top->SetSelected(true);
  top->MoveToBack();

  const std::vector<ZoneSlot> stored = storedZones(view);
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored.front().Slot, 2);
  EXPECT_EQ(stored.front().Entry.Left, 40);
  EXPECT_EQ(top->ZoneId, 2);

  view->ApplyObject();
  ASSERT_EQ(view->Zones.size(), 3u);
  EXPECT_EQ(view->Zones.front()->geometry().x(), 40);
  EXPECT_EQ(view->Zones.back()->geometry().x(), 20);
}

TEST_F(PictureViewTest, TheReaderNeverCommitsADraggedSize) {
  ScopedProgramRole reader(ProgramRole::Reader);
  TAEHoggetto* instance = pictureInstance(doc, pngPicture(doc, 200, 100));
  TMyyImage* view = showInline(instance);
  ASSERT_NE(view, nullptr);
  view->BeforeResize();
  view->resize(400, 100);
  view->AfterResize();
  EXPECT_EQ(view->DocObject->Record().i16(rec::instance::Width19), 200);
  EXPECT_EQ(view->DocObject->Record().i16(rec::instance::Height21), 100);
  EXPECT_TRUE(aeh::UndoList(doc).UndoCaptions().isEmpty());
}

// The reader shows what a page names, deleted objects too, and a marker of
// an object the document lacks stays text; nothing of it fails.
TEST_F(PictureViewTest, TheReaderShowsADeletedPictureInstanceAndPassesAMissingOne) {
  ScopedProgramRole reader(ProgramRole::Reader);
  TAEHoggetto* gone = pictureInstance(doc, pngPicture(doc, 40, 30));
  const ObjectRef missing = MakeRef(gone->KindByte(), 77);
  gone->SetSubtype(0);
  ASSERT_TRUE(gone->IsDeleted());
  show(page("a " + marker(gone->GetRef()) + " b " + marker(missing) + " c"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(viewsIn(box).size(), 1u);
  frameSet->ClosePage();
}

// Copying the picture stores its zones into the object first in the author;
// the reader leaves the object as it was loaded.
TEST_F(PictureViewTest, CopyingThePictureStoresItsStateOnlyInTheAuthor) {
  for (const ProgramRole role : {ProgramRole::Author, ProgramRole::Reader}) {
    SCOPED_TRACE(role == ProgramRole::Reader ? "reader" : "author");
    ScopedProgramRole scope(role);
    TAEHoggetto* instance = pictureInstance(doc, pngPicture(doc, 300, 200));
    TMyyImage* view = showInline(instance);
    ASSERT_NE(view, nullptr);
    view->AddZone();
    ASSERT_EQ(view->Zones.size(), 1u);
    view->Zones.front()->SetSelected(false);
    view->CopyToClipboard();
    EXPECT_FALSE(QoClipboard().HasFormat(ClipFmtZone));
    EXPECT_EQ(ReadZoneTable(view->DocObject->Record()).size(), role == ProgramRole::Reader ? 0u : 1u);
  }
}

TEST_F(PictureViewTest, ResizingThePictureScalesItsZones) {
  TAEHoggetto* instance = pictureInstance(doc, pngPicture(doc, 200, 100));
  WriteZoneTable(instance->Record(), {MakeZoneEntry(std::nullopt, QRect(10, 20, 30, 40))});
  TMyyImage* view = showInline(instance);
  ASSERT_EQ(view->Zones.size(), 1u);
  view->BeforeResize();
  view->resize(400, 100);
  view->AfterResize();
  EXPECT_EQ(view->Zones.front()->geometry(), QRect(20, 20, 60, 40));
  EXPECT_EQ(view->DocObject->Record().i16(rec::instance::Width19), 400);
  EXPECT_EQ(view->DocObject->Record().i16(rec::instance::Height21), 100);

  // Undone, the picture and its zone are as they were.
  EXPECT_EQ(aeh::UndoList(doc).UndoCaptions(), QStringList{QStringLiteral("Dimensiona immagine")});
  aeh::UndoList(doc).Undo();
  auto* again = firstView<TMyyImage>(box);
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->Zones.size(), 1u);
  EXPECT_EQ(again->Zones.front()->geometry(), QRect(10, 20, 30, 40));
  EXPECT_EQ(again->DocObject->Record().i16(rec::instance::Width19), 200);
}

// The caret stands on the line as it is now when the text takes the focus
// back after the picture on that line changed its height (an undo of its
// resize lays the line out again without touching the caret), not where the
// taller line had it.
TEST_F(PictureViewTest, TheCaretShownAfterThePicturesLineChangedStandsOnTheLine) {
  TMyyImage* view = showInline(pictureInstance(doc, pngPicture(doc, 200, 100)));
  view->BeforeResize();
  view->resize(400, 300);
  view->AfterResize();
  box->PlaceCaret({0, 2});
  ASSERT_GE(box->CaretPos.height, 300);
  ASSERT_NE(aeh::UndoList(doc).Undo(), nullptr);
  const TAEHTextPos line = box->Resolved({0, 2});
  ASSERT_LT(line.height, 300);
  box->setFocus();
  ASSERT_TRUE(box->hasFocus());
  EXPECT_TRUE(box->Caret.Shown);
  EXPECT_EQ(box->Caret.TextPos.top, line.top);
  EXPECT_EQ(box->Caret.TextPos.height, line.height);
}

// A size set in the picture's properties (its record changed, then the view
// refreshed) or by the 50% and 100% commands moves the zones with the
// picture, as dragging its handles does.
TEST_F(PictureViewTest, ZonesFollowASizeSetWithoutTheMouse) {
  TAEHoggetto* instance = pictureInstance(doc, pngPicture(doc, 200, 100));
  WriteZoneTable(instance->Record(), {MakeZoneEntry(std::nullopt, QRect(10, 20, 30, 40))});
  TMyyImage* view = showInline(instance);
  ASSERT_EQ(view->Zones.size(), 1u);
  ObjectRecord& r = view->DocObject->Record();
  r.setI16(rec::instance::Width19, 400);
  r.setI16(rec::instance::Height21, 200);
  view->Refresh();
  EXPECT_EQ(view->size(), QSize(400, 200));
  EXPECT_EQ(view->Zones.front()->geometry(), QRect(20, 40, 60, 80));

  view->ScaleToPercent(50);
  EXPECT_EQ(view->Zones.front()->geometry(), QRect(5, 10, 15, 20));
  const std::vector<ZoneSlot> stored = storedZones(view);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].Entry.Bounds(), QRect(5, 10, 15, 20));

  // Shown at no size, the zones wait for the size the picture comes back to.
  r.setI16(rec::instance::Width19, 0);
  view->Refresh();
  view->ScaleToPercent(100);
  EXPECT_EQ(view->Zones.front()->geometry(), QRect(10, 20, 30, 40));
}

TEST_F(PictureViewTest, DeleteKeyRemovesAZoneAfterTheKeyAndUndoBringsItBackSelected) {
  TAEHoggetto* instance = pictureInstance(doc, pngPicture(doc, 300, 200));
  WriteZoneTable(instance->Record(), {MakeZoneEntry(std::nullopt, QRect(10, 10, 40, 40)),
                                      MakeZoneEntry(std::nullopt, QRect(100, 10, 40, 40))});
  TMyyImage* view = showInline(instance);
  ASSERT_EQ(view->Zones.size(), 2u);
  TMyyZona* zone = view->Zones.back();
  zone->SetSelected(true);
  frameSet->SetActiveControl(zone);
  frameSet->Modified = false;
  // The window follows the active control: its undo, the page's changed mark.
  std::vector<QObject*> selected;
  frameSet->OnSelectionChange = [&](QObject*, QObject* control) { selected.push_back(control); };
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QCoreApplication::sendEvent(zone, &del);
  EXPECT_EQ(view->Zones.size(), 2u);  // not while the key is handled
  deliverPosted();
  ASSERT_EQ(view->Zones.size(), 1u);
  EXPECT_EQ(view->Zones.front()->geometry().x(), 10);
  EXPECT_EQ(aeh::UndoList(doc).UndoCaptions(), QStringList{QStringLiteral("Cancella zona cliccabile")});
  // As the command that deletes the selected zone: the picture is the
  // active control again and the page is changed.
  EXPECT_EQ(frameSet->ActiveControl.data(), view);
  EXPECT_EQ(selected, std::vector<QObject*>{view});
  EXPECT_TRUE(frameSet->Modified);
  frameSet->OnSelectionChange = nullptr;

  QObject* restored = aeh::UndoList(doc).Undo();
  auto* again = firstView<TMyyImage>(box);
  ASSERT_EQ(again->Zones.size(), 2u);
  EXPECT_EQ(again->Zones.back()->geometry().x(), 100);
  EXPECT_EQ(restored, again->Zones.back().data());
}

TEST_F(PictureViewTest, TheMenuKeyOnAZoneShowsTheZonesMenu) {
  TAEHoggetto* instance = pictureInstance(doc, pngPicture(doc, 300, 200));
  WriteZoneTable(instance->Record(), {MakeZoneEntry(std::nullopt, QRect(10, 10, 40, 40))});
  TMyyImage* view = showInline(instance);
  ASSERT_EQ(view->Zones.size(), 1u);
  QMenu zoneMenu;
  QMenu pictureMenu;
  frameSet->PopupMapZone = &zoneMenu;
  view->PopupMenu = &pictureMenu;
  TMyyZona* zone = view->Zones.front();
  QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(1, 1), zone->mapToGlobal(QPoint(1, 1)));
  QKeyEvent shiftF10(QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier);
  for (QEvent* event : std::initializer_list<QEvent*>{&key, &shiftF10}) {
    QCoreApplication::sendEvent(zone, event);
    EXPECT_TRUE(zoneMenu.isVisible());
    EXPECT_FALSE(pictureMenu.isVisible());
    zoneMenu.hide();
    pictureMenu.hide();
  }
}

TEST_F(PictureViewTest, ScaleToPercentOfTheNaturalSize) {
  TMyyImage* view = showInline(pictureInstance(doc, pngPicture(doc, 300, 200)));
  view->ScaleToPercent(50);
  EXPECT_EQ(view->size(), QSize(150, 100));
  EXPECT_EQ(view->DocObject->Record().i16(rec::instance::Width19), 150);
  EXPECT_EQ(view->DocObject->Record().i16(rec::instance::Height21), 100);
  EXPECT_EQ(frameSet->ActiveControl.data(), view);
  view->ScaleToPercent(100);
  EXPECT_EQ(view->size(), QSize(300, 200));
}

TEST_F(PictureViewTest, FreePlacedPictureInPercentOfThePage) {
  TAEHoggetto* instance = freePlaced(50, true, 12, false);
  show(page(""));
  // The page is made 800 pixels wide inside.
  TAEHpage* pageView = frameSet->PageViews().front();
  frameSet->resize(frameSet->width() + 800 - pageView->ClientWidth(), frameSet->height());
  ASSERT_EQ(pageView->ClientWidth(), 800);
  box = show(addPage(doc, "<Z S0 f0 >" + marker(instance->GetRef()) + "<Z S0 >testo"));
  ASSERT_EQ(frameSet->PageViews().front()->FreeObjects.size(), 1u);
  auto* view = dynamic_cast<TMyyImage*>(frameSet->PageViews().front()->FreeObjects.front()->View());
  ASSERT_NE(view, nullptr);
  view->Refresh();
  EXPECT_TRUE(view->FreePlaced);
  EXPECT_EQ(view->pos(), QPoint(400, 12));

  view->move(200, 30);
  view->StoreToObject();
  const ObjectRecord& shown = view->DocObject->Record();
  EXPECT_EQ(shown.i32(rec::instance::Left), 50);  // a percentage is kept until a move ends
  EXPECT_EQ(shown.i32(rec::instance::Top), 30);
  view->MouseDown(Qt::LeftButton, 5, 5);
  view->MovingFree = true;
  view->MouseUp(Qt::LeftButton, 5, 5);
  EXPECT_EQ(shown.i32(rec::instance::Left), 25);
}

// A picture of the album replaced (or edited outside) while a page using it
// is shown: the pages laid out again show it at its new size, the
// free-placed use as well as the one in the text (which kept the old
// picture's size and look until the page was shown again).
TEST_F(PictureViewTest, PicturesShownFollowTheirAlbumPictureReplaced) {
  TAEHoggetto* picture = pngPicture(doc, 40, 30);
  TAEHoggetto* inText = pictureInstance(doc, picture);
  TAEHoggetto* placed = pictureInstance(doc, picture);
  placed->SetFloating(true);
  placed->Record().setU8(rec::instance::LeftPercent, 0);
  placed->Record().setU8(rec::instance::TopPercent, 0);
  placed->Record().setI32(rec::instance::Left, 60);
  placed->Record().setI32(rec::instance::Top, 12);
  box = show(addPage(doc, "<Z S0 f0 >" + marker(placed->GetRef()) + "<Z S0 >foto " + marker(inText->GetRef()) +
                              " fine"));
  TAEHpage* pageView = frameSet->PageViews().front();
  ASSERT_EQ(pageView->FreeObjects.size(), 1u);
  QPointer<TMyyImage> free = dynamic_cast<TMyyImage*>(pageView->FreeObjects.front()->View());
  QPointer<TMyyImage> shown = firstView<TMyyImage>(box);
  ASSERT_TRUE(free);
  ASSERT_TRUE(shown);
  ASSERT_EQ(free->DocObject->AuxObject(), picture);
  EXPECT_EQ(free->size(), QSize(40, 30));
  EXPECT_EQ(free->pos(), QPoint(60, 12));

  picture->ReplaceContent(*pngPicture(doc, 70, 50, "nuova.png"));
  frameSet->ReformatPages();
  ASSERT_TRUE(free);
  EXPECT_EQ(free->size(), QSize(70, 50));
  EXPECT_EQ(free->pos(), QPoint(60, 12));
  shown = firstView<TMyyImage>(box);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->size(), QSize(70, 50));
}

// A page that was not open while its picture was replaced by one of another
// size shows its zones over the same parts of the picture, as an open page
// does: they stayed at the old size's places.
TEST_F(PictureViewTest, ZonesOfAPictureReplacedWhileThePageWasClosedFollowItsNewSize) {
  TAEHoggetto* picture = pngPicture(doc, 40, 30);
  TAEHoggetto* instance = pictureInstance(doc, picture);
  WriteZoneTable(instance->Record(), {MakeZoneEntry(std::nullopt, QRect(4, 6, 10, 12))});
  picture->ReplaceContent(*pngPicture(doc, 80, 60, "nuova.png"));
  TMyyImage* view = showInline(instance);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->size(), QSize(80, 60));
  ASSERT_EQ(view->Zones.size(), 1u);
  EXPECT_EQ(view->Zones.front()->geometry(), QRect(8, 12, 20, 24));
}

// A place in percent follows the page when the window is resized, as the
// exported page's does: the picture stayed where the first size put it (past
// the right edge of a narrower window, over the text of a print preview).
TEST_F(PictureViewTest, APlaceInPercentFollowsThePageResized) {
  TAEHoggetto* instance = freePlaced(50, true, 10, true);
  box = show(addPage(doc, "<Z S0 f0 >" + marker(instance->GetRef()) + "<Z S0 >testo"));
  TAEHpage* pageView = frameSet->PageViews().front();
  ASSERT_EQ(pageView->FreeObjects.size(), 1u);
  auto* view = dynamic_cast<TMyyImage*>(pageView->FreeObjects.front()->View());
  ASSERT_NE(view, nullptr);
  for (const QSize size : {QSize(800, 500), QSize(600, 300), QSize(900, 400)}) {
    for (int i = 0; i < 3 && QSize(pageView->ClientWidth(), pageView->ClientHeight()) != size; ++i)
      frameSet->resize(frameSet->width() + size.width() - pageView->ClientWidth(),
                       frameSet->height() + size.height() - pageView->ClientHeight());
    ASSERT_EQ(QSize(pageView->ClientWidth(), pageView->ClientHeight()), size);
    EXPECT_EQ(view->pos(), QPoint(size.width() / 2, size.height() / 10));
  }
}

// Delete on a free-placed picture takes the picture off the page and
// nothing else, as one change that one undo step puts back where it stood.
TEST_F(PictureViewTest, DeleteOnAFreePlacedPictureIsOneChangeThatUndoPutsBack) {
  TAEHoggetto* instance = freePlaced(60, false, 12, false);
  box = show(addPage(doc, "<Z S0 f0 >" + marker(instance->GetRef()) + "<Z S0 >testo"));
  TAEHpage* pageView = frameSet->PageViews().front();
  ASSERT_EQ(pageView->FreeObjects.size(), 1u);
  QPointer<TMyyImage> view = dynamic_cast<TMyyImage*>(pageView->FreeObjects.front()->View());
  ASSERT_TRUE(view);
  EXPECT_EQ(view->pos(), QPoint(60, 12));
  const auto pageText = [&] {
    TAEHtesto* shown = box->PageInstance();
    box->StoreText(*shown);
    return shown->ContentBytes().toStdString();
  };
  const std::string before = pageText();
  const std::string text = box->Paragraphs.back()->Text;
  ASSERT_EQ(text, "testo");
  box->SetSelection({box->HeaderCount, 0}, {box->HeaderCount, 0});
  view->setFocus();

  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(view, &del);
  deliverPosted();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(view);
  EXPECT_TRUE(pageView->FreeObjects.empty());
  EXPECT_EQ(box->Paragraphs.back()->Text, "testo");
  EXPECT_EQ(pageText().rfind("<Z S0 f0 >", 0), std::string::npos);
  EXPECT_EQ(aeh::UndoList(doc).UndoCaptions(), QStringList{QStringLiteral("Cancella oggetto")});
  EXPECT_TRUE(script.boxes().empty());

  aeh::UndoList(doc).Undo();
  ASSERT_EQ(pageView->FreeObjects.size(), 1u);
  auto* again = dynamic_cast<TMyyImage*>(pageView->FreeObjects.front()->View());
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->FreePlaced);
  EXPECT_TRUE(again->isVisible());
  EXPECT_EQ(again->parentWidget(), box);
  EXPECT_EQ(again->pos(), QPoint(60, 12));
  EXPECT_EQ(box->Paragraphs.back()->Text, "testo");
  EXPECT_EQ(pageText(), before);
  EXPECT_FALSE(aeh::UndoList(doc).CanUndo());
}

// A free-placed picture dragged to a new place is one change: one undo step
// puts it back where it stood.
TEST_F(PictureViewTest, AMoveOfAFreePlacedPictureIsOneUndoStep) {
  TAEHoggetto* instance = freePlaced(60, false, 12, false);
  box = show(addPage(doc, "<Z S0 f0 >" + marker(instance->GetRef()) + "<Z S0 >testo"));
  TAEHpage* pageView = frameSet->PageViews().front();
  ASSERT_EQ(pageView->FreeObjects.size(), 1u);
  auto* view = dynamic_cast<TMyyImage*>(pageView->FreeObjects.front()->View());
  ASSERT_NE(view, nullptr);
  view->setFocus();
  view->MouseDown(Qt::LeftButton, 5, 5);
  view->MouseMove(15, 10);
  view->MouseMove(25, 35);
  view->MouseUp(Qt::LeftButton, 25, 35);
  EXPECT_EQ(view->pos(), QPoint(70, 37));  // from where the drag began
  EXPECT_EQ(aeh::UndoList(doc).UndoCaptions(), QStringList{QStringLiteral("Dimensiona immagine")});

  aeh::UndoList(doc).Undo();
  ASSERT_EQ(pageView->FreeObjects.size(), 1u);
  auto* again = dynamic_cast<TMyyImage*>(pageView->FreeObjects.front()->View());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->pos(), QPoint(60, 12));
  EXPECT_FALSE(aeh::UndoList(doc).CanUndo());
}

TEST_F(PictureViewTest, InlinePictureTakesTheLinkOfItsRunForHintAndClick) {
  TAEHoggetto* target = page("destinazione");
  target->SetName("Arrivo");
  TAEHoggetto* instance = pictureInstance(doc, pngPicture(doc, 60, 40));
  instance->Record().setStr(rec::instance::Name, 32, "N");
  TMyyImage* view = showInline(instance, "vai " + marker(target->GetRef()) + "qui ", " ora<%> fine");
  ASSERT_NE(view, nullptr);
  TAEHoggetto* link = view->GetImageLink();
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->GetRef(), target->GetRef());
  // The mouse hint is the short one ("S - N"); the long one after "|" is not
  // shown.
  EXPECT_EQ(view->toolTip(), QStringLiteral("Arrivo - N"));

  view->SetImageLink(nullptr);
  ASSERT_EQ(script.boxes().size(), 1u);
  EXPECT_EQ(script.boxes().front().text, QStringLiteral("Not implemented still..."));

  std::vector<TAEHoggetto*> followed;
  frameSet->SetAutoJump(false);
  frameSet->OnDoLink = [&](QObject*, QObject*, TAEHoggetto* linked) { followed.push_back(linked); };
  frameSet->SetReadOnly(true);
  view = firstView<TMyyImage>(box);
  view->ReadModeClick();
  deliverPosted();
  ASSERT_EQ(followed.size(), 1u);
  EXPECT_EQ(followed.front()->GetRef(), target->GetRef());
}

TEST_F(PictureViewTest, ZoneCopiedAndPastedThroughTheFrameSet) {
  TAEHoggetto* target = page("destinazione");
  TAEHoggetto* instance = pictureInstance(doc, pngPicture(doc, 300, 200));
  WriteZoneTable(instance->Record(), {MakeZoneEntry(target->GetRef(), QRect(10, 20, 50, 60))});
  TMyyImage* view = showInline(instance);
  TMyyZona* zone = view->Zones.front();
  zone->SetSelected(true);
  frameSet->SetActiveControl(zone);
  frameSet->CopyToClipboard();
  EXPECT_TRUE(QoClipboard().HasFormat(ClipFmtZone));

  frameSet->PasteFromClipboard();
  ASSERT_EQ(view->Zones.size(), 2u);
  TMyyZona* pasted = view->Zones.back();
  EXPECT_EQ(pasted->geometry(), QRect(15, 25, 50, 60));
  ASSERT_NE(pasted->LinkTarget(), nullptr);
  EXPECT_EQ(pasted->LinkTarget()->GetRef(), target->GetRef());

  // Cut: the zone goes to the clipboard and leaves the picture.
  pasted->SetSelected(true);
  frameSet->SetActiveControl(pasted);
  frameSet->CutToClipboard();
  EXPECT_EQ(view->Zones.size(), 1u);

  // A paste that would make a thirty-first zone is refused like an added one.
  for (int i = 1; i < MaxZones; ++i) view->AddZone();
  ASSERT_EQ(view->Zones.size(), static_cast<std::size_t>(MaxZones));
  view->PasteFromClipboard();
  EXPECT_EQ(view->Zones.size(), static_cast<std::size_t>(MaxZones));
  ASSERT_EQ(script.boxes().size(), 1u);
}

// A zone copied from a larger picture lands on a smaller one where an added
// zone would: pulled inside the picture, where the author sees and reaches
// it, instead of past its edge out of sight.
TEST_F(PictureViewTest, AZonePastedPastThePicturesEdgeIsPulledInside) {
  TAEHoggetto* target = page("destinazione");
  TMyyImage* view = showInline(pictureInstance(doc, pngPicture(doc, 100, 50)));
  struct Case {
    QRect copied, pasted;
  };
  for (const Case& c : {Case{QRect(250, 150, 40, 40), QRect(90, 40, 40, 40)},
                        Case{QRect(10, 150, 40, 40), QRect(15, 40, 40, 40)},
                        Case{QRect(20, 10, 40, 20), QRect(25, 15, 40, 20)}}) {
    TQoClipboard& clipboard = QoClipboard();
    clipboard.Open();
    clipboard.PutStream(ClipFmtZone, ZoneClipData(MakeZoneEntry(target->GetRef(), c.copied)));
    clipboard.Close();
    view->PasteFromClipboard();
    ASSERT_FALSE(view->Zones.empty());
    EXPECT_EQ(view->Zones.back()->geometry(), c.pasted) << c.copied.x() << "," << c.copied.y();
  }
}

// A zone linked to an internet address is pasted on a picture of another
// page with that address: the page's own links are numbered page by page, so
// the number the zone carried named whatever link the other page has there
// (or none, and the link was lost).
TEST_F(PictureViewTest, AZoneLinkedToAnAddressKeepsItOnAnotherPage) {
  TAEHoggetto* wanted = TAEHoggetto::RegisterInSet(aeh::NewLinkObject(doc, "http://example.org/blu"));
  TAEHoggetto* other = TAEHoggetto::RegisterInSet(aeh::NewLinkObject(doc, "http://example.org/altro"));
  ASSERT_TRUE(wanted && other);
  TAEHoggetto* copied = pictureInstance(doc, pngPicture(doc, 300, 200));
  WriteZoneTable(copied->Record(), {MakeZoneEntry(wanted->GetRef(), QRect(10, 20, 50, 60))});
  TAEHoggetto* pastedOn = pictureInstance(doc, pngPicture(doc, 300, 200));
  const TAEHoggetto* second = page("vai " + marker(other->GetRef()) + "qui<%> e " + marker(pastedOn->GetRef()) + " fine");

  TMyyImage* view = showInline(copied);
  ASSERT_EQ(view->Zones.size(), 1u);
  TMyyZona* zone = view->Zones.front();
  ASSERT_NE(zone->LinkTarget(), nullptr);
  ASSERT_EQ(zone->LinkTarget()->GetName(), "http://example.org/blu");
  zone->SetSelected(true);
  frameSet->SetActiveControl(zone);
  frameSet->CopyToClipboard();

  show(second);
  TMyyImage* target = firstView<TMyyImage>(box);
  ASSERT_NE(target, nullptr);
  target->PasteFromClipboard();
  ASSERT_EQ(target->Zones.size(), 1u);
  TAEHoggetto* link = target->Zones.front()->LinkTarget();
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->GetName(), "http://example.org/blu");
}

// A zone linked to a page, pasted on a picture of another hypertext, leads to
// that page of the hypertext it was copied from, not to the page the other
// one has in the same place; pasted in its own hypertext it leads to the page.
TEST_F(PictureViewTest, AZoneLinkedToAPageLeadsToThePageOfItsOwnHypertext) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString own = dir.filePath(QStringLiteral("fonte.aeh"));
  aeh::SetAEHFileNameField(doc, own);
  TAEHoggetto* arrival = page("arrivo");
  TAEHoggetto* copied = pictureInstance(doc, pngPicture(doc, 300, 200));
  WriteZoneTable(copied->Record(), {MakeZoneEntry(arrival->GetRef(), QRect(10, 20, 50, 60))});
  TAEHoggetto* pastedOn = pictureInstance(doc, pngPicture(doc, 300, 200));
  const TAEHoggetto* second = page("e " + marker(pastedOn->GetRef()) + " fine");

  TMyyImage* view = showInline(copied);
  ASSERT_EQ(view->Zones.size(), 1u);
  TMyyZona* zone = view->Zones.front();
  ASSERT_EQ(zone->LinkTarget(), arrival);
  zone->SetSelected(true);
  frameSet->SetActiveControl(zone);
  frameSet->CopyToClipboard();

  show(second);
  TMyyImage* target = firstView<TMyyImage>(box);
  ASSERT_NE(target, nullptr);
  target->PasteFromClipboard();
  ASSERT_EQ(target->Zones.size(), 1u);
  EXPECT_EQ(target->Zones.back()->LinkTarget(), arrival);

  // The same page shown as a page of another hypertext file.
  aeh::SetAEHFileNameField(doc, dir.filePath(QStringLiteral("altro.aeh")));
  target->PasteFromClipboard();
  ASSERT_EQ(target->Zones.size(), 2u);
  const TAEHoggetto* link = target->Zones.back()->LinkTarget();
  ASSERT_NE(link, nullptr);
  ASSERT_EQ(link->Kind(), TOggettiHel::internetLink);
  const HypertextAddressParts parts = SplitHypertextAddress(QString::fromStdString(link->GetName()));
  EXPECT_TRUE(parts.IsHypertext) << link->GetName();
  EXPECT_EQ(MapStoredPath(parts.File, dir.path()), QDir::cleanPath(own));
  EXPECT_EQ(HypertextPageIndex(parts.PageText), arrival->Index());
}

// A picture selected while the mouse shows its mouse-over picture shows its
// own picture again: selected, no leave of the mouse takes the other away,
// so the author drew zones on the mouse-over picture, and it stayed on the
// page after the picture was left.
TEST_F(PictureViewTest, SelectingAPictureEndsItsMouseOverPicture) {
  TAEHoggetto* instance = pictureInstance(doc, pngPicture(doc, 60, 40));
  TAEHoggetto* rollover = pngPicture(doc, 60, 40, "sopra.png");
  instance->Record().setI32(rec::instance::Rollover, rollover->Index());
  TMyyImage* view = showInline(instance);
  TAEHpicture* own = view->ShownPicture();
  ASSERT_NE(own, nullptr);
  view->Hovering = true;
  ASSERT_NE(view->ShownPicture(), own);
  view->SetSelected(true);
  EXPECT_FALSE(view->Hovering);
  EXPECT_EQ(view->ShownPicture(), own);
  view->SetSelected(false);
  EXPECT_EQ(view->ShownPicture(), own);
}

TEST_F(PictureViewTest, APictureOfAnyFormatPastedOnAPictureGoesToTheOwner) {
  TAEHoggetto* instance = pictureInstance(doc, pngPicture(doc, 30, 20));
  TMyyImage* view = showInline(instance);
  std::vector<TAEHoggetto*> asked;
  frameSet->OnImageFromClip = [&](QObject*, QObject*, TAEHoggetto*& object) { asked.push_back(object); };
  QByteArray png;
  {
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    QImage(3, 3, QImage::Format_RGB32).save(&out, "PNG");
  }
  const std::pair<const char*, QByteArray> formats[] = {{"image/png", png},
                                                        {"image/x-emf", metafile_fixtures::shapesEmf()},
                                                        {"image/x-wmf", metafile_fixtures::mappedWmf()},
                                                        {"text/plain", "testo"}};
  for (const auto& [format, bytes] : formats) {
    SCOPED_TRACE(format);
    asked.clear();
    QoClipboard().PutStream(QString::fromLatin1(format), bytes);
    view->PasteFromClipboard();
    EXPECT_EQ(asked, QByteArray(format).startsWith("image/") ? std::vector<TAEHoggetto*>{view->DocObject}
                                                             : std::vector<TAEHoggetto*>{});
  }
}

// A GIF of 35 bytes whose logical screen is width x height pixels (up to
// 65,535 x 65,535: 17 GB drawn) and holds one pixel, on a picture object
// of 300 x 100.
TAEHoggetto* wideScreenGif(TAEHset& doc, int n, int width, int height) {
  QByteArray gif("GIF89a", 6);
  for (int v : {width, height}) gif.append(static_cast<char>(v & 0xFF)).append(static_cast<char>(v >> 8));
  gif += QByteArray("\x80\0\0", 3);                                 // a global table of 2 colours
  gif += QByteArray("\0\0\0\xFF\xFF\xFF", 6);                       // black, white
  gif += QByteArray("\x2C\0\0\0\0\x01\0\x01\0\0", 10);             // one pixel in the corner
  gif += QByteArray("\x02\x02\x4C\x01\0\x3B", 6);                    // its code, the trailer
  auto picture = std::make_unique<TAEHoggetto>();
  picture->SetKind(TOggettiHel::immagine);
  picture->SetDocument(&doc);
  picture->Clear();
  picture->InitDefaults();
  picture->SetFileName(std::string("larga").append(std::to_string(n)).append(".gif"));
  picture->SetContent(gif);
  picture->Record().setI32(rec::picture::DataSize, static_cast<std::int32_t>(gif.size()));
  picture->Record().setI16(rec::picture::Width, 300);
  picture->Record().setI16(rec::picture::Height, 100);
  return TAEHoggetto::RegisterInSet(std::move(picture));
}

// A placeholder as large as its picture (3,000 x 2,000 pixels) shows its
// message at its corner, where the page shows it, not in its middle.
TEST_F(PictureViewTest, ALargePlaceholderShowsItsMessageAtItsCorner) {
  aeh::SetPictureLimits(doc, 20, std::int64_t{512} << 20, std::int64_t{1} << 20);
  TAEHoggetto* picture = wideScreenGif(doc, 0, 3000, 2000);
  picture->Record().setI16(rec::picture::Width, 3000);
  picture->Record().setI16(rec::picture::Height, 2000);
  show(page(marker(pictureInstance(doc, picture)->GetRef())));
  const std::vector<TMyyVisual*> views = viewsIn(frameSet->MainPageBox());
  ASSERT_EQ(views.size(), 1u);
  auto* image = qobject_cast<TMyyImage*>(views[0]);
  ASSERT_NE(image, nullptr);
  const QImage drawn = painted(*image);
  ASSERT_NE(image->ShownPicture(), nullptr);
  ASSERT_TRUE(image->ShownPicture()->TooLarge());
  ASSERT_EQ(drawn.size(), QSize(3000, 2000));
  const QColor text = image->palette().color(QPalette::Text);
  int inked = 0;
  for (int y = 4; y < 40; ++y)
    for (int x = 4; x < 400; ++x)
      if (drawn.pixelColor(x, y) == text) ++inked;
  EXPECT_GT(inked, 0);
}

// Four pictures of 8 MB each (drawn) on a page that may take 20 MB: the page
// decodes two and shows the others as placeholders that say why; painting
// the page again decodes nothing more.
TEST_F(PictureViewTest, APageDecodesWhatItsPicturesMayTakeAndShowsTheRestAsPlaceholders) {
  // The cache as a new document has it (20 pictures, 512 MB); the page 20 MB.
  constexpr std::int64_t pageBytes = std::int64_t{20} << 20;
  aeh::SetPictureLimits(doc, 20, std::int64_t{512} << 20, pageBytes);
  std::string text;
  for (int n = 0; n < 4; ++n) text += marker(pictureInstance(doc, wideScreenGif(doc, n, 2000, 1000))->GetRef()) + " ";
  show(page(text));
  painted(*frameSet->MainPageBox());
  const std::vector<TMyyVisual*> views = viewsIn(frameSet->MainPageBox());
  ASSERT_EQ(views.size(), 4u);
  std::vector<const TAEHpicture*> shown;
  for (TMyyVisual* view : views) {
    auto* image = qobject_cast<TMyyImage*>(view);
    ASSERT_NE(image, nullptr);
    painted(*image);
    shown.push_back(image->ShownPicture());
    ASSERT_NE(shown.back(), nullptr);
  }
  EXPECT_EQ(aeh::CachedPictureCount(doc), 2);
  EXPECT_LE(aeh::CachedPictureBytes(doc), pageBytes);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(shown[i]->empty(), i >= 2);
    EXPECT_EQ(shown[i]->TooLargeMessage(),
              i < 2 ? QString()
                    : QStringLiteral("Immagine non mostrata (2000 x 1000 pixel): le immagini di questa pagina "
                                     "sono troppo grandi insieme"));
  }
  // The placeholder is drawn: a frame around the message, where the page is white.
  const QImage placeholder = painted(*qobject_cast<TMyyImage*>(views[3]));
  EXPECT_NE(placeholder.pixelColor(0, 0), placeholder.pixelColor(placeholder.width() / 2, 2));

  painted(*frameSet->MainPageBox());
  for (std::size_t i = 0; i < views.size(); ++i)
    EXPECT_EQ(qobject_cast<TMyyImage*>(views[i])->ShownPicture(), shown[i]);
  EXPECT_EQ(aeh::CachedPictureCount(doc), 2);
}

TEST_F(PictureViewTest, OnlyAGifOfSeveralFramesAnimatesAndOnlyInReadMode) {
  TAEHoggetto* still = pictureInstance(doc, gifPicture(doc, 1));
  TAEHoggetto* moving = pictureInstance(doc, gifPicture(doc, 3));
  show(page("a " + marker(still->GetRef()) + " b " + marker(moving->GetRef())));
  frameSet->SetReadOnly(true);
  frameSet->window()->show();
  std::vector<TMyyVisual*> views = viewsIn(frameSet->MainPageBox());
  ASSERT_EQ(views.size(), 2u);
  auto* stillView = qobject_cast<TMyyImage*>(views[0]);
  auto* movingView = qobject_cast<TMyyImage*>(views[1]);
  ASSERT_TRUE(stillView && movingView);
  painted(*frameSet->MainPageBox());
  stillView->repaint();
  movingView->repaint();
  EXPECT_EQ(stillView->Painter(), nullptr);
  ASSERT_NE(movingView->Painter(), nullptr);
  EXPECT_TRUE(movingView->Painter()->running());
  // The frame shown is drawn: a step shows the next one.
  const QImage first = painted(*movingView);
  movingView->Painter()->step();
  EXPECT_NE(painted(*movingView), first);

  frameSet->SetReadOnly(false);
  movingView = qobject_cast<TMyyImage*>(viewsIn(frameSet->MainPageBox())[1]);
  EXPECT_EQ(movingView->Painter(), nullptr);
}

} // namespace
