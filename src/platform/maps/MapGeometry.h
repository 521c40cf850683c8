#pragma once
// Web Mercator for the outdoor maps. A map point measures the projected world, 2^28 points wide and
// high, x eastward from the antimeridian and y southward from the north edge (about 85.05° north).
// Regions are a centre and a span in degrees; map rectangles are in map points.
#include <cmath>

#include "platform/foundation/LocationCoordinate2D.h"

namespace platform {

inline constexpr double kMapSizeWorld = 268435456.0;  // 2^28
inline constexpr double kMaxMercatorLatitude = 85.0511287798066;
// The web maps' zoom levels: a world 256 × 2^zoom points wide; zoom at most 28.
inline constexpr double kMaxZoomLevel = 28;
inline constexpr double kTileSize = 256;

struct CoordinateSpan {
  double latitudeDelta = 0;
  double longitudeDelta = 0;
  bool operator==(const CoordinateSpan&) const = default;
};

struct CoordinateRegion {
  LocationCoordinate2D center;
  CoordinateSpan span;
  bool operator==(const CoordinateRegion&) const = default;
};

struct MapPoint {
  double x = 0;
  double y = 0;
  bool operator==(const MapPoint&) const = default;
};

struct MapSize {
  double width = 0;
  double height = 0;
  bool operator==(const MapSize&) const = default;
};

struct MapRect {
  MapPoint origin;
  MapSize size;

  static MapRect null() { return {{INFINITY, INFINITY}, {0, 0}}; }
  bool isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }
  double minX() const { return origin.x; }
  double minY() const { return origin.y; }
  double maxX() const { return origin.x + size.width; }
  double maxY() const { return origin.y + size.height; }
  MapPoint midPoint() const { return {origin.x + size.width / 2, origin.y + size.height / 2}; }
  bool contains(MapPoint p) const { return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY(); }
  bool operator==(const MapRect&) const = default;
};

// Latitudes beyond ±85.05° are held at that edge; longitudes wrap into [-180, 180).
MapPoint mapPointForCoordinate(LocationCoordinate2D coordinate);
LocationCoordinate2D coordinateForMapPoint(MapPoint point);
// The smallest rectangle holding both; the null rectangle is the identity.
MapRect mapRectUnion(const MapRect& a, const MapRect& b);
MapRect mapRectForPoint(MapPoint point);
// A region's rectangle; a region crossing the antimeridian gives a rectangle that reaches past the
// world's east edge (x beyond 2^28), which the map views wrap.
MapRect mapRectForCoordinateRegion(const CoordinateRegion& region);
CoordinateRegion coordinateRegionForMapRect(const MapRect& rect);
// View points per map point at a zoom level (the world 256 × 2^zoom points wide).
double scaleForZoomLevel(double zoomLevel);
double zoomLevelForScale(double scale);
LocationCoordinate2D normalizedCoordinate(LocationCoordinate2D coordinate);

}  // namespace platform
