// The personal schedule's pieces until a screen shows them: schedule rows in every state (within the day,
// with a reminder and connections, all day, past midnight, over several days, seats open, waitlisted,
// registering, full) under a day header, and the add-to-schedule footer in every variant. The rows take
// their track colours from a small guide written into the page's home and opened for the page.
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "GalleryParts.h"
#include "data/Event.h"
#include "data/GuideDataManager.h"
#include "data/KTMyScheduleItem.h"
#include "guide-builder/GuideBuilder.h"
#include "platform/kit/View.h"
#include "schedule/AddToScheduleButtonView.h"
#include "schedule/ScheduleTableCell.h"
#include "schedule/ScheduleTableHeaderView.h"

using namespace platform;
using namespace kestroval;

namespace gallery {

namespace {

// This is 9:41 in UTC, the zone of the guide below, so times written as offsets from it can be
// checked by hand.
constexpr double kPageStart = 1797241260;  // the pages' clock

// The ids must match those in sample() and the guide's id in writeTracksGuide(), so that item,
// event and guide belong together.
std::shared_ptr<KTMyScheduleItem> itemWith(int status, int prior = 0) {
  return KTMyScheduleItem::initWithInfo({{"event_id", 1}, {"guide_id", 901}, {"status", status}, {"prior", prior}});
}

// The event starts an hour after the page's clock, at 10:41, and lasts the given hours. Capacity
// and registered count start at -1, and limited() replaces them with real numbers. The tracks are
// ids joined by "|", so "2|3" names Engineering and Design.
std::shared_ptr<kestroval::Event> sample(const std::string& name, int bits, const std::string& tracks, double hours = 1) {
  auto e = std::make_shared<kestroval::Event>();
  e->id = 1;
  e->guide_id = 901;
  e->name = name;
  e->startTime = Date(kPageStart + 3600);
  e->endTime = Date(kPageStart + 3600 + hours * 3600);
  e->schedulingType = bits;
  e->max_capacity = -1;
  e->registered_attendees = -1;
  e->addToSchedule = 1;
  e->tracks = tracks;
  e->setMyScheduleItem(nullptr);
  return e;
}

// With a capacity of 20, 12 registered leaves 8 seats and 20 leaves none. Status 0 means no
// schedule item at all, not an item whose status is 0.
std::shared_ptr<kestroval::Event> limited(int registered, bool waitlist, int status) {
  auto e = sample("Hands-on Lab", 0x01, "2");
  e->max_capacity = 20;
  e->registered_attendees = registered;
  e->waitlist = waitlist;
  e->setMyScheduleItem(status ? itemWith(status) : nullptr);
  return e;
}

// The height is computed from the event before the cell is filled, so a wrapping title gets its
// room. The cell is laid out once at that size and again after the event has set its contents.
std::shared_ptr<View> row(const std::shared_ptr<kestroval::Event>& e) {
  auto cell = ScheduleTableCell::create();
  cell->setFrame(Rect(0, 0, 320, ScheduleTableCell::heightForEvent(*e, 320)));
  cell->layoutIfNeeded();
  cell->layoutForEvent(e);
  cell->layoutIfNeeded();
  return cell;
}

// The event decides between the two heights. The caller passes the matching constant to the
// gallery row, and a footer taller than its row would stick out of it.
std::shared_ptr<View> bar(const std::shared_ptr<kestroval::Event>& e) {
  const double height = e->doesRequireRegistration() ? AddToScheduleButtonView::kRegistrationHeight
                                                     : AddToScheduleButtonView::kPlainHeight;
  auto footer = AddToScheduleButtonView::create(320, height);
  footer->refreshWithEvent(e);
  return footer;
}

// Writes the guide that schedulePage() then loads by the same name and id. The track ids 1 to 3
// are the ones the samples' track strings refer to.
void writeTracksGuide() {
  auto b = support::GuideBuilder::inDocuments("gallery-schedule");
  b.guide({.id = 901, .productIdentifier = "gallery-schedule", .name = "Gallery", .timezone = "UTC"});
  b.track({.id = 1, .name = "Keynotes", .hexValue = "#C0392B"});
  b.track({.id = 2, .name = "Engineering", .hexValue = "#2471A3"});
  b.track({.id = 3, .name = "Design", .hexValue = "#239B56"});
  b.write();
}

}  // namespace

std::shared_ptr<View> schedulePage() {
  // The guide must be written before it can be loaded, and loaded before the first cell is filled,
  // because the rows take their track colours from it.
  writeTracksGuide();
  auto& guides = GuideDataManager::sharedGuideDataManager();
  guides.loadGuide("gallery-schedule", 901);
  Gallery g(1000);

  auto header = ScheduleTableHeaderView::create();
  // The relative date is set before the header is filled, and it is the page's clock, so the
  // result does not depend on the day the tool runs.
  header->setRelativeDate(Date(kPageStart));
  header->layoutForEvent(*sample("Opening", 0x01, "1"));
  auto allDayHeader = ScheduleTableHeaderView::create();
  allDayHeader->layoutForEvent(*sample("Desk", 0x04 | 0x01, "1"));
  g.row("Day headers: a time, all day", ScheduleTableHeaderView::kHeight, {header, allDayHeader});

  auto reminder = sample("Designing for Slow Networks, a session with a title that wraps", 0x01 | 0x08, "2|3");
  reminder->setMyScheduleItem(itemWith(1, 5400000));
  // Adds two default entries; no details of the people are filled in.
  reminder->attendingConnections.resize(2);
  g.row("Rows: plain; attending with reminder and connections", 100,
        {row(sample("Opening Keynote", 0x01 | 0x08, "1")), row(reminder)});

  auto allDay = sample("Registration Desk Open", 0x01 | 0x04, "1|2|3");
  // The all-day sample carries both this field and the 0x04 bit in its scheduling type.
  allDay->allday = 1;
  auto evening = sample("Harbour Evening Social", 0x01 | 0x10, "3", 4);
  evening->startTime = Date(kPageStart + 40740);  // 21:00
  // From 21:00, four hours lead to 01:00 the next day, which takes the event past midnight. Both
  // times replace those set by sample().
  evening->endTime = Date(kPageStart + 40740 + 4 * 3600);
  g.row("Rows: all day; ending after midnight", 70, {row(allDay), row(evening)});

  // From 10:41, 56 hours lead to 18:41 two days later, so the event touches three days.
  auto hackathon = sample("Build Weekend Hackathon", 0x02 | 0x20, "2", 56);
  auto open = limited(12, false, 0);
  g.row("Rows: over several days; seats open", 80, {row(hackathon), row(open)});

  auto waitlisted = limited(20, true, 2);
  auto registering = limited(11, false, -1);
  g.row("Rows: waitlisted; registering", 70, {row(waitlisted), row(registering)});

  auto full = limited(20, false, 0);
  // Both events have 20 of 20 seats taken and no waitlist. They differ only in the schedule item:
  // the first has none, the second has one with status 4.
  auto fullAnswer = limited(20, false, 4);
  g.row("Rows: full without waitlist; full answer", 70, {row(full), row(fullAnswer)});

  auto added = sample("Opening Keynote", 0x01, "1");
  added->setMyScheduleItem(itemWith(1));
  g.row("Footer: add, remove", AddToScheduleButtonView::kPlainHeight,
        {bar(sample("Opening Keynote", 0x01, "1")), bar(added)});
  // These footers repeat the seat and status combinations of the rows above, so a change in how an
  // event's state is read can show in both places.
  g.row("Footer: seats open, full with waitlist", AddToScheduleButtonView::kRegistrationHeight,
        {bar(limited(12, false, 0)), bar(limited(20, true, 0))});
  g.row("Footer: no waitlist, registered", AddToScheduleButtonView::kRegistrationHeight,
        {bar(limited(20, false, 0)), bar(limited(12, false, 1))});
  g.row("Footer: waitlisted, registering", AddToScheduleButtonView::kRegistrationHeight,
        {bar(limited(20, true, 2)), bar(limited(12, false, -1))});
  auto page = g.finish();
  // The guide stays open until every row and footer has been filled and the page is finished.
  // Unloading it then keeps it from remaining open for the pages drawn later.
  guides.unloadGuide();
  return page;
}

}  // namespace gallery
