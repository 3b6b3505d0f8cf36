// The separate viewer window: where a pop-up goes, what a window-features
// record does to the window, the window's own links (pages of its own
// document only) and history, and addresses, commands and named targets
// handed to the main window.

#include "dialogs/links/widgets/separate_window.h"

#include "converters/window_features.h"
#include "dialogs/links/widgets/about_box.h"
#include "dialogs/links/widgets/link_runner.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "document/page_object.h"
#include "document/record_layout.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/frames/page_view.h"
#include "editor/widgets/object_views/editor_view_factories.h"
#include "editor/widgets/text_box/text_box.h"
#include "separate_window_fakes.h"
#include "test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// Runs five rounds because handling one event can post others, such as layout and paint requests
// after a show, which a single pass could leave waiting. The tests call it before they read
// visibility or the page box.
void settle() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

// A window that closed itself is freed once the posted events have run.
bool goneAfterEvents(const QPointer<TFseparato>& window) {
  settle();
  // Deferred deletions are not delivered by plain event processing when no event loop is running,
  // so they are asked for here by type. Without this line a window that had called deleteLater
  // would still be there and the result would be false.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // A QPointer turns null when its object is destroyed, so the test can ask about a freed window
  // without touching its memory.
  return window.isNull();
}

using Host = linkfakes::RecordingSeparateWindowHost;
using linkfakes::titledPage;
using pagefixtures::addPage;

// Gives each test a document of three titled pages and a host that offers it as the main document.
// Members are destroyed in reverse order, so the host and the separate windows it owns go before
// the document handle.
class SeparateWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallEditorViewFactories(doc);
    // Sets just the name field; the fixture writes no such file. The history test builds the
    // addresses it expects from this same path and the page index.
    aeh::SetAEHFileNameField(doc, "/docs/libro.aeh");
    a = titledPage(doc, "Alfa");
    b = titledPage(doc, "Beta");
    c = titledPage(doc, "Gamma");
    host.document = &doc;
  }
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  // A reference into the handle above, so it has to be declared after it: members are initialised
  // in the order of declaration.
  TAEHset& doc = *docHandle;
  TAEHoggetto *a = nullptr, *b = nullptr, *c = nullptr;
  Host host;
  testing_support::MessageScript script;
};

// Builds the bytes of a window-features record with the listed flags set to 1 and the others left
// as the structure initialises them.
QByteArray features(std::int16_t left, std::int16_t top, std::int16_t width, std::int16_t height,
                    std::initializer_list<int> flagsOn) {
  TWindowFeatures f;
  f.Left = left;
  f.Top = top;
  f.Width = width;
  f.Height = height;
  // Flag numbers start at 12, so 16 sets Flags[4] and 20 sets Flags[8]. A number below 12 would
  // become a huge index after the cast, so callers must not pass one.
  for (int flag : flagsOn) f.Flags[static_cast<std::size_t>(flag - 12)] = 1;
  return f.Write();
}

} // namespace

TEST(PopupPlace, APopupGoesNearTheClickAndStaysOnTheScreen) {
  const QSize screen(1000, 800);
  const QSize size(200, 100);
  // Worked through: a click at x 300 gives 300 - 50 = 250; at x 990, 940 + 200 would pass 1000, so
  // the left edge becomes 800. At y 750 the bottom would be 850, past 800, so the top becomes 750
  // - 100 - 10 = 640. A height of 900 is cut to 800, which leaves 0 as the one possible top.
  const struct {
    const char* name;
    QPoint click;
    QSize size;
    QRect expected;
  } cases[] = {
      {"50 pixels left of the click", {300, 200}, size, {250, 200, 200, 100}},
      {"near the left edge: no shift", {30, 200}, size, {30, 200, 200, 100}},
      {"at 50 exactly: no shift", {50, 200}, size, {50, 200, 200, 100}},
      {"never past the right edge", {990, 200}, size, {800, 200, 200, 100}},
      {"near the bottom: above, 10 pixels higher", {300, 750}, size, {250, 640, 200, 100}},
      {"taller than the screen: cut, at the top", {300, 300}, {200, 900}, {250, 0, 200, 800}},
  };
  for (const auto& c : cases) {
    // Adds the case name to a failure message; the trace ends with each pass of the loop, so names
    // do not pile up.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PopupPlace(c.click, c.size, screen), c.expected);
  }
}

