/*
 * Checks the geometry and states of a single home icon: caption size and place, picture placement,
 * counter badge, inflating and the delete button. The cases build icons through one helper with a
 * fixed frame of 60 by 50 points at (100, 40), so expected positions can be worked out from those
 * numbers. Badges are checked by reading pixels of the drawn background, and fades by running the
 * main loop.
 */
#include <gtest/gtest.h>

#include <memory>

#include "home/MenuItemButton.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/View.h"
#include "support/ScreenFixture.h"
#include "ui/KTStringAdditions.h"

namespace {

using kestroval::MenuItem;
using kestroval::MenuItemButton;
using platform::Rect;

class MenuItemButtonTest : public support::ScreenFixture {
 protected:
  static std::shared_ptr<platform::Image> picture(double w, double h) {
    return platform::Image::imageWithColor(platform::Color(0, 0.4, 0.8, 1), {w, h});
  }
  // Only the caption, the column width and the picture vary. Caption positions are relative to the
  // button, not to the screen.
  static std::shared_ptr<MenuItemButton> icon(const std::string& caption, double maxWidth,
                                              std::shared_ptr<platform::Image> image = picture(50, 50)) {
    auto item = std::make_shared<MenuItem>();
    item->id = 1;
    item->name = caption;
    return MenuItemButton::createWithFrameImageRecordIsInFolderMaxContentWidth(Rect(100, 40, 60, 50), image, item,
                                                                               false, maxWidth);
  }
};

TEST_F(MenuItemButtonTest, CaptionWidthAndPlaceFollowTheColumnWidth) {
  struct Case {
    double maxWidth;
    double width;
    double x;
  };
  // The caption takes the column width less 6, up to 101: 93 gives 87, 107 gives 101 and 200 is
  // cut to 101. Zero and negative widths also give 101. It is centred on the 60 wide icon and
  // rounded down, so 87 starts at (60 - 87) / 2 = -13.5, made -14.
  for (auto c : {Case{93, 87, -14}, Case{0, 101, -21}, Case{200, 101, -21}, Case{107, 101, -21}, Case{-5, 101, -21}}) {
    auto button = icon("Schedule", c.maxWidth);
    SCOPED_TRACE(c.maxWidth);
    EXPECT_EQ(button->adjustedLabelWidth(), c.width);
    EXPECT_EQ(button->captionLabel()->frame().origin.x, c.x);
    EXPECT_EQ(button->captionLabel()->frame().origin.y, 52);
    EXPECT_EQ(button->captionLabel()->frame().size.width, c.width);
  }
}

TEST_F(MenuItemButtonTest, ShortCaptionsTakeOneLineAndLongOnesTwo) {
  auto font = platform::Font::fontWithName("HelveticaNeue-Light", 12);
  for (std::string text : {std::string("Maps"), std::string("Exhibitors and sponsors of the whole show")}) {
    // The expected line count comes from measuring the text in the caption's 87 point width, so
    // the case does not depend on exact font metrics. Above 16 points the caption needs two lines.
    auto button = icon(text, 93);
    double measured = kestroval::ktSizeWithFontConstrainedToSizeWithOptions(
                          text, font, {87, 40}, kestroval::KTStringDrawingUsesLineFragmentOrigin | 32)
                          .height;
    SCOPED_TRACE(text);
    if (measured > 16) {
      EXPECT_EQ(button->captionLabel()->numberOfLines(), 2);
      EXPECT_EQ(button->captionLabel()->frame().size.height, 40);
    } else {
      EXPECT_EQ(button->captionLabel()->numberOfLines(), 1);
      EXPECT_EQ(button->captionLabel()->frame().size.height, 24);
    }
    EXPECT_EQ(button->accessibilityLabel(), text);
  }
  // The table above must hold both kinds.
  EXPECT_EQ(icon("Maps", 93)->captionLabel()->numberOfLines(), 1);
  EXPECT_EQ(icon("Exhibitors and sponsors of the whole show", 93)->captionLabel()->numberOfLines(), 2);
}

TEST_F(MenuItemButtonTest, NarrowPicturesAreCentredAtFullHeight) {
  auto square = icon("A", 93, picture(50, 50));
  // The 50 wide picture leaves 10 points of the 60, 5 on each side. A picture as wide as the icon
  // fills the whole bounds, even when it is less tall.
  EXPECT_EQ(square->backgroundRectForBounds(Rect(0, 0, 60, 50)), Rect(5, 0, 50, 50));
  auto wide = icon("A", 93, picture(60, 40));
  EXPECT_EQ(wide->backgroundRectForBounds(Rect(0, 0, 60, 50)), Rect(0, 0, 60, 50));
}

TEST_F(MenuItemButtonTest, ZeroCountRedrawsThePlainIconIntoTheBadgedFrame) {
  auto button = icon("Messages", 93);
  button->addCounterBadge("0");
  // 65 x 55, moved 2.5 points left and then made whole outward.
  EXPECT_EQ(button->frame(), Rect(97, 40, 66, 55));
  auto drawn = button->currentBackgroundImage();
  ASSERT_TRUE(drawn);
  EXPECT_EQ(drawn->size(), (platform::Size{65, 55}));
  // The plain picture sits at the top; the badge corner stays empty.
  EXPECT_GT(drawn->colorAtPixel(static_cast<int>(30 * drawn->scale()), static_cast<int>(2 * drawn->scale())).alpha(), 0.9);
  EXPECT_LT(drawn->colorAtPixel(static_cast<int>(63 * drawn->scale()), static_cast<int>(53 * drawn->scale())).alpha(), 0.1);
}

TEST_F(MenuItemButtonTest, ACountDrawsABadgeThatGrowsWithTheText) {
  auto one = icon("Messages", 93);
  one->addCounterBadge("3");
  auto twelve = icon("Messages", 93);
  twelve->addCounterBadge("12");
  auto plain = icon("Messages", 93);
  plain->addCounterBadge("0");
  // Scans one row, 10 points down, from the left and returns the first strongly red, opaque pixel,
  // or -1. The test picture has no red at all, so a hit can only be the badge. A smaller result
  // for "12" than for "3" means the badge grows to the left.
  auto leftmostRed = [](const platform::Image& image) {
    for (int x = 0; x < image.pixelWidth(); ++x) {
      auto c = image.colorAtPixel(x, static_cast<int>(10 * image.scale()));
      if (c.red() > 0.7 && c.green() < 0.3 && c.alpha() > 0.9) return x;
    }
    return -1;
  };
  int oneLeft = leftmostRed(*one->currentBackgroundImage());
  int twelveLeft = leftmostRed(*twelve->currentBackgroundImage());
  EXPECT_EQ(leftmostRed(*plain->currentBackgroundImage()), -1);
  ASSERT_GE(oneLeft, 0);
  ASSERT_GE(twelveLeft, 0);
  EXPECT_LT(twelveLeft, oneLeft);
  // A new count starts again from the plain picture.
  twelve->addCounterBadge("0");
  EXPECT_EQ(leftmostRed(*twelve->currentBackgroundImage()), -1);
}

TEST_F(MenuItemButtonTest, InflatingTwiceGrowsOnceAndDeflatingANormalIconDoesNothing) {
  auto button = icon("Maps", 93);
  button->deflateMenuItem();
  EXPECT_EQ(button->frame(), Rect(100, 40, 60, 50));
  button->inflateMenuItem();
  // The second call must not grow the icon again; one deflate is then enough to restore it.
  button->inflateMenuItem();
  EXPECT_EQ(button->frame(), Rect(90, 30, 80, 70));
  EXPECT_DOUBLE_EQ(button->alpha(), 0.85);
  // Inflating adds 10 points on every side, so the caption moves by 10 inside the button to stay
  // put on screen: 100 - 14 and 90 - 4 are both 86, and 40 + 52 and 30 + 62 are both 92.
  EXPECT_EQ(button->captionLabel()->frame().origin, (platform::Point{-4, 62}));
  button->deflateMenuItem();
  EXPECT_EQ(button->frame(), Rect(100, 40, 60, 50));
  EXPECT_DOUBLE_EQ(button->alpha(), 1.0);
  EXPECT_EQ(button->captionLabel()->frame().origin, (platform::Point{-14, 52}));
}

TEST_F(MenuItemButtonTest, DeleteButtonIsMadeOnceAndFadesAway) {
  auto button = icon("Maps", 93);
  button->enableDelete();
  auto first = button->deleteButton();
  ASSERT_TRUE(first);
  button->enableDelete();
  EXPECT_EQ(button->deleteButton(), first);
  // The right edge is at 26 + 34 = 60, flush with the icon's.
  EXPECT_EQ(first->frame(), Rect(26, -2, 34, 37));
  EXPECT_EQ(first->accessibilityLabel(), "Delete guide");
  button->disableDelete();
  // The button goes away only once its fade is over. The local pointer keeps it alive so that its
  // removal from the view tree can be checked too.
  support::runMainLoopFor(0.3);
  EXPECT_FALSE(button->deleteButton());
  EXPECT_FALSE(first->superview());
}

TEST_F(MenuItemButtonTest, InflatingLeavesEditMode) {
  auto button = icon("Maps", 93);
  button->enableDance();
  EXPECT_TRUE(button->isDancing());
  button->inflateMenuItem();
  EXPECT_FALSE(button->isDancing());
}

TEST_F(MenuItemButtonTest, IconWithoutPictureHasItsCaptionNearTheTop) {
  auto button = MenuItemButton::createWithFrameImageCaptionIsInFolder(Rect(0, 0, 60, 50), nullptr, "Expo", false);
  // With no picture the caption starts at 2 instead of 52. No column width is given here, so it
  // has the full 101 width and starts at -21.
  EXPECT_EQ(button->captionLabel()->frame().origin, (platform::Point{-21, 2}));
  EXPECT_FALSE(button->menuItemAR());
  EXPECT_EQ(button->captionLabel()->text(), "Expo");
}

}  // namespace
