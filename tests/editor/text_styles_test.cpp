// Character and paragraph styles: inheritance from the style object, the
// compare-with-base rule of the setters, lengths in units, and assignment.

#include "document/document_object.h"
#include "document/plain_font.h"
#include "document/record_layout.h"
#include "editor/text_styles.h"
#include "foundation/measure_units.h"

#include <QFont>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

namespace st = rec::style;

// A style object with known values in every field the styles read.
class StyleObject : public ::testing::Test {
 protected:
  // Runs before every test on a fresh fixture object, so tests may write to the record without
  // affecting one another. The expected numbers below all go back to these values.
  void SetUp() override {
    style.SetKind(TOggettiHel::stileParagrafo);
    style.Clear();
    auto& r = style.Record();
    r.setStr(st::FontName, st::FontNameCapacity, "Arial");
    r.setI16(st::FontSize, 11);
    r.setI32(st::Color, 0x123456);
    r.setU8(st::StyleBits, 1);
    // A negative number, so a 16-bit field read without its sign would show up as 65535.
    r.setI16(st::LinkSize, -1);
    r.setI32(st::LinkColor, 0xFF0000);
    r.setU8(st::LinkStyle, 4);
    r.setI16(st::LeftMargin, 10);
    r.setI16(st::RightMargin, 12);
    r.setI16(st::TopMargin, 3);
    r.setI16(st::BottomMargin, 4);
    // 0x8300 is 33536, which does not fit a signed 16-bit field. The cast stores it as 33536 -
    // 65536 = -32000, the value the getter must give back.
    r.setI16(st::LineHeight, static_cast<std::int16_t>(0x8300));
    r.setI16(st::FirstIndent, -20);
    r.setU8(st::Unit, umMillimeters);
    r.setU8(st::Alignment, 2);
    r.setU8(st::Numbering, 6);
    r.setU8(st::AttributeP, 7);
    r.setU8(st::ScriptPosition, 1);
  }
  // The text styles keep a pointer to this object and read its record when asked, so it has to
  // stay alive for as long as a style based on it is read.
  TAEHoggetto style;
};

// The eighteen override flags of a paragraph style, its font part's first.
std::vector<bool> flagsOf(const TAEHParaStyle& p) {
  // The tests compare this list with a vector of 18 equal values, five for the font part and
  // thirteen for the paragraph. A new override flag needs an entry here and a new count in those
  // comparisons, or it goes unchecked.
  return {p.Font.HasColor,  p.Font.HasFontName, p.Font.HasSize, p.Font.HasFontStyle, p.Font.HasScriptPosition,
          p.HasAlignment,   p.HasAttributeP, p.HasNumbering,  p.HasUnit,        p.HasLineHeight,
          p.HasFirstIndent, p.HasLeftMargin, p.HasRightMargin, p.HasTopMargin,  p.HasBottomMargin,
          p.HasLinkStyle,   p.HasLinkColor,  p.HasLinkSize};
}
// Same order as the first five entries of the paragraph's list.
std::vector<bool> flagsOf(const TAEHFontStyle& f) {
  return {f.HasColor, f.HasFontName, f.HasSize, f.HasFontStyle, f.HasScriptPosition};
}

// Every setter of p given the value v of its own getter plus delta (0: the
// style's own value).
void setAll(TAEHParaStyle& p, const TAEHParaStyle& from, int delta, const std::string& suffix) {
  // The sum is an int, so it is narrowed again to the byte the setters take. The largest byte in
  // the fixture is 7, so a delta of 1 does not wrap.
  auto b = [delta](std::uint8_t v) { return static_cast<std::uint8_t>(v + delta); };
  // The values are read from a second style without overrides, not from p. With delta 0, p's own
  // getters would hand back its overrides, and the setters would never meet the style object's
  // values.
  p.SetColor(from.GetColor() + delta);
  // A name cannot take a numeric delta, so the suffix makes the difference: "Arial" becomes
  // "Arialx", while an empty suffix leaves the style's name.
  p.SetFontName(from.GetFontName() + suffix);
  p.SetSize(from.GetSize() + delta);
  p.SetFontStyle(b(from.GetFontStyle()));
  p.SetScriptPosition(b(from.GetScriptPosition()));
  p.SetAlignment(b(from.GetAlignment()));
  p.SetAttributeP(b(from.GetAttributeP()));
  p.SetNumbering(b(from.GetNumbering()));
  p.SetUnit(b(from.GetUnit()));
  p.SetLineHeight(from.GetLineHeight() + delta);
  p.SetFirstIndent(from.GetFirstIndent() + delta);
  p.SetLeftMargin(from.GetLeftMargin() + delta);
  p.SetRightMargin(from.GetRightMargin() + delta);
  p.SetTopMargin(from.GetTopMargin() + delta);
  p.SetBottomMargin(from.GetBottomMargin() + delta);
  p.SetLinkColor(from.GetLinkColor() + delta);
  p.SetLinkSize(from.GetLinkSize() + delta);
  p.SetLinkStyle(b(from.GetLinkStyle()));
}

} // namespace

