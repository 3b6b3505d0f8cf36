// The image properties dialog: percent and pixels (and a picture without a
// size), a new instance whose picture is registered only by OK, floating
// pictures kept where they are on the page, and resampling to the displayed size.

#include "dialogs/properties/widgets/image_properties_dialog.h"
#include "document/document_access.h"
#include "dialogs/links/widgets/image_chooser.h"
#include "document/document_object.h"
#include "document/picture.h"
#include "foundation/graphic.h"
#include "foundation/widgets/spin_edit.h"
#include "page_fixtures.h"
#include "test_support.h"
#include "window_layout.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(ImageSizes, PercentAndPixelsWithIntegerDivision) {
  struct Case {
    int value, size, percent, back;
  };
  // 200 x 50 shown at 100 x 25 is 50%; a 333-pixel picture shown at 100
  // pixels is 30% and comes back as 99; a picture of size 0 has no percent.
  for (const Case& c : {Case{100, 200, 50, 100}, Case{25, 50, 50, 25}, Case{100, 333, 30, 99}, Case{200, 200, 100, 200},
                        Case{80, 0, 80, 80}, Case{80, -3, 80, 80}}) {
    EXPECT_EQ(PercentOfSize(c.value, c.size), c.percent) << c.value << "/" << c.size;
    EXPECT_EQ(PixelsOfPercent(c.percent, c.size), c.back) << c.value << "/" << c.size;
  }
}

class ImagePropertiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    pagefixtures::plainStyleZero(doc);
  }

  QString pictureFile(const char* name, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    const QString path = folder.filePath(QLatin1String(name));
    EXPECT_TRUE(image.save(path));
    return path;
  }
  // A new unregistered image object of the document.
  std::unique_ptr<TAEHoggetto> freshImage(QSize size = QSize(200, 50)) {
    ImageChoice choice = ImageFromFile(&doc, pictureFile("rosso.jpg", size));
    EXPECT_TRUE(choice.Ok);
    return std::move(choice.Fresh);
  }
  std::unique_ptr<TFPropImm> dialog() {
    PropertyDialogHost host;
    host.Document = &doc;
    return std::make_unique<TFPropImm>(host);
  }
  int images() const { return aeh::KindCount(doc, static_cast<int>(TOggettiHel::immagine)); }

  testing_support::MessageScript boxes;
  QTemporaryDir folder;
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
};

// Every caption shows whole at the default font, on every sheet; the prompt
// of the HTML sheet names "<IMG>" as text.
TEST_F(ImagePropertiesTest, EveryTextShowsWhole) {
  auto d = dialog();
  d->SetChosenImage(nullptr, freshImage());
  ASSERT_TRUE(d->FormShow());
  EXPECT_EQ(window_layout::cutControlsOnEverySheet(*d, QStringLiteral("image_properties")), QStringList());
  EXPECT_EQ(window_layout::captionsReadAsMarkup(*d), QStringList());
  d->BAnnullaClick();
}

// Every tab shows whole, also with the dialog made as small as it goes: the
// fourth, "Sostituisci immagine dentro tutto l'ipertesto", stood cut at the
// end of the tab bar, behind its scroll arrows.
TEST_F(ImagePropertiesTest, EveryTabShowsWhole) {
  auto d = dialog();
  for (const bool smallest : {false, true}) {
    if (smallest)
      window_layout::showSmallest(*d);
    else
      window_layout::showDefault(*d);
    EXPECT_EQ(window_layout::tabsCutShort(*d->PageControl1->tabBar()), QStringList()) << smallest;
  }
}

