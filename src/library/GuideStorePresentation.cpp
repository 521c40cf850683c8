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

}  // namespace

std::shared_ptr<platform::ViewController> presentGuideStore(platform::ViewController& presenter, bool animated) {
  auto store = makeGuideStoreContainer();
  if (!store) {
    KT_LOG("no catalog to show");
    return nullptr;
  }
  presenter.setModalTransitionStyle(platform::ModalTransitionStyle::CoverVertical);
  presenter.presentViewControllerAnimatedCompletion(store, animated);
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
