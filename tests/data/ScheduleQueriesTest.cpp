/*
 * Checks the schedule side of SQLManager: which events a day lists, which days have events, whose
 * personal items count, and what a read reports when a database is absent, damaged or locked. A
 * test installs a guide through the builder, writes it, calls open() and then queries the shared
 * manager. Personal data lies in a separate application database, which a test prepares itself
 * when it needs one. Guide times are wall-clock texts in the guide's zone while the device stands
 * in another, so expected dates are made with day() and at() and device-side ones with a
 * ScheduleDay of the local zone.
 */
#include <set>

#include "GuideTestFixture.h"
#include "data/AppDatabase.h"
#include "data/AppDatabaseHold.h"
#include "data/KTMyScheduleItem.h"
#include "data/DataController.h"
#include "data/Database.h"
#include "data/ResultSet.h"
#include "data/Event.h"
#include "data/SQLManager.h"
#include "data/KTUser.h"
#include "data/KTUserConnection.h"
#include "PageCorruption.h"
#include "support/ForeignSQLiteLock.h"

namespace {

using kestroval::Event;
using kestroval::SQLManager;

class ScheduleQueriesTest : public testing_support::GuideTest {
 protected:
  // Runs the query for the whole day and picks one event out of it, so a case fails both when the
  // event is missing and when its figures are wrong. The event is returned as a copy because the
  // list it came from ends with the loop.
  static std::optional<Event> listed(int eventId, const std::string& dayText, std::optional<int> track = std::nullopt) {
    for (auto& event : SQLManager::sharedSQLManager().getEventsOnDateWithTrackIdAndMyAttendingEvents(day(dayText), track, false)) {
      if (event.id == eventId) return event;
    }
    return std::nullopt;
  }
};

// One event looked for on one day. The bits are compared as a whole with schedulingType, so a bit
// too many fails as surely as one too few.
struct DayCase {
  int eventId;
  std::string day;
  int bits;  // 0: not listed
};

// Guide times in Los Angeles; the device is in Berlin. 2014-03-09 and 2014-11-02 are the local
// daylight-saving changes.
TEST_F(ScheduleQueriesTest, DayQueryListsEventsByTheFourOClockRule) {
  auto b = support::installedGuide("expo", 1, "Expo");
  // A day runs from four to four. Event 1, from 01:00 to 02:00 on 2 May, belongs to 1 May; event 2
  // starts at 03:00 but ends at 05:00, past four, and belongs to 2 May. Event 3 ends at 02:00 on 3
  // May, which is still the night of the 2nd, so the 3rd does not list it.
  b.event({.id = 1, .startTime = "2014-05-02 01:00:00", .endTime = "2014-05-02 02:00:00"})
      .event({.id = 2, .startTime = "2014-05-02 03:00:00", .endTime = "2014-05-02 05:00:00"})
      .event({.id = 3, .startTime = "2014-05-01 10:00:00", .endTime = "2014-05-03 02:00:00"})
      .event({.id = 4, .startTime = "2014-05-01 20:00:00", .endTime = "2014-05-02 10:00:00"})
      .event({.id = 5, .startTime = "2014-05-01 00:00:00", .endTime = "2014-05-01 23:59:00", .allday = 1})
      .event({.id = 6, .startTime = "2014-05-01 04:00:00", .endTime = "2014-05-01 23:59:00", .allday = 1})
      .event({.id = 7, .startTime = "2014-05-01 09:00:00", .endTime = "2014-05-03 18:00:00"})
      .event({.id = 8, .startTime = "2014-05-01 12:00:00", .endTime = "2014-05-02 12:00:00"})
      .event({.id = 9, .startTime = "2014-03-08 22:00:00", .endTime = "2014-03-09 03:30:00"})
      .event({.id = 10, .startTime = "2014-03-09 01:00:00", .endTime = "2014-03-09 03:30:00"})
      .event({.id = 11, .startTime = "2014-11-02 00:30:00", .endTime = "2014-11-02 04:30:00"})
      .event({.id = 12, .startTime = "2014-03-09 09:00:00", .endTime = "2014-03-10 09:00:00"});
  b.write();
  open("expo", 1);

  // A long event does not always appear on its second day: event 4 lasts 14 hours, from 20:00 to
  // 10:00, and is listed on 1 May alone, while event 8 lasts 24 hours and is listed on both days.
  // The all-day event 5 starts at 00:00, before four o'clock, and is still found on 1 May.
  const DayCase cases[] = {
      {1, "2014-05-01", 0x01 | 0x10}, {1, "2014-05-02", 0},
      {2, "2014-05-02", 0x02 | 0x20}, {2, "2014-05-01", 0},
      {3, "2014-05-01", 0x02 | 0x20}, {3, "2014-05-02", 0x02 | 0x80 | 0x10}, {3, "2014-05-03", 0},
      {4, "2014-05-01", 0x02 | 0x20}, {4, "2014-05-02", 0},
      {5, "2014-05-01", 0x02 | 0x20 | 0x04}, {6, "2014-05-01", 0x01 | 0x04},
      {7, "2014-05-01", 0x02 | 0x20}, {7, "2014-05-02", 0x02 | 0x40}, {7, "2014-05-03", 0x02 | 0x80 | 0x08},
      {8, "2014-05-01", 0x02 | 0x20}, {8, "2014-05-02", 0x02 | 0x80 | 0x08},
      {9, "2014-03-08", 0x01 | 0x10}, {9, "2014-03-09", 0},
      {10, "2014-03-08", 0x01 | 0x10}, {10, "2014-03-09", 0},
      {11, "2014-11-01", 0}, {11, "2014-11-02", 0x02 | 0x20},
      // Across the 23-hour day: 09:00 to 09:00 counts as a whole day, as the stored texts say.
      {12, "2014-03-09", 0x02 | 0x20}, {12, "2014-03-10", 0x02 | 0x80 | 0x08},
  };
  for (const auto& c : cases) {
    auto event = listed(c.eventId, c.day);
    // Names the case in the message of a failure; without it the table would show only that some
    // row went wrong.
    SCOPED_TRACE("event " + std::to_string(c.eventId) + " on " + c.day);
    if (c.bits == 0) {
      EXPECT_FALSE(event.has_value());
    } else {
      // Has to stop the test here, since the next line reads through the optional.
      ASSERT_TRUE(event.has_value());
      EXPECT_EQ(event->schedulingType, c.bits);
    }
  }
}

TEST_F(ScheduleQueriesTest, DayQueryReadsTimesInTheGuideZoneWithCachedAttendance) {
  auto b = support::installedGuide("expo", 1, "Expo");
  // The later event is written first, so the order of the result shows that the day list sorts by
  // start time and not by id.
  b.event({.id = 1, .name = "Late", .startTime = "2014-05-01 15:00:00", .endTime = "2014-05-01 16:00:00"})
      .event({.id = 2, .name = "Early", .startTime = "2014-05-01 09:00:00", .endTime = "2014-05-01 10:00:00"});
  b.write();
  open("expo", 1);
  // Only event 2 gets attendance figures. Event 1 is left without, to show what the list gives
  // when the cache holds nothing for an event.
  Event figures;
  figures.id = 2;
  figures.max_capacity = 10;
  figures.registered_attendees = 3;
  figures.waitlist = true;
  // Answers as if a person were signed in, so that the cache update does not take the signed-out
  // path, which removes schedule items.
  kestroval::NeighbourServices::shared().doesUserExist = [] { return true; };
  SQLManager::sharedSQLManager().updateAttendanceCountCacheForEvents({figures});

  auto events = SQLManager::sharedSQLManager().getEventsOnDateWithTrackIdAndMyAttendingEvents(day("2014-05-01"),
                                                                                              std::nullopt, false);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].id, 2);
  // The stored text is read in the guide's zone; read in the device's zone it would be a different
  // instant.
  EXPECT_EQ(*events[0].startTime, at("2014-05-01 09:00:00"));
  EXPECT_EQ(events[0].max_capacity, 10);
  EXPECT_EQ(events[0].registered_attendees, 3);
  EXPECT_TRUE(events[0].waitlist);
  EXPECT_FALSE(events[0].require_login);
  // Without cached figures the capacity is -1, which keeps "not known" apart from a capacity of 0.
  EXPECT_EQ(events[1].max_capacity, -1);
}

