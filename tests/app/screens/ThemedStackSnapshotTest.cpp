#include <gtest/gtest.h>

#include <cmath>

#include "app/screens/ScreenStackFixture.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Application.h"
#include "app/screens/PopupNavigationViewController.h"
#include "support/KeptSnapshot.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace apptest {
namespace {

// A screen that paints its body in the theme's background colour, as the module screens do.
class ThemedScreen : public TestScreen {
 public:
  using TestScreen::TestScreen;
  using TestScreen::applyTheme;
  void applyTheme(const kestroval::KTTheme& theme) override {
    if (auto bgd = theme.app_bgd()) view()->setBackgroundColor(*bgd);
  }
};

bool near(const platform::Color& a, const platform::Color& b, double tol = 0.06) {
  return std::fabs(a.red() - b.red()) <= tol && std::fabs(a.green() - b.green()) <= tol &&
         std::fabs(a.blue() - b.blue()) <= tol;
}

// Whether a colour is one the picture holds somewhere.
bool pictureHolds(const platform::Image& picture, const platform::Color& colour) {
  for (int y = 0; y < picture.pixelHeight(); ++y)
    for (int x = 0; x < picture.pixelWidth(); ++x)
      if (near(picture.colorAtPixel(x, y), colour, 0.03)) return true;
  return false;
}

platform::Color pixel(const platform::Image& shot, double x, double y) {
  return shot.colorAtPixel(static_cast<int>(x * shot.scale()), static_cast<int>(y * shot.scale()));
}

class ThemedStackSnapshotTest : public ScreenStackFixture {};

TEST_F(ThemedStackSnapshotTest, PushedScreenShowsTheThemedBarAboveIt) {
  auto screen = std::make_shared<ThemedScreen>("Schedule");
  screen->setTitle("Schedule");
  main->pushViewControllerAnimated(screen, false);
  window->layoutIfNeeded();
  auto shot = window->snapshot();
  ASSERT_TRUE(shot);
  support::keepSnapshot(*shot, "themed-stack-pushed-screen.png");

  auto& themes = kestroval::KTThemeManager::sharedManager();
  auto theme = themes.currentTheme();
  auto barPicture = themes.currentNavBarImage();
  auto stripPicture = themes.currentSubBarImage();
  ASSERT_TRUE(theme && barPicture && stripPicture);
  // The bar and the status bar behind it show the bar picture, the strip under the bar the sub-bar one.
  EXPECT_TRUE(pictureHolds(*barPicture, pixel(*shot, 200, 24)));
  EXPECT_TRUE(pictureHolds(*barPicture, pixel(*shot, 200, 6)));
  EXPECT_TRUE(pictureHolds(*stripPicture, pixel(*shot, 200, 64.5)));
  // The screen's body below the strip is the theme's background.
  EXPECT_TRUE(near(pixel(*shot, 160, 300), *theme->app_bgd()));
  // The title is drawn in the theme's bar text colour somewhere along the middle of the bar.
  bool titleDrawn = false;
  for (double x = 120; x < 200 && !titleDrawn; x += 0.5)
    for (double y = 30; y < 56 && !titleDrawn; y += 0.5) titleDrawn = near(pixel(*shot, x, y), *theme->navbar_text_main(), 0.1);
  EXPECT_TRUE(titleDrawn);
  // White status text over the dark bar.
  EXPECT_EQ(platform::Application::sharedApplication().statusBarStyle(), platform::StatusBarStyle::LightContent);
}

TEST_F(ThemedStackSnapshotTest, TabletScreenWithBadgeAndAPopupAbove) {
  switchToTablet();
  kestroval::KTScreenShell::shared().numberOfInboundConnections = [] { return 3; };
  auto screen = std::make_shared<ThemedScreen>("Exhibitors");
  screen->setTitle("Exhibitors");
  main->pushViewControllerAnimated(screen, false);
  auto sheet = std::make_shared<ThemedScreen>("Task");
  sheet->setTitle("New task");
  auto popup = kestroval::PopupNavigationViewController::createWithRootViewController(sheet);
  popup->showPopupViewWithSizeFromNavControllerAnimated(320, 350, main, false);
  sheet->view()->setBackgroundColor(platform::Color::whiteColor());
  window->layoutIfNeeded();
  auto shot = window->snapshot();
  ASSERT_TRUE(shot);
  support::keepSnapshot(*shot, "themed-stack-tablet-popup.png");
  // The popup (its sheet painted white here) sits in the middle of the screen at its size.
  platform::Rect f = popup->view()->frame();
  EXPECT_EQ(f.size, platform::Size(320, 350));
  EXPECT_TRUE(near(pixel(*shot, f.midX(), f.maxY() - 20), platform::Color::whiteColor()));
  EXPECT_FALSE(near(pixel(*shot, f.midX(), f.maxY() + 20), platform::Color::whiteColor()));
}

}  // namespace
}  // namespace apptest
