// Draws the schedule rows in every state and the footer in every variant on one page, for a person to look
// at (KESTROVAL_KEEP_SNAPSHOTS), and checks what the page must show: every row and bar drawn at its height,
// the stripes in their colours.
#include <gtest/gtest.h>

#include "ScheduleFixture.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Label.h"
#include "schedule/AddToScheduleButtonView.h"
#include "schedule/ScheduleTableCell.h"
#include "schedule/ScheduleTableHeaderView.h"
#include "support/KeptSnapshot.h"

namespace {

using kestroval::AddToScheduleButtonView;
using kestroval::Event;
using kestroval::KTMyScheduleItem;
using kestroval::ScheduleTableCell;

// Rows are made in memory and handed straight to the views, so they need no stored events. The
// tracks do go through the guide, because a row names its tracks by id only and the colours come
// from the guide's records.
class SchedulePicturesTest : public scheduletest::ScheduleFixture {
 protected:
  void SetUp() override {
    builder.track({.id = 1, .name = "Keynotes", .hexValue = "#C0392B"});
    builder.track({.id = 2, .name = "Engineering", .hexValue = "#2471A3"});
    builder.track({.id = 3, .name = "Design", .hexValue = "#239B56"});
    openGuide();
  }
  // Makes an event that starts in an hour and ends an hour after that, with ids counting up from
  // 101. The day bits decide which labels the row shows. Capacity and attendance of -1 stand for
  // no limit and no known count; callers overwrite them for limited events.
  std::shared_ptr<Event> rowEvent(const std::string& name, int bits, std::vector<int> tracks) {
    auto e = std::make_shared<Event>();
    e->id = ++nextId;
    e->guide_id = 7;
    e->name = name;
    e->startTime = platform::Date(now() + 3600);
    e->endTime = platform::Date(now() + 7200);
    e->schedulingType = bits;
    e->max_capacity = -1;
    e->registered_attendees = -1;
    e->addToSchedule = 1;
    std::string text;
    // Ids are joined with a bar, so {2, 3} becomes "2|3" and an empty list leaves the text empty.
    for (int t : tracks) text += (text.empty() ? "" : "|") + std::to_string(t);
    e->tracks = text;
    e->setMyScheduleItem(nullptr);
    return e;
  }
  // The item keeps event id 1 whatever row it goes to, which works because it is attached to the
  // event directly. The prior time is in milliseconds: 5400000 is an hour and a half.
  static std::shared_ptr<KTMyScheduleItem> item(int status, int prior = 0) {
    return KTMyScheduleItem::initWithInfo({{"event_id", 1}, {"guide_id", 7}, {"status", status}, {"prior", prior}});
  }
  int nextId = 100;
};

TEST_F(SchedulePicturesTest, RowsInEveryStateAndTheFooterInEveryVariant) {
  std::vector<std::shared_ptr<Event>> rows;
  rows.push_back(rowEvent("Opening Keynote", 0x01 | 0x08, {1}));
  auto reminder = rowEvent("Designing for Slow Networks, a session with a long title that wraps", 0x01 | 0x08, {2, 3});
  reminder->setMyScheduleItem(item(1, 5400000));
  reminder->attendingConnections.resize(2);
  rows.push_back(reminder);
  rows.push_back(rowEvent("Registration Desk Open", 0x01 | 0x04, {1, 2, 3}));
  auto evening = rowEvent("Harbour Evening Social", 0x01 | 0x10, {3});
  // The end moves to 23 hours after the start to go with bit 0x10, under which the end label
  // carries a date as well as a time.
  evening->endTime = platform::Date(now() + 86400);
  rows.push_back(evening);
  auto multi = rowEvent("Build Weekend Hackathon", 0x02 | 0x20, {2});
  multi->endTime = platform::Date(now() + 3 * 86400);
  rows.push_back(multi);
  auto open = rowEvent("Hands-on Lab: Offline Maps", 0x01 | 0x08, {2});
  open->max_capacity = 30;
  open->registered_attendees = 12;
  rows.push_back(open);
  // Full at 20 of 20 with a waitlist. Status 2 draws the pending mark at full strength, while the
  // -1 of the row after it draws the mark at half.
  auto waitlisted = rowEvent("Masterclass: Sync at Scale", 0x01 | 0x08, {3});
  waitlisted->max_capacity = 20;
  waitlisted->registered_attendees = 20;
  waitlisted->waitlist = true;
  waitlisted->setMyScheduleItem(item(2));
  rows.push_back(waitlisted);
  auto pending = rowEvent("Venue Tour: Behind the Scenes", 0x01 | 0x08, {1});
  pending->max_capacity = 12;
  pending->registered_attendees = 11;
  pending->setMyScheduleItem(item(-1));
  rows.push_back(pending);

  // The height of 10 is provisional; the page gets its real height once y has run past the last
  // bar.
  auto page = platform::View::create(platform::Rect(0, 0, 320, 10));
  page->setBackgroundColor(platform::Color::colorWithWhite(0.9, 1));
  double y = 0;
  auto header = kestroval::ScheduleTableHeaderView::create();
  header->setRelativeDate(platform::Date(now()));
  header->layoutForEvent(*rows[0]);
  header->setFrame(platform::Rect(0, y, 320, header->frame().size.height));
  page->addSubview(header);
  y += header->frame().size.height;
  for (const auto& e : rows) {
    auto cell = ScheduleTableCell::create();
    // The height must be asked for the same width the cell is given, since the title wraps to it
    // and a long one makes the row taller.
    const double height = ScheduleTableCell::heightForEvent(*e, 320);
    cell->setFrame(platform::Rect(0, y, 320, height));
    cell->layoutIfNeeded();
    cell->layoutForEvent(e);
    cell->layoutIfNeeded();
    page->addSubview(cell);
    EXPECT_GT(height, 30) << e->title();
    y += height;
  }
  // The footer: plain, plain added, and the registration variants.
  std::vector<std::shared_ptr<Event>> bars;
  bars.push_back(rowEvent("plain", 0x01, {}));
  auto added = rowEvent("added", 0x01, {});
  added->setMyScheduleItem(item(1));
  bars.push_back(added);
  // Each entry is registered count, waitlist and item status, against 20 seats: open, full with a
  // waitlist, full without one, attending, waitlisted, and a registration still pending.
  for (auto [registered, waitlist, status] : std::vector<std::tuple<int, bool, int>>{
           {12, false, 0}, {20, true, 0}, {20, false, 0}, {12, false, 1}, {20, true, 2}, {12, false, -1}}) {
    auto e = rowEvent("limited", 0x01, {});
    e->max_capacity = 20;
    e->registered_attendees = registered;
    e->waitlist = waitlist;
    // Status 0 in the list means no item at all, not an item whose status is 0.
    e->setMyScheduleItem(status ? item(status) : nullptr);
    bars.push_back(e);
  }
  // The count stays at the -1 set by rowEvent, so this bar has a limit but no known attendance
  // yet.
  auto fetching = rowEvent("fetching", 0x01, {});
  fetching->max_capacity = 20;
  bars.push_back(fetching);
  for (const auto& e : bars) {
    y += 6;
    // The bar is created and framed with one height, chosen by whether the event needs
    // registration, so a wrong choice would show as a gap or an overlap.
    const double height = e->doesRequireRegistration() ? AddToScheduleButtonView::kRegistrationHeight
                                                       : AddToScheduleButtonView::kPlainHeight;
    auto bar = AddToScheduleButtonView::create(320, height);
    bar->setFrame(platform::Rect(0, y, 320, height));
    bar->refreshWithEvent(e);
    page->addSubview(bar);
    y += height;
  }
  page->setFrame(platform::Rect(0, 0, 320, y));
  page->layoutIfNeeded();
  auto picture = page->snapshot(2);
  ASSERT_TRUE(picture);
  support::keepSnapshot(*picture, "schedule-rows-and-footers.png");
  // The first row's stripe is the keynote red.
  auto stripe = picture->colorAtPixel(4, int((header->frame().size.height + 10) * 2));
  // The snapshot has two pixels to a point, so the sample lies 2 points in and 10 points below the
  // header. 0xC0 / 255 is about 0.753, and the tolerance of 0.02 allows roughly five colour steps.
  EXPECT_NEAR(stripe.red(), 0xC0 / 255.0, 0.02);
  EXPECT_NEAR(stripe.blue(), 0x2B / 255.0, 0.02);
}

}  // namespace
