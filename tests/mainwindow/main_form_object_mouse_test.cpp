// The mouse on the objects of a page, through the window as the window
// system hands it over: the selection handles of every kind of object view
// and of clickable zones dragged, the columns of tables dragged at their
// header, and each view pressed, dragged, clicked twice and asked for its
// menu. A crash here loses the author's work since the last save; the
// sanitizer build turns every freed widget still used into a failure.

#include "dialogs/links/widgets/image_chooser.h"
#include "document/widgets/object_list_view.h"
#include "editor/page_control_globals.h"
#include "editor/widgets/object_views/object_view.h"
#include "editor/widgets/object_views/picture_view.h"
#include "editor/widgets/object_views/table_view.h"
#include "editor/widgets/text_box/drag_border.h"
#include "main_form_fixture.h"
#include "window_mouse.h"

#include <QAction>
#include <QDialog>
#include <QTimer>
#include <map>
#include <optional>
#include <set>

namespace {

using namespace main_form_testing;

// Where a handle moves when dragged outwards, by kind (1 top-left ... 8 right).
QPoint outwards(int kind) {
  static const QPoint steps[] = {{-15, -15}, {15, -15}, {-15, 15}, {15, 15}, {0, -15}, {0, 15}, {-15, 0}, {15, 0}};
  return steps[kind - 1];
}

class ObjectMouseTest : public MainFormFixture {
 protected:
  void SetUp() override {
    MainFormFixture::SetUp();
    startSize = QSize(1000, 800);
    // A dialog that a double click opens is closed at once, and so is a menu
    // that would wait for a choice.
    watchdog.setInterval(20);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
    });
    watchdog.start();
  }

  // The pop-up menus a right click showed, closed.
  void closeMenus() {
    for (int i = 0; i < 10; ++i) {
      QWidget* popup = QApplication::activePopupWidget();
      if (!popup) break;
      popup->close();
      settle();
    }
  }

  // The page painted, so that every view stands at its place.
  static void paint(TMainForm& form) {
    settle();
    form.grab();
    settle();
  }

  // The author's steps: a picture (Ctrl+G) put in the page of a new
  // hypertext, and "Aggiungi zona". The picture, or nullptr.
  TMyyImage* pictureWithZone(TMainForm& form) {
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(QColor(20, 120, 200));
    const QString path = folder.filePath(QStringLiteral("blu.png"));
    if (!image.save(path) || !aeh::ImportImage(*form.mainAEHset, path)) return nullptr;
    form.ImageChooserHook = [](TFimmagini& chooser) {
      chooser.FormShow();
      chooser.AEHListViewImg->selectAll();
      chooser.BOkClick();
      return chooser.result();
    };
    QTest::keyClick(box(form), Qt::Key_G, Qt::ControlModifier);
    settle();
    auto* picture = form.Editor->findChild<TMyyImage*>();
    QAction* addZone = form.findChild<QAction*>(QStringLiteral("AddClickZone"));
    if (!picture || !addZone) return nullptr;
    addZone->trigger();
    settle();
    return picture;
  }

  QTimer watchdog;
};

// --- a clickable zone's corner dragged ----------------------------------------------------------

// The author's steps: a new hypertext, a picture (Ctrl+G), "Aggiungi zona",
// the zone's bottom-right handle pressed, moved 120 pixels in steps and
// released. The press once handed the focus to the picture, the zone let go
// of its selection and freed its handles, and the press went on to the freed
// handle.
TEST_F(ObjectMouseTest, AZoneCornerDraggedResizesTheZoneWhichStaysSelected) {
  auto form = start();
  TMyyImage* picture = pictureWithZone(*form);
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->Zones.size(), 1u);
  const QPointer<TMyyZona> zone = picture->Zones[0].data();
  ASSERT_EQ(form->Editor->ActiveControl.data(), zone.data());
  const QRect before = zone->geometry();
  TDragBorder* corner = zone->HandleGroup->Handle(4);
  ASSERT_TRUE(corner && corner->isVisible());

  WindowMouse mouse(*form);
  mouse.drag(mouse.centre(*corner), QPoint(20, 20));
  settle();

  ASSERT_FALSE(zone.isNull());
  ASSERT_EQ(picture->Zones.size(), 1u);
  EXPECT_EQ(zone->geometry(), QRect(before.topLeft(), before.size() + QSize(120, 120)));
  EXPECT_EQ(form->Editor->ActiveControl.data(), zone.data());
  EXPECT_TRUE(zone->Selected);
  ASSERT_NE(zone->HandleGroup->Handle(4), nullptr);
  EXPECT_TRUE(zone->HandleGroup->Handle(4)->isVisible());
  EXPECT_FALSE(ResizeInProgress);
  EXPECT_TRUE(script.boxes().empty());
}

