#pragma once
// The service's attendance information for a guide's events (seat counts, waiting list, sign-in rule,
// capacity, which of the user's connections attend) turned into event records and stored. The lists that
// show events compute the records from a reply, store them (the schedule screen on a background queue),
// and apply the figures to the records they show on the main thread only, so a row being drawn never
// reads a record that another thread is writing.
#include <map>
#include <memory>
#include <vector>

#include "data/Event.h"
#include "data/Guide.h"
#include "platform/foundation/Value.h"

namespace kestroval {

using EventCache = std::map<int, std::shared_ptr<Event>>;

struct EventAttendanceInfo {
  // One record per dictionary of the reply, in its order: a copy of the shown record with that "id", or a
  // record carrying only the id, with the reply's figures and connections. Elements that are not
  // dictionaries with a whole-number "id" are skipped.
  static std::vector<Event> eventsFromAttendanceInfo(const platform::Value& list, const EventCache& shown);
  // The figures and connections of the records go into the shown records of the same id, whose cached
  // my-schedule items are dropped. Main thread only: called from another thread it changes nothing.
  static void applyToShownEvents(const std::vector<Event>& events, EventCache& shown);
  // The shown records' my-schedule items read again, all in one statement: after the person's schedule
  // may have changed (a sync, another screen) the rows show the items as stored now.
  static void rereadMyScheduleItems(const EventCache& shown);
  // Seat figures and attending connections into the data store, kept with the guide whose screen asked
  // for them even when another guide is open by the time they arrive.
  static void store(const Guide& askingGuide, const std::vector<Event>& events);
  // The open guide, whose events a screen asks about (none when no guide is open).
  static std::shared_ptr<const Guide> openGuide();
};

}  // namespace kestroval
