/*
 * Drives the small UI controls the way a user or a caller would and checks the frames, colours,
 * images and callbacks that result. Controls that are to be tapped go into the fixture's visible
 * window first. Frames are read straight after an animated call because they already hold the
 * target, while values and callbacks that wait for an animation are read after running the main
 * loop past its end. Tests that check theme colours open a guide with their own colour JSON before
 * they create the control.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ThemeChecks.h"
#include "platform/graphics/TextLayout.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Touches.h"
#include "platform/kit/Window.h"
#include "support/GuideFixture.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"
#include "ui/KTActivityIndicatorView.h"
#include "ui/KTArrayDataSource.h"
#include "ui/KTBadge.h"
#include "ui/KTButton.h"
#include "ui/KTCheckBox.h"
#include "ui/KTFloatingButton.h"
#include "ui/KTFooterButton.h"
#include "ui/KTFooterButtonUnThemed.h"
#include "ui/KTLockableScrollView.h"
#include "ui/KTPageControl.h"
#include "ui/KTSwitch.h"
#include "ui/KTTableView.h"
#include "ui/KTThemeManager.h"

namespace {

using namespace kestroval;
using platform::Color;
using platform::Rect;

// Members are destroyed in reverse order, so the window reference is released first, while the
// guide, the manual clock and the sandbox still exist. The window is created in the constructor
// body, after all three are in place.
class SmallControlsTest : public ::testing::Test {
 protected:
  SmallControlsTest() {
    window = platform::Window::create();
    window->makeKeyAndVisible();
  }
  support::TempSandbox sandbox;
  support::ManualClockFixture time;
  support::GuideFixture guide;
  std::shared_ptr<platform::Window> window;
};

TEST_F(SmallControlsTest, BadgeSizeIsAtLeastTwentyTwoAndGrowsWithTheText) {
  EXPECT_EQ(KTBadge::desiredSizeForValue(0), (platform::Size{22, 22}));
  // The font must match the one the badge measures with. The text width is rounded up before the
  // 12 points are added: a text 24.3 wide gives 25 + 12 = 37.
  auto text = platform::TextLayout::sizeOfLine("1234", platform::Font::fontWithName("HelveticaNeue-Light", 11));
  EXPECT_EQ(KTBadge::desiredSizeForValue(1234).width, std::ceil(text.width) + 12);
}

TEST_F(SmallControlsTest, BadgeFollowsTheThemeAndItsHeightAndKeepsAnImageAcrossFrames) {
  // The guide has to be open before the badge is created and given its value, or the colours
  // checked below would not be the ones from this JSON.
  guide.openGuide("expo", 1, std::string("{\"colors\": {\"badge_bgd\": \"#00FF00\", \"badge_text\": \"#0000FF\"}}"));
  auto badge = KTBadge::create(Rect(0, 0, 30, 22));
  badge->setBadgeValue(7);
  EXPECT_EQ(badge->textLabel()->text(), "7");
  EXPECT_EQ(badge->backgroundColor(), Color::greenColor());
  EXPECT_EQ(badge->textLabel()->textColor(), Color::blueColor());
  // The radius is half the height, which makes the ends round: 22 / 2 = 11 here, and 30 / 2 = 15
  // once the frame changes.
  EXPECT_EQ(badge->layer().cornerRadius(), 11);
  badge->setFrame(Rect(0, 0, 40, 30));
  EXPECT_EQ(badge->layer().cornerRadius(), 15);
  EXPECT_EQ(badge->textLabel()->frame(), Rect(0, 0, 40, 30));

  auto background = platform::ImageView::create(Rect(0, 0, 10, 10));
  // An image takes over the look: the corners become square, the fill turns clear and the image
  // view is stretched from 10 by 10 to the badge's bounds.
  badge->setBackgroundImage(background);
  EXPECT_EQ(badge->layer().cornerRadius(), 0);
  EXPECT_TRUE(badge->backgroundColor().isClear());
  EXPECT_EQ(background->frame(), Rect(0, 0, 40, 30));
  // A new frame brings back the radius (20 / 2 = 10) and the theme's fill even with an image set.
  // The image view and the text must survive that.
  badge->setFrame(Rect(0, 0, 40, 20));
  EXPECT_EQ(badge->layer().cornerRadius(), 10);
  EXPECT_EQ(badge->backgroundColor(), Color::greenColor());
  EXPECT_EQ(badge->backgroundImageView(), background);
  EXPECT_EQ(badge->textLabel()->text(), "7");

  // Becoming visible again is what should start the pop. It lives on the layer, and the view's own
  // transform must read identity so that the badge is not left scaled.
  badge->setHidden(true);
  badge->setHidden(false);
  auto pop = badge->layer().animationForKey("someKey");
  ASSERT_TRUE(pop);
  EXPECT_EQ(pop->duration, 0.4);
  EXPECT_TRUE(badge->transform().isIdentity());
}

TEST_F(SmallControlsTest, SwitchFlipsWhenTheSlideEndsAndOnlyTapsReachTheDelegate) {
  // Stores what isOn() says during the callback, which shows that the value has flipped before the
  // delegate hears of the tap.
  struct Delegate : KTSwitchDelegate {
    int taps = 0;
    bool valueSeen = false;
    void switchWasTapped(KTSwitch& s) override {
      ++taps;
      valueSeen = s.isOn();
    }
  };
  auto control = KTSwitch::create();
  ASSERT_TRUE(control);
  auto delegate = std::make_shared<Delegate>();
  control->setDelegate(delegate);
  control->setFrame(Rect(100, 100, 52, 30));
  window->addSubview(control);
  // On puts the grab at x 0 and off puts it at 26, half of the 52 point width. The animated calls
  // must report the same end positions at once.
  control->setOnAnimated(true, false);
  EXPECT_EQ(control->grabView()->frame().origin.x, 0);
  control->setOnAnimated(false, true);
  EXPECT_EQ(control->grabView()->frame().origin.x, 26);
  control->setOnAnimated(true, true);
  EXPECT_EQ(control->grabView()->frame().origin.x, 0);
  // Lets the animated slides run out before counting, so that a callback arriving late from a
  // change made in code would also be caught.
  support::runMainLoopFor(0.5);
  EXPECT_EQ(delegate->taps, 0);

  platform::Touches::tap(*control);
  EXPECT_TRUE(control->isOn());  // still the old value while the grab slides
  EXPECT_EQ(control->grabView()->frame().origin.x, 26);
  // Just long enough for the slide to finish; the flip and the delegate call both wait for that.
  support::runMainLoopFor(0.31);
  EXPECT_FALSE(control->isOn());
  EXPECT_EQ(delegate->taps, 1);
  EXPECT_FALSE(delegate->valueSeen);
}

TEST_F(SmallControlsTest, CheckBoxTogglesWithAPopAndADisabledOneOnlyExplains) {
  auto box = KTCheckBox::create(Rect(50, 50, 22, 22));
  window->addSubview(box);
  EXPECT_FALSE(box->isChecked());
  platform::Touches::tap(*box);
  EXPECT_TRUE(box->isChecked());
  EXPECT_TRUE(box->imageForState(platform::ControlState::Normal));
  EXPECT_TRUE(box->layer().animationForKey("someKey"));
  // A box disabled this way still handles the tap: it keeps its checked state and puts up an alert
  // that tells the user what to do.
  box->setDisabled(true);
  platform::Touches::tap(*box);
  EXPECT_TRUE(box->isChecked());
  auto alert = platform::AlertView::visibleAlertView();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Account not linked");
  EXPECT_EQ(alert->message(), "You must link your account through User Settings");
}

TEST_F(SmallControlsTest, UncheckedBoxDrawsItsRingAndCheckedFillsIt) {
  auto box = KTCheckBox::create(Rect(0, 0, 22, 22));
  // Counts pixels that are more than half opaque, so faint smoothed edges do not add to the total.
  auto opaquePixels = [](const platform::Image& image) {
    int count = 0;
    for (int y = 0; y < image.pixelHeight(); ++y)
      for (int x = 0; x < image.pixelWidth(); ++x) count += image.colorAtPixel(x, y).alpha() > 0.5 ? 1 : 0;
    return count;
  };
  // At scale 2 the 22 point box becomes 44 by 44 pixels, which makes pixel (22, 22) its centre.
  auto unchecked = box->snapshot(2);
  EXPECT_GT(opaquePixels(*unchecked), 40);  // the ring
  EXPECT_LT(unchecked->colorAtPixel(22, 22).alpha(), 0.5);  // hollow in the middle
  box->setChecked(true);
  auto checked = box->snapshot(2);
  // Compares the two counts instead of fixing a number, so the check holds for any fill that
  // covers more than the ring did.
  EXPECT_GT(opaquePixels(*checked), opaquePixels(*unchecked));
}

TEST_F(SmallControlsTest, PageDotsIgnoreMinusOneAndDrawTheSearchPage) {
  guide.openGuide("expo", 1,
                    std::string("{\"colors\": {\"menu_paging_indicator_default\": \"#FF0000\", "
                                "\"menu_paging_indicator_selected\": \"#0000FF\"}}"));
  auto dots = KTPageControl::create(Rect(0, 0, 200, 20));
  dots->setNumberOfPages(5);
  dots->setCurrentPage(2);
  // -1 must leave the current page at 2; the colours checked further down rely on page 2 being the
  // selected one.
  dots->setCurrentPage(-1);
  EXPECT_EQ(dots->currentPage(), 2);
  dots->setFirstPageIsSearch(true);
  auto image = dots->snapshot(2);
  // The square in which a page's dot is looked for: 6 by 6 points, starting one point below the
  // page's origin. The 5 and the 200 by 20 size must match the control above.
  auto dotRect = [](int page) {
    auto o = KTPageControl::originOfPage(page, 5, {200, 20});
    return Rect(o.x, o.y + 1, 6, 6);
  };
  EXPECT_EQ(KTPageControl::originOfPage(0, 5, {200, 20}), (platform::Point{66, 7}));
  // With the search page on, page 0 has no ordinary dot, so the default red must be missing there.
  // Page 1 is plain and red, and page 2 is current, so it is blue with no red left under it.
  EXPECT_FALSE(uitest::regionHasColour(*image, dotRect(0), Color::redColor(), 0.1));
  EXPECT_TRUE(uitest::regionHasColour(*image, dotRect(1), Color::redColor(), 0.1));
  EXPECT_TRUE(uitest::regionHasColour(*image, dotRect(2), Color::blueColor(), 0.1));
  EXPECT_FALSE(uitest::regionHasColour(*image, dotRect(2), Color::redColor(), 0.1));
  // The search sign is half-transparent white while another page is current and solid white once
  // page 0 is selected. The colour check compares alpha too, so the two states cannot be confused.
  EXPECT_TRUE(uitest::regionHasColour(*image, Rect(66, 7, 9, 9), Color(1, 1, 1, 0.5), 0.15));
  dots->setCurrentPage(0);
  image = dots->snapshot(2);
  EXPECT_TRUE(uitest::regionHasColour(*image, Rect(66, 7, 9, 9), Color::whiteColor(), 0.1));
  // With no pages nothing may be drawn, so the whole control is searched, with a wider tolerance
  // that would also catch a faint red.
  dots->setNumberOfPages(0);
  image = dots->snapshot(2);
  EXPECT_FALSE(uitest::regionHasColour(*image, Rect(0, 0, 200, 20), Color::redColor(), 0.3));
}

TEST_F(SmallControlsTest, LoadingDotsCycleAndStopAfterThirtyOneSteps) {
  auto indicator = KTActivityIndicatorView::create();
  ASSERT_TRUE(indicator);
  window->addSubview(indicator);
  indicator->showActivityIndicator();
  // The first name is read before any time passes, so showing the indicator already starts the
  // fade to dot 2.
  std::vector<std::string> shown{indicator->currentImageName()};
  for (int i = 0; i < 3; ++i) {
    // Each run of 0.37 s carries the indicator over exactly one step, so three runs give the three
    // further names.
    support::runMainLoopFor(0.37);
    shown.push_back(indicator->currentImageName());
  }
  // The dot fading in at each step; the one fading out is the step before's (1, 2, 3, 1, ...).
  EXPECT_EQ(shown, (std::vector<std::string>{"kt_load_dot_2", "kt_load_dot_3", "kt_load_dot_1", "kt_load_dot_2"}));
  // 40 more intervals are well beyond the 31 steps after which the indicator stops and hides
  // itself.
  support::runMainLoopFor(0.37 * 40);
  EXPECT_FALSE(indicator->shouldAnimate());
  EXPECT_TRUE(indicator->isHidden());
  EXPECT_EQ(indicator->repeatCount(), 31);

  // Showing it again must undo everything the automatic stop left behind: the count, the hidden
  // flag and the halted animation.
  indicator->showActivityIndicator();
  EXPECT_EQ(indicator->repeatCount(), 0);
  EXPECT_FALSE(indicator->isHidden());
  EXPECT_EQ(indicator->alpha(), 1);
  EXPECT_TRUE(indicator->shouldAnimate());
  indicator->hideActivityIndicator();
  // An indicator that kept cycling would take about five steps in 2 s, so a count of at most 1
  // shows that hiding ended the cycle.
  support::runMainLoopFor(2);
  EXPECT_FALSE(indicator->shouldAnimate());
  EXPECT_EQ(indicator->alpha(), 0);
  EXPECT_LE(indicator->repeatCount(), 1);
}

TEST_F(SmallControlsTest, FeedbackButtonsDimAndShrinkWhileTouched) {
  guide.openGuide("expo", 1,
                    std::string("{\"colors\": {\"footer_button_text\": \"#FF0000\", \"footer_button_text_selected\": "
                                "\"#00FF00\", \"floating_button_text\": \"#0000FF\"}}"));
  // One row per kind of button, with what a finger held on it should change.
  struct Case {
    std::shared_ptr<platform::Button> button;
    double alphaDown;
    bool whole;  // the whole button dims (else its title and image)
    bool scales;
  };
  auto footer = KTFooterButton::create(Rect(0, 0, 100, 40));
  footer->setTitleForState("Attend", platform::ControlState::Normal);
  std::vector<Case> cases = {{footer, 0.5, false, false},
                             {KTFloatingButton::create(Rect(0, 0, 100, 40)), 0.5, true, true},
                             {KTButton::create(Rect(0, 0, 100, 40)), 0.8, true, true}};
  for (auto& c : cases) {
    // Places the button's centre at (100, 220), the point where the touch begins.
    c.button->setFrame(Rect(50, 200, 100, 40));
    window->addSubview(c.button);
    auto touch = platform::Touches::begin(*window, {100, 220});
    // The cast gives both branches the type View&, so one reference can stand for the whole button
    // or just its title label.
    auto& dimmed = c.whole ? static_cast<platform::View&>(*c.button) : *c.button->titleLabel();
    EXPECT_DOUBLE_EQ(dimmed.alpha(), c.alphaDown);
    // Compares two truth values, so the check also fails when a button that should keep its size
    // shrinks.
    EXPECT_EQ(c.button->transform() == platform::AffineTransform::makeScale(0.965, 0.965), c.scales);
    platform::Touches::end(*window, touch);
    EXPECT_DOUBLE_EQ(dimmed.alpha(), 1);
    EXPECT_TRUE(c.button->transform().isIdentity());
    // The next button gets the same frame, so this one has to leave the window or it could take
    // part in the next touch.
    c.button->removeFromSuperview();
  }

  // From a nib: the theme's colours, the selected look copied to the combined states, handlers once.
  footer->setTitleForState("Going", platform::ControlState::Selected);
  // The selected title has to be set before this call, since waking copies it to the selected and
  // highlighted state.
  footer->awakeFromNib();
  EXPECT_EQ(footer->titleColorForState(platform::ControlState::Normal), Color::redColor());
  EXPECT_EQ(footer->titleColorForState(platform::ControlState::Selected), Color::greenColor());
  EXPECT_EQ(footer->titleForState(platform::ControlState::Selected | platform::ControlState::Highlighted), "Going");
  auto unthemed = KTFooterButtonUnThemed::create(Rect(0, 0, 100, 40));
  unthemed->setTitleColorForState(Color::blackColor(), platform::ControlState::Normal);
  // Unlike the themed footer button, this one must keep the colour it was given when it wakes.
  unthemed->awakeFromNib();
  EXPECT_EQ(unthemed->titleColorForState(platform::ControlState::Normal), Color::blackColor());
  auto floating = KTFloatingButton::create(Rect(0, 0, 100, 40));
  floating->awakeFromNib();
  EXPECT_EQ(floating->titleColorForState(platform::ControlState::Normal), Color::blueColor());
  // Clears what the presses in the loop above recorded, so the count below covers one tap.
  // Handlers wired both at creation and on waking would record four animations instead of two.
  platform::View::clearRecordedAnimations();
  floating->setFrame(Rect(50, 200, 100, 40));
  window->addSubview(floating);
  platform::Touches::tap(*floating);
  EXPECT_EQ(platform::View::recordedAnimations().size(), 2u);  // one down, one up: wired once
}

TEST_F(SmallControlsTest, ArrayDataSourceWithAndWithoutSections) {
  auto table = platform::TableView::create(Rect(0, 0, 320, 400));
  std::vector<std::string> configured;
  // Logs the item each cell is configured with. dump() writes JSON, so the string b is logged with
  // its quotes.
  auto block = [&](platform::TableViewCell&, const platform::Value& item) { configured.push_back(item.dump()); };
  // The table has no cell registered under this identifier, and the data source must still hand
  // back a cell.
  auto flat = KTArrayDataSource::createWithItemsCellIdentifierConfigureCellBlockHasMultipleSections(
      platform::Value::array({"a", "b"}), "NoSuchCell", block, false);
  EXPECT_EQ(flat->numberOfSectionsInTableView(*table), 1);
  EXPECT_EQ(flat->tableViewNumberOfRowsInSection(*table, 0), 2);
  EXPECT_EQ(flat->itemAtIndexPath({0, 1}), "b");
  EXPECT_TRUE(flat->tableViewCellForRowAtIndexPath(*table, {0, 1}));
  EXPECT_EQ(configured, (std::vector<std::string>{"\"b\""}));

  // With the flag set, the outer array holds the sections and the inner arrays their rows; the
  // second section is empty on purpose.
  auto sections = KTArrayDataSource::createWithItemsCellIdentifierConfigureCellBlockHasMultipleSections(
      platform::Value::parse(R"([["x", "y"], []])"), "NoSuchCell", block, true);
  EXPECT_EQ(sections->numberOfSectionsInTableView(*table), 2);
  EXPECT_EQ(sections->tableViewNumberOfRowsInSection(*table, 0), 2);
  EXPECT_EQ(sections->tableViewNumberOfRowsInSection(*table, 1), 0);
  EXPECT_EQ(sections->itemAtIndexPath({0, 1}), "y");
  // Asking for row 0 of the empty section gives a null value and does not read past the end.
  EXPECT_TRUE(sections->itemAtIndexPath({1, 0}).is_null());
}

TEST_F(SmallControlsTest, MapTableLetsTouchesThroughOverItsHeader) {
  auto table = KTTableView::create(Rect(0, 0, 320, 400));
  EXPECT_TRUE(table->pointInside({10, 50}, nullptr));
  // With a map, points over the header count as outside the table, so touches there can reach what
  // lies behind. On the phone the edge is sharp: y 120 is still outside and 121 is inside.
  table->setHasMap(true);
  EXPECT_FALSE(table->pointInside({10, 50}, nullptr));
  EXPECT_FALSE(table->pointInside({10, 120}, nullptr));
  EXPECT_TRUE(table->pointInside({10, 121}, nullptr));
  // The strip is taller on the tablet: y 150, which is below the phone's limit of 120, must now
  // pass through as well.
  platform::Screen::useTablet();
  EXPECT_FALSE(table->pointInside({10, 150}, nullptr));
  // The screen kind is global and outlives the test. The checks above are EXPECTs, so a failure
  // among them still reaches this reset.
  platform::Screen::usePhone();
}

TEST_F(SmallControlsTest, LockedScrollViewIgnoresOffsetsSetInCode) {
  auto scroll = KTLockableScrollView::create(Rect(0, 0, 320, 400));
  scroll->setContentSize({320, 2000});
  scroll->setContentOffset({0, 100});
  EXPECT_EQ(scroll->contentOffset().y, 100);
  // Locking freezes the offset at 100 for both setters. The refused values must not be applied
  // later either, so after unlocking a fresh call is what moves it to 400.
  scroll->setContentOffsetLocked(true);
  scroll->setContentOffset({0, 300});
  scroll->setContentOffsetAnimated({0, 400}, true);
  EXPECT_EQ(scroll->contentOffset().y, 100);
  scroll->setContentOffsetLocked(false);
  scroll->setContentOffsetAnimated({0, 400}, false);
  EXPECT_EQ(scroll->contentOffset().y, 400);
}

}  // namespace
