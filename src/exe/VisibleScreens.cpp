/*
 * Finds which controllers can be seen now and gives their bare class names. names() walks the
 * controller tree of each window that is not hidden, parents before children and presented
 * controllers last. Nothing is cached, so isShowing() makes the walk again at each call.
 */
#include "exe/VisibleScreens.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/kit/Application.h"
#include "platform/kit/View.h"
#include "platform/kit/ViewController.h"
#include "platform/kit/Window.h"

namespace kestroval {

namespace {

bool isShownInWindow(platform::ViewController& controller) {
  // Asked first, so view() is only called on a controller whose view is loaded.
  if (!controller.isViewLoaded()) return false;
  auto view = controller.view();
  auto window = view->window();
  if (!window) return false;
  // One hidden or nearly clear ancestor hides the view; alphas are compared singly, not
  // multiplied.
  for (auto v = view; v; v = v->superview())
    if (v->isHidden() || v->alpha() <= 0.01) return false;
  return view->convertRectToView(view->bounds(), nullptr).intersects(window->bounds());
}

void collect(const std::shared_ptr<platform::ViewController>& controller, std::vector<std::string>& names) {
  if (!controller) return;
  if (isShownInWindow(*controller)) names.push_back(VisibleScreens::classNameOf(*controller));
  // Children are visited even when their parent is not shown.
  for (const auto& child : controller->childViewControllersForAppearance()) collect(child, names);
  collect(controller->presentedViewController(), names);
}

}  // namespace

std::string VisibleScreens::classNameOf(const platform::ViewController& controller) {
  const char* mangled = typeid(controller).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  // The demangler allocates its result with malloc(); freeing null after a failure does nothing.
  std::free(demangled);
  // A controller made through a wrapper type (make<T>) is named after T.
  if (auto open = name.find("make<"); open != std::string::npos) {
    // Must come before the namespace is cut: "make<app::MapScreen, int>" gives "app::MapScreen"
    // here, then "MapScreen" below.
    auto close = name.find_first_of(",>", open);
    name = name.substr(open + 5, close - open - 5);
  }
  if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
  return name;
}

std::vector<std::string> VisibleScreens::names() {
  std::vector<std::string> names;
  for (const auto& window : platform::Application::sharedApplication().windows()) {
    if (window->isHidden()) continue;
    collect(window->rootViewController(), names);
  }
  return names;
}

bool VisibleScreens::isShowing(const std::string& name) {
  auto shown = names();
  return std::find(shown.begin(), shown.end(), name) != shown.end();
}

}  // namespace kestroval