TEST_F(StyleObject, GettersReadTheStyleRecordWithInt16SignExtended) {
  TAEHParaStyle p;
  p.SetBaseStyle(&style);
  EXPECT_EQ(p.GetFontName(), "Arial");
  EXPECT_EQ(p.GetSize(), 11);
  EXPECT_EQ(p.GetColor(), 0x123456);
  EXPECT_EQ(p.GetFontStyle(), 1);
  EXPECT_EQ(p.GetScriptPosition(), 1);
  EXPECT_EQ(p.GetLinkSize(), -1);
  EXPECT_EQ(p.GetLinkColor(), 0xFF0000);
  EXPECT_EQ(p.GetLinkStyle(), 4);
  EXPECT_EQ(p.GetLeftMargin(), 10);
  EXPECT_EQ(p.GetRightMargin(), 12);
  EXPECT_EQ(p.GetTopMargin(), 3);
  EXPECT_EQ(p.GetBottomMargin(), 4);
  // The 0x8300 stored by the fixture, sign-extended to 32 bits.
  EXPECT_EQ(p.GetLineHeight(), -32000);
  EXPECT_EQ(p.GetFirstIndent(), -20);
  EXPECT_EQ(p.GetUnit(), umMillimeters);
  EXPECT_EQ(p.GetAlignment(), 2);
  EXPECT_EQ(p.GetNumbering(), 6);
  EXPECT_EQ(p.GetAttributeP(), 7);
  // The font part shares the base.
  EXPECT_EQ(p.Font.BaseStyle, &style);
  EXPECT_EQ(p.Font.GetSize(), 11);
  EXPECT_EQ(p.Font.GetScriptPosition(), 1);

  // A sign-extended value equal to the record's is no override.
  p.SetLineHeight(-32000);
  EXPECT_FALSE(p.HasLineHeight);
  // The setter compares whole 32-bit numbers. 33536 has the same low 16 bits as -32000 but is a
  // different number, so it counts as an override.
  p.SetLineHeight(0x8300);
  EXPECT_TRUE(p.HasLineHeight);
}

TEST_F(StyleObject, SettersGivenTheStylesValuesLeaveEveryFlagClear) {
  TAEHParaStyle reference;
  reference.SetBaseStyle(&style);
  TAEHParaStyle p;
  p.SetBaseStyle(&style);

  // Every flag is raised first. Otherwise the second round could pass on flags that had never been
  // set, without showing that a setter also clears its flag.
  setAll(p, reference, 1, "x");
  EXPECT_EQ(flagsOf(p), std::vector<bool>(18, true));
  setAll(p, reference, 0, "");
  EXPECT_EQ(flagsOf(p), std::vector<bool>(18, false));

  TAEHFontStyle f;
  f.SetBaseStyle(&style);
  // Each of these five values differs from the record: size 30 against 11, font style 8 against 1,
  // script position 2 against 1.
  f.SetColor(1);
  f.SetFontName("Verdana");
  f.SetSize(30);
  f.SetFontStyle(8);
  f.SetScriptPosition(2);
  EXPECT_EQ(flagsOf(f), std::vector<bool>(5, true));
  f.SetColor(0x123456);
  f.SetFontName("Arial");
  f.SetSize(11);
  f.SetFontStyle(1);
  f.SetScriptPosition(1);
  EXPECT_EQ(flagsOf(f), std::vector<bool>(5, false));
}

