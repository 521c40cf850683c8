/*
 * Checks view animations made with blocks and layer animations kept by key, with the tests driving
 * the main loop themselves. A block's changes reach the view's properties at once; only the
 * completion waits for the loop, and its flag tells a finished animation from a stopped one. The
 * block-based calls also leave a record of their kind and timing. Callbacks write to the test's
 * locals by reference, so an animation must have ended before those locals go.
 */
#include <gmock/gmock.h>

#include "platform/kit/Animation.h"
#include "platform/kit/View.h"
#include "support/ScreenFixture.h"

using KitTest = support::ScreenFixture;

using namespace platform;

TEST_F(KitTest, BlockAnimationAppliesAtOnceAndCompletesAfterItsDuration) {
  auto v = View::create(Rect(0, 0, 10, 10));
  window->addSubview(v);
  std::vector<bool> done;
  // The completion is due after delay plus duration, 0.2 + 0.3 = 0.5 seconds: not yet at 0.49, but
  // passed at 0.51.
  View::animateWithDurationDelayOptionsAnimationsCompletion(
      0.3, 0.2, AnimationOptions::CurveEaseOut,
      [&] {
        v->setAlpha(0);
        v->setCenter({100, 100});
      },
      [&](bool finished) { done.push_back(finished); });
  EXPECT_EQ(v->alpha(), 0);
  EXPECT_EQ(v->center(), (Point{100, 100}));
  // The animation counts as running from the call on, even while its delay has not passed.
  EXPECT_TRUE(v->layer().hasRunningBlockAnimation());
  support::runMainLoopFor(0.49);
  EXPECT_TRUE(done.empty());
  support::runMainLoopFor(0.02);
  EXPECT_THAT(done, ::testing::ElementsAre(true));
  EXPECT_FALSE(v->layer().hasRunningBlockAnimation());
  // The size of 1 also relies on the list being empty when a test starts.
  ASSERT_EQ(View::recordedAnimations().size(), 1u);
  const auto& r = View::recordedAnimations().front();
  EXPECT_EQ(r.duration, 0.3);
  EXPECT_EQ(r.delay, 0.2);
  EXPECT_EQ(r.options, unsigned(AnimationOptions::CurveEaseOut));
}

TEST_F(KitTest, ZeroDurationCompletesOnTheNextTurnOfTheLoop) {
  bool done = false;
  View::animateWithDuration(0, [] {}, [&](bool) { done = true; });
  // Even with no time to wait and nothing to animate, the completion does not run inside the call,
  // so a caller can finish its own work first.
  EXPECT_FALSE(done);
  support::pumpMainLoop();
  EXPECT_TRUE(done);
}

TEST_F(KitTest, RemovingAnimationsStopsThemUnfinished) {
  auto v = View::create(Rect(0, 0, 10, 10));
  std::vector<bool> done;
  View::animateWithDuration(1.0, [&] { v->setAlpha(0.5); }, [&](bool f) { done.push_back(f); });
  v->layer().removeAllAnimations();
  EXPECT_TRUE(done.empty());  // reported on the next turn, as the platform does
  support::pumpMainLoop();
  EXPECT_THAT(done, ::testing::ElementsAre(false));
  // Runs past the original end at 1.0 second, to show that a stopped animation does not report a
  // second time.
  support::runMainLoopFor(2);
  EXPECT_THAT(done, ::testing::ElementsAre(false));
  // Removing the animation does not undo the change: the block had already set the final value.
  EXPECT_EQ(v->alpha(), 0.5);
}

TEST_F(KitTest, RepeatingAnimationsNeverCompleteUntilRemoved) {
  auto v = View::create();
  int calls = 0;
  View::animateWithDurationDelayOptionsAnimationsCompletion(
      0.5, 0, AnimationOptions::Repeat | AnimationOptions::Autoreverse, [&] { v->setAlpha(0.2); },
      [&](bool) { ++calls; });
  // Ten seconds is twenty passes of 0.5 seconds, and the end of a pass is not a completion.
  support::runMainLoopFor(10);
  EXPECT_EQ(calls, 0);
  v->layer().removeAllAnimations();
  support::pumpMainLoop();
  EXPECT_EQ(calls, 1);
}

TEST_F(KitTest, WithoutAnimationChangesAreNotTracked) {
  auto v = View::create();
  View::performWithoutAnimation([&] { v->setAlpha(0.3); });
  EXPECT_FALSE(v->layer().hasRunningBlockAnimation());
  // The inner call wins over the animation around it, so the view is not marked as animated.
  View::animateWithDuration(0.2, [&] { View::performWithoutAnimation([&] { v->setAlpha(0.4); }); });
  EXPECT_FALSE(v->layer().hasRunningBlockAnimation());
}

