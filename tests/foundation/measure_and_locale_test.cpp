#include "foundation/constant_tables.h"
#include "foundation/locale_info.h"
#include "foundation/measure_units.h"

#include <gtest/gtest.h>

TEST(MeasureUnits, Conversions) {
  struct Case { int from, to; float in, out; };
  const Case cases[] = {
      {umInches, umPoints, 1, 72},
      {umInches, umPica, 1, 12},
      {umPica, umPoints, 1, 6},
      {umCentimetres, umMillimeters, 2.5f, 25},
      {umPixel, umInches, 96, 1},
      {umInches, umPixel, 1, 96},
      {umMillimeters, umInches, 25.4f, 1},
      {umPoints, umCentimetres, 72, 2.54f},
      {umPixel, umPoints, 96, 72},
      {umCentimetres, umCentimetres, 3, 3},
      {umPoints, umPixel, 0, 0},
      {umPoints, 9, 5, 5},  // unknown unit: unchanged
  };
  for (const auto& c : cases) EXPECT_NEAR(ConvertMeasure(c.from, c.to, c.in), c.out, 1e-4) << c.from << "->" << c.to;
}

TEST(LocaleInfo, CodePagesAndCharsets) {
  EXPECT_EQ(LocaleCodePage(1040), 1252);
  EXPECT_EQ(LocaleCharset(1040), 0);
  EXPECT_EQ(LocaleCharset(1033), 0);
  EXPECT_EQ(LocaleCodePage(1049), 1251);
  EXPECT_EQ(LocaleCharset(1049), 204);
  EXPECT_EQ(LocaleCharset(1029), 238);
  EXPECT_EQ(LocaleCharset(1032), 161);
  EXPECT_EQ(LocaleCodePage(0x7FFF), 1252);
  EXPECT_EQ(LocaleLanguageName(1040), "Italiano");
  EXPECT_EQ(LocaleLanguageName(2057), "Inglese");  // English (UK) shares the primary language
  EXPECT_TRUE(LocaleLanguageName(0x3FF).isEmpty());
}

TEST(ConstantTables, SpotChecks) {
  EXPECT_STREQ(ParagraphAlignmentNames[2], "center");
  EXPECT_STREQ(UnitNames[umPica], "pc");
  EXPECT_STREQ(LinkTargetNames[3], "_blank ");
  EXPECT_STREQ(LinkTargetActions[1], "sostituisci la cornice \"");
  EXPECT_STREQ(ObjectUseNames[12], "in oggetto \"lancia finestra\"");
  EXPECT_STREQ(ObjectUseNames[16], "in oggetto DB locale");
  EXPECT_EQ(ProgramVersionText, "3.0");
}
