/*
 * Checks what guide records make of the rows, options and files of a guide, above all when values
 * are null, empty, malformed or missing. Most tests describe a guide through the builder, have
 * open() write it to the sandbox and load it through SQLManager, and then question the resulting
 * Guide or its places; others build a record straight from a few values. Rows have to be added
 * before open(), because that is when they are written. The current guide, the loaded database and
 * the resource folder are shared by the whole process, so the fixtures reset them around each
 * test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "data/Database.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "data/MapAttributesDatabase.h"
#include "data/MapRegion.h"
#include "data/MenuItem.h"
#include "data/POI.h"
#include "data/ResultSet.h"
#include "data/SQLManager.h"
#include "support/GuideBuilder.h"
#include "support/OddThingAtPlace.h"
#include "support/ScratchFolder.h"
#include "platform/foundation/Sandbox.h"
#include "support/TempSandbox.h"

namespace kestroval {
namespace {

class RecordTest : public ::testing::Test {
 protected:
  // The data manager outlives each test, so a guide left current by an earlier one has to be
  // dropped before anything is read.
  void SetUp() override { GuideDataManager::sharedGuideDataManager().setCurrentGuide(nullptr); }
  // Runs before the members are destroyed, so the guide is unloaded while the sandbox still
  // exists.
  void TearDown() override {
    GuideDataManager::sharedGuideDataManager().setCurrentGuide(nullptr);
    SQLManager::sharedSQLManager().unloadGuide();
  }
  // Writes the guide and opens it as the current guide.
  std::shared_ptr<Guide> open() {
    // The order matters: the database must be on disk before it is loaded, and loaded before
    // getGuide can return its record. Calling open() again after assigning a new builder replaces
    // the loaded guide.
    builder.write();
    auto& sql = SQLManager::sharedSQLManager();
    // The identifier must match the folder name given to the builder, or the guide just written
    // would not be the one loaded.
    sql.initWithGuidePid("demo");
    auto guide = sql.getGuide();
    GuideDataManager::sharedGuideDataManager().setCurrentGuide(guide);
    return guide;
  }

  // Members are built in the order they are declared. The sandbox has to come first because the
  // builder asks for a folder inside its documents.
  support::TempSandbox sandbox;
  support::GuideBuilder builder = support::GuideBuilder::inDocuments("demo");
};

// Null and empty text are kept apart. The null name is left out of the dictionary and reads as
// nullopt, while the empty label stays as an empty string.
TEST_F(RecordTest, NullTextIsLeftOutAndNullIntegerReadsZero) {
  builder.poi({.id = 5, .name = std::nullopt, .label = "", .addToDo = std::nullopt});
  builder.write();
  Database db(builder.databasePath().string());
  ASSERT_TRUE(db.open());
  auto rows = db.executeQuery("SELECT *, NULL AS extra FROM kestroval_poi");
  ASSERT_TRUE(rows) << db.lastErrorMessage();
  ASSERT_TRUE(rows->next()) << rows->errorMessage();
  platform::Value info = POI::dictionaryFromResultSet(*rows);
  EXPECT_FALSE(info.contains("name"));
  EXPECT_EQ(info["label"], "");
  EXPECT_EQ(info["id"], 5);
  POI poi = POI::modelFromResultSet(*rows);
  EXPECT_EQ(poi.name, std::nullopt);
  EXPECT_EQ(poi.label, std::string());
  // A null addToDo counts as switched off.
  EXPECT_FALSE(poi.enabledTodo());

  // The mapper needs only a result row, not the real table, and puts up with columns the query
  // does not have. The null id becomes 0. The null relative_x stays absent in the field, yet
  // xFloat() turns it into 0.0.
  auto regions = db.executeQuery("SELECT NULL AS id, NULL AS relative_x");
  ASSERT_TRUE(regions && regions->next());
  MapRegion region = MapRegion::modelFromResultSet(*regions);
  EXPECT_EQ(region.id, 0);
  EXPECT_EQ(region.relative_x, std::nullopt);
  EXPECT_EQ(region.xFloat(), 0.0);
}

TEST_F(RecordTest, GuideFieldsAndDatesInTheGuideZone) {
  builder.guide({.id = 42, .name = "Expo", .rank = 3, .startDate = "2014-05-01 09:00:00",
                 .endDate = "not a date", .timezone = "America/Los_Angeles"});
  auto guide = open();
  ASSERT_TRUE(guide);
  EXPECT_EQ(guide->guideId(), 42);
  EXPECT_EQ(guide->guideIDString(), "42");
  EXPECT_EQ(guide->rank, 3);
  EXPECT_EQ(guide->productIdentifier, "demo");
  ASSERT_TRUE(guide->guidetimezone());
  EXPECT_EQ(guide->guidetimezone()->name(), "America/Los_Angeles");
  // The zone is kept between asks, yet follows a new name (an unknown one gives none).
  guide->timezone = "Asia/Tokyo";
  ASSERT_TRUE(guide->guidetimezone());
  EXPECT_EQ(guide->guidetimezone()->name(), "Asia/Tokyo");
  guide->timezone = "Nowhere/Atlantis";
  EXPECT_EQ(guide->guidetimezone(), std::nullopt);
  guide->timezone = "America/Los_Angeles";
  ASSERT_TRUE(guide->startDate);
  // Los Angeles is seven hours behind UTC on that day, so 09:00 there is 16:00 UTC.
  EXPECT_DOUBLE_EQ(guide->startDate->timeIntervalSince1970(), 1398960000.0);  // 2014-05-01 16:00:00 UTC
  // Text that is no date leaves the field empty; no default date takes its place.
  EXPECT_EQ(guide->endDate, std::nullopt);

  Guide unknownZone(platform::Value{{"timezone", "Nowhere/Atlantis"}, {"startDate", "2014-05-01 09:00:00"}});
  EXPECT_EQ(unknownZone.guidetimezone(), std::nullopt);
  // The device zone is set for the whole process. It is reset right after the record is built and
  // before the checks, so a failed assertion cannot leave it changed for later tests.
  platform::TimeZone::setLocalTimeZone(*platform::TimeZone::timeZoneWithName("Europe/Berlin"));
  Guide deviceZone(platform::Value{{"timezone", "Nowhere/Atlantis"}, {"startDate", "2014-05-01 09:00:00"}});
  platform::TimeZone::resetLocalTimeZone();
  ASSERT_TRUE(deviceZone.startDate.has_value());
  // With an unknown zone name the dates fall back to the device zone. Berlin is two hours ahead of
  // UTC on that day, so 09:00 becomes 07:00 UTC. The value holds after the reset because it was
  // worked out when the record was built.
  EXPECT_DOUBLE_EQ(deviceZone.startDate->timeIntervalSince1970(), 1398927600.0);  // 07:00 UTC
}

TEST_F(RecordTest, GuidePreviewAndResourcePaths) {
  // The identifier has to end in "_preview". "expo_preview2" fails because of the last character,
  // while "_preview" with nothing in front still counts.
  struct Case {
    const char* pid;
    bool preview;
  } cases[] = {{"expo_preview", true}, {"expo_preview2", false}, {"_preview", true}, {"expo", false}};
  for (const auto& c : cases) {
    Guide g(platform::Value{{"productIdentifier", c.pid}});
    EXPECT_EQ(g.isGuidePreview(), c.preview) << c.pid;
  }
  // Taken as a folder name, ".." would mean the parent of the documents folder, so even a harmless
  // file name gets no path.
  Guide unsafe(platform::Value{{"productIdentifier", ".."}});
  EXPECT_EQ(unsafe.pathForResource("guide.db"), std::nullopt);
  Guide safe(platform::Value{{"productIdentifier", "expo"}});
  EXPECT_EQ(safe.pathForResource("a.png"), (sandbox.documents() / "expo" / "a.png").string());
  EXPECT_EQ(safe.pathForResource("img/a.png"), (sandbox.documents() / "expo" / "img" / "a.png").string());
  // Names from links and manifests never leave the guide's folder.
  const std::string outside[] = {"../app.db", "img/../../app.db", "/etc/passwd", "", ".", std::string("a\0b", 3)};
  // "img/../../app.db" goes down one level and up two, so it ends beside the guide folder. An
  // absolute path would replace the folder when the two are joined. The name with a null byte is
  // built with its length, since a plain literal would stop after "a".
  for (const auto& name : outside) EXPECT_EQ(safe.pathForResource(name), std::nullopt) << name;
  // An empty image name reads as no image, not as an empty string.
  Guide noImage(platform::Value{{"image", ""}});
  EXPECT_EQ(noImage.imageStr(), std::nullopt);
}

TEST_F(RecordTest, OptionTextsReadAsFlagsNumbersAndLists) {
  // Flag and number are read from the same text by different rules. "YES" is on but has the number
  // 0. "12abc" gives its leading digits, 12, and is on, while "abc12" gives 0 and is off. Spaces
  // in front are skipped, a sign is accepted, and any number other than 0 is on, "-2" included.
  struct Case {
    const char* value;
    bool flag;
    int number;
  } cases[] = {{"1", true, 1},      {"YES", true, 0},   {"true", true, 0},   {"  yes", true, 0},
               {"0", false, 0},     {"no", false, 0},   {"false", false, 0}, {"", false, 0},
               {"007", true, 7},    {"-2", true, -2},   {"+0", false, 0},    {"12abc", true, 12},
               {"abc12", false, 0}, {" 42 ", true, 42}};
  for (const auto& c : cases) {
    // A new builder drops the options of the case before. Without it they would pile up in the
    // database.
    builder = support::GuideBuilder::inDocuments("demo");
    // The same text is stored under two options, one read back as a flag and the other as a
    // number.
    builder.option("allowRating", c.value).option("minAppVersion-iOS", c.value);
    auto guide = open();
    ASSERT_TRUE(guide);
    EXPECT_EQ(guide->optionsAllowRating(), c.flag) << '"' << c.value << '"';
    EXPECT_EQ(guide->isRatingEnabled(), c.flag) << '"' << c.value << '"';
    EXPECT_EQ(guide->optionsMinAppVersion(), c.number) << '"' << c.value << '"';
  }
}

TEST_F(RecordTest, OptionsLaterRowWinsNullRemovesAndAbsentReadsEmpty) {
  // The rows are applied in order. "sharing" is 1 and then 0, so it ends up off, and the null that
  // follows "allowNotes" takes the key out altogether.
  builder.option("sharing", "1")
      .option("sharing", "0")
      .option("allowNotes", "1")
      .option("allowNotes", std::nullopt)
      .option("allowedDomains", "example.com, news.example.org")
      .option("twitterHash", "#expo #demo")
      .option("theme-title-logo", "logo.png");
  auto guide = open();
  ASSERT_TRUE(guide);
  EXPECT_FALSE(guide->optionsSharing());
  EXPECT_FALSE(guide->optionsAllowNotes());
  EXPECT_FALSE(guide->getOptions().contains("allowNotes"));
  // The list is cut at the commas and nothing is trimmed, so the second domain keeps its leading
  // space.
  EXPECT_EQ(guide->optionsAllowedDomains(), (std::vector<std::string>{"example.com", " news.example.org"}));
  EXPECT_EQ(guide->optionsTwitterHashes(), "#expo #demo");
  EXPECT_EQ(guide->theme(), "logo.png");
  // The manager and the record each offer the theme and must agree on it.
  EXPECT_EQ(SQLManager::sharedSQLManager().getTheme(), "logo.png");
  // What an absent option gives depends on its type: nullopt for text, false for a flag, 0 for a
  // number.
  EXPECT_EQ(guide->themeDark(), std::nullopt);
  EXPECT_FALSE(guide->optionsAllowPush());
  EXPECT_EQ(guide->optionsMinAppVersion(), 0);
}

TEST_F(RecordTest, OptionsAreReadOncePerRecord) {
  builder.option("allowPush", "1");
  auto guide = open();
  ASSERT_TRUE(guide->optionsAllowPush());
  // One ask comes before the file is removed and one after. The second answer must not depend on
  // the database still being at its path.
  std::filesystem::remove(builder.databasePath());
  EXPECT_TRUE(guide->optionsAllowPush());
}

TEST_F(RecordTest, RegionHighlightDefaultParsedOrNoneForBadText) {
  // A missing option and an unreadable one differ: the first gives the default color, the second
  // gives none. "F0F0F" has five digits and "#XYZ" is not hexadecimal. Components run from 0 to 1,
  // so 50 becomes 50 / 255, about 0.196.
  struct Case {
    std::optional<std::string> value;
    std::optional<platform::HexColor> expected;
  } cases[] = {
      {std::nullopt, platform::HexColor{50 / 255.0, 59 / 255.0, 65 / 255.0, 1.0}},
      {"#FF0000", platform::HexColor{1, 0, 0, 1}},
      {"F0F0F", std::nullopt},
      {"#XYZ", std::nullopt},
  };
  for (const auto& c : cases) {
    builder = support::GuideBuilder::inDocuments("demo");
    if (c.value) builder.option("mapRegionColor", *c.value);
    auto guide = open();
    EXPECT_EQ(guide->optionsRegionHighlight(), c.expected) << c.value.value_or("(absent)");
  }
}

TEST_F(RecordTest, VenueLocationButton) {
  // The coordinates are stored as text and turned into numbers on reading, which is why the
  // latitude is compared with a tolerance below.
  builder.venue({.name = "", .longitude = "-122.4", .latitude = "37.78"});
  auto guide = open();
  ASSERT_TRUE(guide->venue());
  EXPECT_TRUE(guide->hasMap());
  auto locations = guide->getLocations();
  // Presence and size are checked together before the first element is used.
  ASSERT_TRUE(locations && locations->size() == 1);
  // A venue with coordinates yields one location with the map reference "gmaps". Its empty name is
  // passed on as it is.
  EXPECT_EQ((*locations)[0].mapRef, "gmaps");
  EXPECT_EQ((*locations)[0].name, "");
  EXPECT_NEAR(guide->venue()->longlat().latitude, 37.78, 1e-5);
  EXPECT_EQ(guide->venue()->addressString(), "1 Main St, San Francisco, CA 94103");

  // Without a venue row there is no list at all: getLocations() gives nullopt, not an empty
  // vector.
  builder = support::GuideBuilder::inDocuments("demo");
  auto bare = open();
  EXPECT_EQ(bare->venue(), std::nullopt);
  EXPECT_FALSE(bare->hasMap());
  EXPECT_EQ(bare->getLocations(), std::nullopt);
}

TEST_F(RecordTest, BundleValidationVerdicts) {
  // Verdict 0 means every listed file is there, and 1 that some other listed file, such as an
  // image, is missing. Verdict 2 means the bundle cannot be used: no manifest, guide.db not listed
  // or not present, or a listed guidecache.db missing. A listed path that leaves the folder counts
  // as a missing file, so it gives 1.
  struct Case {
    const char* name;
    std::vector<std::string> listed;
    std::vector<std::string> present;
    bool manifest;
    int verdict;
  } cases[] = {
      {"complete", {"guide.db", "images/a.png"}, {"guide.db", "images/a.png"}, true, 0},
      {"image missing", {"guide.db", "images/a.png"}, {"guide.db"}, true, 1},
      {"cache db missing", {"guide.db", "guidecache.db", "a.png"}, {"guide.db"}, true, 2},
      {"no guide.db listed", {"a.png"}, {"a.png", "guide.db"}, true, 2},
      {"empty files", {}, {"guide.db"}, true, 2},
      {"guide.db missing", {"guide.db"}, {}, true, 2},
      {"no manifest", {}, {"guide.db"}, false, 2},
      {"path outside folder", {"guide.db", "../other/a.png"}, {"guide.db"}, true, 1},
  };
  for (const auto& c : cases) {
    // Files from the case before must go. If images/a.png stayed behind from "complete", the case
    // "image missing" would give 0 instead of 1.
    std::filesystem::remove_all(sandbox.documents() / "demo");
    builder = support::GuideBuilder::inDocuments("demo");
    for (const auto& file : c.present) builder.writeFile(file, "x");
    if (c.manifest) builder.writeManifest(c.listed);
    EXPECT_EQ(Guide::validateGuideBundleWithProductID("demo"), c.verdict) << c.name;
  }
  // The last case left guide.db in place and gave 1, so the 2 expected now can only come from the
  // broken manifest.
  builder.writeFile("manifest.json", "{not json");
  EXPECT_EQ(Guide::validateGuideBundleWithProductID("demo"), 2);
  // Identifiers that are not a plain folder name get the same verdict as a bundle that cannot be
  // used.
  EXPECT_EQ(Guide::validateGuideBundleWithProductID(".."), 2);
  EXPECT_EQ(Guide::validateGuideBundleWithProductID("a/b"), 2);
}

// The manifest is read as a guide is listed and opened: anything but a plain file of the user's at its
// place (a named pipe would stall the main thread, a link to /dev/zero fill memory) is kept aside, and the
// guide reads as one whose bundle must come again.
TEST_F(RecordTest, AManifestThatIsNoPlainFileIsKeptAsideAndTheBundleIsMissing) {
  support::ScratchFolder elsewhere;
  const auto outside = elsewhere.path() / "manifest.json";
  // This manifest is valid and lists only guide.db, which each round puts in the guide folder. If
  // it were read through a link, the verdict would be 0, so the expected 2 shows that it was not.
  std::ofstream(outside) << R"({"files": {"guide.db": {}}})";
  for (const auto& odd : support::OddThingAtPlace::allButASecondName()) {
    SCOPED_TRACE(odd.name);
    // Each round starts from an empty folder, so nothing set aside in the round before can satisfy
    // the check.
    std::filesystem::remove_all(sandbox.documents() / "demo");
    builder = support::GuideBuilder::inDocuments("demo");
    builder.writeFile("guide.db", "x");
    const auto place = sandbox.documents() / "demo" / "manifest.json";
    odd.putAt(place, outside);
    EXPECT_EQ(Guide::validateGuideBundleWithProductID("demo"), 2);
    EXPECT_TRUE(odd.isSetAside(place));
  }
  // Only the thing standing in the manifest's place may be moved. The file it might lead to has to
  // keep its content.
  EXPECT_EQ(support::textOfFile(outside), R"({"files": {"guide.db": {}}})");
}

TEST_F(RecordTest, MenuItemLinkTypesAndParameters) {
  // The type is the path segment after the guide id, and the parameters follow the first "?". A
  // part without "=" is dropped, "a=b=c" keeps only "b", and percent codes are not decoded. A
  // second "?" ends the value, so "category=3?x=1" gives "3". Of two equal keys the later one
  // wins. With no segment before the "?", the query text itself becomes the type.
  struct Case {
    const char* url;
    std::optional<std::string> type;
    std::map<std::string, std::string> params;
  } cases[] = {
      {"kestroval://guide/42/schedule/?track=7&filterMode=has_alert", "schedule",
       {{"track", "7"}, {"filterMode", "has_alert"}}},
      {"kestroval://guide/42/folder/", "folder", {}},
      {"kestroval://guide/42/pois/?flag&a=b=c", "pois", {{"a", "b"}}},
      {"kestroval://guide/42/web/?u=%20x", "web", {{"u", "%20x"}}},
      {"kestroval://guide/42/pois/?category=3?x=1", "pois", {{"category", "3"}}},
      {"kestroval://guide/42/?a=1&a=2", "?a=1&a=2", {{"a", "2"}}},
      {"kestroval://guide", std::nullopt, {}},
  };
  for (const auto& c : cases) {
    MenuItem item(platform::Value{{"url", c.url}});
    EXPECT_EQ(item.menuType(), c.type) << c.url;
    EXPECT_EQ(item.params(), c.params) << c.url;
  }
  MenuItem folder(platform::Value{{"url", "kestroval://guide/42/folder/"}});
  EXPECT_TRUE(folder.isFolder());
  // track() and category() look up the parameter of the same name and give nullopt when the link
  // does not carry it.
  MenuItem schedule(platform::Value{{"url", "kestroval://guide/42/schedule/?track=7"}});
  EXPECT_EQ(schedule.track(), "7");
  EXPECT_EQ(schedule.category(), std::nullopt);
  EXPECT_EQ(MenuItem().menuType(), std::nullopt);
}

TEST_F(RecordTest, RegionScalesToTheImage) {
  // A region is stored as fractions of the image, written as text. On an image 2000 wide and 1000
  // high, 0.25 and 0.5 put the corner at 500, 500, and 0.1 by 0.2 makes it 200 by 200.
  MapRegion region(platform::Value{{"relative_x", "0.25"}, {"relative_y", "0.5"}, {"relative_width", "0.1"},
                                   {"relative_height", "0.2"}});
  auto r = region.rect();
  EXPECT_NEAR(r.x * 2000, 500, 1e-3);
  EXPECT_NEAR(r.y * 1000, 500, 1e-3);
  EXPECT_NEAR(r.width * 2000, 200, 1e-3);
  EXPECT_NEAR(r.height * 1000, 200, 1e-3);
  // Text that is no number and fields that are absent all read as zero, so the result equals an
  // empty rectangle.
  MapRegion partial(platform::Value{{"relative_x", "abc"}});
  EXPECT_EQ(partial.rect(), MapRegion::Rect{});
}

TEST_F(RecordTest, MapTilingAttributes) {
  // Only map 1 can be tiled. The others lack the number of levels, have zero levels or have a tile
  // size of zero, and each of these must give no attributes at all instead of a partly filled set.
  builder.map({.id = 1, .levels_of_details = 4, .tile_size = 256, .width = 4000, .height = 3000})
      .map({.id = 2, .levels_of_details = std::nullopt, .tile_size = 256})
      .map({.id = 3, .levels_of_details = 0, .tile_size = 256})
      .map({.id = 4, .levels_of_details = 3, .tile_size = 0});
  builder.write();
  auto path = builder.databasePath().string();
  EXPECT_EQ(MapAttributesDatabase::attributesForMapWithIDInDatabaseWithPath(1, path), (MapAttributes{4, 256, 4000, 3000}));
  for (int id : {2, 3, 4, 99}) {
    EXPECT_EQ(MapAttributesDatabase::attributesForMapWithIDInDatabaseWithPath(id, path), std::nullopt) << id;
  }
  // A database file that does not exist is treated like a map without attributes.
  EXPECT_EQ(MapAttributesDatabase::attributesForMapWithIDInDatabaseWithPath(1, path + ".missing"), std::nullopt);

  support::GuideBuilder old(sandbox.documents() / "old");
  // This database is written without the migrated columns, so the lookup has to cope with a table
  // that lacks them and answer nullopt.
  old.withoutMigratedColumns().map({.id = 1});
  old.write();
  EXPECT_EQ(MapAttributesDatabase::attributesForMapWithIDInDatabaseWithPath(1, old.databasePath().string()), std::nullopt);
}

TEST_F(RecordTest, LocationKinds) {
  // An outdoor map needs the type "gmaps" and both coordinates, so an empty longitude is enough to
  // rule it out. "kt-interactive" needs no coordinates, and "other" is neither kind even with
  // both. hasMap() is true when either kind applies.
  struct Case {
    const char* locType;
    const char* latitude;
    const char* longitude;
    bool outdoor;
    bool interactive;
  } cases[] = {{"gmaps", "37.78", "-122.4", true, false},
               {"gmaps", "37.78", "", false, false},
               {"kt-interactive", "", "", false, true},
               {"other", "1", "2", false, false}};
  for (const auto& c : cases) {
    Location l(platform::Value{{"locType", c.locType}, {"latitude", c.latitude}, {"longitude", c.longitude}});
    EXPECT_EQ(l.isOutdoorMap(), c.outdoor) << c.locType << " " << c.longitude;
    EXPECT_EQ(l.isInteractiveMap(), c.interactive) << c.locType;
    EXPECT_EQ(l.hasMap(), c.outdoor || c.interactive);
  }
}

TEST_F(RecordTest, PoiFlagsLinksAndLocations) {
  // Only the first place is tied to location 9, so the search by location must leave the second
  // one out. The guide id 42 is needed because it becomes part of the place's URL.
  builder.guide({.id = 42})
      .location({.id = 9, .name = "Hall B", .mapRef = "3"})
      .poi({.id = 5, .name = "Booth", .locations = {9}, .allowRating = "1", .addToDo = "0"})
      .poi({.id = 6, .name = "Cafe"});
  open();
  auto pois = SQLManager::sharedSQLManager().getPOIsFromLocationID(9);
  ASSERT_EQ(pois.size(), 1u);
  const POI& poi = pois[0];
  EXPECT_TRUE(poi.enabledRating());
  EXPECT_FALSE(poi.enabledTodo());
  EXPECT_EQ(poi.KTURL(), "kestroval://guide/42/poi/?id=5");
  EXPECT_EQ(poi.taskObjectURL(), poi.KTURL());
  // The order of these three checks matters. hasMap() does not load the locations itself; asking
  // for mapRef() does, and only then does hasMap() answer true.
  EXPECT_FALSE(poi.hasMap()) << "nothing loaded yet";
  EXPECT_EQ(poi.mapRef(), "3");
  EXPECT_TRUE(poi.hasMap());
  EXPECT_EQ(poi.getLocation()->name, "Hall B");

  // This record is built from an id alone. Its locations are looked up in the open guide, which
  // has none for place 6.
  POI alone(platform::Value{{"id", 6}});
  EXPECT_TRUE(alone.locations().empty());
  EXPECT_EQ(alone.getLocation(), std::nullopt);
  EXPECT_EQ(alone.mapRef(), std::nullopt);
}

}  // namespace
}  // namespace kestroval

namespace kestroval {
namespace {

// Share texts and location titles take their wording and settings from the bundle resources.
class GuideTextsTest : public RecordTest {
 protected:
  // Each format starts with its own short prefix, such as "T:" or "T0:", so a result shows which
  // string was used and in what order its gaps were filled.
  void SetUp() override {
    RecordTest::SetUp();
    auto resources = sandbox.home() / "resources";
    std::filesystem::create_directories(resources);
    std::ofstream(resources / "KTAPI.strings") << R"("NO_LOCATION" = "nowhere";
"MAP_IT" = "map";
"MULTIPLE_LOCATIONS" = "many";
"TWITTER_SHARE_MSG_SHORT" = "T:%@|%@|%@";
"SMS_SHARE_MSG" = "S:%@|%@|%@";
"EMAIL_SHARE_SUBJECT" = "ES:%@|%@";
"EMAIL_SHARE_MSG" = "E:%@|%@|%@";
"TWITTER_SHARE_MSG_SHORT_NO_LINK" = "T0:%@|%@";
"SMS_SHARE_MSG_NO_LINK" = "S0:%@|%@";
"EMAIL_SHARE_MSG_NO_LINK" = "E0:%@|%@";
)";
    std::ofstream(resources / "Info.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>KTAppShareName</key><string>App</string>
<key>KTMobileSiteHost</key><string>m.example.invalid</string>
</dict></plist>
)";
    // Switched only after both files are complete. The streams are temporaries, so each file is
    // closed at the end of its statement.
    platform::Sandbox::setResources(resources);
  }
  void TearDown() override {
    // The old folder is put back first, while the sandbox still exists, and then the base fixture
    // unloads the guide.
    platform::Sandbox::setResources(original_);
    RecordTest::TearDown();
  }
  // Read when the fixture is built, before SetUp changes the setting, so it holds the folder that
  // was in use before the test.
  std::filesystem::path original_ = platform::Sandbox::resources();
};

TEST_F(GuideTextsTest, ShareTextsFillTheirFormatsInOrder) {
  builder.guide({.id = 42, .name = "Expo"});
  auto guide = open();
  // The address is put together from the host in Info.plist and the guide id.
  EXPECT_EQ(guide->getShareURLString(), "https://m.example.invalid/guide/42/");
  EXPECT_EQ(guide->getTwitterShareText(), "T:App|Expo|https://m.example.invalid/guide/42/");
  EXPECT_EQ(guide->getSMSShareText(), "S:App|Expo|https://m.example.invalid/guide/42/");
  EXPECT_EQ(guide->getGenericShareText(), guide->getSMSShareText());
  // The subject takes the guide name first and the app name second, the reverse of the other
  // texts.
  EXPECT_EQ(guide->getEmailShareSubject(), "ES:Expo|App");
  EXPECT_EQ(guide->getEmailShareText(), "E:App|Expo|https://m.example.invalid/guide/42/");
  EXPECT_EQ(guide->getShareContentType(), "Guide");
  EXPECT_EQ(guide->getShareContentId(), "42");
}

// A build that names no mobile site has no address to share: the texts go without one.
TEST_F(GuideTextsTest, WithoutAMobileSiteHostTheTextsLeaveTheAddressOut) {
  auto resources = sandbox.home() / "no-host";
  std::filesystem::create_directories(resources);
  // resources() still names the fixture's folder here, so the copy has to be made before the
  // setting is switched below.
  std::filesystem::copy_file(platform::Sandbox::resources() / "KTAPI.strings", resources / "KTAPI.strings");
  std::ofstream(resources / "Info.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>KTAppShareName</key><string>App</string>
<key>KTMobileSiteHost</key><string></string>
</dict></plist>
)";
  platform::Sandbox::setResources(resources);
  builder.guide({.id = 42, .name = "Expo & Co"});
  auto guide = open();
  EXPECT_EQ(guide->getShareURLString(), "");
  EXPECT_EQ(guide->getTwitterShareText(), "T0:App|Expo & Co");
  EXPECT_EQ(guide->getSMSShareText(), "S0:App|Expo & Co");
  // The mail text escapes the ampersand in the guide name, while the subject and the short texts
  // leave it as it is.
  EXPECT_EQ(guide->getEmailShareText(), "E0:App|Expo &amp; Co");
  EXPECT_EQ(guide->getEmailShareSubject(), "ES:Expo & Co|App");
}

TEST_F(GuideTextsTest, LocationTitles) {
  // The four places cover the possible outcomes: one named location gives its name, one without a
  // name gives the "map" wording, two give "many", and none gives "nowhere".
  builder.venue({.name = ""})
      .location({.id = 1, .name = "Hall"})
      .location({.id = 2, .name = ""})
      .poi({.id = 1, .locations = {1}})
      .poi({.id = 2, .locations = {2}})
      .poi({.id = 3, .locations = {1, 2}})
      .poi({.id = 4});
  auto guide = open();
  EXPECT_EQ(guide->getLocationTitleString(), "map");
  const char* expected[] = {"Hall", "map", "many", "nowhere"};
  for (int id = 1; id <= 4; ++id) {
    // The record has only its id, so its locations come from the guide opened above. Ids start at
    // 1, hence the shift by one into the table.
    POI poi(platform::Value{{"id", id}});
    EXPECT_EQ(poi.getLocationTitleString(), expected[id - 1]) << id;
  }
  builder = support::GuideBuilder::inDocuments("demo");
  // The new builder has no venue, so the guide's own title changes from "map" to "nowhere".
  EXPECT_EQ(open()->getLocationTitleString(), "nowhere");
}

}  // namespace
}  // namespace kestroval
