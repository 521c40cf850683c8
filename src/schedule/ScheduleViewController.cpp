#include "schedule/ScheduleViewController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/KTAppManager.h"
#include "app/screens/KTDevice.h"
#include "data/SQLManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/TableViewCell.h"
#include "schedule/EventScreenOpener.h"
#include "schedule/ScheduleRowButton.h"
#include "schedule/ScheduleTableCell.h"
#include "schedule/ScheduleTableHeaderView.h"
#include "schedule/TrackParameter.h"
#include "schedule/calendar/VeskAdditions.h"
#include "service/EventStoreManager.h"
#include "service/KTSyncManager.h"
#include "service/KTUserSessionManager.h"
#include "ui/HeldPersonalData.h"
#include "ui/KTAddRemoveContextMenuTableViewCellDelegateHandler.h"
#include "ui/KTDateUtils.h"
#include "ui/KTFloatingButton.h"
#include "ui/KTTheme.h"

namespace kestroval {

namespace {

// One empty list that lives as long as the program, so that currentDay() can return a reference
// even when no day is cached.
const std::vector<ScheduleSection>& noSections() {
  static const std::vector<ScheduleSection> none;
  return none;
}

std::shared_ptr<KTSyncManager> myScheduleSync() { return KTAppManager::sharedManager().myScheduleItemManager(); }

}  // namespace

std::shared_ptr<ScheduleViewController> ScheduleViewController::create() {
  return std::shared_ptr<ScheduleViewController>(new ScheduleViewController());
}

// The observers go first, so that no notification reaches a screen being torn down. The login
// alert is shared and may still be held elsewhere, so its delegate is cleared as well.
ScheduleViewController::~ScheduleViewController() {
  observers_.clear();
  if (auto alert = rowButton_ ? rowButton_->requiresLoginAlert() : nullptr) alert->setDelegate({});
}

// Works only while a shared_ptr owns the screen, which create() ensures. It must not be called
// from the constructor or the destructor, where shared_from_this has no owner to return.
std::shared_ptr<ScheduleViewController> ScheduleViewController::self() {
  return std::static_pointer_cast<ScheduleViewController>(shared_from_this());
}

std::optional<int> ScheduleViewController::trackId() const { return trackIdFromParameters(launchParams()); }

// scheduleCache_ holds one entry, the sections of the chosen day, or none when that day has no
// events. The reference goes stale as soon as changeIndex or reloadMyScheduleView clears the
// cache, so don't keep it across either call.
const std::vector<ScheduleSection>& ScheduleViewController::currentDay() const {
  return scheduleCache_.empty() ? noSections() : scheduleCache_.front();
}

void ScheduleViewController::loadView() {
  ModularViewController::loadView();
  const platform::Rect b = view()->bounds();
  auto me = self();
  // The table starts below the height of the collapsed picker. The picker itself is added in
  // viewDidLoad, and this room is kept for it.
  const double pickerHeight = CollapsedPickerView::kRowHeight + CollapsedPickerView::kCollapsedContainerExtra;

  tableView_ = platform::TableView::create(platform::Rect(0, pickerHeight, b.size.width, b.size.height - pickerHeight));
  tableView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(me));
  tableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(me));
  view()->addSubview(tableView_);

  noEventsAlertView_ = platform::View::create(b);
  noEventsAlertView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  noEventsAlertView_->setHidden(true);
  // The three parts of the empty state hang around the middle of the view. At a height of 480 the
  // middle is 240, so the title starts at 130, the hint at 162 and the button at 220.
  const double middle = b.size.height / 2;
  notAttendingLabel_ = platform::Label::create(platform::Rect(20, middle - 110, b.size.width - 40, kNoEventsTitleHeight));
  addToSchedLabel_ = platform::Label::create(platform::Rect(20, middle - 78, b.size.width - 40, 44));
  for (const auto& label : {notAttendingLabel_, addToSchedLabel_}) {
    label->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setNumberOfLines(0);
    label->setBackgroundColor(platform::Color::clearColor());
    noEventsAlertView_->addSubview(label);
  }
  notAttendingLabel_->setFont(platform::Font::boldSystemFontOfSize(18));
  addToSchedLabel_->setFont(platform::Font::systemFontOfSize(14));
  // The buttons are held by the screen and hold these handlers, so a strong reference here would
  // form a cycle and the screen would never be freed.
  std::weak_ptr<ScheduleViewController> weak = me;
  auto addButton = KTFloatingButton::create(platform::Rect((b.size.width - 200) / 2, middle - 20, 200, 44));
  addButton->awakeFromNib();
  addButton->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin | platform::Autoresizing::FlexibleRightMargin);
  addButton->addTargetActionForControlEvents(
      [weak](platform::Control&) {
        if (auto s = weak.lock()) s->loadScheduleVC();
      },
      platform::ControlEvents::TouchUpInside);
  addButton_ = addButton;
  noEventsAlertView_->addSubview(addButton_);
  view()->addSubview(noEventsAlertView_);

  // Added after the table and the empty view so that it lies above both. Flexible left and top
  // margins keep it in the bottom right corner when the view changes size.
  nowButtonContainer_ = platform::View::create(
      platform::Rect(b.size.width - kNowButtonSize - kNowButtonMargin, b.size.height - kNowButtonSize - kNowButtonMargin,
                     kNowButtonSize, kNowButtonSize));
  nowButtonContainer_->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin |
                                           platform::Autoresizing::FlexibleTopMargin);
  nowButtonBg_ = platform::ImageView::create(nowButtonContainer_->bounds());
  nowButtonBg_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  nowButtonContainer_->addSubview(nowButtonBg_);
  auto now = KTFloatingButton::create(nowButtonContainer_->bounds());
  now->awakeFromNib();
  now->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  now->addTargetActionForControlEvents(
      [weak](platform::Control&) {
        if (auto s = weak.lock()) s->jumpToMostRecentDay();
      },
      platform::ControlEvents::TouchUpInside);
  nowButton_ = now;
  nowButtonContainer_->addSubview(nowButton_);
  view()->addSubview(nowButtonContainer_);
}

