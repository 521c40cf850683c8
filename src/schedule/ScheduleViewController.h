#pragma once
// The schedule module of an open guide: the guide's events one schedule day at a time under a day picker,
// in time sections (all-day events on top, "Ending" for events that end on the day), as the whole
// programme, the key events or only my schedule, optionally one track. A row's swipe button adds or
// removes the event; a tapped row opens the event's page; "NOW" moves to today and the current time. Seat
// counts and attending connections are refreshed from the service each time the screen shows and after
// each completed two-way sync of my schedule.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/screens/ModularViewController.h"
#include "data/QueryResult.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/IndexPath.h"
#include "platform/kit/TableView.h"
#include "schedule/EventAttendanceInfo.h"
#include "schedule/ScheduleSections.h"
#include "ui/CollapsedPickerView.h"

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

namespace kestroval {

class KTAddRemoveContextMenuTableViewCellDelegateHandler;
class ScheduleRowButton;
class ScheduleTableHeaderView;

class ScheduleViewController : public ModularViewController,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate,
                               public CollapsedPickerViewDelegate,
                               public CollapsedPickerViewDataSource {
 public:
  static constexpr const char* kClassName = "ScheduleViewController";
  enum DisplayState : int { kStateNotSet = 0, kStateWholeSchedule = 1, kStateKeyEvents = 2, kStateMySchedule = 4 };
  static constexpr double kSectionHeaderHeight = 25;
  static constexpr double kFadeDuration = 0.25;
  static constexpr double kHighlightDuration = 1.0;
  static constexpr double kNowButtonSize = 56;
  static constexpr double kNowButtonMargin = 12;
  // The empty schedule's title, and the sentence that stands in the room of its three lines while the
  // person's schedule cannot be read.
  static constexpr double kNoEventsTitleHeight = 30;
  static constexpr double kHeldScheduleTextHeight = 110;

  static std::shared_ptr<ScheduleViewController> create();
  ~ScheduleViewController() override;

  int scheduleDisplayState() const { return scheduleDisplayState_; }
  void setScheduleDisplayState(int state);
  // The "track" parameter as a number; none without one (a value that is no whole number is ignored).
  std::optional<int> trackId() const;

  void getScheduleDates();
  // The days and the list of the most recent day, read together when the screen loads.
  void getScheduleDatesAndMostRecentDay();
  void changeIndex(int index);
  void reloadMyScheduleView();
  void jumpToMostRecentDay();
  // The first day from today when now falls within the days; none otherwise.
  static std::optional<int> dayFromToday(const std::vector<platform::Date>& days);
  void jumpToMostRecentTime();
  bool existsEventToday() const;
  void loadScheduleVC();
  void updateEventAttendanceCache();
  void rereadEventMyScheduleItems();
  std::shared_ptr<Event> eventAtIndexPath(const platform::IndexPath& path) const;
  // The row of the event in the day shown; none when the event is not listed.
  std::optional<platform::IndexPath> indexPathForEventId(int eventId) const;
  void rowButtonPressed(const std::shared_ptr<Event>& event, const platform::IndexPath& path);

  const std::vector<platform::Date>& eventDayDateObjects() const { return eventDayDateObjects_; }
  const std::vector<std::string>& eventDays() const { return eventDays_; }
  std::optional<platform::Date> relativeDate() const { return relativeDate_; }
  const std::vector<ScheduleSection>& currentDay() const;
  const EventCache& currentDayEventCache() const { return currentDayEventCache_; }
  std::optional<platform::IndexPath> tableViewEventIndex() const { return tableViewEventIndex_; }
  bool attendanceRequestInFlight() const { return attendanceRequestInFlight_; }

  std::shared_ptr<platform::TableView> tableView() const { return tableView_; }
  std::shared_ptr<platform::View> noEventsAlertView() const { return noEventsAlertView_; }
  std::shared_ptr<platform::Label> notAttendingLabel() const { return notAttendingLabel_; }
  std::shared_ptr<platform::Label> addToSchedLabel() const { return addToSchedLabel_; }
  std::shared_ptr<platform::Button> addButton() const { return addButton_; }
  std::shared_ptr<platform::Button> nowButton() const { return nowButton_; }
  std::shared_ptr<platform::View> nowButtonContainer() const { return nowButtonContainer_; }
  std::shared_ptr<CollapsedPickerView> datePickerView() const { return datePickerView_; }
  std::shared_ptr<ScheduleRowButton> rowButton() const { return rowButton_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillLayoutSubviews() override;
  void viewWillDisappear(bool animated) override;
  void applyTheme(const KTTheme& theme) override;
  void didReceiveMemoryWarning() override;
  bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation) override { return false; }
  void willRotateToInterfaceOrientationDuration(platform::InterfaceOrientation orientation, double duration) override;
  void didRotateFromInterfaceOrientation(platform::InterfaceOrientation fromOrientation) override;

  // Day picker.
  int numberOfRowsInCollapsedPickerView(CollapsedPickerView&) override;
  std::string collapsedPickerViewTitleForIndex(CollapsedPickerView&, int index) override;
  void indexDidChangeTo(unsigned index) override;

  // The list.
  int numberOfSectionsInTableView(platform::TableView&) override;
  int tableViewNumberOfRowsInSection(platform::TableView&, int section) override;
  std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView&,
                                                                         const platform::IndexPath&) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
  std::optional<double> tableViewEstimatedHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
  std::optional<double> tableViewHeightForHeaderInSection(platform::TableView&, int) override;
  std::optional<double> tableViewHeightForFooterInSection(platform::TableView&, int section) override;
  std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView&, int section) override;
  std::shared_ptr<platform::View> tableViewViewForFooterInSection(platform::TableView&, int section) override;
  void tableViewDidSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
  void scrollViewWillBeginDragging(platform::ScrollView&) override;

 protected:
  ScheduleViewController() = default;

 private:
  void showEmptyStateIfNeeded();
  void setEventDays(std::vector<platform::Date> dates);
  void observeNotifications();
  void selectDay(int index);
  // Scrolls the list so that the first row of the day's section that started last is at the top (or as
  // near it as the list's end lets it come); the offset it scrolled to, none when no section has started.
  std::optional<double> scrollToSectionStartedLast(bool animated);
  std::shared_ptr<ScheduleViewController> self();

  int scheduleDisplayState_ = kStateNotSet;
  std::shared_ptr<platform::TableView> tableView_;
  std::shared_ptr<platform::View> noEventsAlertView_;
  std::shared_ptr<platform::Label> notAttendingLabel_;
  std::shared_ptr<platform::Label> addToSchedLabel_;
  std::shared_ptr<platform::Button> addButton_;
  std::shared_ptr<platform::Button> nowButton_;
  std::shared_ptr<platform::ImageView> nowButtonBg_;
  std::shared_ptr<platform::View> nowButtonContainer_;
  std::shared_ptr<CollapsedPickerView> datePickerView_;
  std::vector<platform::Date> eventDayDateObjects_;
  std::vector<std::string> eventDays_;
  std::optional<platform::Date> relativeDate_;
  std::vector<std::shared_ptr<Event>> currentEvents_;
  std::vector<std::vector<ScheduleSection>> scheduleCache_;
  EventCache currentDayEventCache_;
  // The person's event ids read with the days, for the list read right after them in the same reload.
  std::optional<QueryResult<int>> myEventIdsOfThisReload_;
  // The list of the day picked when the screen loaded, read with the days, for that day's first showing.
  std::optional<std::pair<int, std::vector<Event>>> pickedDayListOfThisLoad_;
  std::map<double, std::shared_ptr<ScheduleTableHeaderView>> sectionHeaderViews_;
  std::optional<platform::IndexPath> tableViewEventIndex_;
  std::shared_ptr<KTAddRemoveContextMenuTableViewCellDelegateHandler> cellContextDelegateHandler_;
  std::shared_ptr<ScheduleRowButton> rowButton_;
  std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
  bool attendanceRequestInFlight_ = false;
  // Set by the load, cleared by the first showing: that showing does not read the schedule again.
  bool readForFirstShowing_ = false;
  // The width the list's rows were last measured at: the screen loads, and moves to the day's current
  // time, before a tablet's pane gives it its width.
  std::optional<double> rowsMeasuredAtWidth_;
  // Where the jump to the current time made when the screen loaded left the list, until the screen first
  // goes away: rows measured again at the width the list is shown at move the section, and the list is
  // put back on it as long as it is still where the jump left it (a person who scrolled keeps their place).
  struct JumpAtShowing {
    int day;
    double offset;
  };
  std::optional<JumpAtShowing> jumpAtShowing_;
};

}  // namespace kestroval
