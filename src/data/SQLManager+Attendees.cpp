// The open guide's attendee cache, read together with the user's connections. Failing statements are
// logged and counted on their connection; the frame then reports the call as failed.
#include <filesystem>
#include <nlohmann/json.hpp>

#include "data/Database.h"
#include "data/KTUserConnection.h"
#include "data/ResultSet.h"
#include "data/SQLManager.h"
#include "data/SearchPatterns.h"
#include "data/internal/SQLReads.h"
#include "data/internal/UserDataRows.h"

namespace kestroval {

namespace {

// Appends to a statement that must already have its WHERE, since the added text starts with AND.
// The pattern goes to the end of the arguments, so the call has to come where its placeholder
// falls in the text: after the ids of an IN list and before a LIMIT. The table name is put into
// the SQL as text; the callers here pass the fixed aliases "a" and "c".
void addNameFilter(std::string& sql, SQLArguments& arguments, const std::optional<std::string>& filter,
                   const char* table) {
  if (!filter) return;
  // First and last name are searched as one text, so a filter that spans both, such as "Ann Le",
  // still finds Ann Lee.
  sql += std::string(" AND (") + table + ".first_name || ' ' || " + table + ".last_name LIKE ? ESCAPE '\\')";
  // Matched literally: "%" and "_" typed by the user are not wildcards.
  arguments.emplace_back(containsPattern(*filter));
}

// The cache comes with the guide; a missing file is not created by a write.
std::optional<std::string> existingCache(const std::optional<std::string>& path) {
  // With an error code the check answers false for a path it cannot examine instead of throwing. A
  // directory at the path is refused too.
  std::error_code error;
  if (!path || !std::filesystem::is_regular_file(*path, error)) return std::nullopt;
  return path;
}

// An attendee without a connection row has NULL in every c column, so the state test alone would
// drop them; the IS NULL test keeps them. The brackets hold the OR together when callers append
// further AND conditions.
#define KT_NOT_CONNECTED " WHERE (c.state IN (3, 0) OR c.user_id IS NULL)"
#define KT_NOT_CONNECTED_ATTENDEES                                                                            \
  "SELECT a.user_id, a.first_name, a.last_name, a.gender, a.profile_image, a.cover_image, c.subtitle, c.state, " \
  "c.network_request_status, c.guide_id, c.card_id, c.pending_state, c.client_timestamp "                       \
  "FROM guidecache.kestroval_attendee AS a LEFT OUTER JOIN kestroval_connection AS c "                          \
  "ON a.user_id = c.user_id" KT_NOT_CONNECTED

// Reads of the application database with the attendee cache attached for the read.
QueryResult<KTUserConnection> readWithCache(SQLManager& manager, const std::string& cache, const std::string& sql,
                                            const SQLArguments& arguments) {
  return internal::selectInto<KTUserConnection>(manager, manager.appSQLPath(), [&](Database& db, auto& out) {
    // The path is bound as a value, so quotes in it need no escaping. Without the attached cache
    // the read is skipped, because its SQL names tables under guidecache.
    if (!db.executeUpdate("ATTACH DATABASE ? AS guidecache", {cache})) return;
    // The rows are collected before the cache is detached, and the detach runs whether or not this
    // read worked.
    out = internal::readConnections(db, sql, arguments);
    (void)db.executeUpdate("DETACH DATABASE guidecache");
  });
}

}  // namespace

bool SQLManager::updateAttendees(const std::vector<KTUserConnection>& attendees) {
  auto cache = existingCache(guideCachePath());
  // No cache means nothing to update, which is reported as success and not as a failed write.
  if (!cache) return true;
  // The cache itself is opened here, so its table is named without the guidecache prefix that the
  // attached reads need.
  return openDBAndExecuteStatements(*cache, [&](Database& db) {
    for (const auto& a : attendees) {
      (void)db.executeUpdate(
          "REPLACE INTO kestroval_attendee (user_id, first_name, last_name, gender, profile_image, cover_image) "
          "VALUES (?, ?, ?, ?, ?, ?)",
          {a.userID, a.firstName, a.lastName, a.gender, a.avatarURL, a.coverURL});
    }
  });
}

bool SQLManager::deleteAttendees(const std::vector<std::string>& userIds) {
  auto cache = existingCache(guideCachePath());
  if (!cache) return true;
  return openDBAndExecuteStatements(*cache, [&](Database& db) {
    // An id that is not in the cache matches no row, which is not an error.
    for (const auto& id : userIds) (void)db.executeUpdate("DELETE FROM kestroval_attendee WHERE user_id = ?", {id});
  });
}

bool SQLManager::isUserAttendingEvent(const std::string& userId) {
  auto cache = guideCachePath();
  if (!cache) return false;
  bool attending = false;
  // A failed read (logged) answers not attending.
  bool ok = openDBAndSelectStatements(*cache, [&](Database& db) {
    (void)db.forFirstRow("SELECT COUNT(*) FROM kestroval_attendee WHERE user_id = ?", {userId},
                         [&](const ResultSet& rows) { attending = rows.intForColumnIndex(0) != 0; });
  });
  // Both are needed: the flag could have been set before the call as a whole was reported as
  // failed.
  return ok && attending;
}

int SQLManager::getAttendeeCount() {
  auto cache = guideCachePath();
  if (!cache) return 0;
  int count = 0;
  // A failed count (logged) answers 0.
  bool ok = openDBAndSelectStatements(appSQLPath(), [&](Database& db) {
    // The count joins tables of two databases, so the cache is attached to the application
    // database. It shares its condition with the attendee lists, so it counts the people that the
    // unfiltered list shows.
    if (!db.executeUpdate("ATTACH DATABASE ? AS guidecache", {*cache})) return;
    (void)db.forFirstRow(
        "SELECT COUNT(*) FROM guidecache.kestroval_attendee AS a LEFT OUTER JOIN kestroval_connection AS c "
        "ON a.user_id = c.user_id" KT_NOT_CONNECTED,
        {}, [&](const ResultSet& rows) { count = rows.intForColumnIndex(0); });
    (void)db.executeUpdate("DETACH DATABASE guidecache");
  });
  return ok ? count : 0;
}

QueryResult<KTUserConnection> SQLManager::getAttendeesListWithOffsetLimit(int offset, int limit) {
  return getAttendeesListWithFilterOffsetLimit(std::nullopt, offset, limit);
}

QueryResult<KTUserConnection> SQLManager::getAttendeesListWithFilterOffsetLimit(
    const std::optional<std::string>& filter, int offset, int limit) {
  auto cache = guideCachePath();
  if (!cache) return {};
  std::string sql = KT_NOT_CONNECTED_ATTENDEES;
  SQLArguments arguments;
  addNameFilter(sql, arguments, filter, "a");
  // The user id settles the order of equal last names; without it, rows could change places
  // between two pages.
  sql += " ORDER BY a.last_name COLLATE NOCASE, a.user_id";
  // A limit of 0 or less returns the whole list and ignores the offset. With limit 20 and offset
  // 40 the page holds rows 41 to 60.
  if (limit > 0) {
    sql += " LIMIT ? OFFSET ?";
    arguments.emplace_back(limit);
    arguments.emplace_back(offset);
  }
  return readWithCache(*this, *cache, sql, arguments);
}

QueryResult<KTUserConnection> SQLManager::getAttendeesListAfterLimit(const std::optional<KTUserConnection>& after,
                                                                     int limit) {
  auto cache = guideCachePath();
  if (!cache) return {};
  // Keyed by (last name without case, user id): a page starts after the last row shown, so rows added to
  // or removed from the cache between pages neither repeat nor hide a row the way an offset would.
  std::string sql = KT_NOT_CONNECTED_ATTENDEES;
  SQLArguments arguments;
  if (after) {
    // After "Lee" with id "u5", the next rows are "lee" with "u7" and then "Li"; "Lee" with "u3"
    // belongs to an earlier page. A missing last name counts as empty text, since a comparison
    // with NULL would drop the row.
    sql += " AND (IFNULL(a.last_name, '') > ? COLLATE NOCASE OR (IFNULL(a.last_name, '') = ? COLLATE NOCASE "
           "AND a.user_id > ?))";
    arguments.emplace_back(after->lastName);
    arguments.emplace_back(after->lastName);
    arguments.emplace_back(after->userID);
  }
  // The order must use the same expressions and collation as the condition above, or pages would
  // skip or repeat rows.
  sql += " ORDER BY IFNULL(a.last_name, '') COLLATE NOCASE, a.user_id";
  if (limit > 0) {
    sql += " LIMIT ?";
    arguments.emplace_back(limit);
  }
  return readWithCache(*this, *cache, sql, arguments);
}

QueryResult<KTUserConnection> SQLManager::getAttendeeConnections() { return getAttendeeConnectionsWithFilter(std::nullopt); }

QueryResult<KTUserConnection> SQLManager::getAttendeeConnectionsWithFilter(const std::optional<std::string>& filter) {
  // Without an open guide there is no attendee table: no attendees.
  const std::string cache = guideCachePath().value_or("");
  if (cache.empty()) return {};
  // The inner join keeps only attendees who have a connection row, in the states that the
  // not-connected lists leave out. The cover image is taken from the connection, not from the
  // cache.
  std::string sql =
      "SELECT a.user_id, a.first_name, a.last_name, a.gender, a.profile_image, c.cover_image, c.subtitle, c.state, "
      "c.network_request_status, c.client_timestamp, c.guide_id, c.card_id, c.pending_state "
      "FROM guidecache.kestroval_attendee AS a JOIN kestroval_connection AS c ON a.user_id = c.user_id "
      "WHERE c.state IN (1, 2)";
  SQLArguments arguments;
  addNameFilter(sql, arguments, filter, "a");
  sql += " ORDER BY a.last_name COLLATE NOCASE";
  return readWithCache(*this, cache, sql, arguments);
}

QueryResult<KTUserConnection> SQLManager::getAttendeeConnectionsWithIDs(const std::vector<std::string>& userIds) {
  return getAttendeeConnectionsWithIDsFilter(userIds, std::nullopt);
}

// Reads the connections alone, so it needs no open guide. It checks neither the connection's state
// nor whether the person is in the attendee cache, and the rows come in no set order.
QueryResult<KTUserConnection> SQLManager::getAttendeeConnectionsWithIDsFilter(
    const std::vector<std::string>& userIds, const std::optional<std::string>& filter) {
  if (userIds.empty()) return {};
  std::string sql =
      "SELECT c.user_id, c.first_name, c.last_name, c.gender, c.profile_image, c.cover_image, c.subtitle, c.state, "
      "c.network_request_status, c.client_timestamp FROM kestroval_connection AS c WHERE c.user_id IN (";
  SQLArguments arguments;
  for (size_t i = 0; i < userIds.size(); ++i) {
    // Three ids give "?, ?, ?", with the ids bound in the same order.
    sql += i ? ", ?" : "?";
    arguments.emplace_back(userIds[i]);
  }
  sql += ")";
  addNameFilter(sql, arguments, filter, "c");
  return internal::selectInto<KTUserConnection>(
      *this, appSQLPath(), [&](Database& db, auto& out) { out = internal::readConnections(db, sql, arguments); });
}

#undef KT_NOT_CONNECTED_ATTENDEES
#undef KT_NOT_CONNECTED

}  // namespace kestroval
