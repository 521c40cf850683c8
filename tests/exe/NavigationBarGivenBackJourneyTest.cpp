// A screen that hides (or fades) the navigation bar of the stack it is in gives the bar back as it found
// it when it leaves, in the application as the executable composes it: Back from a share sheet opened by
// a link finds the guide's home with its bar, and the Schedule opened from there with its way back and its
// drawer, on a phone and in a tablet's right pane; every screen that hides a bar leaves it as it was.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KyotoGuide.h"
#include "TabletPopover.h"
#include "app/KTAppManager.h"
#include "app/screens/KTScreenShell.h"
#include "feeds/photos/PhotoCaptionViewController.h"
#include "feeds/photos/PhotoViewController.h"
#include "home/drawer/ContextMenuNavController.h"
#include "home/share/ContextMenuShareViewController.h"
#include "home/tablet/SplitViewController.h"
#include "platform/graphics/Image.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/NavigationBar.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/PopoverController.h"
#include "platform/kit/Touches.h"
#include "platform/kit/Window.h"
#include "platform/social/ComposeViewController.h"
#include "support/KeptSnapshot.h"
#include "support/composed/ComposedApplication.h"
#include "support/composed/ShownScreen.h"

namespace {

using support::ComposedApplication;
using Stack = std::shared_ptr<platform::NavigationController>;

std::string deviceName(const ComposedApplication& app) { return app.isTablet() ? "tablet" : "phone"; }

// The stack a link's screen goes on: the tablet's right pane, the phone's main stack.
Stack linksStack(ComposedApplication& app) {
  if (!app.isTablet()) return app.mainStack();
  auto split = std::dynamic_pointer_cast<kestroval::SplitViewController>(app.mainStack()->topViewController());
  return split ? split->rightNavigationController() : nullptr;
}

std::shared_ptr<kestroval::ContextMenuNavController> drawer() {
  return std::dynamic_pointer_cast<kestroval::ContextMenuNavController>(
      kestroval::KTAppManager::sharedManager().contextNavMenuController());
}

// What a person sees of a stack's bar: shown, opaque, on the screen.
bool barSeen(const Stack& stack) {
  auto bar = stack ? stack->navigationBar() : nullptr;
  return bar && !stack->isNavigationBarHidden() && !bar->isHidden() && bar->alpha() > 0 && bar->window();
}

// The drawer's button at the right of the bar of the stack's top screen: shown, and a tap opens the drawer
// (the phone's slides in, the tablet's popover comes), which a second tap closes again.
void expectDrawerButtonOpensTheDrawer(ComposedApplication& app, const Stack& stack) {
  auto item = stack->topViewController()->navigationItem()->rightBarButtonItem();
  ASSERT_TRUE(item && item->customView()) << "no drawer button";
  ASSERT_TRUE(item->customView()->window()) << "the drawer button is not on the screen";
  platform::Touches::tap(*item->customView());
  app.settle();
  if (app.isTablet()) {
    auto popover = kestroval::KTScreenShell::popover();
    ASSERT_TRUE(popover && popover->isPopoverVisible()) << app.textsForMessage();
    popover->dismissPopoverAnimated(false);
  } else {
    ASSERT_TRUE(drawer() && drawer()->isOpen()) << app.textsForMessage();
    drawer()->hideMenu();
  }
  app.settle();
}

class ShareSheetBackJourney : public ::testing::TestWithParam<ComposedApplication::Device> {};

TEST_P(ShareSheetBackJourney, BackFindsTheGuideWithItsBarAndTheScheduleWithItsWayBackAndDrawer) {
  ComposedApplication app(GetParam());
  exetest::openKyotoGuide(app);
  if (HasFatalFailure()) return;
  auto stack = linksStack(app);
  ASSERT_TRUE(stack);
  const auto home = stack->topViewController();
  ASSERT_TRUE(barSeen(stack));

  ASSERT_TRUE(app.openLink("kestroval://guide/103/ctxshare/?text=See%20you%20in%20Kyoto"));
  ASSERT_TRUE(app.waitFor("Share on")) << app.textsForMessage();
  app.settle();
  ASSERT_TRUE(std::dynamic_pointer_cast<kestroval::ContextMenuShareViewController>(stack->topViewController()));
  ASSERT_TRUE(app.tap("Back")) << app.textsForMessage();
  app.passTime(1);

  // The guide's screen, with its bar: the way to the guides, the guide's title, the drawer's button.
  ASSERT_EQ(stack->topViewController(), home);
  EXPECT_TRUE(barSeen(stack));
  EXPECT_TRUE(app.shows("Guides")) << app.textsForMessage();
  if (app.isTablet()) {
    EXPECT_TRUE(app.shows(exetest::kKyotoGuideName)) << app.textsForMessage();
  }
  if (auto picture = app.capture()) support::keepSnapshot(*picture, "share-sheet-back-" + deviceName(app) + ".png");
  expectDrawerButtonOpensTheDrawer(app, stack);
  if (HasFatalFailure()) return;

  // The Schedule from there: its bar, its title, its way back on a phone, its drawer.
  ASSERT_TRUE(app.tap("Schedule")) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen("ScheduleViewController")) << app.textsForMessage();
  app.passTime(1);
  EXPECT_TRUE(barSeen(stack));
  EXPECT_TRUE(app.shows("Schedule")) << app.textsForMessage();
  if (!app.isTablet()) {
    EXPECT_TRUE(app.shows("Menu")) << app.textsForMessage();
  }
  if (auto picture = app.capture()) support::keepSnapshot(*picture, "share-sheet-back-schedule-" + deviceName(app) + ".png");
  expectDrawerButtonOpensTheDrawer(app, stack);
  if (!app.isTablet()) {
    ASSERT_TRUE(app.tap("Menu"));
    app.passTime(1);
    EXPECT_EQ(stack->topViewController(), home);
    EXPECT_TRUE(barSeen(stack));
  }
}

