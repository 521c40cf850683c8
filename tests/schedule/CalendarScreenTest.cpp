/*
 * Opens the calendar screen over an installed guide and checks the marked days, the selection, the
 * sections of the list and what presses lead to. Cases add events to the builder, then call
 * openGuide, which writes them, and then open, which pushes a screen onto the main stack. Events
 * are placed from the manual clock's day, 15 January 2027, in the guide's UTC zone. The device
 * zone and the cached today are shared static state, which the fixture sets for a case and puts
 * back afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ScheduleFixture.h"
#include "data/Database.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/TimeZone.h"
#include "platform/kit/SignificantTimeChange.h"
#include "platform/kit/NavigationController.h"
#include "schedule/OVAttendanceManager.h"
#include "schedule/ScheduleTableHeaderView.h"
#include "schedule/calendar/CalendarViewController.h"
#include "schedule/calendar/VeskEventsDataSource.h"
#include "schedule/calendar/VeskGridView.h"
#include "schedule/calendar/VeskLogic.h"
#include "schedule/calendar/VeskMonthView.h"
#include "schedule/calendar/VeskTableView.h"
#include "schedule/calendar/VeskTileView.h"
#include "schedule/calendar/VeskView.h"
#include "ui/ContextMenuTableViewCell.h"
#include "ui/KTObjectLink.h"

namespace {

using kestroval::CalendarViewController;
using kestroval::KTParameters;
using kestroval::VeskDate;

// Holds the device at GMT, so that its day and the guide's day agree unless a case moves the zone
// itself.
class CalendarScreenTest : public scheduletest::ScheduleFixture {
 protected:
  // The base fixture and its manual clock exist already, and the zone is set first because the
  // cached day depends on both.
  CalendarScreenTest() {
    platform::TimeZone::setLocalTimeZone(platform::TimeZone::gmt());
    VeskDate::cacheTodaysDate();
  }
  // Today is cached again after the reset, or it would still be the day worked out for this case's
  // zone.
  ~CalendarScreenTest() override {
    platform::TimeZone::resetLocalTimeZone();
    VeskDate::cacheTodaysDate();
  }
  // Day 0 is the clock's day and hours may be fractions: day 3 at 21.5 is 18 January, 21:30 to
  // 22:30.
  support::EventRow timed(int id, const std::string& name, int day, double hour) {
    return event(id, name, at(day, hour), at(day, hour + 1));
  }

  // The parameters are set before the push, and the main loop is pumped so that work the push has
  // queued gets its turn before the case looks at the screen.
  std::shared_ptr<CalendarViewController> open(const KTParameters& params = {}) {
    auto screen = CalendarViewController::create();
    screen->setupWithParameters(params);
    main->pushViewControllerAnimated(screen, false);
    support::pumpMainLoop();
    return screen;
  }
  static std::vector<std::vector<int>> listIds(const CalendarViewController& screen) {
    std::vector<std::vector<int>> out;
    for (const auto& section : screen.dataSource()->dayEvents()) {
      out.emplace_back();
      for (const auto& e : section) out.back().push_back(e->id);
    }
    return out;
  }
  // Dates come out in tile order as month/day/year, whereas the VeskDate constructor takes day,
  // month, year. Tiles without a date are passed over.
  static std::vector<std::string> markedDays(const CalendarViewController& screen) {
    std::vector<std::string> out;
    auto month = screen.calendarView()->gridView()->frontMonthView();
    for (unsigned k = 0; k < month->numWeeks() * 7; ++k) {
      const auto& tile = month->tiles()[k];
      if (tile->isMarked() && tile->date()) out.push_back(tile->date()->description());
    }
    return out;
  }
  static std::string selected(const CalendarViewController& screen) {
    auto day = screen.calendarView()->selectedDate();
    return day ? day->description() : "none";
  }
};

TEST_F(CalendarScreenTest, MarksFollowTheGuidesZoneWhileTodayAndTheSelectionFollowTheDevice) {
  builder.event(timed(1, "Late Session", 5, 15));  // 20 January 15:00 in the guide's zone
  openGuide();
  // Noon in the guide's zone; the device, fourteen hours ahead, is already on the 16th.
  time.clock().set(dayStart() + 12 * 3600);
  platform::TimeZone::setLocalTimeZone(*platform::TimeZone::timeZoneWithName("Pacific/Kiritimati"));
  // A change of clock or zone reaches the cached today only through this call. It precedes open
  // because the new screen selects today: noon plus fourteen hours is 02:00 on the 16th.
  VeskDate::cacheTodaysDate();
  auto screen = open();
  EXPECT_EQ(selected(*screen), "1/16/2027");
  EXPECT_TRUE(screen->calendarView()->gridView()->frontMonthView()->tileForDate(VeskDate(16, 1, 2027))->isToday());
  // 15:00 UTC on the 20th is already 05:00 on the 21st on the device, so marking by the device's
  // zone would give 1/21/2027.
  EXPECT_EQ(markedDays(*screen), std::vector<std::string>{"1/20/2027"});
  screen->calendarView()->selectDate(VeskDate(20, 1, 2027));
  EXPECT_EQ(listIds(*screen), (std::vector<std::vector<int>>{{1}}));
}

// The filter applies to both the marks and the list. Track 2 has nothing on the 16th, so that day
// loses its mark, while event 3 is in both tracks and stays under either.
TEST_F(CalendarScreenTest, ATrackLimitsMarksAndList) {
  builder.track({.id = 1, .name = "Keynotes"});
  builder.track({.id = 2, .name = "Design"});
  auto keynote = timed(1, "Keynote", 1, 9);
  keynote.tracks = {1};
  auto lab = timed(2, "Design Lab", 2, 10);
  lab.tracks = {2};
  auto both = timed(3, "Crossover", 2, 11);
  both.tracks = {1, 2};
  builder.event(keynote);
  builder.event(lab);
  builder.event(both);
  openGuide();
  struct Case {
    const char* track;
    std::vector<std::string> marks;
    std::vector<std::vector<int>> day17;
  };
  // An empty track and a text that is more than a number both expect the unfiltered result: two
  // marked days, with events 2 and 3 on the 17th.
  const Case cases[] = {{"2", {"1/17/2027"}, {{2}, {3}}},
                        {"1", {"1/16/2027", "1/17/2027"}, {{3}}},
                        {"", {"1/16/2027", "1/17/2027"}, {{2}, {3}}},
                        {"2 OR 1=1", {"1/16/2027", "1/17/2027"}, {{2}, {3}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.track);
    auto screen = open({{"track", c.track}});
    EXPECT_EQ(markedDays(*screen), c.marks);
    screen->calendarView()->selectDate(VeskDate(17, 1, 2027));
    EXPECT_EQ(listIds(*screen), c.day17);
  }
}

// All-day events share one section at the top, and the others share one when they start at the
// same time: on the 17th, 3 and 4 at 9:00, then 5 at 10:30.
TEST_F(CalendarScreenTest, SectionsGroupByTheFullTimeOfDayAndKeepEveryEvent) {
  auto first = event(1, "Badge Pickup", at(2, 0), at(2, 23.9));
  first.allday = 1;
  auto second = event(2, "Exhibition", at(2, 0), at(2, 23.9));
  second.allday = 1;
  builder.event(first);
  builder.event(second);
  builder.event(timed(3, "Keynote", 2, 9));
  builder.event(timed(4, "Workshop", 2, 9));
  builder.event(timed(5, "Panel", 2, 10.5));
  builder.event(timed(6, "Morning Run", 3, 9.5));
  builder.event(timed(7, "Night Walk", 3, 21.5));
  auto odd = timed(8, "Early Coffee", 4, 8);
  odd.allday = 2;  // a flag value other than 0 or 1, first of its day
  builder.event(odd);
  builder.event(timed(9, "Talk", 4, 9));
  openGuide();
  auto screen = open();
  screen->calendarView()->selectDate(VeskDate(17, 1, 2027));
  EXPECT_EQ(listIds(*screen), (std::vector<std::vector<int>>{{1, 2}, {3, 4}, {5}}));
  // 9:30 in the morning and 9:30 in the evening never share a section.
  screen->calendarView()->selectDate(VeskDate(18, 1, 2027));
  // On a twelve-hour clock both starts read 9:30, so grouping by that text alone would give {{6,
  // 7}}.
  EXPECT_EQ(listIds(*screen), (std::vector<std::vector<int>>{{6}, {7}}));
  // An unusual flag value with no section open yet is still listed.
  screen->calendarView()->selectDate(VeskDate(19, 1, 2027));
  EXPECT_EQ(listIds(*screen), (std::vector<std::vector<int>>{{8}, {9}}));
  // A day without events: one row, no button.
  screen->calendarView()->selectDate(VeskDate(25, 1, 2027));
  // The list has no events, yet the table still shows one row for the message, so its row count is
  // not the event count on such a day.
  EXPECT_TRUE(screen->dataSource()->noEventsForCurrentDay());
  auto table = screen->tableView();
  EXPECT_EQ(table->numberOfSections(), 1);
  EXPECT_EQ(table->numberOfRowsInSection(0), 1);
  auto cell = screen->dataSource()->tableViewCellForRowAtIndexPath(*table, {0, 0});
  EXPECT_EQ(cell->textLabel()->text(), platform::localizedString("CALENDAR_NO_EVENT"));
  EXPECT_FALSE(cell->isUserInteractionEnabled());
}

// showAndSelectToday is called twice: during the slide, where February has to stay, and just after
// it, where January, the 15th and that day's list have to come back.
TEST_F(CalendarScreenTest, TodayReturnsToTodaysMonthButNotWhileTheMonthSlides) {
  builder.event(timed(1, "Keynote", 0, 9));
  openGuide();
  auto screen = open();
  ASSERT_TRUE(screen->todayMenuItem());
  EXPECT_EQ(screen->todayMenuItem()->title(), platform::localizedString("TODAY"));
  screen->showFollowingMonth();
  EXPECT_EQ(screen->logic()->selectedMonthNameAndYear(), "February 2027");
  screen->showAndSelectToday();  // ignored: the slide is still running
  EXPECT_EQ(screen->logic()->selectedMonthNameAndYear(), "February 2027");
  support::runMainLoopFor(kestroval::VeskGridView::kSlideDuration + 0.01);
  screen->showAndSelectToday();
  EXPECT_EQ(screen->logic()->selectedMonthNameAndYear(), "January 2027");
  EXPECT_EQ(selected(*screen), "1/15/2027");
  EXPECT_EQ(listIds(*screen), (std::vector<std::vector<int>>{{1}}));
}

// The months beside the one shown are read ahead on a worker thread, so that the arrows read nothing on the
// main thread: a change of month takes the month read ahead while nothing has been written since, and
// reads again when something has. The guide file is changed under the data layer after the read ahead,
// so that the list shows which read it came from.
TEST_F(CalendarScreenTest, AMonthChangeTakesTheMonthReadAheadUnlessSomethingWasWrittenSince) {
  builder.event(timed(1, "Keynote", 0, 9));
  builder.event(timed(2, "February talk", 17, 9));  // 1 February, which the slide selects
  openGuide();
  // Both rounds change the same guide file, so the second begins with the name the first one
  // wrote. Neither expects that name in the list.
  for (const bool writtenSince : {false, true}) {
    SCOPED_TRACE(writtenSince ? "written since" : "nothing written since");
    auto screen = open();
    support::runMainLoopFor(kestroval::VeskEventsDataSource::kPrepareDelay);
    // Two are the months before and after. The wait has to end before the file is changed, or the
    // worker could still read the new name.
    ASSERT_TRUE(support::runMainLoopUntil([&] { return screen->dataSource()->preparedMonthCount() == 2; }));
    {
      // A separate connection goes past SQLManager, so this change does not count as a write since
      // the read ahead. The block closes it again.
      kestroval::Database guideFile(kestroval::SQLManager::sharedSQLManager().sqlPath());
      ASSERT_TRUE(guideFile.open(kestroval::Database::OpenMode::ReadWrite));
      ASSERT_TRUE(guideFile.executeUpdate("UPDATE kestroval_event SET name = ? WHERE id = 2",
                                          {std::string(writtenSince ? "Talk read again" : "Talk changed unseen")}));
    }
    // The save concerns event 1 only, so event 2's new name can come only from reading again. It
    // follows the change to the file so that this read finds the new name.
    if (writtenSince) {
      ASSERT_TRUE(kestroval::SQLManager::sharedSQLManager().saveMyScheduleItems(
          {kestroval::KTMyScheduleItem::initWithInfo({{"event_id", 1}, {"guide_id", 7}, {"status", 1}})}));
    }
    screen->showFollowingMonth();
    EXPECT_EQ(selected(*screen), "2/1/2027");
    ASSERT_EQ(listIds(*screen), (std::vector<std::vector<int>>{{2}}));
    EXPECT_EQ(screen->dataSource()->dayEvents()[0][0]->name.value_or(""),
              writtenSince ? "Talk read again" : "February talk");
    support::runMainLoopFor(kestroval::VeskGridView::kSlideDuration + 0.01);
    main->popViewControllerAnimated(false);
    support::pumpMainLoop();
  }
}

// Moving the clock leaves the cached today as it was. The case does not refresh it, so the
// notification has to bring both the new day and the redraw.
TEST_F(CalendarScreenTest, ASignificantTimeChangeRedrawsToday) {
  openGuide();
  platform::TimeZone::setLocalTimeZone(platform::TimeZone::gmt());
  VeskDate::cacheTodaysDate();
  auto screen = open();
  auto month = [&] { return screen->calendarView()->gridView()->frontMonthView(); };
  EXPECT_TRUE(month()->tileForDate(VeskDate(15, 1, 2027))->isToday());
  time.clock().advance(24 * 3600);
  platform::NotificationCenter::defaultCenter().post(platform::kApplicationSignificantTimeChangeNotification);
  EXPECT_FALSE(month()->tileForDate(VeskDate(15, 1, 2027))->isToday());
  EXPECT_TRUE(month()->tileForDate(VeskDate(16, 1, 2027))->isToday());
}

// Both days have three sections of one row, so the place of event 2 on the 15th also exists on the
// 16th, where it holds event 5. A reload by position alone would therefore hit a row that has
// nothing to do with the add.
TEST_F(CalendarScreenTest, AnAddThatEndsAfterTheListChangedReloadsNoOtherRow) {
  builder.event(timed(1, "Keynote", 0, 9));
  builder.event(timed(2, "Workshop", 0, 10));
  builder.event(timed(3, "Late Talk", 0, 18));
  builder.event(timed(4, "Breakfast", 1, 8));
  builder.event(timed(5, "Lunch Talk", 1, 12));
  builder.event(timed(6, "Wrap-up", 1, 16));
  openGuide();
  auto screen = open();
  ASSERT_EQ(listIds(*screen), (std::vector<std::vector<int>>{{1}, {2}, {3}}));
  screen->dataSource()->rowButtonPressed(2);
  auto sheet = kestroval::OVAttendanceManager::sharedManager().noticeMenu();
  ASSERT_TRUE(sheet);
  // While the reminder sheet is up, another day is chosen: the pressed row's place holds another event,
  // whose menu the person opens.
  screen->calendarView()->selectDate(VeskDate(16, 1, 2027));
  ASSERT_EQ(listIds(*screen), (std::vector<std::vector<int>>{{4}, {5}, {6}}));
  auto table = screen->tableView();
  table->layoutIfNeeded();
  auto rowAt = [&](int section) {
    return std::dynamic_pointer_cast<kestroval::ContextMenuTableViewCell>(table->cellForRowAtIndexPath({section, 0}));
  };
  // Holding the cells keeps them alive, so a new cell cannot take over an old address and pass the
  // pointer comparison below.
  const std::vector<std::shared_ptr<kestroval::ContextMenuTableViewCell>> rows = {rowAt(0), rowAt(1)};
  ASSERT_TRUE(rows[0] && rows[1]);
  rows[1]->setMenuViewHiddenAnimatedCompletionHandler(false, false);
  ASSERT_TRUE(rows[1]->isMenuShown());
  // The choice lets the waiting add finish, and the loop then runs for a second so that any reload
  // it causes comes before the rows are compared.
  ASSERT_TRUE(sheet->pressButtonWithTitle(kestroval::OVAttendanceManager::sharedManager().noticeChoices().at(0).title));
  support::runMainLoopFor(1);
  EXPECT_TRUE(storedItem(2));
  EXPECT_EQ(listIds(*screen), (std::vector<std::vector<int>>{{4}, {5}, {6}}));
  // No row of the new day was set up again: each is the row it was, and the open menu stays open.
  EXPECT_EQ(rowAt(0), rows[0]);
  EXPECT_EQ(rowAt(1), rows[1]);
  EXPECT_TRUE(rows[1]->isMenuShown());
}

// Event 1 starts on the 15th at 9:00 and ends on the 17th at 17:00; event 2 starts on the 17th at
// 9:00. Grouped by start time of day alone, they would share a section.
TEST_F(CalendarScreenTest, AMultiDayEventsEndSitsApartFromAStartAtTheSameTime) {
  builder.event(event(1, "Hackathon", at(0, 9), at(2, 17)));
  builder.event(timed(2, "Opening Keynote", 2, 9));
  openGuide();
  auto screen = open();
  screen->calendarView()->selectDate(VeskDate(17, 1, 2027));
  const auto ids = listIds(*screen);
  ASSERT_EQ(ids.size(), 2u) << ::testing::PrintToString(ids);
  auto table = screen->tableView();
  // The order of the two sections is left open. Each header is checked against the events below
  // it, so the ending text must be over event 1 and nowhere else.
  for (int section = 0; section < 2; ++section) {
    auto header = std::dynamic_pointer_cast<kestroval::ScheduleTableHeaderView>(
        table->tableDelegate()->tableViewViewForHeaderInSection(*table, section));
    ASSERT_TRUE(header);
    const bool ending = ids[static_cast<size_t>(section)] == std::vector<int>{1};
    EXPECT_EQ(header->timeLabel()->text() == platform::localizedString("SCHEDULE_ENDING"), ending) << section;
  }
}

// The page on top is the router's test screen, which keeps the name and parameters it was opened
// with; the event id arrives as text.
TEST_F(CalendarScreenTest, ARowOpensTheEventPage) {
  builder.event(timed(1, "Keynote", 0, 9));
  openGuide();
  auto screen = open();
  screen->didSelectEventWithIndexPath({0, 0});
  auto page = std::dynamic_pointer_cast<apptest::TestScreen>(main->topViewController());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->name(), "EventViewController");
  EXPECT_EQ(page->launchParams().at("id"), "1");
}

}  // namespace
