/*
 * Maps class names to screen factories and remembers, by run-time type, the name a made screen was
 * built under, so that a screen in hand leads back to a name that makes it again.
 */
#include "app/routing/KTScreenRegistry.h"

#include "platform/foundation/SharedSlot.h"
#include "platform/kit/ViewController.h"

namespace kestroval {

KTScreenRegistry& KTScreenRegistry::sharedRegistry() {
  static platform::SharedSlot<KTScreenRegistry> slot([] { return std::make_shared<KTScreenRegistry>(); });
  return slot.get();
}

void KTScreenRegistry::registerScreen(const std::string& className, Factory factory) {
  // An empty factory is ignored and leaves an earlier registration in place.
  if (factory) factories_[className] = std::move(factory);
}

bool KTScreenRegistry::hasScreen(const std::string& className) const { return factories_.count(className) > 0; }

std::shared_ptr<platform::ViewController> KTScreenRegistry::makeScreen(const std::string& className) const {
  auto it = factories_.find(className);
  if (it == factories_.end()) return nullptr;
  auto screen = it->second();
  if (screen) {
    const auto& made = *screen;
    // Two names whose factories make the same class share one entry, so the name used last wins.
    madeClasses_[std::type_index(typeid(made))] = className;
  }
  return screen;
}

std::optional<std::string> KTScreenRegistry::classNameOf(const platform::ViewController& screen) const {
  auto it = madeClasses_.find(std::type_index(typeid(screen)));
  if (it == madeClasses_.end()) return std::nullopt;
  return it->second;
}

}  // namespace kestroval
