// The page properties dialog on a page shown in a frame set: what OK writes
// into the page instance and the frame, what Cancel leaves alone, the header
// and footer coding, the slide sheet that writes only once visited, the
// background bits, the frame sheet of a page in a sub-frame, and the
// read-only previews that leave the document as they found it.

#include "dialogs/properties/widgets/page_properties_dialog.h"
#include "dialogs/links/widgets/wrapper_panel.h"
#include "document/document_access.h"
#include "document/undo_list.h"
#include "editor/widgets/frames/frame_set.h"
#include "editor/widgets/frames/page_view.h"
#include "editor/widgets/text_box/text_box.h"
#include "document/page_object.h"
#include "foundation/widgets/spin_edit.h"
#include "frame_set_fixtures.h"
#include "test_support.h"
#include "window_layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <algorithm>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace framefx;

class PagePropertiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    page = pages.page("Testo della pagina");
    other = pages.page("Altra");
    frameSet = shownFrameSet(pages.doc, clock);
    frameSet->SetMainPageNumber(page->Index());
    frame = frameSet->SingleFrame.data();
  }

  // The frame split in two, its first half showing the page as its own
  // choice: the frame the dialog edits from then on.
  TAEHFrame* pageInSubFrame() {
    frameSet->SetSaveOnExit(true);
    frame->SplitFrame(1, 200);
    TAEHFrame* sub = frame->SubFrames[0];
    sub->ShowPage(page);
    sub->Record.SetPageRef(static_cast<std::int32_t>(page->GetRef()));
    frame = sub;
    return sub;
  }
  std::unique_ptr<TFpropTesto> dialog(int sheet = TFpropTesto::SheetText) {
    PropertyDialogHost host;
    host.Document = &pages.doc;
    host.MainEditor = frameSet.get();
    host.PickColor = [this](std::uint32_t& color, QWidget*) {
      color = pickedColor;
      return true;
    };
    host.ChooseTarget = [this](const LinkTargetRequest& request, QWidget*) {
      modes.push_back(request.Mode);
      LinkTargetChoice choice;
      choice.Ok = chosenPage != nullptr;
      choice.Chosen = chosenPage;
      return choice;
    };
    host.ChooseImage = chooseImage;
    auto d = std::make_unique<TFpropTesto>(host);
    d->Page = frame->PageObject();
    d->Frame = frame;
    d->FirstSheet = sheet;
    d->FormShow();
    return d;
  }
  const ObjectRecord& shown() { return std::as_const(*frame->PageObject()).Record(); }

  testing_support::MessageScript boxes;
  PagesDocument pages;
  FakeClock clock;
  std::unique_ptr<TInsiemeCornici> frameSet;
  TAEHFrame* frame = nullptr;
  TAEHoggetto* page = nullptr;
  TAEHoggetto* other = nullptr;
  TAEHoggetto* chosenPage = nullptr;
  std::uint32_t pickedColor = 0xFF123456;
  std::function<ImageChoice(const ImageRequest&, QWidget*)> chooseImage;
  std::vector<ChooserMode> modes;
};

// The prompt of the HTML sheet names "<HEAD> e </HEAD>" as text, and every
// caption shows whole.
TEST_F(PagePropertiesTest, EveryTextShowsWhole) {
  auto d = dialog();
  EXPECT_EQ(window_layout::cutControlsOnEverySheet(*d, QStringLiteral("page_properties")), QStringList());
  EXPECT_EQ(window_layout::captionsReadAsMarkup(*d), QStringList());
}