// One window goes through a series of records, and the order matters: later steps check what is
// kept from an earlier record and what is replaced.
TEST_F(SeparateWindowTest, WindowFeaturesSetSizePlaceAndBars) {
  TFseparato window(host, "popup00000001");
  // Without a record: every bar, the menu and the main window's size.
  window.ApplyWindowFeatures(nullptr, "Info");
  EXPECT_EQ(window.GetWindowName(), "Info");
  EXPECT_FALSE(window.Panel1->isHidden());
  EXPECT_FALSE(window.ToolbarHistory->isHidden());
  EXPECT_FALSE(window.menuBar()->isHidden());
  EXPECT_EQ(window.size(), QSize(640, 480));
  EXPECT_TRUE(window.Resizable());

  // Position and size given; the location bar and the status bar only; not
  // resizable.
  QByteArray record = features(40, 50, 500, 320, {16, 20});
  // Flag 16 brings the panel with the history toolbar and flag 20 the status bar. Flag 18, which
  // makes the window resizable, is left out here and is the one flag set in the next record.
  window.ApplyWindowFeatures(&record, "Info");
  EXPECT_EQ(window.pos(), QPoint(40, 50));
  EXPECT_EQ(window.size(), QSize(500, 320));
  EXPECT_FALSE(window.Panel1->isHidden());
  EXPECT_FALSE(window.ToolbarHistory->isHidden());
  EXPECT_TRUE(window.ToolbarFile->isHidden());
  EXPECT_TRUE(window.menuBar()->isHidden());
  EXPECT_FALSE(window.statusBar()->isHidden());
  EXPECT_FALSE(window.Resizable());
  // Equal minimum and maximum sizes are what hold the window at 500 by 320; the next record has to
  // lift them, or the return to 640 by 480 would fail.
  EXPECT_EQ(window.minimumSize(), QSize(500, 320));
  EXPECT_EQ(window.maximumSize(), QSize(500, 320));
  EXPECT_FALSE(window.statusBar()->isSizeGripEnabled());

  // Size not given: the main window's size; position not given: it stays.
  record = features(TWindowFeatures::NotGiven, 0, TWindowFeatures::NotGiven, 0, {18});
  // One missing half is enough to drop a pair: Top and Height are given as 0, yet the place stays
  // at (40, 50) and the size comes from the main window, because Left and Width are NotGiven.
  window.ApplyWindowFeatures(&record, "Info");
  EXPECT_EQ(window.size(), QSize(640, 480));
  EXPECT_EQ(window.pos(), QPoint(40, 50));
  EXPECT_TRUE(window.Panel1->isHidden());
  EXPECT_TRUE(window.Resizable());
  EXPECT_TRUE(window.statusBar()->isSizeGripEnabled());

  // A record cut short is no record: the defaults, no error.
  const QByteArray cut = record.left(10);
  window.ApplyWindowFeatures(&cut, "Info");
  // The record before this one hid the panel, so seeing it again proves that the defaults were
  // applied and not that the cut record was merely skipped.
  EXPECT_FALSE(window.Panel1->isHidden());
  EXPECT_EQ(window.size(), QSize(640, 480));

  // Full screen ignores the size given.
  record = features(40, 50, 200, 100, {15});
  window.ApplyWindowFeatures(&record, "Info");
  EXPECT_TRUE(window.IsFullScreen());
  EXPECT_NE(window.size(), QSize(200, 100));
}

