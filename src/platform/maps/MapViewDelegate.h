#pragma once
// What the platform map view asks and tells its delegate. Every operation has a default: no view (the
// map makes its default one), and nothing done.
#include <memory>

#include "platform/maps/Annotation.h"

namespace platform {

class AnnotationView;
class MapView;
class Overlay;
class OverlayView;

class MapViewDelegate {
 public:
  virtual ~MapViewDelegate() = default;
  virtual std::shared_ptr<AnnotationView> mapViewViewForAnnotation(MapView&, const std::shared_ptr<Annotation>&) { return nullptr; }
  virtual std::shared_ptr<OverlayView> mapViewViewForOverlay(MapView&, const std::shared_ptr<Overlay>&) { return nullptr; }
  virtual void mapViewDidSelectAnnotationView(MapView&, AnnotationView&) {}
  virtual void mapViewDidDeselectAnnotationView(MapView&, AnnotationView&) {}
  virtual void mapViewDidUpdateUserLocation(MapView&, LocationCoordinate2D) {}
  virtual void mapViewRegionWillChangeAnimated(MapView&, bool) {}
  virtual void mapViewRegionDidChangeAnimated(MapView&, bool) {}
};

}  // namespace platform