// Item ids are event ids, and two guides may use the same event id.
TEST_F(ScheduleQueriesTest, SignedOutClearingRemovesOnlyThisGuidesSignInItems) {
  auto b = support::installedGuide("expo", 1, "Expo");
  b.event({.id = 1}).event({.id = 2});
  b.write();
  open("expo", 1);
  auto appPath = SQLManager::sharedSQLManager().appSQLPath();
  auto count = [&](const char* where) {
    // Starts at -1, so a query that fails or yields no row cannot pass for a count of zero.
    int n = -1;
    EXPECT_TRUE(SQLManager::sharedSQLManager().openDBAndSelectStatements(appPath, [&](kestroval::Database& db) {
      auto rows = db.executeQuery(std::string("SELECT count(*) FROM kestroval_tolvane_schedule_item WHERE ") + where);
      if (rows && rows->next()) n = rows->intForColumnIndex(0);
    }));
    return n;
  };
  // The table is made by hand here, with the event id alone as its key. An ASSERT inside the
  // lambda leaves the lambda only, so a failure in it is recorded but does not by itself end the
  // test.
  ASSERT_TRUE(SQLManager::sharedSQLManager().openDBAndExecuteStatements(appPath, [](kestroval::Database& db) {
    ASSERT_TRUE(db.executeUpdate("CREATE TABLE kestroval_tolvane_schedule_item (id INTEGER PRIMARY KEY NOT NULL, guide_id INTEGER, "
                     "product_identifier TEXT, edited INTEGER, received INTEGER, hidden BOOL, prior INTEGER, status INTEGER)"));
    // Items 1 and 2 belong to the open guide, item 3 to guide 2.
    ASSERT_TRUE(db.executeUpdate("INSERT INTO kestroval_tolvane_schedule_item (id, guide_id) VALUES (1, 1), (2, 1), (3, 2)"));
  }));
  // The local named open hides the fixture's open() from here on, so the guide has to be opened
  // above this line.
  Event loginOnly, open;
  loginOnly.id = 1;
  loginOnly.require_login = true;
  open.id = 3;  // guide 2's item; this guide's event 3 does not exist
  loginOnly.max_capacity = open.max_capacity = -1;
  // No separate clearing call is made for this first half: updating the cache while signed out
  // already removes items. Item 1 goes because its event needs a sign-in; item 2 stays because its
  // event was not marked so; item 3 stays because it is guide 2's.
  SQLManager::sharedSQLManager().updateAttendanceCountCacheForEvents({loginOnly, open});
  EXPECT_EQ(count("id = 1"), 0);
  EXPECT_EQ(count("id = 2"), 1);
  EXPECT_EQ(count("guide_id = 2"), 1);

  // Another guide's item with the id of a sign-in event of this guide stays.
  ASSERT_TRUE(SQLManager::sharedSQLManager().openDBAndExecuteStatements(appPath, [](kestroval::Database& db) {
    // The table is emptied and given one row: event id 1 again, but owned by guide 2. The cache
    // still marks event 1 of this guide as needing a sign-in, so a deletion that went by the event
    // id alone would remove it.
    ASSERT_TRUE(db.executeUpdate("DELETE FROM kestroval_tolvane_schedule_item"));
    ASSERT_TRUE(db.executeUpdate("INSERT INTO kestroval_tolvane_schedule_item (id, guide_id) VALUES (1, 2)"));
  }));
  SQLManager::sharedSQLManager().clearScheduleItemsForEventsRequiringLogin();
  EXPECT_EQ(count("id = 1"), 1);
}

