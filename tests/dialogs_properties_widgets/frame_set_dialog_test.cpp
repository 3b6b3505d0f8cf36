// The frame-set properties dialog: the layout of the main editor's page drawn,
// copied from another page or a layout file, and stored at OK as the page's
// frame map.

#include "dialogs/properties/widgets/frame_set_dialog.h"
#include "document/document_access.h"
#include "document/frame_map.h"
#include "document/widgets/object_list_view.h"
#include "frame_set_fixtures.h"
#include "icon_looks.h"
#include "test_support.h"
#include "window_layout.h"

#include "foundation/widgets/file_list_view.h"
#include "foundation/shared_timer.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QFile>
#include <QSpinBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace framefx;
constexpr int MapKind = static_cast<int>(TOggettiHel::mappaFrame);

// A frame record: its id, name, page and size in percent.
TFrameRecord frameRecord(int id, const std::string& name, std::int32_t page, int percent) {
  TFrameRecord r;
  r.SetId(id);
  r.SetName(name);
  r.SetPageRef(page);
  r.SetSizePercent(percent);
  r.SetSizeKind(FrameSizeKind::Percent);
  r.SetScrolling(1);
  r.SetResizable(1);
  r.SetBarWidth(4);
  return r;
}

// Two frames side by side showing the pages given.
FrameNode twoFrames(std::int32_t left, std::int32_t right) {
  FrameNode root{frameRecord(1, "root", -1, 100), {}};
  root.Record.SetPosition(1);
  root.SubFrames.push_back(FrameNode{frameRecord(2, "sinistra", left, 30), {}});
  root.SubFrames.push_back(FrameNode{frameRecord(3, "destra", right, 70), {}});
  return root;
}

// The page's frame map as a tree; nullopt without one.
std::optional<FrameNode> mapOf(TAEHset& doc, int page) {
  TAEHoggetto* map = aeh::FrameMapOfPage(doc, page);
  if (!map) return std::nullopt;
  return ReadFrameRecords(map->ContentBytes(), map->Record().i32(rec::framemap::FrameRecordSize)).root;
}

class FrameSetDialogTest : public ::testing::Test {
 protected:
  FrameSetDialogTest() {
    pageA = pages.page("A");
    pageB = pages.page("B");
    pageC = pages.page("C");
    editor = shownFrameSet(pages.doc, clock, QSize(500, 400));
    editor->SetSaveOnExit(true);
  }
  // Gives the page a registered frame map of the tree.
  int giveMap(TAEHoggetto* page, const FrameNode& tree) {
    auto map = std::make_unique<TAEHoggetto>();
    map->SetKind(TOggettiHel::mappaFrame);
    map->SetDocument(&pages.doc);
    map->Clear();
    map->InitDefaults();
    map->Record().setI32(rec::framemap::FrameRecordSize, framerec::Size);
    map->SetContent(FrameRecordsBytes(tree));
    TAEHoggetto* registered = TAEHoggetto::RegisterInSet(std::move(map), -1);
    page->Record().setI32(rec::page::FrameMap, registered->Index());
    return registered->Index();
  }
  // Opened as the layout commands do it: the sheet given is brought forward before showing.
  std::unique_ptr<TFpropCorn> dialog(QWidget* TFpropCorn::*sheet = nullptr) {
    PropertyDialogHost host;
    host.Document = &pages.doc;
    host.MainEditor = editor.get();
    auto d = std::make_unique<TFpropCorn>(host, nullptr, &clock);
    d->ModelFolder = folder.path();
    if (sheet) d->PageControl1->setCurrentWidget((*d).*sheet);
    d->resize(800, 600);
    d->show();
    return d;
  }

  testing_support::MessageScript boxes;
  FakeClock clock;
  PagesDocument pages;
  TAEHoggetto *pageA, *pageB, *pageC;
  std::unique_ptr<TInsiemeCornici> editor;
  QTemporaryDir folder;
};

