#pragma once
// The outdoor side of the demo's showcase guide: the venue on Delta's harbour front, outdoor places
// for a few POIs and events (a category and a track with places), a KML document of the festival
// grounds (the venue's outline with its courtyard, the route from the ferry, styled points and a ground
// overlay), and the raster tile set of the area that the demo service
// serves to the outdoor map.
#include <filesystem>
#include <string>
#include <vector>

#include "guide-builder/GuideBuilder.h"

namespace demoguides {

struct OutdoorMapsPlan {
  static constexpr double kVenueLatitude = 49.0888;
  static constexpr double kVenueLongitude = -123.0811;
  static constexpr int kVenueZoom = 16;
  // The area the tiles cover, and their zoom levels.
  static constexpr double kNorth = 49.0990;
  static constexpr double kSouth = 49.0790;
  static constexpr double kWest = -123.0990;
  static constexpr double kEast = -123.0640;
  static constexpr int kMinZoom = 12;
  static constexpr int kMaxZoom = 17;
  static constexpr int kFirstLocation = 201;
  static constexpr int kFirstEvent = 901;
  static constexpr const char* kKmlFile = "festival-grounds.kml";
};

// The venue row of the showcase guide, on the waterfront.
support::VenueRow demoOutdoorVenue(const std::string& name, const std::string& street, const std::string& city,
                                   const std::string& state, const std::string& zip);
// Outdoor places, the POIs at them (ids from firstPoiId, in category outdoorCategory), two events on
// the first track, and the KML document with its overlay picture (written into folder, named in files).
void addDemoOutdoorPlaces(support::GuideBuilder& builder, const std::filesystem::path& folder, int firstPoiId,
                          int outdoorCategory, const std::string& firstDay, std::vector<std::string>& files);
// The tile pyramid "<folder>/<z>/<x>/<y>.png" of the area; the same bytes on every run. folder and the
// folders in it are made below folder's parent, never through a link.
void writeDemoTiles(const std::filesystem::path& folder);

}  // namespace demoguides
