#pragma once
// The native Google sign-in client (authenticate, disconnect; it answers with an access token or an
// error). Without one, the web sign-in runs the OAuth 2 code sign-in (OAuth2CodeClient) in the Google
// sign-in view and answers the same way.
#include <functional>
#include <string>

#include "platform/foundation/Error.h"

namespace platform {

// Code of the error when the user closed the sign-in window.
inline constexpr int kGoogleSignInWindowClosedError = -1000;
// Domain of the web sign-in's errors.
inline constexpr const char* kGoogleWebSignInErrorDomain = "GoogleWebSignIn";

using GoogleAuthHandler = std::function<void(const std::string* accessToken, const Error* error)>;

class GoogleSignInClient {
 public:
  virtual ~GoogleSignInClient() = default;
  virtual void setup(const std::string& clientID, const std::string& scope) = 0;
  virtual void authenticate(GoogleAuthHandler handler) = 0;
  // Signs in again without asking the user when a sign-in is remembered; false when it did not start
  // (the caller then asks with authenticate).
  virtual bool trySilentAuthentication(GoogleAuthHandler handler) {
    (void)handler;
    return false;
  }
  virtual void disconnect() = 0;
  // The client's own callback link; false for any other link.
  virtual bool handleURL(const std::string& url, const std::string& sourceApplication, const std::string& annotation) {
    (void)url;
    (void)sourceApplication;
    (void)annotation;
    return false;
  }
};

}  // namespace platform
