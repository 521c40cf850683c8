// An alert is above everything the application shows, whenever it arrives: a push alert that comes while
// the home's first-visit "Pull down to search" hint is due or already shows, before a toast or a popover,
// over the tablet's introduction popup. The alert stays the front view of the frontmost window, and a
// tap on its button reaches the button and closes it, with the overlay still there under it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "HarbourGuide.h"
#include "app/screens/PopupNavigationViewController.h"
#include "home/MenuViewController.h"
#include "platform/kit/AlertPresentation.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/Application.h"
#include "platform/kit/Button.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/PopoverController.h"
#include "platform/kit/Touches.h"
#include "platform/kit/ViewController.h"
#include "platform/kit/Window.h"
#include "support/KeptSnapshot.h"
#include "support/composed/ComposedApplication.h"
#include "ui/KTGestureTutorialView.h"
#include "ui/KTToast.h"

namespace {

using support::ComposedApplication;

constexpr const char* kHint = "Pull down to search this guide";
constexpr const char* kPushText = "Doors open at nine";
constexpr const char* kHarbourHomeLink = "kestroval://guide/101/menu";

void pushAlertArrives(ComposedApplication& app) {
  app.receivePush({{"aps", {{"alert", kPushText}}}, {"u", kHarbourHomeLink}});
  ASSERT_TRUE(app.waitFor(kPushText)) << app.textsForMessage();
}

// The view of the window that holds `view`.
std::shared_ptr<platform::View> windowChildHolding(const std::shared_ptr<platform::View>& view) {
  auto at = view;
  while (at && at->superview() && !std::dynamic_pointer_cast<platform::Window>(at->superview())) at = at->superview();
  return at;
}

struct AlertAndOverlay {
  const char* name;
  bool tablet;
  // Brings the application to where the alert and the overlay both show; returns the overlay's view and
  // keeps in `kept` what must live as long as the overlay shows.
  std::function<std::shared_ptr<platform::View>(ComposedApplication& app, std::shared_ptr<void>& kept)> arrange;
};

void PrintTo(const AlertAndOverlay& scene, std::ostream* out) { *out << scene.name; }

std::shared_ptr<platform::View> shownHint(ComposedApplication& app) {
  auto home = std::dynamic_pointer_cast<kestroval::MenuViewController>(app.mainStack()->topViewController());
  return home && home->searchTutorialView() ? std::shared_ptr<platform::View>(home->searchTutorialView()) : nullptr;
}

std::shared_ptr<platform::View> toastAfterAlert(ComposedApplication& app, std::shared_ptr<void>&) {
  exetest::openHarbourGuide(app);
  pushAlertArrives(app);
  kestroval::KTToast::sharedToast().showWithMessage("Saved");
  app.passTime(kestroval::KTToast::kSlideDuration);
  return kestroval::KTToast::sharedToast().toastMainView();
}

const AlertAndOverlay kScenes[] = {
    {"AnAlertBeforeTheHomesHintIsDue", false,
     [](ComposedApplication& app, std::shared_ptr<void>&) -> std::shared_ptr<platform::View> {
       exetest::openHarbourGuide(app);
       if (app.shows(kHint)) ADD_FAILURE() << "the hint came with the home";
       pushAlertArrives(app);
       // The hint comes when due, under the alert.
       app.passTime(2);
       return shownHint(app);
     }},
    {"AnAlertInTheHintsFirstSeconds", false,
     [](ComposedApplication& app, std::shared_ptr<void>&) -> std::shared_ptr<platform::View> {
       exetest::openHarbourGuide(app);
       EXPECT_TRUE(app.waitFor(kHint)) << app.textsForMessage();
       pushAlertArrives(app);
       app.passTime(1);
       return shownHint(app);
     }},
    {"AnAlertBeforeAToastOnAPhone", false, toastAfterAlert},
    {"AnAlertBeforeAToastOnATablet", true, toastAfterAlert},
    {"AnAlertOverTheTabletsIntroduction", true,
     [](ComposedApplication& app, std::shared_ptr<void>&) -> std::shared_ptr<platform::View> {
       app.keepIntroductionDue();
       app.launch();
       EXPECT_TRUE(app.waitForScreen("TutorialViewController")) << app.textsForMessage();
       // No guide is open to bring a push alert yet: an alert of the kind a launch shows comes instead.
       platform::AlertView::create("Guide could not be opened", kPushText, {}, "Close")->show();
       auto popup = std::dynamic_pointer_cast<kestroval::PopupNavigationViewController>(
           app.mainStack()->presentedViewController());
       return popup ? popup->view() : nullptr;
     }},
    {"AnAlertBeforeAPopoverOnATablet", true,
     [](ComposedApplication& app, std::shared_ptr<void>& kept) -> std::shared_ptr<platform::View> {
       exetest::openHarbourGuide(app);
       pushAlertArrives(app);
       auto popover = platform::PopoverController::create(std::make_shared<platform::ViewController>());
       kept = popover;
       popover->setPopoverContentSize({320, 480});
       auto host = app.window()->rootView();
       popover->presentPopoverFromRectInViewPermittedArrowDirectionsAnimated(
           platform::Rect(384, 100, 1, 1), host, platform::PopoverArrowDirection::Up, false);
       app.settle();
       auto content = popover->contentViewController()->view();
       return content;
     }},
};

class AlertAboveOverlaysJourney : public ::testing::TestWithParam<AlertAndOverlay> {};

TEST_P(AlertAboveOverlaysJourney, TheAlertIsInFrontAndTakesTheTap) {
  const AlertAndOverlay& scene = GetParam();
  ComposedApplication app(scene.tablet ? ComposedApplication::Device::Tablet : ComposedApplication::Device::Phone);
  std::shared_ptr<void> kept;
  auto overlay = scene.arrange(app, kept);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(overlay && overlay->window()) << "the overlay does not show";
  auto alert = platform::AlertPresentation::visiblePresentation();
  ASSERT_TRUE(alert && alert->window()) << app.textsForMessage();
  if (auto picture = app.capture()) support::keepSnapshot(*picture, std::string("alert-above-") + scene.name + ".png");

  // In front: the alert is the last view of its window, after the overlay's own place in it, and its
  // window is the frontmost of the screen's.
  auto& alertWindow = *alert->window();
  ASSERT_FALSE(alertWindow.subviews().empty());
  EXPECT_EQ(alertWindow.subviews().back().get(), alert.get()) << "a view stands in front of the alert";
  const auto windows = platform::Application::sharedApplication().windows();
  ASSERT_FALSE(windows.empty());
  EXPECT_EQ(windows.back().get(), &alertWindow) << "a window stands in front of the alert's";
  if (overlay->window().get() == &alertWindow) {
    auto holder = windowChildHolding(overlay);
    EXPECT_NE(holder.get(), alert.get());
  }

  // A tap on its cancel button reaches that button and closes the alert; the overlay is still there.
  auto button = alert->buttonAtIndex(alert->cancelButtonIndex() >= 0 ? alert->cancelButtonIndex() : 0);
  ASSERT_TRUE(button);
  const platform::Rect onScreen = button->convertRectToView(button->bounds(), nullptr);
  platform::Point local;
  auto hitWindow = platform::Touches::windowAt({onScreen.midX(), onScreen.midY()}, &local);
  ASSERT_TRUE(hitWindow);
  auto hit = hitWindow->hitTest(local, nullptr);
  ASSERT_TRUE(hit);
  EXPECT_TRUE(hit.get() == button.get() || hit->isDescendantOfView(button.get())) << "the tap would not reach the alert";
  ASSERT_TRUE(app.tapPoint(onScreen.midX(), onScreen.midY()));
  app.passTime(platform::AlertPresentation::kFadeDuration + 0.1);
  EXPECT_FALSE(platform::AlertPresentation::visiblePresentation()) << app.textsForMessage();
  EXPECT_FALSE(app.shows(kPushText)) << app.textsForMessage();
}

INSTANTIATE_TEST_SUITE_P(Scenes, AlertAboveOverlaysJourney, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<AlertAndOverlay>& info) { return std::string(info.param.name); });

}  // namespace
