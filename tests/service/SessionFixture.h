#pragma once
// A signed-in-capable device: the service fixture plus a migrated application database, the user's account
// on the fake service, and the screens' slots recorded (alerts, overlay, menu).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ServiceFixture.h"
#include "data/AppDatabase.h"
#include "data/InstalledGuides.h"
#include "data/SQLManager.h"
#include "fake-service/FakeUserRoutes.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "service/KTSessionShell.h"
#include "service/KTSignInSettings.h"
#include "service/KTUserDataSync.h"
#include "service/KTUserSessionManager.h"

struct RecordedAlert {
  std::string title, message, button;
};

class SessionFixture : public ServiceFixture {
 protected:
  void SetUp() override {
    ServiceFixture::SetUp();
    ASSERT_TRUE(kestroval::AppDatabase::prepare(kestroval::LegacyData{}));
    auto& shell = kestroval::KTSessionShell::shared();
    shell.reset();
    shell.showAlert = [this](const std::string& t, const std::string& m, const std::string& b) { alerts.push_back({t, m, b}); };
    shell.showHud = [this](bool show, const std::string&) { hudShown = show; };
    kestroval::InstalledGuides::setLookup([](int id) -> std::optional<kestroval::InstalledGuide> {
      if (id != 42) return std::nullopt;
      return kestroval::InstalledGuide{42, "Guide 42", "guide42"};
    });
    fakeservice::addAccount(fake, "ann@example.com", "secret-1", user());
  }
  void TearDown() override {
    // Sync tasks started by a sign-in run on worker threads; let them end before the process does.
    waitForSync();
    kestroval::KTUserDataSync::shared().cancelSyncTimer();
    kestroval::KTUserDataSync::shared().cancelUserTimers();
    kestroval::InstalledGuides::setLookup(nullptr);
    kestroval::KTSessionShell::shared().reset();
    kestroval::KTSignInSettings::clearOverrides();
    ServiceFixture::TearDown();
  }

  static platform::Value user() {
    return {{"user_id", "u1"}, {"firstName", "Ann"}, {"lastName", "Lee"}, {"gender", "female"},
            {"accounts", platform::Value::array({{{"name", "ann@example.com"}, {"uuid", "ann@example.com"}, {"provider", "kestroval"}}})}};
  }

  kestroval::KTUserSessionManager& session() { return kestroval::KTUserSessionManager::sharedManager(); }
  kestroval::KTUserDataSync& data() { return kestroval::KTUserDataSync::shared(); }

  // Signs in with e-mail and password and waits for the answer.
  void signIn() {
    bool done = false;
    session().loginKestrovalWithCredentialsCompletion({{"email", "ann@example.com"}, {"password", "secret-1"}},
                                                      [&](const platform::Value&, const platform::Error*) { done = true; });
    ASSERT_TRUE(support::runMainLoopUntil([&] { return done; }));
    ASSERT_TRUE(session().doesUserExist());
    waitForSync();
  }

  // Lets every sync task finish and delivers their notifications.
  void waitForSync() {
    for (int round = 0; round < 3; ++round) {
      data().todoSyncManager()->waitUntilAllTasksAreFinished();
      data().myScheduleItemManager()->waitUntilAllTasksAreFinished();
      support::pumpMainLoop();
    }
  }

  // Another device of the same user: its own home (database, defaults, keychain), picked up once this
  // one's sync tasks have ended.
  void use(const std::filesystem::path& home) {
    waitForSync();
    platform::Sandbox::setHome(home);
    session().clearMemoryCaches();
  }
  // One full exchange of the current device: down then up for both sets.
  void syncNow() {
    data().syncUserData();
    waitForSync();
  }

  // Waits for the account client's replies (real sockets) until the condition holds.
  static bool until(const std::function<bool()>& condition) { return support::runMainLoopUntil(condition, 10); }

  // Records the names of the notifications posted under a name, in order.
  void record(const std::string& name) {
    observers.push_back(platform::NotificationCenter::defaultCenter().addObserver(
        name, nullptr, [this](const platform::Notification& n) { posted.push_back(n.name); }));
  }

  std::vector<RecordedAlert> alerts;
  bool hudShown = false;
  std::vector<std::string> posted;
  std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers;
};
