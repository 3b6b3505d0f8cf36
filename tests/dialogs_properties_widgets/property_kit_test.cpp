// What the property dialogs share: record fields that clamp instead of
// wrapping and never write past the record, text cut and encoded in the
// document's code page, the owner of objects not yet registered, placement
// through the option store, and the measure conversions.

#include "dialogs/properties/widgets/property_kit.h"
#include "dialogs/links/widgets/wrapper_panel.h"
#include "document/document_access.h"
#include "document/document_object.h"
#include "foundation/option_store.h"
#include "page_fixtures.h"
#include "foundation/widgets/property_rows.h"
#include "test_support.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

using namespace pagefixtures;

TEST(PropertyKitFields, NumbersAreClampedToTheirWidthAndNeverWrittenPastTheRecord) {
  ObjectRecord record;
  const ByteField border{14};
  const Int16Field delay{221};
  struct Case {
    int value;
    int asByte;
    int asInt16;
  };
  for (const Case& c : {Case{10000, 255, 10000}, Case{-5, 0, -5}, Case{40000, 255, 32767}, Case{-40000, 0, -32768},
                        Case{200, 200, 200}}) {
    border.Set(record, c.value);
    delay.Set(record, c.value);
    EXPECT_EQ(border.Get(record), c.asByte) << c.value;
    EXPECT_EQ(delay.Get(record), c.asInt16) << c.value;
  }
  const Int32Field pastTheEnd{RecordMemorySize - 2};
  pastTheEnd.Set(record, 0x01020304);
  EXPECT_EQ(pastTheEnd.Get(record), 0);
  EXPECT_EQ(record.u8(RecordMemorySize - 1), 0);
}

TEST(PropertyKitFields, ColoursAreStoredBlueGreenRedAndMaskedTo24Bits) {
  ObjectRecord record;
  const ColorField text{rec::page::TextColor};
  text.Set(record, 0xFF112233u);
  EXPECT_EQ(record.i32(rec::page::TextColor), 0x112233);
  EXPECT_EQ(QColorOf(text.Get(record)), QColor(0x33, 0x22, 0x11));
  EXPECT_EQ(ColorValueOf(QColor(1, 2, 3)), 0x030201u);
}

TEST(PropertyKitFields, TextIsCutInBytesOfTheDocumentsCodePage) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  testing_support::MessageScript boxes;
  ObjectRecord record;
  const TextField title{rec::page::Title, 5};
  title.Set(record, &doc, QStringLiteral("città€xyz"));
  // 1252 holds "à" and "€" in one byte each: five characters are five bytes.
  EXPECT_EQ(record.str(rec::page::Title, 5), std::string("citt\xE0", 5));
  EXPECT_EQ(title.Get(record, &doc), QStringLiteral("città"));
  EXPECT_TRUE(boxes.boxes().empty());

  // A character the code page lacks becomes "?", and the author hears of it once.
  title.Set(record, &doc, QStringLiteral("a\u4E2Db"));
  title.Set(record, &doc, QStringLiteral("\u4E2D"));
  EXPECT_EQ(record.str(rec::page::Title, 5), "?");
  EXPECT_EQ(boxes.boxes().size(), 1u);
}

TEST(PropertyKitAttrBlock, TheHtmlTextReplacesTheTextAndKeepsTheLead) {
  // A page keeps its key in the lead of its attribute block.
  QByteArray block("\x03\x00\x00\x00KEYold text", 15);
  EXPECT_EQ(AttrBlockText(&block), QByteArray("old text"));
  EXPECT_EQ(AttrBlockWithText(&block, "new"), QByteArray("\x03\x00\x00\x00KEYnew", 10));
  EXPECT_EQ(AttrBlockWithText(nullptr, "new"), QByteArray("\x00\x00\x00\x00new", 7));
  // A lead that runs past the block: no text, and a fresh block is written.
  const QByteArray broken("\x50\x00\x00\x00" "ab", 6);
  EXPECT_TRUE(AttrBlockText(&broken).isEmpty());
  EXPECT_EQ(AttrBlockWithText(&broken, "x"), QByteArray("\x00\x00\x00\x00x", 5));
}

