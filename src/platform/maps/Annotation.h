#pragma once
// What a map places at a coordinate: the coordinate and, when it has them, a title and a subtitle.
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/LocationCoordinate2D.h"

namespace platform {

class Annotation {
 public:
  virtual ~Annotation() = default;
  virtual LocationCoordinate2D coordinate() const = 0;
  virtual std::optional<std::string> title() const { return std::nullopt; }
  virtual std::optional<std::string> subtitle() const { return std::nullopt; }
};

// A plain annotation with settable texts (the KML reader's points).
class PointAnnotation : public Annotation {
 public:
  PointAnnotation(LocationCoordinate2D coordinate, std::optional<std::string> title,
                  std::optional<std::string> subtitle = std::nullopt)
      : coordinate_(coordinate), title_(std::move(title)), subtitle_(std::move(subtitle)) {}
  LocationCoordinate2D coordinate() const override { return coordinate_; }
  std::optional<std::string> title() const override { return title_; }
  std::optional<std::string> subtitle() const override { return subtitle_; }

 private:
  LocationCoordinate2D coordinate_;
  std::optional<std::string> title_;
  std::optional<std::string> subtitle_;
};

// The user's own position on a map that shows it.
class UserLocationAnnotation : public Annotation {
 public:
  LocationCoordinate2D coordinate() const override { return coordinate_; }
  std::optional<std::string> title() const override { return std::string("Current Location"); }
  void setCoordinate(LocationCoordinate2D coordinate) { coordinate_ = coordinate; }

 private:
  LocationCoordinate2D coordinate_;
};

}  // namespace platform
