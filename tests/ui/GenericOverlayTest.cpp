#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/kit/Touches.h"
#include "support/ManualClockFixture.h"
#include "support/ScreenFixture.h"
#include "ui/GenericOverlay.h"
#include "ui/GenericOverlayCell.h"
#include "support/KeptSnapshot.h"

namespace {

using kestroval::GenericOverlay;
using kestroval::OverlayView;
using platform::Point;
using platform::Rect;
using platform::Size;

class Picker : public kestroval::OverlayProtocol {
 public:
  std::vector<std::string> picked;
  void genericOverlayRowSelected(GenericOverlay& overlay, const platform::Value& item) override {
    picked.push_back(item.value("title", "") + "/" + item.value("own", ""));
    overlay.hide();
  }
};

class GenericOverlayTest : public support::ScreenFixture {
 protected:
  ~GenericOverlayTest() override { OverlayView::setRandomSourceForTesting({}); }
  std::shared_ptr<GenericOverlay> make(int items, bool actions, double width = 0) {
    Rect frame = window->bounds();
    auto overlay = width > 0 ? GenericOverlay::createWithFrameOverlayWidthAndDescription(frame, width, "Pick one")
                             : GenericOverlay::createWithFrameAndDescription(frame, "Pick one");
    overlay->setLeftActionTitle("Cancel");
    overlay->setRightActionTitle("Add");
    overlay->setTransitionEnter(0);
    overlay->setTransitionExit(0);
    overlay->setAnimationDuration(0.25);
    overlay->setShowsActions(actions);
    for (int i = 0; i < items; ++i)
      overlay->addItem({{"title", "Item " + std::to_string(i)}, {"subtitle", "Hall " + std::to_string(i)},
                        {"own", std::to_string(i)}});
    window->addSubview(overlay);
    overlay->show();
    support::runMainLoopFor(1);
    return overlay;
  }
  static double height(const GenericOverlay& o) { return o.panel()->bounds().size.height; }
};

TEST_F(GenericOverlayTest, HeightsForNoneAndTwentyItemsOnPhoneAndTablet) {
  struct Case { bool tablet; bool actions; int items; double listHeight; };
  const Case cases[] = {
      {false, false, 0, 0}, {false, false, 20, 200}, {false, true, 20, 200}, {false, false, 3, 150},
      {true, false, 0, 0},  {true, false, 20, 400},  {true, true, 0, 0},
  };
  for (const auto& c : cases) {
    if (c.tablet) platform::Screen::useTablet(); else platform::Screen::usePhone();
    window = platform::Window::create();
    window->makeKeyAndVisible();
    auto empty = make(0, false);
    double base = height(*empty);
    auto overlay = make(c.items, c.actions);
    EXPECT_EQ(overlay->tableView()->frame().size.height, c.listHeight) << c.items;
    double bar = c.actions ? overlay->actionsContainer()->frame().size.height - 2 : 0;
    EXPECT_EQ(height(*overlay), base + c.listHeight + bar) << c.items << " tablet " << c.tablet;
    EXPECT_EQ(overlay->actionsContainer()->isHidden(), !c.actions);
    EXPECT_EQ(overlay->tableView()->frame().minY(), overlay->headerView()->frame().maxY());
    EXPECT_EQ(overlay->panel()->bounds().size.width, 280 + 20);
    EXPECT_EQ(overlay->panel()->frame(), overlay->centredPanelFrame()) << "settled in the middle";
    // The rest scroll.
    EXPECT_EQ(overlay->tableView()->numberOfRowsInSection(0), c.items);
  }
}

TEST_F(GenericOverlayTest, FixedWidthAndAGrowingDescription) {
  platform::Screen::useTablet();
  window = platform::Window::create();
  auto wide = make(2, true, 500);
  EXPECT_EQ(wide->panel()->bounds().size.width, 520);
  EXPECT_EQ(wide->contentView()->frame().size.width, 500);
  // Everything inside follows the wider panel: no list or text stops at the narrower layout's edge.
  EXPECT_EQ(wide->headerView()->frame().size.width, 500);
  EXPECT_EQ(wide->tableView()->frame().size.width, 500);
  EXPECT_EQ(wide->actionsContainer()->frame().size.width, 500);
  EXPECT_EQ(wide->descriptionLabel()->frame().size.width, 500 - 30);
  EXPECT_EQ(wide->rightActionButton()->frame().maxX(), 500);
  EXPECT_NEAR(wide->leftActionButton()->frame().size.width, wide->rightActionButton()->frame().size.width, 1);

  auto shortOne = make(0, false);
  std::string longText;
  for (int i = 0; i < 12; ++i) longText += "This event overlaps with others in your schedule. ";
  auto overlay = GenericOverlay::createWithFrameAndDescription(window->bounds(), longText);
  window->addSubview(overlay);
  overlay->show();
  EXPECT_LT(overlay->descriptionLabel()->font().pointSize(), 16);
  EXPECT_GE(overlay->descriptionLabel()->font().pointSize(), 11);
  EXPECT_GT(overlay->headerView()->frame().size.height, shortOne->headerView()->frame().size.height);
  EXPECT_EQ(overlay->headerView()->frame().size.height - overlay->descriptionLabel()->frame().size.height, 24)
      << "the header keeps its margins";
}

TEST_F(GenericOverlayTest, EntryAndExitRunOnTheClock) {
  platform::View::clearRecordedAnimations();
  auto overlay = GenericOverlay::createWithFrameAndDescription(window->bounds(), "Pick one");
  overlay->setAnimationDuration(0.25);
  window->addSubview(overlay);
  overlay->show();
  support::runMainLoopFor(1);
  const auto& a = platform::View::recordedAnimations();
  ASSERT_GE(a.size(), 4u);
  EXPECT_DOUBLE_EQ(a[0].duration, 0.275);
  EXPECT_DOUBLE_EQ(a[1].duration, 0.25);
  EXPECT_DOUBLE_EQ(a[2].duration, 0.14);
  EXPECT_DOUBLE_EQ(a[3].duration, 0.07);
  EXPECT_DOUBLE_EQ(overlay->dimView()->alpha(), 0.7);
  EXPECT_TRUE(overlay->panel()->transform() == platform::AffineTransform::identity());

  OverlayView::setRandomSourceForTesting([](int n) { return n - 1; });  // 34 degrees, anticlockwise
  platform::View::clearRecordedAnimations();
  overlay->hide();
  ASSERT_EQ(platform::View::recordedAnimations().size(), 1u);
  EXPECT_DOUBLE_EQ(platform::View::recordedAnimations()[0].duration, 0.375);
  auto t = overlay->panel()->transform();
  EXPECT_NEAR(std::atan2(t.b, t.a), -34 * M_PI / 180, 1e-9);
  EXPECT_EQ(overlay->superview(), window) << "removed at the end of the exit";
  support::runMainLoopFor(0.4);
  EXPECT_EQ(overlay->superview(), nullptr);
}

TEST_F(GenericOverlayTest, ZeroDurationMeansFullDimAtOnceAndDefaultStages) {
  platform::View::clearRecordedAnimations();
  auto overlay = GenericOverlay::createWithFrameAndDescription(window->bounds(), "Pick one");
  window->addSubview(overlay);
  overlay->show();
  support::runMainLoopFor(1);
  const auto& a = platform::View::recordedAnimations();
  ASSERT_GE(a.size(), 2u);
  EXPECT_DOUBLE_EQ(a[0].duration, 0);
  EXPECT_DOUBLE_EQ(a[1].duration, 0.2);
  platform::View::clearRecordedAnimations();
  overlay->hide();
  EXPECT_NEAR(platform::View::recordedAnimations()[0].duration, 0.3, 1e-12);
}

TEST_F(GenericOverlayTest, ButtonsCallTheBlockThenHide) {
  struct Case { bool left; bool expected; };
  for (auto c : {Case{true, true}, Case{false, false}}) {
    auto overlay = make(2, true);
    std::vector<bool> got;
    overlay->setActionPressedBlock([&](bool v) { got.push_back(v); });
    platform::Touches::tap(c.left ? *overlay->leftActionButton() : *overlay->rightActionButton());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], c.expected);
    support::runMainLoopFor(1);
    EXPECT_EQ(overlay->superview(), nullptr);
  }
  auto overlay = make(2, true);
  bool called = false;
  overlay->setActionPressedBlock([&](bool) { called = true; });
  platform::Touches::tap(*overlay->closeButton());
  support::runMainLoopFor(1);
  EXPECT_FALSE(called);
  EXPECT_EQ(overlay->superview(), nullptr);
}

