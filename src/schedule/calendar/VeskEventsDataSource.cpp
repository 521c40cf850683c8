/*
 * Feeds the month calendar its marks and the day list its sections and cells. A month change asks
 * for the marks together with one day's list; both come from a month prepared on a worker or from
 * a single database read. The list then waits in itemsReadAhead_ until loadItemsOnDate takes it
 * and groups it into dayEvents_, from which the table methods answer. Row button presses are tied
 * to event ids instead of positions, because the list can change while an add or remove is under
 * way.
 */
#include "schedule/calendar/VeskEventsDataSource.h"

#include "app/KTAppManager.h"
#include "data/SQLManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/graphics/Font.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/TableViewCell.h"
#include "schedule/ScheduleRowButton.h"
#include "schedule/ScheduleSections.h"
#include "schedule/ScheduleTableCell.h"
#include "schedule/calendar/VeskTheme.h"
#include "ui/KTAddRemoveContextMenuTableViewCellDelegateHandler.h"
#include "ui/KTDateUtils.h"

namespace kestroval {

std::shared_ptr<VeskEventsDataSource> VeskEventsDataSource::create() {
  return std::shared_ptr<VeskEventsDataSource>(new VeskEventsDataSource());
}

VeskEventsDataSource::~VeskEventsDataSource() {
  // Clears the delegate of a login alert the row button still has, so that the alert does not
  // report back once this source is gone.
  if (auto alert = rowButton_ ? rowButton_->requiresLoginAlert() : nullptr) alert->setDelegate({});
}

// The table has to be set before this call, or the row nib is not registered. The handler and the
// row button are made either way; an existing button is kept, since rowButtonPressed may have
// created it already.
void VeskEventsDataSource::viewDidLoad() {
  if (auto table = tableView_.lock())
    table->registerNibForCellReuseIdentifier(ScheduleTableCell::kInterfaceName, ScheduleTableCell::kInterfaceName);
  cellContextDelegateHandler_ = KTAddRemoveContextMenuTableViewCellDelegateHandler::create();
  if (!rowButton_) rowButton_ = ScheduleRowButton::create();
}

void VeskEventsDataSource::presentingDatesFromToDelegate(platform::Date, platform::Date,
                                                         VeskDataSourceCallbacks& delegate) {
  // The range is not used and nothing is read here: the delegate is called back before this method
  // returns, and asks for marks and lists itself.
  delegate.loadedDataSource(*this);
}

std::vector<platform::Date> VeskEventsDataSource::markedDatesFromTo(platform::Date from, platform::Date to) {
  return SQLManager::sharedSQLManager().getDatesWithTrackIdFromTo(trackId_, from, to);
}

std::vector<platform::Date> VeskEventsDataSource::markedDatesFromToWithItemsOnDate(platform::Date from,
                                                                                  platform::Date to,
                                                                                  platform::Date day) {
  if (auto prepared = takePreparedMonth(from, to, day)) {
    // Replaces a list that was read ahead earlier and not collected, so at most one day's list
    // waits at a time.
    itemsReadAhead_.emplace(day, std::move(prepared->items));
    return std::move(prepared->marked);
  }
  // One connection reads the marks and the day's list.
  auto [marked, items] = SQLManager::sharedSQLManager().getDatesWithTrackIdFromToAndDayList(trackId_, from, to, day);
  itemsReadAhead_.emplace(day, std::move(items));
  return std::move(marked);
}

void VeskEventsDataSource::prepareMonth(platform::Date from, platform::Date to, platform::Date day) {
  std::weak_ptr<VeskEventsDataSource> weak = weak_from_this();
  const std::optional<int> track = trackId_;
  platform::dispatchMainAfter(kPrepareDelay, [weak, from, to, day, track] {
    auto source = weak.lock();
    // If the track filter changed during the delay, the read is dropped: its result would carry
    // the old track and takePreparedMonth would refuse it.
    if (source && source->trackId_ == track) source->startPreparingMonth(from, to, day);
  });
}

void VeskEventsDataSource::startPreparingMonth(platform::Date from, platform::Date to, platform::Date day) {
  if (!preparing_) {
    preparing_ = std::make_unique<platform::OperationQueue>();
    preparing_->setMaxConcurrentOperationCount(2);  // the month before and the month after
  }
  // Everything the worker needs is copied now, on the main thread; the worker touches no field.
  const std::optional<int> track = trackId_;
  // Taken before the read starts, so that a write during the read leaves the result with an
  // outdated number and takePreparedMonth rejects it. Taken afterwards, the number could make a
  // list read before the write look current.
  const uint64_t generation = SQLManager::sharedSQLManager().writeGeneration();
  std::weak_ptr<VeskEventsDataSource> weak = weak_from_this();
  preparing_->addOperationWithBlock([weak, from, to, day, track, generation] {
    auto [marked, items] = SQLManager::sharedSQLManager().getDatesWithTrackIdFromToAndDayList(track, from, to, day);
    if (marked.failed() || items.failed()) return;  // the month change reads again and reports it
    auto read = std::make_shared<PreparedMonth>(
        PreparedMonth{from, to, day, track, generation, std::move(marked), std::move(items)});
    // The result is handed to the main thread before it is stored, which keeps preparedMonths_ out
    // of the worker's reach. If the source is gone by then, the result is discarded.
    platform::dispatchMain([weak, read] {
      auto source = weak.lock();
      if (!source) return;
      auto& kept = source->preparedMonths_;
      // New results are appended, so the first entry is the oldest and makes room for the third.
      if (kept.size() >= 2) kept.erase(kept.begin());
      kept.push_back(std::move(*read));
    });
  });
}

std::optional<VeskEventsDataSource::PreparedMonth> VeskEventsDataSource::takePreparedMonth(platform::Date from,
                                                                                          platform::Date to,
                                                                                          platform::Date day) {
  std::optional<PreparedMonth> found;
  const uint64_t generation = SQLManager::sharedSQLManager().writeGeneration();
  for (auto& month : preparedMonths_) {
    // The three dates must equal the prepared ones exactly, so the caller has to compute them the
    // same way for prepareMonth and for the month change. A different track or any write since the
    // read began also rules the entry out, and the caller then reads from the database.
    if (month.from == from && month.to == to && month.day == day && month.trackId == trackId_ &&
        month.writeGeneration == generation)
      found = std::move(month);
  }
  // Each was read beside the month shown until now; the new month's neighbours are prepared next.
  preparedMonths_.clear();
  return found;
}

// Relies on the events arriving in start order, because each key is compared only with that of the
// section opened last. Starts of 9:30, 9:30 and 10:00 plus one all-day event give three sections:
// the all-day event, the two at 9:30, and the one at 10:00. Were the 10:00 event between the other
// two, 9:30 would appear twice.
std::vector<std::vector<std::shared_ptr<Event>>> VeskEventsDataSource::sectionsForEvents(
    const std::vector<std::shared_ptr<Event>>& events) {
  std::vector<std::vector<std::shared_ptr<Event>>> sections;
  std::vector<std::shared_ptr<Event>> allDay;
  allDay.reserve(kAllDayCapacity);
  std::optional<std::string> currentKey;
  // Keys are the hour and minute of each start in the display time zone, 24-hour, so that 9:30 in the
  // morning and 9:30 in the evening never share a section.
  StartKeys keys(KTDateUtils::currentDisplayTimeZone());
  for (const auto& event : events) {
    // An event that started on an earlier day and ends on this one sits under its own "Ending" header,
    // never under the header of an event that starts at the same time of day.
    const std::string key = (event->schedulingType & kEventEndsWithinScheduleDay) ? ScheduleSections::kEndingKey
                            : event->startTime ? keys.keyFor(*event->startTime)
                                               : std::string();
    // All-day events are set aside without touching currentKey, so one that falls between two
    // events with the same start does not split their section.
    if (event->allday == 1) {
      allDay.push_back(event);
    } else if (event->allday == 0 || sections.empty()) {
      // Another flag value follows the section before it; with none open yet it opens one rather than
      // being dropped.
      if (!currentKey || *currentKey != key || sections.empty()) {
        sections.emplace_back();
        currentKey = key;
      }
      sections.back().push_back(event);
    } else {
      // The key of the open section stays as it is, so a following timed event with that key still
      // joins it.
      sections.back().push_back(event);
    }
  }
  // The all-day section exists only when it has events; section 0 is otherwise the first timed
  // one.
  if (!allDay.empty()) sections.insert(sections.begin(), std::move(allDay));
  return sections;
}

void VeskEventsDataSource::loadItemsOnDate(platform::Date date) {
  dayEvents_.clear();
  currentDayEventCache_.clear();
  // The list read ahead is taken out whether or not it fits. One for another day is thereby
  // dropped and cannot turn up in a later load, after the data may have changed.
  auto ahead = std::exchange(itemsReadAhead_, std::nullopt);
  std::vector<Event> read = ahead && ahead->first == date
                                ? std::move(ahead->second)
                                : SQLManager::sharedSQLManager().getEventsOnDateWithTrackIdAndMyAttendingEvents(date, trackId_, false);
  std::vector<std::shared_ptr<Event>> events;
  for (auto& event : read) {
    auto shared = std::make_shared<Event>(std::move(event));
    // The cache and the sections refer to the same Event objects, so a change made to an event
    // through the cache is also seen by the row that shows it. If an id occurs twice, both rows
    // stay but the cache keeps the later one.
    currentDayEventCache_[shared->id] = shared;
    events.push_back(std::move(shared));
  }
  dayEvents_ = sectionsForEvents(events);
}

// Returns null for a path outside the list, including row 0 of section 0 on a day without events,
// where the table shows the placeholder. Callers have to check the result.
std::shared_ptr<Event> VeskEventsDataSource::getEventAtIndexPath(const platform::IndexPath& path) const {
  if (path.section < 0 || path.section >= static_cast<int>(dayEvents_.size())) return nullptr;
  const auto& rows = dayEvents_[static_cast<size_t>(path.section)];
  if (path.row < 0 || path.row >= static_cast<int>(rows.size())) return nullptr;
  return rows[static_cast<size_t>(path.row)];
}

std::optional<platform::IndexPath> VeskEventsDataSource::indexPathForEventId(int eventId) const {
  for (size_t s = 0; s < dayEvents_.size(); ++s)
    for (size_t r = 0; r < dayEvents_[s].size(); ++r)
      if (dayEvents_[s][r]->id == eventId) return platform::IndexPath{static_cast<int>(s), static_cast<int>(r)};
  return std::nullopt;
}

bool VeskEventsDataSource::shouldRemoveCellBottomBorderAtIndexPath(const platform::IndexPath& path) const {
  if (path.section < 0 || path.section >= static_cast<int>(dayEvents_.size())) return false;
  // True for the last row of a section: with three rows, only row 2 loses its line.
  return path.row == static_cast<int>(dayEvents_[static_cast<size_t>(path.section)].size()) - 1;
}

int VeskEventsDataSource::numberOfSectionsInTableView(platform::TableView&) {
  // An empty day still reports one section with one row, which the cell method fills with the "no
  // event" text. These two counts and that cell method must agree on the empty case.
  return dayEvents_.empty() ? 1 : static_cast<int>(dayEvents_.size());
}

int VeskEventsDataSource::tableViewNumberOfRowsInSection(platform::TableView&, int section) {
  if (dayEvents_.empty()) return section == 0 ? 1 : 0;
  if (section < 0 || section >= static_cast<int>(dayEvents_.size())) return 0;
  return static_cast<int>(dayEvents_[static_cast<size_t>(section)].size());
}

std::shared_ptr<platform::TableViewCell> VeskEventsDataSource::tableViewCellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& path) {
  if (dayEvents_.empty()) {
    auto cell = platform::TableViewCell::create(platform::TableViewCellStyle::Default, kNoEventCellIdentifier);
    const auto background = veskThemeColor(&KTTheme::app_bgd, platform::Color::blackColor());
    cell->setBackgroundColor(background);
    cell->contentView()->setBackgroundColor(background);
    auto label = cell->textLabel();
    label->setText(platform::localizedString("CALENDAR_NO_EVENT"));
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setTextColor(veskThemeColor(&KTTheme::row_sub_text, platform::Color::lightGrayColor()));
    label->setFont(platform::Font::fontWithName("HelveticaNeue-Light", 20));
    label->setBackgroundColor(platform::Color::clearColor());
    // The placeholder stands for no event, so it must not react to touches.
    cell->setUserInteractionEnabled(false);
    return cell;
  }
  auto event = getEventAtIndexPath(path);
  // The table needs a cell even for a path the list does not hold, so it gets a blank one that
  // shows no selection.
  if (!event) {
    auto cell = platform::TableViewCell::create(platform::TableViewCellStyle::Default, kEmptyCellIdentifier);
    cell->setFrame(platform::Rect(0, 0, 1, 1));
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<ScheduleTableCell>(table.dequeueReusableCellWithIdentifier(ScheduleTableCell::kInterfaceName));
  // Reached when the table returns no cell or one of another type, for instance because the nib
  // was not registered.
  if (!cell) cell = ScheduleTableCell::create();
  // Set in both directions for each row, because a reused cell may have been the last row of a
  // section before.
  if (auto line = cell->borderLineImageView()) line->setHidden(shouldRemoveCellBottomBorderAtIndexPath(path));
  cell->layoutForEvent(event);
  cell->setDelegate(cellContextDelegateHandler_);
  std::weak_ptr<VeskEventsDataSource> weak = weak_from_this();
  const int eventId = event->id;
  // The callback keeps the event's id, since the row's position may differ by the time the button
  // is pressed. The weak pointer stops a cell from keeping the source alive.
  cell->setContextButtonPressedCallback([weak, eventId](unsigned) {
    if (auto source = weak.lock()) source->rowButtonPressed(eventId);
  });
  return cell;
}

void VeskEventsDataSource::rowButtonPressed(int eventId) {
  // The row is found by its event each time: the list may have changed while the add flow ran.
  auto path = indexPathForEventId(eventId);
  if (!path) return;
  auto event = getEventAtIndexPath(*path);
  if (!rowButton_) rowButton_ = ScheduleRowButton::create();
  std::weak_ptr<VeskEventsDataSource> weak = weak_from_this();
  ScheduleRowButton::Outcome outcome;
  // Both outcomes can arrive after the screen has closed or another day was loaded, so they look
  // up the source, the table and the row afresh and do nothing if one is missing. A removal lays
  // out the existing cell again in place.
  outcome.removed = [weak](int id) {
    auto source = weak.lock();
    auto table = source ? source->tableView_.lock() : nullptr;
    if (!table) return;
    if (auto row = source->indexPathForEventId(id))
      if (auto cell = std::dynamic_pointer_cast<ScheduleTableCell>(table->cellForRowAtIndexPath(*row)))
        cell->layoutForEvent(source->getEventAtIndexPath(*row));
  };
  outcome.addFinished = [weak](int id, bool added) {
    auto source = weak.lock();
    auto table = source ? source->tableView_.lock() : nullptr;
    if (!table || !added) return;
    auto row = source->indexPathForEventId(id);
    // The list may already have been loaded anew while the table still shows its old rows. The row
    // is therefore also checked against the table's own counts before it is reloaded.
    if (row && row->section < table->numberOfSections() && row->row < table->numberOfRowsInSection(row->section))
      table->reloadRowsAtIndexPathsWithRowAnimation({*row}, platform::TableViewRowAnimation::Automatic);
  };
  // The menu of the row is closed only when press returns true. The row is looked up once more for
  // that, because the list may have changed during the call.
  if (!rowButton_->press(event, KTAppManager::sharedManager().navigationController(), outcome)) return;
  if (auto table = tableView_.lock())
    if (auto row = indexPathForEventId(eventId))
      if (auto cell = std::dynamic_pointer_cast<ContextMenuTableViewCell>(table->cellForRowAtIndexPath(*row)))
        cell->setMenuViewHiddenAnimatedCompletionHandler(true, true);
}

}  // namespace kestroval
