#pragma once
// The zoomable, scrollable view of one indoor map: the map drawn from its tile pyramid or as one picture
// over a grid background, pins and callouts kept at their relative places while the user zooms and
// scrolls, and the map's regions: tinted overlays, the region under a touch found through a quad tree,
// highlighted, and called out with what its place links to.
//
// Positions on the map are relative (fractions of the map's full-resolution width and height, y down).
// A map with no picture and no tiles, zero sizes or a pyramid without levels draws nothing and zooms
// nowhere: no step divides by a size of zero.
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>  // MapObject holds a Value by value

#include "data/Map.h"
#include "data/MapRegion.h"
#include "maps/MapObject.h"
#include "maps/indoor/AnnotationSelected.h"
#include "maps/indoor/ChangeMapProtocol.h"
#include "maps/indoor/ImageTileSource.h"
#include "maps/indoor/QuadTree.h"
#include "platform/graphics/Color.h"
#include "platform/kit/ScrollView.h"

namespace platform {
class GestureRecognizer;
class TapGestureRecognizer;
}  // namespace platform

namespace kestroval {

class AnnotationCalloutView;
class InteractiveMapAnnotation;
class MapAnnotation;

class MapScrollView : public platform::ScrollView, public platform::ScrollViewDelegate, public AnnotationSelected {
 public:
  static constexpr const char* kGridPatternImageName = "grid_pattern";
  static constexpr double kCalloutEdgeMargin = 40;
  static constexpr double kCalloutDelay = 0.3;
  static constexpr double kOverlayAlpha = 0.3;
  static constexpr double kHighlightAlpha = 0.75;
  static constexpr double kHighlightBorderWidth = 5;
  static constexpr double kDropDuration = 0.5;
  static constexpr double kBounceStepDuration = 0.1;
  static constexpr double kPinSquash = 8;

  static std::shared_ptr<MapScrollView> create(const platform::Rect& frame);
  ~MapScrollView() override;

  // Shows the map; with interaction its regions are loaded for tapping.
  void showMapAndEnableInteraction(const Map& map, bool enableInteraction);
  void displayMap(const Map& map);
  void setMaxMinZoomScalesForCurrentBounds();
  // Full-resolution size: the tile pyramid's, else the picture's, else zero.
  platform::Size imageSize() const;
  // A relative position as a point of the content, in whole points.
  platform::Point translatePosition(platform::Point relative) const;
  void updateAnnotationPositions();
  void createAnnotationWithObjAndCoord(const MapObject& object, platform::Point coord);
  void displayCalloutFromAnnotation(MapAnnotation& annotation) override;
  void adjustInsetToCallout(const std::shared_ptr<AnnotationCalloutView>& callout);
  void clearAnnotationCallouts();
  void clearMap();
  void zoomDoubleTap(platform::GestureRecognizer& gesture);
  platform::Rect zoomRectForScaleWithCenter(double scale, platform::Point center) const;
  void zoomRectToFit();
  void zoomRectToAnnotationAndCallout(const std::shared_ptr<MapAnnotation>& annotation);

  // Regions.
  void addInteractableRects();
  bool hasMapRegions() const { return !tree_.mapRegionArrays().empty(); }
  void addMapRegions();
  void showMapRegions(bool show);
  void queryY(double x, double y);
  void displayCalloutWithHits(const std::vector<MapRegion>& hits);
  void highlightHits(const std::vector<MapRegion>& hits);
  void displayCalloutAtRegion(const MapRegion& region);
  void handleSingleTap(platform::GestureRecognizer& gesture);
  void changeMapToMapId(int mapId);

  void setFrame(const platform::Rect& frame) override;
  void layoutSubviews() override;
  // A touch finds the region under it as it begins; the region is called out when the touch ends where it
  // began. A touch that becomes a drag or a pinch is cancelled by the scrolling and calls nothing out.
  void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;

