#pragma once
// Writes a realistic guide.db (every table the application reads, the full-text "search" table as FTS4)
// from a few lines of C++. Every row has sensible defaults so that a test states only what matters:
//
//   support::GuideBuilder b = support::GuideBuilder::inDocuments("demo");
//   b.guide({.name = "Demo"}).track({.id = 7, .name = "Keynotes"})
//    .event({.id = 1, .name = "Opening", .tracks = {7}})
//    .poi({.id = 5, .name = "Booth", .categories = {2, 3}, .locations = {9}})
//    .menuItem({.name = "Schedule", .url = "kestroval://guide/1/schedule/"})
//    .option("allowRating", "1");
//   b.write();
//
// A text field left as std::nullopt is written as NULL. Ids left at 0 are numbered from 1 per table.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace support {

using Text = std::optional<std::string>;

struct GuideRow {
  int id = 1;
  std::string productIdentifier = "demo";
  Text name = "Demo Guide";
  Text description = "A guide for tests";
  Text image = "cover.png";
  Text icon = "icon.png";
  Text url = "https://example.invalid/guide";
  int rank = 0;
  Text bundleVersion = "1";
  Text updateDate = "2014-04-01 12:00:00";
  Text startDate = "2014-05-01 09:00:00";
  Text endDate = "2014-05-03 18:00:00";
  Text timezone = "America/Los_Angeles";
  Text shortName = "Demo";
};

struct TrackRow {
  int id = 0;
  Text name = "Track";
  Text description;
  Text hexValue = "#336699";
};

struct EventRow {
  int id = 0;
  Text name = "Event";
  Text description;
  Text image;
  int import_id = 0;
  Text startTime = "2014-05-01 09:00:00";
  Text endTime = "2014-05-01 10:00:00";
  Text deleted = "0";
  Text last_updated = "2014-04-01 12:00:00";
  Text rank = "0";
  std::vector<int> tracks;     // written as "|"-joined text and as join rows
  std::vector<int> locations;  // written as location link rows
  Text links;
  int allday = 0;
  int allowRating = 0;
  int addToSchedule = 1;
  std::optional<int> max_capacity = -1;
  std::optional<int> registered_attendees = -1;
  std::optional<int> waitlist = 0;
  std::optional<int> require_login = 0;
};

struct PoiCategoryRow {
  int id = 0;
  Text name = "Category";
  Text description;
  Text image;
};

struct PoiRow {
  int id = 0;
  Text name = "POI";
  Text description;
  Text image;
  Text label;
  std::vector<int> categories;  // written as "|"-joined text and as join rows
  std::vector<int> locations;   // written as location link rows
  Text allowRating = "0";
  Text addToDo = "0";
  Text links;
  Text thumbnail;
  Text link_image;
  Text subimage;
  Text import_id;
  Text deleted = "0";
  Text last_updated = "2014-04-01 12:00:00";
  Text rank = "0";
};

struct LocationRow {
  int id = 0;
  Text name = "Hall A";
  Text description;
  Text image;
  Text import_id;
  Text mapRef;
  Text longitude;
  Text latitude;
  Text venue_id;
  Text locType = "kt-interactive";
  Text deleted = "0";
  Text last_updated;
};

// A row of "kestroval_location_metadata": an object at a location, or a link of the location.
struct LocationLinkRow {
  int id = 0;
  int loc_id = 0;
  int obj_id = 0;
  Text obj_type = "poi";
  Text name;
  Text url;
};

struct MapRow {
  int id = 0;
  Text name = "Floor plan";
  Text description;
  Text image = "floor.png";
  Text import_id;
  Text rank = "0";
  Text mapType = "image";
  Text source;
  Text deleted = "0";
  Text last_updated;
  std::optional<int> levels_of_details;
  std::optional<int> tile_size;
  std::optional<int> width;
  std::optional<int> height;
  std::vector<int> locations;  // written as location link rows with obj_type "map"
};

struct MapRegionRow {
  int id = 0;
  int location_id = 0;
  int map_id = 0;
  Text relative_x = "0";
  Text relative_y = "0";
  Text relative_width = "0.1";
  Text relative_height = "0.1";
};

struct VenueRow {
  int id = 0;
  std::optional<int> guide_id;  // the guide's id when unset
  Text name = "Convention Center";
  Text description;
  Text image;
  Text street = "1 Main St";
  Text city = "San Francisco";
  Text state = "CA";
  Text zipcode = "94103";
  Text longitude = "-122.40";
  Text latitude = "37.78";
  Text zoom = "15";
  Text last_updated;
};