void ScheduleViewController::viewDidLoad() {
  ModularViewController::viewDidLoad();
  tableView_->registerNibForCellReuseIdentifier(ScheduleTableCell::kInterfaceName, ScheduleTableCell::kInterfaceName);
  notAttendingLabel_->setText(platform::localizedString("SCHEDULE_NO_EVENTS"));
  addToSchedLabel_->setText(platform::localizedString("SCHEDULE_ADD_EVENTS"));
  addButton_->setTitleForState(platform::localizedString("ADD_ONE_NOW"), platform::ControlState::Normal);
  nowButton_->setTitleForState(platform::localizedString("NOW"), platform::ControlState::Normal);

  // The filter from the launch parameters must be settled before the days are read further down,
  // because it selects their source. A filterMode with an unknown value leaves the state alone; if
  // that is kStateNotSet, viewWillAppear turns it into the whole schedule.
  const auto& params = launchParams();
  auto mode = params.find("filterMode");
  if (mode != params.end() && mode->second == "has_alert") {
    scheduleDisplayState_ = kStateMySchedule;
    if (auto sync = myScheduleSync()) sync->syncDown();
  } else if (mode != params.end() && mode->second == "key_events") {
    scheduleDisplayState_ = kStateKeyEvents;
  } else if (mode == params.end()) {
    scheduleDisplayState_ = kStateWholeSchedule;
  }
  // A key-events link without a title of its own is titled for what it lists, not as the whole schedule.
  if (title().empty())
    setTitle(scheduleDisplayState_ == kStateKeyEvents ? "Key Events" : platform::localizedString("SCHEDULES"));

  tableView_->setSeparatorColor(platform::Color(1, 1, 1, 0.25));
  std::weak_ptr<ScheduleViewController> weak = self();
  datePickerView_ = CollapsedPickerView::collapsedPickerViewWithDelegateDatasource(
      std::static_pointer_cast<CollapsedPickerViewDelegate>(self()),
      std::static_pointer_cast<CollapsedPickerViewDataSource>(self()));
  if (datePickerView_) {
    platform::Rect f = datePickerView_->frame();
    datePickerView_->setFrame(platform::Rect(0, 0, view()->bounds().size.width, f.size.height));
    datePickerView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
    view()->addSubview(datePickerView_);
  }
  // The order matters: the days are read first, the picker then reloads to know them, and only
  // then can the jump select one of them in the picker.
  getScheduleDatesAndMostRecentDay();
  if (datePickerView_) datePickerView_->reloadData();
  jumpToMostRecentDay();
  // Remembered only when a day was found from today's date. viewWillLayoutSubviews compares the
  // list's offset with this one to tell whether the list has been moved since the jump.
  if (auto day = dayFromToday(eventDayDateObjects_); day && tableView_)
    jumpAtShowing_ = JumpAtShowing{*day, tableView_->contentOffset().y};

  if (auto image = platform::Image::imageNamed("floating_button_bgd_up_stretchable")) {
    auto stretched = image->stretchableImageWithLeftCapWidthTopCapHeight(9, 9);
    for (const auto& button : {addButton_, nowButton_}) {
      button->setBackgroundImageForState(stretched, platform::ControlState::Normal);
      button->setBackgroundImageForState(stretched, platform::ControlState::Highlighted);
    }
  }
  if (KTDevice::isPad()) {
    nowButton_->titleLabel()->setFont(platform::Font::boldSystemFontOfSize(18));
    platform::Rect f = nowButtonContainer_->frame();
    // The origin moves left and up by as much as the size grows, so the right and bottom edges
    // stay put: x 900 and width 60 become 875 and 85, and both end at 960. The background and the
    // button stretch with the container.
    nowButtonContainer_->setFrame(platform::Rect(f.origin.x - 25, f.origin.y - 20, f.size.width + 25, f.size.height + 20));
  }
  nowButtonContainer_->setHidden(!existsEventToday());
  bool hasScheduleMenu = false;
  auto menuItems = SQLManager::sharedSQLManager().getMenuItems();
  for (const auto& item : *menuItems) {
    std::string purpose = item.purpose.value_or("");
    std::transform(purpose.begin(), purpose.end(), purpose.begin(), [](unsigned char c) { return std::tolower(c); });
    if (purpose == "schedule") hasScheduleMenu = true;
  }
  addButton_->setHidden(!hasScheduleMenu);

  cellContextDelegateHandler_ = KTAddRemoveContextMenuTableViewCellDelegateHandler::create();
  rowButton_ = ScheduleRowButton::create();
  // Observers are in place before the syncs below start, so that a sync that finishes quickly is
  // still heard.
  observeNotifications();
  if (auto sync = myScheduleSync()) {
    sync->syncUpDown();
    sync->syncDown();
  }
  // Runs again after the Now button was shown or hidden by date: today can be among the days while
  // its list is empty, and then the button has to go.
  showEmptyStateIfNeeded();
  readForFirstShowing_ = true;
}

