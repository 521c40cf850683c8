/*
 * Decides the parts of a row with plain predicates over the event, where the end time and the
 * range label exclude each other.
 */
#include "schedule/EventVisibility.h"

#include "platform/graphics/Font.h"
#include "schedule/ScheduleRowConstants.h"
#include "ui/KTStringAdditions.h"

namespace kestroval {

// The starts-on-day bit counts just with an end time, while the all-day and spans-day bits are
// enough alone.
bool shouldShowSessionRangeLabel(const Event& event) {
  if (event.schedulingType & kEventAllDay) return true;
  if ((event.schedulingType & kEventStartsOnDay) && event.endTime) return true;
  return (event.schedulingType & kEventSpansDay) != 0;
}

bool shouldShowEndTimeView(const Event& event) { return event.endTime.has_value() && !shouldShowSessionRangeLabel(event); }

bool shouldShowAlertTimeView(const Event& event) { return event.hasAlert(); }

bool shouldShowConnectionsView(const Event& event) { return !event.attendingConnections.empty(); }

// A capacity of 0 still shows the count; a negative one hides it, as does a count that is still to
// be fetched.
bool shouldShowAttendanceCountView(const Event& event) {
  return !event.shouldFetchAttendanceCount() && event.max_capacity >= 0;
}

// The range label is not asked here, so an all-day event with an end time and nothing else gives
// false.
bool shouldShowSessionInfoSection(const Event& event) {
  return shouldShowEndTimeView(event) || shouldShowAlertTimeView(event) || shouldShowConnectionsView(event) ||
         shouldShowAttendanceCountView(event);
}

platform::Size heightOfTitleWithConstraintSize(const Event& event, platform::Size box) {
  if (!event.name || event.name->empty()) return {0, 0};
  return ktSizeWithFontConstrainedToSize(
      *event.name, platform::Font::fontWithName(kScheduleTableCellTitleFontFamily, kScheduleTableCellTitleFontSize), box);
}

}  // namespace kestroval
