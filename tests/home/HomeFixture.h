#pragma once
// A phone main stack with the router and the home installed, and an installed guide "expo" (id 7) whose
// home menu the case fills before opening it.
#include <memory>
#include <string>

#include "app/routing/RouterFixture.h"
#include "home/HomeInstaller.h"
#include "home/MenuItemButton.h"
#include "home/MenuItemOrganizer.h"
#include "home/MenuViewController.h"
#include "platform/kit/DocumentInteractionController.h"
#include "support/GuideFixture.h"
#include "support/InstalledGuide.h"

namespace hometest {

class HomeFixture : public apptest::RouterFixture {
 protected:
  HomeFixture() : builder(support::installedGuide("expo", 7, "Expo")) {
    kestroval::installHome();
  }
  ~HomeFixture() override { platform::DocumentInteractionController::resetForTesting(); }

  void openGuide() {
    builder.write();
    guide.openInstalledGuide("expo", 7);
  }
  // The home pushed on the main stack and laid out once.
  std::shared_ptr<kestroval::MenuViewController> showHome() {
    auto home = std::make_shared<kestroval::MenuViewController>();
    main->pushViewControllerAnimated(home, false);
    window->layoutIfNeeded();
    home->view()->layoutIfNeeded();
    return home;
  }
  static std::shared_ptr<kestroval::MenuItemButton> iconNamed(const kestroval::MenuViewController& home,
                                                              const std::string& caption) {
    for (const auto& icon : home.menuItemOrganizer()->menuItemsArray())
      if (icon->menuItemAR() && icon->menuItemAR()->name == caption) return icon;
    return nullptr;
  }

  support::GuideBuilder builder;
  support::GuideFixture guide;
};

}  // namespace hometest
