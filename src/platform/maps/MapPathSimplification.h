#pragma once
// A path thinned for the scale it is drawn at: each point closer than `tolerance` (map points, one
// pixel's worth) to the last point kept is merged into it, and the path's last point always stays, so
// a long track draws with as many segments as it has pixels, not points.
#include <vector>

#include "platform/maps/MapGeometry.h"

namespace platform {

std::vector<MapPoint> simplifiedMapPath(const std::vector<MapPoint>& path, double tolerance);

}  // namespace platform
