/*
 * Shows a month of day tiles above the list of the selected day's events. Month moves first change
 * the logic object shared with the calendar view, then let the view select a day with list loading
 * held back, and end in reloadData, which passes this screen to the data source as delegate.
 * loadedDataSource then marks the tiles, loads the selected day's list and prepares the
 * neighbouring months. Sync and login notifications refresh only the list, while attendance
 * results update the events already held in the data source's cache.
 */
#include "schedule/calendar/CalendarViewController.h"

#include "app/KTAppManager.h"
#include "app/screens/KTContextDrawer.h"
#include "app/screens/KTDevice.h"
#include "app/screens/KTScreenShell.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/graphics/Image.h"
#include "platform/kit/SignificantTimeChange.h"
#include "platform/kit/NavigationController.h"
#include "schedule/EventScreenOpener.h"
#include "schedule/TrackParameter.h"
#include "schedule/calendar/VeskAdditions.h"
#include "schedule/calendar/VeskEventsDataSource.h"
#include "schedule/calendar/VeskLogic.h"
#include "schedule/calendar/VeskTableView.h"
#include "schedule/calendar/VeskView.h"
#include "service/EventStoreManager.h"
#include "service/KTSyncManager.h"
#include "service/KTUserSessionManager.h"
#include "ui/KTObjectLink.h"
#include "ui/KTTheme.h"

namespace kestroval {

std::shared_ptr<CalendarViewController> CalendarViewController::create() {
  return initWithSelectedDate(platform::Date(platform::Clock::currentTime()));
}

// The observer is added here rather than in the constructor because it needs a weak pointer to the
// finished shared object. Holding the screen weakly keeps the observer from prolonging its life.
std::shared_ptr<CalendarViewController> CalendarViewController::initWithSelectedDate(platform::Date date) {
  auto screen = std::shared_ptr<CalendarViewController>(new CalendarViewController(date));
  std::weak_ptr<CalendarViewController> weak = screen;
  screen->timeChangeObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
      platform::kApplicationSignificantTimeChangeNotification, nullptr, [weak](const platform::Notification&) {
        platform::dispatchMainSync([weak] {
          if (auto s = weak.lock()) s->significantTimeChangeOccurred();
        });
      });
  return screen;
}

CalendarViewController::CalendarViewController(platform::Date date)
    : logic_(VeskLogic::initForDate(date)), dataSource_(VeskEventsDataSource::create()), initialDate_(date) {}

CalendarViewController::~CalendarViewController() {
  observers_.clear();
  timeChangeObserver_.reset();
  if (tableView_) tableView_->setDataSource({});
}

std::shared_ptr<CalendarViewController> CalendarViewController::self() {
  return std::static_pointer_cast<CalendarViewController>(shared_from_this());
}

// The track filter is handed to the data source here; a missing or unusable parameter passes none,
// which also replaces an earlier filter.
void CalendarViewController::setupWithParameters(const KTParameters& parameters) {
  setTitle("Calendar");
  ModularViewController::setupWithParameters(parameters);
  dataSource_->setTrackId(trackIdFromParameters(parameters));
}

// None until the calendar view is built, and also while it has no selected tile.
std::optional<platform::Date> CalendarViewController::selectedDate() const {
  const VeskDate* day = calendarView_ ? calendarView_->selectedDate() : nullptr;
  if (!day) return std::nullopt;
  return day->NSDate();
}

void CalendarViewController::loadView() {
  ModularViewController::loadView();
  // The pane's frame is taken before buildCalendarView, which sizes the calendar from this view's
  // bounds. The accessor is itself tested first because it may be unset.
  if (KTDevice::isPad())
    if (auto rightStack = KTScreenShell::shared().rightNavigationController ? KTScreenShell::shared().rightNavigationController() : nullptr)
      if (auto rightView = rightStack->view()) view()->setFrame(rightView->frame());
  view()->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  view()->setAutoresizesSubviews(true);
  buildCalendarView();
}

