#pragma once
// Interface files by name: each name maps to a function that builds the view tree and names its outlets.
// Code that loads a layout by name ("KTSwitch", a cell's layout) gets a fresh tree each time, with
// awakeFromNib called on every view of it once the whole tree exists.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/kit/View.h"

namespace platform {

struct LoadedInterface {
  std::vector<std::shared_ptr<View>> topLevelObjects;
  std::map<std::string, std::shared_ptr<View>> outlets;

  std::shared_ptr<View> firstObject() const { return topLevelObjects.empty() ? nullptr : topLevelObjects.front(); }
  // The outlet of that name as the expected class (null when missing or of another class).
  template <class T>
  std::shared_ptr<T> outlet(const std::string& name) const {
    auto it = outlets.find(name);
    return it == outlets.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second);
  }
};

class InterfaceRegistry {
 public:
  using Factory = std::function<LoadedInterface()>;
  static InterfaceRegistry& shared();

  // Replaces any layout of the same name.
  void registerInterface(const std::string& name, Factory factory);
  void unregisterInterface(const std::string& name);
  bool hasInterface(const std::string& name) const;
  std::vector<std::string> interfaceNames() const;
  // Builds the named layout; none when the name is unknown.
  std::optional<LoadedInterface> loadInterfaceNamed(const std::string& name) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, Factory> factories_;
};

}  // namespace platform
