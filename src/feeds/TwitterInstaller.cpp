#include "feeds/TwitterInstaller.h"

#include "app/routing/KTScreenRegistry.h"
#include "feeds/twitter/KTTwitterHelper.h"
#include "feeds/twitter/ShareViewController.h"
#include "feeds/twitter/TwitterViewController.h"
#include "home/share/ShareSheetSeams.h"
#include "library/AboutScreenSeams.h"
#include "platform/foundation/SlotFill.h"

namespace kestroval {

void installTwitter() {
  auto& registry = KTScreenRegistry::sharedRegistry();
  registry.registerScreen(TwitterViewController::kClassName, [] { return TwitterViewController::create(); });
  registry.registerScreen(ShareViewController::kClassName, [] { return ShareViewController::create(); });
  // Without the device's own Twitter sheet, the drawer's share sheet and the about screen hand over to a
  // Twitter application or the web.
  platform::fillSlot(ShareSheetSeams::shared().composeExternalTweetWithInitialText,
                     &KTTwitterHelper::composeExternalTweetWithInitialText);
  platform::fillSlot(AboutScreenSeams::shared().followUserOnTwitter, &KTTwitterHelper::followUserOnTwitter);
}

}  // namespace kestroval
