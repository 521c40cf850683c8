/*
 * Builds a share sheet around one text, hooks analytics to its completion and puts it on screen,
 * all in one call. The returned struct holds the sheet and, where one was made, the popover around
 * it, so the caller can keep both while they are showing. The popover reports to the caller's
 * delegate, and the sheet can close the popover through a weak reference.
 */
#include "notes/note/NoteShareSheet.h"

#include <nlohmann/json.hpp>

#include "app/AnalyticsEvents.h"
#include "app/screens/KTDevice.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/PopoverController.h"
#include "platform/kit/View.h"

namespace kestroval {

namespace {
// A view without a window is not on screen, so a popover cannot point at it; null counts as off
// screen too.
bool shownOnScreen(const std::shared_ptr<platform::View>& view) { return view && view->window(); }
}  // namespace

std::string NoteShareSheet::platformNameForActivityType(platform::ActivityType type) {
  switch (type) {
    case platform::ActivityType::Mail: return "Email";
    case platform::ActivityType::Message: return "SMS";
    case platform::ActivityType::PostToFacebook: return "Facebook";
    case platform::ActivityType::PostToTwitter: return "Twitter";
  }
  return "";
}

NoteShareSheet NoteShareSheet::present(const std::string& text, const std::string& subject,
                                       const std::string& contentType,
                                       const std::shared_ptr<platform::NavigationController>& nav,
                                       const std::shared_ptr<platform::View>& anchor,
                                       std::weak_ptr<platform::PopoverControllerDelegate> popoverDelegate) {
  NoteShareSheet shown;
  shown.sheet = platform::ActivityViewController::create({text});
  shown.sheet->setValueForKey(subject, "subject");
  shown.sheet->setCompletionHandler([contentType](std::optional<platform::ActivityType> activity, bool completed) {
    // A sheet closed without a choice has no activity, and a chosen one may be given up midway;
    // neither counts as a share.
    if (!activity || !completed) return;
    AnalyticsEvents::logSocialShare(platformNameForActivityType(*activity), contentType, platform::Value());
  });
  // With neither the anchor nor the navigation view in a window, a tablet takes the phone's branch
  // and lets nav present the sheet.
  if (KTDevice::isPad() && (shownOnScreen(anchor) || (nav && shownOnScreen(nav->view())))) {
    shown.popover = platform::PopoverController::create(shown.sheet);
    shown.popover->setDelegate(std::move(popoverDelegate));
    // Held weakly because the popover is built around the sheet: a strong capture could keep the
    // two alive through each other.
    std::weak_ptr<platform::PopoverController> weakPopover = shown.popover;
    shown.sheet->setPopoverDismisser([weakPopover] {
      if (auto popover = weakPopover.lock()) popover->dismissPopoverAnimated(true);
    });
    if (shownOnScreen(anchor)) {
      shown.popover->presentPopoverFromRectInViewPermittedArrowDirectionsAnimated(
          anchor->bounds(), anchor, platform::PopoverArrowDirection::Any, true);
    } else {
      // Whatever asked is gone from the screen (a row of a drawer that has closed): the popover stands in
      // the middle of the screen, pointing at nothing.
      const platform::Rect middle = nav->view()->bounds();
      shown.popover->presentPopoverFromRectInViewPermittedArrowDirectionsAnimated(
          platform::Rect(middle.midX(), middle.midY(), 1, 1), nav->view(), 0, true);
    }
  } else if (nav) {
    nav->presentViewControllerAnimatedCompletion(shown.sheet, true);
  }
  return shown;
}

}  // namespace kestroval
