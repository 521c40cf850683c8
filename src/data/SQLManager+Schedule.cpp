#include <nlohmann/json.hpp>
#include <initializer_list>
#include <map>
#include <unordered_map>
#include <set>
#include <string_view>

#include "data/DataController.h"
#include "data/AppDatabaseHold.h"
#include "data/Database.h"
#include "data/DisplayTimeZone.h"
#include "data/EventDaySet.h"
#include "data/Event.h"
#include "data/Guide.h"
#include "data/GuideAttendanceStore.h"
#include "data/GuideDataManager.h"
#include "data/GuideSummary.h"
#include "data/KTMyScheduleItem.h"
#include "data/KTUser.h"
#include "data/NeighbourServices.h"
#include "data/ResultSet.h"
#include "data/SQLManager.h"
#include "data/ScheduleDay.h"
#include "data/internal/DirectGuideRead.h"
#include "data/internal/OpenGuide.h"
#include "data/internal/ScheduleItemReads.h"
#include "data/internal/SQLReads.h"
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

using internal::readAll;
using internal::readFirst;
using internal::selectAll;
using internal::selectFirst;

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
// Only the ids are read: the items' records are not needed to list their events.
QueryResult<int> myScheduleEventIDs() {
  auto guide = currentGuide();
  if (!guide) return {};
  auto& store = SQLManager::sharedSQLManager();
  return internal::selectInto<int>(store, store.appSQLPath(), [&](Database& db, QueryResult<int>& ids) {
    (void)db.forEachRow("SELECT msi.id FROM kestroval_tolvane_schedule_item AS msi WHERE msi.guide_id = ? AND NOT msi.hidden",
                        {static_cast<long long>(guide->guideId())},
                        [&](const ResultSet& rows) { ids.push_back(static_cast<int>(rows.longLongIntForColumnIndex(0))); });
  });
}

// The direct read of the current guide file (no pragma, no transaction) for the day query and the day
// lists. A guide that is not installed reads as empty; a failure to open or read it fails the result.
template <class Record, class Work>
QueryResult<Record> readGuideDatabase(const std::string& path, const char* failureLine, Work&& work) {
  auto db = internal::openGuideDirectly(path, failureLine);
  if (!db) return internal::isMissingFile(path) ? QueryResult<Record>() : QueryResult<Record>::failure();
  QueryResult<Record> records;
  work(*db, records);
  if (db->failureCount() > 0) return QueryResult<Record>::failure();
  return records;
}

}  // namespace

