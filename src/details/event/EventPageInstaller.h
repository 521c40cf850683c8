#pragma once
// Makes the event page reachable: the screen registry's "EventViewController" (schedule and calendar
// rows, outdoor pins, application links with the module word "event") and the in-guide search's maker
// for a tapped event.
namespace kestroval {

void installEventPage();

}  // namespace kestroval
