#pragma once
// The single access point to the guide databases and the application database. Every call opens its own
// connection on the calling thread and closes it before returning. The current guide's paths and the two
// caches (tracks, menu items) are written by the guide-load thread and read anywhere, so they are kept
// under a lock and handed out as copies.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/Location.h"
#include "data/Location_Metadata.h"
#include "data/Map.h"
#include "data/MapRegion.h"
#include "data/MenuItem.h"
#include "data/Options.h"
#include "data/QueryResult.h"
#include "data/SQLArgument.h"
#include "data/POI.h"
#include "data/Schedule.h"
#include "data/Sponsor.h"
#include "data/Venue.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

namespace kestroval {

class Database;
class Guide;
struct Event;
struct KTAccountProvider;
struct KTMessage;
class KTMyScheduleItem;
struct KTNote;
class KTTodo;
class KTTodoContent;
class KTTodoList;
class KTTodoListDetail;
class KTTodoRank;
struct KTUser;
struct KTUserCard;
struct KTUserConnection;

class SQLManager {
 public:
  using Work = std::function<void(Database&)>;

  static SQLManager& sharedSQLManager();
  // Paths from the current guide of GuideDataManager; the caches stay absent.
  SQLManager();

  // Paths. An empty sqlPath means no guide: guide reads then read nothing and create no file.
  std::string sqlPath() const;
  std::optional<std::string> guideCachePath() const;
  std::string appSQLPath() const;
  // Documents/<pid>/<file>; none when the identifier is not a safe folder name.
  static std::optional<std::string> guidePathWithProductIdentifierDbFileName(std::string_view productId,
                                                                            std::string_view fileName);
  // Documents/<current guide>/<file>; none without a current guide.
  std::optional<std::string> pathForResource(std::string_view fileName) const;

  // Points at the guide, runs its migrations and fills both caches. An unsafe identifier clears the paths
  // and leaves empty caches.
  void initWithGuidePid(const std::string& productId);
  // Recomputes sqlPath from the current guide, migrates and refills the caches.
  void refresh();
  // Empties the caches (present but empty) and clears the guide paths.
  void unloadGuide();
  void executeTableMigrations();
  void storeTracks();
  void storeMenuItems();

  // The connection frame. The writing form opens the file read-write, creating it when missing; the
  // reading form never creates a file. Work runs even when the open failed (its statements then fail);
  // the transaction commits whatever succeeded. False (logged) when the open or any statement of the work
  // failed, or the commit did.
  [[nodiscard]] bool openDBAndExecuteStatementsBeginTransaction(const std::string& path, const Work& work,
                                                                bool transaction);
  [[nodiscard]] bool openDBAndExecuteStatements(const std::string& path, const Work& work);
  [[nodiscard]] bool openDBAndSelectStatements(const std::string& path, const Work& work);
  // The writing frame for saves whose rows belong together (a record and its owners, a batch of records):
  // when any statement fails nothing of the work is kept.
  [[nodiscard]] bool openDBAndExecuteStatementsAllOrNothing(const std::string& path, const Work& work);
  // Moves on after every writing frame, every reading frame whose work wrote, and every change of guide: a
  // read made ahead (on another thread) still holds what the databases hold while this stays what it was
  // when the read began. Any thread.
  uint64_t writeGeneration() const { return writeGeneration_.load(); }

  // ---- User data in the application database (SQLManager+Accounts.cpp, +Attendees, +SyncItems,
  // +NotesMessages). Writes run in one transaction per call and answer false (logged) when any of their
  // statements failed; the statements that succeeded are kept. Callers that can act on a failed write
  // check the answer; the others rely on the log. List reads report a failed read in their
  // result; single-record reads and counts answer none or 0 for a read that failed (logged).