std::optional<Schedule> SQLManager::getTrackWithID(int trackId) {
  return selectFirst<Schedule>(*this, sqlPath(), "SELECT * FROM kestroval_schedule WHERE id = ?", {trackId});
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

QueryResult<Event> SQLManager::getEvents() {
  return selectAll<Event>(*this, sqlPath(),
                          "SELECT id, name, description, image, startTime, endTime FROM kestroval_event ORDER BY startTime");
}

QueryResult<Event> SQLManager::getEventsWithTrackId(std::optional<int> trackId) {
  if (!trackId) return getEvents();
  std::string sql = joinSQL({"SELECT ", kEventColumns,
                             " FROM kestroval_event JOIN kestroval_event_scheduleTrack "
                             "ON kestroval_event_scheduleTrack.event_id = kestroval_event.id "
                             "WHERE kestroval_event_scheduleTrack.schedule_id = ?"});
  return selectAll<Event>(*this, sqlPath(), sql, {*trackId});
}

std::optional<Event> SQLManager::getEventWithId(int eventId) {
  return selectFirst<Event>(*this, sqlPath(), "SELECT * FROM kestroval_event WHERE id = ?", {eventId});
}

std::optional<Event> SQLManager::getEventWithIdWithinGuideID(int eventId, int guideId) {
  auto summary = DataController::sharedDataController().guideForId(guideId);
  if (!summary || !summary->productIdentifier) return std::nullopt;
  auto path = guidePathWithProductIdentifierDbFileName(*summary->productIdentifier, "guide.db");
  if (!path) return std::nullopt;
  auto event = selectFirst<Event>(*this, *path, "SELECT * FROM kestroval_event WHERE id = ?", {eventId});
  if (event) event->setLocations(getLocationsForEventIDWithinGuidePID(eventId, *summary->productIdentifier));
  return event;
}

namespace {

constexpr const char* kEventConnections =
    "SELECT ec.event_id, c.user_id, c.first_name, c.last_name, c.cover_image, c.profile_image, c.gender "
    "FROM appDB.kestroval_event_connection ec JOIN appDB.kestroval_connection c ON c.user_id = ec.user_id "
    "WHERE ec.guide_id = ? AND ec.event_id IN (SELECT value FROM json_each(?)) ORDER BY ec.rowid";

// With the application database attached, the cached connections of every listed event in one statement
// (each event gets its users in the order a lookup of that event alone gives: the order they were
// recorded) and the person's schedule items of them in another, so that the rows need not each open the
// application database for their marks. A failing statement is counted on the connection and fails the
// list that called this.
void readEventsApplicationRows(Database& db, const std::string& appPath, std::vector<Event>& events) {
  auto guide = internal::openGuideID();
  if (!guide) return;
  std::unordered_map<int, std::vector<size_t>> positions;
  std::string ids = "[";
  for (size_t i = 0; i < events.size(); ++i) {
    auto& at = positions[events[i].id];
    if (at.empty()) ids += (ids.size() > 1 ? "," : "") + std::to_string(events[i].id);
    at.push_back(i);
  }
  ids += "]";
  if (!db.executeUpdate("ATTACH DATABASE ? AS appDB", {appPath})) return;
  (void)db.forEachRow(kEventConnections, {static_cast<long long>(*guide), ids}, [&](const ResultSet& rows) {
    auto found = positions.find(rows.intForColumnIndex(0));
    if (found == positions.end()) return;
    auto user = KTUser::modelFromResultSet(rows);
    for (size_t i : found->second) events[i].attendingConnections.push_back(user);
  });
  std::vector<std::shared_ptr<KTMyScheduleItem>> items(events.size());
  const bool itemsRead =
      internal::forEachScheduleItemOfEvents(db, "appDB", *guide, ids, [&](std::shared_ptr<KTMyScheduleItem> item) {
        auto found = item->eventID ? positions.find(static_cast<int>(*item->eventID)) : positions.end();
        if (found == positions.end()) return;
        for (size_t i : found->second) items[i] = item;
      });
  if (itemsRead)
    for (size_t i = 0; i < events.size(); ++i) events[i].setMyScheduleItem(std::move(items[i]));
  (void)db.executeUpdate("DETACH DATABASE appDB");
}

}  // namespace

// One connection to the guide for the whole list (the track check, the events and, with the application
// database attached, their connections and schedule items), opened and released within the call.
QueryResult<Event> SQLManager::getEventsOnDateWithTrackIdAndMyAttendingEvents(platform::Date day,
                                                                             std::optional<int> trackId,
                                                                             bool myAttendingEvents) {
  if (!myAttendingEvents) return readEventsOnDate(day, trackId, nullptr);
  const auto myIds = myScheduleEventIDs();
  return readEventsOnDate(day, trackId, &myIds);
}

QueryResult<Event> SQLManager::getAttendingEventsOnDateAmong(platform::Date day, const QueryResult<int>& myEventIds) {
  return readEventsOnDate(day, std::nullopt, &myEventIds);
}

QueryResult<int> SQLManager::getMyScheduleEventIDs() { return myScheduleEventIDs(); }

namespace {

// One day's events (only those among `myIds` when given) read on an open guide connection, with their
// connections and schedule items when the application database is there to attach.
void readDayList(Database& db, platform::Date day, std::optional<int> trackId, const QueryResult<int>* myIds,
                 const std::string& appPath, QueryResult<Event>& kept) {
  const ScheduleDay& schedule = ScheduleDay::forZone(DisplayTimeZone::current());
  std::string dayText = schedule.dayText(day);
  std::string nextDayText = schedule.dayText(schedule.addDays(day, 1));
  std::string nextDayFour = nextDayText + " 04:00:00";
  const bool hasAppDatabase = AppDatabaseHold::mayAttach(appPath);

  auto bounds = schedule.boundsOfDay(day);
  auto parse = [&](const std::optional<std::string>& text) -> std::optional<platform::Date> {
    if (!text) return std::nullopt;
    return schedule.parseSQLText(*text);
  };
  std::optional<int> trackFilter;
  if (trackId) {
    if (auto track = readFirst<Schedule>(db, "SELECT * FROM kestroval_schedule WHERE id = ?", {*trackId}))
      trackFilter = track->id;
  }
  std::string sql =
      "SELECT e.id, e.rank, e.allday, e.startTime, e.deleted, e.last_updated, e.name, e.tracks, e.endTime, "
      "e.addToSchedule, e.max_capacity, e.registered_attendees, e.waitlist, e.require_login, "
      "strftime('%s', e.endTime) - strftime('%s', e.startTime) AS eventSecondsLength FROM kestroval_event e";
  if (trackFilter) sql += " JOIN kestroval_event_scheduleTrack st ON st.event_id = e.id";
  sql += " WHERE ((e.startTime >= ? AND e.startTime < ?) OR (e.startTime <= ? AND e.endTime > ? AND "
         "strftime('%s', e.endTime) - strftime('%s', e.startTime) >= 86400))";
  SQLArguments arguments{dayText, nextDayFour, nextDayText, dayText};
  if (myIds) {
    sql += " AND e.id IN (" + placeholders(myIds->size()) + ")";
    for (int id : *myIds) arguments.emplace_back(id);
  }
  if (trackFilter) {
    sql += " AND st.schedule_id = ?";
    arguments.emplace_back(*trackFilter);
  }
  sql += " ORDER BY e.startTime ASC, e.rank ASC, e.name ASC, e.endTime ASC";

  bool read = db.forEachRow(sql, arguments, [&](const ResultSet& rows) {
    auto start = parse(rows.stringForColumnIndex(3));
    auto end = parse(rows.stringForColumnIndex(8));
    if (!start || !end) return;
    Event event;
    event.allday = rows.intForColumnIndex(2);
    auto type = schedule.schedulingTypeForDay(*start, *end, event.allday == 1, bounds);
    if (!type) return;
    event.schedulingType = *type;
    event.id = rows.intForColumnIndex(0);
    event.name = rows.stringForColumnIndex(6);
    event.startTime = start;
    event.endTime = end;
    event.tracks = rows.stringForColumnIndex(7);
    event.rank = rows.stringForColumnIndex(1);
    event.addToSchedule = rows.intForColumnIndex(9);
    event.max_capacity = rows.intForColumnIndex(10);
    event.registered_attendees = rows.intForColumnIndex(11);
    event.waitlist = rows.boolForColumnIndex(12);
    event.require_login = rows.boolForColumnIndex(13);
    kept.push_back(std::move(event));
  });
  if (read && hasAppDatabase && !kept.empty()) readEventsApplicationRows(db, appPath, kept);
}

}  // namespace

QueryResult<Event> SQLManager::readEventsOnDate(platform::Date day, std::optional<int> trackId,
                                                const QueryResult<int>* myIds) {
  if (myIds) {
    if (myIds->failed()) return QueryResult<Event>::failure();
    if (myIds->empty()) return {};
  }
  const std::string appPath = appSQLPath();
  return readGuideDatabase<Event>(sqlPath(), "something wrong with opening the database",
                                  [&](Database& db, QueryResult<Event>& kept) {
                                    readDayList(db, day, trackId, myIds, appPath, kept);
                                  });
}

QueryResult<Event> SQLManager::getAttendingEventsOnDate(platform::Date day) {
  return getEventsOnDateWithTrackIdAndMyAttendingEvents(day, std::nullopt, true);
}

QueryResult<Event> SQLManager::getEventsFromLocationAfterDate(const Location& location, platform::Date after) {
  const ScheduleDay& schedule = ScheduleDay::forZone(DisplayTimeZone::current());
  std::string columns = kEventColumns;
  columns = platform::stringByReplacingOccurrences(columns, "kestroval_event.locations, ", "");
  std::string sql = joinSQL({"SELECT ", columns,
                             " FROM kestroval_event JOIN kestroval_location_metadata m ON m.obj_id = "
                             "kestroval_event.id WHERE m.obj_type = 'event' AND m.loc_id = ? AND "
                             "kestroval_event.endTime >= ?"});
  auto events = selectAll<Event>(*this, sqlPath(), sql, {location.id, schedule.sqlText(after)});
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

// The day texts are taken of each distinct pair of stored times only: events share their slots' times,
// so the pairs are far fewer than the events.
std::string daysQuery(std::string_view from, std::string_view where) {
  return joinSQL({"SELECT strftime('%Y-%m-%d', s), strftime('%Y-%m-%d', x), s, x FROM (SELECT DISTINCT "
                  "e.startTime AS s, e.endTime AS x FROM kestroval_event e",
                  from, where, ")"});
}

void readDayRows(Database& db, const std::string& sql, const SQLArguments& arguments, EventDaySet& days) {
  (void)db.forEachRow(sql, arguments, [&](const ResultSet& rows) {
    days.addRow(rows.stringForColumnIndex(0), rows.stringForColumnIndex(1), rows.stringForColumnIndex(2),
                rows.stringForColumnIndex(3));
  });
}

QueryResult<platform::Date> readDays(const std::string& path, const char* failureLine, const std::string& sql,
                                     const SQLArguments& arguments) {
  const ScheduleDay& schedule = ScheduleDay::forZone(DisplayTimeZone::current());
  EventDaySet days(schedule);
  auto read = readGuideDatabase<platform::Date>(
      path, failureLine, [&](Database& db, QueryResult<platform::Date>&) { readDayRows(db, sql, arguments, days); });
  if (read.failed()) return read;
  return days.days();
}

constexpr const char* kTrackJoin = " JOIN kestroval_event_scheduleTrack st ON st.event_id = e.id";

struct DaysQuery {
  std::string sql;
  SQLArguments arguments;
};

// The days of a track's events, or of every event when no track is picked.
DaysQuery daysQueryWithTrack(std::optional<int> trackId) {
  if (!trackId) return {daysQuery("", ""), {}};
  return {daysQuery(kTrackJoin, " WHERE st.schedule_id = ?"), {*trackId}};
}

// The days of the events among `ids` (none failed or empty: the caller answers for those).
DaysQuery daysQueryAmong(const QueryResult<int>& ids) {
  return {daysQuery("", joinSQL({" WHERE e.id IN (", placeholders(ids.size()), ")"})), SQLArguments(ids.begin(), ids.end())};
}

// The calendar's days: a track's between two days, or every day when no track is picked.
DaysQuery daysQueryWithTrackFromTo(std::optional<int> trackId, platform::Date first, platform::Date last) {
  if (!trackId) return {daysQuery("", ""), {}};
  // The bounds are written in the device's own zone.
  ScheduleDay device(platform::TimeZone::localTimeZone());
  DaysQuery query{daysQuery(kTrackJoin, " WHERE st.schedule_id = ? AND e.startTime > ? AND e.endTime < ?"),
                  {*trackId, device.dayText(first), device.dayText(last)}};
  KT_LOG(platform::stringWithFormat("getDatesWithTrackId query: %s:", query.sql.c_str()));
  return query;
}

}  // namespace

QueryResult<platform::Date> SQLManager::getDatesWithTrackId(std::optional<int> trackId) {
  const DaysQuery query = daysQueryWithTrack(trackId);
  return readDays(sqlPath(), "something wrong with opening the database", query.sql, query.arguments);
}

std::optional<QueryResult<platform::Date>> SQLManager::getDatesForMySchedule() {
  return getDatesForMyScheduleAmong(myScheduleEventIDs());
}

std::optional<QueryResult<platform::Date>> SQLManager::getDatesForMyScheduleAmong(const QueryResult<int>& ids) {
  if (ids.failed()) return QueryResult<platform::Date>::failure();
  if (ids.empty()) return std::nullopt;
  const DaysQuery query = daysQueryAmong(ids);
  return readDays(sqlPath(), "problem opening the database", query.sql, query.arguments);
}

namespace {

// The days of the day query and, on the same connection, the list of the day that `listDay` names given
// those days (none reads no list). The list takes the track and the person's ids as a day's list does.
struct DaysThenList {
  QueryResult<platform::Date> days;
  bool listRead = false;
  QueryResult<Event> list;
};

DaysThenList readDaysThenList(const std::string& path, const std::string& appPath, const char* failureLine,
                              const std::string& daysSQL, const SQLArguments& daysArguments,
                              const std::optional<int>& trackId, const QueryResult<int>* myIds,
                              const std::function<std::optional<platform::Date>(const std::vector<platform::Date>&)>& listDay) {
  DaysThenList result;
  auto db = internal::openGuideDirectly(path, failureLine);
  if (!db) {
    if (!internal::isMissingFile(path)) result.days = QueryResult<platform::Date>::failure();
    return result;
  }
  EventDaySet days(ScheduleDay::forZone(DisplayTimeZone::current()));
  readDayRows(*db, daysSQL, daysArguments, days);
  if (db->failureCount() > 0) {
    result.days = QueryResult<platform::Date>::failure();
    return result;
  }
  result.days = QueryResult<platform::Date>(days.days());
  const auto day = listDay(result.days);
  if (!day) return result;
  result.listRead = true;
  readDayList(*db, *day, trackId, myIds, appPath, result.list);
  if (db->failureCount() > 0) result.list = QueryResult<Event>::failure();
  return result;
}

}  // namespace

SQLManager::DaysAndDayList SQLManager::getDaysAndPickedDayList(
    std::optional<int> trackId, const QueryResult<int>* myIds,
    const std::function<size_t(const std::vector<platform::Date>&)>& pickDay) {
  DaysAndDayList result;
  if (myIds) {
    if (myIds->failed()) {
      result.days = QueryResult<platform::Date>::failure();
      return result;
    }
    if (myIds->empty()) return result;
  }
  // The person's own events are listed from every track.
  const std::optional<int> track = myIds ? std::nullopt : trackId;
  const DaysQuery query = myIds ? daysQueryAmong(*myIds) : daysQueryWithTrack(track);
  std::optional<size_t> picked;
  auto read = readDaysThenList(
      sqlPath(), appSQLPath(), myIds ? "problem opening the database" : "something wrong with opening the database",
      query.sql, query.arguments, track, myIds, [&](const std::vector<platform::Date>& days) -> std::optional<platform::Date> {
        if (days.empty()) return std::nullopt;
        const size_t index = pickDay(days);
        if (index >= days.size()) return std::nullopt;
        picked = index;
        return days[index];
      });
  result.days = std::move(read.days);
  if (read.listRead) {
    result.pickedDay = picked;
    result.dayList = std::move(read.list);
  }
  return result;
}

std::pair<QueryResult<platform::Date>, QueryResult<Event>> SQLManager::getDatesWithTrackIdFromToAndDayList(
    std::optional<int> trackId, platform::Date first, platform::Date last, platform::Date day) {
  const DaysQuery query = daysQueryWithTrackFromTo(trackId, first, last);
  auto read = readDaysThenList(sqlPath(), appSQLPath(), "something wrong with opening the database", query.sql,
                               query.arguments, trackId, nullptr, [day](const std::vector<platform::Date>&) { return day; });
  // A day's list is read on a connection of its own when the days could not be read.
  if (!read.listRead) read.list = readEventsOnDate(day, trackId, nullptr);
  return {std::move(read.days), std::move(read.list)};
}

QueryResult<platform::Date> SQLManager::getDatesWithTrackIdFromTo(std::optional<int> trackId, platform::Date first,
                                                                  platform::Date last) {
  const DaysQuery query = daysQueryWithTrackFromTo(trackId, first, last);
  return readDays(sqlPath(), "something wrong with opening the database", query.sql, query.arguments);
}

// The open guide's: the figures of a reply another guide asked for go through GuideAttendanceStore.
bool SQLManager::updateAttendanceCountCacheForEvents(const std::vector<Event>& events) {
  return GuideAttendanceStore(sqlPath(), internal::openGuideID()).storeSeatFigures(events);
}

bool SQLManager::clearScheduleItemsForEventsRequiringLogin() {
  return GuideAttendanceStore(sqlPath(), internal::openGuideID()).clearScheduleItemsRequiringLogin();
}

}  // namespace kestroval
