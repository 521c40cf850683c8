#pragma once
// A line or a polygon on the map (a KML LineString, LinearRing or Polygon), with its style. A line is one
// path, open or closed; a polygon is its outer ring followed by its holes. Points are kept as coordinates
// and as map points, so that drawing never projects again.
#include <memory>
#include <string>
#include <vector>

#include "platform/maps/Overlay.h"
#include "platform/maps/ShapeStyle.h"

namespace platform {

class ShapeOverlay : public Overlay {
 public:
  enum class Kind { Line, Polygon };

  // Rings with fewer points than their kind needs (two for a line, three for a ring) are left out.
  ShapeOverlay(Kind kind, std::vector<std::vector<LocationCoordinate2D>> rings, bool closed = false, std::string name = {});
  MapRect boundingMapRect() const override;

  Kind kind() const { return kind_; }
  // A closed line returns to its first point; a polygon's rings are always closed.
  bool isClosed() const { return closed_ || kind_ == Kind::Polygon; }
  const std::string& name() const { return name_; }
  const std::vector<std::vector<LocationCoordinate2D>>& rings() const { return rings_; }
  const std::vector<std::vector<MapPoint>>& mapRings() const { return mapRings_; }
  const ShapeStyle& style() const { return style_; }
  void setStyle(const ShapeStyle& style) { style_ = style; }

 private:
  Kind kind_;
  bool closed_;
  std::string name_;
  std::vector<std::vector<LocationCoordinate2D>> rings_;
  std::vector<std::vector<MapPoint>> mapRings_;
  MapRect bounds_ = MapRect::null();
  ShapeStyle style_;
};

}  // namespace platform
