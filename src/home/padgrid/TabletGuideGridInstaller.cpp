/*
 * Wraps the app's root-screen factory so that a tablet gets the guide grid and other devices get
 * whatever the earlier factory makes.
 */
#include "home/padgrid/TabletGuideGridInstaller.h"

#include "app/KTAppShellParts.h"
#include "app/routing/KTScreenRegistry.h"
#include "home/padgrid/GuideSelectViewController_iPad.h"
#include "platform/kit/Application.h"

namespace kestroval {

void installTabletGuideGrid() {
  auto& makeRoot = KTAppShellParts::shared().makeRootViewController;
  // Copied before makeRoot is overwritten: the lambda needs the earlier factory, and reading
  // makeRoot later would call itself.
  auto phoneRoot = makeRoot;
  makeRoot = [phoneRoot]() -> KTAppShellParts::Controller {
    if (platform::Application::sharedApplication().userInterfaceIdiom() == platform::UserInterfaceIdiom::Pad) {
      return GuideSelectViewController_iPad::create();
    }
    return phoneRoot ? phoneRoot() : nullptr;
  };
  KTScreenRegistry::sharedRegistry().registerScreen("GuideSelectViewController_iPad",
                                                    [] { return GuideSelectViewController_iPad::create(); });
}

}  // namespace kestroval
