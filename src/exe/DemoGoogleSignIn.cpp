/*
 * Makes a random secret and token, registers them with the demo service, then puts the same client
 * values into the sign-in settings, so that both sides agree. The client ID, secret and redirect
 * address must be identical in the two halves.
 */
#include "exe/DemoGoogleSignIn.h"

#include "fake-service/FakeGoogleSignInRoutes.h"
#include "fake-service/FakeService.h"
#include "fake-service/FakeUserRoutes.h"
#include "platform/foundation/Digest.h"
#include "service/KTSignInSettings.h"

namespace kestroval {

namespace {
constexpr const char* kDemoClientID = "demo-web-client.apps.kestroval.example";
constexpr const char* kDemoRedirectURL = "com.kestroval.app:/oauth2callback";
}  // namespace

void useDemoGoogleSignIn(fakeservice::FakeService& service, const char* accountEmail) {
  // Made for this run: the demo's client secret and the account's token exist only between the run and
  // its own demo service.
  const std::string secret = platform::hexString(platform::randomBytes(12));
  const std::string token = "ya29.demo-" + platform::hexString(platform::randomBytes(12));
  fakeservice::addGoogleSignInClient(service, kDemoClientID, secret, kDemoRedirectURL);
  fakeservice::setGoogleSignInAccount(service, token, "Dana Demo");
  // The token given to the Google account above is tied here to `accountEmail`, which links that
  // account to the demo's user.
  fakeservice::addProviderToken(service, "google", token, accountEmail);

  // The paths below are added without a leading slash, so the base has to end in one.
  const std::string base = service.baseURL();
  KTSignInSettings::setOverride("KTGoogleWebClientID", kDemoClientID);
  KTSignInSettings::setOverride("KTGoogleWebClientSecret", secret);
  KTSignInSettings::setOverride("KTGoogleWebRedirectURL", kDemoRedirectURL);
  KTSignInSettings::setOverride("KTGoogleAuthorizationURL", base + "o/oauth2/auth");
  KTSignInSettings::setOverride("KTGoogleTokenURL", base + "o/oauth2/token");
}

}  // namespace kestroval
