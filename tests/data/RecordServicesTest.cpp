// Records reaching the application database, the guide folder and the ratings service.
#include <nlohmann/json.hpp>
#include <variant>

#include "GuideTestFixture.h"
#include "data/AppDatabase.h"
#include "data/Event.h"
#include "data/Guide.h"
#include "data/KTTodo.h"
#include "data/KTUserConnection.h"
#include "data/Location_Metadata.h"
#include "data/Map.h"
#include "data/PoiStore.h"
#include "data/PoiStoreManager.h"
#include "data/SQLManager.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/Image.h"
#include "support/ManualClockFixture.h"

namespace kestroval {
// Only handed on by the data layer; a test stands in for the service client's types.
class KTServiceRequest {
 public:
  int objectId = 0;
};
// Nothing in it is read. The ratings test only checks whether the weak pointer handed on can still
// be locked.
struct KTQueuedRequestDelegate {};
}  // namespace kestroval

namespace {

using kestroval::Event;
using kestroval::SQLManager;

// The helpers supply what several tests share: the one SQLManager, square PNG files of a chosen
// size, and connection records that differ only in id and first name.
class RecordServicesTest : public testing_support::GuideTest {
 protected:
  // Each call returns the same shared manager, so what it reads depends on the guide opened last,
  // not on the place it is called from.
  SQLManager& sql() { return SQLManager::sharedSQLManager(); }
  // The return type has to be void because ASSERT_TRUE returns from the function it stands in. A
  // failed write therefore ends only this helper, and the calling test goes on. Tests pick
  // different sides so that an image's width tells which file was loaded.
  static void writeImage(const std::filesystem::path& path, int side) {
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(platform::Image(side, side, std::vector<uint32_t>(side * side, 0xff336699)).writePNG(path));
  }
  // The avatar is given without a scheme, so person("u1", "Ann") holds "//img/u1.jpg".
  static kestroval::KTUserConnection person(const std::string& id, const std::string& first) {
    return kestroval::KTUserConnection(
        {{"user", {{"user_id", id}, {"firstName", first}, {"lastName", "Doe"}, {"avatar", "//img/" + id + ".jpg"}}},
         {"state", 1}});
  }
};

TEST_F(RecordServicesTest, AttendingConnectionsAreCachedPerEventAndReadWithTheEvent) {
  ASSERT_TRUE(kestroval::AppDatabase::prepare());
  auto b = support::installedGuide("expo", 1, "Expo");
  b.event({.id = 1}).event({.id = 2});
  b.write();
  open("expo", 1);
  // These rows must be stored because the users attached to the events below carry nothing but a
  // user_id. The first name expected later can only come from here.
  sql().updateOrCreateUserConnections({person("u1", "Ann"), person("u2", "Bob")});

  Event first, second;
  first.id = 1;
  auto user = [](const char* id) { return kestroval::KTUser(platform::Value{{"user_id", id}}); };
  first.attendingConnections = {user("u2"), user("u1")};
  second.id = 2;
  second.attendingConnections = {user("u1")};
  sql().updateEventConnectionsCacheForEvents({first, second});

  auto users = sql().getConnectionsForEventID(1);
  ASSERT_EQ(users.size(), 2u);
  // The ids are compared as a set because no order is promised: they were attached as u2, u1. Ann
  // is picked out by id below for the same reason.
  std::set<std::string> ids{users[0].userID, users[1].userID};
  EXPECT_EQ(ids, (std::set<std::string>{"u1", "u2"}));
  auto ann = users[0].userID == "u1" ? users[0] : users[1];
  EXPECT_EQ(ann.firstName, "Ann");
  // The avatar went in as "//img/u1.jpg" and reads back with "https:" put in front.
  EXPECT_EQ(ann.profileImageURL, "https://img/u1.jpg");

  // The event row mapper brings the cached users along.
  auto read = sql().getEventWithId(2);
  ASSERT_TRUE(read.has_value());
  ASSERT_EQ(read->attendingConnections.size(), 1u);
  EXPECT_EQ(read->attendingConnections[0].userID, "u1");
  EXPECT_EQ(read->attendingConnections[0].firstName, "Ann");

  // Writing again replaces an event's rows; an event without connections keeps none.
  second.attendingConnections.clear();
  sql().updateEventConnectionsCacheForEvents({second});
  EXPECT_TRUE(sql().getConnectionsForEventID(2).empty());
  // Event 1 was not in the list just written, so its two rows stay. Only the events passed in are
  // replaced, not the whole cache.
  EXPECT_EQ(sql().getConnectionsForEventID(1).size(), 2u);
}

// Event ids repeat from one guide to another: each guide's event 1 has its own cached connections.
TEST_F(RecordServicesTest, AnotherGuidesEventOfTheSameIdHasItsOwnCachedConnections) {
  ASSERT_TRUE(kestroval::AppDatabase::prepare());
  // Both guides hold an event with id 1. Only the product identifier and the guide id set them
  // apart.
  for (auto [pid, id] : {std::pair{"expo", 1}, std::pair{"fair", 2}}) {
    auto b = support::installedGuide(pid, id, pid);
    b.event({.id = 1});
    b.write();
  }
  open("expo", 1);
  sql().updateOrCreateUserConnections({person("u1", "Ann")});
  Event keynote;
  keynote.id = 1;
  keynote.attendingConnections = {kestroval::KTUser(platform::Value{{"user_id", "u1"}})};
  ASSERT_TRUE(sql().updateEventConnectionsCacheForEvents({keynote}));

  open("fair", 2);
  // Event 1 of "expo" has just been given u1. A cache keyed by the event id alone would return
  // that user here too.
  EXPECT_TRUE(sql().getConnectionsForEventID(1).empty());
  EXPECT_TRUE(sql().getEventWithId(1)->attendingConnections.empty());
  keynote.attendingConnections.clear();
  // The list is now empty, so this write clears event 1 for "fair" only. Clearing by event id
  // alone would also remove the row of "expo", and the size check after reopening it would fail.
  ASSERT_TRUE(sql().updateEventConnectionsCacheForEvents({keynote}));

  open("expo", 1);
  ASSERT_EQ(sql().getConnectionsForEventID(1).size(), 1u);
  EXPECT_EQ(sql().getEventWithId(1)->attendingConnections.size(), 1u);
}

// AppDatabase::prepare is left out on purpose. Reading an event must then give an empty connection
// list instead of failing, and must not create app.db as a side effect.
TEST_F(RecordServicesTest, EventsReadWithoutAnApplicationDatabaseHaveNoConnections) {
  auto b = support::installedGuide("expo", 1, "Expo");
  b.event({.id = 1});
  b.write();
  open("expo", 1);
  auto read = sql().getEventWithId(1);
  ASSERT_TRUE(read.has_value());
  EXPECT_TRUE(read->attendingConnections.empty());
  EXPECT_FALSE(std::filesystem::exists(sandbox.documents() / "app.db"));
}

TEST_F(RecordServicesTest, RatingsGoToTheServiceOfTheirKind) {
  auto& services = kestroval::NeighbourServices::shared();
  std::vector<std::string> asked;
  // Builds a callback that logs the kind, the id and whether the delegate is still alive. A guide
  // with id 7 and a live delegate gives "guide:7+"; an empty or expired delegate ends the entry
  // with "-".
  auto requester = [&](const char* kind) {
    return [&asked, kind](int id, std::weak_ptr<kestroval::KTQueuedRequestDelegate> delegate) {
      asked.push_back(std::string(kind) + ":" + std::to_string(id) + (delegate.lock() ? "+" : "-"));
      auto request = std::make_shared<kestroval::KTServiceRequest>();
      request->objectId = id;
      return request;
    };
  };
  // The callbacks receive only a weak pointer, so this shared pointer has to live through the
  // calls below, or their entries would end in "-".
  auto delegate = std::make_shared<kestroval::KTQueuedRequestDelegate>();
  kestroval::Guide guide(platform::Value{{"id", 7}});
  Event event;
  event.id = 8;
  kestroval::POI poi;
  poi.id = 9;

  // No ratings service installed: nothing is queued.
  EXPECT_EQ(guide.getRatings(delegate), nullptr);
  EXPECT_EQ(event.getRatings(delegate), nullptr);
  EXPECT_EQ(poi.getRatings(delegate), nullptr);

  // The callbacks are set only now because the null checks above need them unset. Each kind of
  // record has its own callback, and the ids 7, 8 and 9 all differ, so a call that went to the
  // wrong one would show.
  services.getRatingsForGuideIdAndResponseDelegate = requester("guide");
  services.getRatingsForEventIdAndResponseDelegate = requester("event");
  services.getRatingsForPoiIdAndResponseDelegate = requester("poi");
  EXPECT_EQ(guide.getRatings(delegate)->objectId, 7);
  EXPECT_EQ(event.getRatings(delegate)->objectId, 8);
  // An empty delegate does not stop the request: the callback still runs, fails to lock the
  // pointer and logs "poi:9-".
  EXPECT_EQ(poi.getRatings({})->objectId, 9);
  // Comparing the whole list also shows that each callback ran once and that the three earlier
  // calls logged nothing.
  EXPECT_EQ(asked, (std::vector<std::string>{"guide:7+", "event:8+", "poi:9-"}));
}

TEST_F(RecordServicesTest, GuideCoverImageComesFromTheGuideFolderOnly) {
  writeImage(sandbox.documents() / "expo" / "cover.png", 4);
  // This file really exists one level above the guide folder. A null result for "../outside.png"
  // therefore means the name was refused, not that the file was absent.
  writeImage(sandbox.documents() / "outside.png", 4);
  struct Case {
    const char* name;
    platform::Value row;
    bool found;
  };
  const Case cases[] = {
      {"present", {{"productIdentifier", "expo"}, {"image", "cover.png"}}, true},
      {"missing file", {{"productIdentifier", "expo"}, {"image", "gone.png"}}, false},
      {"empty name", {{"productIdentifier", "expo"}, {"image", ""}}, false},
      {"no name", {{"productIdentifier", "expo"}}, false},
      {"name leaving the folder", {{"productIdentifier", "expo"}, {"image", "../outside.png"}}, false},
      {"unsafe identifier", {{"productIdentifier", ".."}, {"image", "outside.png"}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The guide is built from the row alone and never opened, so productIdentifier is all that
    // leads to its folder.
    kestroval::Guide guide(c.row);
    auto image = guide.coverImage();
    EXPECT_EQ(image != nullptr, c.found);
    if (image) {
      EXPECT_EQ(image->pixelWidth(), 4);
    }
  }
}

TEST_F(RecordServicesTest, PoiTodosAreReadAnewOnEveryCall) {
  ASSERT_TRUE(kestroval::AppDatabase::prepare());
  auto b = support::installedGuide("expo", 1, "Expo");
  b.poi({.id = 5, .addToDo = "1"}).poi({.id = 6, .addToDo = "1"});
  b.write();
  open("expo", 1);
  // One copy of the record is kept to the end of the test. Its answers can change only if every
  // call looks the to-dos up again.
  auto poi = *kestroval::PoiStoreManager::sharedManager().getPoiWithId(5);
  EXPECT_FALSE(poi.hasKTTodos());
  // The item belongs to the place through attachment_url, which holds the place's own KTURL.
  auto item = kestroval::KTTodo::initWithInfo(platform::Value{
      {"todo_list_id", "1"}, {"rank", {{"rank", 1}}}, {"content", {{"title", "Visit"}, {"attachment_url", poi.KTURL()}}}});
  item->saveFromClientNewObject();
  ASSERT_EQ(poi.KTTodos().size(), 1u);
  EXPECT_TRUE(poi.hasKTTodos());
  // Place 6 also allows to-dos but has a different URL, so the saved item must not show up there.
  EXPECT_FALSE(kestroval::PoiStoreManager::sharedManager().getPoiWithId(6)->hasKTTodos());
  poi.KTTodos()[0]->deleteTodoItem();
  EXPECT_FALSE(poi.hasKTTodos());
}

TEST_F(RecordServicesTest, LinkedObjectsOfAPlaceInTheirOrder) {
  // The clock stands at 12:00. The event from 09:00 to 10:00 is over, the two from 11:00 to 13:00
  // are running, and the one at 15:00 is still to come.
  support::ManualClockFixture clock(at("2014-05-01 12:00:00").timeIntervalSince1970());
  auto b = support::installedGuide("expo", 1, "Expo");
  b.location({.id = 1, .name = "Hall A"});
  // The names run against the ids, so "a" before "b" in the result cannot be plain id order. The
  // third place has no location and must stay out.
  b.poi({.id = 1, .name = "b", .locations = {1}}).poi({.id = 2, .name = "a", .locations = {1}});
  b.poi({.id = 3, .name = "elsewhere"});
  b.event({.id = 1, .name = "past", .startTime = "2014-05-01 09:00:00", .endTime = "2014-05-01 10:00:00", .locations = {1}});
  b.event({.id = 2, .name = "later", .startTime = "2014-05-01 15:00:00", .endTime = "2014-05-01 16:00:00", .locations = {1}});
  b.event({.id = 3, .name = "now", .startTime = "2014-05-01 11:00:00", .endTime = "2014-05-01 13:00:00", .locations = {1}});
  b.event({.id = 4, .name = "also now", .startTime = "2014-05-01 11:00:00", .endTime = "2014-05-01 13:00:00", .locations = {1}});
  b.map({.id = 1, .name = "Floor", .locations = {1}});
  // This link points at no stored record. Its own name and address are what is shown, and it comes
  // back as Location_Metadata.
  b.locationLink({.loc_id = 1, .obj_id = 0, .obj_type = "link", .name = "Website", .url = "https://example.invalid"});
  b.write();
  open("expo", 1);
  auto place = *sql().getLocationWithId(1);

  std::vector<std::string> events;
  for (const auto& e : place.getEventsAfterNow()) events.push_back(*e.name);
  // Running events count as after now. The two that start at 11:00 come out by name, so id 4
  // stands before id 3, and the finished event is dropped.
  EXPECT_EQ(events, (std::vector<std::string>{"also now", "now", "later"}));

  std::vector<std::string> names;
  for (const auto& object : place.getLinkedObjects()) {
    // The generic lambda must compile for each type the variant can hold, so all of them need an
    // optional name.
    names.push_back(std::visit([](const auto& record) { return record.name.value_or(""); }, object));
  }
  // The kinds come in a fixed order: places, events, maps, then links. The events keep the order
  // checked above.
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "also now", "now", "later", "Floor", "Website"}));
  EXPECT_TRUE(std::holds_alternative<kestroval::POI>(place.getLinkedObjects().front()));
  EXPECT_TRUE(std::holds_alternative<kestroval::Location_Metadata>(place.getLinkedObjects().back()));
}

