// The user's connections cached as attending each event, in the application database.
#include "data/Database.h"
#include "data/Event.h"
#include "data/KTUser.h"
#include "data/ResultSet.h"
#include "data/SQLManager.h"

namespace kestroval {

std::vector<KTUser> SQLManager::getConnectionsForEventID(int eventId) {
  std::vector<KTUser> users;
  openDBAndSelectStatements(appSQLPath(), [&](Database& db) {
    auto rows = db.executeQuery(
        "SELECT c.user_id, c.first_name, c.last_name, c.cover_image, c.profile_image, c.gender "
        "FROM kestroval_event_connection ec JOIN kestroval_connection c ON c.user_id = ec.user_id "
        "WHERE ec.event_id = ?",
        {eventId});
    while (rows && rows->next()) users.push_back(KTUser::modelFromResultSet(*rows));
  });
  return users;
}

void SQLManager::updateEventConnectionsCacheForEvents(const std::vector<Event>& events) {
  openDBAndExecuteStatements(appSQLPath(), [&](Database& db) {
    for (const auto& event : events) {
      db.executeUpdate("DELETE FROM kestroval_event_connection WHERE event_id = ?", {event.id});
      for (const auto& user : event.attendingConnections) {
        db.executeUpdate("INSERT INTO kestroval_event_connection(event_id, user_id) VALUES(?,?)",
                         {event.id, user.userID});
      }
    }
  });
}

}  // namespace kestroval
