/*
 * Passes posted rotation notices on to controllers as the rotation calls they would otherwise get.
 * Registering adds three observers to the default centre, one per notice, and keeps their tokens
 * in one table shared by the whole program and keyed by the controller's address. Each observer
 * reads the orientation, and for two of them the duration, from the notice; unregistering erases
 * the entry and its tokens.
 */
#include "app/screens/NonNavigationStackRotation.h"

#include <nlohmann/json.hpp>
#include <map>
#include <vector>

#include "app/screens/ModularViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SharedSlot.h"

namespace kestroval {

namespace {

using Tokens = std::vector<std::shared_ptr<platform::NotificationCenter::Token>>;

// The observers of each registered controller.
struct Registrations {
  std::map<const platform::ViewController*, Tokens> byController;
};

Registrations& registrations() {
  static platform::SharedSlot<Registrations> slot;
  return slot.get();
}

// A notice without an integer "orientation" reads as 0: {"orientation": 3} gives 3,
// {"orientation": "3"} gives 0. The number is cast without a range check, so posters must send a
// value of the enum.
platform::InterfaceOrientation orientationIn(const platform::Notification& n) {
  const auto& info = n.userInfo();
  int value = info.is_object() && info.contains("orientation") && info["orientation"].is_number_integer()
                  ? info["orientation"].get<int>()
                  : 0;
  return static_cast<platform::InterfaceOrientation>(value);
}

double durationIn(const platform::Notification& n) {
  const auto& info = n.userInfo();
  return info.is_object() && info.contains("duration") && info["duration"].is_number() ? info["duration"].get<double>() : 0;
}

}  // namespace

void NonNavigationStackRotation::registerForNonRootRotationNotifications(
    const std::shared_ptr<platform::ViewController>& controller) {
  if (!controller) return;
  auto& center = platform::NotificationCenter::defaultCenter();
  // Weak, so a registration doesn't keep the controller alive; a notice that comes after its end
  // does nothing.
  std::weak_ptr<platform::ViewController> weak = controller;
  Tokens tokens;
  tokens.push_back(center.addObserver(ModularViewController::kDidRotateNotification, nullptr, [weak](const auto& n) {
    if (auto c = weak.lock()) c->didRotateFromInterfaceOrientation(orientationIn(n));
  }));
  tokens.push_back(center.addObserver(ModularViewController::kWillRotateNotification, nullptr, [weak](const auto& n) {
    if (auto c = weak.lock()) c->willRotateToInterfaceOrientationDuration(orientationIn(n), durationIn(n));
  }));
  tokens.push_back(
      center.addObserver(ModularViewController::kWillAnimateRotationNotification, nullptr, [weak](const auto& n) {
        if (auto c = weak.lock()) c->willAnimateRotationToInterfaceOrientationDuration(orientationIn(n), durationIn(n));
      }));
  // Registering again replaces the controller's earlier tokens, so the table holds one set per
  // controller.
  registrations().byController[controller.get()] = std::move(tokens);
}

void NonNavigationStackRotation::unregisterForNonRootRotationNotifications(const platform::ViewController& controller) {
  registrations().byController.erase(&controller);
}

}  // namespace kestroval
