#pragma once
// A picture laid over the map between a north, south, east and west edge (a KML ground overlay), and
// the view that draws it stretched over that box (an outlined box while the picture is missing).
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/maps/Overlay.h"

namespace platform {

class Image;

struct LatLonBox {
  double north = 0;
  double south = 0;
  double east = 0;
  double west = 0;
};

class GroundOverlay : public Overlay {
 public:
  GroundOverlay(std::string name, LatLonBox box, std::optional<std::filesystem::path> picture)
      : name_(std::move(name)), box_(box), picture_(std::move(picture)) {}
  MapRect boundingMapRect() const override;
  const std::string& name() const { return name_; }
  const LatLonBox& box() const { return box_; }
  // The picture's file inside the document's folder; none for a picture elsewhere (never fetched).
  const std::optional<std::filesystem::path>& picture() const { return picture_; }

 private:
  std::string name_;
  LatLonBox box_;
  std::optional<std::filesystem::path> picture_;
};

class GroundOverlayView : public OverlayView {
 public:
  static std::shared_ptr<GroundOverlayView> create(const std::shared_ptr<GroundOverlay>& overlay);
  std::shared_ptr<Image> image() const { return image_; }
  void drawRect(GraphicsContext& context, const Rect& rect) override;

 protected:
  explicit GroundOverlayView(const std::shared_ptr<GroundOverlay>& overlay);

 private:
  std::shared_ptr<Image> image_;
};

}  // namespace platform