TEST_F(ImagePropertiesTest, ANewInstanceRegistersItsPictureOnlyOnOk) {
  const int before = images();
  {
    auto d = dialog();
    d->SetChosenImage(nullptr, freshImage());
    ASSERT_TRUE(d->FormShow());
    EXPECT_EQ(d->EditX->Value(), 200);
    EXPECT_EQ(d->EditYY->text(), QStringLiteral("50"));
    d->BAnnullaClick();
  }
  EXPECT_EQ(images(), before);

  auto d = dialog();
  d->SetChosenImage(nullptr, freshImage());
  ASSERT_TRUE(d->FormShow());
  d->EditAlt->setText(QStringLiteral("Una foto rossa"));
  d->CBpercent->setChecked(true);
  d->CBpercentClick();
  EXPECT_EQ(d->EditX->Value(), 100);
  d->EditX->SetValue(50);
  d->EditY->SetValue(50);
  d->BOkClick();
  ASSERT_NE(d->NewInstance, nullptr);
  EXPECT_FALSE(d->NewInstance->Registered());
  EXPECT_EQ(images(), before + 1);
  const ObjectRecord& r = std::as_const(*d->NewInstance).Record();
  TAEHoggetto* image = aeh::ObjectAt(doc, static_cast<int>(TOggettiHel::immagine), r.i32(rec::instance::Picture));
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->Registered());
  EXPECT_EQ(r.u8(rec::instance::Placement), 4);  // "Centro"
  EXPECT_EQ(r.i16(rec::instance::Width19), 100);
  EXPECT_EQ(r.i16(rec::instance::Height21), 25);
  EXPECT_EQ(r.u8(rec::instance::Byte23), 1);
  EXPECT_EQ(r.str(rec::instance::Name, 32), "Una foto rossa");
  EXPECT_EQ(r.i32(rec::instance::Picture5), -1);
  EXPECT_EQ(r.i32(rec::instance::Rollover), -1);
}

// The rollover sheet's "Aggiungi cambio immagine al passaggio cursore" and
// the pictures' boxes choose a picture as the buttons beside them do: the
// label, written to be clicked, did nothing, and so did a double click on a
// box.
TEST_F(ImagePropertiesTest, TheRolloverLabelAndThePictureBoxesChooseAPicture) {
  int asked = 0;
  PropertyDialogHost host;
  host.Document = &doc;
  host.ChooseImage = [&](const ImageRequest&, QWidget*) {
    ++asked;
    return ImageFromFile(&doc, pictureFile("verde.jpg", QSize(20, 10)));
  };
  // A picture of the document: the replace sheet is shown for it.
  TAEHoggetto* image = TAEHoggetto::RegisterInSet(freshImage());
  std::unique_ptr<TAEHoggetto> instance = aeh::AddImmagineNew(doc, image);
  TFPropImm d(host);
  d.Instance = instance.get();
  ASSERT_TRUE(d.FormShow());
  window_layout::showDefault(d);
  d.PageControl1->setCurrentWidget(d.TSrollover);
  // The empty mouse-over box takes a double click, not a click.
  QTest::mouseClick(d.DisplayOver, Qt::LeftButton);
  EXPECT_EQ(asked, 0);
  QTest::mouseClick(d.LOver, Qt::LeftButton);
  EXPECT_EQ(asked, 1);
  EXPECT_NE(d.OverImage(), nullptr);
  EXPECT_TRUE(d.LOver->isHidden());
  QTest::mouseDClick(d.DisplayLow, Qt::LeftButton);
  EXPECT_EQ(asked, 2);
  EXPECT_NE(d.LowResImage(), nullptr);
  d.PageControl1->setCurrentWidget(d.TSsost);
  QTest::mouseDClick(d.DisplayDop, Qt::LeftButton);
  EXPECT_EQ(asked, 3);
  EXPECT_TRUE(d.BRImpiazza->isEnabled());
  d.BAnnullaClick();
}

