/*
 * Drives the shared SQLManager against guide databases that a builder writes into a temporary
 * sandbox, and checks its paths, caches, lookups and its behaviour while another thread reloads. A
 * test describes its rows on the builder and then calls open(), which writes the file, loads it
 * and makes the result the current guide. Tests that skip open() first alter the written file, try
 * identifiers that must be refused, or load and unload repeatedly. The managers are shared between
 * tests, so the fixture clears the current guide and unloads before and after each one.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <thread>

#include "data/Database.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "data/SQLManager.h"
#include "support/GuideBuilder.h"
#include "support/TempSandbox.h"

namespace kestroval {
namespace {

// Keeps the order of the records, so comparing with a literal list checks a query's sorting as
// well as its rows.
std::vector<int> ids(const auto& records) {
  std::vector<int> out;
  for (const auto& r : records) out.push_back(r.id);
  return out;
}

// A record without a name still takes its place in the result, so the length and the positions
// stay comparable.
std::vector<std::string> names(const auto& records) {
  std::vector<std::string> out;
  for (const auto& r : records) out.push_back(r.name.value_or("(none)"));
  return out;
}

class SQLManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GuideDataManager::sharedGuideDataManager().setCurrentGuide(nullptr);
    sql.unloadGuide();
  }
  // Runs before the fixture's members are destroyed, so the guide is let go while the sandbox
  // folder still exists.
  void TearDown() override {
    GuideDataManager::sharedGuideDataManager().setCurrentGuide(nullptr);
    sql.unloadGuide();
  }
  // The file has to be written before the load reads it. The builder writes to "demo" whatever is
  // passed here, so another identifier would load a folder this call did not fill.
  void open(const std::string& pid = "demo") {
    builder.write();
    sql.initWithGuidePid(pid);
    GuideDataManager::sharedGuideDataManager().setCurrentGuide(sql.getGuide());
  }

  // Members are built in the order of declaration and destroyed in reverse, so the sandbox exists
  // before the builder asks for a place in the documents folder and outlasts it.
  support::TempSandbox sandbox;
  support::GuideBuilder builder = support::GuideBuilder::inDocuments("demo");
  SQLManager& sql = SQLManager::sharedSQLManager();
};

TEST_F(SQLManagerTest, OpeningSetsPathsMigratesAndFillsCaches) {
  // The file is marked with schema version 0, so the tracks and the menu item must come through
  // the load of a file with an old schema.
  builder.schemaVersion(0)
      .track({.id = 3, .name = "Keynotes"})
      .track({.id = 4, .name = "Labs"})
      .menuItem({.name = "Schedule", .url = "kestroval://guide/1/schedule/"});
  open();
  auto folder = sandbox.documents() / "demo";
  EXPECT_EQ(sql.sqlPath(), (folder / "guide.db").string());
  EXPECT_EQ(sql.guideCachePath(), (folder / "guidecache.db").string());
  EXPECT_EQ(sql.pathForResource("a.png"), (folder / "a.png").string());
  auto tracks = sql.tracksCache();
  ASSERT_TRUE(tracks);
  EXPECT_EQ(tracks->size(), 2u);
  // The track cache is keyed by the id written as text: track 3 is found under "3".
  EXPECT_EQ(tracks->at("3").name, "Keynotes");
  EXPECT_EQ(names(*sql.getMenuItems()), (std::vector<std::string>{"Schedule"}));

  sql.unloadGuide();
  EXPECT_EQ(sql.sqlPath(), "");
  EXPECT_EQ(sql.guideCachePath(), std::nullopt);
  EXPECT_TRUE(sql.getMenuItems()->empty()) << "an emptied cache is not refilled on demand";
  // Unloading leaves an empty track map, not a null one; the pointer is checked first because the
  // next line reads through it.
  ASSERT_TRUE(sql.tracksCache());
  EXPECT_TRUE(sql.tracksCache()->empty());
}

TEST_F(SQLManagerTest, TracksWithTheSameIdKeepTheFirstOneRead) {
  builder.track({.id = 1, .name = "Keynotes"});
  builder.write();
  {
    // A service-built file whose track table has no key, so that an id can repeat.
    Database db((sandbox.documents() / "demo" / "guide.db").string());
    // This connection lives in an inner scope and is gone before the manager loads the same file.
    ASSERT_TRUE(db.open(Database::OpenMode::ReadWrite));
    // SQLite cannot take a primary key off an existing table, so the table is dropped and made
    // again without one. The builder's own "Keynotes" row goes with it.
    ASSERT_TRUE(db.executeUpdate("DROP TABLE kestroval_schedule"));
    ASSERT_TRUE(db.executeUpdate(
        "CREATE TABLE kestroval_schedule (id INTEGER, name TEXT, description TEXT, hexValue TEXT, guide_id INTEGER)"));
    // "First" is inserted before "Second", so a plain scan of the table meets it first.
    for (const char* name : {"First", "Second"}) {
      ASSERT_TRUE(db.executeUpdate("INSERT INTO kestroval_schedule (id, name) VALUES (1, ?)", {std::string(name)}));
    }
  }
  sql.initWithGuidePid("demo");  // not open(), which would write the builder's file again
  auto tracks = sql.tracksCache();
  ASSERT_TRUE(tracks);
  // Two rows with id 1 must give one entry. If a later row replaced an earlier one, the size would
  // still be 1 but the name would be "Second".
  ASSERT_EQ(tracks->size(), 1u);
  EXPECT_EQ(tracks->at("1").name, "First");
}

TEST_F(SQLManagerTest, UnsafeProductIdentifierReadsAndWritesNothing) {
  builder.menuItem({.name = "Schedule", .url = "kestroval://guide/1/schedule/"});
  builder.write();
  // Covers an empty text, the two dot names, climbing out of the folder before and after a valid
  // name, an absolute path, a space and a backslash.
  for (const char* pid : {"", ".", "..", "demo/..", "../demo", "/tmp/x", "a b", "demo\\x"}) {
    // Counts the files and folders below the sandbox home, so a folder or database created by the
    // attempt shows up as a difference.
    auto before = std::distance(std::filesystem::recursive_directory_iterator(sandbox.home()),
                                std::filesystem::recursive_directory_iterator());
    sql.initWithGuidePid(pid);
    EXPECT_EQ(sql.sqlPath(), "") << pid;
    EXPECT_EQ(sql.guideCachePath(), std::nullopt) << pid;
    EXPECT_EQ(sql.getGuide(), nullptr) << pid;
    // The demo guide on disk does hold a menu item, so an empty list shows that the refused
    // identifier did not load it.
    EXPECT_TRUE(sql.getMenuItems()->empty()) << pid;
    EXPECT_TRUE(sql.getLocationsForEventIDWithinGuidePID(1, pid).empty()) << pid;
    EXPECT_EQ(SQLManager::guidePathWithProductIdentifierDbFileName(pid, "guide.db"), std::nullopt) << pid;
    auto after = std::distance(std::filesystem::recursive_directory_iterator(sandbox.home()),
                               std::filesystem::recursive_directory_iterator());
    EXPECT_EQ(before, after) << pid << ": nothing may be written";
  }
  // The file name is checked as well as the identifier: a valid "demo" does not excuse a name that
  // climbs out of the guide's folder.
  EXPECT_EQ(SQLManager::guidePathWithProductIdentifierDbFileName("demo", "../app.db"), std::nullopt);
}

TEST_F(SQLManagerTest, NoCurrentGuideCreatesNoStrayDatabase) {
  // A separate instance rather than the shared one, so no guide has ever been loaded into it. The
  // application database path must be known even then.
  SQLManager fresh;
  EXPECT_EQ(fresh.sqlPath(), "");
  EXPECT_EQ(fresh.appSQLPath(), (sandbox.documents() / "app.db").string());
  EXPECT_EQ(fresh.getGuide(), nullptr);
  EXPECT_TRUE(fresh.getMaps().empty());
  EXPECT_TRUE(fresh.getIndoorMaps().empty());
  EXPECT_FALSE(fresh.hasInteractiveMaps());

  // An installed folder whose database is missing: opening and reading it leave the folder as it was.
  std::filesystem::create_directories(sandbox.documents() / "empty");
  sql.initWithGuidePid("empty");
  EXPECT_EQ(sql.getGuide(), nullptr);
  EXPECT_TRUE(sql.getOptions().empty());
  // SQLite can create a missing file when it opens it, so a folder that is still empty shows that
  // neither the load nor the read did so.
  EXPECT_TRUE(std::filesystem::is_empty(sandbox.documents() / "empty"));
}

TEST_F(SQLManagerTest, PoisOfACategoryMatchWholeIdsInTheList) {
  // The category lists are chosen so that a search for the digit alone would go wrong: 10 and 21
  // both contain a 1, yet category 1 must not find POI 2.
  builder.poi({.id = 1, .name = "only 1", .categories = {1}})
      .poi({.id = 2, .name = "10 and 21", .categories = {10, 21}})
      .poi({.id = 3, .name = "5 and 1", .categories = {5, 1}})
      .poi({.id = 4, .name = "2, 1 and 7", .categories = {2, 1, 7}})
      .poi({.id = 5, .name = "none"});
  open();
  // Category 1 is found standing alone, last and in the middle of a list (POIs 1, 3 and 4), and
  // category 2 is found in first place. Category 0 must not match the POI that has no categories.
  struct Case {
    int category;
    std::vector<int> pois;
  } cases[] = {{1, {1, 3, 4}}, {10, {2}}, {21, {2}}, {2, {4}}, {7, {4}}, {0, {}}, {99, {}}};
  for (const auto& c : cases) {
    EXPECT_EQ(ids(sql.getPoisFromCategoryId(c.category)), c.pois) << c.category;
  }
}

TEST_F(SQLManagerTest, LocationsLinksAndMaps) {
  builder.location({.id = 1, .name = "Hall", .mapRef = "7", .locType = "kt-interactive"})
      .location({.id = 2, .name = "Park", .longitude = "1", .latitude = "2", .locType = "gmaps"})
      .poi({.id = 10, .name = "b", .locations = {1}})
      .poi({.id = 11, .name = "a", .locations = {1}})
      .poi({.id = 12, .name = "B", .locations = {1, 2}})
      .event({.id = 20, .locations = {2}})
      .map({.id = 7, .name = "Ground", .rank = "2", .locations = {1}})
      .map({.id = 8, .name = "Upper", .rank = "1"})
      .mapRegion({.location_id = 1, .map_id = 7, .relative_x = "0.25"})
      .locationLink({.loc_id = 1, .obj_type = "link", .name = "Site", .url = "kestroval://guide/1/web/"})
      .locationLink({.loc_id = 1, .obj_type = "link", .name = "Empty", .url = ""})
      .locationLink({.loc_id = 1, .obj_type = "link", .name = "Null", .url = std::nullopt});
  open();
  auto hall = sql.getLocationWithId(1);
  ASSERT_TRUE(hall);
  EXPECT_EQ(names(hall->getPois()), (std::vector<std::string>{"B", "a", "b"})) << "plain comparison: upper case first";
  EXPECT_EQ(ids(hall->getMaps()), (std::vector<int>{7}));
  // Hall has three links; those with an empty or a null url are left out.
  EXPECT_EQ(names(hall->getObjectLinks()), (std::vector<std::string>{"Site"}));
  EXPECT_EQ(ids(sql.getLocationsForObjectIdAndClass(12, POI::className)), (std::vector<int>{1, 2}));
  EXPECT_EQ(ids(sql.getLocationsForObjectIdAndClass(20, "Event")), (std::vector<int>{2}));
  EXPECT_EQ(ids(sql.getLocationsForEventIDWithinGuidePID(20, "demo")), (std::vector<int>{2}));
  EXPECT_TRUE(sql.hasInteractiveMaps());
  // Ordered by rank, not by id: map 8 has rank 1 and comes before map 7 with rank 2.
  EXPECT_EQ(ids(sql.getMaps()), (std::vector<int>{8, 7}));
  EXPECT_EQ(ids(sql.getIndoorMaps()), (std::vector<int>{8, 7}));
  EXPECT_EQ(sql.getMapWithId(7)->KTURL(), "kestroval://guide/1/map/?id=7");
  EXPECT_EQ(sql.getMapWithId(99), std::nullopt);
  EXPECT_EQ(ids(sql.getRegionsWithMapId(7)), (std::vector<int>{1}));
  EXPECT_EQ(sql.getRegionWithLocId(1)->relative_x, "0.25");
  EXPECT_EQ(sql.getRegionWithLocId(2), std::nullopt);
}

TEST_F(SQLManagerTest, VenueSponsorsAndOutsideApplications) {
  builder.guide({.id = 5})
      .venue({.guide_id = 9, .name = "Other"})
      .venue({.name = "Main"})
      .sponsor({.url = "https://example.invalid", .weight = "3"})
      .externalApp({.id = 4, .url = "https://example.invalid/app", .iOS_url = std::nullopt, .name = "App"});
  open();
  // Without a guide id the first venue row is taken, even though it names guide 9 while the open
  // guide is 5.
  EXPECT_EQ(sql.getVenue()->name, "Other");
  EXPECT_EQ(sql.venueForGuideID(5)->name, "Main");
  EXPECT_EQ(sql.getSponsors().at(0).weight, "3");
  // The null iOS_url is left out of the value altogether, not carried as an empty entry.
  EXPECT_EQ(sql.externalAppForID(4), (platform::Value{{"url", "https://example.invalid/app"}, {"name", "App"}}));
  EXPECT_EQ(sql.externalAppForID(5), std::nullopt);
}

TEST_F(SQLManagerTest, MenuLookups) {
  builder.menuItem({.id = 1, .name = "Folder", .url = "kestroval://guide/1/folder/"})
      .menuItem({.id = 2, .name = "In folder", .parent_id = "1", .url = "kestroval://guide/1/pois/?category=4"})
      .menuItem({.id = 3, .name = "No parent", .parent_id = std::nullopt, .url = "kestroval://guide/1/pois/"})
      .menuItem({.id = 4, .name = "All POIs", .url = "kestroval://guide/1/pois/?sort=name"})
      .menuItem({.id = 5, .name = "Cat 4 again", .url = "kestroval://guide/1/pois/?category=4"})
      .menuItem({.id = 6, .name = "Inbox", .purpose = "Messages", .url = "kestroval://guide/1/messages/?i=77"})
      .menuItem({.id = 7, .name = "Inbox without id", .purpose = "Messages", .url = "kestroval://guide/1/messages/"})
      .menuItem({.id = 8, .name = "Track 9", .url = "kestroval://guide/1/schedule/?track=9"})
      .menuItem({.id = 9, .name = "All schedule", .url = "kestroval://guide/1/schedule/"})
      .menuItem({.id = 10, .name = "Alerts", .url = "kestroval://guide/1/calendar/?filterMode=has_alert"})
      .menuItem({.id = 11, .name = "Calendar", .url = "kestroval://guide/1/calendar/"})
      .menuItem({.id = 12, .name = "Exhibitors", .url = "kestroval://guide/1/exhibitors/?category=2"})
      .menuItem({.id = 13, .name = "Web page", .url = "kestroval://guide/1/web/?category=3"});
  open();
  // Item 3 has a null parent and appears in neither this list nor the next: asking with no parent
  // finds the items that keep the builder's default parent.
  EXPECT_EQ(ids(sql.menuItemsWithParent(std::nullopt)), (std::vector<int>{1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
  EXPECT_EQ(ids(sql.menuItemsWithParent("1")), (std::vector<int>{2}));
  // Item 7 has the same purpose as item 6 but no "i" parameter in its url, so it adds no inbox id,
  // not even an empty one.
  EXPECT_EQ(sql.messagesInboxIDs(), (std::vector<std::string>{"77"}));

  // The ids to look for and the id of the menu item expected, or nothing. Category 4 is in items 2
  // and 5, and the earlier one wins. "allPois" finds item 3, whose url has no parameters. Category
  // 2 is found in an exhibitors url, but category 3 is not found in the web page's.
  struct Case {
    std::vector<std::string> ids;
    std::optional<int> item;
  } poiCases[] = {{{"4"}, 2},  {{"allPois"}, 3},        {{"8", "4"}, 2}, {{"8"}, std::nullopt},
                  {{}, std::nullopt}, {{"2"}, 12}, {{"3"}, std::nullopt}};
  for (const auto& c : poiCases) {
    auto item = sql.menuItemForPOICategoryWithIDs(c.ids);
    EXPECT_EQ(item ? std::optional<int>(item->id) : std::nullopt, c.item);
  }
  // An unmatched track falls back to an item: track 3 has none of its own and gets item 11, the
  // calendar without a filter, not 9 or 10. An empty list of ids gets no fallback.
  Case trackCases[] = {{{"9"}, 8}, {{"3", "9"}, 8}, {{"3"}, 11}, {{}, std::nullopt}};
  for (const auto& c : trackCases) {
    auto item = sql.menuItemForScheduleTrackWithIDs(c.ids);
    EXPECT_EQ(item ? std::optional<int>(item->id) : std::nullopt, c.item);
  }
}

TEST_F(SQLManagerTest, ReadersSeeWholeCachesWhileAnotherThreadReloads) {
  for (int i = 0; i < 30; ++i) {
    builder.track({.name = "Track"}).menuItem({.name = "Item", .url = "kestroval://guide/1/schedule/?track=1"});
  }
  // The file is written once, before the thread starts, so the two threads share the manager but
  // do not race over the builder.
  builder.write();
  std::atomic<bool> done = false;
  std::thread loader([&] {
    for (int i = 0; i < 20; ++i) {
      sql.initWithGuidePid("demo");
      sql.unloadGuide();
    }
    done = true;
  });
  // The checks in this loop are EXPECT, which carries on after a failure. An ASSERT would return
  // before the join, and destroying a thread that is still joinable ends the program.
  while (!done) {
    auto items = sql.getMenuItems();
    // Either no items or all 30: a count in between would mean that a reader saw a cache while it
    // was being filled.
    EXPECT_TRUE(items->empty() || items->size() == 30u);
    for (const auto& item : sql.menuItemsWithParent(std::nullopt)) EXPECT_EQ(item.track(), "1");
    auto tracks = sql.tracksCache();
    EXPECT_TRUE(!tracks || tracks->empty() || tracks->size() == 30u);
    auto path = sql.sqlPath();
    EXPECT_TRUE(path.empty() || path == builder.databasePath().string());
  }
  loader.join();
}

}  // namespace
}  // namespace kestroval