  // The signed-in user, linked accounts, cards and connections.
  bool saveUser(const KTUser& user);
  bool updateUser(const KTUser& user);
  std::optional<KTUser> getCurrentUser();
  bool clearUserTable(const KTUser& user);
  QueryResult<KTAccountProvider> getAccounts();
  bool saveAccountProvider(const KTAccountProvider& account);
  bool deleteAccountProvider(const KTAccountProvider& account);
  bool updateAccountProvider(const KTAccountProvider& account);
  QueryResult<KTUserCard> getCardsForUser(const std::string& userId);
  std::optional<KTUserCard> getCardWithIDUserID(const std::string& cardId, const std::string& userId);
  bool doesCardExistForUser(const std::string& cardId, const std::string& userId);
  bool updateOrCreateCard(const KTUserCard& card);
  bool deleteCard(const KTUserCard& card);
  QueryResult<KTUserCard> getPendingCardsWithStatusForUser(int status, const std::string& userId);
  std::optional<KTUserConnection> getUserConnectionWithID(const std::string& userId);
  QueryResult<KTUserConnection> getActiveOrInboundUserConnectionRequests();
  QueryResult<KTUserConnection> getUserConnectionRequestsWithStatus(int status);
  int getNumberOfInboundConnections();
  bool updateOrCreateUserConnections(const std::vector<KTUserConnection>& connections);
  bool updateUserConnections(const std::vector<KTUserConnection>& connections);
  bool deleteUserConnections(const std::vector<KTUserConnection>& connections);
  bool clearUserConnections(const KTUser& user);
  // "card" or "connection"; 0 when there is no such row or the type is neither.
  double getTimestampForTypeObjectIDUserID(std::string_view type, const std::optional<std::string>& objectId,
                                           const std::optional<std::string>& userId);
  // The same steps on a connection the caller opened, inside its transaction.
  static double executeGetTimestampForTypeObjectIDUserIDOpenDB(std::string_view type,
                                                               const std::optional<std::string>& objectId,
                                                               const std::optional<std::string>& userId, Database& db);
  static bool executeDoesCardExistForUserDb(const std::string& cardId, const std::string& userId, Database& db);
  [[nodiscard]] static bool executeCardUpdateOrCreateOpenDB(const KTUserCard& card, Database& db);
  [[nodiscard]] static bool executeCardCreateOpenDB(const KTUserCard& card, Database& db);
  [[nodiscard]] static bool executeCardUpdateOpenDB(const KTUserCard& card, Database& db);
  [[nodiscard]] static bool executeCardDeleteOpenDB(const KTUserCard& card, Database& db);
  [[nodiscard]] static bool executeDeleteCardOpenDB(const KTUserCard& card, Database& db);
  [[nodiscard]] static bool executeUpdateOrCreateConnectionOpenDB(const KTUserConnection& connection, Database& db);
  [[nodiscard]] static bool executeDeleteUserConnectionOpenDB(const KTUserConnection& connection, Database& db);

  // The open guide's attendee cache (guidecache.db, attached to the application database for reads).
  bool updateAttendees(const std::vector<KTUserConnection>& attendees);
  bool deleteAttendees(const std::vector<std::string>& userIds);
  bool isUserAttendingEvent(const std::string& userId);
  int getAttendeeCount();
  QueryResult<KTUserConnection> getAttendeesListWithOffsetLimit(int offset, int limit);
  QueryResult<KTUserConnection> getAttendeesListWithFilterOffsetLimit(const std::optional<std::string>& filter,
                                                                      int offset, int limit);
  // The next page of the attendees who are not connected, in name order, after the given row (none: the first page).
  QueryResult<KTUserConnection> getAttendeesListAfterLimit(const std::optional<KTUserConnection>& after, int limit);
  QueryResult<KTUserConnection> getAttendeeConnections();
  QueryResult<KTUserConnection> getAttendeeConnectionsWithFilter(const std::optional<std::string>& filter);
  QueryResult<KTUserConnection> getAttendeeConnectionsWithIDs(const std::vector<std::string>& userIds);
  QueryResult<KTUserConnection> getAttendeeConnectionsWithIDsFilter(const std::vector<std::string>& userIds,
                                                                    const std::optional<std::string>& filter);

  // To-do lists and my-schedule items. Saves answer the success of their last statement (true when empty).
  std::shared_ptr<KTTodoList> getTodoListWithID(const std::string& todoListId);
  QueryResult<std::shared_ptr<KTTodo>> getTodosFromTodoListWithID(const std::string& todoListId);
  int getMaxTodoRankFromTodoListWithID(const std::string& todoListId);
  QueryResult<std::shared_ptr<KTTodo>> getTodosFromPOI(const POI& poi);
  QueryResult<std::shared_ptr<KTTodoList>> getTodoListsModifiedSince(int64_t count);
  QueryResult<std::shared_ptr<KTTodo>> getTodosFromTodoListWithIDModifiedSince(const std::string& todoListId,
                                                                               int64_t count);
  bool saveTodoLists(const std::vector<std::shared_ptr<KTTodoList>>& lists);
  bool saveTodoListDetails(const std::vector<std::shared_ptr<KTTodoListDetail>>& details);
  bool saveTodos(const std::vector<std::shared_ptr<KTTodo>>& todos);
  bool saveTodoRanks(const std::vector<std::shared_ptr<KTTodoRank>>& ranks);
  bool saveTodoContents(const std::vector<std::shared_ptr<KTTodoContent>>& contents);
  bool clearTodos();
  QueryResult<std::shared_ptr<KTMyScheduleItem>> getMyScheduleItemsForGuideID(int64_t guideId);
  std::shared_ptr<KTMyScheduleItem> getMyScheduleItemForEventID(int64_t eventId);
  // Gives each listed event of the open guide the person's visible schedule item of it, or that it has
  // none, read in one statement (a list's rows would otherwise each read their own). After a failed read
  // the events read their items one by one when asked.
  void readMyScheduleItemsOfEvents(const std::vector<std::shared_ptr<Event>>& events);
  bool saveMyScheduleItems(const std::vector<std::shared_ptr<KTMyScheduleItem>>& items);
  QueryResult<std::shared_ptr<KTMyScheduleItem>> getMyScheduleItemsModifiedSince(int64_t count);
  bool clearMyScheduleItems();
  // The table name must be one of the synchronised records'; any other name reads 0.
  int64_t getMaxReceivedVersionFrom(const std::string& table);