TEST_F(StyleObject, SettingTheStylesValueAgainLetsLaterStyleChangesShowThrough) {
  TAEHParaStyle p;
  p.SetBaseStyle(&style);
  p.SetColor(0x0000FF);
  EXPECT_TRUE(p.Font.HasColor);
  // Changes the record behind the paragraph's back. Nothing tells p about it, so what p reads
  // afterwards shows whether it looks the value up each time.
  style.Record().setI32(st::Color, 0x00FF00);
  EXPECT_EQ(p.GetColor(), 0x0000FF);  // the override holds

  // The comparison is with the record as it is now, 0x00FF00, not with the 0x123456 it held when
  // the base was set.
  p.SetColor(0x00FF00);
  EXPECT_FALSE(p.Font.HasColor);
  EXPECT_EQ(p.Font.Color, 0x0000FF);  // the old value stays, unread
  // With the flag clear, the getter passes over the stored 0x0000FF and follows the record again.
  style.Record().setI32(st::Color, 0x777777);
  EXPECT_EQ(p.GetColor(), 0x777777);

  // Names compare exactly.
  TAEHFontStyle f;
  f.SetBaseStyle(&style);
  // Differs from the style's name in case alone, which is enough for an override.
  f.SetFontName("arial");
  EXPECT_TRUE(f.HasFontName);
  EXPECT_EQ(f.GetFontName(), "arial");
  f.SetFontName("Arial");
  EXPECT_FALSE(f.HasFontName);
  style.Record().setStr(st::FontName, st::FontNameCapacity, "Tahoma");
  EXPECT_EQ(f.GetFontName(), "Tahoma");
}

TEST(TextStyles, WithoutAStyleObjectEverythingReadsZeroAndNothingCrashes) {
  TAEHParaStyle p;
  EXPECT_EQ(p.GetFontName(), "");
  EXPECT_EQ(p.GetSize(), 0);
  EXPECT_EQ(p.GetLineHeight(), 0);
  EXPECT_EQ(p.GetLinkSize(), 0);
  EXPECT_EQ(p.GetUnit(), 0);
  EXPECT_EQ(p.GetLeftMarginInUnit(), 0.0f);
  // Without a base the setters compare with zero, so setting 0 raises no flag.
  p.SetLeftMargin(0);
  EXPECT_FALSE(p.HasLeftMargin);
  p.SetLeftMarginInUnit(1.0f);  // one centimetre
  // The unit reads as 0 here, which stands for centimetres: 96 / 2.54 = 37.795 pixels, rounded to
  // 38.
  EXPECT_EQ(p.GetLeftMargin(), 38);
  EXPECT_TRUE(p.HasLeftMargin);

  TAEHFontStyle f;
  EXPECT_EQ(f.GetColor(), 0);
  f.SetSize(0);
  EXPECT_FALSE(f.HasSize);
  // A size of 0 still makes a drawable device font.
  QFont font;
  // Starts at a value the style cannot give, so the 0 found afterwards must have been written by
  // AssignTo.
  std::int32_t color = -1;
  f.AssignTo(font, &color, 1252);
  // QFont does not accept a pixel size of 0 or less, so the size is raised to 1 on the way out.
  EXPECT_EQ(font.pixelSize(), 1);
  EXPECT_EQ(color, 0);
  // The colour is optional: a null pointer means the caller does not want it.
  f.AssignTo(font, nullptr, 1252);
}