TEST(PropertyKitAttrBlock, ThePanelWritesOnlyWhatTheAuthorChanged) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  TAEHoggetto* page = addPage(doc, "<Z S0 >testo");
  page->SetAttrBlock(QByteArray("\x00\x00\x00\x00<meta>", 10));
  TWrapperPanel panel;
  panel.SetMainAEHset(&doc);
  panel.LoadFromStream(page);
  EXPECT_EQ(panel.GetHtmlText(), QStringLiteral("<meta>"));
  EXPECT_FALSE(panel.SaveToStream(*page));
  panel.Clear();
  panel.SetHtmlText(QStringLiteral("<script>è</script>"));
  EXPECT_TRUE(panel.SaveToStream(*page));
  EXPECT_EQ(AttrBlockText(page->AttrBlock()), QByteArray("<script>\xE8</script>"));
}

TEST(PropertyKitPending, AnOwnedObjectIsFreedUnlessOkRegistersIt) {
  aeh::DocumentHandle docHandle = aeh::MakeDocument();
  TAEHset& doc = *docHandle;
  const int before = aeh::KindCount(doc, static_cast<int>(TOggettiHel::immagine));
  auto make = [&doc] {
    auto picture = std::make_unique<TAEHoggetto>();
    picture->SetKind(TOggettiHel::immagine);
    picture->SetDocument(&doc);
    picture->InitDefaults();
    return picture;
  };
  {
    PendingObject pending;
    pending.SetOwned(make());
    EXPECT_TRUE(pending.IsOwned());
    EXPECT_FALSE(pending.IsRegistered());
  }
  EXPECT_EQ(aeh::KindCount(doc, static_cast<int>(TOggettiHel::immagine)), before);

  PendingObject pending;
  pending.SetOwned(make());
  TAEHoggetto* registered = pending.Register();
  ASSERT_NE(registered, nullptr);
  EXPECT_TRUE(registered->Registered());
  EXPECT_TRUE(pending.IsRegistered());
  EXPECT_EQ(pending.get(), registered);
  // A second OK does not register it again; Reset leaves the document's object alone.
  EXPECT_EQ(pending.Register(), registered);
  pending.Reset();
  EXPECT_EQ(aeh::ObjectByRef(doc, registered->GetRef()), registered);
}

TEST(PropertyKitPlacement, APositionIsKeptUnderFormsAndReadIgnoringCase) {
  QWidget form;
  form.resize(300, 200);
  form.move(40, 50);
  StoreFormPlacement(&form, QStringLiteral("TFpropTesto"));
  EXPECT_EQ(ReadSubOption(QStringLiteral("FORMS\\tfproptesto"), QStringLiteral("left")), QStringLiteral("40"));
  QWidget again;
  again.resize(300, 200);
  RestoreFormPlacement(&again, QStringLiteral("TFpropTesto"));
  EXPECT_EQ(again.pos(), QPoint(40, 50));
  // A position off every screen is not taken.
  WriteSubOption(QStringLiteral("forms\\TFpropTesto"), QStringLiteral("Left"), QStringLiteral("-90000"));
  QWidget lost;
  lost.move(7, 8);
  RestoreFormPlacement(&lost, QStringLiteral("TFpropTesto"));
  EXPECT_EQ(lost.pos(), QPoint(7, 8));
}

// The rows place each caption and control where the form lists them, left
// to right, a row ending where the form ends it.
TEST(PropertyKitRows, CaptionsAndControlsLandInTheFormsColumns) {
  QWidget sheet;
  auto* grid = new QGridLayout(&sheet);
  QLineEdit* title = NamedEdit(&sheet, "Etitolo", 79);
  QLineEdit* version = NamedEdit(&sheet, "Evers");
  QLineEdit* prefix = NamedEdit(&sheet, "Eprefix");
  QLineEdit* note = NamedEdit(&sheet, "Enote");
  PropertyRows rows(grid, &sheet);
  rows.Field(QStringLiteral("Titolo:"), title, 3).Next();
  QLabel* titleCaption = rows.LastCaption();
  rows.Field(QStringLiteral("Versione:"), version).Field(QStringLiteral("Prefisso:"), prefix).Next(1);
  rows.Skip().Put(note, 2).Next();

  struct Place {
    QWidget* control;
    int row, column, span;
  } const places[] = {{titleCaption, 0, 0, 1}, {title, 0, 1, 3}, {version, 1, 1, 1}, {prefix, 1, 3, 1}, {note, 2, 1, 2}};
  for (const Place& place : places) {
    SCOPED_TRACE(place.control->objectName().toStdString());
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(place.control), &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ(row, place.row);
    EXPECT_EQ(column, place.column);
    EXPECT_EQ(columnSpan, place.span);
  }
  EXPECT_EQ(titleCaption->text(), QStringLiteral("Titolo:"));
  EXPECT_EQ(title->maxLength(), 79);
  EXPECT_EQ(grid->rowStretch(1), 1);
  EXPECT_EQ(grid->rowStretch(0), 0);
  EXPECT_EQ(rows.Row(), 3);
}