// Used for the first load and again by reloadView, so it creates a new calendar view and table
// each time while the logic and data source live on. The selection comes before reloadData because
// the marks and the list are read together for the day selected by then.
void CalendarViewController::buildCalendarView() {
  auto me = self();
  calendarView_ = VeskView::initWithFrameDelegateLogic(view()->bounds(), std::static_pointer_cast<VeskViewDelegate>(me), logic_);
  calendarView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  calendarView_->setAutoresizesSubviews(true);
  view()->addSubview(calendarView_);
  tableView_ = calendarView_->tableView();
  tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(dataSource_));
  tableView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  selectWithoutReadingTheList([this] { calendarView_->selectDate(VeskDate::dateFromNSDate(initialDate_)); });
  reloadData();
}

void CalendarViewController::viewDidLoad() {
  ModularViewController::viewDidLoad();
  configureContextMenu();
  dataSource_->setTableView(tableView_);
  dataSource_->viewDidLoad();
  auto& center = platform::NotificationCenter::defaultCenter();
  std::weak_ptr<CalendarViewController> weak = self();
  // Shared by three notifications that can change which events the list shows or how; it reads the
  // selected day again but leaves the month's marks alone.
  auto reload = [weak](const platform::Notification&) {
    platform::dispatchMainSync([weak] {
      if (auto s = weak.lock()) s->reloadSelectedDay();
    });
  };
  observers_.push_back(center.addObserver(kKTUserLoggedOutNotification, nullptr, reload));
  observers_.push_back(center.addObserver(std::string(kKTSyncDownSuccess) + "-" + kKTSyncMyScheduleItemIdentifier, nullptr, reload));
  observers_.push_back(center.addObserver(kConnectionsChangedNotification, nullptr, reload));
  // After a two-way sync the day's events are not loaded again: their my-schedule items are reread
  // and the rows redrawn at once, and the attendance answer redraws them again when it arrives.
  observers_.push_back(center.addObserver(
      std::string(kKTSyncUpDownSuccess) + "-" + kKTSyncMyScheduleItemIdentifier, nullptr,
      [weak](const platform::Notification&) {
        platform::dispatchMainSync([weak] {
          auto s = weak.lock();
          if (!s) return;
          s->updateEventAttendanceCache();
          s->rereadEventMyScheduleItems();
          if (s->tableView_) s->tableView_->reloadData();
        });
      }));
  // Started only after the observers above are in place, so that the end of either sync cannot go
  // unnoticed.
  if (auto sync = KTAppManager::sharedManager().myScheduleItemManager()) {
    sync->syncUpDown();
    sync->syncDown();
  }
}

void CalendarViewController::viewWillAppear(bool animated) {
  ModularViewController::viewWillAppear(animated);
  // Reread before the table reloads, so the rows are drawn with the current my-schedule state; the
  // seat counts follow with their own reload.
  rereadEventMyScheduleItems();
  if (tableView_) tableView_->reloadData();
  updateEventAttendanceCache();
}

void CalendarViewController::applyTheme(const KTTheme& theme) {
  ModularViewController::applyTheme(theme);
  if (auto c = theme.app_bgd(); c && tableView_) tableView_->setBackgroundColor(*c);
}

void CalendarViewController::didReceiveMemoryWarning() {
  // Saved before the base class handles the warning, so that a later buildCalendarView selects the
  // day the person was on.
  if (auto date = selectedDate()) initialDate_ = *date;
  ModularViewController::didReceiveMemoryWarning();
}

void CalendarViewController::didRotateFromInterfaceOrientation(platform::InterfaceOrientation) { reloadView(); }

// Does nothing before the view is loaded, since loadView will build the calendar anyway. The data
// source outlives the old table, so it must be given the new one after the build.
void CalendarViewController::reloadView() {
  if (!isViewLoaded()) return;
  if (calendarView_) calendarView_->removeFromSuperview();
  buildCalendarView();
  dataSource_->setTableView(tableView_);
  dataSource_->viewDidLoad();
}

// The check also protects loadedDataSource, which uses the calendar view without testing it.
void CalendarViewController::reloadData() {
  if (!calendarView_) return;
  dataSource_->presentingDatesFromToDelegate(logic_->fromDate(), logic_->toDate(), *this);
}

