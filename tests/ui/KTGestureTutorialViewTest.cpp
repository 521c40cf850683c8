#include <gtest/gtest.h>

#include "platform/kit/Animation.h"
#include "platform/kit/Button.h"
#include "platform/graphics/TextLayout.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Touches.h"
#include "support/ManualClockFixture.h"
#include "support/ScreenFixture.h"
#include "ui/KTGestureTutorialView.h"

namespace {

using kestroval::KTGestureTutorialView;
using platform::Point;
using platform::Rect;
using platform::View;

class GestureTutorialListener : public kestroval::KTGestureTutorialViewDelegate {
 public:
  std::vector<std::string> heard;
  void gestureTutorialViewDidShow(KTGestureTutorialView&) override { heard.push_back("shown"); }
  void gestureTutorialViewDidHideWithSuccess(KTGestureTutorialView&, bool success) override {
    heard.push_back(success ? "hidden yes" : "hidden no");
  }
};

class KTGestureTutorialViewTest : public support::ScreenFixture {
 protected:
  // The home menu's use: the screen's bounds, its two texts, a pull down from (200, 200).
  std::shared_ptr<KTGestureTutorialView> showHint() {
    auto hint = KTGestureTutorialView::create(window->bounds());
    hint->setTutorialText("PULL_DOWN_TO_SEARCH");
    hint->setSuccessText("PULL_DOWN_TO_SEARCH_SUCCESS");
    hint->setGesturePathValues({Point(200, 200), Point(200, window->bounds().size.height)});
    hint->setDelegate(listener);
    hint->show(true);
    return hint;
  }
  static std::shared_ptr<platform::KeyframeAnimation> keyframes(View& view, const char* key) {
    return std::dynamic_pointer_cast<platform::KeyframeAnimation>(view.layer().animationForKey(key));
  }
  std::shared_ptr<GestureTutorialListener> listener = std::make_shared<GestureTutorialListener>();
};

TEST_F(KTGestureTutorialViewTest, BannerLayout) {
  auto hint = showHint();
  double W = window->bounds().size.width, S = 20;
  EXPECT_EQ(hint->tutorialHeaderView()->frame(), Rect(0, -10, W, S + 56));
  EXPECT_EQ(hint->successHeaderView()->frame(), Rect(0, -10, W, S + 56));
  EXPECT_EQ(hint->closeButton()->frame(), Rect(W - 40, 0, 40, 40));
  EXPECT_EQ(hint->closeButton()->superview(), hint->tutorialHeaderView());
}

// Both texts keep clear of the close button on either side and of the status bar above, so a centred
// text never runs under either, and a text wider than the banner wraps instead of starting at the left
// edge and being cut.
TEST_F(KTGestureTutorialViewTest, TextsKeepClearOfTheCloseButtonAndWrap) {
  auto hint = showHint();
  double W = window->bounds().size.width, S = 20;
  for (auto* label : {hint->tutorialLabel().get(), hint->successLabel().get()}) {
    EXPECT_EQ(label->frame(), Rect(40, 10 + S, W - 80, 46));
    EXPECT_LE(label->frame().maxX(), hint->closeButton()->frame().minX());
    EXPECT_EQ(label->numberOfLines(), 2);
  }
}

// The label ends at the band's bottom edge: each text keeps air above and below inside it, on a phone and
// a tablet. The hint's own text, which would wrap at 20 points with its second line on the band's edge,
// takes one line a little smaller; the longer success text two smaller lines.
TEST_F(KTGestureTutorialViewTest, TextsFitTheBandWithRoomAboveAndBelow) {
  struct Case {
    double width;
    const char* text;
    int lines;
  };
  for (const auto& c : {Case{320, "Pull down to search this guide", 1}, Case{320, "That's it! Pull down any time to search.", 2},
                        Case{768, "Pull down to search this guide", 1}, Case{768, "That's it! Pull down any time to search.", 1}}) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.width));
    auto hint = KTGestureTutorialView::create(Rect(0, 0, c.width, 480));
    hint->setTutorialText(c.text);
    hint->setSuccessText(c.text);
    for (auto* label : {hint->tutorialLabel().get(), hint->successLabel().get()}) {
      const Rect drawn = label->textRectForBoundsLimitedToNumberOfLines(label->bounds(), label->numberOfLines());
      EXPECT_GE(drawn.minY(), 6);
      EXPECT_GE(label->bounds().maxY() - drawn.maxY(), 6) << "the text runs to the band's bottom edge";
      platform::TextStyle style;
      style.font = label->fittedFont();
      platform::TextLayout layout(c.text, style, label->bounds().size.width, 0);
      EXPECT_EQ(layout.lineCount(), c.lines);
      EXPECT_GE(style.font.pointSize(), 12);
    }
  }
}

