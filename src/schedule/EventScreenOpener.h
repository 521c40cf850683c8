#pragma once
// Opens an event's page from a schedule list: the screen registered as "EventViewController", given
// {"id": the event id}, pushed animated. A build without that screen says so (the module-not-supported
// alert) and pushes nothing.
#include <memory>

namespace platform {
class NavigationController;
}

namespace kestroval {

struct EventScreenOpener {
  static constexpr const char* kClassName = "EventViewController";
  // False when the build has no event page.
  static bool openEvent(int eventId, const std::shared_ptr<platform::NavigationController>& nav);
};

}  // namespace kestroval
