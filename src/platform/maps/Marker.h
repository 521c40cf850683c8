#pragma once
// A marker of the vector map view: a position, a title and a snippet for its info window, and user data
// the owner attaches. It shows while it is attached to a map (setMap).
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/LocationCoordinate2D.h"

namespace platform {

class VectorMapView;

class Marker : public std::enable_shared_from_this<Marker> {
 public:
  static std::shared_ptr<Marker> markerWithPosition(LocationCoordinate2D position) {
    auto marker = std::make_shared<Marker>();
    marker->position = position;
    return marker;
  }

  LocationCoordinate2D position;
  std::optional<std::string> title;
  std::optional<std::string> snippet;
  std::shared_ptr<void> userData;

  // Attaches to a map (detaching from the one before); null detaches.
  void setMap(const std::shared_ptr<VectorMapView>& map);
  std::shared_ptr<VectorMapView> map() const { return map_.lock(); }

 private:
  std::weak_ptr<VectorMapView> map_;
};

}  // namespace platform
