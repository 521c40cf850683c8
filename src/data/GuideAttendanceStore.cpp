#include "data/GuideAttendanceStore.h"


#include "data/AppDatabaseHold.h"
#include "data/Database.h"
#include "data/Event.h"
#include "data/Guide.h"
#include "data/KTUser.h"
#include "data/NeighbourServices.h"
#include "data/ResultSet.h"
#include "data/SQLManager.h"

namespace kestroval {

GuideAttendanceStore GuideAttendanceStore::ofGuide(const Guide& guide) {
  auto path = SQLManager::guidePathWithProductIdentifierDbFileName(guide.productIdentifier.value_or(""), "guide.db");
  return GuideAttendanceStore(path.value_or(""), guide.guideId());
}

bool GuideAttendanceStore::storeSeatFigures(const std::vector<Event>& events) const {
  if (guideDatabasePath_.empty()) return false;
  auto& store = SQLManager::sharedSQLManager();
  bool saved = store.openDBAndExecuteStatements(guideDatabasePath_, [&](Database& db) {
    for (const auto& event : events) {
      if (!db.executeUpdate("UPDATE kestroval_event SET registered_attendees = ?, max_capacity = ?, waitlist = ?, "
                            "require_login = ? WHERE id = ?",
                            {event.registered_attendees, event.max_capacity, event.waitlist, event.require_login,
                             event.id}))
        return;
    }
  });
  auto& doesUserExist = NeighbourServices::shared().doesUserExist;
  if (!doesUserExist || !doesUserExist()) saved = clearScheduleItemsRequiringLogin() && saved;
  return saved;
}

bool GuideAttendanceStore::clearScheduleItemsRequiringLogin() const {
  auto& store = SQLManager::sharedSQLManager();
  const std::string appPath = store.appSQLPath();
  if (!guideId_ || guideDatabasePath_.empty() || !AppDatabaseHold::mayAttach(appPath)) return true;
  const int guideId = static_cast<int>(*guideId_);
  std::vector<int64_t> removed;
  bool ok = store.openDBAndSelectStatements(guideDatabasePath_, [&](Database& db) {
    if (!db.executeUpdate("ATTACH DATABASE ? AS appDB", {appPath})) return;
    // Item ids are event ids, which other guides reuse: only this guide's items may go.
    static constexpr const char* kOfThisGuide =
        "FROM appDB.kestroval_tolvane_schedule_item WHERE guide_id = ? AND id IN "
        "(SELECT id FROM main.kestroval_event WHERE require_login = 1)";
    if (auto rows = db.executeQuery(std::string("SELECT id ") + kOfThisGuide, {guideId})) {
      while (rows->next()) removed.push_back(rows->longLongIntForColumnIndex(0));
    }
    if (!db.executeUpdate(std::string("DELETE ") + kOfThisGuide, {guideId})) removed.clear();
    (void)db.executeUpdate("DETACH DATABASE appDB");
  });
  // A reminder goes with its row.
  if (auto& cancel = NeighbourServices::shared().removeMyScheduleReminder) {
    for (int64_t eventId : removed) cancel(guideId, eventId);
  }
  return ok;
}

// A failing statement does not stop the others (the frame reports it), except that an event whose old rows
// could not be removed gets no new ones, which would double them.
bool GuideAttendanceStore::storeAttendingConnections(const std::vector<Event>& events) const {
  if (!guideId_) return true;
  const SQLArgument guide = static_cast<long long>(*guideId_);
  auto& store = SQLManager::sharedSQLManager();
  return store.openDBAndExecuteStatements(store.appSQLPath(), [&](Database& db) {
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