// --- a clickable zone's menu ------------------------------------------------------------------

// The author clicks the text, then right-clicks a zone of the picture: the
// zone's menu offers the zone's own link items. They were disabled: the
// picture was the active control, and the menu opening deselected the zone.
TEST_F(ObjectMouseTest, TheMenuOfAZoneNotSelectedOffersItsLinkItems) {
  auto form = start();
  TMyyImage* picture = pictureWithZone(*form);
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->Zones.size(), 1u);
  const QPointer<TMyyZona> zone = picture->Zones[0].data();
  paint(*form);
  watchdog.stop();
  WindowMouse mouse(*form);
  TAEHbox* text = box(*form);
  mouse.click(mouse.at(*text, QPoint(text->width() - 20, text->height() - 20)));
  settle();
  ASSERT_NE(form->Editor->ActiveControl.data(), zone.data());

  mouse.click(mouse.centre(*zone), Qt::RightButton);
  ASSERT_TRUE(form->PopupMenuZona->isVisible());
  for (const char* name : {"DefCollZone", "DefCollSpecZone"}) {
    QAction* item = form->PopupMenuZona->findChild<QAction*>(QString::fromLatin1(name));
    ASSERT_NE(item, nullptr) << name;
    EXPECT_TRUE(item->isEnabled()) << name;
  }
  EXPECT_EQ(form->Editor->ActiveControl.data(), zone.data());
  closeMenus();
}

// --- every object view, zone and table under the mouse ------------------------------------------

// What one case does to its control.
enum class Act { Handle, Click, Drag, DoubleClick, ContextMenu, ColumnEdge };
struct MouseCase {
  Act act;
  int kind = 0;          // the handle (1 top-left ... 8 right)
  bool inText = false;   // the handles of an object selected in its text (silver)
};

std::string describe(const MouseCase& c) {
  switch (c.act) {
    case Act::Handle: return std::string(c.inText ? "handle (in text) " : "handle ") + std::to_string(c.kind);
    case Act::Click: return "click";
    case Act::Drag: return "drag";
    case Act::DoubleClick: return "double click";
    case Act::ContextMenu: return "context menu";
    case Act::ColumnEdge: return "column edge";
  }
  return {};
}

// The cases of a control: its handles as it shows them (clicked, a table's
// cell clicked; selected in its text, as "Seleziona tabella" does for a
// table, unless it has no character there), then a table's column edge and
// the mouse on the control itself (a table's on a cell), the drag last.
std::vector<MouseCase> casesFor(const std::string& kind, bool zone, bool freePlaced) {
  const bool table = kind == "TMyyTable";
  std::vector<MouseCase> cases;
  for (const bool inText : {false, true}) {
    if (inText && (zone || freePlaced)) continue;
    for (int handle = 1; handle <= 8; ++handle) cases.push_back({Act::Handle, handle, inText});
  }
  if (table) cases.push_back({Act::ColumnEdge});
  for (const Act act : {Act::Click, Act::ContextMenu, Act::DoubleClick, Act::Drag}) cases.push_back({act});
  return cases;
}

// One control of the page: an object's view or a table, by its class and its
// place among the shown controls of that class (a view comes and goes with
// the layouts, an object dragged in its text is a new object), or a zone of
// such a picture.
struct Target {
  std::string kind;
  int ordinal = 0;
  int zone = -1;  // the zone's index in its picture's list
  bool freePlaced = false;
  std::string name() const {
    return kind + " " + std::to_string(ordinal) + (zone >= 0 ? " zone " + std::to_string(zone) : std::string());
  }
};

// The shown object views and tables of the window's pages, by class.
std::map<std::string, std::vector<QWidget*>> shownControls(TMainForm& form) {
  std::map<std::string, std::vector<QWidget*>> found;
  for (QWidget* widget : form.Editor->findChildren<QWidget*>()) {
    const bool control = qobject_cast<TMyyVisual*>(widget) || qobject_cast<TMyyTable*>(widget);
    if (!control || !widget->isVisible() || widget->window() != &form) continue;
    const QRect inWindow(widget->mapTo(&form, QPoint(0, 0)), widget->size());
    if (form.rect().contains(inWindow.center())) found[widget->metaObject()->className()].push_back(widget);
  }
  return found;
}

