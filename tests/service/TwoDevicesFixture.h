#pragma once
// Two devices signed in as one user, each with its own home (database, defaults, keychain); a test
// switches between them with use() as the user picks up one or the other. The first device is current
// when the case starts.
#include <filesystem>

#include "SessionFixture.h"
#include "platform/foundation/Sandbox.h"
#include "support/TempSandbox.h"

class TwoDevicesFixture : public SessionFixture {
 protected:
  void SetUp() override {
    platform::Sandbox::setHome(sandbox.home());
    SessionFixture::SetUp();
    homeA = sandbox.home();
    signIn();
    homeB = other.home();
    use(homeB);
    ASSERT_TRUE(kestroval::AppDatabase::prepare(kestroval::LegacyData{}));
    signIn();
    use(homeA);
  }

  support::TempSandbox other;  // made after the fixture's own home, so it is switched back explicitly
  std::filesystem::path homeA, homeB;
};
