#pragma once
// The demo's Google web sign-in: the demo service plays Google's authorisation page and token endpoint
// with a client registered for this run, the Google account on its page is the demo account's, and this
// run's Google sign-in settings point there (so nothing leaves the machine).
namespace fakeservice {
class FakeService;
}

namespace kestroval {

void useDemoGoogleSignIn(fakeservice::FakeService& service, const char* accountEmail);

}  // namespace kestroval
