#pragma once
// The guide's outdoor places on a generic map view: the venue, POIs and events with an outdoor location,
// KML overlays and points, and the user's own position. The child map of the maps module screen for
// outdoor maps; in its simple form the small map of a detail page (no map-app button, no callout
// buttons, no user position, the pin in the visible top band). A callout's button opens the POI or
// event page; the map-app button offers the selected place to an outside maps application.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>  // MapObject holds a Value by value

#include "app/RemoteDocumentRule.h"
#include "app/screens/ModularViewController.h"
#include "data/Venue.h"
#include "maps/KTMapProtocol.h"
#include "maps/outdoor/KTGenericMapView.h"
#include "maps/outdoor/MapViewAnnotation.h"
#include "platform/kit/ActionSheet.h"

namespace platform {
class Button;
class KMLParser;
}  // namespace platform

namespace kestroval {

class OutdoorMapsViewController : public ModularViewController,
                                  public KTMapProtocol,
                                  public KTGenericMapViewDelegate,
                                  public platform::ActionSheetDelegate {
 public:
  static constexpr const char* kClassName = "OutdoorMapsViewController";
  static constexpr float kDefaultZoom = 17;
  static constexpr double kPhoneBandHeight = 130;
  static constexpr double kTabletBandHeight = 225;
  static constexpr double kCalloutButtonSize = 25;
  static constexpr const char* kAnnotationReuseIdentifier = "mapViewAnnotationId";

  // The engine is the build's choice unless one is given (0 platform, 1 vector).
  static std::shared_ptr<OutdoorMapsViewController> initMapTypeIsSimple(bool isSimple, std::optional<unsigned> engine = std::nullopt);
  ~OutdoorMapsViewController() override;

  void setupWithParameters(const KTParameters& parameters) override;

  // KTMapProtocol
  void ktmapProtocolConfigureMap(const KTParameters& parameters) override;
  void ktmapProtocolPopulateMapWithObjectsAndClearMap(const std::vector<MapObject>& objects, bool clear) override;
  std::vector<std::string> ktmapProtocolGetMaps() override { return {}; }
  void ktmapProtocolLocateMe() override { locateMe(); }
  void ktmapProtocolLocateHome() override { locateHome(); }

  void populateMapWithObjectsOnMapViewAndClearMap(const std::vector<MapObject>& objects, KTGenericMapView& map, bool clear);
  void createAnnotationOnMapWithObj(KTGenericMapView& map, const MapObject& object);
  void createAnnotationOnMapWithTitleAndSubtitleAndCoordinateAndObject(KTGenericMapView& map, const std::string& title,
                                                                      const std::optional<std::string>& subtitle,
                                                                      platform::LocationCoordinate2D coordinate,
                                                                      std::optional<MapObject> object);
  void removeAllAnnotationsOnMap(KTGenericMapView& map);
  int countAnnotationsOnMap(const KTGenericMapView& map) const;
  void centerMapAroundAnnotations();
  void zoomToFitAllMapAnnotationsAndIncludeKml(KTGenericMapView& map, bool includeKml);
  void kmlFitZoom();
  // A file of the guide or a web address its origin's rule allows (see KmlSource); a web document
  // arrives later and fits the map then when fit is asked for.
  void displayKml(const std::string& text, bool fitAfterwards,
                  RemoteDocumentRule::Origin origin = RemoteDocumentRule::Origin::OutsideLink);
  void selectLastAnnotation();
  void locateHome();
  void locateMe();
  void presentActionSheet();
  void openInGoogle();
  void launchedLinkedObject(const std::optional<MapObject>& object);

  // KTGenericMapViewDelegate
  std::shared_ptr<platform::OverlayView> mapViewViewForOverlay(KTGenericMapView&, const std::shared_ptr<platform::Overlay>&) override;
  std::shared_ptr<platform::AnnotationView> mapViewViewForAnnotation(KTGenericMapView&,
                                                                     const std::shared_ptr<platform::Annotation>&) override;
  void mapViewDidSelectAnnotation(KTGenericMapView&, const std::shared_ptr<platform::Annotation>&) override;
  void mapViewDidDeselectAnnotation(KTGenericMapView&, const std::shared_ptr<platform::Annotation>&) override;
  void mapViewDidUpdateUserLocation(KTGenericMapView&, platform::LocationCoordinate2D) override;

  void actionSheetClickedButtonAtIndex(platform::ActionSheet& sheet, int index) override;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void willAnimateRotationToInterfaceOrientationDuration(platform::InterfaceOrientation orientation, double duration) override;
  void didRotateFromInterfaceOrientation(platform::InterfaceOrientation fromOrientation) override;
  unsigned supportedInterfaceOrientations() const override;

  std::shared_ptr<KTGenericMapView> mapView() const { return mapView_; }
  std::shared_ptr<platform::Button> mapAppButton() const { return mapAppButton_; }
  std::shared_ptr<platform::KMLParser> kmlParser() const { return kmlParser_; }
  const std::optional<Venue>& venue() const { return venue_; }
  float defaultZoom() const { return defaultZoom_; }
  platform::LocationCoordinate2D userLocation() const { return userLocation_; }
  std::shared_ptr<MapViewAnnotation> lastAnnotation() const { return lastAnnotation_.lock(); }
  bool isSimpleMap() const { return isSimpleMap_; }
  bool showUserLocation() const { return showUserLocation_; }
  // The reason the last KML value was refused or failed; empty when it was shown.
  const std::string& lastKmlProblem() const { return lastKmlProblem_; }
  std::vector<std::shared_ptr<MapViewAnnotation>> pins() const;

  OutdoorMapsViewController(bool isSimple, std::optional<unsigned> engine);

 private:
  void showKmlDocument(const std::shared_ptr<platform::KMLParser>& parser, bool fitAfterwards);
  std::shared_ptr<OutdoorMapsViewController> self();

  std::shared_ptr<KTGenericMapView> mapView_;
  std::shared_ptr<platform::Button> mapAppButton_;
  std::shared_ptr<platform::KMLParser> kmlParser_;
  std::optional<Venue> venue_;
  float defaultZoom_ = kDefaultZoom;
  platform::LocationCoordinate2D userLocation_;
  std::weak_ptr<MapViewAnnotation> lastAnnotation_;
  bool isSimpleMap_ = false;
  std::optional<unsigned> engine_;
  bool showUserLocation_ = false;
  std::string lastKmlProblem_;
  std::optional<KTParameters> appliedParameters_;
  // Each displayKml call supersedes a web document still on its way.
  unsigned kmlGeneration_ = 0;
};

}  // namespace kestroval
