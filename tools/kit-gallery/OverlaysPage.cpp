// What lies over a screen: the list overlay with and without its action bar, the toast, the progress box,
// alerts, an action sheet and the lead-time picker in its own window, each over the phone's schedule
// screen once its entrance has ended.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "GalleryParts.h"
#include "platform/kit/ActionSheet.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/ProgressOverlay.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Window.h"
#include "ui/GenericOverlay.h"
#include "ui/KTDatePicker.h"
#include "ui/KTToast.h"

using namespace platform;
using namespace kestroval;

namespace gallery {

namespace {

using Over = std::function<void(const std::shared_ptr<Window>&)>;

// Returns a function rather than an overlay, because the window to cover exists only once
// overSchedule() calls back with it. The flag is captured by value, so the function stays valid
// after this call has returned.
Over listOverlay(bool withActions) {
  return [withActions](const std::shared_ptr<Window>& window) {
    auto overlay = GenericOverlay::createWithFrameAndDescription(
        window->bounds(), withActions ? "This session overlaps events in your schedule:"
                                      : "Several places are at this spot. Pick one:");
    // The variant with actions differs in its description, its two button titles and the number of
    // its items.
    if (withActions) {
      overlay->setLeftActionTitle("Cancel");
      overlay->setRightActionTitle("Add");
      overlay->setShowsActions(true);
    }
    overlay->setTransitionEnter(0);
    overlay->setTransitionExit(0);
    // A quarter of a second is well within the 2 seconds that overSchedule() runs by default, so
    // the overlay has come to rest when it is drawn.
    overlay->setAnimationDuration(0.25);
    const char* titles[] = {"Opening keynote", "Coffee with the speakers", "Guided tour of the hall"};
    const char* subtitles[] = {"Main hall · 9:00", "Foyer · 9:30", "Meet at the entrance · 9:45"};
    // The variant with actions lists the first two titles, the other one all three. Titles and
    // subtitles are paired by index, so both arrays must keep the same length and order.
    for (int i = 0; i < (withActions ? 2 : 3); ++i) overlay->addItem({{"title", titles[i]}, {"subtitle", subtitles[i]}});
    // The overlay takes its size from the window's bounds, and it is filled and added to the
    // window before show() starts its entrance.
    window->addSubview(overlay);
    overlay->show();
  };
}

}  // namespace

std::shared_ptr<View> overlaysPage() {
  Gallery g(1200);  // three phone screens side by side
  // Three screens 320 points wide end at 150 + 3 × 320 + 2 × 14 = 1138 points, within the planned
  // 1200. The toast passes its own time of 0.5 seconds, so it is drawn earlier than the overlays
  // beside it.
  g.row("List overlay: with actions, without; toast at the bottom edge", 568,
        {overSchedule(listOverlay(true)), overSchedule(listOverlay(false)),
         overSchedule([](const std::shared_ptr<Window>&) { KTToast::sharedToast().showWithMessage("Checking for updates"); },
                      0.5)});
  g.row("Progress box with a label, alert, action sheet", 568,
        {overSchedule([](const std::shared_ptr<Window>& window) {
           // The box is shown without animation and handed back, so its label is set while it is
           // already on the window. The main loop runs afterwards, before the picture is taken.
           auto hud = ProgressOverlay::showHUDAddedToViewAnimated(window, false);
           hud->setLabelText("Loading");
         }),
         overSchedule([](const std::shared_ptr<Window>&) {
           // No window is passed on: unlike the action sheet, an alert is shown without naming a
           // view to lie over.
           AlertView::create("Download failed", "The guide could not be downloaded. Check your connection and try again.",
                             {}, "OK", {"Retry"})
               ->show();
         }),
         overSchedule([](const std::shared_ptr<Window>& window) {
           ActionSheet::create("Share this session", {}, "Cancel", "Remove from my schedule", {"E-mail", "Message"})
               ->showInView(window);
         })});
  g.row("Alert with login and password fields, alert with three buttons; reminder lead-time picker", 568,
        {overSchedule([](const std::shared_ptr<Window>&) {
           auto alert = AlertView::create("Sign in", "Use the e-mail address of your account.", {}, "Cancel", {"Sign in"});
           // The style has to be set between create and show, which is why this alert is kept in a
           // variable while the others chain straight to show().
           alert->setAlertViewStyle(AlertViewStyle::LoginAndPasswordInput);
           alert->show();
         }),
         overSchedule([](const std::shared_ptr<Window>&) {
           AlertView::create("Update available", "A newer version of this guide is ready.", {}, "Later",
                             {"Update now", "What's new"})
               ->show();
         }),
         overSchedule([](const std::shared_ptr<Window>&) {
           // The duration of 7200 is two hours in seconds, and no date is given. Both callbacks
           // are null, since the sample is only drawn and nobody turns the wheels.
           KTDatePicker::showDatePickerWithDateCountDownDurationTypeDateChangeBlockDismissalBlock(std::nullopt, 7200, 3,
                                                                                                 nullptr, nullptr);
         })});
  return g.finish();
}

}  // namespace gallery

namespace gallery {

// The shared screen is switched to the tablet before any sample makes its window. It is not
// switched back here; drawPage() calls drawingConditions() before each page, and that fixes the
// screen anew.
std::shared_ptr<View> tabletOverlaysPage() {
  Screen::useTablet();
  Gallery g(1800);  // two tablet screens side by side
  g.row("Tablet: list overlay 500 wide, action sheet", 1024,
        {overSchedule([](const std::shared_ptr<Window>& window) {
           // The overlay's width is given as 500 here instead of being left to the overlay as on
           // the phone page. Ten items, from "Stand 1" to "Stand 10", make a longer list than the
           // phone samples have.
           auto overlay = GenericOverlay::createWithFrameOverlayWidthAndDescription(
               window->bounds(), 500, "Several places are at this spot. Pick one:");
           for (int i = 0; i < 10; ++i)
             overlay->addItem({{"title", "Stand " + std::to_string(i + 1)}, {"subtitle", "Hall B"}});
           window->addSubview(overlay);
           overlay->show();
         }),
         overSchedule([](const std::shared_ptr<Window>& window) {
           ActionSheet::create("Share this session", {}, "Cancel", "", {"E-mail", "Message"})->showInView(window);
         })});
  auto page = g.finish();
  return page;
}

}  // namespace gallery
