/*
 * Drives the whole schedule screen against a guide written for each test, with a fake service
 * answering the network calls. A test adds its events, opens the guide, pushes the screen with
 * launch parameters and then reads the day picker, the sections and the stored records. The cases
 * cover grouping and filtering, the choice of the current day, adding and removing items, opening
 * an event, and seat counts that arrive late or after a guide switch. Much of the screen's work is
 * queued, so the main loop has to run between an action and its check.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "ScheduleFixture.h"
#include "support/AttendingConnectionGuides.h"
#include "app/routing/KTScreenRegistry.h"
#include "fake-service/FakeUserRoutes.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/TimeZone.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/NavigationController.h"
#include "schedule/OVAttendanceManager.h"
#include "schedule/ScheduleRowButton.h"
#include "schedule/ScheduleTableCell.h"
#include "schedule/ScheduleViewController.h"
#include "service/KTSyncManager.h"
#include "ui/CollapsedPickerView.h"

namespace {

using kestroval::Event;
using kestroval::KTParameters;
using kestroval::ScheduleViewController;

// The device's zone is set to GMT before each test and reset after it. It is shared by the whole
// process, so without the reset a test that picks another zone would affect the ones that follow.
class ScheduleScreenTest : public scheduletest::ScheduleFixture {
 protected:
  ScheduleScreenTest() { platform::TimeZone::setLocalTimeZone(platform::TimeZone::gmt()); }
  ~ScheduleScreenTest() override { platform::TimeZone::resetLocalTimeZone(); }

  // Days count from the fixture's day, with 0 as today and negative values in the past. Hours may
  // be fractions: 10.5 is 10:30. An event lasts one hour unless told otherwise.
  support::EventRow timed(int id, const std::string& name, int day, double hour, double hours = 1) {
    return event(id, name, at(day, hour), at(day, hour + hours));
  }
  // Ends at hour 23.99, about 23:59, so the event stays within its own day and does not add the
  // next one to the picker.
  support::EventRow allDay(int id, const std::string& name, int day) {
    auto row = event(id, name, at(day, 0), at(day, 23.99));
    row.allday = 1;
    return row;
  }

  // Parameters go in before the push, so the filter and title are known when the screen first
  // loads. Pumping the main loop afterwards lets the queued work of the first display finish.
  std::shared_ptr<ScheduleViewController> open(const KTParameters& params = {}) {
    auto screen = ScheduleViewController::create();
    screen->setupWithParameters(params);
    main->pushViewControllerAnimated(screen, false);
    support::pumpMainLoop();
    return screen;
  }

  // Reduces the shown day to event ids, one inner list per section, so that grouping and order are
  // compared together.
  static std::vector<std::vector<int>> sectionIds(const ScheduleViewController& screen) {
    std::vector<std::vector<int>> out;
    for (const auto& section : screen.currentDay()) {
      out.emplace_back();
      for (const auto& e : section) out.back().push_back(e->id);
    }
    return out;
  }
  static int pickerIndex(const ScheduleViewController& screen) { return screen.datePickerView()->index(); }
  // A screen without a relative date gives -1, which cannot be mistaken for a day's start.
  static double relativeDay(const ScheduleViewController& screen) {
    return screen.relativeDate() ? screen.relativeDate()->timeIntervalSince1970() : -1;
  }
  // My schedule over two days: "Keynote" (1) on the first and "Closing" (2) on the second, both attended,
  // beside the events the case added; none when the screen does not list the two days.
  std::shared_ptr<ScheduleViewController> openMyScheduleOfTwoDays() {
    builder.event(timed(1, "Keynote", 0, 9));
    builder.event(timed(2, "Closing", 1, 16));
    // The guide opens after the events are added, and attending follows, since attend reads the
    // event from the open guide.
    openGuide();
    attend(1);
    attend(2);
    auto screen = open({{"filterMode", "has_alert"}});
    // Returns null when the two days are not listed, so callers must check the result before they
    // use the screen.
    return screen->eventDayDateObjects().size() == 2u ? screen : nullptr;
  }
  void attend(int id) {
    auto e = eventWithId(id);
    // A failed assertion leaves only this helper; the calling test is marked as failed but carries
    // on.
    ASSERT_TRUE(kestroval::OVAttendanceManager::sharedManager().attendEventWithNotice(*e, 0));
  }
};

TEST_F(ScheduleScreenTest, ADayListsAllDayEventsThenEndingThenEachStartTime) {
  builder.event(allDay(1, "Registration", 1));
  builder.event(allDay(2, "Poster Hall", 1));
  builder.event(allDay(3, "Sponsor Lounge", 1));
  builder.event(timed(4, "Opening Keynote", 1, 9));
  builder.event(timed(5, "Workshop A", 1, 9));
  builder.event(timed(6, "Panel", 1, 10.5));
  // Starts on the first day and ends on the second at 17:00. It gives the picker its first day and
  // the second day its Ending section.
  builder.event(event(7, "Hackathon", at(0, 10), at(1, 17)));
  openGuide();
  auto screen = open();
  ASSERT_EQ(screen->eventDayDateObjects().size(), 2u);
  screen->datePickerView()->setIndex(1);
  // The all-day events share one start, so their names decide: Poster Hall (2), Registration (1),
  // Sponsor Lounge (3). The ending event forms the next section, then come 09:00 with two events
  // and 10:30 with one.
  EXPECT_EQ(sectionIds(*screen), (std::vector<std::vector<int>>{{2, 1, 3}, {7}, {4, 5}, {6}}));  // by start, then name
  auto table = screen->tableView();
  EXPECT_EQ(table->numberOfSections(), 4);
  auto ending = std::dynamic_pointer_cast<kestroval::ScheduleTableHeaderView>(
      screen->tableViewViewForHeaderInSection(*table, 1));
  ASSERT_TRUE(ending);
  EXPECT_EQ(ending->timeLabel()->text(), platform::localizedString("SCHEDULE_ENDING"));
}

TEST_F(ScheduleScreenTest, ATrackLimitsDaysAndEventsAndATrackThatIsNoNumberIsIgnored) {
  builder.track({.id = 1, .name = "Keynotes"});
  builder.track({.id = 2, .name = "Design"});
  auto keynote = timed(1, "Keynote", 0, 9);
  keynote.tracks = {1};
  auto design = timed(2, "Design Lab", 1, 10);
  design.tracks = {2};
  builder.event(keynote);
  builder.event(design);
  openGuide();
  struct Case {
    const char* track;
    size_t days;
    std::vector<std::vector<int>> firstDay;
  };
  // The whole text has to be a number. "2 OR 1=1" begins with a valid track id but is still
  // ignored, so both days are listed and the first shows event 1, as without a filter.
  const Case cases[] = {{"2", 1, {{2}}}, {"1", 1, {{1}}}, {"2 OR 1=1", 2, {{1}}}, {"1; DROP TABLE kestroval_event", 2, {{1}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.track);
    auto screen = open({{"track", c.track}});
    EXPECT_EQ(screen->eventDayDateObjects().size(), c.days);
    EXPECT_EQ(sectionIds(*screen), c.firstDay);
  }
  // The event can still be read after the last case, so the track text was not run as a statement.
  EXPECT_TRUE(kestroval::SQLManager::sharedSQLManager().getEventWithId(1));
}

TEST_F(ScheduleScreenTest, TodayIsTheGuideZonesDayWhateverTheDevicesZone) {
  builder.event(timed(1, "Day One", -1, 9));
  // Makes sessions 2 to 12, one per hour from 09:00 to 19:00. Those after noon leave enough rows
  // below for the noon section to be scrolled to the top.
  for (int hour = 9; hour <= 19; ++hour) builder.event(timed(hour - 7, "Session " + std::to_string(hour), 0, hour, 0.5));
  builder.event(timed(20, "Day Three", 1, 9));
  openGuide();
  // Noon in the guide's zone (UTC) is already the next day on a device fourteen hours ahead.
  time.clock().set(dayStart() + 12 * 3600 + 600);
  // At 12:10 UTC the device's clock reads 02:10 on the following day. A screen that went by the
  // device's zone would pick index 2 instead of 1.
  platform::TimeZone::setLocalTimeZone(*platform::TimeZone::timeZoneWithName("Pacific/Kiritimati"));
  auto screen = open();
  EXPECT_EQ(pickerIndex(*screen), 1);
  EXPECT_DOUBLE_EQ(relativeDay(*screen), dayStart());
  EXPECT_TRUE(screen->existsEventToday());
  EXPECT_FALSE(screen->nowButtonContainer()->isHidden());
  // The section of the current time (12:00, the fourth) is scrolled to the top.
  support::runMainLoopFor(1);
  auto top = screen->tableView()->indexPathsForVisibleRows();
  ASSERT_FALSE(top.empty());
  // Sections are 09:00, 10:00, 11:00 and 12:00, so noon has index 3.
  EXPECT_EQ(top.front().section, 3);
}

TEST_F(ScheduleScreenTest, AfterTheLastDayTheFirstDayShowsAndNowIsHidden) {
  builder.event(timed(1, "Past One", -3, 9));
  builder.event(timed(2, "Past Two", -2, 9));
  openGuide();
  auto screen = open();
  // With no day matching today the picker falls back to the first day listed, not to the most
  // recent one.
  EXPECT_EQ(pickerIndex(*screen), 0);
  EXPECT_EQ(sectionIds(*screen), (std::vector<std::vector<int>>{{1}}));
  EXPECT_FALSE(screen->existsEventToday());
  EXPECT_TRUE(screen->nowButtonContainer()->isHidden());
}

TEST_F(ScheduleScreenTest, MyScheduleWithoutItemsShowsTheEmptyState) {
  builder.event(timed(1, "Keynote", 0, 9));
  openGuide();
  // The has_alert filter limits the list to events the person has added, and here there are none
  // yet.
  auto screen = open({{"filterMode", "has_alert"}});
  EXPECT_EQ(screen->scheduleDisplayState(), ScheduleViewController::kStateMySchedule);
  EXPECT_EQ(screen->eventDays(), std::vector<std::string>{""});
  EXPECT_FALSE(screen->noEventsAlertView()->isHidden());
  EXPECT_TRUE(screen->tableView()->isHidden());
  EXPECT_EQ(screen->notAttendingLabel()->text(), platform::localizedString("SCHEDULE_NO_EVENTS"));
  // An event added elsewhere shows after the next completed sync.
  attend(1);
  // The item was stored without going through the screen, so this notification is what makes it
  // reload. The pump runs what the reload queues.
  platform::NotificationCenter::defaultCenter().post("SyncDownSuccess-MyScheduleItem");
  support::pumpMainLoop();
  EXPECT_EQ(sectionIds(*screen), (std::vector<std::vector<int>>{{1}}));
  EXPECT_TRUE(screen->noEventsAlertView()->isHidden());
}

TEST_F(ScheduleScreenTest, FilterModesChooseStateAndTitle) {
  builder.event(timed(1, "Keynote", 0, 9));
  openGuide();
  struct Case {
    KTParameters params;
    int state;
    std::string title;
  };
  // A given title replaces the default of the filter, and an unknown filter falls back to the
  // whole schedule with its usual title.
  const Case cases[] = {
      {{}, ScheduleViewController::kStateWholeSchedule, platform::localizedString("SCHEDULES")},
      {{{"filterMode", "key_events"}}, ScheduleViewController::kStateKeyEvents, "Key Events"},
      {{{"filterMode", "key_events"}, {"title", "Highlights"}}, ScheduleViewController::kStateKeyEvents, "Highlights"},
      {{{"filterMode", "has_alert"}, {"title", "Mine"}}, ScheduleViewController::kStateMySchedule, "Mine"},
      {{{"filterMode", "other"}}, ScheduleViewController::kStateWholeSchedule, platform::localizedString("SCHEDULES")},
  };
  for (const auto& c : cases) {
    auto screen = open(c.params);
    EXPECT_EQ(screen->scheduleDisplayState(), c.state);
    EXPECT_EQ(screen->title(), c.title);
  }
}

TEST_F(ScheduleScreenTest, RemovingTheLastDaysOnlyEventClampsThePickerToTheNewLastDay) {
  auto screen = openMyScheduleOfTwoDays();
  ASSERT_TRUE(screen);
  screen->datePickerView()->setIndex(1);
  ASSERT_EQ(sectionIds(*screen), (std::vector<std::vector<int>>{{2}}));
  // The event is already attended, so pressing its row button removes it. In this mode that takes
  // away the event's row and, as it was the only one, its day as well.
  screen->rowButtonPressed(screen->eventAtIndexPath({0, 0}), {0, 0});
  support::pumpMainLoop();
  EXPECT_FALSE(kestroval::SQLManager::sharedSQLManager().getMyScheduleItemForEventID(2));
  EXPECT_EQ(screen->eventDayDateObjects().size(), 1u);
  // Index 1 no longer exists with one day left; keeping it would point past the end of the day
  // list.
  EXPECT_EQ(pickerIndex(*screen), 0);
  EXPECT_EQ(sectionIds(*screen), (std::vector<std::vector<int>>{{1}}));
}

TEST_F(ScheduleScreenTest, ARowOpensTheEventPageAndABuildWithoutOneSaysSo) {
  builder.event(timed(1, "Keynote", 0, 9));
  openGuide();
  auto screen = open();
  // Selects the row through the delegate method, as a tap would.
  screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), {0, 0});
  auto page = std::dynamic_pointer_cast<apptest::TestScreen>(main->topViewController());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->name(), "EventViewController");
  // The id travels as text in the launch parameters, not as a number.
  EXPECT_EQ(page->launchParams().at("id"), "1");

  // The loop runs for a second on each side of the pop, so that a running transition ends before
  // the stack changes again.
  support::runMainLoopFor(1);
  main->popViewControllerAnimated(false);
  support::runMainLoopFor(1);
  ASSERT_EQ(main->topViewController(), screen);
  // Registering the name again replaces the page with a factory that yields no screen. The
  // selection must then leave the stack as it is and show an alert.
  kestroval::KTScreenRegistry::sharedRegistry().registerScreen("EventViewController", [] { return nullptr; });
  screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), {0, 0});
  EXPECT_EQ(main->topViewController(), screen);
  auto alert = platform::AlertView::visibleAlertView();
  ASSERT_TRUE(alert);
  EXPECT_NE(alert->title().find("Kestroval"), std::string::npos);
}

TEST_F(ScheduleScreenTest, AnEventNeedingSignInAsksForItWhileSignedOut) {
  builder.event(event(1, "Masterclass", at(0, 14), at(0, 16), 20, false, true));
  openGuide();
  auto screen = open();
  screen->rowButtonPressed(screen->eventAtIndexPath({0, 0}), {0, 0});
  auto alert = screen->rowButton()->requiresLoginAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), platform::localizedString("MUST_SIGN_IN"));
  // Asking for sign-in must come before anything is saved, so no item may exist while the alert is
  // up.
  EXPECT_FALSE(storedItem(1));
}

TEST_F(ScheduleScreenTest, SeatCountsAreStoredInTheBackgroundAndReachTheShownRowsOnTheMainThread) {
  builder.event(event(1, "Masterclass", at(0, 14), at(0, 16), 20));
  openGuide();
  signIn();
  auto screen = open();
  // A request started by opening the screen has to finish first. Otherwise its older reply could
  // be mistaken for the one this test asks for, or overwrite it.
  ASSERT_TRUE(support::runMainLoopUntil([&] { return !screen->attendanceRequestInFlight(); }));
  waitForSync();
  fakeservice::setLimitedEvent(fake, 1, 15, 20, false, false, 7);
  // Holds the very record the screen shows, taken before the update. The test can then tell that
  // this object was changed and not merely replaced by a fresh one.
  auto shown = screen->currentDayEventCache().at(1);
  screen->updateEventAttendanceCache();
  // The reply is handled on the main thread, stored in the background, and the shown record takes the
  // figures back on the main thread (a write from the background would change nothing).
  ASSERT_TRUE(support::runMainLoopUntil([&] { return !screen->attendanceRequestInFlight(); }));
  // The request ends when its reply has been handled, but the write to the store may still be
  // under way. Both the stored and the shown count are therefore polled while the main loop keeps
  // running.
  ASSERT_TRUE(support::runMainLoopUntil([&] {
    auto stored = kestroval::SQLManager::sharedSQLManager().getEventWithId(1);
    return stored && stored->registered_attendees == 15 && shown->registered_attendees == 15;
  })) << "the shown record never took the stored figures";
  EXPECT_EQ(shown->registered_attendees, 15);
  EXPECT_EQ(shown->max_capacity, 20);
}

// A reply that arrives after another guide was opened is kept with the guide whose screen asked: the other
// guide's event of the same id keeps its own figures and gets no attending connections.
TEST_F(ScheduleScreenTest, AnAttendanceReplyIsStoredWithTheGuideThatAskedAfterAGuideSwitch) {
  builder.event(event(1, "Masterclass", at(0, 14), at(0, 16), 20));
  openGuide();
  // Guide 8 has an event with the same id 1, so a reply filed by event id alone would land on the
  // wrong record after the switch.
  auto fair = support::installedGuide("fair", 8, "Fair", "UTC");
  fair.event(event(1, "Fair Opening", at(0, 10), at(0, 11)));
  fair.write();
  signIn();
  auto screen = open();
  ASSERT_TRUE(support::runMainLoopUntil([&] { return !screen->attendanceRequestInFlight(); }));
  waitForSync();
  fake.setState("scheduleConnections",
                platform::Value::array({{{"id", 1}, {"registered_users", 15}, {"max_capacity", 20}, {"waitlist", false},
                                         {"require_login", false}, {"connections_attending_event", {"u9"}}}}));
  // The half-second delay keeps the reply on its way while the other guide is opened below.
  // Without it the reply could arrive before the switch and the test would prove nothing.
  fake.addFault(fakeservice::FakeFault::delaying("/ua/v2/schedule_connections/", 0.5, 1));
  screen->updateEventAttendanceCache();
  guide.openInstalledGuide("fair", 8);
  ASSERT_TRUE(support::runMainLoopUntil([&] { return !screen->attendanceRequestInFlight(); }));
  // Lists the guides under which attending connections of event 1 are stored. As the reply names
  // one connection, a list that is no longer empty also shows that the reply has been written.
  auto connectionGuides = [] { return support::attendingConnectionGuides(1); };
  ASSERT_TRUE(support::runMainLoopUntil([&] { return !connectionGuides().empty(); })) << "nothing was stored";
  EXPECT_EQ(connectionGuides(), std::vector<int64_t>{7});
  auto& store = kestroval::SQLManager::sharedSQLManager();
  // Lookups answer for the open guide, which is now 8, so this is the fair's event and not the one
  // the reply was about.
  auto other = store.getEventWithId(1);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->name, "Fair Opening");
  EXPECT_NE(other->registered_attendees, 15);
  EXPECT_NE(other->max_capacity, 20);
  // Guide 7 has to be opened again before its own record of event 1 can be read.
  guide.openInstalledGuide("expo", 7);
  auto asked = store.getEventWithId(1);
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->registered_attendees, 15);
  EXPECT_EQ(asked->max_capacity, 20);
}

// The rows take the person's schedule items from one read per list, of the open guide only; a stored
// change reaches the reminder marks when the screen shows again or when the schedule's sync completes.
TEST_F(ScheduleScreenTest, ARowsReminderMarkFollowsTheStoredScheduleItem) {
  builder.event(timed(1, "Keynote", 0, 9));
  builder.event(timed(2, "Workshop", 0, 11));
  openGuide();
  // Writes the item straight to the store, so the screen hears nothing of it until one of the
  // cases tells it. Hidden set to true is how a removed item is stored.
  auto store = [](int eventId, int guideId, bool hidden) {
    ASSERT_TRUE(kestroval::SQLManager::sharedSQLManager().saveMyScheduleItems({kestroval::KTMyScheduleItem::initWithInfo(
        {{"event_id", eventId}, {"guide_id", guideId}, {"product_identifier", "expo"}, {"status", 1},
         {"prior", 5400000}, {"hidden", hidden}})}));
  };
  struct Case {
    const char* how;
    std::function<void(ScheduleViewController&)> learn;
  };
  // The two ways a screen learns of a stored change: it appears again, or the schedule's sync
  // reports completion. Each must both bring a mark and take it away.
  const Case cases[] = {
      {"shown again", [](ScheduleViewController& s) { s.viewWillAppear(false); }},
      {"sync completed",
       [](ScheduleViewController&) {
         platform::NotificationCenter::defaultCenter().post(std::string(kestroval::kKTSyncUpDownSuccess) + "-" +
                                                            kestroval::kKTSyncMyScheduleItemIdentifier);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    // Items left by the previous case would make the marks start at 1 instead of 0.
    kestroval::SQLManager::sharedSQLManager().clearMyScheduleItems();
    store(2, 8, false);  // the same event id in another guide
    auto screen = open();
    // Reads the reminder's alpha in the first row of the 09:00 and 11:00 sections. A row without a
    // cell gives -1, so a missing row cannot pass as one with its mark off.
    auto marks = [&] {
      screen->tableView()->layoutIfNeeded();
      std::vector<double> alphas;
      for (int section : {0, 1}) {
        auto cell = std::dynamic_pointer_cast<kestroval::ScheduleTableCell>(
            screen->tableView()->cellForRowAtIndexPath({section, 0}));
        alphas.push_back(cell ? cell->alertTimeView()->alpha() : -1);
      }
      return alphas;
    };
    // The second row stays at 0 although an item for event 2 exists, because that item belongs to
    // guide 8.
    EXPECT_EQ(marks(), (std::vector<double>{0, 0}));
    store(1, 7, false);
    c.learn(*screen);
    support::pumpMainLoop();
    EXPECT_EQ(marks(), (std::vector<double>{1, 0})) << "an added item shows its reminder";
    store(1, 7, true);
    c.learn(*screen);
    support::pumpMainLoop();
    EXPECT_EQ(marks(), (std::vector<double>{0, 0})) << "a removed item takes its reminder away";
    // Takes the screen off the stack so that the next case opens its own on a clean one.
    main->popToRootViewControllerAnimated(false);
    support::pumpMainLoop();
  }
}

// The person's event ids are read once for the days and the list shown with them; a day picked later
// reads them again, so an item stored since the screen opened is listed.
TEST_F(ScheduleScreenTest, ADayPickedLaterInMyScheduleListsAnItemStoredSinceTheScreenOpened) {
  // Added before the helper runs, as the helper opens the guide. The event is in the guide but not
  // attended, so it is missing from the list at first.
  builder.event(timed(3, "Party", 1, 20));
  auto screen = openMyScheduleOfTwoDays();
  ASSERT_TRUE(screen);
  ASSERT_EQ(sectionIds(*screen), (std::vector<std::vector<int>>{{1}}));
  // No notification follows, so picking the day is the only thing that can make the screen notice
  // the new item.
  attend(3);
  screen->datePickerView()->setIndex(1);
  // Closing starts at 16:00 and Party at 20:00, which gives two sections in that order.
  EXPECT_EQ(sectionIds(*screen), (std::vector<std::vector<int>>{{2}, {3}}));
}

}  // namespace
