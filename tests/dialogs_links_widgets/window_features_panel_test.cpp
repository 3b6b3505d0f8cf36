// The window-features panel: what it shows of a record, what it writes back,
// and the pairs that are not given.

#include "dialogs/links/widgets/window_features_panel.h"
#include "foundation/widgets/spin_edit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// Checks the panel by passing records through it: a test loads a stream or sets the edits, looks
// at the boxes and values, then saves and compares the bytes or decodes them with FromStream. This
// helper does the saving and checks the reported size on the way. A position or size counts only
// while its check box is on; otherwise its first field is written as the NotGiven marker.
QByteArray saved(TDatiFinPanel& panel) {
  QByteArray stream;
  EXPECT_EQ(panel.SaveToStream(stream), TWindowFeatures::Size);
  return stream;
}

TEST(WindowFeaturesPanelTest, AFreshPanelAndNoStreamShowTheDefaults) {
  TDatiFinPanel panel;
  // Changes made before loading must not survive it; the 55 must not reach the saved record
  // either, as its pair is off.
  panel.Eleft->SetValue(55);
  panel.CBmenub->setChecked(true);
  panel.LoadFromStream(nullptr);
  EXPECT_FALSE(panel.CBlt->isChecked());
  EXPECT_TRUE(panel.CBwh->isChecked());
  EXPECT_EQ(panel.Ewidth->Value(), 400);
  EXPECT_EQ(panel.Eheight->Value(), 300);
  EXPECT_FALSE(panel.CBxy->isChecked());
  // Going through all child boxes also covers those the test does not name.
  for (QCheckBox* box : panel.findChildren<QCheckBox*>()) {
    if (box == panel.CBwh) continue;
    EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
  }
  EXPECT_EQ(saved(panel), TWindowFeatures{}.Write());
}

TEST(WindowFeaturesPanelTest, AStreamTooShortForARecordShowsTheDefaults) {
  TDatiFinPanel panel;
  // Four bytes against the 22 of a full record: nothing of them may be used, not even as the first
  // fields.
  const QByteArray shortStream = QByteArray::fromHex("0a000a00");
  panel.LoadFromStream(&shortStream);
  EXPECT_FALSE(panel.CBlt->isChecked());
  EXPECT_EQ(panel.Ewidth->Value(), 400);
  EXPECT_EQ(saved(panel), TWindowFeatures{}.Write());
}

TEST(WindowFeaturesPanelTest, ARecordIsShownAndWrittenBackAsItWas) {
  TWindowFeatures f;
  f.Left = -10;  // a negative position other than the marker is a position
  f.Top = 20;
  f.Width = 640;
  f.Height = 480;
  f.ScreenX = 5;
  f.ScreenY = 6;
  // Mixed values show up flags that are swapped. Only eight of the ten are checked by box; the
  // byte comparison at the end covers the others and ScreenY.
  f.Flags = {0, 1, 0, 1, 0, 1, 1, 0, 1, 0};
  const QByteArray stream = f.Write();
  TDatiFinPanel panel;
  panel.LoadFromStream(&stream);
  EXPECT_TRUE(panel.CBlt->isChecked());
  EXPECT_EQ(panel.Eleft->Value(), -10);
  EXPECT_EQ(panel.Etop->Value(), 20);
  EXPECT_EQ(panel.Ex->Value(), 5);
  EXPECT_TRUE(panel.CBdepen->isChecked());
  EXPECT_TRUE(panel.CBfulls->isChecked());
  EXPECT_FALSE(panel.CBlocat->isChecked());
  EXPECT_TRUE(panel.CBmenub->isChecked());
  EXPECT_TRUE(panel.CBresiz->isChecked());
  EXPECT_FALSE(panel.CBscroll->isChecked());
  EXPECT_TRUE(panel.CBstatu->isChecked());
  EXPECT_FALSE(panel.CBtoolb->isChecked());
  EXPECT_EQ(saved(panel), stream);
}

TEST(WindowFeaturesPanelTest, APairNotGivenKeepsTheRecordsSecondFieldAndTheShownValues) {
  TWindowFeatures f;
  f.Left = 30;
  f.Top = 40;
  f.Width = TWindowFeatures::NotGiven;
  f.Height = 123;
  const QByteArray stream = f.Write();
  TDatiFinPanel panel;
  // Set before loading, so the checks can tell values left alone from defaults: 77 and 88 must
  // stay, not turn into 400 and 300.
  panel.Ewidth->SetValue(77);
  panel.Eheight->SetValue(88);
  panel.LoadFromStream(&stream);
  EXPECT_FALSE(panel.CBwh->isChecked());
  EXPECT_EQ(panel.Ewidth->Value(), 77);
  EXPECT_EQ(panel.Eheight->Value(), 88);

  // Unchecking the position writes the marker and leaves top as the record had it.
  panel.CBlt->setChecked(false);
  // The edit says 999, but with the pair off the saved top is the 40 that was loaded. Height is
  // likewise 123, though the edit shows 88.
  panel.Etop->SetValue(999);
  const TWindowFeatures back = TWindowFeatures::FromStream(saved(panel));
  EXPECT_EQ(back.Left, TWindowFeatures::NotGiven);
  EXPECT_EQ(back.Top, 40);
  EXPECT_EQ(back.Width, TWindowFeatures::NotGiven);
  EXPECT_EQ(back.Height, 123);
}

TEST(WindowFeaturesPanelTest, TypedValuesBeyondSixteenBitsAreClampedAndALongerStreamIsReplaced) {
  TDatiFinPanel panel;
  panel.CBlt->setChecked(true);
  // Entered as text, as a user would type it. The limits are those of a signed 16-bit number,
  // -32768 to 32767; 65936 is 65536 + 400, so cutting off the high bits would give a believable
  // width.
  panel.Eleft->setText(QStringLiteral("70000"));
  panel.Etop->setText(QStringLiteral("-70000"));
  panel.Ewidth->setText(QStringLiteral("65936"));  // would wrap to 400
  // Old content longer than a record must be replaced as a whole, leaving 22 bytes and no trailing
  // "x".
  QByteArray stream(100, 'x');
  EXPECT_EQ(panel.SaveToStream(stream), 22);
  const TWindowFeatures back = TWindowFeatures::FromStream(stream);
  EXPECT_EQ(back.Left, 32767);
  EXPECT_EQ(back.Top, -32768);
  EXPECT_EQ(back.Width, 32767);
}

// The name is checked both ways, set through the panel and typed into the edit, so no separate
// copy can go stale.
TEST(WindowFeaturesPanelTest, TheNameIsTheEditsText) {
  TDatiFinPanel panel;
  panel.SetNome(QStringLiteral("Finestra due"));
  EXPECT_EQ(panel.Enome->text(), QStringLiteral("Finestra due"));
  panel.Enome->setText(QStringLiteral("Info"));
  EXPECT_EQ(panel.Nome(), QStringLiteral("Info"));
}

} // namespace
