// The open guide's attendee cache, read together with the user's connections.
#include <filesystem>
#include <nlohmann/json.hpp>

#include "data/Database.h"
#include "data/KTUserConnection.h"
#include "data/ResultSet.h"
#include "data/SQLManager.h"
#include "data/SearchPatterns.h"
#include "data/internal/UserDataRows.h"

namespace kestroval {

namespace {

void addNameFilter(std::string& sql, SQLArguments& arguments, const std::optional<std::string>& filter,
                   const char* table) {
  if (!filter) return;
  sql += std::string(" AND (") + table + ".first_name || ' ' || " + table + ".last_name LIKE ? ESCAPE '\\')";
  // Matched literally: "%" and "_" typed by the user are not wildcards.
  arguments.emplace_back(containsPattern(*filter));
}

// The cache comes with the guide; a missing file is not created by a write.
std::optional<std::string> existingCache(const std::optional<std::string>& path) {
  std::error_code error;
  if (!path || !std::filesystem::is_regular_file(*path, error)) return std::nullopt;
  return path;
}

#define KT_NOT_CONNECTED " WHERE (c.state IN (3, 0) OR c.user_id IS NULL)"

}  // namespace

void SQLManager::updateAttendees(const std::vector<KTUserConnection>& attendees) {
  auto cache = existingCache(guideCachePath());
  if (!cache) return;
  openDBAndExecuteStatements(*cache, [&](Database& db) {
    for (const auto& a : attendees) {
      db.executeUpdate(
          "REPLACE INTO kestroval_attendee (user_id, first_name, last_name, gender, profile_image, cover_image) "
          "VALUES (?, ?, ?, ?, ?, ?)",
          {a.userID, a.firstName, a.lastName, a.gender, a.avatarURL, a.coverURL});
    }
  });
}

void SQLManager::deleteAttendees(const std::vector<std::string>& userIds) {
  auto cache = existingCache(guideCachePath());
  if (!cache) return;
  openDBAndExecuteStatements(*cache, [&](Database& db) {
    for (const auto& id : userIds) db.executeUpdate("DELETE FROM kestroval_attendee WHERE user_id = ?", {id});
  });
}

bool SQLManager::isUserAttendingEvent(const std::string& userId) {
  auto cache = guideCachePath();
  if (!cache) return false;
  bool attending = false;
  openDBAndSelectStatements(*cache, [&](Database& db) {
    auto rows = db.executeQuery("SELECT COUNT(*) FROM kestroval_attendee WHERE user_id = ?", {userId});
    attending = rows && rows->next() && rows->intForColumnIndex(0) != 0;
  });
  return attending;
}

int SQLManager::getAttendeeCount() {
  auto cache = guideCachePath();
  if (!cache) return 0;
  int count = 0;
  openDBAndSelectStatements(appSQLPath(), [&](Database& db) {
    db.executeUpdate("ATTACH DATABASE ? AS guidecache", {*cache});
    auto rows = db.executeQuery(
        "SELECT COUNT(*) FROM guidecache.kestroval_attendee AS a LEFT OUTER JOIN kestroval_connection AS c "
        "ON a.user_id = c.user_id" KT_NOT_CONNECTED);
    if (rows && rows->next()) count = rows->intForColumnIndex(0);
    rows.reset();
    db.executeUpdate("DETACH DATABASE guidecache");
  });
  return count;
}

std::vector<KTUserConnection> SQLManager::getAttendeesListWithOffsetLimit(int offset, int limit) {
  return getAttendeesListWithFilterOffsetLimit(std::nullopt, offset, limit);
}

std::vector<KTUserConnection> SQLManager::getAttendeesListWithFilterOffsetLimit(const std::optional<std::string>& filter,
                                                                                int offset, int limit) {
  std::vector<KTUserConnection> attendees;
  auto cache = guideCachePath();
  if (!cache) return attendees;
  std::string sql =
      "SELECT a.user_id, a.first_name, a.last_name, a.gender, a.profile_image, a.cover_image, c.subtitle, c.state, "
      "c.network_request_status, c.guide_id, c.card_id, c.pending_state, c.client_timestamp "
      "FROM guidecache.kestroval_attendee AS a LEFT OUTER JOIN kestroval_connection AS c "
      "ON a.user_id = c.user_id" KT_NOT_CONNECTED;
  SQLArguments arguments;
  addNameFilter(sql, arguments, filter, "a");
  sql += " ORDER BY a.last_name COLLATE NOCASE";
  if (limit > 0) {
    sql += " LIMIT ? OFFSET ?";
    arguments.emplace_back(limit);
    arguments.emplace_back(offset);
  }
  openDBAndSelectStatements(appSQLPath(), [&](Database& db) {
    db.executeUpdate("ATTACH DATABASE ? AS guidecache", {*cache});
    attendees = internal::readConnections(db, sql, arguments);
    db.executeUpdate("DETACH DATABASE guidecache");
  });
  return attendees;
}

std::vector<KTUserConnection> SQLManager::getAttendeeConnections() { return getAttendeeConnectionsWithFilter(std::nullopt); }

std::vector<KTUserConnection> SQLManager::getAttendeeConnectionsWithFilter(const std::optional<std::string>& filter) {
  std::vector<KTUserConnection> connections;
  // Without an open guide nothing is attached and the query finds no attendee table.
  const std::string cache = guideCachePath().value_or("");
  std::string sql =
      "SELECT a.user_id, a.first_name, a.last_name, a.gender, a.profile_image, c.cover_image, c.subtitle, c.state, "
      "c.network_request_status, c.client_timestamp, c.guide_id, c.card_id, c.pending_state "
      "FROM guidecache.kestroval_attendee AS a JOIN kestroval_connection AS c ON a.user_id = c.user_id "
      "WHERE c.state IN (1, 2)";
  SQLArguments arguments;
  addNameFilter(sql, arguments, filter, "a");
  sql += " ORDER BY a.last_name COLLATE NOCASE";
  openDBAndSelectStatements(appSQLPath(), [&](Database& db) {
    if (!cache.empty()) db.executeUpdate("ATTACH DATABASE ? AS guidecache", {cache});
    connections = internal::readConnections(db, sql, arguments);
    if (!cache.empty()) db.executeUpdate("DETACH DATABASE guidecache");
  });
  return connections;
}

std::vector<KTUserConnection> SQLManager::getAttendeeConnectionsWithIDs(const std::vector<std::string>& userIds) {
  return getAttendeeConnectionsWithIDsFilter(userIds, std::nullopt);
}

std::vector<KTUserConnection> SQLManager::getAttendeeConnectionsWithIDsFilter(const std::vector<std::string>& userIds,
                                                                              const std::optional<std::string>& filter) {
  std::vector<KTUserConnection> connections;
  if (userIds.empty()) return connections;
  std::string sql =
      "SELECT c.user_id, c.first_name, c.last_name, c.gender, c.profile_image, c.cover_image, c.subtitle, c.state, "
      "c.network_request_status, c.client_timestamp FROM kestroval_connection AS c WHERE c.user_id IN (";
  SQLArguments arguments;
  for (size_t i = 0; i < userIds.size(); ++i) {
    sql += i ? ", ?" : "?";
    arguments.emplace_back(userIds[i]);
  }
  sql += ")";
  addNameFilter(sql, arguments, filter, "c");
  openDBAndSelectStatements(appSQLPath(), [&](Database& db) { connections = internal::readConnections(db, sql, arguments); });
  return connections;
}

#undef KT_NOT_CONNECTED

}  // namespace kestroval
