/*
 * Turns the service's attendance reply into event records, then hands their figures on to the
 * shown records and to the data store. The two halves are separate on purpose: building a record
 * reads the shown ones but changes only copies, so the result can be stored without touching what
 * rows draw from. The shown records get the figures when the list is passed to applyToShownEvents,
 * which matches them by id. Nothing is kept here between calls; the caller owns both the list and
 * the cache.
 */
#include "schedule/EventAttendanceInfo.h"

#include <string>

#include <nlohmann/json.hpp>

#include "data/Guide.h"
#include "data/GuideAttendanceStore.h"
#include "data/GuideDataManager.h"
#include "data/SQLManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "service/EventStoreManager.h"

namespace kestroval {

namespace {

// The fallback covers a missing key and also null, text or any other type, so an odd reply never
// throws here. A fraction is cut, 12.7 giving 12, and true counts as 1.
int intValue(const platform::Value& info, const char* key, int otherwise) {
  auto it = info.find(key);
  if (it == info.end()) return otherwise;
  if (it->is_number()) return it->get<int>();
  if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
  return otherwise;
}

// Any number but 0 is true; text is false, even "true".
bool boolValue(const platform::Value& info, const char* key) {
  auto it = info.find(key);
  if (it == info.end()) return false;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_number()) return it->get<double>() != 0;
  return false;
}

}  // namespace

std::vector<Event> EventAttendanceInfo::eventsFromAttendanceInfo(const platform::Value& list, const EventCache& shown) {
  std::vector<Event> events;
  if (!list.is_array()) return events;
  for (const auto& info : list) {
    if (!info.is_object()) continue;
    auto id = info.find(kEventStoreManagerAttendanceInfoEventIDKey);
    if (id == info.end() || !id->is_number_integer()) continue;
    const int eventId = id->get<int>();
    Event event;
    // Starting from the whole shown record keeps the fields the reply doesn't carry. A cache entry
    // may hold a null pointer, which counts as not shown.
    if (auto it = shown.find(eventId); it != shown.end() && it->second) event = *it->second;
    event.id = eventId;
    // A figure absent from the reply becomes 0 or false; the copied record's earlier value is not
    // kept.
    event.registered_attendees = intValue(info, kEventStoreManagerAttendanceInfoRegisteredUsersKey, 0);
    event.waitlist = boolValue(info, kEventStoreManagerAttendanceInfoWaitlist);
    event.require_login = boolValue(info, kEventStoreManagerAttendanceInfoRequireLogin);
    event.max_capacity = intValue(info, kEventStoreManagerAttendanceInfoMaxCapacity, 0);
    event.clearMyScheduleItemCache();
    // The copy may bring the shown record's connections. Without clearing, the reply's would be
    // appended to them, and a reply with no list would leave the old ones standing.
    event.attendingConnections.clear();
    auto connections = info.find(kEventStoreManagerAttendanceInfoConnectionsKey);
    if (connections != info.end() && connections->is_array()) {
      for (const auto& userId : *connections) {
        if (!userId.is_number_integer() && !userId.is_string()) continue;
        // User ids arrive as whole numbers or text and are kept as text, so 42 and "42" both give
        // "42".
        const std::string text = userId.is_string() ? userId.get<std::string>() : std::to_string(userId.get<int64_t>());
        event.attendingConnections.emplace_back(platform::Value{{"user_id", text}});
      }
    }
    events.push_back(std::move(event));
  }
  return events;
}

void EventAttendanceInfo::applyToShownEvents(const std::vector<Event>& events, EventCache& shown) {
  // The shown records are read by rows being drawn on the main thread; nothing else may write them.
  if (!platform::RunLoop::isMainThread()) {
    KT_LOG("attendance figures not applied: not on the main thread");
    return;
  }
  for (const auto& event : events) {
    // Looked up with find, so an event that isn't shown is passed over and not added to the cache.
    // If an id occurs twice in the list, the later record wins.
    auto it = shown.find(event.id);
    if (it == shown.end() || !it->second) continue;
    Event& record = *it->second;
    record.registered_attendees = event.registered_attendees;
    record.waitlist = event.waitlist;
    record.require_login = event.require_login;
    record.max_capacity = event.max_capacity;
    record.attendingConnections = event.attendingConnections;
    record.clearMyScheduleItemCache();
  }
}

void EventAttendanceInfo::rereadMyScheduleItems(const EventCache& shown) {
  // Holds the same pointers as the cache, not copies, so the read works on the shown records
  // themselves.
  std::vector<std::shared_ptr<Event>> events;
  events.reserve(shown.size());
  for (const auto& [id, event] : shown)
    if (event) events.push_back(event);
  SQLManager::sharedSQLManager().readMyScheduleItemsOfEvents(events);
}

void EventAttendanceInfo::store(const Guide& askingGuide, const std::vector<Event>& events) {
  if (events.empty()) return;
  const auto store = GuideAttendanceStore::ofGuide(askingGuide);
  store.storeSeatFigures(events);
  store.storeAttendingConnections(events);
}

std::shared_ptr<const Guide> EventAttendanceInfo::openGuide() {
  return GuideDataManager::sharedGuideDataManager().currentGuide();
}

}  // namespace kestroval