TEST_F(FrameSetDialogTest, AFrameChangedInThePanelIsStoredUnderTheSameMapIndex) {
  const int index = giveMap(pageA, twoFrames(pageA->Index(), pageC->Index()));
  editor->SetMainPageNumber(pageA->Index());
  auto d = dialog();
  TAEHFrame* root = d->InsiemeCorniciFrame->SingleFrame;
  ASSERT_TRUE(root && root->SubFrames.size() == 2);
  TAEHFrame* right = root->SubFrames.at(1);
  d->InsiemeCorniciFrame->SelectFrame(right);
  ASSERT_EQ(d->SelectedFrame(), right);
  EXPECT_EQ(d->EnomeCor->text(), QStringLiteral("destra"));
  EXPECT_EQ(d->RGnuova->ItemIndex(), 0);  // another existing page

  // A name past 19 characters is cut; "fissa" allows up to 10000 pixels.
  d->EnomeCor->setText(QStringLiteral("una cornice dal nome lunghissimo"));
  d->EnomeCorChange();
  d->RGdim->SetItemIndex(1);
  d->RGdimClick();
  EXPECT_EQ(d->EditPerc->maximum(), 10000);
  d->EditPerc->setValue(250);
  d->CBborder->setChecked(true);
  d->ApplyFrameProperties();
  // The page becomes a new one.
  d->RGnuova->SetItemIndex(2);
  d->RGnuovaClick();

  d->BOkClick();
  EXPECT_EQ(d->result(), 1);
  EXPECT_EQ(pageA->Record().i32(rec::page::FrameMap), index);
  const std::optional<FrameNode> map = mapOf(pages.doc, pageA->Index());
  ASSERT_TRUE(map && map->SubFrames.size() == 2);
  const TFrameRecord& stored = map->SubFrames.at(1).Record;
  EXPECT_EQ(stored.Name(), "una cornice dal nom");
  EXPECT_EQ(stored.SizeKind(), 1);
  EXPECT_EQ(stored.SizePixels(), 250);
  EXPECT_EQ(stored.Border(), 1);
  EXPECT_EQ(stored.PageRef(), -1);
  EXPECT_EQ(map->SubFrames.at(0).Record.PageRef(), pageA->Index());
  EXPECT_EQ(editor->MainPageNumber(), pageA->Index());
  EXPECT_TRUE(editor->Modified);
}

// A frame split off in the editor shows a new page; what the author typed
// there is the page that frame shows after OK (also after "Undo" reloads the
// editor's layout), not an empty new page. A frame the author gives a new page
// of its own, or one split off in the dialog, gets a new page.
TEST_F(FrameSetDialogTest, TheTextTypedInANewFrameStaysInItsFrameAfterOk) {
  for (const bool reloaded : {false, true}) {
    SCOPED_TRACE(reloaded ? "after Undo" : "as shown");
    TAEHoggetto* page = pages.page("principale");
    const int pageIndex = page->Index();
    editor->SetMainPageNumber(pageIndex);
    editor->SingleFrame->SplitFrame(1, 150);
    editor->SingleFrame->SubFrames.at(1)->SplitFrame(0, 120);
    TAEHpage* menuView = editor->SingleFrame->SubFrames.at(0)->Page;
    TAEHbox* typed = menuView->Box;
    ASSERT_NE(typed, nullptr);
    typed->Paragraphs[static_cast<std::size_t>(typed->HeaderCount)]->InsertChars(0, "menu scritto", NoRef);
    menuView->Modified = true;
    editor->Modified = true;

    auto d = dialog();
    if (reloaded) d->BriprisOrigClick();
    TAEHFrame* drawn = d->InsiemeCorniciFrame->SingleFrame;
    ASSERT_TRUE(drawn && drawn->SubFrames.size() == 2 && drawn->SubFrames.at(1)->SubFrames.size() == 2);
    // The upper right frame is given a new page by choice.
    d->InsiemeCorniciFrame->SelectFrame(drawn->SubFrames.at(1)->SubFrames.at(0));
    d->RGnuova->SetItemIndex(2);
    d->RGnuovaClick();
    d->BOkClick();

    const std::optional<FrameNode> map = mapOf(pages.doc, pageIndex);
    ASSERT_TRUE(map && map->SubFrames.size() == 2 && map->SubFrames.at(1).SubFrames.size() == 2);
    const std::int32_t menuRef = map->SubFrames.at(0).Record.PageRef();
    ASSERT_GE(menuRef, 0);
    const TAEHoggetto* menu = aeh::ObjectByRef(pages.doc, menuRef);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->ContentBytes().contains("menu scritto")) << menu->ContentBytes().toStdString();
    EXPECT_EQ(map->SubFrames.at(1).SubFrames.at(1).Record.PageRef(), pageIndex);
    // The editor shows it again in that frame.
    TAEHbox* shown = editor->SingleFrame->SubFrames.at(0)->Page->Box;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(firstText(shown), "menu scritto");
  }
}

