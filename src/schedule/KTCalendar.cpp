/*
 * Holds the calendar in a function-local static slot and hands out a mutable reference.
 */
#include "schedule/KTCalendar.h"

#include "platform/foundation/SharedSlot.h"

namespace kestroval {

platform::Calendar& KTCalendar::displayCalendar() {
  static platform::SharedSlot<platform::Calendar> slot([] { return std::make_shared<platform::Calendar>(); });
  return slot.get();
}

}  // namespace kestroval