// A month read ahead is used only while the data layer's write counter stays where it was when the read
// began. The signed-out cleanup deletes through a reading frame: it moves the counter, so that a month read
// across it is read again; a frame that only reads leaves the counter, so that a read ahead stays usable.
TEST_F(ScheduleQueriesTest, TheSignedOutCleanupMovesTheWriteCounterAndAReadDoesNot) {
  auto b = support::installedGuide("expo", 1, "Expo");
  b.event({.id = 1}).event({.id = 2});
  b.write();
  open("expo", 1);
  auto& sql = SQLManager::sharedSQLManager();
  const auto appPath = sql.appSQLPath();
  ASSERT_TRUE(sql.openDBAndExecuteStatements(appPath, [](kestroval::Database& db) {
    // The key here is the event id together with the guide id, so two guides can each hold an item
    // for the same event id.
    ASSERT_TRUE(db.executeUpdate("CREATE TABLE kestroval_tolvane_schedule_item (id INTEGER NOT NULL, guide_id INTEGER, "
                                 "product_identifier TEXT, edited INTEGER, received INTEGER, hidden BOOL, "
                                 "prior INTEGER, status INTEGER, PRIMARY KEY (id, guide_id))"));
  }));
  Event loginOnly;
  loginOnly.id = 1;
  loginOnly.require_login = true;
  loginOnly.max_capacity = -1;
  // The cache is updated while the item table is still empty. The update clears items itself when
  // signed out, so with the rows already there item 1 would be gone before the call under test,
  // and that call would have nothing to delete.
  ASSERT_TRUE(sql.updateAttendanceCountCacheForEvents({loginOnly}));
  ASSERT_TRUE(sql.openDBAndExecuteStatements(appPath, [](kestroval::Database& db) {
    ASSERT_TRUE(db.executeUpdate("INSERT INTO kestroval_tolvane_schedule_item (id, guide_id) VALUES (1, 1), (2, 1)"));
  }));
  auto count = [&] {
    // As a count of -1 matches no expectation below, a read that never reached its row fails the
    // test.
    int n = -1;
    EXPECT_TRUE(sql.openDBAndSelectStatements(appPath, [&](kestroval::Database& db) {
      EXPECT_TRUE(db.forFirstRow("SELECT count(*) FROM kestroval_tolvane_schedule_item", {},
                                 [&](const kestroval::ResultSet& rows) { n = rows.intForColumnIndex(0); }));
    }));
    return n;
  };

  // Taken after the inserts above, so that the comparison covers nothing but the count.
  const uint64_t beforeRead = sql.writeGeneration();
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(sql.writeGeneration(), beforeRead);

  // Read afresh just before the cleanup, so a change can come only from the cleanup or from the
  // count after it, and the count was shown above to leave the counter alone.
  const uint64_t beforeCleanup = sql.writeGeneration();
  EXPECT_TRUE(sql.clearScheduleItemsForEventsRequiringLogin());
  EXPECT_EQ(count(), 1);
  // Only a difference is asked for, not a step of one: callers compare the counter for equality.
  EXPECT_NE(sql.writeGeneration(), beforeCleanup);
}

TEST_F(ScheduleQueriesTest, TrackFilterAndUnknownTrack) {
  auto b = support::installedGuide("expo", 1, "Expo");
  b.track({.id = 7}).track({.id = 8});
  // Events given without times take the builder's default, which starts at 09:00 on 2014-05-01;
  // that is why so many tests here query that day.
  b.event({.id = 1, .tracks = {7}}).event({.id = 2, .tracks = {8}});
  b.write();
  open("expo", 1);
  // Collects into a set, so the test is about which events pass the filter and not about their
  // order.
  auto ids = [&](std::optional<int> track) {
    std::set<int> out;
    for (auto& e : SQLManager::sharedSQLManager().getEventsOnDateWithTrackIdAndMyAttendingEvents(day("2014-05-01"), track, false))
      out.insert(e.id);
    return out;
  };
  EXPECT_EQ(ids(7), (std::set<int>{1}));
  EXPECT_EQ(ids(99), (std::set<int>{1, 2}));  // no such track: every track's events
  EXPECT_EQ(ids(std::nullopt), (std::set<int>{1, 2}));
}

