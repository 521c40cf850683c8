#pragma once
// The single access point to the guide databases and the application database. Every call opens its own
// connection on the calling thread and closes it before returning. The current guide's paths and the two
// caches (tracks, menu items) are written by the guide-load thread and read anywhere, so they are kept
// under a lock and handed out as copies.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Location.h"
#include "data/Location_Metadata.h"
#include "data/Map.h"
#include "data/MapRegion.h"
#include "data/MenuItem.h"
#include "data/Options.h"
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
  // the transaction commits whatever succeeded.
  void openDBAndExecuteStatementsBeginTransaction(const std::string& path, const Work& work, bool transaction);
  void openDBAndExecuteStatements(const std::string& path, const Work& work);
  void openDBAndSelectStatements(const std::string& path, const Work& work);

  // ---- User data in the application database (SQLManager+Accounts.cpp, +Attendees, +SyncItems,
  // +NotesMessages). Writes run in one transaction per call; failing statements are not reported.

  // The signed-in user, linked accounts, cards and connections.
  void saveUser(const KTUser& user);
  void updateUser(const KTUser& user);
  std::optional<KTUser> getCurrentUser();
  void clearUserTable(const KTUser& user);
  std::vector<KTAccountProvider> getAccounts();
  void saveAccountProvider(const KTAccountProvider& account);
  void deleteAccountProvider(const KTAccountProvider& account);
  void updateAccountProvider(const KTAccountProvider& account);
  std::vector<KTUserCard> getCardsForUser(const std::string& userId);
  std::optional<KTUserCard> getCardWithIDUserID(const std::string& cardId, const std::string& userId);
  bool doesCardExistForUser(const std::string& cardId, const std::string& userId);
  void updateOrCreateCard(const KTUserCard& card);
  void deleteCard(const KTUserCard& card);
  std::vector<KTUserCard> getPendingCardsWithStatusForUser(int status, const std::string& userId);
  std::optional<KTUserConnection> getUserConnectionWithID(const std::string& userId);
  std::vector<KTUserConnection> getActiveOrInboundUserConnectionRequests();
  std::vector<KTUserConnection> getUserConnectionRequestsWithStatus(int status);
  int getNumberOfInboundConnections();
  void updateOrCreateUserConnections(const std::vector<KTUserConnection>& connections);
  void updateUserConnections(const std::vector<KTUserConnection>& connections);
  void deleteUserConnections(const std::vector<KTUserConnection>& connections);
  void clearUserConnections(const KTUser& user);
  // "card" or "connection"; 0 when there is no such row or the type is neither.
  double getTimestampForTypeObjectIDUserID(std::string_view type, const std::optional<std::string>& objectId,
                                           const std::optional<std::string>& userId);
  // The same steps on a connection the caller opened, inside its transaction.
  static double executeGetTimestampForTypeObjectIDUserIDOpenDB(std::string_view type,
                                                               const std::optional<std::string>& objectId,
                                                               const std::optional<std::string>& userId, Database& db);
  static bool executeDoesCardExistForUserDb(const std::string& cardId, const std::string& userId, Database& db);
  static void executeCardUpdateOrCreateOpenDB(const KTUserCard& card, Database& db);
  static void executeCardCreateOpenDB(const KTUserCard& card, Database& db);
  static void executeCardUpdateOpenDB(const KTUserCard& card, Database& db);
  static void executeCardDeleteOpenDB(const KTUserCard& card, Database& db);
  static void executeDeleteCardOpenDB(const KTUserCard& card, Database& db);
  static void executeUpdateOrCreateConnectionOpenDB(const KTUserConnection& connection, Database& db);
  static void executeDeleteUserConnectionOpenDB(const KTUserConnection& connection, Database& db);

  // The open guide's attendee cache (guidecache.db, attached to the application database for reads).
  void updateAttendees(const std::vector<KTUserConnection>& attendees);
  void deleteAttendees(const std::vector<std::string>& userIds);
  bool isUserAttendingEvent(const std::string& userId);
  int getAttendeeCount();
  std::vector<KTUserConnection> getAttendeesListWithOffsetLimit(int offset, int limit);
  std::vector<KTUserConnection> getAttendeesListWithFilterOffsetLimit(const std::optional<std::string>& filter,
                                                                      int offset, int limit);
  std::vector<KTUserConnection> getAttendeeConnections();
  std::vector<KTUserConnection> getAttendeeConnectionsWithFilter(const std::optional<std::string>& filter);
  std::vector<KTUserConnection> getAttendeeConnectionsWithIDs(const std::vector<std::string>& userIds);
  std::vector<KTUserConnection> getAttendeeConnectionsWithIDsFilter(const std::vector<std::string>& userIds,
                                                                    const std::optional<std::string>& filter);

  // To-do lists and my-schedule items. Saves answer the success of their last statement (true when empty).
  std::shared_ptr<KTTodoList> getTodoListWithID(const std::string& todoListId);
  std::vector<std::shared_ptr<KTTodo>> getTodosFromTodoListWithID(const std::string& todoListId);
  int getMaxTodoRankFromTodoListWithID(const std::string& todoListId);
  std::vector<std::shared_ptr<KTTodo>> getTodosFromPOI(const POI& poi);
  std::vector<std::shared_ptr<KTTodoList>> getTodoListsModifiedSince(int64_t count);
  std::vector<std::shared_ptr<KTTodo>> getTodosFromTodoListWithIDModifiedSince(const std::string& todoListId,
                                                                               int64_t count);
  bool saveTodoLists(const std::vector<std::shared_ptr<KTTodoList>>& lists);
  bool saveTodoListDetails(const std::vector<std::shared_ptr<KTTodoListDetail>>& details);
  bool saveTodos(const std::vector<std::shared_ptr<KTTodo>>& todos);
  bool saveTodoRanks(const std::vector<std::shared_ptr<KTTodoRank>>& ranks);
  bool saveTodoContents(const std::vector<std::shared_ptr<KTTodoContent>>& contents);
  void clearTodos();
  std::vector<std::shared_ptr<KTMyScheduleItem>> getMyScheduleItemsForGuideID(int64_t guideId);
  std::shared_ptr<KTMyScheduleItem> getMyScheduleItemForEventID(int64_t eventId);
  bool saveMyScheduleItems(const std::vector<std::shared_ptr<KTMyScheduleItem>>& items);
  std::vector<std::shared_ptr<KTMyScheduleItem>> getMyScheduleItemsModifiedSince(int64_t count);
  void clearMyScheduleItems();
  // Table and key names must be those of the synchronised records; any other name reads 0.
  int64_t getMaxReceivedVersionFrom(const std::string& table);
  int64_t editedTimestampForObjectIDTableKeyField(const SQLArgument& key, const std::string& table,
                                                  const std::string& keyField);
  int64_t receivedVersionForObjectIDTableKeyField(const SQLArgument& key, const std::string& table,
                                                  const std::string& keyField);

  // The user's connections cached as attending an event, in query order; an event's rows are replaced
  // by its attendingConnections, every event in one transaction.
  std::vector<KTUser> getConnectionsForEventID(int eventId);
  void updateEventConnectionsCacheForEvents(const std::vector<Event>& events);

  // Notes and the organiser's messages.
  void saveNote(const KTNote& note);
  std::vector<KTNote> getNotesForGuideID(int64_t guideId);
  std::optional<KTNote> getNoteForGuideIDObjectTypeObjectID(int64_t guideId, int objectType,
                                                            const std::string& objectId);
  void deleteNote(const KTNote& note);
  void insertMessage(const KTMessage& message);
  void setMessageWithReadStatus(const KTMessage& message, int readStatus);
  std::vector<KTMessage> getMessagesForInbox(const std::string& inboxId);
  std::vector<KTMessage> getUnreadMessagesForInbox(const std::string& inboxId);
  int getUnreadMessageCountForInbox(const std::string& inboxId);
  int64_t getLastMessageFromInbox(const std::string& inboxId);
  void deleteMessagesForGuideID(int64_t guideId);

  // Tracks cache: track id as decimal text -> track; none until first filled.
  std::optional<std::map<std::string, Schedule>> tracksCache() const;
  std::vector<Schedule> getTracks();

  // Guide, venue, options, sponsors, outside applications.
  std::shared_ptr<Guide> getGuide();
  std::optional<Venue> getVenue();
  std::optional<Venue> venueForGuideID(int guideId);
  std::vector<Options> getOptions();
  std::optional<std::string> getTheme() const;
  std::optional<std::string> getThemeDark() const;
  std::vector<Sponsor> getSponsors();
  // {"url", "ios_url", "name"} of the row, each absent when NULL; none without a row.
  std::optional<platform::Value> externalAppForID(int appId);

  // POIs, locations and links.
  std::vector<POI> getPOIsFromLocationID(int locationId);
  // POIs whose "|"-joined categories list holds the id as a whole entry.
  std::vector<POI> getPoisFromCategoryId(int categoryId);
  std::optional<Location> getLocationWithId(int locationId);
  // className is the record type's name ("POI", "Event"); links are stored under its lower-case form.
  std::vector<Location> getLocationsForObjectIdAndClass(int objectId, std::string_view className);
  std::vector<Location> getLocationsForEventIDWithinGuidePID(int eventId, std::string_view productId);
  std::vector<Location_Metadata> getObjectLinksFromLocation(const Location& location);
  bool hasInteractiveMaps();

  // Maps and regions.
  std::vector<Map> getMaps();
  std::vector<Map> getIndoorMaps();
  std::optional<Map> getMapWithId(int mapId);
  std::vector<Map> getMapsFromLocationID(int locationId);
  std::vector<MapRegion> getRegionsWithMapId(int mapId);
  std::optional<MapRegion> getRegionWithLocId(int locationId);

  // Menu items, from the cache.
  std::vector<MenuItem> getMenuItems();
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
  std::vector<Event> getEvents();
  std::vector<Event> getEventsWithTrackId(std::optional<int> trackId);
  std::optional<Event> getEventWithId(int eventId);
  std::optional<Event> getEventWithIdWithinGuideID(int eventId, int guideId);
  std::vector<Event> getEventsOnDateWithTrackIdAndMyAttendingEvents(platform::Date day, std::optional<int> trackId,
                                                                   bool myAttendingEvents);
  std::vector<Event> getAttendingEventsOnDate(platform::Date day);
  std::vector<Event> getEventsFromLocationAfterDate(const Location& location, platform::Date after);
  // The instant whose wall-clock time in the device's zone equals the date's in the display zone.
  platform::Date convertToGuideTimeZone(platform::Date date) const;
  std::vector<platform::Date> getDatesWithTrackId(std::optional<int> trackId);
  std::optional<std::vector<platform::Date>> getDatesForMySchedule();
  std::vector<platform::Date> getDatesWithTrackIdFromTo(std::optional<int> trackId, platform::Date first,
                                                        platform::Date last);
  void updateAttendanceCountCacheForEvents(const std::vector<Event>& events);
  void clearScheduleItemsForEventsRequiringLogin();

  // Searches of the current guide (SQLManager+Search.cpp); none when the database cannot be opened.
  std::optional<std::vector<platform::Value>> ftsSearchWithLimitWithOffset(const std::string& text, int limit,
                                                                           int offset);
  std::optional<std::vector<platform::Value>> mapFTSWithLimitWithOffset(const std::string& text, int limit,
                                                                        int offset);

 private:
  void setGuidePaths(std::string sqlPath, std::optional<std::string> guideCachePath);
  std::shared_ptr<const std::vector<MenuItem>> menuItemsSnapshot() const;
  static std::string currentGuideProductIdentifier();

  mutable std::mutex mutex_;
  std::string sqlPath_;
  std::optional<std::string> guideCachePath_;
  std::string appSQLPath_;
  std::shared_ptr<const std::map<std::string, Schedule>> tracks_;
  std::shared_ptr<const std::vector<MenuItem>> menuItems_;
};

}  // namespace kestroval