TEST_F(KTGestureTutorialViewTest, ShowingRaisesTheWindowDropsTheBannerThenStartsTheFinger) {
  window->setWindowLevel(3);
  auto hint = showHint();
  EXPECT_EQ(hint->superview(), window);
  EXPECT_EQ(hint->previousWindowLevel(), 3);
  EXPECT_EQ(window->windowLevel(), platform::WindowLevel::StatusBar + 1);
  auto bounce = keyframes(*hint->tutorialHeaderView(), KTGestureTutorialView::kBounceKey);
  ASSERT_NE(bounce, nullptr);
  EXPECT_EQ(bounce->duration, 1.3);
  support::runMainLoopFor(0.29);
  EXPECT_TRUE(listener->heard.empty());
  EXPECT_EQ(hint->touchView()->layer().animationForKey(KTGestureTutorialView::kPathKey), nullptr);
  support::runMainLoopFor(0.02);
  EXPECT_EQ(listener->heard, std::vector<std::string>{"shown"});
  EXPECT_EQ(hint->tutorialHeaderView()->alpha(), 1);
  // The finger's cycle begins: where its path starts, not in the banner's corner, and not yet seen.
  EXPECT_EQ(hint->touchView()->center(), Point(200, 200));
  EXPECT_EQ(hint->touchView()->alpha(), 0);

  struct Case { const char* key; std::vector<double> values; };
  const Case cases[] = {{KTGestureTutorialView::kFadeKey, {0, 1, 1, 0}},
                        {KTGestureTutorialView::kTransformKey, {1.5, 1, 1, 1}}};
  for (const auto& c : cases) {
    auto a = keyframes(*hint->touchView(), c.key);
    ASSERT_NE(a, nullptr) << c.key;
    EXPECT_EQ(a->duration, 1.2) << c.key;
    EXPECT_EQ(a->repeatCount, platform::Animation::kRepeatForever) << c.key;
    EXPECT_EQ(a->keyTimes, (std::vector<double>{0, 0.25, 0.625, 1})) << c.key;
    ASSERT_EQ(a->values.size(), c.values.size()) << c.key;
    for (size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(std::get<double>(a->values[i]), c.values[i]) << c.key;
  }
  auto path = keyframes(*hint->touchView(), KTGestureTutorialView::kPathKey);
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(std::get<Point>(path->values.front()), Point(200, 200));
  EXPECT_EQ(std::get<Point>(path->values.back()), Point(200, window->bounds().size.height));
}

// The finger repeats the gesture on the screen, not only in its recorded animations: it fades in at the
// path's start, grown by half, goes down the path as it shrinks to its size, fades out by the end and
// starts again. A finger standing still over the home would read as a progress ring left behind.
TEST_F(KTGestureTutorialViewTest, TheFingerMovesThroughItsCycleOnTheClock) {
  auto hint = showHint();
  support::runMainLoopFor(0.31);  // the banner's fade ends at 0.3 s, and the finger's cycle begins
  ASSERT_EQ(listener->heard, std::vector<std::string>{"shown"});
  auto finger = hint->touchView();
  const double bottom = window->bounds().size.height;
  struct Stop { double at; double alpha; double scale; double yMin; double yMax; };
  // Times within the cycle of 1.2 s; the path runs with an ease-in from y 200 to the bottom.
  const Stop stops[] = {
      {0.15, 0.5, 1.25, 200, 210},           // fading in, still near the start
      {0.4, 1, 1, 225, 250},                 // fully seen, on its way down
      {0.75, 1, 1, 300, 400},                // lower still
      {1.05, 1.0 / 3, 1, 450, bottom},       // fading out near the bottom
      {1.2 + 0.15, 0.5, 1.25, 200, 210},     // the next cycle, from the top again
  };
  double passed = 0.01;
  for (const auto& stop : stops) {
    support::runMainLoopFor(stop.at - passed);
    passed = stop.at;
    EXPECT_NEAR(finger->alpha(), stop.alpha, 0.1) << "at " << stop.at;
    EXPECT_NEAR(finger->transform().a, stop.scale, 0.05) << "at " << stop.at;
    EXPECT_GE(finger->center().y, stop.yMin) << "at " << stop.at;
    EXPECT_LE(finger->center().y, stop.yMax) << "at " << stop.at;
    EXPECT_EQ(finger->center().x, 200) << "at " << stop.at;
  }
  // Hidden, the finger stops: nothing moves it any more.
  hint->hideSuccess(false, false);
  const auto restingAt = finger->center();
  support::runMainLoopFor(0.5);
  EXPECT_EQ(finger->center(), restingAt);
}

TEST_F(KTGestureTutorialViewTest, NewPathPointsRestartTheThreeFingerAnimations) {
  auto hint = showHint();
  support::runMainLoopFor(0.5);
  std::vector<std::shared_ptr<platform::Animation>> before;
  for (const char* key : {KTGestureTutorialView::kPathKey, KTGestureTutorialView::kFadeKey,
                          KTGestureTutorialView::kTransformKey})
    before.push_back(hint->touchView()->layer().animationForKey(key));
  hint->setGesturePathValues({Point(10, 300), Point(10, 400), Point(10, 500)});
  int i = 0;
  for (const char* key : {KTGestureTutorialView::kPathKey, KTGestureTutorialView::kFadeKey,
                          KTGestureTutorialView::kTransformKey}) {
    auto now = hint->touchView()->layer().animationForKey(key);
    ASSERT_NE(now, nullptr) << key;
    EXPECT_NE(now, before[i++]) << key << " started again";
  }
  auto path = keyframes(*hint->touchView(), KTGestureTutorialView::kPathKey);
  EXPECT_EQ(std::get<Point>(path->values.front()), Point(10, 300));
  EXPECT_EQ(path->keyTimes, (std::vector<double>{0, 0.5, 1}));
}

TEST_F(KTGestureTutorialViewTest, TouchesOutsideTheBannerReachTheScreenBeneath) {
  int taps = 0;
  auto beneath = platform::Button::create(window->bounds());
  beneath->addTargetActionForControlEvents([&](platform::Control&) { ++taps; },
                                           platform::ControlEvents::TouchUpInside);
  window->addSubview(beneath);
  auto hint = showHint();
  support::runMainLoopFor(1.5);
  double bannerBottom = hint->tutorialHeaderView()->bounds().size.height;
  struct Case { Point at; bool reachesBeneath; };
  const Case cases[] = {{Point(100, 30), false}, {Point(100, bannerBottom - 1), false},
                        {Point(100, bannerBottom + 1), true}, {Point(160, 400), true}, {Point(5, 560), true}};
  for (const auto& c : cases) {
    int before = taps;
    platform::Touches::tap(*window, c.at);
    EXPECT_EQ(taps - before, c.reachesBeneath ? 1 : 0) << c.at.y;
  }
  // A pull down below the banner reaches the screen while the finger animates.
  auto landed = platform::Touches::drag(*window, Point(200, 200), Point(200, 400));
  EXPECT_EQ(landed, beneath);
  EXPECT_EQ(hint->superview(), window);
}

TEST_F(KTGestureTutorialViewTest, CloseButtonHidesWithoutSuccess) {
  window->setWindowLevel(2);
  auto hint = showHint();
  support::runMainLoopFor(1.5);
  listener->heard.clear();
  Point closeCentre = hint->closeButton()->convertPointToView(Point(20, 20), nullptr);
  auto touch = platform::Touches::begin(*window, closeCentre);  // the close button acts on touch down
  auto bounce = keyframes(*hint->tutorialHeaderView(), KTGestureTutorialView::kBounceKey);
  ASSERT_NE(bounce, nullptr);
  EXPECT_EQ(bounce->duration, 0.4);
  EXPECT_EQ(hint->touchView()->layer().animationForKey(KTGestureTutorialView::kPathKey), nullptr);
  EXPECT_EQ(hint->touchView()->alpha(), 0);
  support::runMainLoopFor(0.39);
  EXPECT_EQ(hint->superview(), window) << "still rising";
  support::runMainLoopFor(0.02);
  platform::Touches::end(*window, touch);
  EXPECT_EQ(hint->superview(), nullptr);
  EXPECT_EQ(window->windowLevel(), 2);
  ASSERT_EQ(listener->heard.size(), 1u);
  EXPECT_EQ(listener->heard[0].rfind("hidden", 0), 0u);
}

TEST_F(KTGestureTutorialViewTest, SuccessBannerStandsThenSlidesUpOverOnePointFourSeconds) {
  auto hint = showHint();
  support::runMainLoopFor(1.5);
  listener->heard.clear();
  hint->hideSuccess(true, true);
  auto banner = hint->successHeaderView();
  EXPECT_EQ(banner->superview(), hint);
  EXPECT_EQ(banner->alpha(), 1);
  EXPECT_EQ(hint->tutorialHeaderView()->alpha(), 0);
  auto slide = keyframes(*banner, KTGestureTutorialView::kSuccessKey);
  ASSERT_NE(slide, nullptr);
  EXPECT_EQ(slide->duration, 1.4);
  EXPECT_EQ(slide->keyTimes, (std::vector<double>{0, 1.0 / 6, 5.0 / 6, 1}));
  Point place = banner->center();
  ASSERT_EQ(slide->values.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(std::get<Point>(slide->values[i]), place);
  EXPECT_EQ(std::get<Point>(slide->values[3]), Point(place.x, place.y - banner->bounds().size.height));

  support::runMainLoopFor(1.39);
  EXPECT_EQ(hint->superview(), window);
  EXPECT_TRUE(listener->heard.empty());
  support::runMainLoopFor(0.02);
  EXPECT_EQ(hint->superview(), nullptr);
  EXPECT_EQ(banner->superview(), nullptr);
  EXPECT_EQ(window->windowLevel(), platform::WindowLevel::Normal);
  EXPECT_EQ(listener->heard, std::vector<std::string>{"hidden yes"});
}

TEST_F(KTGestureTutorialViewTest, HidingWithoutAnimationFinishesAtOnceAndOnlyOnce) {
  struct Case { double after; bool shownFirst; };
  const Case cases[] = {{0.1, false}, {1.5, true}};
  for (const auto& c : cases) {
    listener->heard.clear();
    auto hint = showHint();
    support::runMainLoopFor(c.after);
    hint->hideSuccess(false, false);
    EXPECT_EQ(hint->superview(), nullptr);
    EXPECT_EQ(window->windowLevel(), platform::WindowLevel::Normal);
    support::runMainLoopFor(2);
    hint->hide();
    support::runMainLoopFor(2);
    std::vector<std::string> expected;
    if (c.shownFirst) expected.push_back("shown");
    expected.push_back("hidden yes");
    EXPECT_EQ(listener->heard, expected) << c.after;
  }
}

}  // namespace
