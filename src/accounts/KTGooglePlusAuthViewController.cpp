/*
 * Gives the authorisation screen a pop block that is used up on its first run. viewDidLoad sets
 * the block, and popView, reached through the base class's closeThen, runs it to dismiss the
 * screen, or pops the navigation stack when there is no block.
 */
#include "accounts/KTGooglePlusAuthViewController.h"

#include "platform/kit/NavigationController.h"
#include "platform/kit/View.h"

namespace kestroval {

std::shared_ptr<KTGooglePlusAuthViewController> KTGooglePlusAuthViewController::create(std::string url,
                                                                                       ShouldStart shouldStart,
                                                                                       std::function<void()> closedByUser) {
  return make<KTGooglePlusAuthViewController>(std::move(url), std::move(shouldStart), std::move(closedByUser));
}

void KTGooglePlusAuthViewController::viewDidLoad() {
  AuthorizationWebScreen::viewDidLoad();
  std::weak_ptr<KTGooglePlusAuthViewController> weak =
      std::static_pointer_cast<KTGooglePlusAuthViewController>(shared_from_this());
  // The screen stores this block itself, so a strong capture would keep the screen alive for good.
  popBlock_ = [weak] {
    if (auto self = weak.lock()) self->dismiss();
  };
}

void KTGooglePlusAuthViewController::popView() {
  auto navigation = navigationController();
  if (!popBlock_ && (!navigation || navigation->topViewController().get() != this)) return;
  if (!isViewLoaded() || view()->isHidden()) return;
  didDismissSelf_ = true;
  if (popBlock_) {
    // Emptied before it runs, so a popView call made during the dismissal can't run the block
    // again.
    auto block = std::move(popBlock_);
    popBlock_ = nullptr;
    block();
  } else {
    navigation->popViewControllerAnimated(true);
  }
}

}  // namespace kestroval