TEST_F(GenericOverlayTest, ATapOnTheDimmedScreenClosesItAndATapOnThePanelDoesNot) {
  auto overlay = make(2, false);
  bool called = false;
  overlay->setActionPressedBlock([&](bool) { called = true; });
  Point inside = overlay->headerView()->convertPointToView(Point(140, 20), nullptr);
  platform::Touches::tap(*window, inside);
  support::runMainLoopFor(1);
  EXPECT_EQ(overlay->superview(), window);
  // Above the panel, where a stack's Back button lies under the dimmed screen.
  platform::Touches::tap(*window, Point(30, 40));
  support::runMainLoopFor(1);
  EXPECT_EQ(overlay->superview(), nullptr);
  EXPECT_FALSE(called);
}

TEST_F(GenericOverlayTest, SelectingARowHandsTheItemBack) {
  auto overlay = make(3, false);
  auto picker = std::make_shared<Picker>();
  overlay->setDelegate(picker);
  overlay->tableView()->tapRowAtIndexPath({0, 1});
  ASSERT_EQ(picker->picked.size(), 1u);
  EXPECT_EQ(picker->picked[0], "Item 1/1");
  auto cell = std::dynamic_pointer_cast<kestroval::GenericOverlayCell>(overlay->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->title()->frame().minY(), 7);
  cell->setTitleAndSubtitle("Alone", "");
  EXPECT_EQ(cell->title()->frame().midY(), 25);
}