// A floating picture shows its place on the page (left in pixels, top in
// percent of the page) in place of the placement in the line, which a
// picture in the line shows alone; OK leaves it where it is on the page.
TEST_F(ImagePropertiesTest, AFloatingPictureShowsItsPlaceAndStaysThere) {
  TAEHoggetto* image = TAEHoggetto::RegisterInSet(freshImage());
  std::unique_ptr<TAEHoggetto> instance = aeh::AddImmagineNew(doc, image);
  {
    auto d = dialog();
    d->Instance = instance.get();
    ASSERT_TRUE(d->FormShow());
    d->show();
    EXPECT_FALSE(d->Floating());
    EXPECT_TRUE(d->Rallinea->isVisible());
    for (QWidget* w : std::initializer_list<QWidget*>{d->LpositionAbs, d->EditLeft, d->EditTop, d->CBpercentL, d->CBpercentT})
      EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    d->BAnnullaClick();
  }

  ObjectRecord& r = instance->Record();
  r.setU8(rec::instance::Placement, 255);
  r.setI32(rec::instance::Left, 140);
  r.setU8(rec::instance::LeftPercent, 0);
  r.setI32(rec::instance::Top, 30);
  r.setU8(rec::instance::TopPercent, 1);
  auto d = dialog();
  d->Instance = instance.get();
  ASSERT_TRUE(d->FormShow());
  d->show();
  EXPECT_TRUE(d->Floating());
  EXPECT_TRUE(d->windowTitle().endsWith(QStringLiteral("(libera - flottante)")));
  EXPECT_FALSE(d->Rallinea->isVisible());
  for (QWidget* w : std::initializer_list<QWidget*>{d->LpositionAbs, d->EditLeft, d->EditTop, d->CBpercentL, d->CBpercentT})
    EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
  EXPECT_EQ(d->LpositionAbs->text(), QStringLiteral("Posizione:"));
  EXPECT_EQ(d->CBpercentL->text(), d->CBpercent->text());
  EXPECT_EQ(d->EditLeft->Value(), 140);
  EXPECT_FALSE(d->CBpercentL->isChecked());
  EXPECT_EQ(d->EditTop->Value(), 30);
  EXPECT_TRUE(d->CBpercentT->isChecked());
  // What OK does not keep takes no input.
  EXPECT_TRUE(d->EditLeft->ReadOnly());
  EXPECT_TRUE(d->EditTop->ReadOnly());
  EXPECT_FALSE(d->CBpercentL->isEnabled());
  EXPECT_FALSE(d->CBpercentT->isEnabled());
  EXPECT_EQ(window_layout::cutControlsOnEverySheet(*d, QStringLiteral("image_properties_floating")), QStringList());
  d->BOkClick();
  EXPECT_EQ(instance->Record().u8(rec::instance::Placement), 255);
  EXPECT_EQ(instance->Record().i32(rec::instance::Left), 140);
  EXPECT_EQ(instance->Record().i32(rec::instance::Top), 30);
  EXPECT_EQ(instance->Record().u8(rec::instance::TopPercent), 1);
}

TEST_F(ImagePropertiesTest, APictureWithoutASizeKeepsItsPixels) {
  TAEHoggetto* image = TAEHoggetto::RegisterInSet(freshImage());
  image->Record().setI16(rec::picture::Width, 0);
  image->Record().setI16(rec::picture::Height, 0);
  std::unique_ptr<TAEHoggetto> instance = aeh::AddImmagineNew(doc, image);
  instance->Record().setI16(rec::instance::Width15, 0);
  instance->Record().setI16(rec::instance::Height17, 0);
  instance->Record().setI16(rec::instance::Width19, 120);
  instance->Record().setI16(rec::instance::Height21, 40);
  instance->Record().setU8(rec::instance::Byte23, 1);
  auto d = dialog();
  d->Instance = instance.get();
  ASSERT_TRUE(d->FormShow());
  EXPECT_FALSE(d->CBpercent->isEnabled());
  EXPECT_EQ(d->EditX->Value(), 120);
  d->BOkClick();
  EXPECT_EQ(instance->Record().i16(rec::instance::Width19), 120);
  EXPECT_EQ(instance->Record().i16(rec::instance::Height21), 40);
}

// Tab goes down the picture's sheet as it reads: the alternative text, the
// border, the sizes, the percent and resample, then the placement.
TEST_F(ImagePropertiesTest, TabFollowsTheSheetFromTopToBottom) {
  auto d = dialog();
  d->SetChosenImage(nullptr, freshImage());
  ASSERT_TRUE(d->FormShow());
  QRadioButton* firstPlacement = d->Rallinea->findChildren<QRadioButton*>().value(0);
  ASSERT_NE(firstPlacement, nullptr);
  const QList<QWidget*> expected{d->EditAlt, d->Eborder, d->EditXX, d->EditYY,     d->EditX,
                                 d->EditY,   d->CBpercent, d->BResample, firstPlacement};
  QList<QWidget*> chain;
  QWidget* w = d->EditAlt;
  do {
    if (expected.contains(w)) chain.append(w);
    w = w->nextInFocusChain();
  } while (w && w != d->EditAlt);
  EXPECT_EQ(chain, expected);
  d->BAnnullaClick();
}

// The dialog opens with the focus in the alternative text, the first field
// of its picture's sheet, so what the author types at once goes there; on
// the rollover sheet it is in that sheet's first field.
TEST_F(ImagePropertiesTest, TheFocusStartsInTheFirstFieldOfTheSheetShown) {
  for (const bool rollover : {false, true}) {
    auto d = dialog();
    d->SetChosenImage(nullptr, freshImage());
    d->OpenOnRollover = rollover;
    d->show();
    ASSERT_NE(d->focusWidget(), nullptr) << rollover;
    EXPECT_FALSE(qobject_cast<QTabBar*>(d->focusWidget())) << rollover;
    if (rollover)
      EXPECT_TRUE(d->TSrollover->isAncestorOf(d->focusWidget()));
    else
      EXPECT_EQ(d->focusWidget(), d->EditAlt);
    d->BAnnullaClick();
  }
}