void ScheduleViewController::observeNotifications() {
  auto& center = platform::NotificationCenter::defaultCenter();
  std::weak_ptr<ScheduleViewController> weak = self();
  // Notifications may be posted off the main thread; the screen is touched on the main thread only.
  auto onMain = [weak](void (ScheduleViewController::*handler)()) {
    return [weak, handler](const platform::Notification&) {
      platform::dispatchMainSync([weak, handler] {
        if (auto s = weak.lock()) ((*s).*handler)();
      });
    };
  };
  // Reads the selected day again without reading the list of days. That is enough where only the
  // events' state changed; reloadMyScheduleView is for when the days themselves may differ.
  auto reloadSelectedDay = [](ScheduleViewController& s) {
    s.changeIndex(s.datePickerView_ ? s.datePickerView_->index() : 0);
  };
  auto syncDownName = std::string(kKTSyncDownSuccess) + "-" + kKTSyncMyScheduleItemIdentifier;
  auto syncUpDownName = std::string(kKTSyncUpDownSuccess) + "-" + kKTSyncMyScheduleItemIdentifier;
  auto reload = [weak, reloadSelectedDay](const platform::Notification&) {
    platform::dispatchMainSync([weak, reloadSelectedDay] {
      if (auto s = weak.lock()) reloadSelectedDay(*s);
    });
  };
  observers_.push_back(center.addObserver(kKTUserLoggedOutNotification, nullptr, reload));
  observers_.push_back(center.addObserver(syncDownName, nullptr, reload));
  observers_.push_back(center.addObserver(kConnectionsChangedNotification, nullptr, reload));
  // After a full sync the attendance is requested anew and the shown events take their schedule
  // items again before the table redraws. The last call returns at once outside My Schedule.
  observers_.push_back(center.addObserver(syncUpDownName, nullptr, [weak](const platform::Notification&) {
    platform::dispatchMainSync([weak] {
      auto s = weak.lock();
      if (!s) return;
      s->updateEventAttendanceCache();
      s->rereadEventMyScheduleItems();
      s->tableView_->reloadData();
      s->reloadMyScheduleView();
    });
  }));
  // In My Schedule a sync or a logout can add or remove whole days, so these observers also read
  // the days again. They are registered after the general ones for the same notifications.
  if (scheduleDisplayState_ == kStateMySchedule) {
    observers_.push_back(center.addObserver(syncDownName, nullptr, onMain(&ScheduleViewController::reloadMyScheduleView)));
    observers_.push_back(
        center.addObserver(kKTUserLoggedOutNotification, nullptr, onMain(&ScheduleViewController::reloadMyScheduleView)));
  }
}

void ScheduleViewController::viewWillAppear(bool animated) {
  ModularViewController::viewWillAppear(animated);
  // The first showing follows the load, which has just read the days and the day: they are read again
  // only when the screen shows again (after another screen may have changed the schedule).
  if (!readForFirstShowing_) {
    rereadEventMyScheduleItems();
    if (tableView_) tableView_->reloadData();
    if (scheduleDisplayState_ == kStateMySchedule) reloadMyScheduleView();
  }
  readForFirstShowing_ = false;
  // setScheduleDisplayState also reads the days and fills the table, so a screen that reaches this
  // point without a state still gets its content.
  if (scheduleDisplayState_ == kStateNotSet) setScheduleDisplayState(kStateWholeSchedule);
  updateEventAttendanceCache();
}

void ScheduleViewController::viewWillLayoutSubviews() {
  ModularViewController::viewWillLayoutSubviews();
  // Rows measured at another width than the list has now are measured again before they are drawn, so
  // that each row is as tall as its title wraps in it.
  if (tableView_ && rowsMeasuredAtWidth_ && *rowsMeasuredAtWidth_ != view()->bounds().size.width) {
    rowsMeasuredAtWidth_.reset();
    // The section the jump at showing aimed at moves with the rows' new heights: the list lands on it
    // again unless the person has moved the list since.
    const bool whereTheJumpLeftIt =
        jumpAtShowing_ && std::abs(tableView_->contentOffset().y - jumpAtShowing_->offset) < 0.5;
    tableView_->reloadData();
    if (whereTheJumpLeftIt) {
      // The scroll is not animated, so the offset it returns is where the list has landed. Storing
      // it lets the next change of width make the same comparison.
      if (auto offset = scrollToSectionStartedLast(false)) jumpAtShowing_->offset = *offset;
    }
  }
}

