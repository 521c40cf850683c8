#pragma once
// The guide's month calendar: a month grid whose days with events carry a mark and, below it, the
// selected day's events with the schedule's rows and add/remove button. Months, weeks and "today" follow
// the device's calendar; which day an event is marked on and listed under follows the guide's zone. An
// optional "track" parameter limits marks and list to one track. The context menu's TODAY entry shows
// today's month and selects today.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/screens/ModularViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "schedule/calendar/VeskDataSource.h"
#include "schedule/calendar/VeskViewDelegate.h"

namespace kestroval {

class Guide;
class KTObjectLink;
class VeskEventsDataSource;
class VeskLogic;
class VeskTableView;
class VeskView;

class CalendarViewController : public ModularViewController,
                               public VeskViewDelegate,
                               public VeskDataSourceCallbacks {
 public:
  static constexpr const char* kClassName = "CalendarViewController";

  // Opens on the current date.
  static std::shared_ptr<CalendarViewController> create();
  static std::shared_ptr<CalendarViewController> initWithSelectedDate(platform::Date date);
  ~CalendarViewController() override;

  void setupWithParameters(const KTParameters& parameters) override;

  std::shared_ptr<VeskLogic> logic() const { return logic_; }
  std::shared_ptr<VeskView> calendarView() const { return calendarView_; }
  std::shared_ptr<VeskTableView> tableView() const { return tableView_; }
  std::shared_ptr<VeskEventsDataSource> dataSource() const { return dataSource_; }
  platform::Date initialDate() const { return initialDate_; }
  // The selected day as a date; none when no day is selected.
  std::optional<platform::Date> selectedDate() const;
  std::shared_ptr<KTObjectLink> todayMenuItem() const { return todayMenuItem_; }

  void reloadData();
  void clearTable();
  void showAndSelectToday();
  void showAndSelectDate(platform::Date date);
  void significantTimeChangeOccurred();
  void reloadView();
  void reloadSelectedDay();
  void updateEventAttendanceCache();
  // The reply's figures go to the shown records and are stored with the guide that asked for them.
  void refreshEventsWithAttendanceInfo(const Guide& askingGuide, const platform::Value& list);
  void rereadEventMyScheduleItems();

  void showPreviousMonth() override;
  void showFollowingMonth() override;
  void didSelectDate(const VeskDate* date) override;
  void didSelectEventWithIndexPath(const platform::IndexPath& path) override;
  void loadedDataSource(VeskDataSource& source) override;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void applyTheme(const KTTheme& theme) override;
  void didReceiveMemoryWarning() override;
  void configureContextMenu() override;
  bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation) override { return true; }
  void willRotateToInterfaceOrientationDuration(platform::InterfaceOrientation, double) override {}
  void didRotateFromInterfaceOrientation(platform::InterfaceOrientation fromOrientation) override;

 protected:
  explicit CalendarViewController(platform::Date date);

 private:
  void buildCalendarView();
  // Runs a change of the selected day whose list the reload right after reads.
  void selectWithoutReadingTheList(const std::function<void()>& select);
  void prepareAdjacentMonths();
  std::shared_ptr<CalendarViewController> self();

  std::shared_ptr<VeskLogic> logic_;
  std::shared_ptr<VeskView> calendarView_;
  std::shared_ptr<VeskTableView> tableView_;
  std::shared_ptr<VeskEventsDataSource> dataSource_;
  platform::Date initialDate_;
  bool listReadByReload_ = false;  // while a selection's list is left to the reload that follows
  std::shared_ptr<KTObjectLink> todayMenuItem_;
  std::shared_ptr<platform::NotificationCenter::Token> timeChangeObserver_;
  std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
};

}  // namespace kestroval
