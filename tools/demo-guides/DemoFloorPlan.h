#pragma once
// The floor plan of a demo guide without tiled maps: one picture (1024 x 768 pixels, shown at its size)
// of the venue's floor with its four session rooms in a row, the lobby, registration, a café, a garden
// terrace and the entrance, and the rooms' places as fractions of the picture for the map's regions.
#include <filesystem>
#include <string>
#include <vector>

namespace demoguides {

struct DemoFloorRoom {
  double x, y, width, height;  // fractions of the picture
};

struct DemoFloorPlan {
  static constexpr int kWidth = 1024;
  static constexpr int kHeight = 768;
  // Where room r (from 0) lies on the plan.
  static DemoFloorRoom room(int r);
};

// Draws the plan with the venue's name and the rooms' names; throws std::runtime_error when it cannot write.
void writeDemoFloorPlan(const std::filesystem::path& path, const std::string& venueName, const std::vector<std::string>& rooms);

}  // namespace demoguides
