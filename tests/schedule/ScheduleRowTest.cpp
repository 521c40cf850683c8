/*
 * Checks what a schedule row and its header show for a given event: which labels and marks appear,
 * how tall the row is, which swipe button it offers and how its stripes are coloured. Most events
 * are built in memory with hand-set day bits, seat figures and schedule item, then passed to
 * layoutForEvent; the stripe test reads its event from the opened guide. Cells are laid out
 * repeatedly with different events, so the tests also prove that a reused cell drops what the
 * previous event left on it. Expected row heights are the measured title plus a fixed addition,
 * which keeps them independent of exact font metrics.
 */
#include <gtest/gtest.h>

#include "ScheduleFixture.h"
#include "data/KTUser.h"
#include "platform/graphics/Font.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "schedule/EventVisibility.h"
#include "schedule/KTCalendar.h"
#include "schedule/ScheduleRowConstants.h"
#include "schedule/ScheduleTableCell.h"
#include "schedule/ScheduleTableHeaderView.h"
#include "support/KeptSnapshot.h"
#include "ui/KTAddRemoveContextMenuTableViewCell.h"
#include "platform/foundation/LocalizedString.h"
#include "ui/KTColorAdditions.h"
#include "ui/KTStringAdditions.h"

namespace {

using kestroval::Event;
using kestroval::KTMyScheduleItem;
using kestroval::ScheduleTableCell;

class ScheduleRowTest : public scheduletest::ScheduleFixture {
 protected:
  // Stores one event with three tracks for the stripe test. Tracks and event are added before
  // openGuide, because the test reads them back from the opened guide.
  void SetUp() override {
    builder.track({.id = 1, .name = "Keynotes", .hexValue = "#C0392B"});
    builder.track({.id = 2, .name = "Design", .hexValue = "#2471A3"});
    builder.track({.id = 3, .name = "Community", .hexValue = "#239B56"});
    auto three = event(1, "Opening Keynote", 3600, 7200);
    three.tracks = {1, 2, 3};
    builder.event(three);
    openGuide();
  }

