#include "app/AppScreensInstaller.h"

#include "app/KTAppShellParts.h"
#include "app/PasscodeViewController.h"
#include "app/UserAgreementViewController.h"
#include "app/routing/KTRouterSeams.h"
#include "app/routing/KTScreenRegistry.h"
#include "app/web/WebViewController.h"
#include "platform/foundation/SlotFill.h"
#include "ui/TutorialViewController.h"

namespace kestroval {

void installAppScreens() {
  auto& parts = KTAppShellParts::shared();
  platform::fillSlot(parts.makePasscodeViewController, [](std::function<void()> success) -> KTAppShellParts::Controller {
    return PasscodeViewController::createWithSuccessBlock(std::move(success));
  });
  platform::fillSlot(parts.makeUserAgreementViewController,
                     []() -> KTAppShellParts::Controller { return UserAgreementViewController::create(); });
  auto& registry = KTScreenRegistry::sharedRegistry();
  if (!registry.hasScreen("WebViewController"))
    registry.registerScreen("WebViewController", [] { return WebViewController::create(); });
  // The introduction is opened by its link too: the tablet's guide grid shows it as a popup at first
  // launch. A build with its own introduction pictures gets those, as on the phone.
  registry.registerScreen("TutorialViewController", []() -> std::shared_ptr<platform::ViewController> {
    if (TutorialViewController::doesTutorialExist()) return TutorialViewController::initWithCustomTutorial();
    return TutorialViewController::create();
  });
  auto& seams = KTRouterSeams::shared();
  if (!seams.attemptToLaunchGooglePlusNativeURL)
    seams.attemptToLaunchGooglePlusNativeURL = &WebViewController::attemptToLaunchGooglePlusNativeURL;
}

}  // namespace kestroval
