#include <nlohmann/json.hpp>

#include "GuideTestFixture.h"
#include "data/AppDatabase.h"
#include "data/DataController.h"
#include "data/Event.h"
#include "data/KTMyScheduleItem.h"
#include "data/SQLManager.h"

namespace {

using kestroval::Event;
using kestroval::KTMyScheduleItem;

std::shared_ptr<KTMyScheduleItem> item(int eventId, int status, int prior = 0) {
  return KTMyScheduleItem::initWithInfo({{"event_id", eventId}, {"guide_id", 1}, {"status", status}, {"prior", prior}});
}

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
      event.setMyScheduleItem(item(1, *c.itemStatus));
    } else {
      event.setMyScheduleItem(nullptr);
    }
    EXPECT_EQ(event.doesRequireRegistration(), c.requiresRegistration);
    EXPECT_EQ(event.doesRequireLogin(), c.requiresRegistration);
    EXPECT_EQ(event.shouldFetchAttendanceCount(), c.fetchCount);
    EXPECT_EQ(event.isRegistrationFull(), c.full);
    EXPECT_EQ(event.shouldDisableAddToMySchedule(), c.disableAdd);
    EXPECT_EQ(event.numberOfOpenSeats(), c.openSeats);
  }
}

class EventItemTest : public testing_support::GuideTest {};

TEST_F(EventItemTest, ItemIsReadOnceUntilTheCacheIsCleared) {
  ASSERT_TRUE(kestroval::AppDatabase::prepare());
  auto b = support::installedGuide("expo", 1, "Expo");
  b.event({.id = 4}).event({.id = 5});
  b.write();
  open("expo", 1);
  auto& sql = kestroval::SQLManager::sharedSQLManager();
  sql.saveMyScheduleItems({item(4, 1, 600000)});

  Event event;
  event.id = 4;
  EXPECT_TRUE(event.isAttending());
  EXPECT_TRUE(event.hasAlert());
  EXPECT_FALSE(event.isWaitlisted());

  // The kept answer stands until the cache is cleared.
  sql.saveMyScheduleItems({item(4, 2)});
  EXPECT_TRUE(event.isAttending());
  event.clearMyScheduleItemCache();
  EXPECT_TRUE(event.isWaitlisted());
  EXPECT_FALSE(event.hasAlert());

  // A hidden item, or none at all, answers no item.
  auto hidden = item(4, 1);
  hidden->hidden = true;
  sql.saveMyScheduleItems({hidden});
  event.clearMyScheduleItemCache();
  EXPECT_EQ(event.KTMyScheduleItem(), nullptr);
  Event other;
  other.id = 5;
  EXPECT_EQ(other.KTMyScheduleItem(), nullptr);
  EXPECT_FALSE(other.isAttending());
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