void ScheduleViewController::viewWillDisappear(bool animated) {
  ModularViewController::viewWillDisappear(animated);
  // Once the screen has been left, a later change of width no longer pulls the list back to the
  // section of the jump.
  jumpAtShowing_.reset();
}

void ScheduleViewController::applyTheme(const KTTheme& theme) {
  ModularViewController::applyTheme(theme);
  if (auto c = theme.app_bgd()) {
    view()->setBackgroundColor(*c);
    if (tableView_) tableView_->setBackgroundColor(*c);
    if (noEventsAlertView_) noEventsAlertView_->setBackgroundColor(*c);
  }
  if (auto c = theme.text_main(); c && notAttendingLabel_) notAttendingLabel_->setTextColor(*c);
  if (auto c = theme.text_sub1(); c && addToSchedLabel_) addToSchedLabel_->setTextColor(*c);
}

void ScheduleViewController::didReceiveMemoryWarning() {
  ModularViewController::didReceiveMemoryWarning();
  // The headers can be dropped at any time: tableViewViewForHeaderInSection makes a missing one
  // again when the table asks for it.
  sectionHeaderViews_.clear();
}

void ScheduleViewController::willRotateToInterfaceOrientationDuration(platform::InterfaceOrientation orientation,
                                                                      double duration) {
  ModularViewController::willRotateToInterfaceOrientationDuration(orientation, duration);
  if (tableView_) tableView_->reloadData();
}

void ScheduleViewController::didRotateFromInterfaceOrientation(platform::InterfaceOrientation fromOrientation) {
  ModularViewController::didRotateFromInterfaceOrientation(fromOrientation);
  // Reloaded again after the turn because row heights are measured from the view's width, which
  // may have been the old one when the first reload ran.
  if (tableView_) tableView_->reloadData();
}

// The state is stored first because getScheduleDates chooses its source by it. The picker is
// reloaded before its index is read, so that changeIndex works with the new days.
void ScheduleViewController::setScheduleDisplayState(int state) {
  scheduleDisplayState_ = state;
  getScheduleDates();
  if (datePickerView_) {
    datePickerView_->reloadData();
    changeIndex(datePickerView_->index());
  } else {
    changeIndex(0);
  }
  if (title().empty()) {
    if (state == kStateWholeSchedule) setTitle("Schedule");
    else if (state == kStateKeyEvents) setTitle("Key Events");
    else if (state == kStateMySchedule) setTitle("My Schedule");
  }
}

void ScheduleViewController::getScheduleDates() {
  auto& store = SQLManager::sharedSQLManager();
  std::vector<platform::Date> dates;
  if (scheduleDisplayState_ == kStateMySchedule) {
    // The ids are kept for the changeIndex that follows, which then does not have to read them a
    // second time for the day's events.
    myEventIdsOfThisReload_ = store.getMyScheduleEventIDs();
    if (auto mine = store.getDatesForMyScheduleAmong(*myEventIdsOfThisReload_)) dates = *mine;
  } else {
    dates = store.getDatesWithTrackId(trackId());
  }
  setEventDays(std::move(dates));
}

// The variant for loading the screen: besides the days it reads the events of the day about to be
// shown. The result is kept with its index for the first changeIndex to use. The state must be set
// before this is called.
void ScheduleViewController::getScheduleDatesAndMostRecentDay() {
  auto& store = SQLManager::sharedSQLManager();
  const bool mine = scheduleDisplayState_ == kStateMySchedule;
  if (mine) myEventIdsOfThisReload_ = store.getMyScheduleEventIDs();
  // The days and the day that jumpToMostRecentDay will pick are read on one connection.
  auto read = store.getDaysAndPickedDayList(mine ? std::nullopt : trackId(), mine ? &*myEventIdsOfThisReload_ : nullptr,
                                            [](const std::vector<platform::Date>& days) {
                                              // Picks as jumpToMostRecentDay does: the day found
                                              // from today, or index 0 when there is none. If the
                                              // two rules differed, the list read here would be
                                              // for the wrong index and changeIndex would read the
                                              // store again.
                                              return static_cast<size_t>(dayFromToday(days).value_or(0));
                                            });
  if (read.pickedDay) pickedDayListOfThisLoad_.emplace(static_cast<int>(*read.pickedDay), std::move(read.dayList));
  setEventDays(read.days ? std::vector<platform::Date>(std::move(*read.days)) : std::vector<platform::Date>());
}

void ScheduleViewController::setEventDays(std::vector<platform::Date> dates) {
  auto& formatter = KTDateUtils::date_longdate_formatter();
  for (const auto& date : dates) eventDays_.push_back(formatter.stringFromDate(date));
  if (eventDays_.empty()) eventDays_.push_back("");
  eventDayDateObjects_ = std::move(dates);
}