// A picture of 333 x 250 set to 30% shows at 100 x 75. Opening its
// properties shows 30% (the integer division of 100 x 100 / 333) and OK
// without touching the size keeps 100 x 75, however often it is done; so
// does switching the percent off and on. A percent the author types gives
// its own pixels.
TEST_F(ImagePropertiesTest, ASizeInPercentLeftAloneKeepsItsPixels) {
  TAEHoggetto* image = TAEHoggetto::RegisterInSet(freshImage(QSize(333, 250)));
  std::unique_ptr<TAEHoggetto> instance = aeh::AddImmagineNew(doc, image);
  ObjectRecord& r = instance->Record();
  r.setI16(rec::instance::Width19, 100);
  r.setI16(rec::instance::Height21, 75);
  r.setU8(rec::instance::Byte23, 1);
  for (int round = 0; round < 3; ++round) {
    auto d = dialog();
    d->Instance = instance.get();
    ASSERT_TRUE(d->FormShow());
    EXPECT_TRUE(d->CBpercent->isChecked());
    EXPECT_EQ(d->EditX->Value(), 30);
    EXPECT_EQ(d->EditY->Value(), 30);
    if (round == 1) {
      d->CBpercent->click();
      EXPECT_EQ(d->EditX->Value(), 100);
      EXPECT_EQ(d->EditY->Value(), 75);
      d->CBpercent->click();
      EXPECT_EQ(d->EditX->Value(), 30);
    }
    d->BOkClick();
    ASSERT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(r.i16(rec::instance::Width19), 100) << "round " << round;
    EXPECT_EQ(r.i16(rec::instance::Height21), 75) << "round " << round;
    EXPECT_EQ(r.u8(rec::instance::Byte23), 1);
  }
  auto d = dialog();
  d->Instance = instance.get();
  ASSERT_TRUE(d->FormShow());
  d->EditX->SetValue(50);
  d->BOkClick();
  EXPECT_EQ(r.i16(rec::instance::Width19), 166);
  EXPECT_EQ(r.i16(rec::instance::Height21), 75);
}

TEST_F(ImagePropertiesTest, ResamplingMakesThePictureOfTheDisplayedSize) {
  TAEHoggetto* image = TAEHoggetto::RegisterInSet(freshImage());
  std::unique_ptr<TAEHoggetto> instance = aeh::AddImmagineNew(doc, image);
  auto d = dialog();
  d->Instance = instance.get();
  ASSERT_TRUE(d->FormShow());
  d->CBpercent->setChecked(true);
  d->CBpercentClick();
  d->EditX->SetValue(50);
  d->EditY->SetValue(50);
  d->BResampleClick();
  TAEHoggetto* made = d->ShownImage();
  ASSERT_NE(made, image);
  EXPECT_EQ(made->Record().i16(rec::picture::Width), 100);
  EXPECT_EQ(made->Record().i16(rec::picture::Height), 25);
  EXPECT_EQ(made->GetName(), image->GetName());
  // Percent mode shows the new picture at 100%.
  EXPECT_EQ(d->EditX->Value(), 100);
  d->BOkClick();
  EXPECT_EQ(instance->Record().i16(rec::instance::Width15), 100);
  EXPECT_EQ(instance->Record().i16(rec::instance::Width19), 100);
  EXPECT_TRUE(made->Registered());
}

