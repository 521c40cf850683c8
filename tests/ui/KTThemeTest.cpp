#include <gtest/gtest.h>

#include <fstream>

#include "ThemeChecks.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/Image.h"
#include "support/GuideFixture.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"
#include "ui/KTColorAdditions.h"
#include "ui/KTThemeManager.h"

namespace {

using kestroval::KTTheme;
using kestroval::KTThemeManager;
using platform::Color;

class KTThemeTest : public ::testing::Test {
 protected:
  support::TempSandbox sandbox;
  support::ManualClockFixture time;
  support::GuideFixture guide;
  KTThemeManager& manager() { return KTThemeManager::sharedManager(); }
};

TEST_F(KTThemeTest, ApplicationThemeSetsEveryNamedColour) {
  auto theme = manager().currentTheme();
  ASSERT_TRUE(theme);
  EXPECT_EQ(theme->setColorCount(), KTTheme::kColorCount);
  for (auto name : KTTheme::colorNames()) EXPECT_TRUE(theme->colorNamed(name).has_value()) << name;
  EXPECT_EQ(KTTheme::colorNames().front(), "base");
  EXPECT_EQ(KTTheme::colorNames().back(), "left_pane_divider");
}

struct ColourCase {
  const char* raw;  // the JSON value as written in the guide's colors.json
  std::optional<Color> expected;
  friend void PrintTo(const ColourCase& c, std::ostream* out) { *out << c.raw; }
};

class GuideColourText : public KTThemeTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(GuideColourText, BadValuesLeaveTheColourUnsetAndNeverStopTheLoad) {
  // Every case also carries a good colour, which must survive its bad neighbour.
  std::string json = "{\"colors\": {\"app_bgd\": " + std::string(GetParam().raw) + ", \"row_bgd\": \"#010203\"}}";
  guide.openGuide("expo", 1, json);
  auto theme = manager().currentTheme();
  ASSERT_NE(theme, manager().appTheme());
  EXPECT_EQ(theme->app_bgd(), GetParam().expected) << GetParam().raw;
  EXPECT_EQ(theme->row_bgd(), Color::fromRGB255(1, 2, 3));
  EXPECT_EQ(theme->setColorCount(), GetParam().expected ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, GuideColourText,
    ::testing::Values(ColourCase{"\"#FFF\"", Color::whiteColor()}, ColourCase{"\"fff\"", Color::whiteColor()},
                      ColourCase{"\"FFFFFF\"", Color::whiteColor()},
                      ColourCase{"\"#8000FF00\"", Color(0, 1, 0, 128 / 255.0)},
                      ColourCase{"\"#a123\"", Color(0x11 / 255.0, 0x22 / 255.0, 0x33 / 255.0, 0xAA / 255.0)},
                      ColourCase{"\"##0F0\"", Color::greenColor()}, ColourCase{"\"F0F0F\"", std::nullopt},
                      ColourCase{"\"#12\"", std::nullopt}, ColourCase{"\"#123456789\"", std::nullopt},
                      ColourCase{"\"#GG0000\"", std::nullopt}, ColourCase{"\"\"", std::nullopt},
                      ColourCase{"12", std::nullopt}, ColourCase{"null", std::nullopt},
                      ColourCase{"[\"#FFF\"]", std::nullopt}));

TEST_F(KTThemeTest, GuideFileWithoutAKeyLeavesItUnsetEvenWhereTheApplicationHasIt) {
  guide.openGuide("expo", 1, uitest::colorsJSONWith("app_bgd", "\"#336699\""));
  auto theme = manager().currentTheme();
  EXPECT_EQ(theme->app_bgd(), Color::fromRGB255(0x33, 0x66, 0x99));
  EXPECT_EQ(theme->setColorCount(), 1u);
  EXPECT_FALSE(theme->row_bgd().has_value());
  EXPECT_TRUE(manager().appTheme()->row_bgd().has_value());
}

TEST_F(KTThemeTest, GuideWithoutColoursFileUsesTheApplicationThemeObject) {
  guide.openGuide("expo", 1, std::nullopt);
  EXPECT_EQ(manager().currentTheme(), manager().appTheme());
}

TEST_F(KTThemeTest, UnreadableGuideJSONGivesAThemeWithNothingSet) {
  for (const char* text : {"not json", "[1, 2]", "{\"colours\": {}}", "{\"colors\": \"#FFF\"}"}) {
    guide.openGuide("expo", 1, std::string(text));
    auto theme = manager().currentTheme();
    EXPECT_NE(theme, manager().appTheme()) << text;
    EXPECT_EQ(theme->setColorCount(), 0u) << text;
    guide.closeGuide();
  }
}

TEST_F(KTThemeTest, OpeningAnotherGuideNeverLeavesThePreviousGuidesColours) {
  const Color red = Color::redColor(), blue = Color::blueColor();
  guide.openGuide("alpha", 1, uitest::colorsJSONWith("app_bgd", "\"#FF0000\""));
  EXPECT_EQ(manager().currentTheme()->app_bgd(), red);
  // Straight from A to B, as a link does, without the installed-guides screen resetting the caches.
  guide.openGuide("beta", 2, uitest::colorsJSONWith("app_bgd", "\"#0000FF\""));
  EXPECT_EQ(manager().currentTheme()->app_bgd(), blue);
  guide.closeGuide();
  EXPECT_EQ(manager().currentTheme(), manager().appTheme());
  guide.openGuide("alpha", 1, std::nullopt);
  EXPECT_EQ(manager().currentTheme()->app_bgd(), red);
}

TEST_F(KTThemeTest, ThemeIsReadOncePerOpenedGuideUntilReset) {
  guide.openGuide("expo", 1, uitest::colorsJSONWith("app_bgd", "\"#FF0000\""));
  auto first = manager().currentTheme();
  guide.writeGuideFile("expo", "colors.json", uitest::colorsJSONWith("app_bgd", "\"#00FF00\""));
  EXPECT_EQ(manager().currentTheme(), first);
  manager().resetGuideTheme();
  EXPECT_EQ(manager().currentTheme()->app_bgd(), Color::greenColor());
}

TEST_F(KTThemeTest, GuideImagesOverrideTheApplicationsAndFallBackWhenMissing) {
  auto appBar = manager().currentSubBarImage();
  auto appNav = manager().currentNavBarImage();
  ASSERT_TRUE(appBar);
  ASSERT_TRUE(appNav);
  EXPECT_TRUE(appNav->isResizable());
  guide.openGuide("expo", 1, std::nullopt);
  EXPECT_EQ(manager().currentSubBarImage(), appBar);
  EXPECT_EQ(manager().currentNavBarImage(), appNav);

  auto red = platform::Image::imageWithColor(Color::redColor(), {30, 50});
  auto png = red->pngData();
  guide.writeGuideFile("other", "navbar_background.png", std::string(png.begin(), png.end()));
  guide.writeGuideFile("other", "contextual-menu-icon.png", std::string(png.begin(), png.end()));
  guide.openGuide("other", 2, std::nullopt);
  auto nav = manager().currentNavBarImage();
  ASSERT_TRUE(nav);
  EXPECT_NE(nav, appNav);
  EXPECT_EQ(nav->size(), (platform::Size{30, 50}));
  EXPECT_EQ(nav->capInsets(), (platform::EdgeInsets{20, 10, 29, 19}));
  EXPECT_EQ(manager().currentGuideBlurredCoverImage(), KTThemeManager::sharedManager().loadGuideBlurredCoverImage());

  auto icon = manager().getImageWithContentsOfFileOfType("contextual-menu-icon", "png");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->size(), (platform::Size{30, 50}));
  auto back = manager().getImageWithContentsOfFileOfType("navbar_back", "png");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->size(), (platform::Size{12, 21}));
  EXPECT_FALSE(manager().getImageWithContentsOfFileOfType("no-such-image", "png"));
}

