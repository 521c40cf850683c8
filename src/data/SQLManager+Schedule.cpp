#include <filesystem>
#include <nlohmann/json.hpp>
#include <initializer_list>
#include <map>
#include <set>
#include <string_view>

#include "data/DataController.h"
#include "data/Database.h"
#include "data/DisplayTimeZone.h"
#include "data/Event.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "data/GuideSummary.h"
#include "data/KTMyScheduleItem.h"
#include "data/NeighbourServices.h"
#include "data/ResultSet.h"
#include "data/SQLManager.h"
#include "data/ScheduleDay.h"
#include "data/internal/DirectGuideRead.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/Text.h"

namespace kestroval {

namespace {

constexpr const char* kEventColumns =
    "kestroval_event.id, kestroval_event.guide_id, kestroval_event.import_id, kestroval_event.name, "
    "kestroval_event.description, kestroval_event.image, kestroval_event.startTime, kestroval_event.endTime, "
    "kestroval_event.allowRating, kestroval_event.addToSchedule, kestroval_event.deleted, "
    "kestroval_event.last_updated, kestroval_event.locations, kestroval_event.tracks, kestroval_event.rank, "
    "kestroval_event.links, kestroval_event.allday, kestroval_event.max_capacity, "
    "kestroval_event.registered_attendees, kestroval_event.waitlist, kestroval_event.require_login";

std::vector<Event> readEvents(Database& db, const std::string& sql, const SQLArguments& arguments = {}) {
  std::vector<Event> events;
  auto rows = db.executeQuery(sql, arguments);
  if (!rows) return events;
  while (rows->next()) events.push_back(Event::modelFromResultSet(*rows));
  return events;
}

// Statement text from parts written in the code (appended into one reserved buffer).
std::string joinSQL(std::initializer_list<std::string_view> parts) {
  size_t size = 0;
  for (auto part : parts) size += part.size();
  std::string sql;
  sql.reserve(size);
  for (auto part : parts) sql.append(part);
  return sql;
}

// "?, ?, ?" for n values.
std::string placeholders(size_t n) {
  std::string text;
  for (size_t i = 0; i < n; ++i) text += i ? ", ?" : "?";
  return text;
}

std::shared_ptr<Guide> currentGuide() { return GuideDataManager::sharedGuideDataManager().currentGuide(); }

// Event ids of the current guide's visible my-schedule items; none without a guide or a source.
std::vector<int> myScheduleEventIDs() {
  auto guide = currentGuide();
  if (!guide) return {};
  std::vector<int> ids;
  for (const auto& item : SQLManager::sharedSQLManager().getMyScheduleItemsForGuideID(guide->guideId())) {
    if (item->eventID) ids.push_back(static_cast<int>(*item->eventID));
  }
  return ids;
}

template <class Work>
void readGuideDatabase(const std::string& path, const char* failureLine, Work&& work) {
  if (auto db = internal::openGuideDirectly(path, failureLine)) work(*db);
}

}  // namespace

std::optional<Schedule> SQLManager::getTrackWithID(int trackId) {
  std::optional<Schedule> track;
  openDBAndSelectStatements(sqlPath(), [&](Database& db) {
    auto rows = db.executeQuery("SELECT * FROM kestroval_schedule WHERE id = ?", {trackId});
    if (rows && rows->next()) track = Schedule::modelFromResultSet(*rows);
  });
  return track;
}

std::vector<Schedule> SQLManager::getTracksFromEvent(const Event& event) const {
  std::vector<Schedule> tracks;
  if (!event.tracks) return tracks;
  auto cache = tracksCache();
  if (!cache) return tracks;
  for (const auto& id : platform::componentsSeparatedByString(*event.tracks, "|")) {
    auto it = cache->find(id);
    if (it != cache->end() && it->second.hexValue && !it->second.hexValue->empty()) tracks.push_back(it->second);
  }
  return tracks;
}

std::vector<Event> SQLManager::getEvents() {
  std::vector<Event> events;
  openDBAndSelectStatements(sqlPath(), [&](Database& db) {
    events = readEvents(db, "SELECT id, name, description, image, startTime, endTime FROM kestroval_event ORDER BY startTime");
  });
  return events;
}

std::vector<Event> SQLManager::getEventsWithTrackId(std::optional<int> trackId) {
  if (!trackId) return getEvents();
  std::vector<Event> events;
  std::string sql = joinSQL({"SELECT ", kEventColumns,
                             " FROM kestroval_event JOIN kestroval_event_scheduleTrack "
                             "ON kestroval_event_scheduleTrack.event_id = kestroval_event.id "
                             "WHERE kestroval_event_scheduleTrack.schedule_id = ?"});
  openDBAndSelectStatements(sqlPath(), [&](Database& db) { events = readEvents(db, sql, {*trackId}); });
  return events;
}

std::optional<Event> SQLManager::getEventWithId(int eventId) {
  std::optional<Event> event;
  openDBAndSelectStatements(sqlPath(), [&](Database& db) {
    auto events = readEvents(db, "SELECT * FROM kestroval_event WHERE id = ?", {eventId});
    if (!events.empty()) event = std::move(events.front());
  });
  return event;
}

std::optional<Event> SQLManager::getEventWithIdWithinGuideID(int eventId, int guideId) {
  auto summary = DataController::sharedDataController().guideForId(guideId);
  if (!summary || !summary->productIdentifier) return std::nullopt;
  auto path = guidePathWithProductIdentifierDbFileName(*summary->productIdentifier, "guide.db");
  if (!path) return std::nullopt;
  std::optional<Event> event;
  openDBAndSelectStatements(*path, [&](Database& db) {
    auto events = readEvents(db, "SELECT * FROM kestroval_event WHERE id = ?", {eventId});
    if (!events.empty()) event = std::move(events.front());
  });
  if (event) event->setLocations(getLocationsForEventIDWithinGuidePID(eventId, *summary->productIdentifier));
  return event;
}

std::vector<Event> SQLManager::getEventsOnDateWithTrackIdAndMyAttendingEvents(platform::Date day,
                                                                             std::optional<int> trackId,
                                                                             bool myAttendingEvents) {
  std::vector<Event> kept;
  ScheduleDay schedule(DisplayTimeZone::current());
  std::string dayText = schedule.dayText(day);
  std::string nextDayText = schedule.dayText(schedule.addDays(day, 1));
  std::string nextDayFour = nextDayText + " 04:00:00";

  std::optional<int> trackFilter;
  if (trackId) {
    if (auto track = getTrackWithID(*trackId)) trackFilter = track->id;
  }
  std::vector<int> myIds;
  if (myAttendingEvents) {
    myIds = myScheduleEventIDs();
    if (myIds.empty()) return kept;
  }

  std::string sql =
      "SELECT e.id, e.rank, e.allday, e.startTime, e.deleted, e.last_updated, e.name, e.tracks, e.endTime, "
      "e.addToSchedule, e.max_capacity, e.registered_attendees, e.waitlist, e.require_login, "
      "strftime('%s', e.endTime) - strftime('%s', e.startTime) AS eventSecondsLength FROM kestroval_event e";
  if (trackFilter) sql += " JOIN kestroval_event_scheduleTrack st ON st.event_id = e.id";
  sql += " WHERE ((e.startTime >= ? AND e.startTime < ?) OR (e.startTime <= ? AND e.endTime > ? AND "
         "strftime('%s', e.endTime) - strftime('%s', e.startTime) >= 86400))";
  SQLArguments arguments{dayText, nextDayFour, nextDayText, dayText};
  if (myAttendingEvents) {
    sql += " AND e.id IN (" + placeholders(myIds.size()) + ")";
    for (int id : myIds) arguments.emplace_back(id);
  }
  if (trackFilter) {
    sql += " AND st.schedule_id = ?";
    arguments.emplace_back(*trackFilter);
  }
  sql += " ORDER BY e.startTime ASC, e.rank ASC, e.name ASC, e.endTime ASC";

  auto bounds = schedule.boundsOfDay(day);
  // Events share their slots' times, so each distinct text is parsed once.
  std::map<std::string, std::optional<platform::Date>> parsed;
  auto parse = [&](const std::optional<std::string>& text) -> std::optional<platform::Date> {
    if (!text) return std::nullopt;
    auto [it, added] = parsed.try_emplace(*text);
    if (added) it->second = schedule.parseSQLText(*text);
    return it->second;
  };
  readGuideDatabase(sqlPath(), "something wrong with opening the database", [&](Database& db) {
    auto rows = db.executeQuery(sql, arguments);
    if (!rows) return;
    while (rows->next()) {
      auto start = parse(rows->stringForColumn("startTime"));
      auto end = parse(rows->stringForColumn("endTime"));
      if (!start || !end) continue;
      Event event;
      event.id = rows->intForColumn("id");
      event.name = rows->stringForColumn("name");
      event.startTime = start;
      event.endTime = end;
      event.tracks = rows->stringForColumn("tracks");
      event.rank = rows->stringForColumn("rank");
      event.allday = rows->intForColumn("allday");
      event.addToSchedule = rows->intForColumn("addToSchedule");
      event.max_capacity = rows->intForColumn("max_capacity");
      event.registered_attendees = rows->intForColumn("registered_attendees");
      event.waitlist = rows->boolForColumn("waitlist");
      event.require_login = rows->boolForColumn("require_login");
      event.attendingConnections = getConnectionsForEventID(event.id);
      auto type = schedule.schedulingTypeForDay(*start, *end, event.allday == 1, bounds);
      if (!type) continue;
      event.schedulingType = *type;
      kept.push_back(std::move(event));
    }
  });
  return kept;
}

std::vector<Event> SQLManager::getAttendingEventsOnDate(platform::Date day) {
  return getEventsOnDateWithTrackIdAndMyAttendingEvents(day, std::nullopt, true);
}

std::vector<Event> SQLManager::getEventsFromLocationAfterDate(const Location& location, platform::Date after) {
  ScheduleDay schedule(DisplayTimeZone::current());
  std::string columns = kEventColumns;
  columns = platform::stringByReplacingOccurrences(columns, "kestroval_event.locations, ", "");
  std::vector<Event> events;
  std::string sql = joinSQL({"SELECT ", columns,
                             " FROM kestroval_event JOIN kestroval_location_metadata m ON m.obj_id = "
                             "kestroval_event.id WHERE m.obj_type = 'event' AND m.loc_id = ? AND "
                             "kestroval_event.endTime >= ?"});
  openDBAndSelectStatements(sqlPath(), [&](Database& db) {
    events = readEvents(db, sql, {location.id, schedule.sqlText(after)});
  });
  for (auto& event : events) {
    if (event.startTime) event.startTime = convertToGuideTimeZone(*event.startTime);
    if (event.endTime) event.endTime = convertToGuideTimeZone(*event.endTime);
  }
  return events;
}

platform::Date SQLManager::convertToGuideTimeZone(platform::Date date) const {
  // Both offsets belong to the instant being converted, not to now: across a daylight-saving change
  // offsets taken now would move the result by an hour.
  platform::Calendar display(DisplayTimeZone::current());
  platform::Calendar device(platform::TimeZone::localTimeZone());
  auto wallClock = display.components(date);
  wallClock.weekday.reset();
  return device.dateFromComponents(wallClock).value_or(date);
}

namespace {

// Adds the days on which each row's event is listed.
void collectDays(ResultSet& rows, const ScheduleDay& schedule, std::set<platform::Date>& days) {
  while (rows.next()) {
    auto startDayText = rows.stringForColumnIndex(0);
    if (!startDayText || startDayText->empty()) continue;
    auto startDay = schedule.parseDay(*startDayText);
    auto endDay = schedule.parseDay(rows.stringForColumnIndex(1).value_or(""));
    auto start = schedule.parseSQLText(rows.stringForColumnIndex(2).value_or(""));
    auto end = schedule.parseSQLText(rows.stringForColumnIndex(3).value_or(""));
    if (startDay && endDay && start && end) {
      for (auto day : schedule.daysOfEvent(*start, *end)) days.insert(day);
    } else if (startDay) {
      days.insert(*startDay);
    }
  }
}

constexpr const char* kDaysColumns =
    "SELECT DISTINCT strftime('%Y-%m-%d', e.startTime), strftime('%Y-%m-%d', e.endTime), e.startTime, e.endTime "
    "FROM kestroval_event e";

}  // namespace

std::vector<platform::Date> SQLManager::getDatesWithTrackId(std::optional<int> trackId) {
  ScheduleDay schedule(DisplayTimeZone::current());
  std::set<platform::Date> days;
  std::string sql = joinSQL({kDaysColumns});
  SQLArguments arguments;
  if (trackId) {
    sql += " JOIN kestroval_event_scheduleTrack st ON st.event_id = e.id WHERE st.schedule_id = ? ORDER BY e.startTime";
    arguments.emplace_back(*trackId);
  }
  readGuideDatabase(sqlPath(), "something wrong with opening the database", [&](Database& db) {
    if (auto rows = db.executeQuery(sql, arguments)) collectDays(*rows, schedule, days);
  });
  return {days.begin(), days.end()};
}

std::optional<std::vector<platform::Date>> SQLManager::getDatesForMySchedule() {
  auto ids = myScheduleEventIDs();
  if (ids.empty()) return std::nullopt;
  ScheduleDay schedule(DisplayTimeZone::current());
  std::set<platform::Date> days;
  SQLArguments arguments(ids.begin(), ids.end());
  readGuideDatabase(sqlPath(), "problem opening the database", [&](Database& db) {
    auto rows = db.executeQuery(joinSQL({kDaysColumns, " WHERE e.id IN (", placeholders(ids.size()), ")"}), arguments);
    if (rows) collectDays(*rows, schedule, days);
  });
  return std::vector<platform::Date>(days.begin(), days.end());
}

std::vector<platform::Date> SQLManager::getDatesWithTrackIdFromTo(std::optional<int> trackId, platform::Date first,
                                                                  platform::Date last) {
  if (!trackId) return getDatesWithTrackId(std::nullopt);
  ScheduleDay schedule(DisplayTimeZone::current());
  // The bounds are written in the device's own zone.
  ScheduleDay device(platform::TimeZone::localTimeZone());
  std::string sql = joinSQL({kDaysColumns,
                             " JOIN kestroval_event_scheduleTrack st ON st.event_id = e.id WHERE st.schedule_id = ? "
                             "AND e.startTime > ? AND e.endTime < ? ORDER BY e.startTime"});
  KT_LOG(platform::stringWithFormat("getDatesWithTrackId query: %s:", sql.c_str()));
  std::set<platform::Date> days;
  readGuideDatabase(sqlPath(), "something wrong with opening the database", [&](Database& db) {
    auto rows = db.executeQuery(sql, {*trackId, device.dayText(first), device.dayText(last)});
    if (rows) collectDays(*rows, schedule, days);
  });
  return {days.begin(), days.end()};
}

void SQLManager::updateAttendanceCountCacheForEvents(const std::vector<Event>& events) {
  openDBAndExecuteStatements(sqlPath(), [&](Database& db) {
    for (const auto& event : events) {
      db.executeUpdate(
          "UPDATE kestroval_event SET registered_attendees = ?, max_capacity = ?, waitlist = ?, require_login = ? "
          "WHERE id = ?",
          {event.registered_attendees, event.max_capacity, event.waitlist, event.require_login, event.id});
    }
  });
  auto& doesUserExist = NeighbourServices::shared().doesUserExist;
  if (!doesUserExist || !doesUserExist()) clearScheduleItemsForEventsRequiringLogin();
}

void SQLManager::clearScheduleItemsForEventsRequiringLogin() {
  auto guide = currentGuide();
  auto appPath = appSQLPath();
  std::error_code error;
  if (!guide || !std::filesystem::is_regular_file(appPath, error)) return;
  openDBAndSelectStatements(sqlPath(), [&](Database& db) {
    if (!db.executeUpdate("ATTACH DATABASE ? AS appDB", {appPath})) return;
    // Item ids are event ids, which other guides reuse: only this guide's items may go.
    db.executeUpdate(
        "DELETE FROM appDB.kestroval_tolvane_schedule_item WHERE guide_id = ? AND id IN "
        "(SELECT id FROM main.kestroval_event WHERE require_login = 1)",
        {guide->guideId()});
    db.executeUpdate("DETACH DATABASE appDB");
  });
}

}  // namespace kestroval