TEST_F(PagePropertiesTest, OkWritesTheTextSheetIntoThePageInstance) {
  auto d = dialog();
  EXPECT_FALSE(d->FrameSheetShown());
  EXPECT_EQ(d->PageControl1->currentWidget(), d->TSprop);
  d->EditTit->setText(QStringLiteral("Una città"));
  d->BtextClick();
  d->EbrowseSeq->SetValue(3);
  d->EseqNum->setText(QStringLiteral("due"));  // no number: the minimum, 0
  d->CBuseBrowseSeq->setChecked(false);
  d->CBnosing->setChecked(true);
  d->WrapperPanel1->SetHtmlText(QStringLiteral("<meta name=\"a\">"));
  d->BOkClick();
  EXPECT_EQ(d->result(), QDialog::Accepted);

  const ObjectRecord& r = shown();
  EXPECT_EQ(r.str(rec::page::Title, 71), std::string("Una citt\xE0"));
  // The colour dialog's answer is kept to 24 bits.
  EXPECT_EQ(r.i32(rec::page::TextColor), 0x123456);
  EXPECT_EQ(r.i16(rec::page::BrowseGroup), 3);
  EXPECT_EQ(r.i16(rec::page::BrowsePosition), 0);
  EXPECT_EQ(r.u8(rec::page::Flag189), 1);
  EXPECT_EQ(r.u8(193), 1);
  EXPECT_EQ(AttrBlockText(frame->PageObject()->AttrBlock()), QByteArray("<meta name=\"a\">"));
  EXPECT_TRUE(frameSet->Modified);
  // No undo step is recorded.
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(PagePropertiesTest, CancelChangesNothing) {
  const ObjectRecord before = shown();
  frameSet->Modified = false;
  auto d = dialog();
  d->EditTit->setText(QStringLiteral("altro"));
  d->BtextClick();
  d->BAnnullaClick();
  EXPECT_EQ(shown(), before);
  EXPECT_FALSE(frameSet->Modified);
}

TEST_F(PagePropertiesTest, HeaderAndFooterCoding) {
  struct Case {
    const char* name;
    int item;
    bool choose;
    std::int32_t stored;
  };
  for (const Case& c : {Case{"nessuna", 0, false, -2}, Case{"globale", 1, false, -1},
                        Case{"definita qui, chooser cancelled", 2, false, -1},
                        Case{"definita qui with a page", 2, true, -3}}) {
    chosenPage = c.choose ? other : nullptr;
    auto d = dialog(TFpropTesto::SheetHeaderFooter);
    d->RGhead->SetItemIndex(c.item);
    d->RGheadClick(false);
    d->RGfoot->SetItemIndex(c.item);
    d->RGheadClick(true);
    d->BOkClick();
    const std::int32_t expected = c.stored == -3 ? static_cast<std::int32_t>(other->GetRef()) : c.stored;
    EXPECT_EQ(shown().i32(rec::page::HeaderPage), expected) << c.name;
    EXPECT_EQ(shown().i32(rec::page::FooterPage), expected) << c.name;
  }
  // The chooser opens on pages with a preview.
  ASSERT_FALSE(modes.empty());
  EXPECT_EQ(modes.front(), ChooserMode::PropertyPage);
}

TEST_F(PagePropertiesTest, TheSlideSheetWritesOnlyOnceVisited) {
  frame->PageObject()->Record().setI16(rec::page::SlideDelay, 7);
  frame->PageObject()->Record().setI32(rec::page::NextSlide, static_cast<std::int32_t>(other->GetRef()));
  {
    auto d = dialog();
    d->CBchangepage->setChecked(false);
    d->CBchangepageClick();
    d->BOkClick();
    EXPECT_EQ(shown().i16(rec::page::SlideDelay), 7);
    EXPECT_EQ(shown().i32(rec::page::NextSlide), static_cast<std::int32_t>(other->GetRef()));
  }
  auto d = dialog(TFpropTesto::SheetSlides);
  EXPECT_TRUE(d->CBchangepage->isChecked());
  EXPECT_EQ(d->Ecambia->Value(), 7);
  d->CBchangepage->setChecked(false);
  d->CBchangepageClick();
  d->BOkClick();
  EXPECT_EQ(shown().i32(rec::page::NextSlide), -1);
}

// A negative delay (the slides dialog's -1) stops the show on the page: the
// slide sheet shows it as -1 and OK keeps it, so the page does not move on at
// once; a delay the author types is stored as typed.
TEST_F(PagePropertiesTest, ANegativeSlideDelaySurvivesTheSlideSheet) {
  struct Case {
    std::int16_t stored;
    const char* typed;  // nullptr: the box is left alone
    int shown;
    std::int16_t written;
  };
  for (const Case& c : {Case{-1, nullptr, -1, -1}, Case{-5, nullptr, -1, -5}, Case{-32768, nullptr, -1, -32768},
                        Case{-1, "4", -1, 4}, Case{-1, "0", -1, 0}, Case{7, "-1", 7, -1},
                        Case{7, nullptr, 7, 7}}) {
    frame->PageObject()->Record().setI16(rec::page::SlideDelay, c.stored);
    frame->PageObject()->Record().setI32(rec::page::NextSlide, static_cast<std::int32_t>(other->GetRef()));
    auto d = dialog(TFpropTesto::SheetSlides);
    EXPECT_TRUE(d->CBchangepage->isChecked()) << c.stored;
    EXPECT_EQ(d->Ecambia->text(), QString::number(c.shown)) << c.stored;
    if (c.typed) d->Ecambia->setText(QString::fromLatin1(c.typed));
    d->BOkClick();
    EXPECT_EQ(shown().i16(rec::page::SlideDelay), c.written) << c.stored << " " << (c.typed ? c.typed : "-");
    EXPECT_EQ(shown().i32(rec::page::NextSlide), static_cast<std::int32_t>(other->GetRef())) << c.stored;
  }
  // The down button reaches -1 from 0.
  frame->PageObject()->Record().setI16(rec::page::SlideDelay, 0);
  auto d = dialog(TFpropTesto::SheetSlides);
  d->Ecambia->DownClick();
  d->BOkClick();
  EXPECT_EQ(shown().i16(rec::page::SlideDelay), -1);
}

TEST_F(PagePropertiesTest, BackgroundBitsOutsideTheirRangeReadAsNoneAndAreRewritten) {
  struct Case {
    std::int32_t stored;
    bool fixed, notile;
    std::int32_t written;
  };
  for (const Case& c : {Case{4, false, false, 0}, Case{-1, false, false, 0}, Case{3, true, true, 3},
                        Case{2, false, true, 2}}) {
    frame->PageObject()->Record().setI32(rec::page::BackgroundMode, c.stored);
    auto d = dialog();
    EXPECT_EQ(d->CBfixed->isChecked(), c.fixed) << c.stored;
    EXPECT_EQ(d->CBnotile->isChecked(), c.notile) << c.stored;
    d->BOkClick();
    EXPECT_EQ(shown().i32(rec::page::BackgroundMode), c.written) << c.stored;
  }
}

TEST_F(PagePropertiesTest, WithoutAPageInstanceTheDialogSaysSo) {
  PropertyDialogHost host;
  host.Document = &pages.doc;
  TFpropTesto d(host);
  d.FormShow();
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("OggettoTesto NIL"));
}

