#pragma once
// What a schedule row shows of an event, decided from its day bits, its times, its my-schedule item, its
// connections and its seats; and how tall its title is.
#include "data/Event.h"
#include "platform/graphics/Geometry.h"

namespace kestroval {

bool shouldShowSessionRangeLabel(const Event& event);
bool shouldShowEndTimeView(const Event& event);
bool shouldShowAlertTimeView(const Event& event);
bool shouldShowConnectionsView(const Event& event);
bool shouldShowAttendanceCountView(const Event& event);
bool shouldShowSessionInfoSection(const Event& event);
// The name wrapped in the row's title font within the box, each side rounded up; zero without a name.
platform::Size heightOfTitleWithConstraintSize(const Event& event, platform::Size box);

}  // namespace kestroval