TEST_F(StyleObject, LengthsInUnitsConvertAndRoundToWholePixels) {
  struct Case {
    const char* name;
    std::uint8_t unit;
    float value;
    std::int32_t pixels;
  };
  const Case cases[] = {
      {"one centimetre", umCentimetres, 1.0f, 38},  // 37.795
      {"ten millimetres", umMillimeters, 10.0f, 38},
      {"half an inch", umInches, 0.5f, 48},
      {"ten points", umPoints, 10.0f, 13},  // 13.33
      {"two picas", umPica, 2.0f, 16},
      {"pixels round half away from zero", umPixel, 2.5f, 3},
      {"negative pixels", umPixel, -2.5f, -3},
      {"hanging indent in cm", umCentimetres, -0.5f, -19},  // -18.9
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TAEHParaStyle p;
    p.SetBaseStyle(&style);
    // The unit must be set before the lengths, because each InUnit setter converts with the unit
    // the style has at that moment.
    p.SetUnit(c.unit);
    p.SetFirstIndentInUnit(c.value);
    p.SetLeftMarginInUnit(c.value);
    p.SetRightMarginInUnit(c.value);
    p.SetTopMarginInUnit(c.value);
    p.SetBottomMarginInUnit(c.value);
    p.SetLineHeightInUnit(c.value);
    for (std::int32_t px : {p.GetFirstIndent(), p.GetLeftMargin(), p.GetRightMargin(), p.GetTopMargin(),
                            p.GetBottomMargin(), p.GetLineHeight()})
      EXPECT_EQ(px, c.pixels);
    // The getters convert the stored whole pixels, not the number that was entered: 1 cm is kept
    // as 38 pixels and comes back as about 1.0054 cm.
    const float back = ConvertMeasure(umPixel, c.unit, static_cast<float>(c.pixels));
    for (float v : {p.GetFirstIndentInUnit(), p.GetLeftMarginInUnit(), p.GetRightMarginInUnit(),
                    p.GetTopMarginInUnit(), p.GetBottomMarginInUnit(), p.GetLineHeightInUnit()})
      EXPECT_FLOAT_EQ(v, back);
  }

  // Changing the unit changes no pixel value; a length that is the style's in
  // pixels is no override.
  TAEHParaStyle p;
  p.SetBaseStyle(&style);
  p.SetLeftMargin(40);
  p.SetUnit(umInches);
  EXPECT_EQ(p.GetLeftMargin(), 40);
  // The same 40 pixels, now expressed in inches: 40 / 96, about 0.417.
  EXPECT_FLOAT_EQ(p.GetLeftMarginInUnit(), 40.0f / 96.0f);
  p.SetUnit(umPixel);
  // 12.4 is rounded to 12 before the comparison, and 12 is the style's right margin, so no flag is
  // raised.
  p.SetRightMarginInUnit(12.4f);
  EXPECT_FALSE(p.HasRightMargin);

  // Values that are no length or too long for a pixel count.
  p.SetTopMarginInUnit(std::numeric_limits<float>::quiet_NaN());
  // NaN leaves the margin at the 3 it had from the style object.
  EXPECT_EQ(p.GetTopMargin(), 3);
  p.SetTopMarginInUnit(1e20f);
  // Lengths beyond the 32-bit range stop at its ends. Casting such a float straight to an integer
  // would be undefined behaviour in C++.
  EXPECT_EQ(p.GetTopMargin(), std::numeric_limits<std::int32_t>::max());
  p.SetTopMarginInUnit(-std::numeric_limits<float>::infinity());
  EXPECT_EQ(p.GetTopMargin(), std::numeric_limits<std::int32_t>::min());
}