TEST_F(ScheduleQueriesTest, MyScheduleDayQueryUsesOnlyTheCurrentGuidesItems) {
  auto b = support::installedGuide("expo", 1, "Expo");
  b.event({.id = 1}).event({.id = 2}).event({.id = 3});
  b.write();
  open("expo", 1);
  auto& sql = SQLManager::sharedSQLManager();
  EXPECT_TRUE(sql.getAttendingEventsOnDate(day("2014-05-01")).empty());  // no application database
  EXPECT_FALSE(sql.getDatesForMySchedule().has_value());

  // From here on the application database exists; the two reads above had to cope without it, the
  // list coming back empty and the days as no value.
  ASSERT_TRUE(kestroval::AppDatabase::prepare());
  // The hidden mark is set on the finished item, as it is not among the values passed in.
  auto item = [](int eventId, int guideId, bool hidden) {
    auto made = kestroval::KTMyScheduleItem::initWithInfo({{"event_id", eventId}, {"guide_id", guideId}});
    made->hidden = hidden;
    return made;
  };
  // Another guide's item with the same event id and a hidden item of this guide do not count.
  sql.saveMyScheduleItems({item(2, 1, false), item(3, 1, true), item(1, 9, false)});
  // Event 2 alone remains: the item of event 1 belongs to guide 9, and that of event 3 is hidden.
  auto events = sql.getAttendingEventsOnDate(day("2014-05-01"));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].id, 2);
  // The days follow the same rule as the list: a day is given for event 2 and none is added by the
  // hidden or the foreign item.
  EXPECT_EQ(sql.getDatesForMySchedule(), std::vector<platform::Date>{day("2014-05-01")});
}

