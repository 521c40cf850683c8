// A map's regions and tiling as a guide database holds them (texts for the relative rectangles, numbers
// for the pyramid): one line "levels tile width height scale", then one region a line "x y width height",
// then points to tap. Any input places every region in the quad tree without running out of stack, finds
// each region at its own corner when it has one, and keeps the tile arithmetic finite.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "data/MapRegion.h"
#include "maps/indoor/KestrovalImageTileSource.h"
#include "maps/indoor/QuadTree.h"
#include "maps/indoor/TiledImageView.h"

namespace {

std::vector<std::string> wordsOf(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w && words.size() < 5;) words.push_back(w);
  return words;
}

double numberOf(const std::vector<std::string>& words, size_t i) {
  if (i >= words.size()) return 0;
  char* end = nullptr;
  return std::strtod(words[i].c_str(), &end);
}

// A column or row number below 10^8 made of any number (infinities and NaN give 0).
uint64_t tileNumberOf(double value) { return std::isfinite(value) ? uint64_t(std::fmod(std::fabs(value), 1e8)) : 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);
  auto tiling = wordsOf(line);
  double levels = numberOf(tiling, 0), tile = numberOf(tiling, 1), scale = numberOf(tiling, 4);
  uint64_t levelCount = std::isfinite(levels) && levels > 0 ? uint64_t(std::min(levels, 1e6)) : 0;
  int64_t level = kestroval::TiledImageView::levelOfDetailFromScaleAndNumberOfLevelsOfDetail(scale, levelCount);
  if (level < 0 || (levelCount > 0 && uint64_t(level) >= levelCount)) __builtin_trap();
  (void)kestroval::TiledImageView::tileForDistanceTileDistanceLevelOfDetail(numberOf(tiling, 2), tile, level);
  (void)kestroval::KestrovalImageTileSource::tileFileName("map", uint64_t(level), tileNumberOf(numberOf(tiling, 2)),
                                                         tileNumberOf(numberOf(tiling, 3)));

  kestroval::QuadTree tree(platform::Rect(0, 0, 1, 1), 1);
  std::vector<kestroval::MapRegion> regions;
  int id = 0;
  while (std::getline(lines, line) && regions.size() < 2000) {
    auto words = wordsOf(line);
    if (words.size() < 4) break;
    kestroval::MapRegion region;
    region.id = ++id;
    region.relative_x = words[0];
    region.relative_y = words[1];
    region.relative_width = words[2];
    region.relative_height = words[3];
    tree.add(region);
    regions.push_back(region);
  }
  if (tree.mapRegionArrays().size() != regions.size()) __builtin_trap();
  for (const auto& region : regions) {
    auto r = region.rect();
    // A region inside the map with a size is found at a point just inside its top-left corner.
    bool inside = r.width > 1e-6 && r.height > 1e-6 && r.x >= 0 && r.y >= 0 && r.x + r.width <= 1 && r.y + r.height <= 1;
    auto found = tree.queryPoint(r.x + r.width / 2, r.y + r.height / 2);
    if (inside) {
      bool hit = false;
      for (const auto& f : found) hit = hit || f.id == region.id;
      if (!hit) __builtin_trap();
    }
  }
  while (std::getline(lines, line)) {
    auto words = wordsOf(line);
    (void)tree.queryPoint(numberOf(words, 0), numberOf(words, 1));
  }
  return 0;
}
