#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "SessionFixture.h"
#include "SyncTestHelpers.h"
#include "data/DataController.h"
#include "data/NeighbourServices.h"
#include "platform/foundation/UserDefaults.h"
#include "service/KTSecurity.h"
#include "service/KTServiceHooks.h"
#include "service/KTServiceIdentity.h"

namespace {

using platform::Value;
using kestroval::NeighbourServices;

class ServiceHooksTest : public SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    kestroval::installServiceHooks();
  }
  void TearDown() override {
    NeighbourServices::shared() = NeighbourServices();
    kestroval::KTServiceIdentity::resetToDefaults();
    SessionFixture::TearDown();
  }
};

TEST_F(ServiceHooksTest, DataLayerLearnsWhetherAUserIsSignedInAndHowToNameThem) {
  auto& services = NeighbourServices::shared();
  ASSERT_TRUE(services.doesUserExist);
  EXPECT_FALSE(services.doesUserExist());
  signIn();
  EXPECT_TRUE(services.doesUserExist());
  EXPECT_EQ(session().currentUser()->name(), "Ann Lee");
  EXPECT_EQ(services.getFullNameForFirstNameLastName(std::nullopt, std::string("Lee")), "Lee");
  EXPECT_EQ(services.profilePlaceholderForGender("male"), "avatar-male-200");
  EXPECT_EQ(services.profilePlaceholderForGender("female"), "avatar-female-200");
  session().completeUserLogout();
  EXPECT_FALSE(services.doesUserExist());
}

TEST_F(ServiceHooksTest, UpSyncSlotsSendOnlyTheirOwnCollection) {
  signIn();
  synctest::addTodo("Pack badge");
  synctest::setScheduleItem(7, 1);
  auto sent = [&](const char* collection) { return !fakeservice::syncRecords(fake, collection).empty(); };
  ASSERT_FALSE(sent("todolists"));
  ASSERT_FALSE(sent("tolvanescheduleitems"));

  NeighbourServices::shared().syncUpTodos();
  waitForSync();
  EXPECT_TRUE(sent("todolists"));
  EXPECT_FALSE(sent("tolvanescheduleitems"));

  NeighbourServices::shared().syncUpMyScheduleItems();
  waitForSync();
  EXPECT_TRUE(sent("tolvanescheduleitems"));
}

TEST_F(ServiceHooksTest, RemovingAGuideDropsOnlyItsAttendeeTimeStamp) {
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  defaults.setObjectForKey(Value{{"7", 5.0}, {"8", 12.0}}, "AttendeesTimestampKey");
  auto& remove = NeighbourServices::shared().removeAttendeeSyncTimestampForGuide;
  ASSERT_TRUE(remove);
  remove("7");
  remove("9");  // a guide never fetched
  EXPECT_EQ(defaults.dictionaryForKey("AttendeesTimestampKey"), (Value{{"8", 12.0}}));
}

TEST_F(ServiceHooksTest, RequestsCarryTheInstallIdOfTheLibraryArchive) {
  const std::string archived = kestroval::DataController::sharedDataController().uniqueId();
  ASSERT_EQ(archived.size(), 32u);
  EXPECT_NE(archived, kestroval::KTServiceIdentity::kDefaultInstallId);
  EXPECT_EQ(kestroval::KTServiceIdentity::installId(), archived);
  EXPECT_EQ(kestroval::KTSecurity::uniqueId(), archived);
  signIn();
  EXPECT_EQ(fake.requestsTo("POST", "/ua/v1/login/").at(0).header("X-KT-UID"), archived);
}

}  // namespace