// The page preview of the selected frame follows a link, and steps back with
// "Indietro": the page it shows is the frame's page, chosen in the list as
// if clicked there, so OK stores the page the author sees.
TEST_F(FrameSetDialogTest, APageThePreviewGoesToIsTheFramesPage) {
  giveMap(pageA, twoFrames(pageA->Index(), pageC->Index()));
  editor->SetMainPageNumber(pageA->Index());
  auto d = dialog();
  TAEHFrame* right = d->InsiemeCorniciFrame->SingleFrame->SubFrames.at(1);
  d->InsiemeCorniciFrame->SelectFrame(right);
  ASSERT_EQ(d->InsiemeCornici1->MainPageNumber(), pageC->Index());

  d->InsiemeCornici1->PostLink(d->InsiemeCornici1->CurrentBox(), pageB);
  deliverPosted();
  ASSERT_EQ(d->InsiemeCornici1->MainPageNumber(), pageB->Index());
  EXPECT_EQ(right->Record.PageRef(), pageB->Index());
  EXPECT_EQ(d->AEHListViewPag->SelectedRef(), pageB->Index());
  EXPECT_EQ(d->RGnuova->ItemIndex(), 0);

  // Back to page C, then on to the main editor's page: "master".
  d->SpeedButton1->click();
  EXPECT_EQ(right->Record.PageRef(), pageC->Index());
  EXPECT_EQ(d->AEHListViewPag->SelectedRef(), pageC->Index());
  d->InsiemeCornici1->PostLink(d->InsiemeCornici1->CurrentBox(), pageA);
  deliverPosted();
  EXPECT_EQ(d->RGnuova->ItemIndex(), 1);

  d->InsiemeCornici1->PostLink(d->InsiemeCornici1->CurrentBox(), pageB);
  deliverPosted();
  d->BOkClick();
  const std::optional<FrameNode> map = mapOf(pages.doc, pageA->Index());
  ASSERT_TRUE(map && map->SubFrames.size() == 2);
  EXPECT_EQ(map->SubFrames.at(1).Record.PageRef(), pageB->Index());
}

// With the frames hidden ("NoFrame") the editor shows the page alone; the
// dialog still edits the layout the page keeps, and OK keeps it (a frame
// renamed there is stored) instead of taking the frames away.
TEST_F(FrameSetDialogTest, WithTheFramesHiddenTheDialogEditsThePagesLayout) {
  const int index = giveMap(pageA, twoFrames(pageA->Index(), pageC->Index()));
  editor->SetShowNested(false);
  editor->SetMainPageNumber(pageA->Index());
  ASSERT_FALSE(editor->HasFrameMap());
  auto d = dialog();
  TAEHFrame* drawn = d->InsiemeCorniciFrame->SingleFrame;
  ASSERT_TRUE(drawn && drawn->SubFrames.size() == 2);
  d->InsiemeCorniciFrame->SelectFrame(drawn->SubFrames.at(0));
  EXPECT_EQ(d->EnomeCor->text(), QStringLiteral("sinistra"));
  d->EnomeCor->setText(QStringLiteral("menu"));
  d->EnomeCorChange();
  d->BOkClick();

  EXPECT_EQ(pageA->Record().i32(rec::page::FrameMap), index);
  const std::optional<FrameNode> map = mapOf(pages.doc, pageA->Index());
  ASSERT_TRUE(map && map->SubFrames.size() == 2);
  EXPECT_EQ(map->SubFrames.at(0).Record.Name(), "menu");
  EXPECT_EQ(map->SubFrames.at(0).Record.PageRef(), pageA->Index());
  EXPECT_EQ(map->SubFrames.at(1).Record.PageRef(), pageC->Index());
  EXPECT_FALSE(editor->HasFrameMap());
}

