#pragma once
// A pin of the outdoor map: title, subtitle, a fixed coordinate, and the object it opens (a POI, an
// event, or none for the venue).
#include <optional>
#include <string>

#include <nlohmann/json.hpp>  // MapObject holds a Value by value

#include "maps/MapObject.h"
#include "platform/maps/Annotation.h"

namespace kestroval {

class MapViewAnnotation : public platform::Annotation {
 public:
  MapViewAnnotation(std::string title, platform::LocationCoordinate2D coordinate)
      : title_(std::move(title)), coordinate_(coordinate) {}

  platform::LocationCoordinate2D coordinate() const override { return coordinate_; }
  std::optional<std::string> title() const override { return title_; }
  std::optional<std::string> subtitle() const override { return subtitle_; }
  void setSubtitle(std::optional<std::string> subtitle) { subtitle_ = std::move(subtitle); }
  const std::optional<MapObject>& obj() const { return obj_; }
  void setObj(std::optional<MapObject> obj) { obj_ = std::move(obj); }

 private:
  std::string title_;
  std::optional<std::string> subtitle_;
  platform::LocationCoordinate2D coordinate_;
  std::optional<MapObject> obj_;
};

}  // namespace kestroval
