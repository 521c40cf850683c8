#include "library/GuideStorePresentation.h"

#include "library/GuideOpeningSeams.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/kit/ViewController.h"

namespace kestroval {

namespace {

constexpr double kRedeemSidePresentationDelay = 0.4;

std::shared_ptr<platform::ViewController> makeGuideStoreContainer() {
  auto& make = GuideOpeningSeams::shared().makeStoreNavigationController;
  return make ? make() : nullptr;
}

// Presents the catalog; while the catalog shown before is still sliding away (the one a guide was just
// picked in), the new one waits for it to go instead of the tap being lost.
void presentWhenThePreviousHasGone(const std::weak_ptr<platform::ViewController>& presenter,
                                   const std::shared_ptr<platform::ViewController>& store, bool animated, int triesLeft) {
  auto self = presenter.lock();
  if (!self) return;
  auto previous = self->presentedViewController();
  if (previous && previous->isBeingDismissed() && triesLeft > 0) {
    platform::dispatchMainAfter(platform::ViewController::kModalTransitionDuration / 4, [presenter, store, animated, triesLeft] {
      presentWhenThePreviousHasGone(presenter, store, animated, triesLeft - 1);
    });
    return;
  }
  self->setModalTransitionStyle(platform::ModalTransitionStyle::CoverVertical);
  self->presentViewControllerAnimatedCompletion(store, animated);
}

}  // namespace

std::shared_ptr<platform::ViewController> presentGuideStore(platform::ViewController& presenter, bool animated) {
  auto store = makeGuideStoreContainer();
  if (!store) {
    KT_LOG("no catalog to show");
    return nullptr;
  }
  // A dismissal never lasts longer than its transition: a few looks are enough.
  constexpr int kLooks = 8;
  presentWhenThePreviousHasGone(presenter.shared_from_this(), store, animated, kLooks);
  return store;
}

std::shared_ptr<platform::ViewController> presentGuideStoreRedeemSide(platform::ViewController& presenter, bool animated) {
  auto store = makeGuideStoreContainer();
  if (!store) {
    KT_LOG("no catalog for the redeem code");
    return nullptr;
  }
  std::weak_ptr<platform::ViewController> weak = presenter.shared_from_this();
  platform::dispatchMainAfter(kRedeemSidePresentationDelay, [weak, store, animated] {
    auto self = weak.lock();
    if (!self) return;
    self->presentViewControllerAnimatedCompletion(store, animated, [store] {
      if (auto& flip = GuideOpeningSeams::shared().flipOpenRedeemSide) flip(store);
    });
  });
  return store;
}

}  // namespace kestroval
