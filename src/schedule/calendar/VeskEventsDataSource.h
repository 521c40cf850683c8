#pragma once
// The calendar's event source: the days with events (marks) between two instants, and the selected day's
// events grouped into sections (all-day events first, then one section per start time of day, and one
// for multi-day events that end on the day) for the day list, with the schedule's rows and the add/remove row button.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "schedule/EventAttendanceInfo.h"
#include "schedule/calendar/VeskDataSource.h"

namespace platform {
class OperationQueue;
}  // namespace platform

namespace kestroval {

class KTAddRemoveContextMenuTableViewCellDelegateHandler;
class ScheduleRowButton;

class VeskEventsDataSource : public VeskDataSource, public std::enable_shared_from_this<VeskEventsDataSource> {
 public:
  static constexpr const char* kNoEventCellIdentifier = "VeskNoEventCell";
  static constexpr const char* kEmptyCellIdentifier = "VeskEmptyCell";
  static constexpr std::size_t kAllDayCapacity = 10;

  static std::shared_ptr<VeskEventsDataSource> create();
  ~VeskEventsDataSource() override;

  // The track filter: a whole number, or none for every track (anything else is ignored).
  std::optional<int> trackId() const { return trackId_; }
  void setTrackId(std::optional<int> trackId) { trackId_ = trackId; }
  std::shared_ptr<platform::TableView> tableView() const { return tableView_.lock(); }
  void setTableView(std::weak_ptr<platform::TableView> table) { tableView_ = std::move(table); }
  void viewDidLoad();

  const std::vector<std::vector<std::shared_ptr<Event>>>& dayEvents() const { return dayEvents_; }
  EventCache& currentDayEventCache() { return currentDayEventCache_; }
  std::shared_ptr<ScheduleRowButton> rowButton() const { return rowButton_; }
  // The sections of a day's events in query order (see loadItemsOnDate).
  std::vector<std::vector<std::shared_ptr<Event>>> sectionsForEvents(const std::vector<std::shared_ptr<Event>>& events);
  std::optional<platform::IndexPath> indexPathForEventId(int eventId) const;
  void rowButtonPressed(int eventId);

  void presentingDatesFromToDelegate(platform::Date from, platform::Date to, VeskDataSourceCallbacks& delegate) override;
  std::vector<platform::Date> markedDatesFromTo(platform::Date from, platform::Date to) override;
  std::vector<platform::Date> markedDatesFromToWithItemsOnDate(platform::Date from, platform::Date to,
                                                               platform::Date day) override;
  // Reads the marks of a month and the list of one of its days on a worker thread, for the month change
  // that asks for exactly those later: the calendar prepares the months beside the one it shows, so that
  // changing the month with the arrows reads nothing on the main thread. What was read is used only while
  // nothing has been written since the read began; the two latest are kept. The read begins a moment
  // later: a screen closed at once reads nothing more, and closing never waits for a read not yet begun.
  static constexpr double kPrepareDelay = 0.1;
  void prepareMonth(platform::Date from, platform::Date to, platform::Date day);
  size_t preparedMonthCount() const { return preparedMonths_.size(); }
  void loadItemsOnDate(platform::Date date) override;
  void removeAllItems() override { dayEvents_.clear(); }
  bool noEventsForCurrentDay() const override { return dayEvents_.empty(); }
  std::shared_ptr<Event> getEventAtIndexPath(const platform::IndexPath& path) const override;
  bool shouldRemoveCellBottomBorderAtIndexPath(const platform::IndexPath& path) const;

  int numberOfSectionsInTableView(platform::TableView&) override;
  int tableViewNumberOfRowsInSection(platform::TableView&, int section) override;
  std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView&,
                                                                         const platform::IndexPath&) override;

 private:
  VeskEventsDataSource() = default;

  std::optional<int> trackId_;
  std::vector<std::vector<std::shared_ptr<Event>>> dayEvents_;
  // The list of a day read with the marks, for the next loadItemsOnDate when it asks for that day.
  std::optional<std::pair<platform::Date, std::vector<Event>>> itemsReadAhead_;
  struct PreparedMonth {
    platform::Date from, to, day;
    std::optional<int> trackId;
    uint64_t writeGeneration = 0;  // the data layer's when the read began
    std::vector<platform::Date> marked;
    std::vector<Event> items;
  };
  std::optional<PreparedMonth> takePreparedMonth(platform::Date from, platform::Date to, platform::Date day);
  void startPreparingMonth(platform::Date from, platform::Date to, platform::Date day);
  std::vector<PreparedMonth> preparedMonths_;
  std::unique_ptr<platform::OperationQueue> preparing_;
  EventCache currentDayEventCache_;
  std::weak_ptr<platform::TableView> tableView_;
  std::shared_ptr<KTAddRemoveContextMenuTableViewCellDelegateHandler> cellContextDelegateHandler_;
  std::shared_ptr<ScheduleRowButton> rowButton_;
};

}  // namespace kestroval