// A link's share sheet that comes while the drawer's share sheet of a session is open is the one the
// person sees: its channels share the link's text.
TEST_P(ShareSheetBackJourney, ALinksShareSheetOverTheDrawersSharesTheLinksText) {
  ComposedApplication app(GetParam());
  exetest::openKyotoGuide(app);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(app.openLink("kestroval://guide/103/event/?id=1"));
  ASSERT_TRUE(app.waitForScreen("EventViewController")) << app.textsForMessage();
  app.passTime(1);
  auto stack = linksStack(app);
  expectDrawerButtonOpensTheDrawer(app, stack);  // the drawer's rows are the session's from here on
  if (HasFatalFailure()) return;
  platform::Touches::tap(*stack->topViewController()->navigationItem()->rightBarButtonItem()->customView());
  app.settle();
  ASSERT_TRUE(app.tap("Share this session")) << app.textsForMessage();
  ASSERT_TRUE(app.waitFor("Share on")) << app.textsForMessage();
  app.settle();

  ASSERT_TRUE(app.openLink("kestroval://guide/103/ctxshare/?text=Words%20of%20the%20link"));
  app.passTime(1);
  EXPECT_FALSE(app.shows("Share this session")) << "the session's sheet is still in view\n" << app.textsForMessage();
  ASSERT_TRUE(app.tap("Twitter")) << app.textsForMessage();
  app.settle();
  auto tweet = support::shownScreenIn<platform::ComposeViewController>(app.window());
  ASSERT_TRUE(tweet) << app.textsForMessage();
  EXPECT_EQ(tweet->initialText().rfind("Words of the link", 0), 0u) << tweet->initialText();
  tweet->finishWithResult(platform::ComposeViewControllerResult::Cancelled);
}

INSTANTIATE_TEST_SUITE_P(Devices, ShareSheetBackJourney,
                         ::testing::Values(ComposedApplication::Device::Phone, ComposedApplication::Device::Tablet),
                         [](const ::testing::TestParamInfo<ComposedApplication::Device>& info) {
                           return info.param == ComposedApplication::Device::Tablet ? "Tablet" : "Phone";
                         });

// A plain screen of the application's own, pushed where a person's next screen would go.
std::shared_ptr<platform::ViewController> nextScreen() {
  auto screen = std::make_shared<platform::ViewController>();
  screen->setTitle("Next");
  return screen;
}

// Every screen that hides or fades the bar of the stack it is in: entered as a person enters it, left as a
// person leaves it (back, or on to the next screen), and the bar is then as it was before it came.
struct HidingScreen {
  const char* name;
  ComposedApplication::Device device;
  // Opens the guide or not, then returns the stack the screen goes on.
  std::function<Stack(ComposedApplication&)> stackBefore;
  std::function<void(ComposedApplication&, const Stack&)> enter;
  std::function<void(ComposedApplication&, const Stack&)> leave;
  // Leaving shows the next screen on the stack, which finds the bar as the stack had it before.
  bool leavesForward = false;
};

Stack openedGuidesStack(ComposedApplication& app) {
  exetest::openKyotoGuide(app);
  return linksStack(app);
}

void tapBack(ComposedApplication& app, const Stack&) {
  ASSERT_TRUE(app.tap("Back")) << app.textsForMessage();
  app.passTime(1);
}

void openLinksShareSheet(ComposedApplication& app, const Stack&) {
  ASSERT_TRUE(app.openLink("kestroval://guide/103/ctxshare/?text=Kyoto"));
  ASSERT_TRUE(app.waitFor("Share on")) << app.textsForMessage();
  app.settle();
}

void pushNextScreen(ComposedApplication& app, const Stack& stack) {
  stack->pushViewControllerAnimated(nextScreen(), true);
  app.passTime(1);
}

