/*
 * Waits for the outcome of a sign-in screen through two notification observers, one for a
 * completed login and one for the screen going away. Both lead to end, which drops the observers
 * and passes the result to the stored callback; cancel drops them silently.
 */
#include "app/SignInGate.h"

#include "app/KTAppManager.h"
#include "app/screens/ModalNavigationViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/NavigationController.h"
#include "service/KTUserSessionManager.h"

namespace kestroval {

std::shared_ptr<SignInGate> SignInGate::open(Ended ended) {
  std::shared_ptr<SignInGate> gate(new SignInGate());
  gate->ended_ = std::move(ended);
  std::weak_ptr<SignInGate> weak = gate;
  auto& center = platform::NotificationCenter::defaultCenter();
  // Registered before the screen is shown, so a login during the presentation is heard too. The
  // capture is weak because the gate holds this observer: a strong one would keep the gate alive
  // after its caller let it go.
  gate->signedIn_ = center.addObserver(kKTUserLoggedInNotification, nullptr, [weak](const platform::Notification&) {
    if (auto self = weak.lock()) self->end(true);
  });
  auto& manager = KTAppManager::sharedManager();
  manager.showLoginViewOfTypeWithError("SignInViewType", false);
  auto main = manager.navigationController();
  auto presented = main ? main->presentedViewController() : nullptr;
  if (!presented) {
    // The callback runs here before open has returned, so the caller does not hold the gate yet.
    gate->end(false);
    return gate;
  }
  // The cast to void yields the address of the whole object, whichever base class the pointer has,
  // so it can be compared with the notification's sender by identity.
  const void* screen = dynamic_cast<const void*>(presented.get());
  gate->closed_ = center.addObserver(ModalNavigationViewController::kModalViewWillDisappearNotification, nullptr,
                                     [weak, screen](const platform::Notification& n) {
                                       auto self = weak.lock();
                                       if (!self || n.sender != screen) return;
                                       // A screen closing after a sign-in: the signed-in notice reports.
                                       if (KTUserSessionManager::sharedManager().doesUserExist()) return;
                                       self->end(false);
                                     });
  return gate;
}

void SignInGate::cancel() {
  signedIn_.reset();
  closed_.reset();
  ended_ = nullptr;
}

void SignInGate::end(bool signedIn) {
  // The callback may release the caller's last reference to the gate, so this one keeps it alive
  // until end returns. The callback is moved out before cancel clears it, and a second end finds
  // none to run.
  auto keep = shared_from_this();
  auto ended = std::move(ended_);
  cancel();
  if (ended) ended(signedIn);
}

}  // namespace kestroval