class ObjectMouseTable : public ObjectMouseTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // The control a target stands for now; nullptr when there is none.
  static QWidget* resolve(TMainForm& form, const Target& target) {
    const auto controls = shownControls(form);
    const auto kind = controls.find(target.kind);
    if (kind == controls.end() || target.ordinal >= static_cast<int>(kind->second.size())) return nullptr;
    QWidget* control = kind->second[static_cast<std::size_t>(target.ordinal)];
    if (target.zone < 0) return control;
    auto* picture = qobject_cast<TMyyImage*>(control);
    if (!picture || target.zone >= static_cast<int>(picture->Zones.size())) return nullptr;
    TMyyZona* zone = picture->Zones[static_cast<std::size_t>(target.zone)].data();
    return zone && zone->isVisible() ? zone : nullptr;
  }

  // A point of the control that the window hands to it (or to one of its
  // children): a control may lie partly under another, or under the
  // window's bars; nullopt when there is none.
  static std::optional<QPoint> pointOn(TMainForm& form, WindowMouse& mouse, QWidget& control) {
    std::vector<QPoint> points{control.rect().center(), QPoint(3, 3)};
    const int stepX = std::max(1, control.width() / 8), stepY = std::max(1, control.height() / 8);
    for (int y = 0; y < control.height(); y += stepY)
      for (int x = 0; x < control.width(); x += stepX) points.emplace_back(x, y);
    for (const QPoint& p : points) {
      const QPoint inWindow = control.mapTo(&form, p);
      QWidget* hit = form.childAt(inWindow);
      if (hit && (hit == &control || control.isAncestorOf(hit)) && mouse.at(control, p) == inWindow) return inWindow;
    }
    return std::nullopt;
  }

  // The control's handles shown: clicked (white handles), or its object
  // selected in its text (silver). False when the control shows none.
  bool showHandles(TMainForm& form, WindowMouse& mouse, QWidget* control, bool inText) {
    auto* drag = qobject_cast<TDragCustomControl*>(control);
    if (!drag || !drag->HandleGroup) return false;
    if (inText) {
      if (auto* table = qobject_cast<TMyyTable*>(control)) {
        auto* parent = qobject_cast<TAEHbox*>(table->parentWidget());
        if (parent) parent->SelectObjectView(table);
      } else if (auto* view = qobject_cast<TMyyVisual*>(control)) {
        SelectObjectInText(view);
      }
    } else if (const std::optional<QPoint> on = pointOn(form, mouse, *control)) {
      mouse.click(*on);
    } else {
      return false;
    }
    paint(form);
    const bool shown = inText ? drag->HandleGroup->ShowInactive() : drag->HandleGroup->ShowActive();
    return shown && drag->HandleGroup->HasHandles();
  }

  // False when the control or the part the case needs is not there to be
  // reached.
  bool run(TMainForm& form, WindowMouse& mouse, const Target& target, const MouseCase& c) {
    // The author works in the window: it is the active one again after a
    // dialog or a menu of the case before.
    if (QApplication::activeWindow() != &form) {
      QApplication::setActiveWindow(&form);
      settle();
    }
    QWidget* control = resolve(form, target);
    if (!control) return false;
    switch (c.act) {
      case Act::Handle: {
        if (!showHandles(form, mouse, control, c.inText)) return false;
        auto* drag = qobject_cast<TDragCustomControl*>(control);
        TDragBorder* handle = drag->HandleGroup->Handle(c.kind);
        EXPECT_NE(handle, nullptr);
        if (!handle) return false;
        const std::optional<QPoint> on = pointOn(form, mouse, *handle);
        if (!on) return false;
        mouse.drag(*on, outwards(c.kind));
        break;
      }
      case Act::Click:
      case Act::Drag:
      case Act::DoubleClick:
      case Act::ContextMenu: {
        const std::optional<QPoint> on = pointOn(form, mouse, *control);
        if (!on) return false;
        if (c.act == Act::Click) mouse.click(*on);
        if (c.act == Act::Drag) mouse.drag(*on, QPoint(12, 8));
        if (c.act == Act::DoubleClick) mouse.doubleClick(*on);
        if (c.act == Act::ContextMenu) mouse.click(*on, Qt::RightButton);
        break;
      }
      case Act::ColumnEdge: {
        // A cell clicked selects its table, which shows its header.
        auto* table = qobject_cast<TMyyTable*>(control);
        const std::optional<QPoint> cell = table ? pointOn(form, mouse, *table) : std::nullopt;
        if (!cell) return false;
        mouse.click(*cell);
        paint(form);
        TableHeaderStrip* strip = table->ColumnHeader.data();
        if (!strip || !strip->isVisible() || strip->Sections.empty()) return false;
        const int edge = strip->SectionLeft(0) + strip->Sections[0].width;
        const QPoint on = mouse.at(*strip, QPoint(edge, strip->height() / 2));
        if (form.childAt(on) != strip) return false;
        mouse.drag(on, QPoint(8, 0));
        break;
      }
    }
    settle();
    closeMenus();
    // Whatever the case did, no drag is left half done.
    EXPECT_FALSE(ResizeInProgress);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    return true;
  }
};

