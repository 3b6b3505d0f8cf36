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
  // The full identifier decides: Serbian and Azeri write in two scripts.
  struct Case { int locale, codePage, charset; };
  const Case cases[] = {
      {1040, 1252, 0},      // Italian
      {1033, 1252, 0},      // English (US)
      {0x0C09, 1252, 0},    // English (Australia), not listed: follows English
      {1049, 1251, 204},    // Russian
      {1029, 1250, 238},    // Czech
      {1032, 1253, 161},    // Greek
      {0x081A, 1250, 238},  // Serbian (Latin)
      {0x0C1A, 1251, 204},  // Serbian (Cyrillic)
      {0x042C, 1254, 162},  // Azeri (Latin)
      {0x082C, 1251, 204},  // Azeri (Cyrillic)
      {0x0443, 1254, 162},  // Uzbek (Latin)
      {0x0843, 1251, 204},  // Uzbek (Cyrillic)
      {0x040D, 1255, 177},  // Hebrew
      {0x3801, 1256, 178},  // Arabic (U.A.E.)
      {0x0429, 1256, 178},  // Persian
      {0x0427, 1257, 186},  // Lithuanian
      {0x042A, 1258, 163},  // Vietnamese
      {0x041E, 874, 0},     // Thai
      {0x0411, 932, 0},     // Japanese
      {0x7FFF, 1252, 0},    // unknown
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LocaleCodePage(c.locale), c.codePage) << std::hex << c.locale;
    EXPECT_EQ(LocaleCharset(c.locale), c.charset) << std::hex << c.locale;
  }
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