// Makes the day at the index the current one: reads its events, groups them and redraws. It does
// not move the picker; callers that choose a day in code do so themselves, as selectDay does.
void ScheduleViewController::changeIndex(int index) {
  // The person's event ids read for the days just now serve this list; any later list reads them again.
  const auto myEventIds = std::exchange(myEventIdsOfThisReload_, std::nullopt);
  // Taken out before the range check, so a list read ahead serves one call at most. A later return
  // to the same day reads the store and sees changes made since.
  auto pickedDayList = std::exchange(pickedDayListOfThisLoad_, std::nullopt);
  // With no days at all, even index 0 lands here. The caches are emptied so that the table shows
  // no rows of the previous day, and the empty state appears.
  if (index < 0 || index >= static_cast<int>(eventDayDateObjects_.size())) {
    scheduleCache_.clear();
    currentDayEventCache_.clear();
    if (tableView_) tableView_->reloadData();
    showEmptyStateIfNeeded();
    return;
  }
  // Reloading the same day keeps the remembered jump; going to another day drops it, since its
  // offset means nothing in that day's list.
  if (jumpAtShowing_ && jumpAtShowing_->day != index) jumpAtShowing_.reset();
  scheduleCache_.clear();
  currentDayEventCache_.clear();
  // Cached headers carry the relative date of the day they were made for, so they cannot serve
  // another day.
  sectionHeaderViews_.clear();
  relativeDate_ = eventDayDateObjects_[static_cast<size_t>(index)];
  auto& store = SQLManager::sharedSQLManager();
  std::vector<Event> events;
  // The list read ahead is used only if its index matches. It may not, for instance when midnight
  // passes between the reading and the jump, and then the events are read from the store like
  // those of any other day.
  if (pickedDayList && pickedDayList->first == index)
    events = std::move(pickedDayList->second);
  else if (scheduleDisplayState_ != kStateMySchedule)
    events = store.getEventsOnDateWithTrackIdAndMyAttendingEvents(*relativeDate_, trackId(), false);
  else if (myEventIds)
    events = store.getAttendingEventsOnDateAmong(*relativeDate_, *myEventIds);
  else
    events = store.getAttendingEventsOnDate(*relativeDate_);
  currentEvents_.clear();
  for (auto& event : events) {
    auto shared = std::make_shared<Event>(std::move(event));
    currentEvents_.push_back(shared);
    // The map and currentEvents_ share one object per event, so attendance figures and schedule
    // items can be written by id without searching the list. If an id occurs twice, the map keeps
    // the later event.
    currentDayEventCache_[shared->id] = shared;
  }
  // One StartKeys serves the whole grouping, so the display zone is looked up once for the day.
  // The lambda borrows it and must not outlive this call.
  StartKeys keys(KTDateUtils::currentDisplayTimeZone());
  auto sections =
      ScheduleSections::sectionsForDay(currentEvents_, [&keys](platform::Date start) { return keys.keyFor(start); });
  if (!sections.empty()) scheduleCache_.push_back(std::move(sections));
  if (tableView_) tableView_->reloadData();
  showEmptyStateIfNeeded();
}

void ScheduleViewController::showEmptyStateIfNeeded() {
  // The labels and views used below exist only after loadView, so an earlier call has nothing to
  // update.
  if (!isViewLoaded()) return;
  const bool empty = currentDay().empty();
  noEventsAlertView_->setHidden(!empty);
  // A schedule that cannot be read is not an empty one: the screen says why, in the room of all three
  // lines, and offers no session it could not keep.
  const bool held = scheduleDisplayState_ == kStateMySchedule && HeldPersonalData::held();
  HeldPersonalData::titleEmptyList(*notAttendingLabel_, held, HeldPersonalData::Kind::Schedule, "SCHEDULE_NO_EVENTS",
                                   kNoEventsTitleHeight, kHeldScheduleTextHeight);
  addToSchedLabel_->setHidden(held);
  addButton_->setHidden(held);
  tableView_->setHidden(empty);
  if (datePickerView_) datePickerView_->setHidden(empty);
  if (empty) nowButtonContainer_->setHidden(true);
}

// Reads the days again as well as the events, because adding or removing an event can create or
// empty a day. In other display states it does nothing, so callers need not check.
void ScheduleViewController::reloadMyScheduleView() {
  if (scheduleDisplayState_ != kStateMySchedule) return;
  scheduleCache_.clear();
  // Read before the days are replaced, since it is a position among the old ones.
  int index = datePickerView_ ? datePickerView_->index() : 0;
  getScheduleDates();
  if (datePickerView_) datePickerView_->reloadData();
  const int last = std::max(0, static_cast<int>(eventDayDateObjects_.size()) - 1);
  // Keeps the selection in range when days have gone: index 4 with three days left becomes 2. With
  // no days left it becomes 0, which changeIndex treats as out of range and answers with the empty
  // state.
  index = std::clamp(index, 0, last);
  changeIndex(index);
  // changeIndex has already run, so the picker is moved with its delegate disabled to avoid
  // loading the same day twice. The count check keeps an index the picker does not have from
  // reaching it.
  if (datePickerView_ && index < static_cast<int>(datePickerView_->count())) datePickerView_->setIndexDisableDelegate(index, true);
}

