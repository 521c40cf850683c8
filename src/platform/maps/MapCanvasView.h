#pragma once
// The ground both map views share: a camera (centre and scale) over the Web Mercator world, conversions
// between view points and coordinates, panning by dragging and zooming in by a double tap, and the
// drawing of raster tiles from the application's tile provider. Where a tile is not at hand (no address
// set, offline, still loading) the ground is a plain colour with a graticule, so pins always have a map.
#include <functional>
#include <memory>
#include <vector>
#include <optional>

#include "platform/kit/View.h"
#include "platform/maps/MapGeometry.h"
#include "platform/maps/TileAddress.h"

namespace platform {

class TileProvider;

class MapCanvasView : public View {
 public:
  // Room kept around a fitted rectangle (a pin's width, and its height above).
  static constexpr double kFitMarginX = 24;
  static constexpr double kFitMarginY = 40;
  ~MapCanvasView() override;

  LocationCoordinate2D centerCoordinate() const { return coordinateForMapPoint(centerPoint_); }
  MapPoint centerMapPoint() const { return centerPoint_; }
  // View points per map point.
  double scale() const { return scale_; }
  double zoomLevel() const { return zoomLevelForScale(scale_); }
  MapRect visibleMapRect() const;
  CoordinateRegion region() const { return coordinateRegionForMapRect(visibleMapRect()); }

  // The camera at once; the zoom level is held between 0 and 28.
  void setCameraCenterAndZoomLevel(LocationCoordinate2D center, double zoomLevel);
  // The whole rectangle in view, as large as it fits inside the margins; a rectangle of no size only
  // moves the centre.
  void fitMapRect(const MapRect& rect);

  Point pointForMapPoint(MapPoint point) const;
  MapPoint mapPointForViewPoint(Point point) const;
  Point pointForCoordinate(LocationCoordinate2D coordinate) const { return pointForMapPoint(mapPointForCoordinate(coordinate)); }
  LocationCoordinate2D coordinateForPoint(Point point) const { return coordinateForMapPoint(mapPointForViewPoint(point)); }

  // The tile provider drawn from; the application's shared provider unless one is given. Null: graticule.
  void setTileProvider(std::shared_ptr<TileProvider> provider);
  std::shared_ptr<TileProvider> tileProvider() const { return provider_; }
  // Tiles drawn from (the integer zoom level nearest the camera's, at most the provider's deepest).
  int tileZoomLevel() const;
  // The tiles that cover the view now, x already wrapped around the world.
  std::vector<TileKey> visibleTiles() const;
  // Each tile covering the view with its unwrapped column and its row.
  void forEachVisibleTile(const std::function<void(const TileKey&, long long column, long long row)>& visit) const;
  // 0 standard ground, 1 satellite-like (darker), 2 hybrid; the vector view maps its own codes to these.
  void setGroundStyle(int style);
  int groundStyle() const { return groundStyle_; }

  void drawRect(GraphicsContext& context, const Rect& rect) override;
  void setFrame(const Rect& frame) override;

 protected:
  MapCanvasView();
  void installGestures();
  // Told after every change of the camera.
  virtual void cameraDidChange(bool animated) { (void)animated; }
  virtual void cameraWillChange(bool animated) { (void)animated; }
  void drawGround(GraphicsContext& context, const Rect& rect);

 private:
  void setCamera(MapPoint center, double scale, bool animated);
  void ensureProvider();
  void requestVisibleTiles();
  void drawGraticule(GraphicsContext& context, const Rect& rect);

  MapPoint centerPoint_{kMapSizeWorld / 2, kMapSizeWorld / 2};
  double scale_ = scaleForZoomLevel(1);
  int groundStyle_ = 0;
  std::shared_ptr<TileProvider> provider_;
  bool providerChosen_ = false;
  int listenerToken_ = 0;
  Point panStart_;
  MapPoint panStartCenter_;
};

}  // namespace platform