struct SponsorRow {
  int id = 0;
  Text image = "sponsor.png";
  Text import_id;
  Text url;
  Text weight = "1";
  Text deleted = "0";
  Text last_updated;
};

struct MenuItemRow {
  int id = 0;
  Text name = "Item";
  Text image = "icons/schedule";
  Text parent_id = "";  // the empty text is the top level
  Text purpose;
  Text url;
  Text rank;  // the item's position when unset
  Text last_updated;
};

struct ExternalAppRow {
  int id = 0;
  Text url;
  Text iOS_url;
  Text name;
};

// One full-text entry with its plain columns.
struct SearchRow {
  Text category;
  Text track;
  Text content;
  Text title;
  Text label;
  Text startTime;
  Text endTime;
  Text catOrTrack;
  int obj_id = 0;
  Text mapRef;
  Text type = "poi";
  int allday = 0;
};

class GuideBuilder {
 public:
  // Writes <folder>/guide.db (and other files) into the folder.
  explicit GuideBuilder(std::filesystem::path folder);
  // The folder of an installed guide: Documents/<productId>; the guide row takes that identifier.
  static GuideBuilder inDocuments(const std::string& productId);

  GuideBuilder& guide(GuideRow row);
  GuideBuilder& track(TrackRow row);
  GuideBuilder& event(EventRow row);
  GuideBuilder& poiCategory(PoiCategoryRow row);
  GuideBuilder& poi(PoiRow row);
  GuideBuilder& location(LocationRow row);
  GuideBuilder& locationLink(LocationLinkRow row);
  GuideBuilder& map(MapRow row);
  GuideBuilder& mapRegion(MapRegionRow row);
  GuideBuilder& venue(VenueRow row);
  GuideBuilder& sponsor(SponsorRow row);
  GuideBuilder& menuItem(MenuItemRow row);
  GuideBuilder& externalApp(ExternalAppRow row);
  GuideBuilder& searchEntry(SearchRow row);
  // A row of "kestroval_options"; std::nullopt writes a NULL value.
  GuideBuilder& option(const std::string& key, Text value);

  // The shape of a file from an older service: without the columns that the guide migration adds.
  GuideBuilder& withoutMigratedColumns();
  // Writes "schema_info" holding this version (none: no "schema_info" table, as the service ships it).
  GuideBuilder& schemaVersion(std::optional<int> version);
  // Leaves out the automatic search entries made for events and POIs.
  GuideBuilder& withoutSearchIndex();
  // No thumbnail column on "kestroval_poi" (older files).
  GuideBuilder& withoutThumbnailColumn();

  // Writes guide.db, replacing an existing one, inside one transaction.
  void write();
  // A file in the guide folder (sub-folders are made).
  void writeFile(const std::string& relativePath, const std::string& contents);
  // manifest.json listing the files under "files".
  void writeManifest(const std::vector<std::string>& files);

  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path databasePath() const { return folder_ / "guide.db"; }
  int guideId() const { return guide_.id; }

 private:
  int nextId(const char* table, int id);
  template <class Row>
  GuideBuilder& add(std::vector<Row>& rows, const char* table, Row row) {
    row.id = nextId(table, row.id);
    rows.push_back(std::move(row));
    return *this;
  }

  std::filesystem::path folder_;
  GuideRow guide_;
  std::vector<TrackRow> tracks_;
  std::vector<EventRow> events_;
  std::vector<PoiCategoryRow> categories_;
  std::vector<PoiRow> pois_;
  std::vector<LocationRow> locations_;
  std::vector<LocationLinkRow> links_;
  std::vector<MapRow> maps_;
  std::vector<MapRegionRow> regions_;
  std::vector<VenueRow> venues_;
  std::vector<SponsorRow> sponsors_;
  std::vector<MenuItemRow> menuItems_;
  std::vector<ExternalAppRow> externalApps_;
  std::vector<SearchRow> searchRows_;
  std::vector<std::pair<std::string, Text>> options_;
  std::map<std::string, int> lastIds_;
  bool migratedColumns_ = true;
  bool searchIndex_ = true;
  bool thumbnailColumn_ = true;
  std::optional<int> schemaVersion_;
};

}  // namespace support
