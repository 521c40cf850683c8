#pragma once
// The Google sign-in clients: the native client (authenticate, disconnect; it answers with an access
// token or an error) and the web OAuth 2 sign-in screen used when no native client is configured.
#include <functional>
#include <string>

#include "platform/foundation/Error.h"

namespace platform {

// Code of the error when the user closed the sign-in window.
inline constexpr int kGoogleSignInWindowClosedError = -1000;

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

class GoogleWebSignIn {
 public:
  virtual ~GoogleWebSignIn() = default;
  virtual void present(const std::string& scope, const std::string& clientID, const std::string& clientSecret,
                       GoogleAuthHandler finished) = 0;
};

}  // namespace platform
