#pragma once
// The maps module: one child map at a time (the indoor maps or the outdoor map), a picker of the indoor
// maps, a search bar at the bottom that rises into a full-height panel of map search results, locate-me,
// home and full-screen buttons, a chooser for objects with several locations, the list of a tapped
// region's objects, and context-menu entries that switch between indoor and outdoor maps (and show or
// hide the indoor map's regions). Detail pages embed it in a small simple form as their picture.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>  // MapObject holds a Value by value

#include "app/screens/ModularViewController.h"
#include "home/search/GuideSearchResultsDelegate.h"
#include "maps/KTMapProtocol.h"
#include "maps/indoor/ChangeMapProtocol.h"
#include "maps/indoor/IndoorMapIndex.h"
#include "platform/kit/TextField.h"
#include "ui/CollapsedPickerView.h"
#include "ui/GenericOverlay.h"

namespace platform {
class Button;
}  // namespace platform

namespace kestroval {

class GuideSearchResultsView;
class IndoorMapsViewController;
class OutdoorMapsViewController;

class KTMapsViewController : public ModularViewController,
                             public GuideSearchResultsDelegate,
                             public IndoorMapIndex,
                             public ChangeMapProtocol,
                             public CollapsedPickerViewDataSource,
                             public CollapsedPickerViewDelegate,
                             public OverlayProtocol,
                             public platform::TextFieldDelegate {
 public:
  static constexpr const char* kClassName = "KTMapsViewController";
  static constexpr double kSearchBarHeight = 44;
  static constexpr double kTabletOverlayWidth = 500;
  static constexpr double kOverlayDuration = 0.25;
  static constexpr double kRaiseDuration = 0.25;
  static constexpr double kLowerDuration = 0.5;
  static constexpr double kFadeDuration = 0.33;
  // The map search's "No results", as large as the other lists say they are empty.
  static constexpr double kEmptyResultsFontSize = 17;
  static constexpr const char* kCellNib = "GuideSearchResultTableCellMap";
  static constexpr const char* kHeaderNib = "GuideSearchResultTableHeaderMap";

  // The router's screen: indoor, full screen.
  static std::shared_ptr<KTMapsViewController> create();
  // A detail page's picture: 0 indoor, 1 outdoor; simple.
  static std::shared_ptr<KTMapsViewController> initWithMapTypeAndIsSimple(int mapType, bool isSimple);
  ~KTMapsViewController() override;

  void setupWithParameters(const KTParameters& parameters) override;
  void ktmapCreateAnnotationAndClearMap(const std::optional<MapObject>& object, bool clear);
  void enableOutdoorMaps();
  void enableIndoorMaps();
  bool checkMultipleLocations(const MapObject& object);
  static std::optional<MapObject> convertAnnotationDictToPOIEvent(const platform::Value& dict);
  // The location chooser's rows for an object with several locations.
  static std::vector<platform::Value> locationChooserRows(const MapObject& object);
  // The rows listing a tapped region's objects.
  static std::vector<platform::Value> overlayRowsForLocation(const Location& location);
  std::vector<std::string> getMapObjects();

  // ChangeMapProtocol / IndoorMapIndex
  void changeMapToId(int mapId) override;
  void showMultipleItemsOverlay(const Location& location) override;
  void setMapIndex(int index) override;
  // OverlayProtocol
  void genericOverlayRowSelected(GenericOverlay& overlay, const platform::Value& item) override;
  // Picker
  int numberOfRowsInCollapsedPickerView(CollapsedPickerView&) override;
  std::string collapsedPickerViewTitleForIndex(CollapsedPickerView&, int index) override;
  void indexDidChangeTo(unsigned index) override;
  // Search results
  std::optional<std::string> nibNameForTableCell(GuideSearchResultsView&) override { return std::string(kCellNib); }
  std::optional<std::string> nibNameForTableHeader(GuideSearchResultsView&) override { return std::string(kHeaderNib); }
  bool didSelectRowFromGuideSearchResultsViewInfo(GuideSearchResultsView&, const platform::Value& info) override;
  void guideSearchResultsViewDidUpdate(GuideSearchResultsView&) override;

  // Search field
  bool textFieldShouldBeginEditing(platform::TextField&) override;
  bool textFieldShouldEndEditing(platform::TextField&) override { return true; }

  // Controls
  void locateMe();
  void locateHome();
  void fullscreen();
  // The link the full-screen button opens (modally): the module with the child shown now.
  std::optional<std::string> fullscreenLink() const;
  void hideMenu();
  void showMenu();
  void performMapSearch();
  // Cancel: the typed text goes and the list is the whole map's again as the bar lowers.
  void cancelSearch();
  // The region switch: flips whether the indoor map shows its regions, and keeps the choice per guide.
  void showMapRegions();

  void configureContextMenu() override;
  bool isModal() const override { return false; }
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void willRotateToInterfaceOrientationDuration(platform::InterfaceOrientation orientation, double duration) override;
  void willAnimateRotationToInterfaceOrientationDuration(platform::InterfaceOrientation orientation, double duration) override;
  void didRotateFromInterfaceOrientation(platform::InterfaceOrientation fromOrientation) override;

  int mapType() const { return mapType_; }
  bool isSimple() const { return isSimple_; }
  std::shared_ptr<OutdoorMapsViewController> googMap() const { return googMap_; }
  std::shared_ptr<IndoorMapsViewController> indoorMap() const { return indoorMap_; }
  std::shared_ptr<CollapsedPickerView> mapPickerView() const { return mapPickerView_; }
  std::shared_ptr<GuideSearchResultsView> guideSearchResultsView() const { return guideSearchResultsView_; }
  std::shared_ptr<platform::View> mapContainer() const { return mapView_; }
  std::shared_ptr<platform::View> searchView() const { return searchView_; }
  std::shared_ptr<platform::TextField> searchTextField() const { return searchTextField_; }
  std::shared_ptr<platform::Button> dismissButton() const { return dismissButton_; }
  std::shared_ptr<platform::View> locateMeView() const { return locateMeView_; }
  std::shared_ptr<platform::View> homeView() const { return homeView_; }
  std::shared_ptr<platform::View> maskView() const { return maskView_; }
  std::shared_ptr<platform::Button> fullscreenButton() const { return fullscreenButton_; }
  std::shared_ptr<GenericOverlay> shownOverlay() const { return shownOverlay_.lock(); }
  bool showInteractableRegions() const { return showInteractableRegions_; }

  KTMapsViewController(int mapType, bool isSimple) : mapType_(mapType), isSimple_(isSimple) {}

 private:
  KTMapProtocol* activeChild() const;
  std::shared_ptr<KTMapsViewController> self();
  void configureSearchMenuSize();
  void configureSearchMenuButtons();
  void configureSearchField();
  void adjustSearchPosition();
  platform::Rect collapsedSearchFrame();
  bool searchHasResults() const;
  void addPickerView();
  void removePickerView();
  void layoutIndoorChild();
  void presentOverlay(const std::shared_ptr<GenericOverlay>& overlay, const std::shared_ptr<platform::View>& host);
  std::optional<std::string> regionSwitchKey() const;

  int mapType_ = 0;
  bool isSimple_ = false;
  bool showInteractableRegions_ = false;
  std::shared_ptr<IndoorMapsViewController> indoorMap_;
  std::shared_ptr<OutdoorMapsViewController> googMap_;
  std::shared_ptr<CollapsedPickerView> mapPickerView_;
  std::shared_ptr<GuideSearchResultsView> guideSearchResultsView_;
  std::shared_ptr<platform::View> mapView_;
  std::shared_ptr<platform::View> searchView_;
  std::shared_ptr<platform::View> searchHolder_;
  std::shared_ptr<platform::View> searchTextViewContainer_;
  std::shared_ptr<platform::TextField> searchTextField_;
  std::shared_ptr<platform::Button> dismissButton_;
  std::shared_ptr<platform::View> locateMeView_;
  std::shared_ptr<platform::View> homeView_;
  std::shared_ptr<platform::View> maskView_;
  std::shared_ptr<platform::Button> fullscreenButton_;
  std::weak_ptr<GenericOverlay> shownOverlay_;
  bool searchConfigured_ = false;
};

}  // namespace kestroval