  // The user's connections cached as attending an event, in query order; an event's rows are replaced
  // by its attendingConnections, every event in one transaction (false, logged, when a statement failed).
  QueryResult<KTUser> getConnectionsForEventID(int eventId);
  bool updateEventConnectionsCacheForEvents(const std::vector<Event>& events);

  // Notes and the organiser's messages.
  bool saveNote(const KTNote& note);
  QueryResult<KTNote> getNotesForGuideID(int64_t guideId);
  // The same notes as their row ids, in the same order: a long list reads the notes themselves a page at
  // a time (getNotesWithRowIDs).
  QueryResult<int64_t> getNoteRowIDsForGuideID(int64_t guideId);
  // The notes of those row ids in the order given; a row id no longer stored is left out.
  QueryResult<KTNote> getNotesWithRowIDs(const std::vector<int64_t>& rowIds);
  std::optional<KTNote> getNoteForGuideIDObjectTypeObjectID(int64_t guideId, int objectType,
                                                            const std::string& objectId);
  bool deleteNote(const KTNote& note);
  bool insertMessage(const KTMessage& message);
  // A whole reply in one transaction: readers see none of it or all of it.
  bool insertMessages(const std::vector<KTMessage>& messages);
  bool setMessageWithReadStatus(const KTMessage& message, int readStatus);
  QueryResult<KTMessage> getMessagesForInbox(const std::string& inboxId);
  QueryResult<KTMessage> getUnreadMessagesForInbox(const std::string& inboxId);
  // The stored message of that id (an inbox link that names one message); none when it is not stored.
  std::optional<KTMessage> getMessageWithID(int64_t messageId);
  int getUnreadMessageCountForInbox(const std::string& inboxId);
  int64_t getLastMessageFromInbox(const std::string& inboxId);
  bool deleteMessagesForGuideID(int64_t guideId);

  // Tracks cache: track id as decimal text -> track; none until first filled.
  std::optional<std::map<std::string, Schedule>> tracksCache() const;
  QueryResult<Schedule> getTracks();

  // Guide, venue, options, sponsors, outside applications.
  std::shared_ptr<Guide> getGuide();
  std::optional<Venue> getVenue();
  std::optional<Venue> venueForGuideID(int guideId);
  QueryResult<Options> getOptions();
  std::optional<std::string> getTheme() const;
  std::optional<std::string> getThemeDark() const;
  QueryResult<Sponsor> getSponsors();
  // {"url", "ios_url", "name"} of the row, each absent when NULL; none without a row.
  std::optional<platform::Value> externalAppForID(int appId);

  // POIs, locations and links.
  QueryResult<POI> getPOIsFromLocationID(int locationId);
  // POIs whose "|"-joined categories list holds the id as a whole entry.
  QueryResult<POI> getPoisFromCategoryId(int categoryId);
  std::optional<Location> getLocationWithId(int locationId);
  // className is the record type's name ("POI", "Event"); links are stored under its lower-case form.
  QueryResult<Location> getLocationsForObjectIdAndClass(int objectId, std::string_view className);
  QueryResult<Location> getLocationsForEventIDWithinGuidePID(int eventId, std::string_view productId);
  QueryResult<Location_Metadata> getObjectLinksFromLocation(const Location& location);
  bool hasInteractiveMaps();

  // Maps and regions.
  QueryResult<Map> getMaps();
  QueryResult<Map> getIndoorMaps();
  std::optional<Map> getMapWithId(int mapId);
  QueryResult<Map> getMapsFromLocationID(int locationId);
  QueryResult<MapRegion> getRegionsWithMapId(int mapId);
  std::optional<MapRegion> getRegionWithLocId(int locationId);

  // Menu items, from the cache: the items as last stored, shared with every reader and never changed (a
  // refresh stores new ones). Never null. Keep it in a variable while going through it.
  std::shared_ptr<const std::vector<MenuItem>> getMenuItems();
  // Items whose parent_id equals the text; none stands for the top level (the empty text). Does not fill
  // an absent cache.
  std::vector<MenuItem> menuItemsWithParent(const std::optional<std::string>& parentId) const;
  std::vector<std::string> messagesInboxIDs() const;
  std::optional<MenuItem> menuItemForPOICategoryWithIDs(const std::vector<std::string>& ids) const;
  std::optional<MenuItem> menuItemForScheduleTrackWithIDs(const std::vector<std::string>& ids) const;

