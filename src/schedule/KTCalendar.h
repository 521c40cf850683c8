#pragma once
// The calendar the schedule's dates are shown in: a copy of the device's current calendar, made on first
// use and kept (the calendar views' day values use it too).
#include "platform/foundation/Calendar.h"

namespace kestroval {

class KTCalendar {
 public:
  static platform::Calendar& displayCalendar();
};

}  // namespace kestroval
