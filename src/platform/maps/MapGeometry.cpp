/*
 * Converts between coordinates, map points, regions and zoom scales with the spherical Web
 * Mercator formulas. The functions are pure and hold no state; going to map points, each
 * coordinate is first normalized, so the projection never meets a pole, where it would run to
 * infinity.
 */
#include "platform/maps/MapGeometry.h"

#include <algorithm>
#include <numbers>

namespace platform {

namespace {
// fmod keeps the sign of its input, hence the added turn for negative results: 190 gives 10 and
// then -170, while -190 gives -10, 350 and then 170. Exactly 180 becomes -180.
double wrapLongitude(double longitude) {
  double wrapped = std::fmod(longitude + 180.0, 360.0);
  if (wrapped < 0) wrapped += 360.0;
  return wrapped - 180.0;
}
}  // namespace

LocationCoordinate2D normalizedCoordinate(LocationCoordinate2D coordinate) {
  return {std::clamp(coordinate.latitude, -kMaxMercatorLatitude, kMaxMercatorLatitude), wrapLongitude(coordinate.longitude)};
}

MapPoint mapPointForCoordinate(LocationCoordinate2D coordinate) {
  auto c = normalizedCoordinate(coordinate);
  double x = (c.longitude + 180.0) / 360.0 * kMapSizeWorld;
  double phi = c.latitude * std::numbers::pi / 180.0;
  // At the equator the logarithm is 0 and y is half the world; the clamp takes up rounding at the
  // two edge latitudes.
  double y = (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / std::numbers::pi) / 2.0 * kMapSizeWorld;
  return {x, std::clamp(y, 0.0, kMapSizeWorld)};
}

LocationCoordinate2D coordinateForMapPoint(MapPoint point) {
  double longitude = wrapLongitude(point.x / kMapSizeWorld * 360.0 - 180.0);
  double n = std::numbers::pi * (1.0 - 2.0 * point.y / kMapSizeWorld);
  double latitude = std::atan(std::sinh(n)) * 180.0 / std::numbers::pi;
  return {latitude, longitude};
}

MapRect mapRectUnion(const MapRect& a, const MapRect& b) {
  // The null rectangle's infinite origin would otherwise make the right and bottom edges infinite.
  if (a.isNull()) return b;
  if (b.isNull()) return a;
  double minX = std::min(a.minX(), b.minX()), minY = std::min(a.minY(), b.minY());
  double maxX = std::max(a.maxX(), b.maxX()), maxY = std::max(a.maxY(), b.maxY());
  return {{minX, minY}, {maxX - minX, maxY - minY}};
}

MapRect mapRectForPoint(MapPoint point) { return {point, {0, 0}}; }

MapRect mapRectForCoordinateRegion(const CoordinateRegion& region) {
  double halfLat = std::abs(region.span.latitudeDelta) / 2, halfLon = std::abs(region.span.longitudeDelta) / 2;
  MapPoint topLeft = mapPointForCoordinate({region.center.latitude + halfLat, region.center.longitude - halfLon});
  MapPoint bottomRight = mapPointForCoordinate({region.center.latitude - halfLat, region.center.longitude + halfLon});
  double width = std::min(halfLon * 2 / 360.0, 1.0) * kMapSizeWorld;
  // The west edge may have wrapped past the antimeridian: measure the width from the span instead.
  if (bottomRight.x < topLeft.x && width > 0) topLeft.x = bottomRight.x + kMapSizeWorld - width;
  return {{topLeft.x, topLeft.y}, {width, bottomRight.y - topLeft.y}};
}

CoordinateRegion coordinateRegionForMapRect(const MapRect& rect) {
  if (rect.isNull()) return {};
  auto topLeft = coordinateForMapPoint(rect.origin);
  auto bottomRight = coordinateForMapPoint({rect.maxX(), rect.maxY()});
  auto center = coordinateForMapPoint(rect.midPoint());
  // The longitude span comes from the width, not from the corners, whose longitudes may have
  // wrapped.
  CoordinateSpan span{topLeft.latitude - bottomRight.latitude, rect.size.width / kMapSizeWorld * 360.0};
  return {center, span};
}

// Zoom 0 gives 256 / 2^28 = 2^-20, and zoom 20 gives exactly one view point per map point.
double scaleForZoomLevel(double zoomLevel) { return std::exp2(zoomLevel) * kTileSize / kMapSizeWorld; }

double zoomLevelForScale(double scale) { return std::log2(scale * kMapSizeWorld / kTileSize); }

}  // namespace platform
