#pragma once
// The system-account picker with Twitter reverse authentication: picks the device's Twitter account and
// answers with a token and token secret for this application, or an error by code.
#include <functional>
#include <string>

#include "platform/foundation/Error.h"

namespace platform {

inline constexpr int kTwitterNoAccountsError = 104;
inline constexpr int kTwitterPickerCancelledError = 105;
inline constexpr int kTwitterAccessDeniedError = 106;

struct TwitterCredentials {
  std::string oauthToken;
  std::string oauthTokenSecret;
};

class TwitterReverseAuthClient {
 public:
  using Handler = std::function<void(const TwitterCredentials* credentials, const Error* error)>;
  virtual ~TwitterReverseAuthClient() = default;
  virtual void authenticate(const std::string& consumerKey, const std::string& consumerSecret, Handler handler) = 0;
};

}  // namespace platform