// Frames split or removed in the dialog keep the pages they showed, as they
// do in the editor: a split frame's page goes on in its second part, and the
// frame left when a part is removed shows the other part's page.
TEST_F(FrameSetDialogTest, FramesSplitOrJoinedInTheDialogKeepTheirPages) {
  giveMap(pageA, twoFrames(pageA->Index(), pageC->Index()));
  editor->SetMainPageNumber(pageA->Index());
  auto d = dialog();
  TAEHFrame* drawn = d->InsiemeCorniciFrame->SingleFrame;
  ASSERT_TRUE(drawn && drawn->SubFrames.size() == 2);
  TAEHFrame* left = drawn->SubFrames.at(0);
  TAEHFrame* right = drawn->SubFrames.at(1);
  right->SplitFrame(0, 80);
  ASSERT_EQ(right->SubFrames.size(), 2);
  left->SplitFrame(0, 60);
  ASSERT_EQ(left->SubFrames.size(), 2);
  left->DeleteSubFrame(left->SubFrames.at(0));
  ASSERT_FALSE(left->HasSubFrames());
  // The panel says so too: the master page is in the left frame.
  d->InsiemeCorniciFrame->SelectFrame(left);
  EXPECT_EQ(d->RGnuova->ItemIndex(), 1);
  d->BOkClick();

  const std::optional<FrameNode> map = mapOf(pages.doc, pageA->Index());
  ASSERT_TRUE(map && map->SubFrames.size() == 2);
  EXPECT_EQ(map->SubFrames.at(0).Record.PageRef(), pageA->Index());
  ASSERT_EQ(map->SubFrames.at(1).SubFrames.size(), 2u);
  EXPECT_EQ(map->SubFrames.at(1).SubFrames.at(0).Record.PageRef(), -1);
  EXPECT_EQ(map->SubFrames.at(1).SubFrames.at(1).Record.PageRef(), pageC->Index());
  // The editor shows the page's own text in the left frame.
  TAEHbox* shown = editor->SingleFrame->SubFrames.at(0)->Page->Box;
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(firstText(shown), "A");
}

// A page without frames is drawn in the dialog as one frame showing the page
// itself: splitting it there keeps the page's text in the second part, as a
// split in the editor does, instead of leaving the page's own text in no frame.
TEST_F(FrameSetDialogTest, APageWithoutFramesSplitInTheDialogKeepsItsTextInAFrame) {
  editor->SetMainPageNumber(pageB->Index());
  auto d = dialog();
  TAEHFrame* drawn = d->InsiemeCorniciFrame->SingleFrame;
  ASSERT_TRUE(drawn && !drawn->HasSubFrames());
  drawn->SplitFrame(1, 150);
  ASSERT_EQ(drawn->SubFrames.size(), 2);
  d->InsiemeCorniciFrame->SelectFrame(drawn->SubFrames.at(1));
  EXPECT_EQ(d->RGnuova->ItemIndex(), 1);  // "master"
  d->BOkClick();

  const std::optional<FrameNode> map = mapOf(pages.doc, pageB->Index());
  ASSERT_TRUE(map && map->SubFrames.size() == 2);
  EXPECT_EQ(map->SubFrames.at(0).Record.PageRef(), -1);
  EXPECT_EQ(map->SubFrames.at(1).Record.PageRef(), pageB->Index());
  TAEHbox* shown = editor->SingleFrame->SubFrames.at(1)->Page->Box;
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(firstText(shown), "B");
}

// Enter in a size box applies the number typed there and leaves the dialog
// open, as the spin buttons do; OK is what stores the layout.
TEST_F(FrameSetDialogTest, EnterInASizeBoxAppliesTheNumberAndKeepsTheDialogOpen) {
  giveMap(pageA, twoFrames(pageA->Index(), pageC->Index()));
  editor->SetMainPageNumber(pageA->Index());
  auto d = dialog();
  TAEHFrame* left = d->InsiemeCorniciFrame->SingleFrame->SubFrames.at(0);
  d->InsiemeCorniciFrame->SelectFrame(left);
  const testing_support::AnotherWindowActive elsewhere;
  for (QSpinBox* box : {d->EditPerc, d->EditSpaz}) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("45"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->result(), 0);
  }
  EXPECT_EQ(left->Record.SizePercent(), 45);
  EXPECT_EQ(d->InsiemeCorniciFrame->SingleFrame->Record.BarWidth(), 45);
  EXPECT_EQ(mapOf(pages.doc, pageA->Index())->SubFrames.at(0).Record.SizePercent(), 30);
}

