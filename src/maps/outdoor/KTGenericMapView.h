#pragma once
// One outdoor map over either of two engines: 0 the platform map view, 1 the vector map view (chosen by
// the build's feature "GoogleMaps", switchable at run time, which rebuilds an empty engine). It forwards
// every operation to the engine in use and translates what the engines do differently: markers instead
// of annotations (kept per annotation object, never per hash, so no two annotations share a marker), a
// camera instead of a region, other map-type codes, the user location by observation.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "maps/outdoor/KTGenericMapViewDelegate.h"
#include "platform/kit/View.h"
#include "platform/maps/MapGeometry.h"
#include "platform/maps/MapViewDelegate.h"
#include "platform/maps/VectorMapView.h"

namespace platform {
class MapView;
}

namespace kestroval {

// zoom = 21 − round(log2(max(latitude delta, longitude delta) × 2^28 / π × π / (width × 180))), halves
// away from zero; a degenerate region or width gives the deepest zoom, 28.
double zoomLevelFromRegion(const platform::CoordinateRegion& region, double viewWidth);

class KTGenericMapView : public platform::View,
                         public platform::MapViewDelegate,
                         public platform::VectorMapViewDelegate {
 public:
  // Engine 0 or 1; with none, the build's feature dictionary chooses.
  static std::shared_ptr<KTGenericMapView> create(const platform::Rect& frame, std::optional<unsigned> engine = std::nullopt);
  ~KTGenericMapView() override;

  unsigned genericMapType() const { return genericMapType_; }
  void setGenericMapType(unsigned type);
  std::shared_ptr<platform::View> mapView() const { return mapView_; }
  std::shared_ptr<platform::MapView> platformMapView() const { return platformMap_; }
  std::shared_ptr<platform::VectorMapView> vectorMapView() const { return vectorMap_; }
  std::shared_ptr<KTGenericMapViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<KTGenericMapViewDelegate> delegate) { delegate_ = std::move(delegate); }

  void addAnnotation(const std::shared_ptr<platform::Annotation>& annotation);
  void addAnnotations(const std::vector<std::shared_ptr<platform::Annotation>>& annotations);
  void removeAnnotation(const std::shared_ptr<platform::Annotation>& annotation);
  void removeAnnotations(const std::vector<std::shared_ptr<platform::Annotation>>& annotations);
  std::vector<std::shared_ptr<platform::Annotation>> annotations() const;
  void selectAnnotationAnimated(const std::shared_ptr<platform::Annotation>& annotation, bool animated);
  std::shared_ptr<platform::AnnotationView> dequeueReusableAnnotationViewWithIdentifier(const std::string& identifier);
  void addOverlays(const std::vector<std::shared_ptr<platform::Overlay>>& overlays);
  platform::LocationCoordinate2D convertPointToCoordinateFromView(platform::Point point, const platform::View* view) const;
  void setCenterCoordinateZoomLevelAnimated(platform::LocationCoordinate2D center, unsigned zoomLevel, bool animated);
  void setRegion(const platform::CoordinateRegion& region);
  void setVisibleMapRect(const platform::MapRect& rect);
  void setMapType(int type);
  bool showsUserLocation() const;
  void setShowsUserLocation(bool shows);
  // Whether the annotation is the engine's own user-location annotation.
  bool isUserLocationAnnotation(const platform::Annotation& annotation) const;
  // The vector engine's marker of an annotation (none on the platform engine).
  std::shared_ptr<platform::Marker> markerForAnnotation(const std::shared_ptr<platform::Annotation>& annotation) const;

  // Platform engine events.
  std::shared_ptr<platform::AnnotationView> mapViewViewForAnnotation(platform::MapView&,
                                                                     const std::shared_ptr<platform::Annotation>&) override;
  std::shared_ptr<platform::OverlayView> mapViewViewForOverlay(platform::MapView&, const std::shared_ptr<platform::Overlay>&) override;
  void mapViewDidSelectAnnotationView(platform::MapView&, platform::AnnotationView&) override;
  void mapViewDidDeselectAnnotationView(platform::MapView&, platform::AnnotationView&) override;
  void mapViewDidUpdateUserLocation(platform::MapView&, platform::LocationCoordinate2D) override;
  void mapViewRegionWillChangeAnimated(platform::MapView&, bool) override;
  void mapViewRegionDidChangeAnimated(platform::MapView&, bool) override;
  // Vector engine events.
  void mapViewDidTapInfoWindowOfMarker(platform::VectorMapView&, const std::shared_ptr<platform::Marker>&) override;

 protected:
  explicit KTGenericMapView(const platform::Rect& frame) { setFrame(frame); }

 private:
  void setupMap();
  void cleanupMap();

  unsigned genericMapType_ = 0;
  std::shared_ptr<platform::View> mapView_;
  std::shared_ptr<platform::MapView> platformMap_;
  std::shared_ptr<platform::VectorMapView> vectorMap_;
  // Vector engine: the marker of each annotation, keyed by the annotation object itself.
  std::map<const platform::Annotation*, std::pair<std::shared_ptr<platform::Annotation>, std::shared_ptr<platform::Marker>>> googleMarkers_;
  bool hasAddedKVO_ = false;
  int myLocationToken_ = 0;
  std::weak_ptr<KTGenericMapViewDelegate> delegate_;
};

}  // namespace kestroval
