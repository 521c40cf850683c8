#include "ui/KTStringAdditions.h"

#include <cmath>

#include "platform/graphics/TextLayout.h"

using kestroval::ktSizeWithFont;
using kestroval::ktSizeWithFontConstrainedToSize;
using kestroval::ktSizeWithFontConstrainedToSizeWithOptions;
using kestroval::stringReducedToWidthWithFont;
using platform::Font;
using platform::Size;

namespace {

const Font kFont = Font::fontWithName("Helvetica", 17);
const std::string kLong =
    "Registration opens at eight in the main hall; bring the confirmation mail and a photo identification.";

bool isWhole(double v) { return v == std::floor(v); }

TEST(KTStringAdditions, OneLineSizeIsTheMeasuredSizeRoundedUp) {
  for (const std::string text : {"Hello", "Wij", "Zoë & Ünal", ""}) {
    Size exact = platform::TextLayout::sizeOfLine(text, kFont);
    Size size = ktSizeWithFont(text, kFont);
    EXPECT_EQ(size.width, std::ceil(exact.width)) << text;
    EXPECT_EQ(size.height, std::ceil(exact.height)) << text;
  }
  EXPECT_EQ(ktSizeWithFont("", kFont).width, 0);
  EXPECT_GT(ktSizeWithFont("Hello", kFont.fontWithSize(34)).width, ktSizeWithFont("Hello", kFont).width);
}

TEST(KTStringAdditions, BoxedSizeWrapsInTheWidthUnlessMeasuredAsOneLine) {
  Size line = ktSizeWithFont(kLong, kFont);
  Size wrapped = ktSizeWithFontConstrainedToSize(kLong, kFont, {200, 10000});
  EXPECT_LE(wrapped.width, 200);
  EXPECT_GE(wrapped.height, 3 * line.height - 3);
  EXPECT_TRUE(isWhole(wrapped.width) && isWhole(wrapped.height));
  EXPECT_EQ(wrapped, ktSizeWithFontConstrainedToSizeWithOptions(kLong, kFont, {200, 10000}, 3));
  // A box wide enough keeps one line.
  EXPECT_EQ(ktSizeWithFontConstrainedToSize("Hello", kFont, {10000, 10000}), ktSizeWithFont("Hello", kFont));
  // Without the line fragment origin the text is measured in one line, whatever the box.
  EXPECT_EQ(ktSizeWithFontConstrainedToSizeWithOptions(kLong, kFont, {200, 10000}, 0), line);
}

TEST(KTStringAdditions, ReducedToWidthKeepsTheLongestBeginningThatFits) {
  const std::string text = "Hello world";
  struct Case {
    double width;
    std::string mustStartWith;
  };
  const Case cases[] = {
      {ktSizeWithFont("Hello", kFont).width, "Hello"},
      {ktSizeWithFont("Hello wo", kFont).width, "Hello wo"},
      {ktSizeWithFont("H", kFont).width, "H"},
  };
  for (const auto& c : cases) {
    auto reduced = stringReducedToWidthWithFont(text, c.width, kFont);
    ASSERT_TRUE(reduced) << c.width;
    EXPECT_TRUE(reduced->starts_with(c.mustStartWith)) << *reduced;
    EXPECT_TRUE(text.starts_with(*reduced)) << *reduced;
    // It fits, and one character more would not.
    EXPECT_LE(ktSizeWithFont(*reduced, kFont).width, c.width);
    ASSERT_LT(reduced->size(), text.size());
    EXPECT_GT(ktSizeWithFont(text.substr(0, reduced->size() + 1), kFont).width, c.width) << *reduced;
  }
}

TEST(KTStringAdditions, ReducedToWidthEdges) {
  // Fits: the text itself, no ellipsis.
  EXPECT_EQ(stringReducedToWidthWithFont("Hello", 1000, kFont), "Hello");
  EXPECT_EQ(stringReducedToWidthWithFont("Hello", ktSizeWithFont("Hello", kFont).width, kFont), "Hello");
  // Not even the first character fits: none.
  EXPECT_EQ(stringReducedToWidthWithFont("W", 1, kFont), std::nullopt);
  EXPECT_EQ(stringReducedToWidthWithFont("Wide", 1, kFont), std::nullopt);
  // A character made of several code points is kept or dropped whole.
  const std::string thumb = "\xF0\x9F\x91\x8D";             // U+1F44D
  const std::string toned = thumb + "\xF0\x9F\x8F\xBD";    // with a skin-tone modifier
  auto reduced = stringReducedToWidthWithFont(toned + "x", ktSizeWithFont(toned, kFont).width, kFont);
  ASSERT_TRUE(reduced);
  EXPECT_EQ(*reduced, toned);
  const std::string accented = "e\xCC\x81";  // "e" and a combining acute accent
  reduced = stringReducedToWidthWithFont(accented + accented + accented, ktSizeWithFont(accented, kFont).width, kFont);
  ASSERT_TRUE(reduced);
  EXPECT_EQ(*reduced, accented);
}

}  // namespace