TEST_F(SeparateWindowTest, NamesAreFoundWithoutRegardToCase) {
  TFseparato window(host, "popup00000001");
  window.ApplyWindowFeatures(nullptr, "Info");
  // A normal window is not found by its own name, only by its frames.
  EXPECT_EQ(window.FindTargetFrame("info"), nullptr);
  // Shown without bars, the window now answers to its own name. That name is "Info", set through
  // ApplyWindowFeatures, and no longer the one given to the constructor.
  window.ShowLinkTarget(nullptr, a, -1, TFseparato::NoBars, 2);
  EXPECT_EQ(window.FindTargetFrame("INFO"), &window);
  EXPECT_EQ(window.FindTargetFrame("altro"), nullptr);
}

TEST_F(SeparateWindowTest, LinksInsideShowPagesOfItsOwnDocumentOnlyAndKeepAHistory) {
  TFseparato window(host, "popup00000001");
  window.ApplyWindowFeatures(nullptr, "Info");
  window.ShowLinkTarget(nullptr, a, -1, TFseparato::Normal, 2);
  settle();
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.Preview->MainPageNumber(), a->Index());
  // The caption joins the title of the page shown and the window's name.
  EXPECT_EQ(window.windowTitle(), "Alfa; Finestra: \"Info\"");

  QObject* clicked = window.Preview->MainPageBox();
  ASSERT_NE(clicked, nullptr);
  window.PreviewDoLink(window.Preview, clicked, b);
  EXPECT_EQ(window.Preview->MainPageNumber(), b->Index());

  // A page of another document is refused: the window shows its own.
  aeh::DocumentHandle otherHandle = aeh::MakeDocument();
  TAEHset& other = *otherHandle;
  InstallEditorViewFactories(other);
  aeh::SetAEHFileNameField(other, "/docs/altro.aeh");
  addPage(other, "Zero");
  // This is the second page added to its document, as Beta is in the main one, so the two page
  // numbers may well be equal. That is why the shown document is checked below as well as the
  // number.
  TAEHoggetto* foreign = addPage(other, "Uno");
  window.PreviewDoLink(window.Preview, window.Preview->MainPageBox(), foreign);
  EXPECT_EQ(window.Preview->MainPageNumber(), b->Index());
  EXPECT_EQ(window.ShownDocument(), &doc);

  // Back, then a link: the new page after the selected entry, the forward
  // entry kept.
  const QString addressA = VisitedPages::AddressOf("/docs/libro.aeh", a->Index());
  const QString addressB = VisitedPages::AddressOf("/docs/libro.aeh", b->Index());
  const QString addressC = VisitedPages::AddressOf("/docs/libro.aeh", c->Index());
  EXPECT_EQ(window.History().Entries(), (QStringList{addressA, addressB}));
  // The history is Alfa, Beta with Beta selected; going back selects entry 0, so there is nothing
  // further back and Beta lies ahead.
  window.BPrecedenteClick();
  EXPECT_EQ(window.Preview->MainPageNumber(), a->Index());
  EXPECT_FALSE(window.BPrecedente->isEnabled());
  EXPECT_TRUE(window.Bseguente->isEnabled());
  window.PreviewDoLink(window.Preview, window.Preview->MainPageBox(), c);
  // With entry 0 selected, Gamma goes in at position 1 and pushes Beta to 2. The combo box must
  // follow the same order and select 1.
  EXPECT_EQ(window.History().Entries(), (QStringList{addressA, addressC, addressB}));
  EXPECT_EQ(window.HistoryCombo->count(), 3);
  EXPECT_EQ(window.HistoryCombo->currentIndex(), 1);
  // The refusal of the foreign page is silent: no message box has come up during the test.
  EXPECT_TRUE(script.boxes().empty());
}