TEST_P(ObjectMouseTable, EveryHandleAndEveryMouseActionOnEveryControlOfThePage) {
  // A copy: what the cases change is never saved over the fixture.
  const QString document = folder.filePath(QString::fromLatin1(GetParam()) + QStringLiteral(".aeh"));
  ASSERT_TRUE(QFile::copy(fixture(GetParam()), document));
  QFile::setPermissions(document, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // The controls of the page, by their class and their place.
  std::vector<Target> targets;
  {
    auto form = start({document});
    paint(*form);
    for (const auto& [kind, controls] : shownControls(*form)) {
      for (std::size_t i = 0; i < controls.size(); ++i) {
        auto* view = qobject_cast<TMyyVisual*>(controls[i]);
        targets.push_back({kind, static_cast<int>(i), -1, view && view->FreePlaced});
        if (auto* picture = qobject_cast<TMyyImage*>(controls[i]))
          for (std::size_t z = 0; z < picture->Zones.size(); ++z)
            targets.push_back({kind, static_cast<int>(i), static_cast<int>(z)});
      }
    }
  }
  ASSERT_FALSE(targets.empty());
  // Each control on the page as the document has it, its cases one after
  // the other as an author's.
  std::set<std::string> ran;
  std::set<std::string> handlesDragged;
  auto kindOf = [](const Target& target) { return target.zone >= 0 ? std::string("zone") : target.kind; };
  for (const Target& target : targets) {
    auto form = start({document});
    paint(*form);
    const int page = form->Editor->MainPageNumber();
    WindowMouse mouse(*form);
    for (const MouseCase& c : casesFor(target.kind, target.zone >= 0, target.freePlaced)) {
      SCOPED_TRACE(target.name() + ": " + describe(c));
      if (!run(*form, mouse, target, c)) continue;
      ran.insert(target.name() + ": " + describe(c));
      if (c.act == Act::Handle) handlesDragged.insert(kindOf(target));
      // A link followed shows another page: the next case starts on this one,
      // and what the case changed is undone, as the author would.
      if (form->Editor->MainPageNumber() != page) form->Editor->SetMainPageNumber(page);
      paint(*form);
      for (int undo = 0; undo < 10 && form->EditUndoItem->isEnabled(); ++undo) {
        form->EditUndoItem->trigger();
        paint(*form);
      }
      if (HasFatalFailure()) return;
    }
  }
  // Every control was reached, and every kind of control had its handles
  // dragged (some hide under their control, some show only one way) and a
  // table its column edge.
  for (const Target& target : targets) {
    EXPECT_TRUE(ran.count(target.name() + ": click")) << target.name();
    if (target.kind == "TMyyTable") {
      EXPECT_TRUE(ran.count(target.name() + ": column edge")) << target.name();
    }
  }
  for (const Target& target : targets) EXPECT_TRUE(handlesDragged.count(kindOf(target))) << kindOf(target);
}

INSTANTIATE_TEST_SUITE_P(Documents, ObjectMouseTable,
                         ::testing::Values("form_fields", "form_buttons", "multimedia", "picture_zones", "tables",
                                           "metafile_pictures"),
                         [](const ::testing::TestParamInfo<const char*>& document) { return std::string(document.param); });

} // namespace