TEST_F(StyleObject, AssigningAParagraphStyleTakesItsUnitAndLengthsAsWholePixels) {
  TAEHoggetto otherStyle;
  otherStyle.SetKind(TOggettiHel::stileParagrafo);
  otherStyle.Clear();

  TAEHParaStyle source;
  source.SetBaseStyle(&style);
  source.SetUnit(umCentimetres);
  // 37 pixels are about 0.98 cm, no round number in the source's unit, so a copy that went through
  // rounded centimetres would be noticed.
  source.SetLeftMargin(37);
  source.SetRightMargin(12);  // the style's own value
  source.SetTopMargin(101);
  source.SetBottomMargin(1);
  source.SetFirstIndent(-19);
  source.SetLineHeight(23);
  source.SetColor(0xABCDEF);
  source.SetLinkSize(14);
  source.SetAlignment(3);

  TAEHParaStyle target;
  target.SetBaseStyle(&otherStyle);
  // The target starts with another base, another unit and overrides of its own. The numbering of
  // 10 matters most: the source has no override for it, so it must vanish instead of surviving the
  // assignment.
  target.SetUnit(umPixel);
  target.SetLeftMargin(500);
  target.SetNumbering(10);
  target.Assign(source);

  // The base is taken over along with the values, in the paragraph and in its font part, so the
  // flags are relative to the source's style object.
  EXPECT_EQ(target.BaseStyle, &style);
  EXPECT_EQ(target.Font.BaseStyle, &style);
  EXPECT_EQ(target.GetUnit(), umCentimetres);
  EXPECT_TRUE(target.HasUnit);
  EXPECT_EQ(target.GetLeftMargin(), 37);
  EXPECT_EQ(target.GetRightMargin(), 12);
  EXPECT_FALSE(target.HasRightMargin);
  EXPECT_EQ(target.GetTopMargin(), 101);
  EXPECT_EQ(target.GetBottomMargin(), 1);
  EXPECT_EQ(target.GetFirstIndent(), -19);
  EXPECT_EQ(target.GetLineHeight(), 23);
  EXPECT_EQ(target.GetNumbering(), 6);  // the source's, from the style object
  EXPECT_FALSE(target.HasNumbering);
  EXPECT_EQ(target.GetAlignment(), 3);
  EXPECT_EQ(target.GetLinkSize(), 14);
  EXPECT_EQ(flagsOf(target), flagsOf(source));
  // The font part follows the paragraph's font attributes.
  EXPECT_EQ(target.Font.GetColor(), 0xABCDEF);
  EXPECT_TRUE(target.Font.HasColor);
  EXPECT_EQ(target.Font.GetSize(), 11);

  // Assigning a style to itself changes nothing.
  const auto before = flagsOf(target);
  // Source and target are one object here, so an Assign that cleared its overrides before reading
  // the source would lose the left margin of 37.
  target.Assign(target);
  EXPECT_EQ(flagsOf(target), before);
  EXPECT_EQ(target.GetLeftMargin(), 37);
}

TEST_F(StyleObject, AssigningFontStylesCarriesBaseAndEffectiveValues) {
  TAEHFontStyle run;
  run.SetBaseStyle(&style);
  run.SetSize(20);
  run.SetScriptPosition(2);

  TAEHFontStyle copy;
  copy.Assign(run);
  EXPECT_EQ(copy.BaseStyle, &style);
  // Two flags are set, size (20 against 11) and script position (2 against 1). The other three
  // attributes stay inherited instead of being frozen as overrides.
  EXPECT_EQ(flagsOf(copy), flagsOf(run));
  EXPECT_EQ(copy.GetSize(), 20);

  TAEHParaStyle p;
  p.Assign(run);
  // p had no base. It takes the run's for the whole paragraph, so attributes that a font style
  // does not have, such as the alignment, now come from that style object.
  EXPECT_EQ(p.BaseStyle, &style);
  EXPECT_EQ(p.GetSize(), 20);
  EXPECT_EQ(p.GetScriptPosition(), 2);
  EXPECT_TRUE(p.Font.HasSize);
  EXPECT_FALSE(p.Font.HasColor);
  EXPECT_EQ(p.Font.GetScriptPosition(), 2);
  EXPECT_FALSE(p.HasAlignment);
}

