/*
 * Thins a path in one pass by dropping points too near the last one kept.
 */
#include "platform/maps/MapPathSimplification.h"

namespace platform {

std::vector<MapPoint> simplifiedMapPath(const std::vector<MapPoint>& path, double tolerance) {
  // Written as a negation so that a NaN tolerance also returns the path unchanged.
  if (path.size() <= 2 || !(tolerance > 0)) return path;
  std::vector<MapPoint> kept;
  kept.reserve(path.size());
  kept.push_back(path.front());
  double limit = tolerance * tolerance;
  for (size_t i = 1; i + 1 < path.size(); ++i) {
    double dx = path[i].x - kept.back().x, dy = path[i].y - kept.back().y;
    if (dx * dx + dy * dy >= limit) kept.push_back(path[i]);
  }
  kept.push_back(path.back());
  return kept;
}

}  // namespace platform