void ScheduleViewController::selectDay(int index) {
  changeIndex(index);
  if (datePickerView_ && index < static_cast<int>(datePickerView_->count())) datePickerView_->setIndexDisableDelegate(index, true);
}

// Returns the index of today or, on a day without events, of the next day that has some. The days
// must be in ascending order, as only the first and last bound the search. With days on the 3rd,
// 5th and 6th, the 4th gives index 1, while the 2nd and the 7th give nothing.
std::optional<int> ScheduleViewController::dayFromToday(const std::vector<platform::Date>& days) {
  if (days.empty()) return std::nullopt;
  // Days are compared as dates in the guide's zone: a title read back through a formatter can fail to
  // parse in some locales.
  const platform::Date now(platform::Clock::currentTime());
  const platform::Date first = VeskAdditions::cc_dateByMovingToBeginningOfDay(days.front());
  const platform::Date last = VeskAdditions::cc_dateByMovingToEndOfDay(days.back());
  if (!(first < now && now < last)) return std::nullopt;
  const platform::Date today = VeskAdditions::cc_dateByMovingToBeginningOfDay(now);
  for (size_t i = 0; i < days.size(); ++i)
    if (VeskAdditions::cc_dateByMovingToBeginningOfDay(days[i]) >= today) return static_cast<int>(i);
  return std::nullopt;
}

// During the schedule's run this selects today's or the next day and scrolls to the section that
// began last. Before or after the run it selects the first day and leaves the list at its own
// position.
void ScheduleViewController::jumpToMostRecentDay() {
  if (auto day = dayFromToday(eventDayDateObjects_)) {
    selectDay(*day);
    jumpToMostRecentTime();
    return;
  }
  selectDay(0);
}

void ScheduleViewController::jumpToMostRecentTime() { scrollToSectionStartedLast(true); }

// Finds the last section already begun and puts its first row at the top. With sections at 9:00,
// 10:30 and 13:00, a time of 11:15 gives the second. Before 9:00 nothing is scrolled and no offset
// is returned.
std::optional<double> ScheduleViewController::scrollToSectionStartedLast(bool animated) {
  const auto& sections = currentDay();
  const platform::Date now(platform::Clock::currentTime());
  std::optional<int> started;
  for (size_t i = 0; i < sections.size(); ++i) {
    const auto& first = sections[i].front();
    // The search stops at the first section that is still to come or has no start time, which
    // relies on the sections being in order of start. front() relies on no section being empty.
    if (!first->startTime || *first->startTime > now) break;
    started = static_cast<int>(i);
  }
  if (!started || !tableView_) return std::nullopt;
  tableView_->scrollToRowAtIndexPathAtScrollPositionAnimated(platform::IndexPath{*started, 0},
                                                             platform::TableViewScrollPosition::Top, animated);
  return tableView_->contentOffset().y;
}

// Stricter than dayFromToday: today itself must be among the days. On a day between two schedule
// days the jump still finds a target, but this returns false and viewDidLoad hides the Now button.
bool ScheduleViewController::existsEventToday() const {
  const platform::Date now(platform::Clock::currentTime());
  const platform::Date today = VeskAdditions::cc_dateByMovingToBeginningOfDay(now);
  for (const auto& day : eventDayDateObjects_)
    if (VeskAdditions::cc_dateByMovingToBeginningOfDay(day) == today) return true;
  return false;
}

void ScheduleViewController::loadScheduleVC() {
  // The new screen is given no launch parameters here, so without a filterMode it opens on the
  // whole schedule. With no navigation controller it is simply released again.
  auto schedule = create();
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(schedule, true);
}

void ScheduleViewController::rereadEventMyScheduleItems() {
  EventAttendanceInfo::rereadMyScheduleItems(currentDayEventCache_);
}

void ScheduleViewController::updateEventAttendanceCache() {
  // One request at a time: a screen shown again while its request is out does not ask again.
  if (attendanceRequestInFlight_) return;
  auto guide = EventAttendanceInfo::openGuide();
  if (!guide || guide->guideId() == 0) return;
  // Set before the request goes out, so that a completion that runs at once still leaves it
  // cleared afterwards.
  attendanceRequestInFlight_ = true;
  std::weak_ptr<ScheduleViewController> weak = self();
  EventStoreManager::sharedManager().getEventAttendanceInfoForGuideIDWithCompletion(
      guide->guideId(), [weak, guide](const platform::Value& result, const platform::Error* error) {
        auto s = weak.lock();
        if (!s) return;
        // Cleared before the result is looked at, so a failed or empty answer does not block the
        // next request.
        s->attendanceRequestInFlight_ = false;
        if (error || !result.is_array() || result.empty()) return;
        // The records are made here and stored in the background; the shown records take their figures
        // on the main thread, never while a row may be reading them.
        auto events = EventAttendanceInfo::eventsFromAttendanceInfo(result, s->currentDayEventCache_);
        platform::dispatchGlobal([weak, guide, events = std::move(events)] {
          EventAttendanceInfo::store(*guide, events);
          platform::dispatchMain([weak, events] {
            auto screen = weak.lock();
            if (!screen) return;
            // Uses the cache as it is now, not as it was when the request began: another day may
            // have been chosen while the records were being stored.
            EventAttendanceInfo::applyToShownEvents(events, screen->currentDayEventCache_);
            screen->rereadEventMyScheduleItems();
            if (screen->tableView_) screen->tableView_->reloadData();
          });
        });
      });
}

