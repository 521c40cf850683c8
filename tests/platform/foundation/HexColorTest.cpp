#include "platform/foundation/HexColor.h"

#include <gtest/gtest.h>

namespace {

using platform::colorWithHexString;
using platform::HexColor;

struct HexCase {
  const char* text;
  HexColor expected;
};

class HexColorValid : public testing::TestWithParam<HexCase> {};

TEST_P(HexColorValid, ReadsComponentsAlphaFirst) {
  auto color = colorWithHexString(GetParam().text);
  ASSERT_TRUE(color.has_value()) << GetParam().text;
  const HexColor& e = GetParam().expected;
  EXPECT_DOUBLE_EQ(color->red, e.red);
  EXPECT_DOUBLE_EQ(color->green, e.green);
  EXPECT_DOUBLE_EQ(color->blue, e.blue);
  EXPECT_DOUBLE_EQ(color->alpha, e.alpha);
}

INSTANTIATE_TEST_SUITE_P(Forms, HexColorValid, testing::Values(
    HexCase{"#FFF", {1, 1, 1, 1}},
    HexCase{"fff", {1, 1, 1, 1}},
    HexCase{"FFFFFF", {1, 1, 1, 1}},
    HexCase{"#8000FF00", {0, 1, 0, 128 / 255.0}},
    HexCase{"##0F0", {0, 1, 0, 1}},
    HexCase{"#A123", {0x11 / 255.0, 0x22 / 255.0, 0x33 / 255.0, 0xAA / 255.0}},
    HexCase{"#323b41", {50 / 255.0, 59 / 255.0, 65 / 255.0, 1}},
    HexCase{"#a#b#c", {0xAA / 255.0, 0xBB / 255.0, 0xCC / 255.0, 1}}));

TEST(HexColor, RefusesWrongLengthAndNonHexDigits) {
  for (const char* bad : {"", "#", "F0F0F", "#12", "1234567", "#123456789", "ZZZ", "#GG0000", "#12 456",
                          "0x1234"}) {
    EXPECT_FALSE(colorWithHexString(bad).has_value()) << '"' << bad << '"';
  }
}

}  // namespace