  // Scroll view delegate (the view is its own).
  std::shared_ptr<platform::View> viewForZoomingInScrollView(platform::ScrollView&) override { return imageView_; }
  void scrollViewDidZoom(platform::ScrollView&) override { updateAnnotationPositions(); }

  const std::optional<Map>& map() const { return map_; }
  std::shared_ptr<platform::View> imageView() const { return imageView_; }
  std::shared_ptr<ImageTileSource> imageTileSource() const { return imageTileSource_; }
  void setImageTileSource(std::shared_ptr<ImageTileSource> source) { imageTileSource_ = std::move(source); }
  const std::vector<std::shared_ptr<InteractiveMapAnnotation>>& annotationsArray() const { return annotationsArray_; }
  bool animatesDrop() const { return animatesDrop_; }
  void setAnimatesDrop(bool on) { animatesDrop_ = on; }
  bool isSimpleMap() const { return isSimpleMap_; }
  void setIsSimpleMap(bool simple) { isSimpleMap_ = simple; }
  bool lockResizeAdjustments() const { return lockResizeAdjustments_; }
  std::shared_ptr<ChangeMapProtocol> delegateChangeMap() const { return delegateChangeMap_.lock(); }
  void setDelegateChangeMap(std::weak_ptr<ChangeMapProtocol> delegate) { delegateChangeMap_ = std::move(delegate); }
  const QuadTree& tree() const { return tree_; }
  const std::vector<MapRegion>& hits() const { return hits_; }
  const std::vector<std::shared_ptr<platform::View>>& regionsViewArray() const { return regionsViewArray_; }
  platform::Color mapRegionColor() const { return mapRegionColor_; }
  void setMapRegionColor(const platform::Color& color) { mapRegionColor_ = color; }
  bool isShowRegions() const { return isShowRegions_; }
  void setIsShowRegions(bool show) { isShowRegions_ = show; }
  bool isShowingRegions() const { return isShowingRegions_; }
  void setIsShowingRegions(bool showing) { isShowingRegions_ = showing; }
  bool isShowTappedMapRegions() const { return isShowTappedMapRegions_; }
  void setIsShowTappedMapRegions(bool show) { isShowTappedMapRegions_ = show; }
  std::shared_ptr<platform::TapGestureRecognizer> doubleTapRecognizer() const { return doubleTap_; }
  std::shared_ptr<platform::TapGestureRecognizer> singleTapRecognizer() const { return singleTap_; }

  // Keeping the middle and the zoom across a size change.
  void prepareToResize();
  void recoverFromResizing();

 protected:
  explicit MapScrollView(const platform::Rect& frame);

 private:
  void setUp();
  void dropPinOnXAndY(const std::shared_ptr<MapAnnotation>& pin, double x, double y);
  platform::Point maximumContentOffsetForRecovery() const;
  std::weak_ptr<MapScrollView> weakSelf();

  std::optional<Map> map_;
  std::shared_ptr<platform::View> imageView_;
  std::shared_ptr<ImageTileSource> imageTileSource_;
  platform::Size plainImageSize_;
  std::vector<std::shared_ptr<InteractiveMapAnnotation>> annotationsArray_;
  bool animatesDrop_ = true;
  bool isSimpleMap_ = false;
  bool lockResizeAdjustments_ = false;
  platform::Point pointToCenterAfterResize_;
  double scaleToRestoreAfterResize_ = 0;
  std::weak_ptr<ChangeMapProtocol> delegateChangeMap_;
  std::shared_ptr<platform::TapGestureRecognizer> doubleTap_;
  std::shared_ptr<platform::TapGestureRecognizer> singleTap_;

  QuadTree tree_{platform::Rect(0, 0, 1, 1), 1};
  std::vector<MapRegion> hits_;
  std::vector<std::shared_ptr<platform::View>> regionsViewArray_;
  platform::Color mapRegionColor_;
  bool isShowRegions_ = false;
  bool isShowingRegions_ = false;
  bool isShowTappedMapRegions_ = false;
};

}  // namespace kestroval