std::shared_ptr<Event> ScheduleViewController::eventAtIndexPath(const platform::IndexPath& path) const {
  const auto& sections = currentDay();
  if (path.section < 0 || path.section >= static_cast<int>(sections.size())) return nullptr;
  const auto& rows = sections[static_cast<size_t>(path.section)];
  if (path.row < 0 || path.row >= static_cast<int>(rows.size())) return nullptr;
  return rows[static_cast<size_t>(path.row)];
}

// Finds where an event stands in the list now. Handlers that run later keep the id and ask here,
// because a reload can move or remove the row.
std::optional<platform::IndexPath> ScheduleViewController::indexPathForEventId(int eventId) const {
  const auto& sections = currentDay();
  for (size_t s = 0; s < sections.size(); ++s)
    for (size_t r = 0; r < sections[s].size(); ++r)
      if (sections[s][r]->id == eventId) return platform::IndexPath{static_cast<int>(s), static_cast<int>(r)};
  return std::nullopt;
}

void ScheduleViewController::rowButtonPressed(const std::shared_ptr<Event>& event, const platform::IndexPath& path) {
  if (!event) return;
  std::weak_ptr<ScheduleViewController> weak = self();
  tableViewEventIndex_ = path;
  ScheduleRowButton::Outcome outcome;
  // The outcome handlers may run long after the press, so they hold the screen weakly. In My
  // Schedule the reload can take the removed event out of the list; in the other states refreshing
  // the visible cell is what updates the row.
  outcome.removed = [weak](int eventId) {
    auto s = weak.lock();
    if (!s) return;
    if (auto row = s->indexPathForEventId(eventId))
      if (auto cell = std::dynamic_pointer_cast<ScheduleTableCell>(s->tableView_->cellForRowAtIndexPath(*row)))
        cell->layoutForEvent(s->eventAtIndexPath(*row));
    s->reloadMyScheduleView();
  };
  outcome.addFinished = [weak](int, bool added) {
    auto s = weak.lock();
    if (!s || !added) return;
    s->tableView_->reloadData();
    s->reloadMyScheduleView();
  };
  // Asked before the press, because the press itself can create or remove the item and the answer
  // afterwards would not tell which action was taken.
  const bool adding = !SQLManager::sharedSQLManager().getMyScheduleItemForEventID(event->id);
  const bool acted = rowButton_->press(event, navigationController(), outcome);
  if (!acted) return;
  if (adding) reloadMyScheduleView();
  // The row is looked up again because the reload above may have moved it. If the event is no
  // longer listed or its row is off screen, there is no menu to close.
  if (auto row = indexPathForEventId(event->id))
    if (auto cell = std::dynamic_pointer_cast<ContextMenuTableViewCell>(tableView_->cellForRowAtIndexPath(*row)))
      cell->setMenuViewHiddenAnimatedCompletionHandler(true, true);
}

int ScheduleViewController::numberOfRowsInCollapsedPickerView(CollapsedPickerView&) {
  return static_cast<int>(eventDays_.size());
}

std::string ScheduleViewController::collapsedPickerViewTitleForIndex(CollapsedPickerView&, int index) {
  if (index < 0 || index >= static_cast<int>(eventDays_.size())) return "";
  return eventDays_[static_cast<size_t>(index)];
}

void ScheduleViewController::indexDidChangeTo(unsigned index) {
  changeIndex(static_cast<int>(index));
  if (!tableView_) return;
  tableView_->setAlpha(0);
  tableView_->reloadData();
  // The fade holds the table itself and not the screen, so it can finish even if the screen is
  // released meanwhile.
  auto table = tableView_;
  platform::View::animateWithDuration(kFadeDuration, [table] { table->setAlpha(1); });
}

int ScheduleViewController::numberOfSectionsInTableView(platform::TableView&) {
  return static_cast<int>(currentDay().size());
}

int ScheduleViewController::tableViewNumberOfRowsInSection(platform::TableView&, int section) {
  const auto& sections = currentDay();
  if (section < 0 || section >= static_cast<int>(sections.size())) return 0;
  return static_cast<int>(sections[static_cast<size_t>(section)].size());
}