  // Runs from 09:00 to 10:00 UTC, as 1.8e9 is 08:00 UTC. The times stay the same in each case, so
  // differences in a row come from the bits, the seat figures and the item. Without withEnd the
  // end time stays unset, which is not the same as an end equal to the start.
  static std::shared_ptr<Event> timed(int bits, bool withEnd = true) {
    auto e = std::make_shared<Event>();
    e->id = 50;
    e->guide_id = 7;
    e->name = "Designing for Slow Networks";
    e->startTime = platform::Date(1.8e9 + 3600);
    if (withEnd) e->endTime = platform::Date(1.8e9 + 7200);
    e->schedulingType = bits;
    e->max_capacity = -1;
    e->registered_attendees = -1;
    e->addToSchedule = 1;
    e->setMyScheduleItem(nullptr);
    return e;
  }
  // Uses event id 50 and guide 7 to match the event made by timed. A prior of 0 means no reminder.
  static std::shared_ptr<KTMyScheduleItem> item(int status, int prior = 0) {
    return KTMyScheduleItem::initWithInfo({{"event_id", 50}, {"guide_id", 7}, {"status", status}, {"prior", prior}});
  }
};

TEST_F(ScheduleRowTest, VisibilityFollowsTheDayBitsAndTheRowHeightFollowsVisibility) {
  // The addition is the part of the row height that does not depend on the title, in points.
  struct Case {
    const char* name;
    int bits;
    bool withEnd;
    int capacity, registered, prior, connections;
    bool range, end, alert, connectionsShown, seats;
    double addition;
  };
  // A row with neither an end nor a range label adds 18 to its title, one with either adds 42, and
  // the spanning row with a range label and a reminder adds 54. Connections and seats add nothing
  // further. A range label needs an end time as well as the bits, and seats show only when both
  // the limit and the count are known, so 20 with -1 and -1 with 5 both leave them out.
  const Case cases[] = {
      {"within the day", 0x01 | 0x08, true, -1, -1, 0, 0, false, true, false, false, false, 42},
      {"no end", 0x01, false, -1, -1, 0, 0, false, false, false, false, false, 18},
      {"all day", 0x01 | 0x04, true, -1, -1, 0, 0, true, false, false, false, false, 42},
      {"starts, runs past the day", 0x02 | 0x20, true, -1, -1, 0, 0, true, false, false, false, false, 42},
      {"starts without an end", 0x02 | 0x20, false, -1, -1, 0, 0, false, false, false, false, false, 18},
      {"spans the day", 0x02 | 0x40, true, -1, -1, 600000, 0, true, false, true, false, false, 54},
      {"ends in the day", 0x02 | 0x80 | 0x08, true, -1, -1, 0, 2, false, true, false, true, false, 42},
      {"seats not yet known", 0x01, true, 20, -1, 0, 0, false, true, false, false, false, 42},
      {"seats known", 0x01, true, 20, 5, 0, 0, false, true, false, false, true, 42},
      {"no limit, count known", 0x01, true, -1, 5, 0, 0, false, true, false, false, false, 42},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto e = timed(c.bits, c.withEnd);
    e->max_capacity = c.capacity;
    e->registered_attendees = c.registered;
    e->setMyScheduleItem(c.prior ? item(1, c.prior) : nullptr);
    for (int i = 0; i < c.connections; ++i) e->attendingConnections.push_back(kestroval::KTUser());
    EXPECT_EQ(kestroval::shouldShowSessionRangeLabel(*e), c.range);
    EXPECT_EQ(kestroval::shouldShowEndTimeView(*e), c.end);
    EXPECT_EQ(kestroval::shouldShowAlertTimeView(*e), c.alert);
    EXPECT_EQ(kestroval::shouldShowConnectionsView(*e), c.connectionsShown);
    EXPECT_EQ(kestroval::shouldShowAttendanceCountView(*e), c.seats);
    // Measures the title as the cell does, in the same font at size 14 and 60 points narrower than
    // the row. A different font or inset here would break the comparison wherever the title wraps
    // differently.
    const auto title = kestroval::ktSizeWithFontConstrainedToSize(
        *e->name, platform::Font::fontWithName(kestroval::kScheduleTableCellTitleFontFamily, 14), {320 - 60, 150});
    EXPECT_DOUBLE_EQ(ScheduleTableCell::heightForEvent(*e, 320), title.height + c.addition);
  }
  // An event without a name must measure as height 0 instead of reading the missing name.
  Event nameless;
  EXPECT_EQ(kestroval::heightOfTitleWithConstraintSize(nameless, {260, 150}).height, 0);
}

// Whether an info item shows a picture beside its label.
bool hasIcon(const std::shared_ptr<platform::View>& item) {
  // Only the first subview is considered. An item with no subviews, or whose first one is not an
  // image view, counts as having no icon.
  auto icon = item->subviews().empty() ? nullptr : std::dynamic_pointer_cast<platform::ImageView>(item->subviews().front());
  return icon && icon->image();
}

TEST_F(ScheduleRowTest, ARowShowsItsEndReminderConnectionsSeatsAndMark) {
  auto cell = ScheduleTableCell::create();
  ASSERT_TRUE(cell);
  auto e = timed(0x01 | 0x10);
  e->max_capacity = 20;
  e->registered_attendees = 20;
  e->waitlist = true;
  e->attendingConnections.resize(3);
  // 5400000 milliseconds is 5400 seconds, or 90 minutes, which the label spells out as 1 hour 30
  // minutes.
  e->setMyScheduleItem(item(KTMyScheduleItem::kStatusAttending, 5400000));
  cell->layoutForEvent(e);
  EXPECT_FALSE(cell->endingTimeView()->isHidden());
  EXPECT_NE(cell->endingTimeLabel()->text().find(" ("), std::string::npos) << "ends after midnight: the date follows";
  EXPECT_TRUE(cell->sessionRangeLabel()->isHidden());
  EXPECT_EQ(cell->alertTimeView()->alpha(), 1);
  EXPECT_EQ(cell->alertTimeLabel()->text(), "1 hour 30 minutes");
  EXPECT_EQ(cell->connectionsLabel()->text(), "3");
  // At 20 of 20 the label reads as full even though the event has a waitlist.
  EXPECT_EQ(cell->attendanceCountLabel()->text(), platform::localizedString("FULL"));
  EXPECT_FALSE(cell->alertCheckBoxImage()->isHidden());
  EXPECT_TRUE(cell->pendingRegistrationImageView()->isHidden());
  EXPECT_EQ(cell->contextMenuState(), kestroval::KTAddRemoveContextMenuTableViewCell::kRemove);
  // Each item shown has its icon.
  for (const auto& item : {cell->endingTimeView(), cell->alertTimeView(), cell->connectionsView(), cell->attendanceCountView()})
    EXPECT_TRUE(hasIcon(item));
  // The items follow one another, 16 points apart.
  const auto endItem = cell->endingTimeView()->frame();
  const auto alertItem = cell->alertTimeView()->frame();
  // The reminder's place depends on the measured width of the end item, so a longer end text
  // pushes it to the right.
  EXPECT_DOUBLE_EQ(alertItem.origin.x, endItem.origin.x + endItem.size.width + 16);
  EXPECT_GT(cell->attendanceCountView()->frame().origin.x, cell->connectionsView()->frame().origin.x);

  // Reused for a row with nothing of that.
  auto allDay = timed(0x01 | 0x04);
  allDay->allday = 1;
  // The same cell is laid out again, so each label and mark set above has to be cleared. The
  // reminder goes away by alpha and the other items by being hidden, which is why the checks
  // differ.
  cell->layoutForEvent(allDay);
  EXPECT_TRUE(cell->endingTimeView()->isHidden());
  EXPECT_EQ(cell->sessionRangeLabel()->text(), platform::localizedString("ALL_DAY_EVENT"));
  EXPECT_EQ(cell->alertTimeView()->alpha(), 0);
  EXPECT_TRUE(cell->connectionsView()->isHidden());
  EXPECT_TRUE(cell->attendanceCountView()->isHidden());
  EXPECT_TRUE(cell->alertCheckBoxImage()->isHidden());
  EXPECT_EQ(cell->contextMenuState(), kestroval::KTAddRemoveContextMenuTableViewCell::kAdd);
}

TEST_F(ScheduleRowTest, SwipeButtonAndMarksFollowTheRegistrationStatus) {
  struct Case {
    // No value means the person has no item for the event.
    std::optional<int> status;
    bool waitlist;
    unsigned swipe;
    bool check, pending;
    // Read only when a pending mark is expected; in the other cases the 1 has no effect.
    double pendingAlpha;
  };
  using Cell = kestroval::KTAddRemoveContextMenuTableViewCell;
  // The event is full in each case, so only the waitlist lets the first one offer adding. Status 4
  // behaves as if there were no item. Negative statuses take the swipe button away and draw the
  // pending mark at half strength, while status 2 keeps it at full strength and can still be
  // removed.
  const Case cases[] = {
      {std::nullopt, true, Cell::kAdd, false, false, 1},
      {1, false, Cell::kRemove, true, false, 1},
      {2, true, Cell::kRemove, false, true, 1},
      {4, true, Cell::kAdd, false, false, 1},
      {-1, false, Cell::kNone, false, true, 0.5},
      {-2, false, Cell::kNone, false, true, 0.5},
  };
  // One cell serves every case, so a mark left by one status would fail the next.
  auto cell = ScheduleTableCell::create();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status.value_or(0));
    auto e = timed(0x01);
    e->max_capacity = 20;
    e->registered_attendees = 20;
    e->waitlist = c.waitlist;
    e->setMyScheduleItem(c.status ? item(*c.status) : nullptr);
    cell->layoutForEvent(e);
    EXPECT_EQ(cell->contextMenuState(), c.swipe);
    EXPECT_EQ(!cell->alertCheckBoxImage()->isHidden(), c.check);
    EXPECT_EQ(!cell->pendingRegistrationImageView()->isHidden(), c.pending);
    if (c.pending) {
      EXPECT_DOUBLE_EQ(cell->pendingRegistrationImageView()->alpha(), c.pendingAlpha);
      EXPECT_TRUE(cell->pendingRegistrationImageView()->image());
    }
  }
  // A full event without a waitlist and without an item offers nothing.
  auto full = timed(0x01);
  // Compare the first case above: the same fullness with a waitlist offers adding.
  full->max_capacity = 10;
  full->registered_attendees = 10;
  cell->layoutForEvent(full);
  EXPECT_EQ(cell->contextMenuState(), Cell::kNone);
}

