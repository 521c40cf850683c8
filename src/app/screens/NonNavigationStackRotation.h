#pragma once
// Rotation for screens and views outside a navigation stack: a registered controller hears the rotation
// notices the module screens post as its own rotation calls, with the orientation (and duration) posted.
#include <memory>

namespace platform {
class ViewController;
}

namespace kestroval {

struct NonNavigationStackRotation {
  static void registerForNonRootRotationNotifications(const std::shared_ptr<platform::ViewController>& controller);
  static void unregisterForNonRootRotationNotifications(const platform::ViewController& controller);
};

}  // namespace kestroval
