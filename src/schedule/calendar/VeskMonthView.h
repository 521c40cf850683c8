#pragma once
// One month of the grid: 42 day tiles made once (6 rows of 7), filled with the previous month's days of
// the first week, the month and the following month's days of the last week; only the rows in use show.
#include <array>
#include <memory>
#include <vector>

#include "platform/kit/View.h"
#include "schedule/calendar/VeskDate.h"
#include "schedule/calendar/VeskTileView.h"

namespace kestroval {

class VeskMonthView : public platform::View {
 public:
  static constexpr int kTileCount = 42;
  static std::shared_ptr<VeskMonthView> create(const platform::Rect& frame);

  void showDatesLeadingAdjacentDatesTrailingAdjacentDates(const std::vector<VeskDate>& month,
                                                          const std::vector<VeskDate>& leading,
                                                          const std::vector<VeskDate>& trailing);
  std::shared_ptr<VeskTileView> firstTileOfMonth() const;
  std::shared_ptr<VeskTileView> tileForDate(const VeskDate& date) const;
  void markTilesForDates(const std::vector<VeskDate>& dates);
  // Height: the rows in use times the tile height, plus 1.
  void sizeToFit();
  unsigned numWeeks() const { return numWeeks_; }
  const std::array<std::shared_ptr<VeskTileView>, kTileCount>& tiles() const { return tiles_; }

 protected:
  explicit VeskMonthView(const platform::Rect& frame);

 private:
  std::array<std::shared_ptr<VeskTileView>, kTileCount> tiles_;
  unsigned numWeeks_ = 0;
};

}  // namespace kestroval