// A transparent GIF resampled stays the same picture: its transparent
// pixels stay transparent and its colours stay opaque (the new GIF made the
// first colour of its palette the transparent one, so the picture's own
// colour vanished and its transparent ground came out as an opaque colour).
TEST_F(ImagePropertiesTest, ResamplingATransparentGifKeepsWhatIsTransparent) {
  QImage source(QSize(40, 20), QImage::Format_ARGB32);
  source.fill(QColor(0, 150, 0));
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) source.setPixel(x, y, qRgba(0, 0, 0, 0));
  const QString gif = folder.filePath(QStringLiteral("meta.gif"));
  ASSERT_TRUE(ConvertPicture(TGraphic::fromImage(source), true, 0, true, gif));
  ImageChoice choice = ImageFromFile(&doc, gif);
  ASSERT_TRUE(choice.Ok);
  TAEHoggetto* image = TAEHoggetto::RegisterInSet(std::move(choice.Fresh));
  ASSERT_NE(image, nullptr);
  ASSERT_FALSE(image->GetPicture()->IsOpaque());
  std::unique_ptr<TAEHoggetto> instance = aeh::AddImmagineNew(doc, image);
  auto d = dialog();
  d->Instance = instance.get();
  ASSERT_TRUE(d->FormShow());
  d->EditX->SetValue(20);
  d->EditY->SetValue(10);
  d->BResampleClick();
  TAEHoggetto* made = d->ShownImage();
  ASSERT_NE(made, image);
  TAEHpicture* picture = made->GetPicture();
  ASSERT_NE(picture, nullptr);
  ASSERT_TRUE(picture->isGif());
  EXPECT_FALSE(picture->IsOpaque());
  const QImage shown = picture->graphic()->image().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(shown.size(), QSize(20, 10));
  EXPECT_EQ(qAlpha(shown.pixel(2, 5)), 0);
  const QRgb green = shown.pixel(17, 5);
  EXPECT_EQ(qAlpha(green), 255);
  EXPECT_LT(qRed(green), 40);
  EXPECT_GT(qGreen(green), 110);
  d->BAnnullaClick();
}

// A displayed size of no pixels, or one past what the record holds (a large
// percent of a large picture), is refused by Ok with a message; the dialog
// stays open and the instance keeps its size until a good one is given.
TEST_F(ImagePropertiesTest, OkRefusesADisplayedSizeOfNoPixelsOrTooMany) {
  TAEHoggetto* image = TAEHoggetto::RegisterInSet(freshImage());
  std::unique_ptr<TAEHoggetto> instance = aeh::AddImmagineNew(doc, image);
  auto d = dialog();
  d->Instance = instance.get();
  ASSERT_TRUE(d->FormShow());
  struct Case {
    bool percent;
    int x, y;
    const char* shown;
  };
  // 200 x 50: 1% of 50 pixels is none; 20000% of 200 is 40000.
  for (const Case& c : {Case{false, 0, 40, "0 x 40"}, Case{false, 120, 0, "120 x 0"}, Case{true, 50, 1, "100 x 0"},
                        Case{true, 20000, 100, "40000 x 50"}}) {
    d->CBpercent->setChecked(c.percent);
    d->EditX->SetValue(c.x);
    d->EditY->SetValue(c.y);
    boxes.clear();
    d->BOkClick();
    ASSERT_EQ(boxes.boxes().size(), 1u) << c.shown;
    EXPECT_TRUE(boxes.boxes()[0].text.contains(QLatin1String(c.shown))) << boxes.boxes()[0].text.toStdString();
    EXPECT_NE(d->result(), QDialog::Accepted) << c.shown;
    EXPECT_EQ(instance->Record().i16(rec::instance::Width19), 200) << c.shown;
    EXPECT_EQ(instance->Record().i16(rec::instance::Height21), 50) << c.shown;
  }
  d->CBpercent->setChecked(false);
  d->EditX->SetValue(32767);
  d->EditY->SetValue(1);
  boxes.clear();
  d->BOkClick();
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(instance->Record().i16(rec::instance::Width19), 32767);
  EXPECT_EQ(instance->Record().i16(rec::instance::Height21), 1);
}

// A border typed past its range and confirmed with Enter (the field still
// holds the text) is written as the largest border, not as 255, which the
// site reads as none; a border typed below 0 is none.
TEST_F(ImagePropertiesTest, ABorderTypedPastItsRangeIsTakenAtItsEnd) {
  TAEHoggetto* image = TAEHoggetto::RegisterInSet(freshImage());
  std::unique_ptr<TAEHoggetto> instance = aeh::AddImmagineNew(doc, image);
  struct Case {
    const char* typed;
    int stored;
  };
  for (const Case& c : {Case{"300", 254}, Case{"255", 254}, Case{"-4", 0}, Case{"7", 7}}) {
    auto d = dialog();
    d->Instance = instance.get();
    ASSERT_TRUE(d->FormShow());
    d->Eborder->setText(QString::fromLatin1(c.typed));
    d->BOkClick();
    ASSERT_EQ(d->result(), QDialog::Accepted) << c.typed;
    EXPECT_EQ(instance->Record().u8(rec::instance::Byte14), c.stored) << c.typed;
  }
}

TEST_F(ImagePropertiesTest, WithoutAnyPictureTheDialogSaysErrorAndCloses) {
  auto d = dialog();
  EXPECT_FALSE(d->FormShow());
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("error"));
}

} // namespace