void CalendarViewController::loadedDataSource(VeskDataSource& source) {
  std::vector<VeskDate> days;
  // When the selected day's list is loaded right after the marks, both are read together.
  const VeskDate* selected = calendarView_->selectedDate();
  // These are the conditions under which didSelectDate below goes on to load a list. If they drift
  // apart, the combined read fetches a list nobody loads, or the list costs a second read.
  const bool listFollows = tableView_ && !listReadByReload_ && selected;
  const auto marked =
      listFollows ? source.markedDatesFromToWithItemsOnDate(
                        logic_->fromDate(), logic_->toDate(), VeskAdditions::cc_dateByMovingToBeginningOfDay(selected->NSDate()))
                  : source.markedDatesFromTo(logic_->fromDate(), logic_->toDate());
  for (const auto& date : marked) days.push_back(VeskDate::dateFromNSDateAdjustedForTimeZone(date, true));
  calendarView_->markTilesForDates(days);
  // Called directly because the selection made under selectWithoutReadingTheList was ignored. With
  // no selected day this empties the list and its relative date.
  didSelectDate(calendarView_->selectedDate());
  prepareAdjacentMonths();
}

void CalendarViewController::prepareAdjacentMonths() {
  // What the arrows will read: the month before and the month after, each with the list of its first day,
  // which the slide selects.
  for (const bool following : {true, false}) {
    // Each pass starts from a fresh logic object at the shown month, so logic_ itself never moves:
    // with March shown, April is prepared first and then February.
    auto month = VeskLogic::initForDate(logic_->baseDate());
    if (following) month->advanceToFollowingMonth();
    else month->retreatToPreviousMonth();
    // Taking the front of an empty list of days would be undefined.
    if (month->daysInSelectedMonth().empty()) continue;
    dataSource_->prepareMonth(month->fromDate(), month->toDate(),
                              VeskAdditions::cc_dateByMovingToBeginningOfDay(month->daysInSelectedMonth().front().NSDate()));
  }
}

// The items go first, so the reload finds an empty list.
void CalendarViewController::clearTable() {
  dataSource_->removeAllItems();
  if (tableView_) tableView_->reloadData();
}

// Handles selections of a day as well as the call from loadedDataSource. While the flag is set it
// returns before clearing anything, leaving the list to the reload that follows.
void CalendarViewController::didSelectDate(const VeskDate* date) {
  if (!tableView_ || listReadByReload_) return;
  clearTable();
  if (!date) {
    tableView_->setRelativeDate(std::nullopt);
    return;
  }
  // The start of the day serves both as the table's relative date and as the key for loading, so
  // two times on one day give the same list.
  const platform::Date start = VeskAdditions::cc_dateByMovingToBeginningOfDay(date->NSDate());
  tableView_->setRelativeDate(start);
  dataSource_->loadItemsOnDate(start);
  tableView_->reloadData();
}

// Unlike didSelectDate it does not clear the table first, so the rows change in a single reload,
// and the relative date stays as it was.
void CalendarViewController::reloadSelectedDay() {
  auto date = selectedDate();
  if (date) dataSource_->loadItemsOnDate(VeskAdditions::cc_dateByMovingToBeginningOfDay(*date));
  else dataSource_->removeAllItems();
  if (tableView_) tableView_->reloadData();
}

// The old day's rows are removed before the slide, so they do not stand under the new month. The
// logic moves before the view slides because the view works from the same object.
void CalendarViewController::showPreviousMonth() {
  clearTable();
  logic_->retreatToPreviousMonth();
  selectWithoutReadingTheList([this] { calendarView_->slideDown(); });
  reloadData();
}

void CalendarViewController::showFollowingMonth() {
  clearTable();
  logic_->advanceToFollowingMonth();
  selectWithoutReadingTheList([this] { calendarView_->slideUp(); });
  reloadData();
}

// The flag covers only selections reported while select runs. Every caller must call reloadData
// afterwards, or the list stays behind the selection, and calls must not be nested, because the
// inner one would clear the flag early.
void CalendarViewController::selectWithoutReadingTheList(const std::function<void()>& select) {
  // The reload that follows marks the month and reads the new selection's list with the marks: a day of a
  // thousand events is read once, not once for the selection and again for the reload.
  listReadByReload_ = true;
  select();
  // Must be cleared before the reload, or didSelectDate would skip the list there too.
  listReadByReload_ = false;
}

