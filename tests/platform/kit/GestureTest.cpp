#include <gmock/gmock.h>

#include "platform/kit/Gestures.h"
#include "platform/kit/Touches.h"
#include "support/ScreenFixture.h"

using namespace platform;
using S = GestureRecognizerState;

namespace {
// A view that records the touch calls it gets.
class TouchLog : public View {
 public:
  static std::shared_ptr<TouchLog> create(Rect f) { return make<TouchLog>(f); }
  std::vector<std::string> calls;
  void touchesBegan(const TouchSet&, const Event&) override { calls.push_back("began"); }
  void touchesMoved(const TouchSet&, const Event&) override { calls.push_back("moved"); }
  void touchesEnded(const TouchSet&, const Event&) override { calls.push_back("ended"); }
  void touchesCancelled(const TouchSet&, const Event&) override { calls.push_back("cancelled"); }

 protected:
  using View::View;
};

class GestureTest : public support::ScreenFixture {
 protected:
  GestureTest() {
    view = TouchLog::create(Rect(0, 0, 320, 400));
    window->addSubview(view);
  }
  std::shared_ptr<TouchLog> view;
};
}  // namespace

TEST_F(GestureTest, PanReportsTranslationAndVelocity) {
  std::vector<S> states;
  std::vector<Point> translations;
  Point finalVelocity;
  auto pan = PanGestureRecognizer::create([&](GestureRecognizer& g) {
    auto& p = static_cast<PanGestureRecognizer&>(g);
    states.push_back(p.state());
    translations.push_back(p.translationInView(view.get()));
    if (p.state() == S::Ended) finalVelocity = p.velocityInView(view.get());
  });
  view->addGestureRecognizer(pan);
  // 100 points right and 50 down in 0.5 s of clock time, in 10 equal steps.
  Touches::drag(*window, {50, 50}, {150, 100}, 0.5, 10);
  ASSERT_GE(states.size(), 3u);
  EXPECT_EQ(states.front(), S::Began);
  EXPECT_EQ(states.back(), S::Ended);
  EXPECT_EQ(std::count(states.begin(), states.end(), S::Changed), long(states.size()) - 2);
  EXPECT_NEAR(translations.back().x, 100, 1e-9);
  EXPECT_NEAR(translations.back().y, 50, 1e-9);
  EXPECT_NEAR(finalVelocity.x, 200, 1e-3);
  EXPECT_NEAR(finalVelocity.y, 100, 1e-3);
  // The view's own touches were cancelled once the pan began.
  EXPECT_THAT(view->calls, ::testing::ElementsAre("began", "cancelled"));
  EXPECT_EQ(pan->state(), S::Possible);  // reset for the next gesture
}

TEST_F(GestureTest, PanTranslationCanBeResetAndIsInTheViewsScale) {
  Point seen;
  std::shared_ptr<PanGestureRecognizer> pan;
  pan = PanGestureRecognizer::create([&](GestureRecognizer& g) {
    if (g.state() != S::Changed) return;
    seen = pan->translationInView(view.get());
    pan->setTranslationInView({0, 0}, view.get());
  });
  view->addGestureRecognizer(pan);
  view->setTransform(AffineTransform::makeScale(2, 2));
  Touches::drag(*window, {160, 200}, {200, 200}, 0.2, 4);
  EXPECT_NEAR(seen.x, 5, 1e-9);  // the last step: 10 window points are 5 view points
}

TEST_F(GestureTest, ShortMovementDoesNotBeginAPan) {
  int calls = 0;
  view->addGestureRecognizer(PanGestureRecognizer::create([&](GestureRecognizer&) { ++calls; }));
  Touches::drag(*window, {50, 50}, {55, 53}, 0.2, 4);
  EXPECT_EQ(calls, 0);
  EXPECT_THAT(view->calls, ::testing::ElementsAre("began", "moved", "moved", "moved", "moved", "ended"));
}

TEST_F(GestureTest, DoubleTapWinsOverASingleTapThatWaitsForItsFailure) {
  int singles = 0, doubles = 0;
  auto single = TapGestureRecognizer::create([&](GestureRecognizer&) { ++singles; });
  auto twice = TapGestureRecognizer::create([&](GestureRecognizer&) { ++doubles; });
  twice->setNumberOfTapsRequired(2);
  single->requireGestureRecognizerToFail(twice);
  view->addGestureRecognizer(single);
  view->addGestureRecognizer(twice);

  Touches::tap(*window, {100, 100}, 2);
  EXPECT_EQ(doubles, 1);
  EXPECT_EQ(singles, 0);

  Touches::tap(*window, {100, 100}, 1);
  EXPECT_EQ(singles, 0);  // still waiting for a second tap
  Touches::wait(TapGestureRecognizer::kTapInterval + 0.01);
  EXPECT_EQ(singles, 1);
  EXPECT_EQ(doubles, 1);
}

