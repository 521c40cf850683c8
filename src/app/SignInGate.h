#pragma once
// A flow that needs a signed-in person shows the sign-in screen through the gate and hears once how it
// went: signed in there, or the screen went away first. Either way the gate stops listening, so a later,
// unrelated sign-in never resumes a flow that was given up. Main thread only.
#include <functional>
#include <memory>

namespace kestroval {

class SignInGate : public std::enable_shared_from_this<SignInGate> {
 public:
  using Ended = std::function<void(bool signedIn)>;

  // Shows the sign-in screen (or keeps the one already up) and watches it. The caller keeps the gate;
  // letting it go ends the watch without a report. When no sign-in screen can be shown, ended(false)
  // runs at once.
  static std::shared_ptr<SignInGate> open(Ended ended);

  // Stops watching without a report.
  void cancel();
  bool isOpen() const { return signedIn_ != nullptr; }

 private:
  SignInGate() = default;
  void end(bool signedIn);

  Ended ended_;
  std::shared_ptr<void> signedIn_;
  std::shared_ptr<void> closed_;
};

}  // namespace kestroval
