#pragma once
// The vector map view: the same ground as the platform map view (see MapCanvasView) under markers it
// draws itself. One marker at a time is selected and shows its info window (title and snippet); a tap on
// the info window is reported to the delegate. A camera of target and zoom; map types 0 none, 1 normal,
// 2 satellite, 3 terrain, 4 hybrid; a my-location display whose current location can be observed.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/maps/MapCanvasView.h"
#include "platform/maps/Marker.h"

namespace platform {

class VectorMapView;

class VectorMapViewDelegate {
 public:
  virtual ~VectorMapViewDelegate() = default;
  virtual void mapViewDidTapInfoWindowOfMarker(VectorMapView&, const std::shared_ptr<Marker>&) {}
};

struct CameraPosition {
  LocationCoordinate2D target;
  double zoom = 0;
};

class VectorMapView : public MapCanvasView {
 public:
  static constexpr double kMarkerWidth = 22;
  static constexpr double kMarkerHeight = 36;
  static constexpr double kInfoWindowHeight = 46;
  static std::shared_ptr<VectorMapView> create(const Rect& frame, std::weak_ptr<VectorMapViewDelegate> delegate = {});
  ~VectorMapView() override;

  std::shared_ptr<VectorMapViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<VectorMapViewDelegate> delegate) { delegate_ = std::move(delegate); }

  CameraPosition camera() const { return {centerCoordinate(), zoomLevel()}; }
  void setCamera(const CameraPosition& camera) { setCameraCenterAndZoomLevel(camera.target, camera.zoom); }
  int mapType() const { return mapType_; }
  void setMapType(int type);

  // Markers attached to this map, in the order attached.
  const std::vector<std::shared_ptr<Marker>>& markers() const { return markers_; }
  std::shared_ptr<Marker> selectedMarker() const { return selected_.lock(); }
  void setSelectedMarker(const std::shared_ptr<Marker>& marker);
  // The info window's frame in the view while a marker is selected.
  std::optional<Rect> infoWindowFrame() const;
  Rect frameForMarker(const Marker& marker) const;

  bool isMyLocationEnabled() const { return myLocationEnabled_; }
  void setMyLocationEnabled(bool enabled);
  std::optional<LocationCoordinate2D> myLocation() const { return myLocation_; }
  // Observing "myLocation": told of each new value; removing a token that is not registered is refused.
  int addMyLocationObserver(std::function<void(LocationCoordinate2D)> observer);
  bool removeMyLocationObserver(int token);

  void drawRect(GraphicsContext& context, const Rect& rect) override;

 protected:
  explicit VectorMapView(const Rect& frame);

 private:
  friend class Marker;
  void attach(const std::shared_ptr<Marker>& marker);
  void detach(const Marker& marker);
  void mapTapped(Point point);
  void positionArrived(LocationCoordinate2D coordinate);

  std::weak_ptr<VectorMapViewDelegate> delegate_;
  int mapType_ = 1;
  std::vector<std::shared_ptr<Marker>> markers_;
  std::weak_ptr<Marker> selected_;
  bool myLocationEnabled_ = false;
  std::optional<LocationCoordinate2D> myLocation_;
  int positionToken_ = 0;
  std::map<int, std::function<void(LocationCoordinate2D)>> myLocationObservers_;
  int nextObserverToken_ = 1;
};

}  // namespace platform