std::shared_ptr<platform::TableViewCell> ScheduleViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<ScheduleTableCell>(table.dequeueReusableCellWithIdentifier(ScheduleTableCell::kInterfaceName));
  if (!cell) cell = ScheduleTableCell::create();
  auto event = eventAtIndexPath(path);
  // Cells are reused, so the line is set both ways for each row: hidden on the last row of a
  // section, such as row 2 of 3, and shown on the others.
  if (auto line = cell->borderLineImageView())
    line->setHidden(path.row == tableViewNumberOfRowsInSection(table, path.section) - 1);
  cell->layoutForEvent(event);
  cell->setDelegate(cellContextDelegateHandler_);
  std::weak_ptr<ScheduleViewController> weak = self();
  const int eventId = event ? event->id : 0;
  cell->setContextButtonPressedCallback([weak, eventId](unsigned) {
    auto s = weak.lock();
    if (!s) return;
    // The row's event as listed now: the list may have changed since the row was filled.
    auto row = s->indexPathForEventId(eventId);
    if (row) s->rowButtonPressed(s->eventAtIndexPath(*row), *row);
  });
  return cell;
}

std::optional<double> ScheduleViewController::tableViewHeightForRowAtIndexPath(platform::TableView&,
                                                                              const platform::IndexPath& path) {
  auto event = eventAtIndexPath(path);
  if (!event) return 0.0;
  // Records the width behind the current heights. viewWillLayoutSubviews compares it with the
  // view's width and reloads on a difference, so a height measured without updating this would go
  // unnoticed.
  rowsMeasuredAtWidth_ = view()->bounds().size.width;
  return ScheduleTableCell::heightForEvent(*event, *rowsMeasuredAtWidth_);
}

std::optional<double> ScheduleViewController::tableViewEstimatedHeightForRowAtIndexPath(platform::TableView&,
                                                                                       const platform::IndexPath& path) {
  if (!eventAtIndexPath(path)) return std::nullopt;
  return ScheduleTableCell::kEstimatedHeight;
}

std::optional<double> ScheduleViewController::tableViewHeightForHeaderInSection(platform::TableView&, int) {
  return kSectionHeaderHeight;
}

std::optional<double> ScheduleViewController::tableViewHeightForFooterInSection(platform::TableView&, int section) {
  // Only the last section has a footer, one point high for the closing line that
  // tableViewViewForFooterInSection returns. With three sections that is section 2, and the others
  // take no room.
  return section == static_cast<int>(currentDay().size()) - 1 ? 1.0 : 0.0;
}

std::shared_ptr<platform::View> ScheduleViewController::tableViewViewForHeaderInSection(platform::TableView&,
                                                                                       int section) {
  const auto& sections = currentDay();
  if (section < 0 || section >= static_cast<int>(sections.size())) return nullptr;
  const auto& first = sections[static_cast<size_t>(section)].front();
  // Headers are cached by start time in seconds since 1970, and a section whose first event has no
  // start uses 0. A cached header is returned as it is, without being laid out again.
  const double key = first->startTime ? first->startTime->timeIntervalSince1970() : 0;
  auto& header = sectionHeaderViews_[key];
  if (!header) {
    header = ScheduleTableHeaderView::create();
    // Set before the layout, which logs a message when the relative date is missing.
    header->setRelativeDate(relativeDate_);
    header->layoutForEvent(*first);
  }
  return header;
}

std::shared_ptr<platform::View> ScheduleViewController::tableViewViewForFooterInSection(platform::TableView&,
                                                                                       int section) {
  if (section != static_cast<int>(currentDay().size()) - 1) return nullptr;
  auto line = platform::ImageView::create(platform::Rect(0, 0, view()->bounds().size.width, 1));
  line->setImage(platform::Image::imageNamed("border-pixel-unthemed"));
  return line;
}

void ScheduleViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& table,
                                                               const platform::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<ContextMenuTableViewCell>(table.cellForRowAtIndexPath(path));
  // While the row's menu is open, a tap on the row does not open the event; it only clears the
  // selection.
  if (cell && cell->isMenuShown()) {
    table.deselectRowAtIndexPathAnimated(path, false);
    return;
  }
  auto event = eventAtIndexPath(path);
  table.deselectRowAtIndexPathAnimated(path, false);
  if (!event) return;
  if (cell) {
    cell->setHighlighted(true, false);
    // The highlight ends after a delay, by which time the cell may be gone, so it is held weakly.
    // The event's screen opens without waiting for it.
    std::weak_ptr<platform::TableViewCell> weakCell = cell;
    platform::dispatchMainAfter(kHighlightDuration, [weakCell] {
      if (auto c = weakCell.lock()) c->setHighlighted(false, true);
    });
  }
  EventScreenOpener::openEvent(event->id, navigationController());
}

void ScheduleViewController::scrollViewWillBeginDragging(platform::ScrollView&) {
  // An open row menu is closed as soon as the list is dragged. The handler exists only from
  // viewDidLoad on, hence the check.
  if (cellContextDelegateHandler_) cellContextDelegateHandler_->hideExpandedCell();
}

}  // namespace kestroval
