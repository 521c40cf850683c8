#pragma once
// The indoor maps of the demo's showcase guide: an exhibition hall drawn as a floor plan and cut into a
// tile pyramid (4096 × 3072 pixels at full resolution, 256-pixel tiles, five levels of detail), and a
// small floor of meeting rooms as one picture; regions over both for the rooms, booths, a lounge with
// several things in it, overlapping desks and the stairs between the floors. The places, POIs and the
// two maps go into the guide's database; the pictures are written into its folder.
#include <filesystem>
#include <string>
#include <vector>

namespace support {
class GuideBuilder;
}

namespace demoguides {

struct IndoorMapsPlan {
  static constexpr int kHallWidth = 4096;
  static constexpr int kHallHeight = 3072;
  static constexpr int kTileSize = 256;
  static constexpr int kLevels = 5;
  // The rooms the sessions are held in, by location id 1 to 4: the first in the hall, the others upstairs.
  static constexpr int kMainHallLocation = 1;
  // Exhibitor e (from 0) has its booth at this location id + e.
  static constexpr int kFirstBoothLocation = 11;
};

// Adds the maps, their regions and places, and the POIs of the lounge and desks (ids from firstPoiId in
// category servicesCategory); writes the pictures into folder and appends their names to files.
void addDemoIndoorMaps(support::GuideBuilder& builder, const std::filesystem::path& folder,
                       const std::vector<std::string>& rooms, int firstPoiId, int servicesCategory,
                       std::vector<std::string>& files);

}  // namespace demoguides