TEST_F(ScheduleRowTest, ThreeTracksColourTheStripesInTurnAndAlphaNeverChanges) {
  auto cell = ScheduleTableCell::create();
  auto e = eventWithId(1);
  ASSERT_TRUE(e);
  // The day bits are set by hand on the stored event, so that it lays out as an ordinary timed
  // row.
  e->schedulingType = 0x01;
  cell->layoutForEvent(e);
  // The colours are read after highlighting, so a highlight that repainted the stripes would fail
  // here.
  cell->setHighlighted(true);
  // Stripe i takes track i modulo 3, so the fourth and fifth start over with the first two
  // colours.
  const char* expected[] = {"#C0392B", "#2471A3", "#239B56", "#C0392B", "#2471A3"};
  for (size_t i = 0; i < 5; ++i) {
    ASSERT_FALSE(cell->trackViews()[i]->isHidden());
    EXPECT_EQ(cell->trackViews()[i]->backgroundColor(), *kestroval::colorWithHexString(expected[i])) << i;
  }
  // The cell ignores the new value and stays opaque.
  cell->setAlpha(0.2);
  EXPECT_EQ(cell->alpha(), 1);
}

TEST_F(ScheduleRowTest, TheHeaderShowsTheStartAllDayOrEnding) {
  auto header = kestroval::ScheduleTableHeaderView::create();
  ASSERT_TRUE(header);
  header->setRelativeDate(platform::Date(1.8e9));
  auto e = timed(0x01);
  // Subtracting 8 hours from 1.8e9 gives midnight UTC, and 9 hours on top make 09:00.
  e->startTime = platform::Date(1.8e9 - 8 * 3600 + 3600 * 9);  // 09:00 UTC of the day
  header->layoutForEvent(*e);
  EXPECT_EQ(header->timeLabel()->text().find('('), std::string::npos);
  e->startTime = platform::Date(1.8e9 - 8 * 3600 + 86400 + 5400);  // 01:30 the next day
  header->layoutForEvent(*e);
  EXPECT_NE(header->timeLabel()->text().find('('), std::string::npos) << "a start in the small hours carries its date";
  header->layoutForEvent(*timed(0x02 | 0x40));
  EXPECT_EQ(header->timeLabel()->text(), platform::localizedString("ALL_DAY_EVENT"));
  // Bit 0x80 wins over 0x04: an all-day event that ends on this day is headed as ending, not as
  // all day.
  header->layoutForEvent(*timed(0x02 | 0x80 | 0x04));
  EXPECT_EQ(header->timeLabel()->text(), platform::localizedString("SCHEDULE_ENDING"));
  // Comparing addresses shows that both calls return the same calendar object, not two equal ones.
  EXPECT_EQ(&kestroval::KTCalendar::displayCalendar(), &kestroval::KTCalendar::displayCalendar());
}

}  // namespace
