#pragma once
// The older single map screen: one of the guide's maps at a time as a zoomable picture in a white frame
// with drop shadows, a picker of the guide's maps, a context-menu entry to share the shown map, and (on
// a tablet) a button that opens the maps module full screen. Opened by the module word "Maps".
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screens/ModularViewController.h"
#include "data/Map.h"
#include "data/ShareText.h"
#include "platform/kit/ScrollView.h"
#include "ui/CollapsedPickerView.h"

namespace platform {
class Button;
class TapGestureRecognizer;
}  // namespace platform

namespace kestroval {

class KestrovalImageTileSource;

class KTObjectLink;

class MapsViewController : public ModularViewController,
                           public platform::ScrollViewDelegate,
                           public CollapsedPickerViewDataSource,
                           public CollapsedPickerViewDelegate {
 public:
  static constexpr const char* kClassName = "MapsViewController";
  static constexpr double kFrameMargin = 20;
  static constexpr double kZoomMargin = 160;
  static constexpr double kFadeDuration = 0.25;

  static std::shared_ptr<MapsViewController> create();
  ~MapsViewController() override;

  void setMap(const Map& map);
  void setGuide(std::shared_ptr<Guide> guide);
  static std::shared_ptr<platform::View> borderedImage(const std::shared_ptr<platform::View>& imageView);
  platform::Rect zoomRectForScaleWithCenter(double scale, platform::Point center) const;
  void zoomDoubleTap(platform::TapGestureRecognizer& gesture);
  void maximize();
  std::optional<std::string> currentMapName() const;
  std::optional<Map> currentMap() const;

  // Picker
  int numberOfRowsInCollapsedPickerView(CollapsedPickerView&) override { return int(maps_.size()); }
  std::string collapsedPickerViewTitleForIndex(CollapsedPickerView&, int index) override;
  void indexDidChangeTo(unsigned index) override;
  // Scroll view
  std::shared_ptr<platform::View> viewForZoomingInScrollView(platform::ScrollView&) override { return mapView_; }
  void scrollViewDidZoom(platform::ScrollView& scrollView) override;

  // Sharing
  std::optional<std::string> getTwitterShareText() override;
  std::optional<std::string> getSMSShareText() override;
  std::optional<std::string> getEmailShareSubject() override;
  std::optional<std::string> getEmailShareText() override;
  std::optional<std::string> getGenericShareText() override;
  std::optional<std::string> getShareURLString() override;
  std::optional<std::string> getShareContentType() override { return std::string("Map"); }
  std::optional<std::string> getShareContentId() override;

  void configureContextMenu() override;
  // The share entry's effect: the share sheet of this screen, its subtitle naming the map shown.
  void launchShareView();
  bool canSwipeBodyToRevealContextMenu() const override { return true; }
  bool isModal() const override { return false; }
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void willAnimateRotationToInterfaceOrientationDuration(platform::InterfaceOrientation orientation, double duration) override;

  const std::vector<Map>& maps() const { return maps_; }
  std::shared_ptr<platform::ScrollView> mapScrollView() const { return mapScrollView_; }
  std::shared_ptr<platform::View> mapView() const { return mapView_; }
  std::shared_ptr<CollapsedPickerView> mapPickerView() const { return mapPickerView_; }
  std::shared_ptr<platform::Button> maximizeButton() const { return maximizeButton_; }
  std::shared_ptr<KTObjectLink> shareMenuItem() const { return shareMenuItem_; }
  double maxZoom() const { return maxZoom_; }
  // The map whose picture shows now.
  std::optional<int> shownMapId() const { return shownMapId_; }

  MapsViewController();

 private:
  // A mail body (HTML) carries the names as text and the address as a link.
  std::optional<std::string> shareText(const char* key, bool withLink, ShareMarkup markup = ShareMarkup::Plain);
  int pickerIndex() const;

  std::vector<Map> maps_;
  std::shared_ptr<platform::ScrollView> mapScrollView_;
  std::shared_ptr<platform::View> mapView_;
  std::shared_ptr<platform::View> bgd_;
  std::shared_ptr<platform::Button> maximizeButton_;
  std::shared_ptr<CollapsedPickerView> mapPickerView_;
  std::shared_ptr<KTObjectLink> shareMenuItem_;
  std::weak_ptr<Guide> guide_;
  // The tiles of the map shown, when it has them (the tiled view holds its source weakly).
  std::shared_ptr<KestrovalImageTileSource> tileSource_;
  double maxZoom_ = 1.0;
  std::optional<int> shownMapId_;
};

}  // namespace kestroval
