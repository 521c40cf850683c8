/*
 * Wraps both makers of the home screen so that a home gets its pull-down search before the caller
 * receives it.
 */
#include "home/search/GuideSearchInstaller.h"

#include "app/routing/KTScreenRegistry.h"
#include "home/MenuViewController.h"
#include "home/search/GuideSearchContainerView.h"
#include "home/search/GuideSearchViewController.h"
#include "library/GuideOpeningSeams.h"

namespace kestroval {

namespace {

std::shared_ptr<platform::ViewController> withPullDownSearch(std::shared_ptr<platform::ViewController> screen) {
  // A null screen or another kind of controller fails the cast and is returned unchanged.
  if (auto home = std::dynamic_pointer_cast<MenuViewController>(screen)) GuideSearchContainerView::attachToHome(home);
  return screen;
}

}  // namespace

void installGuideSearch() {
  registerGuideSearchScreens();
  auto& homeSlot = GuideOpeningSeams::shared();
  // The lambda keeps a copy of the earlier maker, so it calls that one and not itself; an empty
  // slot stays empty.
  if (auto makeHome = homeSlot.makeMenuViewController) {
    homeSlot.makeMenuViewController = [makeHome](bool openingFromGuideSelect) {
      return withPullDownSearch(makeHome(openingFromGuideSelect));
    };
  }
  KTScreenRegistry::sharedRegistry().registerScreen(
      "MenuViewController", [] { return withPullDownSearch(std::make_shared<MenuViewController>()); });
}

}  // namespace kestroval