TEST_F(FrameSetDialogTest, CopyingFromAPageWithoutFramesRemovesTheMap) {
  const int index = giveMap(pageA, twoFrames(pageA->Index(), pageC->Index()));
  editor->SetMainPageNumber(pageA->Index());
  auto d = dialog();
  d->PageControl1->setCurrentWidget(d->TScopia);
  d->Preview->SetMainPageNumber(pageB->Index());
  d->BCopia1Click();
  EXPECT_FALSE(d->InsiemeCorniciFrame->SingleFrame->HasSubFrames());
  d->BOkClick();
  EXPECT_EQ(pageA->Record().i32(rec::page::FrameMap), -1);
  EXPECT_TRUE(aeh::ObjectAt(pages.doc, MapKind, index)->IsDeleted());
  EXPECT_EQ(aeh::FrameMapOfPage(pages.doc, pageA->Index()), nullptr);
}

TEST_F(FrameSetDialogTest, CopyingWithTheOtherFramesMovesTheCopiedPageOntoThisOne) {
  giveMap(pageB, twoFrames(pageB->Index(), pageC->Index()));
  editor->SetMainPageNumber(pageA->Index());
  auto d = dialog();
  d->PageControl1->setCurrentWidget(d->TScopia);
  d->Preview->SetMainPageNumber(pageB->Index());

  // "Copia layout" leaves every frame without a page.
  d->BCopia1Click();
  FrameNode plain = d->InsiemeCorniciFrame->SingleFrame->RecordsTree(0);
  ASSERT_EQ(plain.SubFrames.size(), 2u);
  EXPECT_EQ(plain.SubFrames.at(0).Record.PageRef(), -1);
  EXPECT_EQ(plain.SubFrames.at(1).Record.PageRef(), -1);

  d->PageControl1->setCurrentWidget(d->TScopia);
  d->Preview->SetMainPageNumber(pageB->Index());
  // A click on the button takes the focus from the search box of the sheet.
  d->BcopiaAncheInt->setFocus();
  d->BcopiaAncheIntClick();
  d->BOkClick();
  const std::optional<FrameNode> map = mapOf(pages.doc, pageA->Index());
  ASSERT_TRUE(map && map->SubFrames.size() == 2);
  EXPECT_EQ(map->SubFrames.at(0).Record.PageRef(), pageA->Index());
  EXPECT_EQ(map->SubFrames.at(1).Record.PageRef(), pageC->Index());
  // Page B keeps its own map.
  EXPECT_NE(aeh::FrameMapOfPage(pages.doc, pageB->Index()), aeh::FrameMapOfPage(pages.doc, pageA->Index()));
}

TEST_F(FrameSetDialogTest, ALayoutSavedToAFileLoadsBackAndAMalformedFileIsRefused) {
  giveMap(pageA, twoFrames(pageA->Index(), pageC->Index()));
  editor->SetMainPageNumber(pageA->Index());
  auto d = dialog();
  const QString saved = folder.filePath(QStringLiteral("due.frm"));
  d->AskSaveFile = [&] { return saved; };
  d->BSalvaClick();
  const std::optional<FrameNode> fromFile = LoadFrameMapFile(saved).root;
  ASSERT_TRUE(fromFile);
  EXPECT_EQ(fromFile->SubFrames.size(), 2u);

  QFile bad(folder.filePath(QStringLiteral("rotto.frm")));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("non sono cornici");
  bad.close();

  // Reset to a page without frames, then load the saved layout as a model.
  editor->SetMainPageNumber(pageB->Index());
  d->BriprisOrigClick();
  EXPECT_FALSE(d->InsiemeCorniciFrame->SingleFrame->HasSubFrames());
  d->PageControl1->setCurrentWidget(d->TSmodello);
  d->QoFileListViewMod->SetItemIndex(d->QoFileListViewMod->IndexOfPath(bad.fileName()));
  d->SpeedButton4Click();
  ASSERT_FALSE(boxes.boxes().empty());
  EXPECT_EQ(boxes.boxes().back().text, FrameMapErrorText(FrameMapError::WrongSignature));
  EXPECT_FALSE(d->InsiemeCorniciFrame->SingleFrame->HasSubFrames());

  d->QoFileListViewMod->SetItemIndex(d->QoFileListViewMod->IndexOfPath(saved));
  d->SpeedButton4Click();
  EXPECT_EQ(d->PageControl1->currentWidget(), d->TScornici);
  EXPECT_EQ(d->InsiemeCorniciFrame->SingleFrame->SubFrames.size(), 2);
  d->BOkClick();
  const std::optional<FrameNode> map = mapOf(pages.doc, pageB->Index());
  ASSERT_TRUE(map && map->SubFrames.size() == 2);
  // A model's frames show no page yet.
  EXPECT_EQ(map->SubFrames.at(0).Record.PageRef(), -1);
}

