#pragma once
// The screens a link may open, by class name. Only screens meant to be opened by a link are registered:
// a link names a module word, the router turns it into a class name, and a name that is not registered
// opens nothing, so no link can construct an arbitrary class.
#include <functional>
#include <map>
#include <optional>
#include <typeindex>
#include <memory>
#include <string>

namespace platform {
class ViewController;
}

namespace kestroval {

class KTScreenRegistry {
 public:
  using Factory = std::function<std::shared_ptr<platform::ViewController>()>;

  static KTScreenRegistry& sharedRegistry();

  // A later registration of the same name replaces the earlier one.
  void registerScreen(const std::string& className, Factory factory);
  bool hasScreen(const std::string& className) const;
  // A new screen of the class made with its plain initialiser; none for a name that is not registered.
  std::shared_ptr<platform::ViewController> makeScreen(const std::string& className) const;
  // The class name a screen made here was made under (so that it can be made afresh); none for a screen
  // of a class this registry has not made.
  std::optional<std::string> classNameOf(const platform::ViewController& screen) const;

 private:
  std::map<std::string, Factory> factories_;
  mutable std::map<std::type_index, std::string> madeClasses_;
};

}  // namespace kestroval
