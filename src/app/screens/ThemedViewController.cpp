/*
 * Runs theme and bar setup from the view callbacks: the theme once the view is loaded, the bar
 * before each appearance, with the base class first both times.
 */
#include "app/screens/ThemedViewController.h"

#include "app/screens/KTNavigationBar.h"
#include "platform/kit/Application.h"
#include "platform/kit/NavigationController.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

void ThemedViewController::applyTheme(const KTTheme&) {}

void ThemedViewController::applyTheme() {}

void ThemedViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  if (auto theme = KTThemeManager::sharedManager().currentTheme()) applyTheme(*theme);
  if (platform::Application::sharedApplication().systemMajorVersion() >= 7)
    setEdgesForExtendedLayout(platform::RectEdgeMask::None);
}

void ThemedViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // A screen outside a stack, or in one whose bar is of another class, skips this.
  if (auto nav = navigationController())
    if (auto bar = std::dynamic_pointer_cast<KTNavigationBar>(nav->navigationBar())) bar->setup();
}

}  // namespace kestroval
