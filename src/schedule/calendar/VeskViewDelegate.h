#pragma once
// What the calendar screen hears from the month grid and the calendar view: the arrows, a selected day
// (none when no tile is selected) and a selected row of the day list.
#include "platform/kit/IndexPath.h"

namespace kestroval {

class VeskDate;

class VeskViewDelegate {
 public:
  virtual ~VeskViewDelegate() = default;
  virtual void showPreviousMonth() = 0;
  virtual void showFollowingMonth() = 0;
  virtual void didSelectDate(const VeskDate* date) = 0;
  virtual void didSelectEventWithIndexPath(const platform::IndexPath& path) = 0;
};

}  // namespace kestroval
