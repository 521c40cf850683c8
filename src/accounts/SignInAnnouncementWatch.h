#pragma once
// What a screen that reports a sign-in keeps: while started, the sign-in announcement ("KTUserLoggedIn")
// runs its block. The screen starts it when it appears and stops it when it disappears or closes, so only
// the visible screen of an account modal reacts.
#include <functional>
#include <memory>

namespace kestroval {

class SignInAnnouncementWatch {
 public:
  void start(std::function<void()> onSignIn);
  void stop() { token_.reset(); }
  bool isWatching() const { return token_ != nullptr; }

 private:
  std::shared_ptr<void> token_;
};

}  // namespace kestroval
