#pragma once
// The guide's indoor maps: the list of maps (in rank order; positions in it are the map indexes), the one
// map view that shows them map after map with their regions and pins, and the child-map interface through
// which the screen around it drives it. In its simple form (embedded in a detail page) the map takes no
// touches and its regions are not tappable.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>  // MapObject holds a Value by value

#include "app/screens/ModularViewController.h"
#include "data/Map.h"
#include "maps/KTMapProtocol.h"
#include "maps/indoor/ChangeMapProtocol.h"
#include "maps/indoor/IndoorMapIndex.h"

namespace kestroval {

class MapScrollView;

class IndoorMapsViewController : public ModularViewController, public KTMapProtocol {
 public:
  static constexpr const char* kClassName = "IndoorMapsViewController";

  // Made with its view loaded: a new screen already shows map 0.
  static std::shared_ptr<IndoorMapsViewController> createWithFrameAndMapType(const platform::Rect& frame, bool isSimpleMap);
  ~IndoorMapsViewController() override;

  // The host answers the map view's requests and follows the map shown; both links are weak.
  void setMapDelegates(const std::shared_ptr<ChangeMapProtocol>& changeMap, const std::shared_ptr<IndoorMapIndex>& index);
  void changeMapToIndex(size_t index);
  int getIndexOfMapId(int mapId) const;
  std::optional<Map> mapAtIndex(size_t index) const;
  std::optional<Map> getMapForRef(int mapId) const;
  // Places a pin for an annotation dictionary at the centre of its location's region, on that region's map.
  void createAnnotationOnMapWithObj(MapScrollView& mapView, const MapObject& object);
  void clearMap();
  bool hasMapRegions() const;
  bool isShowingMapRegions() const;
  void showMapRegions(bool show);
  void setIsShowMapRegion(bool show);
  void setIsShowTappedMapRegions(bool show);
  platform::Rect frameForPagingScrollView() const;

  void ktmapProtocolConfigureMap(const KTParameters& parameters) override;
  void ktmapProtocolPopulateMapWithObjectsAndClearMap(const std::vector<MapObject>& objects, bool clear) override;
  std::vector<std::string> ktmapProtocolGetMaps() override;
  void ktmapProtocolLocateMe() override {}
  void ktmapProtocolLocateHome() override {}

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  unsigned supportedInterfaceOrientations() const override;
  void willAnimateRotationToInterfaceOrientationDuration(platform::InterfaceOrientation orientation,
                                                         double duration) override;
  void didRotateFromInterfaceOrientation(platform::InterfaceOrientation fromOrientation) override;

  std::shared_ptr<MapScrollView> currentMapScrollView() const { return currentMapScrollView_; }
  const std::vector<Map>& mapArray() const { return mapArray_; }
  bool isSimpleMap() const { return isSimpleMap_; }
  std::shared_ptr<IndoorMapIndex> delegate() const { return delegate_.lock(); }

  IndoorMapsViewController(const platform::Rect& frame, bool isSimpleMap);

 private:
  bool isSimpleMap_;
  std::shared_ptr<MapScrollView> currentMapScrollView_;
  std::vector<Map> mapArray_;
  bool isShowMapRegion_ = false;
  std::weak_ptr<IndoorMapIndex> delegate_;
};

}  // namespace kestroval