// An entry of another hypertext that is gone since the window showed it:
// the window stays on its page and its history names that page.
TEST_F(SeparateWindowTest, AnEntryOfAHypertextThatIsGoneLeavesTheHistoryWhereItWas) {
  QTemporaryDir dir;
  const QString otherFile = dir.filePath("altro.aeh");
  {
    aeh::DocumentHandle handle = aeh::MakeDocument();
    aeh::New(*handle);
    titledPage(*handle, "Zero");
    titledPage(*handle, "Uno");
    // Here a real file is needed, because the test later removes it to make the hypertext
    // disappear.
    ASSERT_TRUE(aeh::SaveToFile(*handle, otherFile));
  }
  aeh::DocumentHandle otherHandle = aeh::MakeDocument();
  ASSERT_TRUE(aeh::LoadFromFile(*otherHandle, otherFile));
  TFseparato window(host, "popup00000001");
  window.ApplyWindowFeatures(nullptr, "Info");
  window.ShowLinkTarget(nullptr, a, -1, TFseparato::Normal, 2);
  settle();
  // ShowLinkTarget accepts a page of another document, unlike a link clicked inside the window,
  // and this is how the history gets an entry that leads out of the main document.
  window.ShowLinkTarget(nullptr, aeh::ObjectAt(*otherHandle, PageKind, 1), -1, TFseparato::AsItIs, 2);
  settle();
  ASSERT_EQ(window.History().Entries().size(), 2);
  window.BPrecedenteClick();
  ASSERT_EQ(window.ShownDocument(), &doc);
  // Removed after the window has gone back, so going forward has to reach for a file that is no
  // longer there. The copy loaded in otherHandle is still in memory and must not make the step
  // succeed.
  ASSERT_TRUE(QFile::remove(otherFile));

  window.BseguenteClick();
  EXPECT_EQ(window.ShownDocument(), &doc);
  EXPECT_EQ(window.Preview->MainPageNumber(), a->Index());
  EXPECT_EQ(window.History().Selected(), 0);
  EXPECT_EQ(window.HistoryCombo->currentIndex(), 0);
  // The failed step does not drop the entry: selection stays at 0 and forward stays available.
  EXPECT_TRUE(window.Bseguente->isEnabled());
}

// A page deleted since the window showed it is shown no more: back and
// forward go past its entries, and are disabled where only such entries are
// left.
TEST_F(SeparateWindowTest, BackAndForwardGoPastTheEntriesOfADeletedPage) {
  TFseparato window(host, "popup00000001");
  window.ApplyWindowFeatures(nullptr, "Info");
  window.ShowLinkTarget(nullptr, a, -1, TFseparato::Normal, 2);
  settle();
  // Leaves the history as Alfa, Beta, Gamma with entry 2 selected.
  for (TAEHoggetto* page : {b, c}) window.PreviewDoLink(window.Preview, window.Preview->MainPageBox(), page);
  // Clearing Beta makes entry 1 unusable but does not remove it: back goes from 2 to 0, and
  // forward from 0 to 2.
  b->Clear();
  window.BPrecedenteClick();
  EXPECT_EQ(window.Preview->MainPageNumber(), a->Index());
  EXPECT_EQ(window.History().Selected(), 0);
  EXPECT_TRUE(window.Bseguente->isEnabled());
  window.BseguenteClick();
  EXPECT_EQ(window.Preview->MainPageNumber(), c->Index());
  EXPECT_EQ(window.History().Selected(), 2);
  a->Clear();
  // Entries 0 and 1 both name deleted pages now. The handler is called directly, whatever the
  // button's state, so it must itself leave page and selection alone.
  window.BPrecedenteClick();
  EXPECT_EQ(window.Preview->MainPageNumber(), c->Index());
  EXPECT_EQ(window.History().Selected(), 2);
  EXPECT_FALSE(window.BPrecedente->isEnabled());
}

