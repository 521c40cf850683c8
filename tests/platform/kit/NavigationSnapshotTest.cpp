#include <gtest/gtest.h>

#include "platform/graphics/Image.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationBar.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/Touches.h"
#include "support/ScreenFixture.h"

using namespace platform;

namespace {

using NavigationSnapshotTest = support::ScreenFixture;

// Counts dark pixels (text) inside a rectangle in points of a 2× snapshot.
int darkPixels(const Image& image, const Rect& r) {
  int n = 0;
  double s = image.scale();
  for (int y = int(r.minY() * s); y < int(r.maxY() * s); ++y)
    for (int x = int(r.minX() * s); x < int(r.maxX() * s); ++x) {
      Color c = image.colorAtPixel(x, y);
      if (c.alpha() > 0.5 && c.red() + c.green() + c.blue() < 1.2) ++n;
    }
  return n;
}

TEST_F(NavigationSnapshotTest, APushedScreenRendersWithItsBarTitle) {
  auto root = std::make_shared<ViewController>();
  root->setTitle("Guides");
  auto nav = NavigationController::create(root);
  window->setRootViewController(nav);
  auto pushed = std::make_shared<ViewController>();
  pushed->setTitle("Schedule");
  nav->pushViewControllerAnimated(pushed, true);
  Touches::wait(NavigationController::kTransitionDuration);
  window->layoutIfNeeded();

  auto bar = nav->navigationBar();
  ASSERT_EQ(bar->titleLabel()->text(), "Schedule");
  Rect title = bar->titleLabel()->convertRectToView(bar->titleLabel()->bounds(), nullptr);
  // The title sits in the middle of the bar, below the status bar.
  EXPECT_NEAR(title.midX(), 160, 1);
  EXPECT_GE(title.minY(), 20);
  EXPECT_LE(title.maxY(), 64);

  auto shot = window->snapshot();
  ASSERT_TRUE(shot);
  EXPECT_GT(darkPixels(*shot, title), 20);
  // The back button names the screen below in the tint colour; the content below the bar is plain white.
  EXPECT_EQ(bar->backButtonTitle(), "Guides");
  EXPECT_EQ(darkPixels(*shot, Rect(0, 100, 320, 400)), 0);
  EXPECT_TRUE(shot->writePNG(sandbox.home() / "pushed.png"));
  if (const char* keep = std::getenv("KIT_SNAPSHOT_DIR")) shot->writePNG(std::filesystem::path(keep) / "pushed.png");
}

}  // namespace