TEST_F(StyleObject, ADeviceFontLeavesTheScriptPosition) {
  TAEHFontStyle run;
  run.SetBaseStyle(&style);
  run.SetScriptPosition(2);

  QFont font;
  font.setFamily("Courier New");
  font.setPixelSize(16);
  font.setBold(true);
  font.setUnderline(true);
  run.Assign(font, 0x00FF00, 1252);
  EXPECT_EQ(run.GetFontName(), "Courier New");
  // 16 pixels at 96 per inch are 16 * 72 / 96 = 12 points.
  EXPECT_EQ(run.GetSize(), 12);
  // Bold is 1 and underline 4; italic is 2 and strike-out 8, as the way back below shows.
  EXPECT_EQ(run.GetFontStyle(), 1 | 4);
  EXPECT_EQ(run.GetColor(), 0x00FF00);
  // A QFont has no such attribute, so the run's earlier override of 2 must be left alone.
  EXPECT_EQ(run.GetScriptPosition(), 2);
  EXPECT_TRUE(run.HasScriptPosition);

  // Point sizes count too; the style's own size is no override.
  QFont pointFont;
  // A QFont sized in points reports a pixel size of -1, so the point size has to be read instead.
  pointFont.setPointSize(11);
  run.Assign(pointFont, 0, 1252);
  EXPECT_EQ(run.GetSize(), 11);
  EXPECT_FALSE(run.HasSize);

  // Back to a device font: pixels at 96 per inch, colour given apart.
  run.SetSize(12);
  run.SetFontStyle(2 | 8);
  QFont out;
  std::int32_t color = 0;
  run.AssignTo(out, &color, 1252);
  EXPECT_EQ(out.pixelSize(), 16);
  EXPECT_TRUE(out.italic());
  EXPECT_TRUE(out.strikeOut());
  EXPECT_FALSE(out.bold());
  // QFont holds no colour, which is why it travels through the separate pointer.
  EXPECT_EQ(color, run.GetColor());

  // A paragraph style takes a device font into its font part, the script
  // position left as it was.
  TAEHParaStyle p;
  p.SetBaseStyle(&style);
  p.SetScriptPosition(2);
  p.Assign(font, 0x010203, 1252);
  EXPECT_EQ(p.GetSize(), 12);
  EXPECT_EQ(p.GetColor(), 0x010203);
  EXPECT_EQ(p.GetScriptPosition(), 2);
  EXPECT_TRUE(p.Font.HasScriptPosition);
}

TEST_F(StyleObject, FontNamesAreBytesOfTheDocumentsCodePage) {
  TAEHFontStyle run;
  run.SetBaseStyle(&style);
  run.SetFontName("Caf\xE9");
  QFont font;
  // The style keeps the name as raw bytes and the code page is given only on conversion. The byte
  // E9 is é in 1252 and й in 1251, so the same name yields two different families.
  run.AssignTo(font, nullptr, 1252);
  EXPECT_EQ(font.family(), QString::fromUtf8("Café"));
  run.AssignTo(font, nullptr, 1251);
  EXPECT_EQ(font.family(), QString::fromUtf8("Cafй"));

  font.setFamily(QString::fromUtf8("Café"));
  run.Assign(font, 0, 1252);
  EXPECT_EQ(run.GetFontName(), "Caf\xE9");

  TMyFont my;
  my.Name = QString::fromUtf8("Cafй");
  // The way back: й in code page 1251 is encoded as the same byte E9 that é has in 1252.
  run.Assign(my, 1251);
  EXPECT_EQ(run.GetFontName(), "Caf\xE9");
}

TEST_F(StyleObject, AMyFontCarriesTheScriptPositionInItsFifthField) {
  TMyFont my;
  my.Name = "Georgia";
  my.Style = FontStyle::Italic | FontStyle::Underline;
  my.Color = 0x0A0B0C;
  my.Size = 18;
  // Despite its name, this field carries the script position between the two types.
  my.Charset = 2;

  TAEHFontStyle run;
  run.SetBaseStyle(&style);
  run.Assign(my, 1252);
  EXPECT_EQ(run.GetFontName(), "Georgia");
  EXPECT_EQ(run.GetFontStyle(), 2 | 4);
  EXPECT_EQ(run.GetColor(), 0x0A0B0C);
  EXPECT_EQ(run.GetSize(), 18);
  EXPECT_EQ(run.GetScriptPosition(), 2);

  TMyFont out;
  run.SetScriptPosition(0);
  run.AssignTo(out, 1252);
  EXPECT_EQ(out.Charset, 0);
  EXPECT_EQ(out.Name, "Georgia");
  EXPECT_EQ(out.Style, FontStyle::Italic | FontStyle::Underline);
  EXPECT_EQ(out.Color, 0x0A0B0C);
  EXPECT_EQ(out.Size, 18);

  // An inherited script position goes out as well.
  TAEHFontStyle plain;
  plain.SetBaseStyle(&style);
  // out still holds the values of the run before, so the results below show that inherited values
  // are written over them, not only overrides.
  plain.AssignTo(out, 1252);
  EXPECT_EQ(out.Charset, 1);
  EXPECT_EQ(out.Style, FontStyle::Bold);

  // A paragraph style takes it and gives it out the same way.
  TAEHParaStyle p;
  p.SetBaseStyle(&style);
  p.Assign(my, 1252);
  EXPECT_EQ(p.GetScriptPosition(), 2);
  p.SetScriptPosition(0);
  p.AssignTo(out, 1252);
  EXPECT_EQ(out.Charset, 0);
  // out.Size was 11 after the plain style, so this 18 comes from the paragraph.
  EXPECT_EQ(out.Size, 18);
}