TEST_F(GenericOverlayTest, FlingThreshold) {
  auto overlay = make(2, false);
  Size W = overlay->bounds().size, w = overlay->panel()->bounds().size;
  Point c(W.width / 2, W.height / 2);
  // The projected centre (centre + 0.6 × speed) must pass an edge by more than half the panel.
  double needDown = (W.height + w.height / 2 - c.y) / 0.6;
  double needLeft = (c.x + w.width / 2) / 0.6;
  struct Case { Point velocity; bool thrown; };
  const Case cases[] = {
      {{0, 0}, false},           {{0, needDown - 1}, false}, {{0, needDown + 1}, true},
      {{0, -needDown - 1}, true}, {{-needLeft + 1, 0}, false}, {{-needLeft - 1, 0}, true},
  };
  for (const auto& k : cases)
    EXPECT_EQ(overlay->isThrowFromCenterWithVelocity(c, k.velocity), k.thrown) << k.velocity.x << "," << k.velocity.y;
}

TEST_F(GenericOverlayTest, SlowDragSpringsBackAndAFlickThrowsTheOverlayOut) {
  auto overlay = make(2, false);
  Point home = overlay->panel()->center();
  Point grip = overlay->headerView()->convertPointToView(Point(140, 20), nullptr);
  platform::View::clearRecordedAnimations();
  platform::Touches::drag(*window, grip, Point(grip.x + 30, grip.y + 40), 1.0, 10);
  ASSERT_FALSE(platform::View::recordedAnimations().empty());
  EXPECT_EQ(platform::View::recordedAnimations().back().kind, platform::AnimationRecord::Kind::Spring);
  EXPECT_DOUBLE_EQ(platform::View::recordedAnimations().back().springDamping, 0.4);
  EXPECT_EQ(overlay->panel()->center(), home);
  EXPECT_EQ(overlay->superview(), window);

  bool called = false;
  overlay->setActionPressedBlock([&](bool) { called = true; });
  platform::Touches::drag(*window, grip, Point(grip.x, grip.y + 250), 0.1, 5);
  support::runMainLoopFor(0.7);
  EXPECT_EQ(overlay->superview(), nullptr);
  EXPECT_FALSE(called);
}

TEST_F(GenericOverlayTest, SnapshotOfAnOpenOverlay) {
  window->setBackgroundColor(platform::Color::whiteColor());
  auto overlay = make(3, true);
  auto image = window->snapshot();
  ASSERT_TRUE(image->writePNG(std::filesystem::path(::testing::TempDir()) / "overlay.png"));
  support::keepSnapshot(*image, "overlay.png");
  // Dimmed screen outside the panel, light panel inside.
  auto dim = image->colorAtPixel(4, 4);
  EXPECT_NEAR(dim.red(), 0.3, 0.03);
  Rect p = overlay->panel()->frame();
  auto inside = image->colorAtPixel(int((p.minX() + 40) * 2), int((p.minY() + 20) * 2));
  EXPECT_GT(inside.red(), 0.9);
}

}  // namespace
