#pragma once
// A tablet with the home installed (the tablet shell with it), the installed guide "expo" (id 7) of
// HomeFixture, and its information page registered as a test screen. showSplitView makes a split view
// through the application manager's slot and pushes it, as the tablet's guide grid does.
#include <memory>

#include "app/KTAppManager.h"
#include "app/KTAppShellParts.h"
#include "home/HomeFixture.h"
#include "home/tablet/LeftMenuViewController.h"
#include "home/tablet/SplitViewController.h"

namespace hometest {

class TabletShellFixture : public HomeFixture {
 protected:
  TabletShellFixture() {
    switchToTablet();
    kestroval::KTScreenRegistry::sharedRegistry().registerScreen(
        "PoiViewController", [] { return std::make_shared<apptest::TestScreen>("PoiViewController"); });
  }

  std::shared_ptr<kestroval::SplitViewController> showSplitView() {
    auto split = std::dynamic_pointer_cast<kestroval::SplitViewController>(
        kestroval::KTAppShellParts::shared().makeSplitViewController());
    kestroval::KTAppManager::sharedManager().setSplitViewController(split);
    main->pushViewControllerAnimated(split, false);
    window->layoutIfNeeded();
    return split;
  }
  static std::shared_ptr<kestroval::LeftMenuViewController> topMenu(kestroval::SplitViewController& split) {
    return std::dynamic_pointer_cast<kestroval::LeftMenuViewController>(
        split.leftNavigationController()->topViewController());
  }
  static std::shared_ptr<apptest::TestScreen> rightTop(kestroval::SplitViewController& split) {
    return std::dynamic_pointer_cast<apptest::TestScreen>(split.rightNavigationController()->topViewController());
  }
};

}  // namespace hometest