TEST_F(KitTest, SpringTransitionAndKeyframeAnimationsAreRecorded) {
  auto container = View::create(Rect(0, 0, 100, 100));
  auto from = View::create(), to = View::create(), other = View::create();
  container->addSubview(other);
  container->addSubview(from);
  bool springDone = false, transitionDone = false, keyframesDone = false;
  View::animateWithDurationDelayUsingSpringWithDampingInitialSpringVelocityOptionsAnimationsCompletion(
      0.4, 0, 0.6, 0.5, 0, [] {}, [&](bool) { springDone = true; });
  // The new view takes the old one's place in the container during the call, not after the 0.5
  // seconds, so the hierarchy can be checked straight away.
  View::transitionFromViewToViewDurationOptionsCompletion(from, to, 0.5,
                                                          AnimationOptions::TransitionCrossDissolve,
                                                          [&](bool) { transitionDone = true; });
  EXPECT_EQ(from->superview(), nullptr);
  EXPECT_THAT(container->subviews(), ::testing::ElementsAre(other, to));
  View::animateKeyframesWithDurationDelayOptionsAnimationsCompletion(
      1.0, 0, 0,
      [&] {
        // Start and length are fractions of the whole duration: the first keyframe covers the
        // first half second and the second the other half. They are recorded as (start, length)
        // pairs.
        View::addKeyframeWithRelativeStartTimeRelativeDurationAnimations(0, 0.5, [&] { to->setAlpha(0.5); });
        View::addKeyframeWithRelativeStartTimeRelativeDurationAnimations(0.5, 0.5, [&] { to->setAlpha(1); });
      },
      [&](bool) { keyframesDone = true; });
  const auto& records = View::recordedAnimations();
  // One record for each animation call; the keyframes belong to the third record and add none of
  // their own.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].kind, AnimationRecord::Kind::Spring);
  EXPECT_EQ(records[0].springDamping, 0.6);
  EXPECT_EQ(records[1].kind, AnimationRecord::Kind::Transition);
  // The record holds its view weakly; it can still be locked because the test keeps the view after
  // it left the container.
  EXPECT_EQ(records[1].view.lock(), from);
  EXPECT_EQ(records[2].kind, AnimationRecord::Kind::Keyframes);
  EXPECT_THAT(records[2].keyframes, ::testing::ElementsAre(std::pair(0.0, 0.5), std::pair(0.5, 0.5)));
  // At 0.45 the spring (0.4) is over and the transition (0.5) is not; 0.6 more makes 1.05, past
  // the keyframes' 1.0 as well.
  support::runMainLoopFor(0.45);
  EXPECT_TRUE(springDone);
  EXPECT_FALSE(transitionDone);
  support::runMainLoopFor(0.6);
  EXPECT_TRUE(transitionDone);
  EXPECT_TRUE(keyframesDone);

  auto shown = View::create(), hidden = View::create();
  hidden->setHidden(true);
  // With this option the two views swap their hidden flags instead of their places in a parent;
  // neither has a parent here. The completion may be empty.
  View::transitionFromViewToViewDurationOptionsCompletion(
      shown, hidden, 0.3, AnimationOptions::ShowHideTransitionViews | AnimationOptions::TransitionFlipFromLeft, {});
  EXPECT_TRUE(shown->isHidden());
  EXPECT_FALSE(hidden->isHidden());
}

TEST_F(KitTest, LayerAnimationsByKeyFinishOrStopWhenReplacedOrRemoved) {
  auto v = View::create();
  window->addSubview(v);
  std::vector<std::string> log;
  auto bounce = KeyframeAnimation::animationWithKeyPath("transform.scale");
  bounce->values = {0.1, 1.2, 1.0};
  bounce->keyTimes = {0, 0.6, 1};
  bounce->duration = 0.4;
  bounce->didStop = [&](bool f) { log.push_back(std::string("bounce ") + (f ? "finished" : "stopped")); };
  v->layer().addAnimation(bounce, "someKey");
  EXPECT_EQ(v->layer().animationForKey("someKey"), bounce);
  support::runMainLoopFor(0.5);
  EXPECT_THAT(log, ::testing::ElementsAre("bounce finished"));
  // An animation that has finished leaves the layer, so its key finds nothing.
  EXPECT_EQ(v->layer().animationForKey("someKey"), nullptr);

  auto fade = BasicAnimation::animationWithKeyPath("opacity");
  fade->fromValue = 1.0;
  fade->toValue = 0.0;
  fade->duration = 1;
  // Three passes of one second end at 3.0, so the fade is still running after 2.9.
  fade->repeatCount = 3;
  fade->didStop = [&](bool f) { log.push_back(std::string("fade ") + (f ? "finished" : "stopped")); };
  v->layer().addAnimation(fade, "fade");
  support::runMainLoopFor(2.9);
  auto again = BasicAnimation::animationWithKeyPath("opacity");
  // The old animation hears that it stopped inside this call, whereas a removed block animation
  // reports on the next turn of the loop.
  v->layer().addAnimation(again, "fade");  // replaces the running one
  EXPECT_THAT(log, ::testing::ElementsAre("bounce finished", "fade stopped"));
  EXPECT_THAT(v->layer().animationKeys(), ::testing::ElementsAre("fade"));
  // This animation has no stop callback, so its removal adds nothing to the log.
  v->layer().removeAnimationForKey("fade");
  EXPECT_TRUE(v->layer().animationKeys().empty());

  auto endless = BasicAnimation::animationWithKeyPath("position");
  // It has no end of its own: a hundred seconds pass without a report, and only the removal stops
  // it.
  endless->repeatCount = Animation::kRepeatForever;
  endless->didStop = [&](bool f) { log.push_back(std::string("endless ") + (f ? "finished" : "stopped")); };
  v->layer().addAnimation(endless, "spin");
  support::runMainLoopFor(100);
  v->layer().removeAllAnimations();
  EXPECT_EQ(log.back(), "endless stopped");
}
