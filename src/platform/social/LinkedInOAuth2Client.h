#pragma once
// The LinkedIn OAuth 2 sign-in: the code sign-in of OAuth2CodeClient with LinkedIn's error domain; the
// user's declining on LinkedIn's page answers as a cancel.
#include <memory>

#include "platform/social/OAuth2CodeClient.h"

namespace platform {

// redirectURL, clientID, clientSecret, the granted access (scope), authorizationURL, tokenURL.
using LinkedInApplication = OAuth2Application;

inline constexpr const char* kLinkedInErrorDomain = "LinkedInOAuth2";

class LinkedInOAuth2Client : public OAuth2CodeClient {
 public:
  LinkedInOAuth2Client(LinkedInApplication application, std::shared_ptr<AuthorizationPage> page)
      : OAuth2CodeClient(std::move(application), std::move(page), kLinkedInErrorDomain,
                         {"user_cancelled_login", "user_cancelled_authorize", "access_denied"}) {}
};

}  // namespace platform
