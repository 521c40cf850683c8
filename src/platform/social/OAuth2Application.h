#pragma once
// What an application registered with an OAuth 2 provider signs in with: its redirect address, client
// id and secret, the access it asks for, and the provider's authorisation page and token endpoint.
// The secret is only ever sent to the token endpoint.
#include <string>

namespace platform {

struct OAuth2Application {
  std::string redirectURL;
  std::string clientID;
  std::string clientSecret;
  std::string scope;
  std::string authorizationURL;
  std::string tokenURL;
};

}  // namespace platform
