#pragma once
// An OAuth 2 sign-in by authorisation code, shown in an authorisation page: the page opens the
// provider's authorisation address with the application's client id, redirect address, the access asked
// for and a state made at random for each attempt; only a navigation to the redirect address itself is
// caught, its state checked, and the code exchanged for an access token by POST to the token endpoint.
// Answers on the main thread. The client secret is only sent to the token endpoint, never logged.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/social/AuthorizationPage.h"
#include "platform/social/OAuth2Application.h"

namespace platform {

class OAuth2CodeClient : public std::enable_shared_from_this<OAuth2CodeClient> {
 public:
  // Codes of the errors, in the client's error domain.
  enum ErrorCode {
    kNoPageError = 1,          // no page to show the authorisation in
    kProviderError = 2,        // the redirect carries the provider's "error" (its text is the description)
    kWrongStateError = 3,      // the redirect's state is not this attempt's
    kNoCodeError = 4,          // the redirect carries no code
    kNoTokenError = 5,         // the token reply is not a token
    kTokenRequestError = 6,    // the token endpoint refused (its status and body in the error)
    kNotConfiguredError = 7,   // the application has no client id, redirect or authorisation address
  };

  // `cancelErrors`: the provider's error texts that mean the user declined; they answer as a cancel.
  OAuth2CodeClient(OAuth2Application application, std::shared_ptr<AuthorizationPage> page, std::string errorDomain,
                   std::vector<std::string> cancelErrors = {});
  virtual ~OAuth2CodeClient() = default;

  const OAuth2Application& application() const { return application_; }
  // The state of the attempt in progress (empty before the first).
  const std::string& state() const { return state_; }

  // `cancel` answers the user's closing of the page and the errors named as a cancel.
  void getAuthorizationCode(std::function<void(const std::string& code)> success, std::function<void()> cancel,
                            std::function<void(const Error&)> failure);
  // The token data ({"access_token", and "token_type" and "expires_in" when sent}) or the error.
  void getAccessToken(const std::string& code, std::function<void(const Value& tokenData)> success,
                      std::function<void(const Error&)> failure);

 private:
  std::string authorizationAddress() const;
  Error error(int code, std::string text) const;

  OAuth2Application application_;
  std::shared_ptr<AuthorizationPage> page_;
  std::string errorDomain_;
  std::vector<std::string> cancelErrors_;
  std::string state_;
};

}  // namespace platform