TEST_F(FrameSetDialogTest, LoadingALayoutOpensOnTheModelFilesAndOtherwiseOnTheFrames) {
  // The file list runs on the shared clock, as in the program.
  struct SharedClockOn {
    SharedClockOn() { Qo100Timer->SetEnabled(true); }
    ~SharedClockOn() { Qo100Timer->SetEnabled(false); }
  } sharedClock;
  giveMap(pageA, twoFrames(pageA->Index(), pageC->Index()));
  editor->SetMainPageNumber(pageA->Index());
  {
    auto plain = dialog();
    EXPECT_EQ(plain->PageControl1->currentWidget(), plain->TScornici);
  }
  const QString model = folder.filePath(QStringLiteral("modello.frm"));
  QFile file(model);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  editor->SaveFrameMap(file, 0);
  file.close();
  auto d = dialog(&TFpropCorn::TSmodello);
  EXPECT_EQ(d->PageControl1->currentWidget(), d->TSmodello);
  EXPECT_GE(d->QoFileListViewMod->IndexOfPath(model), 0);
  // The frames being edited are still those of the page shown.
  ASSERT_TRUE(d->InsiemeCorniciFrame->SingleFrame);
  EXPECT_EQ(d->InsiemeCorniciFrame->SingleFrame->SubFrames.size(), 2);

  // A model shown, then no file chosen (a click beside the names): the preview empties without a word.
  d->QoFileListViewMod->SetItemIndex(d->QoFileListViewMod->IndexOfPath(model));
  d->ModelFileSelected();
  ASSERT_TRUE(d->InsiemeCorniciMod->SingleFrame);
  EXPECT_EQ(d->InsiemeCorniciMod->SingleFrame->SubFrames.size(), 2);
  d->QoFileListViewMod->SetItemIndex(-1);
  d->ModelFileSelected();
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes().front().text.toStdString();
  EXPECT_FALSE(d->InsiemeCorniciMod->SingleFrame);
}

// A model file that is not a layout is refused once, when it is chosen:
// opening the models on such a file, and the several notices of one choice,
// showed "Formato file errato!" again and again before the dialog appeared.
TEST_F(FrameSetDialogTest, AMalformedModelIsRefusedOnceForEachChoice) {
  struct SharedClockOn {
    SharedClockOn() { Qo100Timer->SetEnabled(true); }
    ~SharedClockOn() { Qo100Timer->SetEnabled(false); }
  } sharedClock;
  QFile bad(folder.filePath(QStringLiteral("a_rotto.frm")));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("non sono cornici");
  bad.close();
  const QString good = folder.filePath(QStringLiteral("b_buono.frm"));
  ASSERT_TRUE(SaveFrameMapFile(good, twoFrames(-1, -1)));
  const auto refusals = [&] {
    return std::count_if(boxes.boxes().begin(), boxes.boxes().end(), [](const platform::MessageBoxRequest& box) {
      return box.text == FrameMapErrorText(FrameMapError::WrongSignature);
    });
  };

  auto d = dialog(&TFpropCorn::TSmodello);
  QApplication::processEvents();
  EXPECT_LE(refusals(), 1);
  boxes.clear();
  // One choice of the bad file, announced as a click and as a change.
  d->QoFileListViewMod->SetItemIndex(d->QoFileListViewMod->IndexOfPath(good));
  d->ModelFileSelected();
  d->QoFileListViewMod->SetItemIndex(d->QoFileListViewMod->IndexOfPath(bad.fileName()));
  d->ModelFileSelected();
  d->ModelFileSelected();
  EXPECT_EQ(refusals(), 1);
  // Chosen again after another file, it is refused again; the good one shows.
  d->QoFileListViewMod->SetItemIndex(d->QoFileListViewMod->IndexOfPath(good));
  d->ModelFileSelected();
  ASSERT_TRUE(d->InsiemeCorniciMod->SingleFrame);
  EXPECT_EQ(d->InsiemeCorniciMod->SingleFrame->SubFrames.size(), 2);
  d->QoFileListViewMod->SetItemIndex(d->QoFileListViewMod->IndexOfPath(bad.fileName()));
  d->ModelFileSelected();
  EXPECT_EQ(refusals(), 2);
}