TEST_F(PagePropertiesTest, APageInASubFrameShowsTheFrameSheet) {
  frameSet->SetSaveOnExit(true);
  frame->SplitFrame(1, 200);
  TAEHFrame* sub = frame->SubFrames[0];
  sub->ShowPage(other);
  frame = sub;
  auto d = dialog(TFpropTesto::SheetFrame);
  ASSERT_TRUE(d->FrameSheetShown());
  EXPECT_EQ(d->PageControl1->currentWidget(), d->TScornici);
  d->EditTitCor->setText(QStringLiteral("indice"));
  d->CBborder->setChecked(false);
  d->EditSpaz->SetValue(7);
  d->BOkClick();
  EXPECT_EQ(sub->NameText(), QStringLiteral("indice"));
  EXPECT_EQ(sub->Record.Border(), 0);
  EXPECT_EQ(sub->ParentFrame()->Record.BarWidth(), 7);
}

// Ctrl+Tab and Ctrl+Shift+Tab go round the sheets shown: the hidden frame
// sheet of a page that is in no sub-frame was opened by them.
TEST_F(PagePropertiesTest, CtrlTabGoesRoundTheSheetsShownOnly) {
  auto d = dialog();
  ASSERT_FALSE(d->FrameSheetShown());
  ASSERT_EQ(d->PageControl1->currentWidget(), d->TSprop);
  QTest::keyClick(d->PageControl1, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(d->PageControl1->currentWidget(), d->TSjavaScript);
  QTest::keyClick(d->PageControl1, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(d->PageControl1->currentWidget(), d->TSprop);
  // From the HEAD sheet's list of models too, which took the keys for a
  // letter to look for.
  window_layout::showDefault(*d);
  d->PageControl1->setCurrentWidget(d->TSjavaScript);
  auto* models = d->TSjavaScript->findChild<QComboBox*>();
  ASSERT_NE(models, nullptr);
  QTest::keyClick(models, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(d->PageControl1->currentWidget(), d->TSprop);
  d->PageControl1->setCurrentWidget(d->TSjavaScript);
  QTest::keyClick(models, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(d->PageControl1->currentWidget(), d->TSaltro);
  d->BAnnullaClick();

  frameSet->SetSaveOnExit(true);
  frame->SplitFrame(1, 200);
  frame = frame->SubFrames[0];
  auto inFrame = dialog(TFpropTesto::SheetSlides);
  ASSERT_TRUE(inFrame->FrameSheetShown());
  inFrame->PageControl1->setCurrentWidget(inFrame->TSjavaScript);
  QTest::keyClick(inFrame->PageControl1, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(inFrame->PageControl1->currentWidget(), inFrame->TScornici);
}

// With the frame sheet the dialog shows all five tabs, also made as small as
// it goes: "Proprietà cornice" was off the end of the tab bar, behind its
// scroll arrows.
TEST_F(PagePropertiesTest, EveryTabShowsWholeWithTheFrameSheet) {
  frameSet->SetSaveOnExit(true);
  frame->SplitFrame(1, 200);
  frame = frame->SubFrames[0];
  auto d = dialog(TFpropTesto::SheetText);
  ASSERT_TRUE(d->FrameSheetShown());
  for (const bool smallest : {false, true}) {
    if (smallest)
      window_layout::showSmallest(*d);
    else
      window_layout::showDefault(*d);
    EXPECT_EQ(window_layout::tabsCutShort(*d->PageControl1->tabBar()), QStringList()) << smallest;
  }
}

// What a preview could leave behind in the document: pages, undo steps, the
// modified flag, frame sets still registered with it.
struct DocumentTrace {
  explicit DocumentTrace(TAEHset& doc)
      : pages(aeh::KindCount(doc, static_cast<int>(TOggettiHel::testoHtml))), undo(aeh::UndoList(doc).UndoCount()),
        modified(aeh::Modified(doc)),
        frameSets(std::count_if(aeh::FrameSets(doc).begin(), aeh::FrameSets(doc).end(),
                                [](const DocumentFrameSet* set) { return set != nullptr; })) {}
  bool operator==(const DocumentTrace&) const = default;
  int pages;
  int undo;
  bool modified;
  std::ptrdiff_t frameSets;
};

TEST_F(PagePropertiesTest, PreviewsShowTheChosenPagesAndLeaveTheDocumentAsItWas) {
  TAEHoggetto* third = pages.page("Terza");
  const DocumentTrace before(pages.doc);
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    ObjectRecord& r = frame->PageObject()->Record();
    r.setI32(rec::page::HeaderPage, static_cast<std::int32_t>(other->GetRef()));
    r.setI32(rec::page::FooterPage, -2);
    r.setI32(rec::page::NextSlide, static_cast<std::int32_t>(third->GetRef()));
    r.setI16(rec::page::SlideDelay, 5);
    auto d = dialog(TFpropTesto::SheetHeaderFooter);
    EXPECT_EQ(d->ICheader->MainPageNumber(), other->Index());
    EXPECT_LT(d->ICfooter->MainPageNumber(), 0);
    EXPECT_EQ(d->icCambia->MainPageNumber(), third->Index());
    // "globale" without a document default shows no page.
    d->RGhead->SetItemIndex(1);
    d->RGheadClick(false);
    EXPECT_LT(d->ICheader->MainPageNumber(), 0);
    // A link followed in the footer preview makes that page the footer.
    d->ICfooterDoLink(third);
    EXPECT_EQ(d->RGfoot->ItemIndex(), 2);
    EXPECT_EQ(d->FooterObject(), third);
    EXPECT_EQ(d->ICfooter->MainPageNumber(), third->Index());
    d->PageControl1->setCurrentWidget(d->TSaltro);
    d->icCambiaDoLink(other);
    EXPECT_EQ(d->SlideTarget(), other);
    EXPECT_EQ(d->icCambia->MainPageNumber(), other->Index());
    d->BindietroCClick();
    d->SpeedButton4Click();
    if (ok)
      d->BOkClick();
    else
      d->BAnnullaClick();
    EXPECT_TRUE(d->PreviewsReleased());
    EXPECT_EQ(DocumentTrace(pages.doc), before);
    if (ok) {
      EXPECT_EQ(shown().i32(rec::page::FooterPage), static_cast<std::int32_t>(third->GetRef()));
    }
  }
  // Closing by the window (Escape) lets go of the previews as well.
  auto d = dialog(TFpropTesto::SheetHeaderFooter);
  d->reject();
  EXPECT_TRUE(d->PreviewsReleased());
  EXPECT_EQ(DocumentTrace(pages.doc), before);
}

TEST_F(PagePropertiesTest, ASlideTargetThatIsNoPageHidesItsPreview) {
  auto address = std::make_unique<TAEHoggetto>();
  address->SetKind(TOggettiHel::internetLink);
  address->SetDocument(&pages.doc);
  address->Clear();
  address->InitDefaults();
  TAEHoggetto* link = TAEHoggetto::RegisterInSet(std::move(address));
  ASSERT_TRUE(link);
  frame->PageObject()->Record().setI32(rec::page::NextSlide, static_cast<std::int32_t>(link->GetRef()));
  auto d = dialog(TFpropTesto::SheetSlides);
  EXPECT_EQ(d->SlideTarget(), link);
  EXPECT_TRUE(d->icCambia->isHidden());
  EXPECT_LT(d->icCambia->MainPageNumber(), 0);
  // A link to something else than a page, followed in a preview, changes nothing.
  d->icCambiaDoLink(link);
  d->ICheaderDoLink(link);
  EXPECT_EQ(d->HeaderObject(), nullptr);
}

TEST_F(PagePropertiesTest, TheFramePreviewFollowsThePageListAndItsLinksSelectInTheList) {
  TAEHoggetto* third = pages.page("Terza");
  frameSet->SetSaveOnExit(true);
  frame->SplitFrame(1, 200);
  TAEHFrame* sub = frame->SubFrames[0];
  sub->ShowPage(other);
  frame = sub;
  const DocumentTrace before(pages.doc);
  auto d = dialog(TFpropTesto::SheetFrame);
  ASSERT_TRUE(d->FrameSheetShown());
  EXPECT_FALSE(d->icPropCornice->isHidden());
  EXPECT_EQ(d->icPropCornice->MainPageNumber(), other->Index());
  d->icPropCorniceDoLink(third);
  EXPECT_EQ(d->AEHListViewPag->currentItem()->data(Qt::UserRole).toInt(), static_cast<int>(third->GetRef()));
  EXPECT_EQ(d->icPropCornice->MainPageNumber(), third->Index());
  EXPECT_EQ(d->RGnuova->ItemIndex(), 2);
  // "nuova" shows no page.
  d->RGnuova->SetItemIndex(0);
  d->RGnuovaClick();
  EXPECT_TRUE(d->icPropCornice->isHidden());
  EXPECT_LT(d->icPropCornice->MainPageNumber(), 0);
  d->BAnnullaClick();
  EXPECT_TRUE(d->PreviewsReleased());
  EXPECT_EQ(DocumentTrace(pages.doc), before);
}

// A double click on the background picture opens the picture chooser, as
// "Immagine..." does; it did nothing.
TEST_F(PagePropertiesTest, ADoubleClickOnTheBackgroundPictureChoosesAnother) {
  QTemporaryDir folder;
  int asked = 0;
  chooseImage = [&](const ImageRequest&, QWidget*) {
    QImage picture(QSize(30 + 10 * asked, 20), QImage::Format_RGB32);
    picture.fill(asked == 0 ? Qt::red : Qt::blue);
    const QString file = folder.filePath(QStringLiteral("sfondo%1.png").arg(asked++));
    EXPECT_TRUE(picture.save(file));
    return ImageFromFile(&pages.doc, file);
  };
  auto d = dialog();
  window_layout::showDefault(*d);
  d->BVisImmagineClick();
  ASSERT_EQ(asked, 1);
  TAEHoggetto* first = d->BackgroundImage();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(d->DisplaySf->isVisible());
  QTest::mouseDClick(d->DisplaySf, Qt::LeftButton);
  EXPECT_EQ(asked, 2);
  EXPECT_NE(d->BackgroundImage(), nullptr);
  EXPECT_NE(d->BackgroundImage(), first);
  d->BAnnullaClick();
}

// A page reached in the frame's page list with the arrow keys is the frame's
// choice as a clicked one is: the preview shows it and OK puts it in the
// frame. The list's keys moved the selection only, so a frame opened on the
// main page ("master") kept the main page on OK, whichever page the author
// had gone to.
TEST_F(PagePropertiesTest, APageReachedWithTheKeysInTheFrameListIsTheFramesChoice) {
  TAEHFrame* sub = pageInSubFrame();
  auto d = dialog(TFpropTesto::SheetFrame);
  ASSERT_TRUE(d->FrameSheetShown());
  ASSERT_EQ(d->RGnuova->ItemIndex(), 1);
  // The other page is the next in the list, sorted by title.
  ASSERT_EQ(d->AEHListViewPag->currentItem()->data(Qt::UserRole).toInt(), static_cast<int>(page->GetRef()));
  QTest::keyClick(d->AEHListViewPag, Qt::Key_Down);
  ASSERT_EQ(d->AEHListViewPag->currentItem()->data(Qt::UserRole).toInt(), static_cast<int>(other->GetRef()));
  EXPECT_EQ(d->RGnuova->ItemIndex(), 2);
  EXPECT_EQ(d->icPropCornice->MainPageNumber(), other->Index());
  d->BOkClick();
  ASSERT_NE(sub->PageObject(), nullptr);
  EXPECT_EQ(sub->PageObject()->GetRef(), other->GetRef());
  EXPECT_EQ(sub->Record.PageRef(), static_cast<std::int32_t>(other->GetRef()));
}

// A sub-frame given another page on the frame sheet shows that page in its
// own background. OK then painted the new page's box with the colour and
// picture read from the edited page's instance, which the frame had let go
// with its old view: the frame turned black, its text unreadable.
TEST_F(PagePropertiesTest, APagePutInTheFrameKeepsItsOwnBackground) {
  page->Record().setI32(rec::page::BackgroundColor, 0x80FFFF);
  other->Record().setI32(rec::page::BackgroundColor, 0xE0F0D0);
  const int pageIndex = page->Index();
  TAEHFrame* sub = pageInSubFrame();
  auto d = dialog(TFpropTesto::SheetFrame);
  ASSERT_TRUE(d->FrameSheetShown());
  d->BcoloreSfondoClick();
  QTest::keyClick(d->AEHListViewPag, Qt::Key_Down);
  ASSERT_EQ(d->AEHListViewPag->currentItem()->data(Qt::UserRole).toInt(), static_cast<int>(other->GetRef()));
  d->BOkClick();
  ASSERT_NE(sub->Page, nullptr);
  ASSERT_NE(sub->Page->Box, nullptr);
  EXPECT_EQ(sub->PageObject()->GetRef(), other->GetRef());
  EXPECT_EQ(sub->Page->Box->BackColor, 0xE0F0D0);
  // The edited page, committed when the frame let it go, keeps the colour
  // chosen for it.
  const TAEHoggetto* edited = aeh::ObjectAt(pages.doc, static_cast<int>(TOggettiHel::testoHtml), pageIndex);
  ASSERT_NE(edited, nullptr);
  EXPECT_EQ(edited->Record().i32(rec::page::BackgroundColor), 0x123456);
}

} // namespace

// A frame's size is bounded by its kind whichever way the kind was set: in
// percent at most 100, in pixels at most 10000. The field took any number up
// to 10000 when the dialog opened on "percentuale", and OK (or Enter in the
// field) stored it as it was typed: a sub-frame of 250 percent.
TEST_F(PagePropertiesTest, TheFrameSizeStaysWithinItsKind) {
  frameSet->SetSaveOnExit(true);
  frame->SplitFrame(1, 200);
  TAEHFrame* sub = frame->SubFrames[0];
  sub->ShowPage(other);
  frame = sub;
  const struct {
    int kind;
    const char* typed;
    int stored;
  } cases[] = {{0, "250", 100}, {0, "40", 40}, {1, "180", 180}};
  for (const auto& c : cases) {
    sub->Record.SetSizeKind(static_cast<std::uint8_t>(c.kind));
    auto d = dialog(TFpropTesto::SheetFrame);
    ASSERT_TRUE(d->FrameSheetShown());
    EXPECT_EQ(d->EditPerc->MaxValue(), c.kind == 0 ? 100 : 10000);
    d->EditPerc->setText(QString::fromLatin1(c.typed));
    d->BOkClick();
    EXPECT_EQ(sub->Record.SizeKind(), c.kind) << c.typed;
    EXPECT_EQ(c.kind == 0 ? sub->Record.SizePercent() : sub->Record.SizePixels(), c.stored) << c.typed;
  }
}