// One event's item, as a row's mark asks for it: only a visible item of the open guide whose event the
// guide still holds.
TEST_F(ScheduleQueriesTest, AnEventsItemIsTheOpenGuidesVisibleItemOfAnEventItHolds) {
  auto b = support::installedGuide("expo", 1, "Expo");
  b.event({.id = 1}).event({.id = 2}).event({.id = 3});
  b.write();
  open("expo", 1);
  ASSERT_TRUE(kestroval::AppDatabase::prepare());
  auto& sql = SQLManager::sharedSQLManager();
  // The value 15 for prior is a marker that must come back from the database, which shows that the
  // stored row was read.
  auto item = [](int eventId, int guideId, bool hidden) {
    auto made = kestroval::KTMyScheduleItem::initWithInfo({{"event_id", eventId}, {"guide_id", guideId}, {"prior", 15}});
    made->hidden = hidden;
    return made;
  };
  // Event 4 is not in the guide (an update took it out); event 1 has only another guide's item.
  ASSERT_TRUE(sql.saveMyScheduleItems({item(2, 1, false), item(3, 1, true), item(1, 9, false), item(4, 1, false)}));
  // Event 1 has an item of another guide, event 3 a hidden one, event 4 an item but no event, and
  // event 5 neither. Each of them fails a different condition, so dropping one condition from the
  // query breaks one case.
  const struct {
    int eventId;
    bool found;
  } cases[] = {{1, false}, {2, true}, {3, false}, {4, false}, {5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("event " + std::to_string(c.eventId));
    auto found = sql.getMyScheduleItemForEventID(c.eventId);
    // Stops the test on a mismatch, so the lines below never read through a null item.
    ASSERT_EQ(found != nullptr, c.found);
    if (!found) continue;
    EXPECT_EQ(found->eventID.value_or(0), c.eventId);
    EXPECT_EQ(found->guideID.value_or(0), 1);
    EXPECT_EQ(found->prior, 15);
  }
}

// The screens' first reads on one connection give the days and the picked day's list that the separate
// reads give: the whole schedule, a track, the person's own events and the calendar's month.
TEST_F(ScheduleQueriesTest, DaysAndADaysListReadTogetherAreTheSeparateReads) {
  auto b = support::installedGuide("expo", 1, "Expo");
  b.track({.id = 7});
  b.event({.id = 1, .startTime = "2014-05-01 09:00:00", .endTime = "2014-05-01 10:00:00", .tracks = {7}})
      .event({.id = 2, .startTime = "2014-05-02 09:00:00", .endTime = "2014-05-02 10:00:00"})
      .event({.id = 3, .startTime = "2014-05-02 11:00:00", .endTime = "2014-05-02 12:00:00", .tracks = {7}})
      .event({.id = 4, .startTime = "2014-05-03 09:00:00", .endTime = "2014-05-03 10:00:00", .tracks = {7}})
      .event({.id = 5, .startTime = "2014-05-04 09:00:00", .endTime = "2014-05-04 10:00:00"});
  b.write();
  open("expo", 1);
  ASSERT_TRUE(kestroval::AppDatabase::prepare());
  auto& sql = SQLManager::sharedSQLManager();
  // The person's own events are 3, on 2 May, and 5, on 4 May, so their days differ from those of
  // the whole schedule and of track 7.
  sql.saveMyScheduleItems({kestroval::KTMyScheduleItem::initWithInfo({{"event_id", 3}, {"guide_id", 1}}),
                           kestroval::KTMyScheduleItem::initWithInfo({{"event_id", 5}, {"guide_id", 1}})});
  auto idsOf = [](const std::vector<Event>& events) {
    std::vector<int> ids;
    for (const auto& event : events) ids.push_back(event.id);
    return ids;
  };
  // The ids are read once and handed to both the joined read and the separate ones, so the two
  // sides work from the same list.
  const auto mine = sql.getMyScheduleEventIDs();
  // An empty result is not the same as a null pointer: null asks for the schedule without a
  // personal filter, while an empty list asks for the events of a person who has none.
  const auto noIds = kestroval::QueryResult<int>();
  struct Case {
    const char* name;
    std::optional<int> track;
    const kestroval::QueryResult<int>* myIds;
  };
  // The pick is index 1 in each case but lands differently. The whole schedule has 1 to 4 May and
  // picks the 2nd, with events 2 and 3; track 7 has 1, 2 and 3 May and picks the 2nd, with event
  // 3; the person's days are 2 and 4 May, so the 4th is picked, with event 5.
  const Case cases[] = {{"whole schedule", std::nullopt, nullptr}, {"a track", 7, nullptr}, {"my schedule", std::nullopt, &mine}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The callback is given the days that were read and answers with the index of the one to list,
    // so the choice can depend on days the caller has not seen before.
    auto read = sql.getDaysAndPickedDayList(c.track, c.myIds, [](const std::vector<platform::Date>&) { return 1; });
    const auto days = c.myIds ? sql.getDatesForMyScheduleAmong(*c.myIds) : sql.getDatesWithTrackId(c.track);
    // Both reads must have produced days before they are compared; two failures would otherwise
    // agree.
    ASSERT_TRUE(read.days && days);
    EXPECT_EQ(*read.days, *days);
    ASSERT_EQ(read.pickedDay, std::optional<size_t>(1));
    const auto separate = c.myIds ? sql.getAttendingEventsOnDateAmong((*days)[1], *c.myIds)
                                  : sql.getEventsOnDateWithTrackIdAndMyAttendingEvents((*days)[1], c.track, false);
    // Guards the comparison that follows, which two empty lists would also satisfy.
    EXPECT_FALSE(separate.empty());
    EXPECT_EQ(idsOf(read.dayList), idsOf(separate));
  }
  // No list when the pick is past the days or there are no days; no days without the person's events.
  EXPECT_FALSE(sql.getDaysAndPickedDayList(std::nullopt, nullptr, [](const std::vector<platform::Date>& d) {
                    return d.size();
                  }).pickedDay);
  // The callback answers 0, which would be out of range for an empty list of days; the result must
  // hold no picked day all the same.
  auto none = sql.getDaysAndPickedDayList(std::nullopt, &noIds, [](const std::vector<platform::Date>&) { return 0; });
  EXPECT_FALSE(none.days);
  EXPECT_FALSE(none.pickedDay);

  kestroval::ScheduleDay berlin(platform::TimeZone::localTimeZone());
  for (std::optional<int> track : {std::optional<int>(), std::optional<int>(7)}) {
    SCOPED_TRACE(track ? "calendar of a track" : "calendar");
    // The ends of the month are days in the device's zone, whereas the day to be listed is one in
    // the guide's zone.
    const auto from = *berlin.parseDay("2014-05-01"), to = *berlin.parseDay("2014-05-31");
    auto [marked, list] = sql.getDatesWithTrackIdFromToAndDayList(track, from, to, day("2014-05-02"));
    EXPECT_EQ(marked, sql.getDatesWithTrackIdFromTo(track, from, to));
    // For 2 May this is events 2 and 3 without a track and event 3 alone for track 7, so the
    // filter has to reach the list as well as the marked days.
    EXPECT_EQ(idsOf(list), idsOf(sql.getEventsOnDateWithTrackIdAndMyAttendingEvents(day("2014-05-02"), track, false)));
    EXPECT_FALSE(list.empty());
  }
}

TEST_F(ScheduleQueriesTest, DayListHoldsEachDayOnce) {
  auto b = support::installedGuide("expo", 1, "Expo");
  b.event({.id = 1, .startTime = "2014-05-02 01:00:00", .endTime = "2014-05-02 02:00:00"})   // 1 May
      .event({.id = 2, .startTime = "2014-05-01 10:00:00", .endTime = "2014-05-03 02:00:00"})  // 1, 2 May
      .event({.id = 3, .startTime = "2014-05-01 20:00:00", .endTime = "2014-05-02 10:00:00"})  // 1 May
      // The night after the 25-hour day still belongs to 2 November, once.
      .event({.id = 4, .startTime = "2014-11-02 20:00:00", .endTime = "2014-11-02 21:00:00"})
      .event({.id = 5, .startTime = "2014-11-03 01:00:00", .endTime = "2014-11-03 02:00:00"})
      .event({.id = 6, .startTime = "2014-03-10 01:00:00", .endTime = "2014-03-10 02:00:00"});
  b.write();
  open("expo", 1);
  // Three events fall on 1 May and two on 2 November, yet each day stands once, in ascending
  // order. Event 6, at 01:00 on 10 March, gives 9 March by the four o'clock rule.
  std::vector<platform::Date> expected{day("2014-03-09"), day("2014-05-01"), day("2014-05-02"), day("2014-11-02")};
  EXPECT_EQ(SQLManager::sharedSQLManager().getDatesWithTrackId(std::nullopt), expected);
  // A range whose two ends are equal does not narrow the days: March and November are still in the
  // result.
  EXPECT_EQ(SQLManager::sharedSQLManager().getDatesWithTrackIdFromTo(std::nullopt, day("2014-05-01"), day("2014-05-01")),
            expected);
}

// Keeps the order, since the tests below compare the order of the connections too.
std::vector<std::string> userIds(const std::vector<kestroval::KTUser>& users) {
  std::vector<std::string> ids;
  for (const auto& user : users) ids.push_back(user.userID);
  return ids;
}

// The first name is made from the id, "Fu3" for "u3", so a test can tell that a person's details
// came from the stored connection; the attendance lists carry the id alone.
kestroval::KTUserConnection person(const std::string& id) {
  return kestroval::KTUserConnection({{"user", {{"user_id", id}, {"firstName", "F" + id}, {"lastName", "L"}}}, {"state", 1}});
}

// The day list reads every listed event's connections in one go; each event must get exactly what the
// lookup of that event alone gives, in the same order.
TEST_F(ScheduleQueriesTest, DayListBringsTheConnectionsTheLookupOfEachEventGives) {
  auto b = support::installedGuide("expo", 1, "Expo");
  b.track({.id = 7});
  // Event 5 is never given any connections below, so the list also has to bring an event without
  // them unharmed.
  for (int id = 1; id <= 5; ++id) b.event({.id = id, .tracks = {7}});
  b.event({.id = 50, .startTime = "2014-06-01 09:00:00", .endTime = "2014-06-01 10:00:00"});
  b.write();
  open("expo", 1);
  auto& sql = SQLManager::sharedSQLManager();
  // Without an application database the events come without connections, and that is no failure.
  auto bare = sql.getEventsOnDateWithTrackIdAndMyAttendingEvents(day("2014-05-01"), std::nullopt, false);
  EXPECT_TRUE(bare.succeeded());
  ASSERT_EQ(bare.size(), 5u);
  for (const auto& event : bare) EXPECT_TRUE(event.attendingConnections.empty());

  ASSERT_TRUE(kestroval::AppDatabase::prepare());
  ASSERT_TRUE(sql.updateOrCreateUserConnections({person("u1"), person("u2"), person("u3")}));
  // Builds an event as the cache update needs it: its id, and people known by their user id only.
  auto attending = [](int id, std::vector<const char*> users) {
    Event event;
    event.id = id;
    for (const char* user : users) event.attendingConnections.emplace_back(platform::Value{{"user_id", user}});
    return event;
  };
  // Recorded out of name order; "u9" has no connection row; event 50 is on another day.
  ASSERT_TRUE(sql.updateEventConnectionsCacheForEvents({attending(1, {"u3", "u1", "u2"}), attending(2, {"u2"}),
                                                        attending(3, {"u9", "u1"}), attending(50, {"u1"})}));
  // A second update gives event 2 again with a longer list and adds event 4. Events 1 and 3 are
  // not part of it, and the checks below require that they keep what the first update stored.
  ASSERT_TRUE(sql.updateEventConnectionsCacheForEvents({attending(4, {"u2", "u3"}), attending(2, {"u3", "u2"})}));

  // Goes through the list with and without a track, because both forms must bring the same
  // connections.
  for (std::optional<int> track : {std::optional<int>(), std::optional<int>(7)}) {
    auto events = sql.getEventsOnDateWithTrackIdAndMyAttendingEvents(day("2014-05-01"), track, false);
    ASSERT_TRUE(events.succeeded());
    ASSERT_EQ(events.size(), 5u);
    for (const auto& event : events) {
      SCOPED_TRACE("event " + std::to_string(event.id));
      // The lookup of the single event is the measure, order included; the fixed expectations
      // below keep the two from being wrong in the same way.
      EXPECT_EQ(userIds(event.attendingConnections), userIds(sql.getConnectionsForEventID(event.id)));
      if (event.id == 1) {
        // The order is the one in which the people were recorded, not the order of their names or
        // ids.
        EXPECT_EQ(userIds(event.attendingConnections), (std::vector<std::string>{"u3", "u1", "u2"}));
        EXPECT_EQ(event.attendingConnections[0].firstName, "Fu3");
      }
      if (event.id == 3) {
        // "u9" was recorded as attending but has no connection row, so it is left out and "u1"
        // moves up to first place.
        EXPECT_EQ(userIds(event.attendingConnections), std::vector<std::string>{"u1"});
      }
      if (event.id == 5) {
        EXPECT_TRUE(event.attendingConnections.empty());
      }
    }
  }
}

// A guide file damaged on disk makes the day lists fail, not list nothing or part of the day.
TEST_F(ScheduleQueriesTest, ADamagedGuideFailsTheDayListsInsteadOfListingNothing) {
  auto b = support::installedGuide("expo", 1, "Expo");
  b.track({.id = 7});
  // 300 descriptions of 400 characters make about 120,000 bytes, which spreads the event table
  // over many pages. With a handful of rows there would be no middle leaf page with readable ones
  // on either side.
  for (int id = 1; id <= 300; ++id) {
    b.event({.id = id, .description = std::string(400, 'd'), .tracks = {7}});
  }
  b.write();
  open("expo", 1);
  auto& sql = SQLManager::sharedSQLManager();
  // The same read is made before the damage, so a failure afterwards can be put down to the
  // damage.
  auto intact = sql.getEventsOnDateWithTrackIdAndMyAttendingEvents(day("2014-05-01"), std::nullopt, false);
  ASSERT_TRUE(intact.succeeded());
  ASSERT_EQ(intact.size(), 300u);
  // A day without events is a success with an empty list; the reads after the damage must be
  // distinguishable from this.
  EXPECT_TRUE(sql.getEventsOnDateWithTrackIdAndMyAttendingEvents(day("2014-05-02"), std::nullopt, false).succeeded());
  ASSERT_TRUE(sql.getDatesWithTrackId(std::nullopt).succeeded());

  testing_support::corruptMiddleLeafPage(sql.sqlPath(), "kestroval_event");
  // Pages before the damaged one can still be read, so some events may have been gathered when the
  // error comes. The read must then report failure and not pass off the part it has as the day's
  // list.
  EXPECT_TRUE(sql.getEventsOnDateWithTrackIdAndMyAttendingEvents(day("2014-05-01"), std::nullopt, false).failed());
  // The track filter must not hide the failure either: all 300 events carry track 7.
  EXPECT_TRUE(sql.getEventsOnDateWithTrackIdAndMyAttendingEvents(day("2014-05-01"), 7, false).failed());
  EXPECT_TRUE(sql.getDatesWithTrackId(std::nullopt).failed());
  EXPECT_TRUE(sql.getDatesWithTrackId(7).failed());
  EXPECT_TRUE(sql.getEvents().failed());
  EXPECT_TRUE(sql.getEventsWithTrackId(7).failed());
}

// The connections are part of the list: when they cannot be read, the list has failed.
TEST_F(ScheduleQueriesTest, ADamagedConnectionCacheFailsTheDayList) {
  auto b = support::installedGuide("expo", 1, "Expo");
  b.event({.id = 1});
  b.write();
  open("expo", 1);
  ASSERT_TRUE(kestroval::AppDatabase::prepare());
  auto& sql = SQLManager::sharedSQLManager();
  Event many;
  many.id = 1;
  // 2000 connections of one event make the connection table large enough to have a middle leaf
  // page, while the guide itself stays tiny.
  for (int i = 0; i < 2000; ++i) many.attendingConnections.emplace_back(platform::Value{{"user_id", "user-" + std::to_string(i)}});
  ASSERT_TRUE(sql.updateEventConnectionsCacheForEvents({many}));
  // Shows that the list can be read with all these connections in place before one page is
  // damaged.
  ASSERT_TRUE(sql.getEventsOnDateWithTrackIdAndMyAttendingEvents(day("2014-05-01"), std::nullopt, false).succeeded());

  // The application database is damaged and the guide file is left intact, so the event itself
  // could still be read; the list must fail nonetheless.
  testing_support::corruptMiddleLeafPage(sql.appSQLPath(), "kestroval_event_connection");
  EXPECT_TRUE(sql.getEventsOnDateWithTrackIdAndMyAttendingEvents(day("2014-05-01"), std::nullopt, false).failed());
}

// Another program holds app.db and the launch has found so: the day list is the guide's own, read at once
// as with no personal data at all, and the person's schedule reads as failed without a wait for the lock.
TEST_F(ScheduleQueriesTest, WithAppDatabaseHeldTheDayListIsTheGuidesOwnReadWithoutAWait) {
  auto b = support::installedGuide("expo", 1, "Expo");
  b.event({.id = 1}).event({.id = 2});
  b.write();
  open("expo", 1);
  ASSERT_TRUE(kestroval::AppDatabase::prepare());
  auto& sql = SQLManager::sharedSQLManager();
  // Taken after the application database was prepared, since preparing it needs the file for
  // itself. The lock is held until the end of the test.
  support::ForeignSQLiteLock holder(sql.appSQLPath());
  ASSERT_TRUE(holder.held());
  // Tells the data layer what the launch would have found out; the lock alone does not set this.
  kestroval::AppDatabaseHold::setHeldByAnotherProgram(true);
  // Counts the waits begun instead of measuring time, so the result does not depend on how fast
  // the machine is.
  const int waitsBefore = kestroval::Database::lockWaitsBegun();
  auto list = sql.getEventsOnDateWithTrackIdAndMyAttendingEvents(day("2014-05-01"), std::nullopt, false);
  EXPECT_TRUE(sql.getMyScheduleEventIDs().failed());
  // Asking for the person's own events makes the application database necessary, so this read
  // fails where the plain day list above it succeeds.
  EXPECT_TRUE(sql.getEventsOnDateWithTrackIdAndMyAttendingEvents(day("2014-05-01"), std::nullopt, true).failed());
  // Checked after all three reads, so a wait begun by one of them would show.
  EXPECT_EQ(kestroval::Database::lockWaitsBegun(), waitsBefore);
  ASSERT_TRUE(list.succeeded());
  EXPECT_EQ(list.size(), 2u);
}

TEST_F(ScheduleQueriesTest, TracksOfAnEventSkipUnknownAndColourless) {
  auto b = support::installedGuide("expo", 1, "Expo");
  b.track({.id = 3, .name = "A"}).track({.id = 4, .name = "B", .hexValue = ""}).track({.id = 5, .name = "C"});
  b.write();
  open("expo", 1);
  Event event;
  // Track 4 has an empty colour and track 9 does not exist. What remains is 5 and then 3, so the
  // names come out as C, A: the order in the event's own text, not the order of ids.
  event.tracks = "5|4|9|3";
  std::vector<std::string> names;
  for (const auto& track : event.getTracks()) names.push_back(track.name.value_or(""));
  EXPECT_EQ(names, (std::vector<std::string>{"C", "A"}));
  // Leaving out a colourless track is the event's doing; a lookup by id still finds it.
  ASSERT_TRUE(SQLManager::sharedSQLManager().getTrackWithID(4).has_value());
  EXPECT_FALSE(SQLManager::sharedSQLManager().getTrackWithID(40).has_value());
}

TEST_F(ScheduleQueriesTest, ConvertToGuideTimeZoneKeepsWallClockAcrossDaylightSaving) {
  support::installedGuide("expo", 1, "Expo").write();
  open("expo", 1);
  platform::DateFormatter berlin;
  // A fixed locale keeps the written form independent of the settings of the machine that runs the
  // test.
  berlin.setLocale(platform::Locale("en_US"));
  berlin.setTimeZone(platform::TimeZone::localTimeZone());
  berlin.setDateFormat("yyyy-MM-dd HH:mm:ss");
  // Summer, winter, and the weeks when only one of the two zones has changed its clock.
  for (const char* text : {"2014-07-01 09:00:00", "2014-01-15 09:00:00", "2014-03-20 09:00:00", "2014-10-28 09:00:00"}) {
    // 09:00 in Los Angeles on 1 July is 18:00 in Berlin, but the converted date must print as
    // 09:00 there. The gap is nine hours in July and January and eight on 20 March and 28 October,
    // so shifting by a constant would miss two of the four.
    auto converted = SQLManager::sharedSQLManager().convertToGuideTimeZone(at(text));
    EXPECT_EQ(berlin.stringFromDate(converted), text);
  }
}

TEST_F(ScheduleQueriesTest, EventReadsAndLookups) {
  auto b = support::installedGuide("expo", 1, "Expo");
  b.track({.id = 7});
  b.event({.id = 1, .name = "Opening", .tracks = {7}}).event({.id = 2});
  b.write();
  open("expo", 1);
  auto& sql = SQLManager::sharedSQLManager();
  auto event = sql.getEventWithId(1);
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->name, "Opening");
  EXPECT_EQ(*event->startTime, at("2014-05-01 09:00:00"));
  // An event read on its own has the same -1 for an unknown capacity as one read through the day
  // list.
  EXPECT_EQ(event->max_capacity, -1);
  EXPECT_FALSE(sql.getEventWithId(5).has_value());
  EXPECT_EQ(sql.getEvents().size(), 2u);
  ASSERT_EQ(sql.getEventsWithTrackId(7).size(), 1u);

  // Another installed guide's event is read from that guide's file, in that guide's zone.
  auto other = support::installedGuide("fair", 2, "Fair", "Asia/Tokyo");
  // Both guides have an event with id 1, so the name tells which file was read.
  other.event({.id = 1, .name = "Far away"});
  other.write();
  // The second guide was installed after the first one was opened, so the list of installed guides
  // is loaded again before a guide is looked up by its id.
  kestroval::DataController::sharedDataController().loadMyGuides();
  auto far = sql.getEventWithIdWithinGuideID(1, 2);
  ASSERT_TRUE(far.has_value());
  EXPECT_EQ(far->name, "Far away");
  EXPECT_FALSE(sql.getEventWithIdWithinGuideID(1, 99).has_value());
}

}  // namespace

