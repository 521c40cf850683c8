#pragma once
// The schedule's reads as plain sqlite3 statements on fresh connections, for the bare side of the schedule
// and calendar benchmarks: the days that hold events, one day's events (optionally only the given ids)
// and, with the application database attached, the connections recorded for those events and the
// person's schedule items of them.
#include <sqlite3.h>

#include <cstddef>
#include <string>
#include <vector>

#include "PlainRowsDrawn.h"
#include "SQLiteRows.h"

namespace bench {

struct BareScheduleDay {
  std::string day;      // "YYYY-MM-DD"
  std::string nextDay;  // the day after
};

// "?, ?, ?" for n values; "-1" when there are none, which no event has.
inline std::string bareIdList(const std::vector<int>& ids) {
  if (ids.empty()) return "-1";
  std::string text;
  for (size_t i = 0; i < ids.size(); ++i) text += i ? ", ?" : "?";
  return text;
}

inline void bindIds(sqlite3_stmt* statement, int first, const std::vector<int>& ids) {
  for (size_t i = 0; i < ids.size(); ++i) sqlite3_bind_int(statement, first + static_cast<int>(i), ids[i]);
}

// The event ids of a guide's visible schedule items, read from the application database.
inline std::vector<int> bareMyScheduleIds(const std::string& appPath, int guideId) {
  sqlite3* db = nullptr;
  sqlite3_stmt* statement = openAndPrepare(
      db, appPath, "SELECT msi.id FROM kestroval_tolvane_schedule_item AS msi WHERE msi.guide_id = ? AND NOT msi.hidden");
  sqlite3_bind_int(statement, 1, guideId);
  std::vector<int> ids;
  while (sqlite3_step(statement) == SQLITE_ROW) ids.push_back(sqlite3_column_int(statement, 0));
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return ids;
}

// "HH:MM" of a stored "YYYY-MM-DD HH:MM:SS" column: the time a row shows, cut from the stored text.
inline std::string storedClockTime(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  const std::string stored = text ? reinterpret_cast<const char*>(text) : "";
  return stored.size() >= 16 ? stored.substr(11, 5) : stored;
}

// The days query (every event, or only the given ids when `onlyIds`), then the day's events; with an
// application database path, the listed events' recorded connections and schedule items. With `shown`,
// the texts of the day's first `wanted` rows (start time, name, end time) are kept there. Answers the
// bytes read.
inline size_t bareScheduleSQL(const std::string& guidePath, const BareScheduleDay& day, const std::string& appPath = "",
                              int guideId = 0, const std::vector<int>* onlyIds = nullptr,
                              std::vector<PlainRow>* shown = nullptr, size_t wanted = 0) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(guidePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  const std::string idFilter = onlyIds ? " WHERE e.id IN (" + bareIdList(*onlyIds) + ")" : "";
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db,
                     ("SELECT strftime('%Y-%m-%d', s), strftime('%Y-%m-%d', x), s, x FROM (SELECT DISTINCT "
                      "e.startTime AS s, e.endTime AS x FROM kestroval_event e" +
                      idFilter + ")")
                         .c_str(),
                     -1, &statement, nullptr);
  if (onlyIds) bindIds(statement, 1, *onlyIds);
  size_t bytes = stepAllRowsReadingText(statement);
  std::string sql =
      "SELECT e.id, e.rank, e.allday, e.startTime, e.deleted, e.last_updated, e.name, e.tracks, e.endTime, "
      "e.addToSchedule, e.max_capacity, e.registered_attendees, e.waitlist, e.require_login, "
      "strftime('%s', e.endTime) - strftime('%s', e.startTime) AS eventSecondsLength FROM kestroval_event e "
      "WHERE ((e.startTime >= ? AND e.startTime < ?) OR (e.startTime <= ? AND e.endTime > ? AND "
      "strftime('%s', e.endTime) - strftime('%s', e.startTime) >= 86400))";
  if (onlyIds) sql += " AND e.id IN (" + bareIdList(*onlyIds) + ")";
  sql += " ORDER BY e.startTime ASC, e.rank ASC, e.name ASC, e.endTime ASC";
  sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
  const std::string nextDayFour = day.nextDay + " 04:00:00";
  sqlite3_bind_text(statement, 1, day.day.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(statement, 2, nextDayFour.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(statement, 3, day.nextDay.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(statement, 4, day.day.c_str(), -1, SQLITE_TRANSIENT);
  if (onlyIds) bindIds(statement, 5, *onlyIds);
  std::string dayIds = "[";
  while (sqlite3_step(statement) == SQLITE_ROW) {
    bytes += readRowAsText(statement);
    dayIds += (dayIds.size() > 1 ? "," : "") + std::to_string(sqlite3_column_int(statement, 0));
    // A row on screen shows its section's start time, its name and its end time.
    if (shown && shown->size() < wanted)
      shown->push_back({{storedClockTime(statement, 3), reinterpret_cast<const char*>(sqlite3_column_text(statement, 6)),
                         storedClockTime(statement, 8)}});
  }
  sqlite3_finalize(statement);
  dayIds += "]";
  if (!appPath.empty()) {
    sqlite3_prepare_v2(db, "ATTACH DATABASE ? AS appDB", -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, appPath.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
    // Each read binds the guide and the day's event ids.
    auto readOfTheDaysEvents = [&](const char* sql) {
      sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
      sqlite3_bind_int(statement, 1, guideId);
      sqlite3_bind_text(statement, 2, dayIds.c_str(), -1, SQLITE_TRANSIENT);
      bytes += stepAllRowsReadingText(statement);
    };
    readOfTheDaysEvents(
        "SELECT ec.event_id, c.user_id, c.first_name, c.last_name, c.cover_image, c.profile_image, c.gender FROM "
        "appDB.kestroval_event_connection ec JOIN appDB.kestroval_connection c ON c.user_id = ec.user_id WHERE "
        "ec.guide_id = ? AND ec.event_id IN (SELECT value FROM json_each(?)) ORDER BY ec.rowid");
    // The person's schedule items of those events: the rows' reminder and schedule marks.
    readOfTheDaysEvents(
        "SELECT msi.id, msi.product_identifier, msi.guide_id, msi.edited, msi.received, msi.hidden, msi.prior, "
        "msi.status FROM appDB.kestroval_tolvane_schedule_item AS msi WHERE msi.guide_id = ? AND NOT msi.hidden AND "
        "msi.id IN (SELECT value FROM json_each(?))");
    sqlite3_exec(db, "DETACH DATABASE appDB", nullptr, nullptr, nullptr);
  }
  sqlite3_close(db);
  return bytes;
}

}  // namespace bench
