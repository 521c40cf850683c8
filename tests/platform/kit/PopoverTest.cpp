/*
 * Tests where a popover is placed, when it closes and what its content and delegate are told.
 * Placement is checked as a plain calculation from anchor, size and permitted arrows to a frame.
 * The other tests build a PopoverStage, present from a rectangle or a bar item, and then touch the
 * window or call the popover. Content controllers write their appearance events to a shared
 * journal, which is often cleared after presenting so that the later comparison covers one step
 * alone.
 */
#include <gtest/gtest.h>

#include "platform/graphics/Image.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/Button.h"
#include "platform/kit/KitTestSupport.h"
#include "platform/kit/PopoverController.h"
#include "platform/kit/Toolbar.h"
#include "platform/kit/Touches.h"

using namespace platform;
using kittest::Journal;
using kittest::RecordingController;

namespace {

namespace Arrow = PopoverArrowDirection;

struct PlacementCase {
  const char* name;
  Rect anchor;
  Size size;
  // Arrow directions the caller accepts; the next field is the one the popover has to choose. An
  // arrow pointing up means that the popover lies below its anchor.
  unsigned permitted;
  unsigned arrow;
  Rect frame;
};

class PopoverPlacement : public ::testing::TestWithParam<PlacementCase> {};

// On a 768 × 1024 window; the popover keeps 5 points from the window's edges and 13 (the arrow) from
// the anchor.
TEST_P(PopoverPlacement, PopoverSitsNextToItsAnchorInsideTheWindow) {
  const auto& c = GetParam();
  unsigned arrow = 0;
  Rect frame = PopoverController::frameForAnchor(c.anchor, c.size, Rect(0, 0, 768, 1024), c.permitted, &arrow);
  EXPECT_EQ(arrow, c.arrow);
  EXPECT_EQ(frame, c.frame);
}

// The popover is centred on its anchor, then moved or cut to fit. Below (300, 100, 40, 30): x =
// 320 - 150 = 170 and y = 130 + 13 = 143. Near the right edge x stops at 768 - 5 - 300 = 463. A
// popover 980 high that starts at y = 63 is cut to 1024 - 5 - 63 = 956, and one 700 wide that
// starts at x = 153 is cut to 610.
INSTANTIATE_TEST_SUITE_P(
    Cases, PopoverPlacement,
    ::testing::Values(
        PlacementCase{"BelowWhenThereIsRoom", Rect(300, 100, 40, 30), {300, 400}, Arrow::Any, Arrow::Up,
                      Rect(170, 143, 300, 400)},
        PlacementCase{"AboveWhenOnlyAboveHasRoom", Rect(400, 900, 40, 30), {300, 400}, Arrow::Any, Arrow::Down,
                      Rect(270, 487, 300, 400)},
        PlacementCase{"RightOfTheAnchorWithTheArrowLeft", Rect(100, 500, 40, 40), {300, 400}, Arrow::Left,
                      Arrow::Left, Rect(153, 320, 300, 400)},
        PlacementCase{"LeftOfTheAnchorWithTheArrowRight", Rect(700, 500, 40, 40), {300, 400}, Arrow::Right,
                      Arrow::Right, Rect(387, 320, 300, 400)},
        PlacementCase{"KeptOffTheLeftEdge", Rect(10, 100, 20, 20), {300, 400}, Arrow::Up, Arrow::Up,
                      Rect(5, 133, 300, 400)},
        PlacementCase{"KeptOffTheRightEdge", Rect(740, 100, 20, 20), {300, 400}, Arrow::Up, Arrow::Up,
                      Rect(463, 133, 300, 400)},
        PlacementCase{"TooTallForTheRoomBelowIsShortened", Rect(600, 20, 30, 30), {320, 980}, Arrow::Up, Arrow::Up,
                      Rect(443, 63, 320, 956)},
        PlacementCase{"TooTallForTheRoomAboveIsShortened", Rect(300, 1000, 40, 20), {300, 1200}, Arrow::Down,
                      Arrow::Down, Rect(170, 5, 300, 982)},
        PlacementCase{"TooWideBesideIsNarrowed", Rect(100, 500, 40, 40), {700, 300}, Arrow::Left, Arrow::Left,
                      Rect(153, 370, 610, 300)}),
    [](const auto& info) { return std::string(info.param.name); });

// The application keeps its own popover type; the platform's must be open to subclassing.
class AppPopover : public PopoverController {};

// Answers the question whether a tap may close the popover and counts the calls, so a test can
// tell being asked from being told that it closed.
class CountingDelegate : public PopoverControllerDelegate {
 public:
  bool allow = true;
  int asked = 0;
  int dismissed = 0;
  bool popoverControllerShouldDismissPopover(PopoverController&) override {
    ++asked;
    return allow;
  }
  void popoverControllerDidDismissPopover(PopoverController&) override { ++dismissed; }
};

// A phone window with a host view at (50, 100) and a button that may be a passthrough view; the popover
// is 200 × 100 and shows at (5, 143) under a rectangle at (10, 10) in the host.
struct PopoverStage : kittest::KitFixture {
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
  std::shared_ptr<RecordingController> content = std::make_shared<RecordingController>("Content", journal);
  std::shared_ptr<AppPopover> popover = std::make_shared<AppPopover>();
  std::shared_ptr<CountingDelegate> delegate = std::make_shared<CountingDelegate>();
  std::shared_ptr<View> host = View::create(Rect(50, 100, 200, 200));
  std::shared_ptr<Button> other = Button::create(Rect(200, 400, 80, 40));
  int otherTaps = 0;
  PopoverStage() {
    window->addSubview(host);
    window->addSubview(other);
    // The action holds a pointer to this stage, so a stage has to stay where it was built for as
    // long as its button can be tapped.
    other->addTargetActionForControlEvents([this](Control&) { ++otherTaps; }, ControlEvents::TouchUpInside);
    content->setPreferredContentSize({200, 100});
    popover->setContentViewController(content);
    popover->setDelegate(delegate);
  }
  // The rectangle is in the host's coordinates and becomes (60, 110, 20, 20) in the window.
  // Centring 200 points on x = 70 would start at -30, so the popover is pushed to 5; its top is
  // 130 + 13 = 143.
  void present() {
    popover->presentPopoverFromRectInViewPermittedArrowDirectionsAnimated(Rect(10, 10, 20, 20), host, Arrow::Up, true);
  }
};

TEST(Popover, PresentedFromARectInAViewItShowsItsContentUnderTheRect) {
  PopoverStage s;
  s.present();
  EXPECT_TRUE(s.popover->isPopoverVisible());
  EXPECT_EQ(s.popover->popoverArrowDirection(), Arrow::Up);
  EXPECT_EQ(s.popover->popoverFrame(), Rect(5, 143, 200, 100));
  // The load comes first in the journal, so giving the popover its content did not load the view;
  // presenting did.
  EXPECT_EQ(*s.journal, (Journal{"Content load", "Content willAppear", "Content didAppear"}));
  EXPECT_EQ(s.content->view()->window(), s.window);
}

TEST(Popover, PresentedAgainWhileShowingItMovesWithoutTheContentAppearingAgain) {
  PopoverStage s;
  s.present();
  s.journal->clear();
  // The anchor is now 100 points lower in the host, so the top moves from 143 to 210 + 20 + 13 =
  // 243 while x stays against the left edge.
  s.popover->presentPopoverFromRectInViewPermittedArrowDirectionsAnimated(Rect(10, 110, 20, 20), s.host, Arrow::Up,
                                                                         false);
  EXPECT_TRUE(s.popover->isPopoverVisible());
  EXPECT_EQ(s.popover->popoverFrame(), Rect(5, 243, 200, 100));
  EXPECT_TRUE(s.journal->empty());
  // Still one popover: a tap outside closes it for good.
  Touches::tap(*s.window, {160, 520});
  EXPECT_FALSE(s.popover->isPopoverVisible());
  EXPECT_EQ(s.content->view()->window(), nullptr);
}

struct PopoverTapCase {
  const char* name;
  Point where;
  bool delegateAllows;
  bool passthrough;
  bool staysVisible;
  // The last three counts tell the outcomes apart: a refusal is asked but not dismissed, and a
  // passthrough tap is not asked at all.
  int asked;
  int dismissed;
  int otherTaps;
};

class PopoverTap : public ::testing::TestWithParam<PopoverTapCase> {};

TEST_P(PopoverTap, ATapOutsideDismissesUnlessTheDelegateOrAPassthroughViewKeepsIt) {
  const auto& c = GetParam();
  PopoverStage s;
  s.delegate->allow = c.delegateAllows;
  if (c.passthrough) s.popover->setPassthroughViews({s.other});
  s.present();
  // Drops the events from presenting, so what follows is due to the tap.
  s.journal->clear();

  Touches::tap(*s.window, c.where);
  EXPECT_EQ(s.popover->isPopoverVisible(), c.staysVisible);
  EXPECT_EQ(s.delegate->asked, c.asked);
  EXPECT_EQ(s.delegate->dismissed, c.dismissed);
  EXPECT_EQ(s.otherTaps, c.otherTaps);
  if (!c.staysVisible) EXPECT_EQ(*s.journal, (Journal{"Content willDisappear", "Content didDisappear"}));
  else EXPECT_TRUE(s.journal->empty());
}

// The popover covers (5, 143) to (205, 243), so (100, 190) is inside it. The point (240, 420) is
// the middle of the other button: the same tap closes the popover without pressing the button, or
// presses it and leaves the popover open once the button is a passthrough view.
INSTANTIATE_TEST_SUITE_P(
    Cases, PopoverTap,
    ::testing::Values(PopoverTapCase{"InsideThePopover", {100, 190}, true, false, true, 0, 0, 0},
                      PopoverTapCase{"OutsideOnEmptyWindow", {160, 520}, true, false, false, 1, 1, 0},
                      PopoverTapCase{"OutsideButTheDelegateRefuses", {160, 520}, false, false, true, 1, 0, 0},
                      // The tap that closes a popover does not also press what lies under it.
                      PopoverTapCase{"OnAViewThatIsNotPassthrough", {240, 420}, true, false, false, 1, 1, 0},
                      PopoverTapCase{"OnAPassthroughView", {240, 420}, true, true, true, 0, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Popover, DismissedInCodeItTellsTheDelegateNothingAndLetsTapsThroughAgain) {
  PopoverStage s;
  s.present();
  s.journal->clear();
  s.popover->dismissPopoverAnimated(true);
  // The dismissal is animated, so it is given time to end before the state is read.
  s.settle();
  EXPECT_FALSE(s.popover->isPopoverVisible());
  EXPECT_EQ(s.popover->popoverArrowDirection(), Arrow::Unknown);
  EXPECT_EQ(*s.journal, (Journal{"Content willDisappear", "Content didDisappear"}));
  // The delegate hears about dismissals by a tap; the code that calls dismiss already knows.
  EXPECT_EQ(s.delegate->asked + s.delegate->dismissed, 0);
  // The tap now reaches the button, which shows that nothing of the closed popover is left in the
  // window to catch touches.
  Touches::tap(*s.window, {240, 420});
  EXPECT_EQ(s.otherTaps, 1);
  s.popover->dismissPopoverAnimated(false);  // a second dismissal is harmless
  EXPECT_EQ(s.journal->size(), 2u);
}

TEST(Popover, ContentSizeComesFromTheCallerElseTheContentElseTheDefault) {
  PopoverStage s;
  EXPECT_EQ(s.popover->popoverContentSize(), (Size{200, 100}));
  // An empty size counts as no preference, so the default of 320 × 480 takes over.
  s.content->setPreferredContentSize({});
  EXPECT_EQ(s.popover->popoverContentSize(), (Size{320, 480}));
  s.popover->setPopoverContentSize({180, 150});
  s.present();
  EXPECT_EQ(s.popover->popoverFrame(), Rect(5, 143, 180, 150));
  // Set while the popover is up, so the frame and the content's view both have to follow without
  // presenting again.
  s.popover->setPopoverContentSize({220, 200});
  EXPECT_EQ(s.popover->popoverFrame().size, (Size{220, 200}));
  EXPECT_EQ(s.content->view()->bounds().size, (Size{220, 200}));
}

TEST(Popover, FromABarItemOnABottomToolbarItOpensUpwardsWithTheArrowDown) {
  PopoverStage s;
  auto item = BarButtonItem::createWithTitle("Menu");
  auto unshown = BarButtonItem::createWithTitle("Nowhere");
  auto toolbar = Toolbar::create(Rect(0, 524, 320, Toolbar::kHeight));
  // The flexible space takes the free width and pushes the item to the right end, where a popover
  // centred on it has to be kept off the window's edge.
  toolbar->setItems({BarButtonItem::createWithBarButtonSystemItem(BarButtonSystemItem::FlexibleSpace), item});
  s.window->addSubview(toolbar);
  // Until the toolbar has been laid out, the item has no placed view whose position could be
  // measured.
  s.window->layoutIfNeeded();
  ASSERT_TRUE(item->view());
  Rect anchor = item->view()->convertRectToView(item->view()->bounds(), nullptr);

  // Any arrow is permitted, but the toolbar lies at the bottom, so the popover has to pick the
  // room above it by itself.
  s.popover->presentPopoverFromBarButtonItemPermittedArrowDirectionsAnimated(item, Arrow::Any, true);
  ASSERT_TRUE(s.popover->isPopoverVisible());
  EXPECT_EQ(s.popover->popoverArrowDirection(), Arrow::Down);
  Rect frame = s.popover->popoverFrame();
  EXPECT_DOUBLE_EQ(frame.maxY(), anchor.minY() - PopoverController::kArrowLength);
  // The window is 320 wide and the margin is 5, which gives the limits 315 and 5.
  EXPECT_LE(frame.maxX(), 315);
  EXPECT_GE(frame.minX(), 5);
  // Closed first, so that a visible popover after the next call could come from that call alone.
  s.popover->dismissPopoverAnimated(false);

  // An item no bar shows has nowhere to point from.
  s.popover->presentPopoverFromBarButtonItemPermittedArrowDirectionsAnimated(unshown, Arrow::Any, true);
  EXPECT_FALSE(s.popover->isPopoverVisible());
}

// The popover points at its anchor: an arrow in the content's colour fills the gap between them, its tip
// at the anchor's middle.
TEST(Popover, AnArrowInTheContentsColourPointsAtTheAnchor) {
  PopoverStage s;
  s.content->view()->setBackgroundColor(Color::fromRGB255(40, 120, 200));
  s.window->setBackgroundColor(Color::whiteColor());
  s.present();
  s.window->layoutIfNeeded();
  const Rect anchor = s.popover->anchorRect();
  EXPECT_EQ(anchor, Rect(60, 110, 20, 20));
  const Rect frame = s.popover->popoverFrame();
  // At scale 1 a pixel is a point, so the frame's numbers serve as pixel positions.
  auto shot = s.window->snapshot(1);
  // Just above the popover's top edge, under the anchor's middle: the arrow; far beside it: the window.
  const Color arrow = shot->colorAtPixel(int(anchor.midX()), int(frame.minY() - 3));
  EXPECT_NEAR(arrow.blue(), 200 / 255.0, 0.02);
  EXPECT_NEAR(arrow.red(), 40 / 255.0, 0.02);
  // The same height at x = 205 - 20 = 185, far to the side of the arrow. White has full red and
  // the content's colour has 40 / 255, so the red part alone tells them apart.
  const Color gap = shot->colorAtPixel(int(frame.maxX() - 20), int(frame.minY() - 3));
  EXPECT_GT(gap.red(), 0.95);
}

TEST(Popover, ReplacingTheContentWhileShowingMovesTheAppearance) {
  PopoverStage s;
  s.present();
  auto next = std::make_shared<RecordingController>("Next", s.journal);
  s.journal->clear();
  s.popover->setContentViewController(next);
  // Both controllers write to one journal, so this also fixes the order between them: the old
  // content has fully disappeared before the new view is loaded.
  EXPECT_EQ(*s.journal, (Journal{"Content willDisappear", "Content didDisappear", "Next load", "Next willAppear",
                                 "Next didAppear"}));
  EXPECT_EQ(next->view()->window(), s.window);
  EXPECT_EQ(s.content->view()->window(), nullptr);
}

}  // namespace
