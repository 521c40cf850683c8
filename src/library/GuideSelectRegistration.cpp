/*
 * Hooks the installed-guides list into the shell as its root screen and into the screen registry
 * under its name, through factories that make a new screen on each call.
 */
#include "library/GuideSelectRegistration.h"

#include "app/KTAppShellParts.h"
#include "app/routing/KTScreenRegistry.h"
#include "library/GuideSelectViewController.h"
#include "platform/kit/Application.h"

namespace kestroval {

void registerGuideSelectScreen() {
  KTAppShellParts::shared().makeRootViewController = []() -> KTAppShellParts::Controller {
    // The tablet lists its guides in a screen of its own.
    if (platform::Application::sharedApplication().userInterfaceIdiom() == platform::UserInterfaceIdiom::Pad) {
      return nullptr;
    }
    return GuideSelectViewController::create();
  };
  // This factory does not look at the device, unlike the root one.
  KTScreenRegistry::sharedRegistry().registerScreen("GuideSelectViewController",
                                                    [] { return GuideSelectViewController::create(); });
}

}  // namespace kestroval
