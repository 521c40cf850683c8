#pragma once
// What the router hands to parts of the application built elsewhere: the guide action, the passcode
// gate, the update and redeem actions, the camera check and the Google+ hand-off of the web view. The
// shell wiring fills these; an empty slot answers none and the step that needs it is skipped (the guide
// action then shows the link's module screen in the working stack).
#include <functional>
#include <memory>
#include <string>

namespace platform {
class NavigationController;
}

namespace kestroval {

class KTURL;

struct KTRouterSeams {
  using GuideAction = std::function<void(const std::shared_ptr<KTURL>& url, bool animated,
                                         std::shared_ptr<platform::NavigationController> nav, bool isModal,
                                         const void* sender)>;

  static KTRouterSeams& shared();

  GuideAction handleActionGuideUrl;
  // Whether the build's passcode is due.
  std::function<bool()> shouldShowPasscodeForm;
  // Whether the user agreement is still to be accepted (links wait until it is).
  std::function<bool()> shouldShowUserAgreement;
  // Shows a new passcode screen (in a modal container) that runs the action once the passcode is right.
  std::function<void(std::function<void()> onAccepted)> showPasscodeScreen;
  // Offers the passcode screen that is up the action for a later link; false when no passcode screen is
  // kept. Either way the router keeps the latest link and replays it once passcodeAccepted() runs.
  std::function<bool(std::function<void()> onAccepted)> replacePasscodeSuccess;
  // The open guide's update check with its progress shown.
  std::function<void()> startUpdaterAndShowUpdate;
  std::function<void(const std::shared_ptr<KTURL>& url)> redeemGuide;
  std::function<bool()> deviceHasCamera;
  // True when the Google+ application took the link.
  std::function<bool(const std::string& url)> attemptToLaunchGooglePlusNativeURL;
  // The guide action's way to a guide that is not installed: asks the service for the guide's catalog
  // entry and downloads it; the router's callback link is launched again once the download succeeded.
  std::function<void(int guideId)> redeemGuideWithId;
};

}  // namespace kestroval
