#include <gtest/gtest.h>

#include "platform/graphics/Font.h"

using platform::Font;
using platform::FontWeight;

TEST(Font, NamedFacesMapToTheSansFamilyWithTheirWeight) {
  struct Case { Font font; FontWeight weight; bool italic; } cases[] = {
      {Font::fontWithName("HelveticaNeue", 12), FontWeight::Regular, false},
      {Font::fontWithName("HelveticaNeue-Light", 17), FontWeight::Light, false},
      {Font::fontWithName("HelveticaNeue-Medium", 12), FontWeight::Medium, false},
      {Font::fontWithName("HelveticaNeue-Bold", 14), FontWeight::Bold, false},
      {Font::fontWithName("Helvetica", 17), FontWeight::Regular, false},
      {Font::fontWithName("Helvetica-Bold", 17), FontWeight::Bold, false},
      {Font::fontWithName("helveticaneue-italic", 17), FontWeight::Regular, true},
      {Font::boldSystemFontOfSize(16), FontWeight::Bold, false},
      {Font::systemFontOfSize(16), FontWeight::Regular, false},
      {Font::fontWithName("SomethingUnknown", 10), FontWeight::Regular, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.font.familyName(), Font::kSansFamily) << c.font.fontName();
    EXPECT_EQ(c.font.weight(), c.weight) << c.font.fontName();
    EXPECT_EQ(c.font.isItalic(), c.italic) << c.font.fontName();
    // fontconfig must not substitute another family (it would turn Helvetica Neue into DejaVu Sans).
    EXPECT_EQ(c.font.resolvedFamilyName(), Font::kSansFamily) << c.font.fontName();
  }
}

TEST(Font, MetricsScaleWithSize) {
  Font small = Font::fontWithName("HelveticaNeue", 10);
  Font big = small.fontWithSize(20);
  EXPECT_GT(small.ascender(), 0);
  EXPECT_LT(small.descender(), 0);
  EXPECT_NEAR(big.lineHeight(), 2 * small.lineHeight(), 0.2);
  EXPECT_GE(small.lineHeight(), small.ascender() - small.descender() - 0.01);
}
