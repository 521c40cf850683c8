// The user's connections cached as attending each event, in the application database. The rows are the
// open guide's (another guide may have an event of the same id); without an open guide nothing is read or
// written.
#include "data/Database.h"
#include "data/Event.h"
#include "data/GuideAttendanceStore.h"
#include "data/KTUser.h"
#include "data/ResultSet.h"
#include "data/internal/OpenGuide.h"
#include "data/SQLManager.h"
#include "data/internal/SQLReads.h"

namespace kestroval {

QueryResult<KTUser> SQLManager::getConnectionsForEventID(int eventId) {
  auto guide = internal::openGuideID();
  if (!guide) return {};
  return internal::selectAll<KTUser>(
      *this, appSQLPath(),
      "SELECT c.user_id, c.first_name, c.last_name, c.cover_image, c.profile_image, c.gender "
      "FROM kestroval_event_connection ec JOIN kestroval_connection c ON c.user_id = ec.user_id "
      "WHERE ec.event_id = ? AND ec.guide_id = ?",
      {eventId, static_cast<long long>(*guide)});
}

bool SQLManager::updateEventConnectionsCacheForEvents(const std::vector<Event>& events) {
  return GuideAttendanceStore(sqlPath(), internal::openGuideID()).storeAttendingConnections(events);
}

}  // namespace kestroval
