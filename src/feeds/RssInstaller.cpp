#include "feeds/RssInstaller.h"

#include "app/routing/KTScreenRegistry.h"
#include "feeds/rss/RssViewController.h"

namespace kestroval {

void installRss() {
  auto& registry = KTScreenRegistry::sharedRegistry();
  registry.registerScreen("RssViewController", [] { return RssViewController::create(); });
}

}  // namespace kestroval
