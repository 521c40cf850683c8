/*
 * Registers the about screen's factory in two places, the screen registry under its class name and
 * the guide library's opening slot; each call makes a new screen.
 */
#include "library/AboutScreenRegistration.h"

#include "app/routing/KTScreenRegistry.h"
#include "library/AboutViewController.h"
#include "library/GuideOpeningSeams.h"
#include "platform/foundation/SlotFill.h"

namespace kestroval {

void registerAboutScreen() {
  KTScreenRegistry::sharedRegistry().registerScreen("AboutViewController", [] { return AboutViewController::create(); });
  platform::fillSlot(GuideOpeningSeams::shared().makeAboutViewController,
                     []() -> GuideOpeningSeams::Controller { return AboutViewController::create(); });
}

}  // namespace kestroval