TEST_F(SeparateWindowTest, AnAddressGoesToTheMainWindowAndTheWindowMadeForItCloses) {
  // Allocated with new because the window frees itself when it closes; a window on the stack would
  // be destroyed twice. The guard tells when it has gone.
  auto* window = new TFseparato(host, "popup00000002");
  QPointer<TFseparato> guard = window;
  TAEHoggetto* web = TAEHoggetto::RegisterInSet(aeh::NewLinkObject(doc, "http://www.x.it"));
  window->ShowLinkTarget(nullptr, web, -1, TFseparato::Normal, 2);
  EXPECT_EQ(host.addresses, QStringList{"http://www.x.it"});
  // The host is told of the closing at once, while the window itself is freed later, when the
  // posted events run.
  EXPECT_EQ(host.closed, 1);
  EXPECT_TRUE(goneAfterEvents(guard));
}

TEST_F(SeparateWindowTest, APopupHandsItsLinksToTheMainWindowAndCloses) {
  auto* window = new TFseparato(host, "popup00000003");
  QPointer<TFseparato> guard = window;
  // Size and place are set before the page is shown, since a pop-up must keep the geometry it was
  // given even when its frame is taken off.
  window->resize(300, 200);
  window->move(120, 140);
  window->ShowLinkTarget(nullptr, a, -1, TFseparato::Popup, 2);
  // Borderless, where it was placed.
  EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(window->geometry(), QRect(120, 140, 300, 200));
  EXPECT_TRUE(window->menuBar()->isHidden());
  window->PreviewDoLink(window->Preview, window->Preview->MainPageBox(), b);
  // Beta belongs to the window's own document, and a normal window would have shown it itself; a
  // pop-up passes the object on through EditorDoLink instead.
  ASSERT_EQ(host.handed.size(), 1u);
  EXPECT_EQ(host.handed[0], b);
  EXPECT_TRUE(goneAfterEvents(guard));
}

// A click on the pop-up's page closes it once the page's box has done with
// the click: the box that was clicked is gone only afterwards.
TEST_F(SeparateWindowTest, AClickInAPopupClosesItAfterTheClick) {
  auto* window = new TFseparato(host, "popup00000005");
  QPointer<TFseparato> guard = window;
  window->resize(300, 200);
  window->ShowLinkTarget(nullptr, a, -1, TFseparato::Popup, 2);
  settle();
  QPointer<TAEHbox> box = window->Preview->MainPageBox();
  ASSERT_FALSE(box.isNull());
  // Two pixels in from the bottom right corner, away from the page's single line of text.
  const QPoint blank(box->width() - 2, box->height() - 2);
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    // On release the set of buttons still held is empty, as Qt reports it, while the button that
    // caused the event is the left one in both cases.
    QMouseEvent event(type, blank, box->mapToGlobal(blank), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(box, &event);
  }
  // sendEvent returns after the event has been handled, so this shows that the window outlives
  // both press and release; deleting it inside the handler would destroy the box in the middle of
  // its own event.
  EXPECT_FALSE(guard.isNull());
  EXPECT_TRUE(goneAfterEvents(guard));
}

TEST_F(SeparateWindowTest, ItsMenusSetUpThePrinterAndMarginsAndShowTheAboutBox) {
  TFseparato window(host, "popup00000005");
  window.ApplyWindowFeatures(nullptr, "Info");
  window.ShowLinkTarget(nullptr, a, -1, TFseparato::Normal, 2);
  settle();
  // Finds a menu item by its exact captions, ampersands included, and gives null if either is
  // missing, so a renamed item stops the test at the assertions below.
  auto item = [&window](const char* menu, const char* caption) -> QAction* {
    for (QAction* top : window.menuBar()->actions()) {
      if (top->text() != QLatin1String(menu) || !top->menu()) continue;
      for (QAction* action : top->menu()->actions())
        if (action->text() == QLatin1String(caption)) return action;
    }
    return nullptr;
  };
  QAction* printer = item("&File", "I&mposta stampante...");
  QAction* margins = item("&File", "Imposta mar&gini...");
  QAction* about = item("&?", "&Informazioni...");
  ASSERT_NE(printer, nullptr);
  ASSERT_NE(margins, nullptr);
  ASSERT_NE(about, nullptr);
  printer->trigger();
  margins->trigger();
  EXPECT_EQ(host.actions, (QStringList{"printer setup", "margins"}));
  int shown = 0;
  // The hook receives the box, which lets the test count it and check that its parent is this
  // window and not the main one.
  window.AboutHook = [&shown, &window](TFabout& box) {
    ++shown;
    EXPECT_EQ(box.parentWidget(), &window);
  };
  about->trigger();
  EXPECT_EQ(shown, 1);
}