// A click on the swatch or on its button picks the colour.
TEST(PropertyKitRows, AColourRowPicksFromTheSwatchAndFromItsButton) {
  QWidget sheet;
  auto* grid = new QGridLayout(&sheet);
  QPushButton* button = nullptr;
  int picks = 0;
  TColorShape* shape = AddColorRow(grid, 0, "ShText", "Btext", QStringLiteral("Testo..."), button, [&] { ++picks; });
  sheet.show();
  EXPECT_EQ(shape->objectName(), QStringLiteral("ShText"));
  EXPECT_EQ(button->objectName(), QStringLiteral("Btext"));
  EXPECT_EQ(shape->size(), QSize(40, 22));
  QTest::mouseClick(button, Qt::LeftButton);
  QTest::mouseClick(shape, Qt::LeftButton);
  EXPECT_EQ(picks, 2);
}

// Ctrl+Tab and Ctrl+Shift+Tab go round the sheets shown: a sheet hidden but
// left enabled was opened by them, with no tab selected.
TEST(PropertyKitRows, CtrlTabGoesRoundTheSheetsShownOnly) {
  QWidget form;
  auto* layout = new QVBoxLayout(&form);
  QTabWidget* tabs = AddTabs(layout, &form, "PageControl1");
  QWidget* sheets[4];
  for (int i = 0; i < 4; ++i) sheets[i] = AddSheet(tabs, "TS", QString::number(i));
  ShowSheet(tabs, 1, false);
  ShowSheet(tabs, sheets[3], false);
  ShowSheet(tabs, 9, false);  // no such sheet: nothing happens
  ShowSheet(tabs, nullptr, true);
  ASSERT_EQ(tabs->count(), 4);
  EXPECT_FALSE(tabs->isTabVisible(1));
  EXPECT_FALSE(tabs->isTabEnabled(3));

  struct Step {
    QKeyCombination key;
    int from, to;
  } const steps[] = {{Qt::ControlModifier | Qt::Key_Tab, 0, 2},
                     {Qt::ControlModifier | Qt::Key_Tab, 2, 0},
                     {Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Backtab, 0, 2},
                     {Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Backtab, 2, 0}};
  for (const Step& step : steps) {
    tabs->setCurrentIndex(step.from);
    QTest::keyClick(tabs, step.key.key(), step.key.keyboardModifiers());
    EXPECT_EQ(tabs->currentIndex(), step.to) << step.from;
  }

  // Shown again, a sheet is opened by the keys and its controls work.
  ShowSheet(tabs, sheets[1], true);
  EXPECT_TRUE(sheets[1]->isEnabled());
  tabs->setCurrentIndex(0);
  QTest::keyClick(tabs, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(tabs->currentIndex(), 1);
}

TEST(PropertyKitMeasures, LengthsInUnitsBecomeWholePixelsAt96Dpi) {
  struct Case {
    double value;
    int unit;
    int pixels;
  };
  for (const Case& c : {Case{1, umCentimetres, 38}, Case{10, umPoints, 13}, Case{1, umInches, 96},
                        Case{10, umMillimeters, 38}, Case{1, umPica, 8}, Case{17, umPixel, 17}, Case{0, umCentimetres, 0}}) {
    EXPECT_EQ(MeasureToPixels(c.value, c.unit), c.pixels) << c.value << " " << UnitName(c.unit).toStdString();
  }
  EXPECT_EQ(PixelsToMeasureText(96, umInches), QStringLiteral("1"));
  EXPECT_EQ(PixelsToMeasureText(38, umCentimetres), QStringLiteral("1.01"));
  double value = 0;
  EXPECT_TRUE(ParseMeasure(QStringLiteral(" 2,5 "), value));
  EXPECT_DOUBLE_EQ(value, 2.5);
  EXPECT_FALSE(ParseMeasure(QStringLiteral("due"), value));

  TMeasureEdit edit;
  edit.SetPixels(96);
  edit.SetUnit(umInches);
  EXPECT_EQ(edit.Edit()->text(), QStringLiteral("1"));
  edit.Edit()->setText(QStringLiteral("2"));
  emit edit.Edit()->textEdited(edit.Edit()->text());
  EXPECT_EQ(edit.Pixels(), 192);
}

} // namespace
