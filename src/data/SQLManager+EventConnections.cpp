// The user's connections cached as attending each event, in the application database.
#include "data/Database.h"
#include "data/Event.h"
#include "data/KTUser.h"
#include "data/ResultSet.h"
#include "data/SQLManager.h"
#include "data/internal/SQLReads.h"

namespace kestroval {

QueryResult<KTUser> SQLManager::getConnectionsForEventID(int eventId) {
  return internal::selectAll<KTUser>(
      *this, appSQLPath(),
      "SELECT c.user_id, c.first_name, c.last_name, c.cover_image, c.profile_image, c.gender "
      "FROM kestroval_event_connection ec JOIN kestroval_connection c ON c.user_id = ec.user_id "
      "WHERE ec.event_id = ?",
      {eventId});
}

// A failing statement does not stop the others (the frame reports it), except that an event whose old rows
// could not be removed gets no new ones, which would double them.
bool SQLManager::updateEventConnectionsCacheForEvents(const std::vector<Event>& events) {
  return openDBAndExecuteStatements(appSQLPath(), [&](Database& db) {
    for (const auto& event : events) {
      if (!db.executeUpdate("DELETE FROM kestroval_event_connection WHERE event_id = ?", {event.id})) continue;
      for (const auto& user : event.attendingConnections) {
        // Counted by the frame like every failure in it; the other users still go in.
        (void)db.executeUpdate("INSERT INTO kestroval_event_connection(event_id, user_id) VALUES(?,?)",
                               {event.id, user.userID});
      }
    }
  });
}

}  // namespace kestroval
