#pragma once
// The Google web sign-in view: Google's authorisation page in the app's web view, in a modal container of
// its own over the sign-in (or settings) modal, with DONE on the right. When the sign-in flow ends (its
// redirect caught) the view goes through its pop block, which dismisses it; DONE closes it as the user's
// own choice, which the flow answers as "closed".
#include <functional>
#include <memory>
#include <string>

#include "accounts/AuthorizationWebScreen.h"

namespace kestroval {

class KTGooglePlusAuthViewController : public AuthorizationWebScreen {
 public:
  static std::shared_ptr<KTGooglePlusAuthViewController> create(std::string url, ShouldStart shouldStart,
                                                                 std::function<void()> closedByUser);

  void viewDidLoad() override;
  void popView() override;
  // Set when the view took itself away at the end of the flow (not the user's closing).
  bool didDismissSelf() const { return didDismissSelf_; }

 private:
  friend class AuthorizationWebScreen;
  KTGooglePlusAuthViewController() = default;
  std::function<void()> popBlock_;
  bool didDismissSelf_ = false;
};

}  // namespace kestroval
