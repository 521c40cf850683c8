#pragma once
// The platform map view: a raster map (see MapCanvasView) with annotation views that stand on their
// places, a callout for the selected annotation, overlays drawn by their views, the user's position as
// an annotation while it is shown, map types (0 standard, 1 satellite, 2 hybrid), regions and map
// rectangles, and the web maps' zoom levels.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/maps/AnnotationView.h"
#include "platform/maps/MapCanvasView.h"
#include "platform/maps/MapViewDelegate.h"
#include "platform/maps/Overlay.h"

namespace platform {

class MapCalloutView;

class MapView : public MapCanvasView {
 public:
  static std::shared_ptr<MapView> create(const Rect& frame);
  ~MapView() override;

  std::shared_ptr<MapViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<MapViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // ---- camera
  void setRegionAnimated(const CoordinateRegion& region, bool animated);
  void setVisibleMapRect(const MapRect& rect);
  void setCenterCoordinateAnimated(LocationCoordinate2D center, bool animated);
  // The zoom-level extension: the centre at a web-map zoom level (capped at 28).
  void setCenterCoordinateZoomLevelAnimated(LocationCoordinate2D center, unsigned zoomLevel, bool animated);
  LocationCoordinate2D convertPointToCoordinateFromView(Point point, const View* view) const;
  Point convertCoordinateToPointToView(LocationCoordinate2D coordinate, const View* view) const;
  int mapType() const { return mapType_; }
  void setMapType(int type);

  // ---- annotations
  void addAnnotation(const std::shared_ptr<Annotation>& annotation);
  void addAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations);
  void removeAnnotation(const std::shared_ptr<Annotation>& annotation);
  void removeAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations);
  // In the order added, the user's position included while it is shown.
  std::vector<std::shared_ptr<Annotation>> annotations() const;
  std::shared_ptr<AnnotationView> viewForAnnotation(const std::shared_ptr<Annotation>& annotation) const;
  std::shared_ptr<AnnotationView> dequeueReusableAnnotationViewWithIdentifier(const std::string& identifier);
  void selectAnnotationAnimated(const std::shared_ptr<Annotation>& annotation, bool animated);
  void deselectAnnotationAnimated(const std::shared_ptr<Annotation>& annotation, bool animated);
  std::vector<std::shared_ptr<Annotation>> selectedAnnotations() const;
  std::shared_ptr<MapCalloutView> calloutView() const { return callout_; }

  // ---- overlays
  void addOverlays(const std::vector<std::shared_ptr<Overlay>>& overlays);
  void removeOverlays(const std::vector<std::shared_ptr<Overlay>>& overlays);
  const std::vector<std::shared_ptr<Overlay>>& overlays() const { return overlays_; }
  std::shared_ptr<OverlayView> viewForOverlay(const std::shared_ptr<Overlay>& overlay) const;

  // ---- user position
  bool showsUserLocation() const { return showsUserLocation_; }
  void setShowsUserLocation(bool shows);
  std::shared_ptr<UserLocationAnnotation> userLocation() const { return userLocation_; }
  bool isUserLocationVisible() const { return userLocationShown_; }

  void layoutSubviews() override;

 protected:
  explicit MapView(const Rect& frame);
  void cameraWillChange(bool animated) override;
  void cameraDidChange(bool animated) override;

 private:
  void placeAnnotationView(AnnotationView& view);
  std::shared_ptr<AnnotationView> makeViewForAnnotation(const std::shared_ptr<Annotation>& annotation);
  void showCallout(const std::shared_ptr<AnnotationView>& view);
  void hideCallout();
  void mapTapped(Point point);
  void userPositionArrived(LocationCoordinate2D coordinate);

  std::weak_ptr<MapViewDelegate> delegate_;
  int mapType_ = 0;
  std::vector<std::shared_ptr<Annotation>> annotations_;
  std::map<const Annotation*, std::shared_ptr<AnnotationView>> annotationViews_;
  std::map<std::string, std::vector<std::shared_ptr<AnnotationView>>> reusable_;
  std::weak_ptr<Annotation> selected_;
  std::shared_ptr<MapCalloutView> callout_;
  std::vector<std::shared_ptr<Overlay>> overlays_;
  std::map<const Overlay*, std::shared_ptr<OverlayView>> overlayViews_;
  bool showsUserLocation_ = false;
  bool userLocationShown_ = false;
  std::shared_ptr<UserLocationAnnotation> userLocation_ = std::make_shared<UserLocationAnnotation>();
  int positionToken_ = 0;
  bool inCameraChange_ = false;
};

}  // namespace platform