namespace {

// Adds nothing to the common fixture; it gives the tests below a suite name of their own.
class LocationEventsTest : public testing_support::GuideTest {};

TEST_F(LocationEventsTest, EventsAtAPlaceThatHaveNotEndedInDeviceWallClock) {
  auto b = support::installedGuide("expo", 1, "Expo");
  b.location({.id = 1});
  b.event({.id = 1, .startTime = "2014-05-01 09:00:00", .endTime = "2014-05-01 10:00:00", .locations = {1}})
      .event({.id = 2, .startTime = "2014-05-02 09:00:00", .endTime = "2014-05-02 10:00:00", .locations = {1}})
      .event({.id = 3, .startTime = "2014-05-02 09:00:00", .endTime = "2014-05-02 10:00:00"});
  b.write();
  open("expo", 1);
  // The place carries nothing but its id, so the query has to work from that alone.
  kestroval::Location place;
  place.id = 1;
  // At noon on 1 May event 1 has been over for two hours. Event 3 is still to come but is not held
  // at this place, which leaves event 2.
  auto events = kestroval::SQLManager::sharedSQLManager().getEventsFromLocationAfterDate(place, at("2014-05-01 12:00:00"));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].id, 2);
  // 09:00 in Los Angeles is shown as 09:00 on the device's clock in Berlin.
  kestroval::ScheduleDay berlin(platform::TimeZone::localTimeZone());
  // These events come back already moved to the device's clock, unlike those of the day list,
  // whose start is the true instant in the guide's zone.
  EXPECT_EQ(berlin.sqlText(*events[0].startTime), "2014-05-02 09:00:00");
}