void CalendarViewController::showAndSelectToday() { showAndSelectDate(platform::Date(platform::Clock::currentTime())); }

void CalendarViewController::showAndSelectDate(platform::Date date) {
  // A request during a slide is dropped, not queued, so it cannot move the month in the middle of
  // the animation.
  if (!calendarView_ || calendarView_->isSliding()) return;
  logic_->moveToMonthForDate(date);
  selectWithoutReadingTheList([this, date] {
    // The view must show the month before the date is selected, since the day may lie outside the
    // month shown until now.
    calendarView_->jumpToSelectedMonth();
    calendarView_->selectDate(VeskDate::dateFromNSDate(date));
  });
  reloadData();
  // With the month pushed away nothing would say which day the list now shows: the month comes back.
  calendarView_->animateDownWithVelocity(VeskView::kSpeedFloor);
}

// A new day or a changed clock can alter which tile is today, so the month is laid out again.
// logic_ is not moved, so the person stays in the month they were viewing.
void CalendarViewController::significantTimeChangeOccurred() {
  if (!calendarView_) return;
  selectWithoutReadingTheList([this] { calendarView_->jumpToSelectedMonth(); });
  reloadData();
}

void CalendarViewController::didSelectEventWithIndexPath(const platform::IndexPath& path) {
  auto event = dataSource_->getEventAtIndexPath(path);
  // A path with no event behind it opens nothing.
  if (!event) return;
  EventScreenOpener::openEvent(event->id, navigationController());
}

// The guide is captured with the request, so an answer that arrives after another guide was opened
// is still stored under the guide that asked. An error or a result that is no array leaves the
// counts as they are.
void CalendarViewController::updateEventAttendanceCache() {
  auto guide = EventAttendanceInfo::openGuide();
  if (!guide || guide->guideId() == 0) return;
  std::weak_ptr<CalendarViewController> weak = self();
  EventStoreManager::sharedManager().getEventAttendanceInfoForGuideIDWithCompletion(
      guide->guideId(), [weak, guide](const platform::Value& result, const platform::Error* error) {
        auto s = weak.lock();
        if (!s || error || !result.is_array()) return;
        s->refreshEventsWithAttendanceInfo(*guide, result);
        if (s->tableView_) s->tableView_->reloadData();
      });
}

// The answer is matched against the cached events, applied to those shown and then stored for the
// asking guide. The my-schedule items are reread last, and the caller reloads the table
// afterwards.
void CalendarViewController::refreshEventsWithAttendanceInfo(const Guide& askingGuide, const platform::Value& list) {
  auto events = EventAttendanceInfo::eventsFromAttendanceInfo(list, dataSource_->currentDayEventCache());
  EventAttendanceInfo::applyToShownEvents(events, dataSource_->currentDayEventCache());
  EventAttendanceInfo::store(askingGuide, events);
  rereadEventMyScheduleItems();
}

void CalendarViewController::rereadEventMyScheduleItems() {
  EventAttendanceInfo::rereadMyScheduleItems(dataSource_->currentDayEventCache());
}

void CalendarViewController::configureContextMenu() {
  ModularViewController::configureContextMenu();
  std::weak_ptr<CalendarViewController> weak = self();
  // The item holds the screen weakly, as target and in its action, because the screen keeps the
  // item and a strong reference back would form a cycle.
  todayMenuItem_ = KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
      platform::localizedString("TODAY"), std::nullopt, std::nullopt, platform::Image::imageNamed("clock.png"), weak,
      [weak](KTObjectLink&) {
        if (auto s = weak.lock()) s->showAndSelectToday();
      });
  if (auto drawer = KTScreenShell::drawer()) {
    drawer->addShareMenuItemMenuTitleMenuItems(nullptr, title(), std::vector<std::shared_ptr<KTObjectLink>>{todayMenuItem_});
    drawer->refreshMenu();
  }
}

}  // namespace kestroval