TEST(KTColorAdditions, HexValuesComparisonAndLightness) {
  using namespace kestroval;
  EXPECT_EQ(hexValuesFromUIColor(Color(1.0, 0.5, 0.0)), "ff7f00");
  EXPECT_EQ(hexValuesFromUIColor(Color::whiteColor()), "ffffff");
  EXPECT_EQ(hexValuesFromUIColor(Color(0.2, 0.4, 0.6, 0.5)), "336699");
  EXPECT_EQ(hexValuesFromUIColor(std::nullopt), std::nullopt);
  EXPECT_TRUE(isEqualToColor(Color::colorWithWhite(0, 1), *colorWithHexString("000000")));
  EXPECT_FALSE(isEqualToColor(Color::blackColor(), Color(0, 0, 0, 0.5)));
  EXPECT_TRUE(isLightish(Color(0.5, 0.5, 0.5)));
  EXPECT_FALSE(isLightish(Color::blueColor()));
  EXPECT_NEAR(grayscaleColor(Color(1, 0, 0, 0.4)).red(), 0.299, 1e-9);
  EXPECT_DOUBLE_EQ(grayscaleColor(Color(1, 0, 0, 0.4)).alpha(), 0.4);
  EXPECT_FALSE(colorWithHexString("F0F0F").has_value());
}

TEST(KTColorAdditions, ComponentReadsOneDigitTwiceAndBadDigitsAsZero) {
  struct Case {
    const char* text;
    size_t start, length;
    float expected;
  };
  const Case cases[] = {
      {"FF8000", 2, 2, float(0x80 / 255.0)},
      {"ABC", 0, 1, float(0xAA / 255.0)},  // one digit written twice
      {"abc", 2, 1, float(0xCC / 255.0)},
      {"00ff", 2, 2, 1.0f},
      {"ZZ", 0, 2, 0.0f},
      {"F", 0, 2, 0.0f},    // the range runs past the text
      {"FF", 5, 1, 0.0f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kestroval::colorComponentFromStartLength(c.text, c.start, c.length), c.expected)
        << c.text << " " << c.start << " " << c.length;
  }
}

}  // namespace