// The paragraph style keeps its font part once: what its setters set is what
// its getters answer and what it assigns to a device font or a font
// description, with a style object and without one (which gives zeros).
TEST_F(StyleObject, TheParagraphFontIsWhatItsSettersSet) {
  // The casts give both list elements one type. A list of a plain pointer and nullptr would leave
  // the loop without a type to deduce.
  for (const TAEHoggetto* base : {static_cast<const TAEHoggetto*>(&style), static_cast<const TAEHoggetto*>(nullptr)}) {
    SCOPED_TRACE(base ? "with a style object" : "without one");
    TAEHParaStyle p;
    p.SetBaseStyle(base);
    // These values differ both from the fixture's record and from zero, so each one is an override
    // in both rounds.
    p.SetColor(0x0000FF);
    p.SetSize(20);
    p.SetFontName("Georgia");
    p.SetFontStyle(2);
    p.SetScriptPosition(2);

    QFont font;
    std::int32_t color = 0;
    p.AssignTo(font, &color, 1252);
    EXPECT_EQ(color, 0x0000FF);
    EXPECT_EQ(font.pixelSize(), DevicePixelSize(20));
    EXPECT_EQ(font.family(), "Georgia");
    EXPECT_TRUE(font.italic());
    EXPECT_FALSE(font.bold());
    TMyFont my;
    p.AssignTo(my, 1252);
    EXPECT_EQ(my.Color, 0x0000FF);
    EXPECT_EQ(my.Size, 20);
    EXPECT_EQ(my.Name, "Georgia");
    EXPECT_EQ(my.Style, FontStyle::Italic);
    EXPECT_EQ(my.Charset, 2);

    // Cleared, the paragraph shows its style object in every way it is read.
    p.ClearOverrides();
    // font, color and my are reused with the overridden values still in them, so a field that
    // AssignTo skipped would be noticed.
    p.AssignTo(font, &color, 1252);
    p.AssignTo(my, 1252);
    EXPECT_EQ(color, p.GetColor());
    EXPECT_EQ(my.Color, p.GetColor());
    EXPECT_EQ(my.Size, p.GetSize());
    EXPECT_EQ(my.Charset, p.GetScriptPosition());
    EXPECT_EQ(font.pixelSize(), DevicePixelSize(p.GetSize()));
    // Clearing the overrides keeps the base: with one the record's colour returns, without one the
    // colour is zero.
    EXPECT_EQ(p.GetColor(), base ? 0x123456 : 0);
  }
}

TEST_F(StyleObject, ClearOverridesShowsTheStyleInEveryAttribute) {
  TAEHParaStyle reference;
  reference.SetBaseStyle(&style);
  TAEHParaStyle p;
  p.SetBaseStyle(&style);
  setAll(p, reference, 1, "x");
  EXPECT_TRUE(p.HasOverrides());
  p.ClearOverrides();
  EXPECT_EQ(flagsOf(p), std::vector<bool>(18, false));
  EXPECT_FALSE(p.HasOverrides());
  EXPECT_EQ(p.GetLineHeight(), -32000);
  EXPECT_EQ(p.GetFontName(), "Arial");
  EXPECT_EQ(p.GetSize(), 11);

  // A new base keeps the flags.
  p.SetSize(40);
  TAEHoggetto otherStyle;
  otherStyle.SetKind(TOggettiHel::stileParagrafo);
  otherStyle.Clear();
  // Changing the base only moves the pointer, for the font part too. Unlike Assign, it brings no
  // values along, so the size of 40 stays an override.
  p.SetBaseStyle(&otherStyle);
  EXPECT_TRUE(p.Font.HasSize);
  EXPECT_EQ(p.GetSize(), 40);
  EXPECT_EQ(p.Font.BaseStyle, &otherStyle);
}