TEST_F(LocationEventsTest, DayListOfATrackWithinARange) {
  auto b = support::installedGuide("expo", 1, "Expo");
  b.track({.id = 7});
  // Events 1 and 3 lie one day outside the range on either side. Event 4 is inside it but has no
  // track.
  b.event({.id = 1, .startTime = "2014-05-01 09:00:00", .endTime = "2014-05-01 10:00:00", .tracks = {7}})
      .event({.id = 2, .startTime = "2014-05-03 09:00:00", .endTime = "2014-05-03 10:00:00", .tracks = {7}})
      .event({.id = 3, .startTime = "2014-05-05 09:00:00", .endTime = "2014-05-05 10:00:00", .tracks = {7}})
      .event({.id = 4, .startTime = "2014-05-03 12:00:00", .endTime = "2014-05-03 13:00:00"});
  b.write();
  open("expo", 1);
  auto& sql = kestroval::SQLManager::sharedSQLManager();
  kestroval::ScheduleDay berlin(platform::TimeZone::localTimeZone());
  // The range is given in days of the device's zone, and the day returned is one of the guide's
  // zone.
  EXPECT_EQ(sql.getDatesWithTrackIdFromTo(7, *berlin.parseDay("2014-05-02"), *berlin.parseDay("2014-05-04")),
            std::vector<platform::Date>{day("2014-05-03")});
  // Without a range the track has its three days, which shows that the shorter answer above came
  // from the range.
  EXPECT_EQ(sql.getDatesWithTrackId(7).size(), 3u);
}

}  // namespace
