#pragma once
// Google's web sign-in as the fake service plays it: the authorisation page ("/o/oauth2/auth"), which
// shows the signed-in Google account and links to Allow and Deny that go to the registered redirect
// address with a one-time code (or "error=access_denied") and the request's state, and the token endpoint
// ("/o/oauth2/token"), which exchanges a code for the account's access token when the client id, secret
// and redirect address match the registration. Unknown clients and other redirect addresses get an error
// page without links, as Google's own.
#include <string>

#include "fake-service/FakeService.h"

namespace fakeservice {

void installGoogleSignInRoutes(FakeService& service);

// A client registered for the web sign-in.
void addGoogleSignInClient(FakeService& service, const std::string& clientID, const std::string& clientSecret,
                           const std::string& redirectURL, const std::string& productName = "Kestroval");
// The Google account signed in on the authorisation page: Allow hands out this access token.
void setGoogleSignInAccount(FakeService& service, const std::string& accessToken, const std::string& displayName);

}  // namespace fakeservice
