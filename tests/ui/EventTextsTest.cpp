#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/GuideDataManager.h"
#include "data/ScheduleDay.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Locale.h"
#include "support/InstalledGuide.h"
#include "support/TempSandbox.h"
#include "ui/EventTexts.h"
#include "ui/KTDateUtils.h"

namespace {

using kestroval::Event;

class EventTextsTest : public ::testing::Test {
 protected:
  EventTextsTest() {
    platform::TimeZone::setLocalTimeZone(*platform::TimeZone::timeZoneWithName("Europe/Berlin"));
    platform::Locale::setCurrent("en_US");
    auto b = support::installedGuide("expo", 1, "Expo", "America/Los_Angeles");
    b.location({.id = 1, .name = "Hall A"}).location({.id = 2, .name = "Hall B"});
    b.event({.id = 1, .locations = {1, 2}}).event({.id = 2, .locations = {1}}).event({.id = 3});
    b.write();
    kestroval::GuideDataManager::sharedGuideDataManager().loadGuide("expo", 1);
  }
  ~EventTextsTest() override {
    kestroval::GuideDataManager::sharedGuideDataManager().unloadGuide();
    platform::TimeZone::resetLocalTimeZone();
  }
  static Event event(int id, const char* start, const char* end, int allday = 0) {
    kestroval::ScheduleDay la(*platform::TimeZone::timeZoneWithName("America/Los_Angeles"));
    Event e;
    e.id = id;
    e.guide_id = 1;
    e.name = "Keynote";
    e.startTime = la.parseSQLText(start);
    if (end) e.endTime = la.parseSQLText(end);
    e.allday = allday;
    return e;
  }
  support::TempSandbox sandbox;
};

TEST_F(EventTextsTest, TimeAndDateTexts) {
  const auto allDay = platform::localizedString("ALL_DAY_EVENT");
  auto short_ = event(3, "2014-05-01 09:00:00", "2014-05-01 10:30:00");
  EXPECT_EQ(kestroval::start_end_time_string(short_), "9-10:30 AM");
  EXPECT_EQ(kestroval::date_string(short_), "Thu, May 1");
  EXPECT_EQ(kestroval::time_date_string(short_), "9-10:30 AM Thu, May 1");

  auto wholeDay = event(3, "2014-05-01 09:00:00", "2014-05-02 09:00:00");
  EXPECT_EQ(kestroval::start_end_time_string(wholeDay), allDay);
  EXPECT_EQ(kestroval::date_string(wholeDay), "May 1, 9:00 AM - May 2, 9:00 AM");

  auto allDaySameDay = event(3, "2014-05-01 00:00:00", "2014-05-01 23:59:00", 1);
  EXPECT_EQ(kestroval::start_end_time_string(allDaySameDay), allDay);
  EXPECT_EQ(kestroval::date_string(allDaySameDay), "Thu, May 1");

  auto noEnd = event(3, "2014-05-01 09:00:00", nullptr);
  EXPECT_EQ(kestroval::start_end_time_string(noEnd), "9:00 AM");
  EXPECT_EQ(kestroval::date_string(noEnd), "Thu, May 1");
}

TEST_F(EventTextsTest, ReminderBodies) {
  EXPECT_EQ(kestroval::alertBody(event(1, "2014-05-01 09:00:00", "2014-05-01 10:00:00")),
            "Keynote\n\n9:00 AM-10:00 AM\nMultiple Locations");
  EXPECT_EQ(kestroval::alertBody(event(2, "2014-05-01 09:00:00", "2014-05-01 10:00:00")),
            "Keynote\n\n9:00 AM-10:00 AM\nHall A");
  EXPECT_EQ(kestroval::alertBody(event(3, "2014-05-01 09:00:00", nullptr)), "Keynote\n\n9:00 AM");
  EXPECT_EQ(kestroval::alertBody(event(3, "2014-05-01 09:00:00", "2014-05-03 10:00:00")),
            "Keynote\n\nThu, May 1, 9:00 AM\nto\nSat, May 3, 10:00 AM");
}

}  // namespace
