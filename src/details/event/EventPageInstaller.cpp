/*
 * Registers two factories for the event page, one under its class name and one that takes an
 * event; no page is created until a factory is called, so installation must come before the first
 * use.
 */
#include "details/event/EventPageInstaller.h"

#include "app/routing/KTScreenRegistry.h"
#include "details/event/EventViewController.h"
#include "home/search/GuideSearchResultScreens.h"

namespace kestroval {

void installEventPage() {
  KTScreenRegistry::sharedRegistry().registerScreen(EventViewController::kClassName,
                                                    [] { return EventViewController::create(); });
  GuideSearchResultScreens::shared().makeEventScreen = [](const Event& event) -> std::shared_ptr<platform::ViewController> {
    return EventViewController::initWithEventParentEventIndexPath(event);
  };
}

}  // namespace kestroval