// A change of the file type lists the models anew: the preview showed the
// layout of a model no longer chosen, which "Copia layout" then did not copy.
TEST_F(FrameSetDialogTest, AfterAChangeOfFileTypeThePreviewShowsTheModelChosen) {
  const QString model = folder.filePath(QStringLiteral("modello.frm"));
  ASSERT_TRUE(SaveFrameMapFile(model, twoFrames(-1, -1)));
  auto d = dialog(&TFpropCorn::TSmodello);
  d->QoFileListViewMod->SetItemIndex(d->QoFileListViewMod->IndexOfPath(model));
  d->ModelFileSelected();
  ASSERT_TRUE(d->InsiemeCorniciMod->SingleFrame);
  ASSERT_EQ(d->InsiemeCorniciMod->SingleFrame->SubFrames.size(), 2);

  for (int type : {1, 0}) {
    SCOPED_TRACE(type);
    d->FilterComboBoxMod->setCurrentIndex(type);
    const bool chosen = d->QoFileListViewMod->ItemIndex() >= 0;
    const bool shown = d->InsiemeCorniciMod->SingleFrame && d->InsiemeCorniciMod->SingleFrame->HasSubFrames();
    EXPECT_EQ(shown, chosen);
  }
}

// A frame without the page list (the root, a split frame, a new page) keeps
// its properties together at the top of the panel: they stood spread over
// its whole height, far from each other.
TEST_F(FrameSetDialogTest, WithoutThePageListThePropertiesStayTogether) {
  giveMap(pageA, twoFrames(-1, pageA->Index()));
  editor->SetMainPageNumber(pageA->Index());
  auto d = dialog();
  d->resize(900, 900);
  TAEHFrame* root = d->InsiemeCorniciFrame->SingleFrame;
  ASSERT_TRUE(root && root->SubFrames.size() == 2);
  for (TAEHFrame* frame : {root->SubFrames.at(0), root}) {
    SCOPED_TRACE(frame->NameText().toStdString());
    d->InsiemeCorniciFrame->SelectFrame(frame);
    QApplication::processEvents();
    ASSERT_FALSE(d->PanelPagine->isVisible());
    // Each control shown is as high as it needs, so none stands apart from the next.
    QLayout* panel = d->PanelPropFr->layout();
    for (int i = 0; i < panel->count(); ++i) {
      const QWidget* control = panel->itemAt(i)->widget();
      if (!control || !control->isVisible()) continue;
      EXPECT_LE(control->height(), control->sizeHint().height() + 10)
          << window_layout::detail::nameOf(control).toStdString();
    }
  }
}

// The model files have their view buttons, the parent folder and a way back
// to the layouts' folder: an author who left it had only the folder box.
TEST_F(FrameSetDialogTest, TheModelFilesChangeViewAndFolderAndComeBackToTheModels) {
  const QString model = folder.filePath(QStringLiteral("modello.frm"));
  ASSERT_TRUE(SaveFrameMapFile(model, twoFrames(-1, -1)));
  auto d = dialog(&TFpropCorn::TSmodello);
  const std::pair<QToolButton*, TViewStyle> views[] = {
      {d->BzipFi, vsIcon}, {d->BzipFr, vsReport}, {d->BzipFl, vsSmallIcon}};
  for (const auto& [button, style] : views) {
    SCOPED_TRACE(button->objectName().toStdString());
    button->click();
    EXPECT_EQ(d->QoFileListViewMod->ViewStyle(), style);
  }
  EXPECT_EQ(d->BgoBack->toolTip(), QStringLiteral("Directory precedente"));

  const QDir models(folder.path());
  d->BgoBack->click();
  QDir above(folder.path());
  above.cdUp();
  EXPECT_EQ(QDir(d->QoFileListViewMod->Directory()), above);
  EXPECT_LT(d->QoFileListViewMod->IndexOfPath(model), 0);
  d->BdirModelli->click();
  EXPECT_EQ(QDir(d->QoFileListViewMod->Directory()), models);
  EXPECT_GE(d->QoFileListViewMod->IndexOfPath(model), 0);
}