TEST_F(GestureTest, LongPressBeginsOnlyAfterItsDurationOnTheClock) {
  std::vector<S> states;
  auto press = LongPressGestureRecognizer::create([&](GestureRecognizer& g) { states.push_back(g.state()); });
  view->addGestureRecognizer(press);
  auto t = Touches::begin(*window, {100, 100});
  Touches::wait(0.49);
  EXPECT_TRUE(states.empty());
  Touches::wait(0.02);
  EXPECT_THAT(states, ::testing::ElementsAre(S::Began));
  Touches::end(*window, t);
  EXPECT_THAT(states, ::testing::ElementsAre(S::Began, S::Ended));

  states.clear();
  Touches::longPress(*window, {100, 100}, 0.3);  // too short
  EXPECT_TRUE(states.empty());
  Touches::drag(*window, {100, 100}, {200, 100}, 1.0, 4);  // moves away before the time
  EXPECT_TRUE(states.empty());
}

TEST_F(GestureTest, SwipeRecognisesOnlyItsDirections) {
  int lefts = 0;
  auto swipe = SwipeGestureRecognizer::create([&](GestureRecognizer&) { ++lefts; });
  swipe->setDirection(SwipeDirection::Left);
  view->addGestureRecognizer(swipe);
  Touches::swipe(*window, {200, 200}, SwipeDirection::Right);
  EXPECT_EQ(lefts, 0);
  Touches::swipe(*window, {200, 200}, SwipeDirection::Left);
  EXPECT_EQ(lefts, 1);
  Touches::swipe(*window, {200, 200}, SwipeDirection::Left, 120, 2.0);  // too slow
  EXPECT_EQ(lefts, 1);
}

TEST_F(GestureTest, ScreenEdgePanStartsOnlyAtItsEdge) {
  int began = 0;
  auto edge = ScreenEdgePanGestureRecognizer::create([&](GestureRecognizer& g) { began += g.state() == S::Began; });
  edge->setEdges(RectEdge::Left);
  view->addGestureRecognizer(edge);
  Touches::drag(*window, {100, 200}, {200, 200});
  EXPECT_EQ(began, 0);
  Touches::drag(*window, {5, 200}, {150, 200});
  EXPECT_EQ(began, 1);
}

TEST_F(GestureTest, PinchScalesWithTheSpread) {
  double scale = 0;
  auto pinch = PinchGestureRecognizer::create([&](GestureRecognizer& g) {
    scale = static_cast<PinchGestureRecognizer&>(g).scale();
  });
  view->addGestureRecognizer(pinch);
  Touches::pinch(*window, {160, 200}, 50, 150);
  EXPECT_NEAR(scale, 3.0, 1e-9);
}

namespace {
struct Gate : GestureRecognizerDelegate {
  bool begin = true;
  bool together = false;
  bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return begin; }
  bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer&,
                                                                          GestureRecognizer&) override {
    return together;
  }
};
}  // namespace

TEST_F(GestureTest, DelegateDecidesBeginningAndSimultaneity) {
  auto gate = std::make_shared<Gate>();
  int pans = 0, swipes = 0;
  auto pan = PanGestureRecognizer::create([&](GestureRecognizer& g) { pans += g.state() == S::Began; });
  auto swipe = SwipeGestureRecognizer::create([&](GestureRecognizer&) { ++swipes; });
  pan->setDelegate(gate);
  view->addGestureRecognizer(pan);
  window->addGestureRecognizer(swipe);

  gate->begin = false;
  Touches::swipe(*window, {100, 100}, SwipeDirection::Right);
  EXPECT_EQ(pans, 0);
  EXPECT_EQ(swipes, 1);

  gate->begin = true;
  Touches::swipe(*window, {100, 100}, SwipeDirection::Right);
  EXPECT_EQ(pans, 1);
  EXPECT_EQ(swipes, 1);  // the pan began first and excludes it

  gate->together = true;
  Touches::swipe(*window, {100, 100}, SwipeDirection::Right);
  EXPECT_EQ(pans, 2);
  EXPECT_EQ(swipes, 2);
}

TEST_F(GestureTest, DisabledRecognisersAndRecognisersThatDoNotCancelTouches) {
  int taps = 0;
  auto tap = TapGestureRecognizer::create([&](GestureRecognizer&) { ++taps; });
  tap->setCancelsTouchesInView(false);
  view->addGestureRecognizer(tap);
  Touches::tap(*window, {10, 10});
  EXPECT_EQ(taps, 1);
  EXPECT_THAT(view->calls, ::testing::ElementsAre("began", "ended"));
  tap->setEnabled(false);
  Touches::tap(*window, {10, 10});
  EXPECT_EQ(taps, 1);
}

TEST_F(GestureTest, RecognisersOfAncestorsSeeTouchesOfDescendants) {
  int taps = 0;
  window->addGestureRecognizer(TapGestureRecognizer::create([&](GestureRecognizer&) { ++taps; }));
  Touches::tap(*view);
  EXPECT_EQ(taps, 1);
  EXPECT_THAT(view->calls, ::testing::ElementsAre("began", "cancelled"));
}
