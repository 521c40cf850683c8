#include "platform/kit/InterfaceRegistry.h"

#include "platform/foundation/Log.h"

namespace platform {

namespace {
void awake(View& view) {
  auto subs = view.subviews();
  for (auto& s : subs) awake(*s);
  view.awakeFromNib();
}
}  // namespace

InterfaceRegistry& InterfaceRegistry::shared() {
  static InterfaceRegistry registry;
  return registry;
}

void InterfaceRegistry::registerInterface(const std::string& name, Factory factory) {
  std::lock_guard lock(mutex_);
  factories_[name] = std::move(factory);
}

void InterfaceRegistry::unregisterInterface(const std::string& name) {
  std::lock_guard lock(mutex_);
  factories_.erase(name);
}

bool InterfaceRegistry::hasInterface(const std::string& name) const {
  std::lock_guard lock(mutex_);
  return factories_.count(name) > 0;
}

std::vector<std::string> InterfaceRegistry::interfaceNames() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  for (const auto& [name, f] : factories_) names.push_back(name);
  return names;
}

std::optional<LoadedInterface> InterfaceRegistry::loadInterfaceNamed(const std::string& name) const {
  Factory factory;
  {
    std::lock_guard lock(mutex_);
    auto it = factories_.find(name);
    if (it == factories_.end()) {
      KT_LOG("no interface named " + name);
      return std::nullopt;
    }
    factory = it->second;
  }
  LoadedInterface loaded = factory();
  for (auto& top : loaded.topLevelObjects)
    if (top) awake(*top);
  return loaded;
}

}  // namespace platform
