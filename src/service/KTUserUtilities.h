#pragma once
// Helpers for account calls. errorResponseBlock wraps a failure block so that an expired session (HTTP
// 401 with body code 3) signs the user out locally instead of reaching the caller.
#include <functional>
#include <optional>
#include <string>

#include "service/HTTPRequestOperation.h"

namespace kestroval {

class KTUserUtilities {
 public:
  static HTTPFailureBlock errorResponseBlock(HTTPFailureBlock block);
  // The "message" of a failed reply's JSON body ("" when the body has none); none when the reply had no body.
  static std::optional<std::string> serviceFailureMessage(const platform::Error& error);

  // Input checks and display helpers of the account screens.
  static bool isValidEmail(const std::string& email);
  static bool isValidPassword(const std::string& password);
  static bool isValidUserName(const std::string& name);
  static std::string profilePlaceholderForGender(const std::string& gender);
  static std::string getFullNameForFirstNameLastName(const std::optional<std::string>& firstName,
                                                     const std::optional<std::string>& lastName);
  // A new UUID, 36 upper-case characters with "-" (ids made on the device).
  static std::string generateGUID();

  // Filled by the application shell and the user session when they exist.
  struct SessionHooks {
    std::function<void()> hideHud;
    std::function<bool()> hasCurrentUser;
    std::function<void()> completeUserLogout;
  };
  static void setSessionHooks(SessionHooks hooks);
};

}  // namespace kestroval
