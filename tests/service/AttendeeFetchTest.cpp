#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "SessionFixture.h"
#include "data/DataController.h"
#include "data/GuideDataManager.h"
#include "data/KTUserConnection.h"
#include "platform/foundation/UserDefaults.h"
#include "service/KTUserStore.h"
#include "support/InstalledGuide.h"

namespace {

using platform::Value;

// A signed-in user with two installed guides (7 "expo" and 8 "fair"), one of them open with its attendee
// cache in place, and the guides' attendee lists on the fake service.
class AttendeeFetchTest : public SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    support::installedGuide("expo", 7, "Expo").write();
    support::installedGuide("fair", 8, "Fair").write();
    signIn();
    open("expo", 7);
    fake.clearRequests();
  }
  void TearDown() override {
    kestroval::GuideDataManager::sharedGuideDataManager().unloadGuide();
    SessionFixture::TearDown();
  }

  static void open(const std::string& productId, int guideId) {
    kestroval::GuideDataManager::sharedGuideDataManager().loadGuide(productId, guideId);
    kestroval::DataController::sharedDataController().updateGuideCacheDB();
  }

  // An entry of a guide's list on the service, seen by fetches since an older time.
  void serviceEntry(int guideId, const Value& record, double stamp) {
    fake.updateState([&](Value& s) {
      s["attendees"][std::to_string(guideId)].push_back({{"record", record}, {"stamp", stamp}});
      s["serverClock"] = std::max(s.value("serverClock", 0.0), stamp);
    });
  }
  static Value attendee(const std::string& id, const std::string& first) {
    return {{"a", 1}, {"usr", {{"uid", id}, {"f", first}, {"l", "Lee"}, {"g", "female"}}}};
  }

  // Fetches and waits for the answer; true when it carried no error.
  bool fetch() {
    bool done = false, ok = false;
    kestroval::KTUserStore::sharedStore().getAttendeesWithCompletion([&](const Value& r, const platform::Error* e) {
      done = true;
      ok = e == nullptr && r.is_null();
    });
    EXPECT_TRUE(until([&] { return done; }));
    return ok;
  }
  std::string lastSince(int guideId) {
    auto sent = fake.requestsTo("GET", "/ua/v1/guide/" + std::to_string(guideId) + "/attendees/");
    return sent.empty() ? "(none)" : sent.back().param("since");
  }
  static Value stamps() { return platform::UserDefaults::standardUserDefaults().dictionaryForKey("AttendeesTimestampKey"); }
  static std::map<std::string, std::string> cached() {
    std::map<std::string, std::string> names;
    for (const auto& a : kestroval::SQLManager::sharedSQLManager().getAttendeesListWithOffsetLimit(0, 0)) {
      names[a.userID] = a.firstName;
    }
    return names;
  }
};

TEST_F(AttendeeFetchTest, FirstFetchAsksForEverythingThenOnlyForWhatChangedSince) {
  serviceEntry(7, attendee("1", "Ann"), 5);
  serviceEntry(7, attendee("2", "Bo"), 6);
  ASSERT_TRUE(fetch());
  EXPECT_EQ(lastSince(7), "0");
  EXPECT_EQ(cached(), (std::map<std::string, std::string>{{"1", "Ann"}, {"2", "Bo"}}));
  EXPECT_EQ(stamps().value("7", -1.0), 6.0);

  // Later: one attendee leaves (by bare id and by id inside the user object), one is renamed in place.
  serviceEntry(7, {{"a", 0}, {"uid", "1"}}, 8);
  serviceEntry(7, attendee("2", "Bob"), 8);
  serviceEntry(7, attendee("3", "Cy"), 8);
  ASSERT_TRUE(fetch());
  EXPECT_EQ(lastSince(7), "6");
  EXPECT_EQ(cached(), (std::map<std::string, std::string>{{"2", "Bob"}, {"3", "Cy"}}));
  serviceEntry(7, {{"a", 0}, {"usr", {{"uid", "3"}}}}, 9);
  ASSERT_TRUE(fetch());
  EXPECT_EQ(lastSince(7), "8");
  EXPECT_EQ(cached(), (std::map<std::string, std::string>{{"2", "Bob"}}));
  EXPECT_EQ(stamps().value("7", -1.0), 9.0);
}

TEST_F(AttendeeFetchTest, EachGuideKeepsItsOwnTimeStamp) {
  serviceEntry(7, attendee("1", "Ann"), 5);
  ASSERT_TRUE(fetch());
  open("fair", 8);
  serviceEntry(8, attendee("9", "Di"), 12);
  ASSERT_TRUE(fetch());
  EXPECT_EQ(lastSince(8), "0");
  EXPECT_EQ(cached(), (std::map<std::string, std::string>{{"9", "Di"}}));
  EXPECT_EQ(stamps(), (Value{{"7", 5.0}, {"8", 12.0}}));
  open("expo", 7);
  ASSERT_TRUE(fetch());
  EXPECT_EQ(lastSince(7), "5");  // not the stamp of the other guide
}

TEST_F(AttendeeFetchTest, FailedFetchKeepsTheTimeStampAndTheCache) {
  serviceEntry(7, attendee("1", "Ann"), 5);
  ASSERT_TRUE(fetch());
  serviceEntry(7, {{"a", 0}, {"uid", "1"}}, 7);
  fake.addFault(fakeservice::FakeFault::failing("/ua/v1/guide/7/attendees/", 500, "{}", 1));
  EXPECT_FALSE(fetch());
  EXPECT_EQ(stamps().value("7", -1.0), 5.0);
  EXPECT_EQ(cached(), (std::map<std::string, std::string>{{"1", "Ann"}}));
  ASSERT_TRUE(fetch());
  EXPECT_EQ(lastSince(7), "5");
  EXPECT_TRUE(cached().empty());
}

TEST_F(AttendeeFetchTest, WithoutAnOpenGuideNothingIsAskedAndTheCallerHearsWhy) {
  kestroval::GuideDataManager::sharedGuideDataManager().unloadGuide();
  bool failed = false;
  kestroval::KTUserStore::sharedStore().getAttendeesWithCompletion(
      [&](const Value&, const platform::Error* e) { failed = e != nullptr; });
  EXPECT_TRUE(failed);
  support::runMainLoopUntil([] { return false; }, 0.2);
  EXPECT_EQ(fake.requestCount(), 0u);
  EXPECT_TRUE(stamps().empty());
}

}  // namespace
