#pragma once
// The LinkedIn OAuth 2 sign-in: the authorisation page with the application's client id, redirect address,
// requested access and a state made at random for each attempt; the redirect is caught, its state checked,
// and the code exchanged for an access token by POST to the token endpoint. Answers on the main thread.
// The client secret is only sent to the token endpoint, never logged.
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/social/AuthorizationPage.h"

namespace platform {

struct LinkedInApplication {
  std::string redirectURL;
  std::string clientID;
  std::string clientSecret;
  std::string grantedAccess;
  std::string authorizationURL;
  std::string tokenURL;
};

inline constexpr const char* kLinkedInErrorDomain = "LinkedInOAuth2";

class LinkedInOAuth2Client : public std::enable_shared_from_this<LinkedInOAuth2Client> {
 public:
  LinkedInOAuth2Client(LinkedInApplication application, std::shared_ptr<AuthorizationPage> page);

  const LinkedInApplication& application() const { return application_; }
  // The state of the attempt in progress (empty before the first).
  const std::string& state() const { return state_; }

  void getAuthorizationCode(std::function<void(const std::string& code)> success, std::function<void()> cancel,
                            std::function<void(const Error&)> failure);
  // The token data ({"access_token", "expires_in"}) or the error.
  void getAccessToken(const std::string& code, std::function<void(const Value& tokenData)> success,
                      std::function<void(const Error&)> failure);

 private:
  std::string authorizationAddress() const;
  LinkedInApplication application_;
  std::shared_ptr<AuthorizationPage> page_;
  std::string state_;
};

}  // namespace platform
