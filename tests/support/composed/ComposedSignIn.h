#pragma once
// An account made on the composed application's demo service and signed in through the session manager,
// as the sign-in screen does it.
#include <string>

#include "fake-service/FakeUserRoutes.h"
#include "platform/foundation/Value.h"
#include "service/KTUserSessionManager.h"
#include "support/composed/ComposedApplication.h"

namespace support {

// False when the sign-in failed or did not end within the wait.
inline bool signInNewAccount(ComposedApplication& app, const std::string& email, const std::string& password,
                             const platform::Value& user) {
  fakeservice::addAccount(app.service(), email, password, user);
  bool ended = false;
  bool signedIn = false;
  kestroval::KTUserSessionManager::sharedManager().loginKestrovalWithCredentialsCompletion(
      {{"email", email}, {"password", password}}, [&](const platform::Value&, const platform::Error* error) {
        ended = true;
        signedIn = !error;
      });
  return app.waitUntil([&] { return ended; }) && signedIn;
}

}  // namespace support