TEST_F(FrameSetDialogTest, OkOnAPageWithoutFramesThatStillHasNoneChangesNothing) {
  editor->SetMainPageNumber(pageA->Index());
  auto d = dialog();
  const int maps = aeh::KindCount(pages.doc, MapKind);
  aeh::SetModified(pages.doc, false);
  d->BOkClick();
  EXPECT_EQ(aeh::KindCount(pages.doc, MapKind), maps);
  EXPECT_EQ(aeh::FrameMapOfPage(pages.doc, pageA->Index()), nullptr);
  EXPECT_FALSE(aeh::Modified(pages.doc));
}

// On a screen 600 pixels high the dialog fits with Ok and Annulla: made as
// small as it goes it was 689 pixels high inside, the selected frame's
// properties standing one under the other. They scroll instead, each of
// them whole, and show without scrolling in a dialog high enough.
TEST_F(FrameSetDialogTest, TheDialogFitsAScreen600PixelsHighWithItsButtons) {
  // What such a screen holds inside a window: its height less the title bar
  // and borders (Qt allows 40 pixels for them).
  const int roomInside = 600 - 40;
  giveMap(pageA, twoFrames(pageA->Index(), pageC->Index()));
  editor->SetMainPageNumber(pageA->Index());
  auto d = dialog();
  d->InsiemeCorniciFrame->SelectFrame(d->InsiemeCorniciFrame->SingleFrame->SubFrames.at(1));
  d->resize(1, 1);
  QApplication::processEvents();
  EXPECT_LE(d->height(), roomInside);
  for (QWidget* button : {static_cast<QWidget*>(d->BOk), static_cast<QWidget*>(d->BAnnulla)})
    EXPECT_TRUE(window_layout::inside(button, *d)) << button->objectName().toStdString();
  EXPECT_GE(d->PanelPropFr->height(), d->PanelPropFr->minimumSizeHint().height());
  auto* scroll = d->findChild<QScrollArea*>(QStringLiteral("ScrollPropFr"));
  ASSERT_NE(scroll, nullptr);
  EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());

  d->resize(800, d->PanelPropFr->minimumSizeHint().height() + 200);
  QApplication::processEvents();
  EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
}

} // namespace

// Both page lists, the frame's and the one to copy a layout from, show
// every page's title whole in their title column.
TEST_F(FrameSetDialogTest, ThePageListsShowWholeTitles) {
  pageA->SetName("Senza titolo 1");
  pageB->SetName("Catalogo dei prodotti e dei prezzi");
  giveMap(pageA, twoFrames(pageA->Index(), pageC->Index()));
  editor->SetMainPageNumber(pageA->Index());
  auto d = dialog();
  d->InsiemeCorniciFrame->SelectFrame(d->InsiemeCorniciFrame->SingleFrame->SubFrames.at(1));
  QApplication::processEvents();
  icon_looks::save(d->grab().toImage(), QStringLiteral("frame_set_dialog_frame_sheet"));
  d->PageControl1->setCurrentWidget(d->TScopia);
  QApplication::processEvents();
  for (TAEHListView* list : {d->AEHListViewPag, d->AEHListViewPa}) {
    SCOPED_TRACE(list->objectName().toStdString());
    ASSERT_EQ(list->topLevelItemCount(), 3);
    const int shown = list->header()->sectionSize(TAEHListView::ColTitle);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = list->topLevelItem(i);
      SCOPED_TRACE(item->text(TAEHListView::ColTitle).toStdString());
      // The row's title, its icon and the cell's margins fit the column.
      const int title = QFontMetrics(list->font()).horizontalAdvance(item->text(TAEHListView::ColTitle));
      EXPECT_GE(shown, title + list->iconSize().width() + 10);
    }
  }
  icon_looks::save(d->grab().toImage(), QStringLiteral("frame_set_dialog_copy_sheet"));
}

