/*
 * Builds the event screen from its registered class name, hands it the event id and pushes it on
 * the given controller.
 */
#include "schedule/EventScreenOpener.h"

#include <string>

#include "app/routing/KTScreenRegistry.h"
#include "app/routing/KTURLManager.h"
#include "app/screens/ModularViewController.h"
#include "platform/kit/NavigationController.h"

namespace kestroval {

bool EventScreenOpener::openEvent(int eventId, const std::shared_ptr<platform::NavigationController>& nav) {
  auto screen = KTScreenRegistry::sharedRegistry().makeScreen(kClassName);
  if (!screen) {
    KTURLManager::alertModuleNotSupported();
    return false;
  }
  // A registered screen of another type is still pushed, just without the id.
  if (auto modular = std::dynamic_pointer_cast<ModularViewController>(screen))
    modular->setupWithParameters({{"id", std::to_string(eventId)}});
  // The result tells whether the screen could be made, so a null nav still gives true.
  if (nav) nav->pushViewControllerAnimated(screen, true);
  return true;
}

}  // namespace kestroval
