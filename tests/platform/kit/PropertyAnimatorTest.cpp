/*
 * Runs PropertyAnimator against a slider that logs each value written to it, checking the curve
 * formulas, a full run, an early stop and a target that dies mid-run. The timed tests create the
 * manual clock fixture before the animator and then pass time with runMainLoopFor.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/PropertyAnimator.h"
#include "support/ManualClockFixture.h"

namespace {

using platform::AnimationCurve;
using platform::PropertyAnimator;

// Target and delegate in one, so a test can pass the same object twice, or a second one as
// delegate when the target has to go away first.
struct Slider : platform::PropertyAnimatable, platform::PropertyAnimatorDelegate {
  double offset = 0;
  std::vector<double> seen;
  std::vector<bool> stops;
  double valueForAnimatedProperty(const std::string& name) const override { return name == "offset" ? offset : 0; }
  void setValueForAnimatedProperty(const std::string& name, double value) override {
    // Other names are dropped before the push, so the length of seen counts writes to offset
    // alone.
    if (name != "offset") return;
    offset = value;
    seen.push_back(value);
  }
  void propertyAnimatorDidStop(PropertyAnimator&, bool finished) override { stops.push_back(finished); }
};

TEST(PropertyAnimatorTest, CurvesMapElapsedFractionToProgress) {
  struct Case {
    AnimationCurve curve;
    double t, progress;
  };
  // Ease-in is t squared, ease-out 1-(1-t)^2, and ease-in-out switches at the middle: 0.25 gives
  // 2*0.0625 = 0.125. The last two rows lie outside 0 to 1 and must clamp, not extrapolate.
  const Case cases[] = {{AnimationCurve::Linear, 0.3, 0.3},     {AnimationCurve::EaseIn, 0.5, 0.25},
                        {AnimationCurve::EaseOut, 0.5, 0.75},   {AnimationCurve::EaseInOut, 0.25, 0.125},
                        {AnimationCurve::EaseInOut, 0.75, 0.875}, {AnimationCurve::EaseIn, 1.7, 1},
                        {AnimationCurve::EaseOut, -1, 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(PropertyAnimator::curveProgress(c.curve, c.t), c.progress);
}

TEST(PropertyAnimatorTest, StepsOnEachRefreshOfTheClockAndTellsTheDelegateOnceAtTheTarget) {
  support::ManualClockFixture time;
  auto slider = std::make_shared<Slider>();
  slider->offset = -300;
  auto animator = PropertyAnimator::animate(slider, "offset", 0, 1.0, AnimationCurve::EaseIn, slider);
  EXPECT_TRUE(animator->isRunning());
  EXPECT_DOUBLE_EQ(animator->fromValue(), -300);
  support::runMainLoopFor(0.5);
  // Halfway in time is a quarter of the way on the quadratic ease-in, within one refresh.
  EXPECT_NEAR(slider->offset, -300 + 300 * 0.25, 300 * 0.04);
  EXPECT_TRUE(slider->stops.empty());
  // 0.5 plus 0.6 seconds overruns the one second duration, so the value must land exactly on the
  // target.
  support::runMainLoopFor(0.6);
  EXPECT_DOUBLE_EQ(slider->offset, 0);
  EXPECT_EQ(slider->stops, std::vector<bool>{true});
  EXPECT_FALSE(animator->isRunning());
  const size_t frames = slider->seen.size();
  EXPECT_GE(frames, 55u);
  support::runMainLoopFor(1);
  EXPECT_EQ(slider->seen.size(), frames);
}

TEST(PropertyAnimatorTest, StoppingLeavesTheValueAndReportsNotFinished) {
  support::ManualClockFixture time;
  auto slider = std::make_shared<Slider>();
  auto animator = PropertyAnimator::animate(slider, "offset", 100, 1.0, AnimationCurve::Linear, slider);
  support::runMainLoopFor(0.25);
  const double where = slider->offset;
  animator->stop();
  support::runMainLoopFor(1);
  EXPECT_DOUBLE_EQ(slider->offset, where);
  EXPECT_EQ(slider->stops, std::vector<bool>{false});
}

TEST(PropertyAnimatorTest, AGoneTargetEndsTheAnimation) {
  support::ManualClockFixture time;
  auto slider = std::make_shared<Slider>();
  auto watcher = std::make_shared<Slider>();
  auto animator = PropertyAnimator::animate(slider, "offset", 100, 1.0, AnimationCurve::Linear, watcher);
  // The stop is reported only if the animator does not keep its target alive.
  slider.reset();
  support::runMainLoopFor(0.1);
  EXPECT_FALSE(animator->isRunning());
  EXPECT_EQ(watcher->stops, std::vector<bool>{false});
}

}  // namespace
