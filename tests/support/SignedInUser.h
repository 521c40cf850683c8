#pragma once
// Signing an account of the fake service in, as a test's person would, and waiting until the sign-in
// and the syncs it starts have settled.
#include <gtest/gtest.h>

#include <string>

#include "service/KTUserDataSync.h"
#include "service/KTUserSessionManager.h"
#include "support/ManualClockFixture.h"

namespace support {

// Waits for the to-do and my-schedule syncs in flight, and for what they post on the main loop.
inline void waitForUserDataSync() {
  for (int round = 0; round < 3; ++round) {
    if (auto m = kestroval::KTUserDataSync::shared().todoSyncManager()) m->waitUntilAllTasksAreFinished();
    if (auto m = kestroval::KTUserDataSync::shared().myScheduleItemManager()) m->waitUntilAllTasksAreFinished();
    pumpMainLoop();
  }
}

inline void signInAndSettle(const std::string& email, const std::string& password) {
  bool done = false;
  kestroval::KTUserSessionManager::sharedManager().loginKestrovalWithCredentialsCompletion(
      {{"email", email}, {"password", password}}, [&](const platform::Value&, const platform::Error*) { done = true; });
  ASSERT_TRUE(runMainLoopUntil([&] { return done; }));
  ASSERT_TRUE(kestroval::KTUserSessionManager::sharedManager().doesUserExist());
  waitForUserDataSync();
}

}  // namespace support
