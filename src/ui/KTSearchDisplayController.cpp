#include "ui/KTSearchDisplayController.h"

#include "platform/kit/NavigationController.h"
#include "platform/kit/Screen.h"
#include "platform/kit/ViewController.h"
#include "ui/BorrowedNavigationBar.h"

namespace kestroval {

std::shared_ptr<KTSearchDisplayController> KTSearchDisplayController::create(
    std::shared_ptr<platform::SearchBar> searchBar, std::shared_ptr<platform::ViewController> contents) {
  struct Made : KTSearchDisplayController {
    Made(std::shared_ptr<platform::SearchBar> b, std::shared_ptr<platform::ViewController> c)
        : KTSearchDisplayController(std::move(b), std::move(c)) {}
  };
  auto made = std::make_shared<Made>(std::move(searchBar), std::move(contents));
  made->listenToSearchBar();
  return made;
}

void KTSearchDisplayController::setActiveAnimated(bool active, bool animated) {
  if (platform::Screen::mainScreen().idiom() != platform::UserInterfaceIdiom::Pad) {
    SearchDisplayController::setActiveAnimated(active, animated);
    return;
  }
  if (active == isActive()) return;
  auto contents = searchContentsController();
  // The platform's activation leaves a bar that it finds hidden alone: hidden around it, the bar stays as
  // it was found.
  BorrowedNavigationBar bar;
  bar.hide(contents ? contents->navigationController() : nullptr, false);
  SearchDisplayController::setActiveAnimated(active, animated);
  bar.giveBack(false);
  if (auto bar = searchBar()) {
    if (active) bar->becomeFirstResponder();
    else bar->resignFirstResponder();
  }
}

}  // namespace kestroval