// The caption screen of a picture to upload, as the album pushes it once a picture is chosen.
void pushPhotoCaption(ComposedApplication& app, const Stack& stack) {
  auto picture = platform::Image::imageNamed("convention_image_blank");
  stack->pushViewControllerAnimated(kestroval::PhotoCaptionViewController::createWithImageDelegateAlbumID(picture, {}, 1), true);
  app.passTime(1);
}

void tapCancel(ComposedApplication& app, const Stack&) {
  ASSERT_TRUE(app.tap("Cancel")) << app.textsForMessage();
  app.passTime(1);
}

const std::vector<HidingScreen>& hidingScreens() {
  using Device = ComposedApplication::Device;
  static const std::vector<HidingScreen> screens = {
      {"a linked share sheet on a phone", Device::Phone, openedGuidesStack, openLinksShareSheet, tapBack},
      {"a linked share sheet in a tablet's right pane", Device::Tablet, openedGuidesStack, openLinksShareSheet, tapBack},
      {"a linked share sheet, then the next screen", Device::Phone, openedGuidesStack, openLinksShareSheet,
       pushNextScreen, true},
      {"the drawer's menu and share sheet in the drawer's own stack", Device::Phone,
       [](ComposedApplication& app) -> Stack {
         exetest::openKyotoGuide(app);
         return drawer() ? drawer()->navController() : nullptr;
       },
       [](ComposedApplication& app, const Stack&) {
         platform::Touches::tap(*app.mainStack()->topViewController()->navigationItem()->rightBarButtonItem()->customView());
         app.settle();
         ASSERT_TRUE(app.tap("Share Guide")) << app.textsForMessage();
         ASSERT_TRUE(app.waitFor("Share on")) << app.textsForMessage();
         app.settle();
       },
       tapBack},
      {"the photo caption", Device::Phone, openedGuidesStack,
       pushPhotoCaption, tapCancel},
      {"the photo caption in a tablet's right pane", Device::Tablet, openedGuidesStack,
       pushPhotoCaption, tapCancel},
      {"the photo viewer with its controls faded out", Device::Phone, openedGuidesStack,
       [](ComposedApplication& app, const Stack& stack) {
         ASSERT_TRUE(app.openLink("kestroval://guide/103/photo/?albumId=1&index=0"));
         ASSERT_TRUE(app.waitForScreen("PhotoViewController")) << app.textsForMessage();
         app.passTime(1);
         // The viewer's bars fade out as they do a moment after a tap on the photo.
         auto viewer = std::dynamic_pointer_cast<kestroval::PhotoViewController>(stack->topViewController());
         ASSERT_TRUE(viewer);
         viewer->hideControls();
         app.passTime(1);
         ASSERT_EQ(stack->navigationBar()->alpha(), 0);
       },
       [](ComposedApplication& app, const Stack&) {
         ASSERT_TRUE(app.openLink("kestroval://guide/103/menu"));
         app.passTime(1);
         ASSERT_TRUE(app.waitForScreen("MenuViewController")) << app.textsForMessage();
       }},
      {"the split view on a tablet's main stack", Device::Tablet,
       [](ComposedApplication& app) -> Stack {
         if (!app.installDemoGuide("summit-kyoto")) return nullptr;
         app.launch();
         return app.mainStack();
       },
       [](ComposedApplication& app, const Stack&) {
         ASSERT_TRUE(app.tap(exetest::kKyotoGuideName)) << app.textsForMessage();
         ASSERT_TRUE(app.waitForScreen("SplitViewController")) << app.textsForMessage();
       },
       pushNextScreen, true},
      {"the guide grid on a tablet's main stack", Device::Tablet,
       [](ComposedApplication& app) -> Stack {
         if (!app.installDemoGuide("summit-kyoto")) return nullptr;
         app.launch();
         return app.mainStack();
       },
       [](ComposedApplication& app, const Stack&) {
         ASSERT_TRUE(app.waitForScreen("GuideSelectViewController_iPad")) << app.textsForMessage();
       },
       pushNextScreen, true},
  };
  return screens;
}

TEST(BarHidingScreens, EachGivesTheBarBackAsItFoundItWhenItLeaves) {
  for (const auto& screen : hidingScreens()) {
    SCOPED_TRACE(screen.name);
    ComposedApplication app(screen.device);
    const Stack stack = screen.stackBefore(app);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_TRUE(stack);
    app.passTime(1);
    // What the stack's next screen finds: the stack's own bar, as before the hiding screen came.
    const bool hiddenBefore = stack->isNavigationBarHidden() && !screen.leavesForward;
    const double alphaBefore = stack->navigationBar()->alpha();
    screen.enter(app, stack);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_TRUE(stack->isNavigationBarHidden() || stack->navigationBar()->alpha() == 0) << "the screen hides no bar";
    screen.leave(app, stack);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_EQ(stack->isNavigationBarHidden(), hiddenBefore);
    EXPECT_EQ(stack->navigationBar()->alpha(), alphaBefore);
    if (!hiddenBefore) {
      EXPECT_TRUE(barSeen(stack));
    }
  }
}

}  // namespace
