/*
 * Checks the bar of the main screen stack: the font and width of its title label, the layout of
 * its progress strip and backdrops, and the touches it takes and reports. The title tests call a
 * static maker, while the others work on the live bar of the fixture's stack, where the device and
 * the drawing mode decide which themed parts it carries. Much of the geometry rests on one layout:
 * the bar's own area ends at y = 44 and a 2-point strip lies right below it.
 */
#include "app/screens/KTNavigationBar.h"

#include <gtest/gtest.h>

#include <ostream>

#include "app/screens/ScreenStackFixture.h"
#include "platform/graphics/TextLayout.h"
#include "platform/kit/Application.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/Touches.h"
#include "ui/KTThemeManager.h"

using kestroval::KTNavigationBar;

namespace apptest {
namespace {

// Keeps the reported numbers in the order they came, so a test can check the first, the last and
// the run between them as well as how many there were.
class RecordingDragDelegate : public kestroval::KTNavBarDragDelegate {
 public:
  void navBarDragBegun() override { ++begun; }
  void draggedOutside(int distance) override { outside.push_back(distance); }
  void dragEndedWithVelocity(int velocity) override { ended.push_back(velocity); }
  int begun = 0;
  std::vector<int> outside;
  std::vector<int> ended;
};

class KTNavigationBarTest : public ScreenStackFixture {
 protected:
  // Gives null if the stack was built with another bar class. The tests use the result unchecked,
  // so the fixture has to build its main stack with this one.
  std::shared_ptr<KTNavigationBar> bar() { return std::dynamic_pointer_cast<KTNavigationBar>(main->navigationBar()); }
};

struct TitleCase {
  // Counts characters, not bytes.
  size_t length;
  const char* version;
  double pointSize;
};
// GoogleTest finds this by argument type and uses it to name the case in a failure message.
void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.length << " characters on " << c.version; }

class TitleFontTest : public ::testing::TestWithParam<TitleCase> {
 protected:
  // The system version is set on the shared application, so without this reset the "6.1" case
  // would carry over into whichever test runs next.
  ~TitleFontTest() override { platform::Application::sharedApplication().resetForTesting(); }
};

TEST_P(TitleFontTest, SeventeenAndEighteenCharactersTakeTheSmallerFont) {
  platform::Application::sharedApplication().setSystemVersion(GetParam().version);
  // Counted as the platform counts characters: "é" is one.
  std::string text;
  // In UTF-8 "é" takes two bytes, so 17 characters are 9 + 8 × 2 = 25 bytes. A byte count would
  // miss the 17 to 18 range and keep the larger font.
  for (size_t i = 0; i < GetParam().length; ++i) text += i % 2 ? "é" : "a";
  auto label = KTNavigationBar::titleLabelWithTextMaxWidthDrawingMode(text, 200, 0);
  EXPECT_EQ(label->font().pointSize(), GetParam().pointSize);
  EXPECT_EQ(label->text(), text);
  EXPECT_EQ(label->numberOfLines(), 1);
  EXPECT_EQ(label->frame().origin.x, 5);
}

// 16 and 19 stand just outside the range that shrinks the font, and 17 on "6.1" shows that the
// older system keeps 20 points even inside it.
INSTANTIATE_TEST_SUITE_P(Lengths, TitleFontTest,
                         ::testing::Values(TitleCase{16, "8.4", 20}, TitleCase{17, "8.4", 18}, TitleCase{18, "8.4", 18},
                                           TitleCase{19, "8.4", 20}, TitleCase{0, "8.4", 20}, TitleCase{17, "6.1", 20}));

TEST_F(KTNavigationBarTest, TitleLabelIsMeasuredAndHeldToItsMaximumWidth) {
  auto shortLabel = KTNavigationBar::titleLabelWithTextMaxWidthDrawingMode("Map", 200, 0);
  auto font = shortLabel->font();
  platform::TextStyle style;
  style.font = font;
  EXPECT_NEAR(shortLabel->frame().size.width, std::ceil(platform::TextLayout("Map", style).size().width), 1);
  EXPECT_LE(shortLabel->frame().size.height, 24);
  // Eighty wide letters need far more than 200 points, so here the limit sets the width and not
  // the measured text.
  auto longLabel = KTNavigationBar::titleLabelWithTextMaxWidthDrawingMode(std::string(80, 'W'), 200, 0);
  EXPECT_LE(longLabel->frame().size.width, 200);
  auto theme = kestroval::KTThemeManager::sharedManager().currentTheme();
  // The theme and its colour are dereferenced below, so the test must stop here if either is
  // absent.
  ASSERT_TRUE(theme && theme->navbar_text_main());
  EXPECT_EQ(longLabel->textColor(), *theme->navbar_text_main());
  EXPECT_FALSE(longLabel->isOpaque());
  EXPECT_TRUE(KTNavigationBar::titleLabelWithTextMaxWidthDrawingMode("x", 200, 2)->isOpaque());
}

TEST_F(KTNavigationBarTest, ProgressStripGrowsWithTheFractionFromTenPoints) {
  auto b = bar();
  b->resetProgressBar();
  auto strip = b->progressBarView();
  EXPECT_TRUE(strip->isHidden());
  EXPECT_EQ(strip->frame(), platform::Rect(0, 44, 10, 2));
  b->setProgressBarPercentage(0);
  EXPECT_EQ(strip->frame().size.width, 10);
  EXPECT_FALSE(strip->isHidden());
  EXPECT_EQ(strip->alpha(), 1);
  // The width is the fraction of the bar but at least 10 points: on a 320-point bar 0.01 would
  // give 3.2, so 10 stands, while 0.5 gives 160.
  b->setProgressBarPercentage(0.01);
  EXPECT_EQ(strip->frame().size.width, 10);
  b->setProgressBarPercentage(0.5);
  EXPECT_EQ(strip->frame().size.width, b->frame().size.width / 2);
  b->setProgressBarPercentage(1);
  EXPECT_EQ(strip->frame().size.width, b->frame().size.width);
  b->hideProgressBar();
  EXPECT_EQ(strip->alpha(), 0);
  EXPECT_FALSE(strip->isHidden()) << "faded, not hidden";
  // Hiding only sets alpha to 0, so the next percentage has to bring it back to 1 or progress
  // would go on unseen.
  b->setProgressBarPercentage(0.3);
  EXPECT_EQ(strip->alpha(), 1);
  // A reset discards the strip instead of shrinking it: the old view leaves the bar and a
  // different one, 10 points wide again, takes its place.
  b->resetProgressBar();
  EXPECT_EQ(strip->superview(), nullptr);
  EXPECT_NE(b->progressBarView(), strip);
  EXPECT_EQ(b->progressBarView()->frame().size.width, 10);
}

TEST_F(KTNavigationBarTest, TouchesInTheTwoPointBandBelowTheBarReachIt) {
  auto b = bar();
  main->view()->layoutIfNeeded();
  platform::Rect f = b->frame();
  // The offset counts from the bar's bottom edge. The point is converted to window coordinates
  // because the hit test starts at the window, which also proves that no view on the way down
  // takes the touch first.
  auto hitAt = [&](double below) {
    platform::Point inWindow = b->convertPointToView(platform::Point(100, f.size.height + below), nullptr);
    return window->hitTest(inWindow, nullptr);
  };
  EXPECT_EQ(hitAt(1), b);
  EXPECT_NE(hitAt(3), b);
}

TEST_F(KTNavigationBarTest, DragFromTheBarReportsDistanceBelowIt) {
  auto b = bar();
  main->view()->layoutIfNeeded();
  auto delegate = std::make_shared<RecordingDragDelegate>();
  b->setDragDelegate(delegate);
  platform::Point start = b->convertPointToView(platform::Point(160, 20), nullptr);
  platform::Point end = b->convertPointToView(platform::Point(160, 44 + 30), nullptr);
  auto touch = platform::Touches::begin(*window, start);
  // The finger goes from y = 20 to y = 74 in 27 equal moves of 2 points, which is why the velocity
  // reported at the end is 2.
  for (int i = 1; i <= 27; ++i)
    platform::Touches::move(*window, touch, platform::Point(start.x, start.y + (end.y - start.y) * i / 27.0));
  platform::Touches::end(*window, touch);
  EXPECT_EQ(delegate->begun, 1);
  ASSERT_FALSE(delegate->outside.empty());
  EXPECT_EQ(delegate->outside.front(), 0);
  // The distance counts from below the 2-point strip: 74 - (44 + 2) = 28.
  EXPECT_EQ(delegate->outside.back(), 28);
  EXPECT_TRUE(std::is_sorted(delegate->outside.begin(), delegate->outside.end()));
  ASSERT_EQ(delegate->ended.size(), 1u);
  EXPECT_EQ(delegate->ended.front(), 2) << "the last change of y";
}

TEST_F(KTNavigationBarTest, PhoneShowsTheThemedBackdropAndHeaderStrip) {
  auto b = bar();
  ASSERT_TRUE(b->headerBar());
  EXPECT_EQ(b->headerBar()->frame(), platform::Rect(0, 44, b->frame().size.width, 2));
  ASSERT_TRUE(b->statusBarCustom() && b->statusBarBlack());
  EXPECT_EQ(b->statusBarCustom()->superview(), b);
  EXPECT_EQ(b->statusBarBlack()->superview(), b);
  EXPECT_EQ(b->statusBarCustom()->frame(), platform::Rect(0, -20, 320, 20));
  EXPECT_FALSE(b->hasShadowImage());
  // 44 points of bar plus the 2 of the header strip.
  EXPECT_EQ(b->sizeThatFits(platform::Size(0, 0)).height, 46);
  b->setStatusBarBackgroundHidden(true);
  EXPECT_EQ(b->statusBarCustom()->alpha(), 0);
}

TEST_F(KTNavigationBarTest, TabletShowsOnlyTheBlackBackdrop) {
  switchToTablet();
  auto b = bar();
  ASSERT_TRUE(b->statusBarCustom());
  // On a tablet the themed backdrop still exists but is not in the view tree, so its superview
  // tells the devices apart and a null check would not.
  EXPECT_EQ(b->statusBarCustom()->superview(), nullptr);
  EXPECT_EQ(b->statusBarBlack()->superview(), b);
  EXPECT_EQ(b->barStyle(), platform::BarStyle::BlackTranslucent);
}

TEST_F(KTNavigationBarTest, BlackDrawingModeDropsTheThemedParts) {
  auto b = bar();
  // A progress strip also lies at y = 44. It is taken off first so that it cannot be mistaken for
  // a header strip left behind.
  b->resetProgressBar();
  b->setDrawingMode(KTNavigationBar::kDrawingModeBlack);
  b->setup();
  EXPECT_EQ(b->headerBar(), nullptr);
  EXPECT_EQ(b->statusBarCustom(), nullptr);
  EXPECT_EQ(b->barTintColor(), platform::Color::blackColor());
  for (const auto& v : b->subviews()) EXPECT_FALSE(std::dynamic_pointer_cast<platform::ImageView>(v) && v->frame().origin.y == 44);
  b->setDrawingMode(0);
  // The test runs setup() after each change of mode; going back to mode 0 must build the themed
  // parts again, not just leave them removed.
  b->setup();
  EXPECT_TRUE(b->headerBar());
  EXPECT_TRUE(b->statusBarCustom());
}

}  // namespace
}  // namespace apptest
