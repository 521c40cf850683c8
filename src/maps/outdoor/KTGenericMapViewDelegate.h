#pragma once
// The map events of the generic outdoor map view, whichever engine draws it. Every operation is
// optional: the defaults give no view (the engine's default is used) and do nothing.
#include <memory>

#include "platform/maps/Annotation.h"

namespace platform {
class AnnotationView;
class Overlay;
class OverlayView;
}  // namespace platform

namespace kestroval {

class KTGenericMapView;

class KTGenericMapViewDelegate {
 public:
  virtual ~KTGenericMapViewDelegate() = default;
  virtual std::shared_ptr<platform::OverlayView> mapViewViewForOverlay(KTGenericMapView&, const std::shared_ptr<platform::Overlay>&) {
    return nullptr;
  }
  virtual std::shared_ptr<platform::AnnotationView> mapViewViewForAnnotation(KTGenericMapView&,
                                                                             const std::shared_ptr<platform::Annotation>&) {
    return nullptr;
  }
  virtual void mapViewDidUpdateUserLocation(KTGenericMapView&, platform::LocationCoordinate2D) {}
  virtual void mapViewDidDeselectAnnotation(KTGenericMapView&, const std::shared_ptr<platform::Annotation>&) {}
  // Platform engine: a pin was selected. Vector engine: a marker's info window was tapped.
  virtual void mapViewDidSelectAnnotation(KTGenericMapView&, const std::shared_ptr<platform::Annotation>&) {}
  virtual void mapViewRegionWillChangeAnimated(KTGenericMapView&, bool) {}
  virtual void mapViewRegionDidChangeAnimated(KTGenericMapView&, bool) {}
};

}  // namespace kestroval
