#pragma once
// Fills the slots that the schedule owns in the layers below it: the reminders of my-schedule items (set
// after a sync merge or a guide download and update, cancelled with their rows and with a deleted guide).
// Call after the application shell's wiring.
namespace kestroval {

void installSchedule();

}  // namespace kestroval
