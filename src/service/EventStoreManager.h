#pragma once
// Attendance facts the guide database does not hold: which of the user's connections attend which event
// of a guide and how full each limited event is, and one event's seat figures. One request per call on the
// sync client; completions run on the main thread.
#include <functional>

#include "service/KTUserCompletion.h"

namespace kestroval {

inline constexpr const char* kEventStoreManagerAttendanceInfoEventIDKey = "id";
inline constexpr const char* kEventStoreManagerAttendanceInfoConnectionsKey = "connections_attending_event";
inline constexpr const char* kEventStoreManagerAttendanceInfoRegisteredUsersKey = "registered_users";
inline constexpr const char* kEventStoreManagerAttendanceInfoMaxCapacity = "max_capacity";
inline constexpr const char* kEventStoreManagerAttendanceInfoRequireLogin = "require_login";
inline constexpr const char* kEventStoreManagerAttendanceInfoWaitlist = "waitlist";

class EventStoreManager {
 public:
  static EventStoreManager& sharedManager();
  // The reply's "objects" (null when absent), with the session token.
  void getEventAttendanceInfoForGuideIDWithCompletion(int guideID, KTUserCompletion completion);
  // The whole reply; sent without a session token.
  void getEventAttendanceCountForEventIDWithCompletion(int eventID, KTUserCompletion completion);

 private:
  EventStoreManager() = default;
};

}  // namespace kestroval
