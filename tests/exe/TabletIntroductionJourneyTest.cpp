// A tablet meets the introduction once: as a popup over the guide grid a moment after the first launch,
// closed as a tablet popup is closed, and not again on later launches.
#include <gtest/gtest.h>

#include "app/screens/PopupNavigationViewController.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/PageControl.h"
#include "platform/kit/View.h"
#include "platform/kit/Window.h"
#include "support/composed/ComposedApplication.h"
#include "ui/TutorialViewController.h"

namespace {

using support::ComposedApplication;

std::shared_ptr<kestroval::PopupNavigationViewController> shownPopup(ComposedApplication& app) {
  return std::dynamic_pointer_cast<kestroval::PopupNavigationViewController>(app.mainStack()->presentedViewController());
}

void launchToIntroduction(ComposedApplication& app) {
  app.keepIntroductionDue();
  app.launch();
  ASSERT_TRUE(app.waitForScreen("GuideSelectViewController_iPad")) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen("TutorialViewController")) << app.textsForMessage();
}

TEST(TabletIntroduction, AFirstLaunchShowsItAsAPopupOverTheGridAndALaterLaunchDoesNot) {
  ComposedApplication app(ComposedApplication::Device::Tablet);
  ASSERT_NO_FATAL_FAILURE(launchToIntroduction(app));
  auto popup = shownPopup(app);
  ASSERT_TRUE(popup);
  // 540 by 620 points in the middle of the 768 by 1024 screen.
  const platform::Rect frame = popup->view()->frame();
  EXPECT_EQ(frame, platform::Rect(114, 202, 540, 620));
  auto introduction = std::dynamic_pointer_cast<kestroval::TutorialViewController>(popup->topViewController());
  ASSERT_TRUE(introduction);
  EXPECT_TRUE(app.shows("Welcome to Kestroval")) << app.textsForMessage();
  // Its own buttons stay out of the popup, which has its own way out.
  EXPECT_TRUE(introduction->doneButton()->isHidden());
  EXPECT_TRUE(introduction->skipButton()->isHidden());
  // The page's picture and the page dots lie inside the popup, not where the full screen would put them.
  app.passTime(2);
  auto picture = std::dynamic_pointer_cast<platform::ImageView>(introduction->outlet("img0"));
  ASSERT_TRUE(picture && picture->image());
  EXPECT_FALSE(picture->isHidden());
  for (const auto& view : {introduction->outlet("img0"), std::shared_ptr<platform::View>(introduction->pageControl())}) {
    const platform::Rect inWindow = view->convertRectToView(view->bounds(), nullptr);
    EXPECT_GE(inWindow.origin.x, frame.origin.x);
    EXPECT_LE(inWindow.maxX(), frame.maxX());
    EXPECT_GE(inWindow.origin.y, frame.origin.y);
    EXPECT_LE(inWindow.maxY(), frame.maxY());
  }

  ASSERT_TRUE(app.tap("Close")) << app.textsForMessage();
  app.passTime(1);
  EXPECT_FALSE(app.isShowing("TutorialViewController")) << app.textsForMessage();
  EXPECT_FALSE(app.mainStack()->presentedViewController());
  EXPECT_TRUE(app.isShowing("GuideSelectViewController_iPad"));

  app.quitAndLaunchAgain(60);
  ASSERT_TRUE(app.waitForScreen("GuideSelectViewController_iPad")) << app.textsForMessage();
  app.passTime(2);
  EXPECT_FALSE(app.isShowing("TutorialViewController")) << app.textsForMessage();
  EXPECT_FALSE(app.mainStack()->presentedViewController());
}

TEST(TabletIntroduction, ATapBesideThePopupClosesItAndTheGridTakesTouchesAgain) {
  ComposedApplication app(ComposedApplication::Device::Tablet);
  ASSERT_NO_FATAL_FAILURE(launchToIntroduction(app));
  ASSERT_TRUE(app.tapPoint(40, 950));
  app.passTime(1);
  EXPECT_FALSE(app.isShowing("TutorialViewController")) << app.textsForMessage();
  ASSERT_TRUE(app.tap("Download Guides")) << app.textsForMessage();
  EXPECT_TRUE(app.waitForScreen("StoreListingViewController")) << app.textsForMessage();
}

}  // namespace
