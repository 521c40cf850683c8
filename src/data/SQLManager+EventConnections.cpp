// The user's connections cached as attending each event, in the application database. The rows are the
// open guide's (another guide may have an event of the same id); without an open guide nothing is read or
// written.
#include "data/Database.h"
#include "data/Event.h"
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

// A failing statement does not stop the others (the frame reports it), except that an event whose old rows
// could not be removed gets no new ones, which would double them.
bool SQLManager::updateEventConnectionsCacheForEvents(const std::vector<Event>& events) {
  auto found = internal::openGuideID();
  if (!found) return true;
  const SQLArgument guide = static_cast<long long>(*found);
  return openDBAndExecuteStatements(appSQLPath(), [&](Database& db) {
    for (const auto& event : events) {
      if (!db.executeUpdate("DELETE FROM kestroval_event_connection WHERE event_id = ? AND guide_id = ?",
                            {event.id, guide}))
        continue;
      for (const auto& user : event.attendingConnections) {
        // Counted by the frame like every failure in it; the other users still go in.
        (void)db.executeUpdate("INSERT INTO kestroval_event_connection(event_id, user_id, guide_id) VALUES(?,?,?)",
                               {event.id, user.userID, guide});
      }
    }
  });
}

}  // namespace kestroval
