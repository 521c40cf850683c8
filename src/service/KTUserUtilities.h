#pragma once
// Helpers for account calls. errorResponseBlock wraps a failure block so that an expired session (HTTP
// 401 with body code 3) signs the user out locally instead of reaching the caller.
#include <functional>

#include "service/HTTPRequestOperation.h"

namespace kestroval {

class KTUserUtilities {
 public:
  static HTTPFailureBlock errorResponseBlock(HTTPFailureBlock block);

  // Filled by the application shell and the user session when they exist.
  struct SessionHooks {
    std::function<void()> hideHud;
    std::function<bool()> hasCurrentUser;
    std::function<void()> completeUserLogout;
  };
  static void setSessionHooks(SessionHooks hooks);
};

}  // namespace kestroval