TEST_F(SeparateWindowTest, SpecialLinksInsideAskTheMainWindowForWhatItKeeps) {
  TFseparato window(host, "popup00000004");
  window.ApplyWindowFeatures(nullptr, "Info");
  window.ShowLinkTarget(nullptr, a, -1, TFseparato::Normal, 2);
  settle();
  // Makes an unregistered special link to Beta. Kind and document are set first, then the record
  // is cleared and given its defaults, and the fields under test are written last so that the
  // defaults cannot replace them.
  auto special = [this](int subtype, int mode, const char* name) {
    auto link = std::make_unique<TAEHoggetto>();
    link->SetKind(TOggettiHel::speclink);
    link->SetDocument(&doc);
    link->Clear();
    link->InitDefaults();
    link->SetSubtype(subtype);
    link->Record().setI32(rec::speclink::Target, b->GetRef());
    link->Record().setU8(rec::speclink::Mode, static_cast<std::uint8_t>(mode));
    link->Record().setStr(rec::speclink::WindowName, rec::speclink::WindowNameCapacity, name);
    return link;
  };
  // Fetched once and used for all the links below, which works because those links are passed to
  // the host and leave the page in place.
  QObject* box = window.Preview->MainPageBox();
  const struct {
    int subtype, mode;
    const char* name;
  } links[] = {{1, 1, "laterale"}, {2, 0, "Note"}, {2, 0, "_Root"}, {9, 0, "destra"}, {9, 0, "_showprint"}};
  for (const auto& l : links)
    window.PreviewDoLink(window.Preview, box, TAEHoggetto::RegisterInSet(special(l.subtype, l.mode, l.name)));
  EXPECT_EQ(host.named, QStringList{"laterale"});
  // Subtypes 2 and 9 reach the host as window name and subtype, so {2, "Note"} is recorded as
  // "Note:2". The reserved name "_Root" arrives in lower case, while the ordinary name keeps its
  // capital.
  EXPECT_EQ(host.actions, (QStringList{"Note:2", "_root:2", "destra:9", "_showprint:9"}));
  TAEHoggetto* run = TAEHoggetto::RegisterInSet(aeh::NewLinkObject(doc, "run:leggimi.txt"));
  window.PreviewDoLink(window.Preview, box, run);
  EXPECT_EQ(host.commands, QStringList{"run:leggimi.txt"});

  // A holder clicked on the page stands for the special link it names in the
  // page shown: here a link to Beta in the same window.
  TAEHpage* view = PageViewAround(qobject_cast<QWidget*>(box));
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->Instance, nullptr);
  // The link is stored in the page instance on view, not in the document, and the number returned
  // has meaning within that instance; the holder below carries it in its Number field.
  const ObjectRef local = view->Instance->AddLocalObject(special(1, 5, ""));
  auto holder = std::make_unique<TAEHoggetto>();
  holder->SetKind(TOggettiHel::shortObj);
  holder->SetDocument(&doc);
  holder->Clear();
  holder->InitDefaults();
  holder->SetSubtype(13);
  holder->Record().setI32(rec::shortobj::Number, local);
  // The view is passed as the clicked object, so the holder's number can be looked up in the right
  // page instance.
  window.PreviewDoLink(window.Preview, view, TAEHoggetto::RegisterInSet(std::move(holder)));
  EXPECT_EQ(window.Preview->MainPageNumber(), b->Index());
  EXPECT_TRUE(script.boxes().empty());
}
