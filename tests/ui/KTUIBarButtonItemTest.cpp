#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ThemeChecks.h"
#include "platform/graphics/TextLayout.h"
#include "platform/kit/Application.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/NavigationBar.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/Touches.h"
#include "platform/kit/Window.h"
#include "support/GuideFixture.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"
#include "ui/KTAppShell.h"
#include "ui/KTThemeManager.h"
#include "ui/KTUIBarButtonItem.h"

namespace {

using kestroval::KTUIBarButtonItem;
using platform::Color;

// The application's bar class as the shell would have it.
class AppBar : public platform::NavigationBar {
 public:
  static std::shared_ptr<AppBar> create() { return make<AppBar>(platform::Rect(0, 0, 320, 44)); }

 protected:
  using NavigationBar::NavigationBar;
};

class KTUIBarButtonItemTest : public ::testing::Test {
 protected:
  KTUIBarButtonItemTest() {
    kestroval::KTAppShell::shared().isAppNavigationBar = [](const platform::View& v) {
      return dynamic_cast<const AppBar*>(&v) != nullptr;
    };
  }
  ~KTUIBarButtonItemTest() override {
    kestroval::KTAppShell::shared() = {};
    platform::Application::sharedApplication().resetForTesting();
  }
  // The title's width as the button measures it: one 25-point line of at most 80, a text that does not
  // fit being cut with an ellipsis (so it fills the 80).
  static double measured(const std::string& text) {
    if (text.empty()) return 0;
    platform::TextStyle style;
    style.font = platform::Font::fontWithName("HelveticaNeue-Light", 17);
    platform::TextLayout layout(text, style, 80, 25);
    return layout.isTruncated() ? 80.0 : std::min(80.0, std::ceil(layout.size().width));
  }
  support::TempSandbox sandbox;
  support::ManualClockFixture time;
  support::GuideFixture guide;
};

TEST_F(KTUIBarButtonItemTest, WidthIsMeasuredTitlePlusEightBetweenFortyAndEightyEight) {
  for (const std::string title : {"", "OK", "Done", "Settings", "Connections and cards",
                                  "Averyveryverylongwordthatcannotwrapanywhere"}) {
    auto button = KTUIBarButtonItem::createWithTitleIsLeftButtonIsBackButton(title, false, false);
    double expected = std::max(40.0, measured(title) + 8);
    EXPECT_DOUBLE_EQ(button->frame().size.width, expected) << title;
    EXPECT_LE(button->frame().size.width, 88) << title;
    EXPECT_EQ(button->frame().size.height, 31);
    EXPECT_EQ(button->tLabel()->text(), title);
    EXPECT_EQ(button->accessibilityLabel(), title);
  }
  auto longTitle = KTUIBarButtonItem::createWithTitleIsLeftButtonIsBackButton("Connections and cards", false, false);
  EXPECT_EQ(longTitle->frame().size.width, 88);
}

TEST_F(KTUIBarButtonItemTest, BackButtonIndentsItsTitleBehindTheArrow) {
  auto button = KTUIBarButtonItem::createWithTitleIsLeftButtonIsBackButton("Home", true, true);
  EXPECT_EQ(button->tLabel()->text(), "   Home");
  ASSERT_TRUE(button->backArrowView());
  EXPECT_EQ(button->backArrowView()->frame(), platform::Rect(0, 5, 12, 21));
  EXPECT_EQ(button->tLabel()->frame().origin.x, 0);

  button->setIsBackButton(false);
  button->setTitleIsTheaterMode("Home", false);
  EXPECT_FALSE(button->backArrowView());
  EXPECT_EQ(button->tLabel()->text(), "Home");
  for (const auto& sub : button->subviews()) EXPECT_FALSE(dynamic_cast<platform::ImageView*>(sub.get()) && sub != button->imageView());
}

// A back button names the screen it goes back to: the names of the guide's screens show whole, not cut
// to "Messa…"; a title longer than a back button's room is still cut.
TEST_F(KTUIBarButtonItemTest, BackButtonShowsAScreenNameWhole) {
  platform::TextStyle style;
  style.font = platform::Font::fontWithName("HelveticaNeue-Light", 17);
  for (const std::string title : {"Messages", "Attendees", "Exhibitors", "Schedule", "Back"}) {
    auto button = KTUIBarButtonItem::createWithTitleIsLeftButtonIsBackButton(title, true, true);
    platform::TextLayout line("   " + title, style);
    EXPECT_GE(button->tLabel()->frame().size.width, std::ceil(line.size().width)) << title;
    EXPECT_DOUBLE_EQ(button->frame().size.width, button->tLabel()->frame().size.width + 8) << title;
  }
  auto longTitle = KTUIBarButtonItem::createWithTitleIsLeftButtonIsBackButton("Connections and contact cards", true, true);
  EXPECT_EQ(longTitle->frame().size.width, KTUIBarButtonItem::kBackTitleBoxWidth + 8);
}

TEST_F(KTUIBarButtonItemTest, OlderSystemsShiftTheArrowAndTitle) {
  platform::Application::sharedApplication().setSystemVersion("6.1");
  auto back = KTUIBarButtonItem::createWithTitleIsLeftButtonIsBackButton("Home", true, true);
  EXPECT_EQ(back->backArrowView()->frame().origin.x, 11);
  EXPECT_EQ(back->tLabel()->frame().origin.x, 11);
  auto right = KTUIBarButtonItem::createWithTitleIsLeftButtonIsBackButton("Edit", false, false);
  EXPECT_EQ(right->tLabel()->frame().origin.x, -6);
  auto image = KTUIBarButtonItem::createWithImgAndType(platform::Image::imageNamed("navbar_back"), false);
  EXPECT_EQ(image->imageEdgeInsets(), (platform::EdgeInsets{0, -10, 0, 0}));
  EXPECT_FALSE(image->adjustsImageWhenHighlighted());
}

TEST_F(KTUIBarButtonItemTest, AlignmentInsetsFollowWhereABackButtonSits) {
  auto back = KTUIBarButtonItem::createWithTitleIsLeftButtonIsBackButton("Home", true, true);
  auto plain = KTUIBarButtonItem::createWithTitleIsLeftButtonIsBackButton("Edit", false, false);
  EXPECT_EQ(back->alignmentRectInsets(), (platform::EdgeInsets{0, 9, 0, 0}));
  EXPECT_EQ(plain->alignmentRectInsets(), (platform::EdgeInsets{0, 0, 0, 9}));
  auto bar = AppBar::create();
  bar->addSubview(back);
  EXPECT_EQ(back->alignmentRectInsets(), (platform::EdgeInsets{0, 9, 0, 0}));
  auto other = platform::View::create(platform::Rect(0, 0, 100, 44));
  other->addSubview(back);
  EXPECT_EQ(back->alignmentRectInsets(), (platform::EdgeInsets{0, 0, 0, 9}));
}

TEST_F(KTUIBarButtonItemTest, BarPlacesItemsByTheirAlignmentInsets) {
  // The bar keeps 8 points from each edge to the item's content; the insets move the frame past that.
  auto back = KTUIBarButtonItem::createWithTitleIsLeftButtonIsBackButton("Home", true, true);
  auto leftPlain = KTUIBarButtonItem::createWithTitleIsLeftButtonIsBackButton("Menu", true, false);
  auto edit = KTUIBarButtonItem::createWithTitleIsLeftButtonIsBackButton("Edit", false, false);
  auto bar = AppBar::create();
  auto item = platform::NavigationItem::create("Title");
  item->setLeftBarButtonItems({platform::BarButtonItem::createWithCustomView(back),
                               platform::BarButtonItem::createWithCustomView(leftPlain)});
  item->setRightBarButtonItem(platform::BarButtonItem::createWithCustomView(edit));
  bar->pushNavigationItem(item);
  bar->layoutIfNeeded();
  ASSERT_EQ(back->superview().get(), bar.get());
  EXPECT_EQ(back->frame().origin.x, 8 - 9);  // content of the back button at 8
  // The next item follows the back button's content (no right inset) after 8 points; its own right inset
  // of 9 only matters for what follows it.
  EXPECT_EQ(leftPlain->frame().origin.x, back->frame().maxX() + 8);
  EXPECT_EQ(edit->frame().maxX(), 320 - 8 + 9);
  EXPECT_EQ(edit->frame().origin.y, std::floor((44 - 31) / 2.0));
}

TEST_F(KTUIBarButtonItemTest, TitleColourComesFromTheThemeUnlessTheCallerOrTheaterModeDecides) {
  guide.openGuide("expo", 1, uitest::colorsJSONWith("navbar_button_text", "\"#FF8800\""));
  auto themed = KTUIBarButtonItem::createWithTitleIsLeftButtonIsBackButton("Edit", false, false);
  EXPECT_EQ(themed->tLabel()->textColor(), Color::fromRGB255(0xFF, 0x88, 0x00));

  auto theater = KTUIBarButtonItem::createTheaterModeWithText("DONE");
  EXPECT_EQ(theater->tLabel()->textColor(), Color(1, 1, 1, 0.6));
  theater->setTitleColorForState(Color::redColor(), platform::ControlState::Normal);
  EXPECT_EQ(theater->tLabel()->textColor(), Color::redColor());

  auto coloured = KTUIBarButtonItem::create();
  coloured->setTitleColorForState(Color::greenColor(), platform::ControlState::Normal);
  coloured->setTitleIsTheaterMode("DONE", true);
  EXPECT_EQ(coloured->tLabel()->textColor(), Color::greenColor());
}

TEST_F(KTUIBarButtonItemTest, NibButtonDimsToHalfItsOwnAlphaWhileTouchedAndMovesItsTitle) {
  auto window = platform::Window::create();
  window->makeKeyAndVisible();
  auto button = KTUIBarButtonItem::create();
  button->setFrame(platform::Rect(100, 100, 60, 31));
  button->setAlpha(0.5);
  button->setTitleForState("Edit", platform::ControlState::Normal);
  window->addSubview(button);
  button->awakeFromNib();
  EXPECT_EQ(button->maxAlpha(), 0.5);
  ASSERT_TRUE(button->tLabel());
  EXPECT_EQ(button->tLabel()->text(), "Edit");
  EXPECT_EQ(button->currentTitle(), "");

  int taps = 0;
  button->addTargetActionForControlEvents([&](platform::Control&) { ++taps; },
                                          platform::ControlEvents::TouchUpInside);
  auto touch = platform::Touches::begin(*window, {120, 115});
  EXPECT_DOUBLE_EQ(button->alpha(), 0.25);
  platform::Touches::end(*window, touch);
  EXPECT_DOUBLE_EQ(button->alpha(), 0.5);
  EXPECT_EQ(taps, 1);
  bool sawFeedback = false;
  for (const auto& record : platform::View::recordedAnimations()) sawFeedback |= record.duration == 0.1;
  EXPECT_TRUE(sawFeedback);
}

TEST_F(KTUIBarButtonItemTest, SnapshotInAGuideBarShowsTheGuidesButtonColour) {
  guide.openGuide("expo", 1,
                    std::string("{\"colors\": {\"navbar_button_text\": \"#FFD400\", \"header_bgd\": \"#102030\"}}"));
  auto theme = kestroval::KTThemeManager::sharedManager().currentTheme();
  auto bar = platform::View::create(platform::Rect(0, 0, 320, 44));
  bar->setBackgroundColor(*theme->header_bgd());
  auto back = KTUIBarButtonItem::createWithTitleIsLeftButtonIsBackButton("Home", true, true);
  back->setFrame(platform::Rect(8, 6, back->frame().size.width, 31));
  auto edit = KTUIBarButtonItem::createWithTitleIsLeftButtonIsBackButton("Edit", false, false);
  edit->setFrame(platform::Rect(320 - 8 - edit->frame().size.width, 6, edit->frame().size.width, 31));
  bar->addSubview(back);
  bar->addSubview(edit);
  auto image = bar->snapshot(2);
  ASSERT_TRUE(image);
  EXPECT_TRUE(uitest::regionHasColour(*image, edit->frame(), Color::fromRGB255(0xFF, 0xD4, 0x00)));
  EXPECT_TRUE(uitest::regionHasColour(*image, back->frame(), Color::fromRGB255(0xFF, 0xD4, 0x00)));
  // The arrow is the application's white drawing; the guide brings none of its own.
  EXPECT_TRUE(uitest::regionHasColour(*image, platform::Rect(8, 11, 12, 21), Color::whiteColor(), 0.1));
  EXPECT_FALSE(uitest::regionHasColour(*image, platform::Rect(150, 0, 20, 44), Color::fromRGB255(0xFF, 0xD4, 0x00)));
}

}  // namespace