  // Tracks and events of the schedule (SQLManager+Schedule.cpp). Days are taken in the display time zone
  // and a schedule day runs from 04:00 to 04:00 of the next day.
  std::optional<Schedule> getTrackWithID(int trackId);
  std::vector<Schedule> getTracksFromEvent(const Event& event) const;
  QueryResult<Event> getEvents();
  QueryResult<Event> getEventsWithTrackId(std::optional<int> trackId);
  std::optional<Event> getEventWithId(int eventId);
  std::optional<Event> getEventWithIdWithinGuideID(int eventId, int guideId);
  QueryResult<Event> getEventsOnDateWithTrackIdAndMyAttendingEvents(platform::Date day, std::optional<int> trackId,
                                                                   bool myAttendingEvents);
  QueryResult<Event> getAttendingEventsOnDate(platform::Date day);
  // The same with the person's event ids already read (`getMyScheduleEventIDs`) in this reload.
  QueryResult<Event> getAttendingEventsOnDateAmong(platform::Date day, const QueryResult<int>& myEventIds);
  // The event ids of the person's visible schedule items in the open guide.
  QueryResult<int> getMyScheduleEventIDs();
  QueryResult<Event> getEventsFromLocationAfterDate(const Location& location, platform::Date after);
  // The instant whose wall-clock time in the device's zone equals the date's in the display zone.
  platform::Date convertToGuideTimeZone(platform::Date date) const;
  QueryResult<platform::Date> getDatesWithTrackId(std::optional<int> trackId);
  // None without my-schedule items; a failed read is a failed list.
  std::optional<QueryResult<platform::Date>> getDatesForMySchedule();
  std::optional<QueryResult<platform::Date>> getDatesForMyScheduleAmong(const QueryResult<int>& myEventIds);
  QueryResult<platform::Date> getDatesWithTrackIdFromTo(std::optional<int> trackId, platform::Date first,
                                                        platform::Date last);
  // A screen's first read of the schedule on one connection: the days (of the track, or of the person's
  // events `myIds` when given, none without any) and the list of the day that `pickDay` picks among them,
  // as getDatesWithTrackId / getDatesForMyScheduleAmong and the day's list read them.
  struct DaysAndDayList {
    std::optional<QueryResult<platform::Date>> days;
    std::optional<size_t> pickedDay;  // none: no list was read
    QueryResult<Event> dayList;
  };
  DaysAndDayList getDaysAndPickedDayList(std::optional<int> trackId, const QueryResult<int>* myIds,
                                         const std::function<size_t(const std::vector<platform::Date>&)>& pickDay);
  // The calendar's read on one connection: the days as getDatesWithTrackIdFromTo reads them and the list
  // of `day` as getEventsOnDateWithTrackIdAndMyAttendingEvents reads it (not only the person's events).
  std::pair<QueryResult<platform::Date>, QueryResult<Event>> getDatesWithTrackIdFromToAndDayList(
      std::optional<int> trackId, platform::Date first, platform::Date last, platform::Date day);
  // False (logged) when a statement failed; what succeeded stays.
  bool updateAttendanceCountCacheForEvents(const std::vector<Event>& events);
  bool clearScheduleItemsForEventsRequiringLogin();

  // Searches of the current guide (SQLManager+Search.cpp); none when the database cannot be opened or the
  // search fails.
  std::optional<std::vector<platform::Value>> ftsSearchWithLimitWithOffset(const std::string& text, int limit,
                                                                           int offset);
  std::optional<std::vector<platform::Value>> mapFTSWithLimitWithOffset(const std::string& text, int limit,
                                                                        int offset);

 private:
  void setGuidePaths(std::string sqlPath, std::optional<std::string> guideCachePath);
  std::shared_ptr<const std::vector<MenuItem>> menuItemsSnapshot() const;
  static std::string currentGuideProductIdentifier();
  // One day's events, only those among `myIds` when given.
  QueryResult<Event> readEventsOnDate(platform::Date day, std::optional<int> trackId, const QueryResult<int>* myIds);

  mutable std::mutex mutex_;
  std::string sqlPath_;
  std::optional<std::string> guideCachePath_;
  std::string appSQLPath_;
  std::shared_ptr<const std::map<std::string, Schedule>> tracks_;
  std::shared_ptr<const std::vector<MenuItem>> menuItems_;
  // How many connections the list's last read gave: room for as many is made before the next.
  std::atomic<size_t> connectionsLastRead_{0};
  std::atomic<uint64_t> writeGeneration_{0};
};

}  // namespace kestroval
