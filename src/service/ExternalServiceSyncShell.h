#pragma once
// What the outside-planner sync asks of the screens: toasts, its alerts (the account form, the sign-in
// request and the error alerts), the sign-in screen and the last-synced time text. The screens fill the
// slots at start-up; an empty slot skips its step.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"

namespace kestroval {

struct ExternalServiceAlert {
  enum class Kind { AccountForm, SignInRequired, Error };
  Kind kind = Kind::Error;
  std::string title;  // every text is final (already localised)
  std::string message;
  std::string cancelButton;  // index 0 when not empty
  std::vector<std::string> otherButtons;
  bool loginAndPassword = false;
  std::string loginPlaceholder;
  std::string passwordPlaceholder;
};

struct ExternalServiceSyncShell {
  static ExternalServiceSyncShell& shared();

  std::function<void(const std::string& text)> showToast;
  // Shows the alert; the screens answer a button through the manager's alertViewClickedButtonAtIndex.
  std::function<void(const ExternalServiceAlert& alert)> showAlert;
  // Presents the sign-in screen; ended runs once, with true when the user signed in there and false
  // when the screen closed first.
  std::function<void(std::function<void(bool signedIn)> ended)> presentSignIn;
  // The completion moment in the last-synced form, in the device's time zone.
  std::function<std::string(platform::Date date)> lastSyncedText;

  void reset() { *this = ExternalServiceSyncShell(); }
};

}  // namespace kestroval
