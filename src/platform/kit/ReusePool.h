#pragma once
// Views kept for reuse by identifier: a list asks for one, gets a parked one (after prepareForReuse) or
// a new one from the factory registered for the identifier, and parks views that scroll out of sight.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

template <class V>
class ReusePool {
 public:
  using Factory = std::function<std::shared_ptr<V>(const std::string& identifier)>;

  void registerFactory(const std::string& identifier, Factory factory) { factories_[identifier] = std::move(factory); }
  bool isRegistered(const std::string& identifier) const { return factories_.count(identifier) > 0; }
  // A parked view, else a new one; none for an identifier that has neither.
  std::shared_ptr<V> dequeue(const std::string& identifier) {
    auto& parked = parked_[identifier];
    if (!parked.empty()) {
      auto view = parked.back();
      parked.pop_back();
      view->prepareForReuse();
      return view;
    }
    auto it = factories_.find(identifier);
    return it == factories_.end() ? nullptr : it->second(identifier);
  }
  void park(const std::string& identifier, std::shared_ptr<V> view) {
    if (!identifier.empty() && view) parked_[identifier].push_back(std::move(view));
  }
  size_t parkedCount(const std::string& identifier) const {
    auto it = parked_.find(identifier);
    return it == parked_.end() ? 0 : it->second.size();
  }

 private:
  std::map<std::string, Factory> factories_;
  std::map<std::string, std::vector<std::shared_ptr<V>>> parked_;
};

}  // namespace platform
