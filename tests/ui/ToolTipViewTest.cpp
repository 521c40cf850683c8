/*
 * Places tooltips next to an anchor view and checks the bubble's position, its show and hide
 * animation, the delegate's messages and the clean-up. Tooltips are built through tipFor, which
 * puts the anchor in the host view first. showHide moves the frame to its target at once, but the
 * tooltip counts as animating until the main loop has run for a while, so final states are read
 * after 0.3 s.
 */
#include <gtest/gtest.h>

#include "platform/kit/ScrollView.h"
#include "platform/kit/Touches.h"
#include "support/ManualClockFixture.h"
#include "support/ScreenFixture.h"
#include "ui/ToolTipView.h"

namespace {

using kestroval::ToolTipView;
using platform::Point;
using platform::Rect;
using platform::View;

// Keeps the messages in order, so a test can spot a repeated one as well as a missing one.
class ToolTipListener : public kestroval::ToolTipViewProtocol {
 public:
  std::vector<std::string> heard;
  void toolTipAdded() override { heard.push_back("added"); }
  void toolTipRemoved() override { heard.push_back("removed"); }
};

class ToolTipViewTest : public support::ScreenFixture {
 protected:
  std::shared_ptr<View> parent = View::create(Rect(0, 0, 320, 568));
  void SetUp() override { window->addSubview(parent); }
  // The anchor goes into the same view that will hold the tooltip: the given host, or parent when
  // none is passed.
  std::shared_ptr<ToolTipView> tipFor(Rect anchorFrame, double contentW, double contentH,
                                      std::shared_ptr<View> in = nullptr) {
    auto host = in ? in : parent;
    auto anchor = View::create(anchorFrame);
    host->addSubview(anchor);
    return ToolTipView::createWithUIObjPositionAndViewAndCustomView(anchor, host,
                                                                     View::create(Rect(0, 0, contentW, contentH)));
  }
};

TEST_F(ToolTipViewTest, PlacementCases) {
  struct Case {
    const char* name;
    Rect anchor;
    double cw, ch;
    Rect bubble;
    bool mirrored;
    double arrowX, arrowY;
  };
  // The bubble is the content plus 20 by 16. In the first row x is the anchor's centre less half
  // the content, 120 - 50 = 70, and y is 300 - 56 - 2 = 242. The same sum gives 195 in the second
  // row, where a width of 220 would pass the right edge at 320, so the bubble moves to 90. In the
  // third row the bubble's top would be at 2, too close to the edge, so it goes below.
  const Case cases[] = {
      {"centred above", {100, 300, 40, 30}, 100, 40, {70, 300 - 56 - 2, 120, 56}, false, 50, 50},
      {"pushed in from the right", {280, 300, 30, 30}, 200, 40, {90, 300 - 56 - 2, 220, 56}, false, 197, 50},
      {"no room above", {100, 60, 40, 30}, 100, 40, {70, 60 + 30 + 5 - 2, 120, 56}, true, 50, -12},
      {"wider than the screen is not clamped on the left", {10, 300, 20, 20}, 400, 20, {-180, 300 - 36 - 2, 420, 36},
       false, 200, 30},
  };
  for (const auto& c : cases) {
    auto tip = tipFor(c.anchor, c.cw, c.ch);
    EXPECT_EQ(tip->view()->frame(), c.bubble) << c.name;
    EXPECT_EQ(tip->mirrored(), c.mirrored) << c.name;
    EXPECT_EQ(tip->arrowView()->frame().origin.x, c.arrowX) << c.name;
    EXPECT_EQ(tip->arrowView()->frame().origin.y, c.arrowY) << c.name;
    EXPECT_EQ(tip->view()->subviews().back()->frame().origin, Point(10, 8)) << c.name;
    // The dismiss button covers the whole parent, so a tap beside the bubble lands on it.
    EXPECT_EQ(tip->dismissButton()->frame(), Rect(0, 0, 320, 568));
    EXPECT_EQ(tip->dismissButton()->accessibilityLabel(), "Dismiss tooltip");
  }
}

TEST_F(ToolTipViewTest, ScrolledParentMovesTheTopLimit) {
  auto scroll = platform::ScrollView::create(Rect(0, 0, 320, 568));
  scroll->setContentSize({320, 2000});
  window->addSubview(scroll);
  scroll->setContentOffset({0, 300});
  struct Case { double anchorY; bool below; };
  // The visible part starts at 300. An anchor at 420 puts the bubble's top at 362, 62 points below
  // that edge, which is enough; one at 400 leaves 42 and sends the bubble below. Measured from 0,
  // both would have fitted above.
  for (auto c : {Case{420, false}, Case{400, true}}) {
    auto tip = tipFor(Rect(100, c.anchorY, 40, 30), 100, 40, scroll);
    EXPECT_EQ(tip->mirrored(), c.below) << c.anchorY;
  }
}

TEST_F(ToolTipViewTest, TapOutsideHidesAndShowHideBringsItBack) {
  auto tip = tipFor(Rect(100, 300, 40, 30), 100, 40);
  auto listener = std::make_shared<ToolTipListener>();
  tip->setDelegate(listener);
  tip->showHide();
  double shownY = tip->view()->frame().minY();
  EXPECT_EQ(shownY, 300 - 56 - 2 - 5) << "slides away from the anchor";
  support::runMainLoopFor(0.3);
  EXPECT_EQ(listener->heard, std::vector<std::string>{"added"});
  EXPECT_FALSE(tip->isHidden());
  EXPECT_FALSE(tip->dismissButton()->isHidden());

  // This point is outside the bubble, which spans x 70 to 190 and ends at y 293, so the dismiss
  // button gets the tap.
  platform::Touches::tap(*window, Point(10, 500));
  support::runMainLoopFor(0.3);
  EXPECT_TRUE(tip->isHidden());
  EXPECT_TRUE(tip->dismissButton()->isHidden());
  EXPECT_EQ(tip->view()->superview(), parent) << "stays in the parent at alpha 0";
  EXPECT_EQ(listener->heard.back(), "removed");

  tip->showHide();
  support::runMainLoopFor(0.3);
  EXPECT_FALSE(tip->isHidden());
  EXPECT_EQ(listener->heard.back(), "added");
}

TEST_F(ToolTipViewTest, ToggleDuringAnimationIsIgnored) {
  auto tip = tipFor(Rect(100, 60, 40, 30), 100, 40);  // below the anchor: slides down when shown
  auto listener = std::make_shared<ToolTipListener>();
  tip->setDelegate(listener);
  tip->showHide();
  double y = tip->view()->frame().minY();
  EXPECT_EQ(y, 60 + 30 + 5 - 2 + 5);
  // A second call before the first animation ends must neither move the bubble nor start hiding
  // it, so "added" is heard once and "removed" not at all.
  tip->showHide();
  EXPECT_EQ(tip->view()->frame().minY(), y);
  EXPECT_TRUE(tip->isAnimating());
  support::runMainLoopFor(0.3);
  EXPECT_FALSE(tip->isAnimating());
  EXPECT_EQ(listener->heard, std::vector<std::string>{"added"});
}

TEST_F(ToolTipViewTest, ReleasingTheTooltipTakesItsDismissButton) {
  auto tip = tipFor(Rect(100, 300, 40, 30), 100, 40);
  // A weak reference, so the test itself does not keep the button alive. The parent holds the
  // button as a subview, so it can only expire if the tooltip takes it out of the parent when
  // released.
  std::weak_ptr<platform::Button> button = tip->dismissButton();
  ASSERT_EQ(button.lock()->superview(), parent);
  tip.reset();
  EXPECT_TRUE(button.expired());
}

}  // namespace