TEST_F(RecordServicesTest, PoiThumbnailsFromTheGuideFolder) {
  writeImage(sandbox.documents() / "expo" / "thumb.png", 3);
  writeImage(sandbox.home() / "secret.png", 3);
  auto b = support::installedGuide("expo", 1, "Expo");
  b.poi({.id = 1, .thumbnail = "thumb.png"}).poi({.id = 2, .thumbnail = "gone.png"}).poi({.id = 3, .thumbnail = ""});
  b.poi({.id = 4}).poi({.id = 5, .thumbnail = "../../secret.png"});
  b.write();
  using kestroval::PoiStore;
  // Only place 1 names a file that exists in the folder. The others name a missing file, an empty
  // name, no name at all and a path that climbs out, and 99 has no row.
  const std::pair<int, bool> cases[] = {{1, true}, {2, false}, {3, false}, {4, false}, {5, false}, {99, false}};
  for (auto [id, found] : cases) {
    SCOPED_TRACE(id);
    EXPECT_EQ(PoiStore::thumbnailImageForPoiWithIDInGuideWithProductIdentifier(id, "expo") != nullptr, found);
  }
  // Looking up by id gives null when there is no image, while the lookup by file name further down
  // falls back to a placeholder.
  EXPECT_EQ(PoiStore::thumbnailImageForPoiWithIDInGuideWithProductIdentifier(1, "nope"), nullptr);
  EXPECT_EQ(PoiStore::thumbnailImageForPoiWithIDInGuideWithProductIdentifier(1, ".."), nullptr);

  // A file that cannot be loaded gives the application's placeholder.
  const auto resources = platform::Sandbox::resources();
  // The resource folder is a setting for the whole process, which is why the old value is saved
  // first and put back at the end.
  platform::Sandbox::setResources(sandbox.home() / "resources");
  writeImage(sandbox.home() / "resources" / "photo-placeholder.png", 2);
  // The width tells which file came back: 3 is the thumbnail, 2 the placeholder, and -1 stands for
  // no image at all.
  auto width = [](const std::shared_ptr<platform::Image>& image) { return image ? image->pixelWidth() : -1; };
  EXPECT_EQ(width(PoiStore::thumbnailImageNamedInGuideWithProductIdentifier("thumb.png", "expo")), 3);
  EXPECT_EQ(width(PoiStore::thumbnailImageNamedInGuideWithProductIdentifier("gone.png", "expo")), 2);
  EXPECT_EQ(width(PoiStore::thumbnailImageNamedInGuideWithProductIdentifier("../../secret.png", "expo")), 2);
  platform::Sandbox::setResources(resources);
}

}  // namespace
