#pragma once
// The calendar's event source as the calendar screen and the day list see it: the list's data source,
// the days with events between two instants, and the selected day's events.
#include <memory>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/kit/IndexPath.h"
#include "platform/kit/TableView.h"

namespace kestroval {

struct Event;
class VeskDataSource;

class VeskDataSourceCallbacks {
 public:
  virtual ~VeskDataSourceCallbacks() = default;
  virtual void loadedDataSource(VeskDataSource& source) = 0;
};

class VeskDataSource : public platform::TableViewDataSource {
 public:
  virtual void presentingDatesFromToDelegate(platform::Date from, platform::Date to, VeskDataSourceCallbacks& delegate) = 0;
  virtual std::vector<platform::Date> markedDatesFromTo(platform::Date from, platform::Date to) = 0;
  // The same marks, with the list of `day` read alongside for the loadItemsOnDate of that day that follows
  // (a source without such a read reads the list then).
  virtual std::vector<platform::Date> markedDatesFromToWithItemsOnDate(platform::Date from, platform::Date to,
                                                                       platform::Date) {
    return markedDatesFromTo(from, to);
  }
  virtual void loadItemsOnDate(platform::Date date) = 0;
  virtual void removeAllItems() = 0;
  virtual bool noEventsForCurrentDay() const = 0;
  virtual std::shared_ptr<Event> getEventAtIndexPath(const platform::IndexPath& path) const = 0;
};

}  // namespace kestroval
