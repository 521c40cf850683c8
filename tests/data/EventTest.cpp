#include <nlohmann/json.hpp>

#include "GuideTestFixture.h"
#include "data/DataController.h"
#include "data/Event.h"

namespace {

using kestroval::Event;
using kestroval::MyScheduleEntry;

struct RegistrationCase {
  const char* name;
  int max_capacity;
  int registered_attendees;
  bool waitlist;
  int addToSchedule;
  std::optional<int> itemStatus;  // none: no my-schedule item
  bool requiresRegistration, fetchCount, full, disableAdd;
  int openSeats;
};

TEST(EventRegistration, DerivedStateTable) {
  const RegistrationCase cases[] = {
      {"no seat limit", -1, -1, false, 1, std::nullopt, false, false, false, false, 0},
      {"overbooked", 10, 12, false, 1, std::nullopt, true, false, true, true, 0},
      {"count not cached", 10, -1, false, 1, std::nullopt, true, true, false, false, 11},
      {"seats left", 10, 4, false, 1, std::nullopt, true, false, false, false, 6},
      {"full, no list, user has item", 10, 10, false, 1, 1, true, false, true, false, 0},
      {"full with waiting list", 10, 10, true, 1, std::nullopt, true, false, true, false, 0},
      {"full with waiting list, item", 10, 10, true, 1, 1, true, false, true, false, 0},
      {"unregistering", -1, -1, false, 1, -2, false, false, false, true, 0},
      {"registering", -1, -1, false, 1, -1, false, false, false, true, 0},
      {"not addable", -1, -1, false, 0, std::nullopt, false, false, false, true, 0},
      {"waitlisted counts as full", 10, 2, false, 1, 2, true, false, true, false, 8},
      {"bare record", 0, 0, false, 1, std::nullopt, true, false, true, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Event event;
    event.max_capacity = c.max_capacity;
    event.registered_attendees = c.registered_attendees;
    event.waitlist = c.waitlist;
    event.addToSchedule = c.addToSchedule;
    if (c.itemStatus) {
      event.setMyScheduleItem(MyScheduleEntry{.status = *c.itemStatus});
    } else {
      event.setMyScheduleItem(std::nullopt);
    }
    EXPECT_EQ(event.doesRequireRegistration(), c.requiresRegistration);
    EXPECT_EQ(event.doesRequireLogin(), c.requiresRegistration);
    EXPECT_EQ(event.shouldFetchAttendanceCount(), c.fetchCount);
    EXPECT_EQ(event.isRegistrationFull(), c.full);
    EXPECT_EQ(event.shouldDisableAddToMySchedule(), c.disableAdd);
    EXPECT_EQ(event.numberOfOpenSeats(), c.openSeats);
  }
}

TEST(EventRegistration, ItemIsAskedOnceUntilTheCacheIsCleared) {
  int asked = 0;
  auto& services = kestroval::NeighbourServices::shared();
  services.myScheduleItemForEventID = [&](int id) -> std::optional<MyScheduleEntry> {
    ++asked;
    EXPECT_EQ(id, 4);
    return MyScheduleEntry{.status = 1, .prior = 600000};
  };
  Event event;
  event.id = 4;
  EXPECT_TRUE(event.isAttending());
  EXPECT_TRUE(event.hasAlert());
  EXPECT_FALSE(event.isWaitlisted());
  EXPECT_EQ(asked, 1);
  event.clearMyScheduleItemCache();
  EXPECT_TRUE(event.isAttending());
  EXPECT_EQ(asked, 2);
  services = {};
}

class EventZoneTest : public testing_support::GuideTest {};

TEST_F(EventZoneTest, TimesAreReadInTheZoneOfTheEventsGuide) {
  support::installedGuide("expo", 1, "Expo").write();
  support::writeSummaryXML("fair", 2, "Fair", "Asia/Tokyo");
  kestroval::DataController::sharedDataController().loadMyGuides();
  open("expo", 1);
  platform::Value row = {{"id", 1}, {"guide_id", 1}, {"startTime", "2014-05-01 09:00:00"}, {"endTime", "bad"}};
  Event current(row);
  EXPECT_EQ(current.startTime, at("2014-05-01 09:00:00"));
  EXPECT_FALSE(current.endTime.has_value());
  EXPECT_EQ(current.durationSeconds(), 0);

  row["guide_id"] = 2;
  Event other(row);
  EXPECT_EQ(other.eventTimeZone()->name(), "Asia/Tokyo");
  EXPECT_EQ(other.startTime->timeIntervalSince1970(), 1398902400);  // 2014-05-01 09:00 in Tokyo

  row["guide_id"] = 3;
  Event unknown(row);
  EXPECT_FALSE(unknown.eventTimeZone().has_value());
}

}  // namespace
