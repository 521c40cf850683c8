#pragma once
// The screens a person sees now, by their controllers' class names ("GuideSelectViewController"): the
// windows' root controllers and, inside them, the shown child of each container and whatever each
// presents, while their views are in a shown window. Main thread only.
#include <string>
#include <vector>

namespace platform {
class ViewController;
}

namespace kestroval {

class VisibleScreens {
 public:
  static std::vector<std::string> names();
  static bool isShowing(const std::string& name);
  // A controller's class name without its namespace.
  static std::string classNameOf(const platform::ViewController& controller);
};

}  // namespace kestroval
