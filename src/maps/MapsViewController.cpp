/*
 * Shows one map at a time in a zooming scroll view and shares the map that the picker names. The
 * constructor reads the list of maps, loadView builds the views, and viewDidLoad then attaches the
 * delegates and the picker. Appearing, rotating and choosing a picker row all lead to setMap,
 * which throws the old picture away and builds a new framed one. The share texts start from
 * currentMap, which follows the picker's index and not the picture last set.
 */
#include "maps/MapsViewController.h"

#include <algorithm>

#include "app/KTAppManager.h"
#include "app/routing/KTURLManager.h"
#include "app/screens/KTContextDrawer.h"
#include "app/screens/KTDevice.h"
#include "app/screens/KTScreenShell.h"
#include "data/Guide.h"
#include "data/SQLManager.h"
#include "data/ShareText.h"
#include "home/share/ContextMenuShareViewController.h"
#include "maps/indoor/KestrovalImageTileSource.h"
#include "maps/indoor/TiledImageView.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/StringFormat.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Button.h"
#include "platform/kit/Gestures.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/Screen.h"
#include "ui/KTFloatingButton.h"
#include "ui/KTObjectLink.h"

namespace kestroval {

std::shared_ptr<MapsViewController> MapsViewController::create() { return std::make_shared<MapsViewController>(); }

// No other method changes maps_, so a picker row and its position in the vector stay matched for
// the life of the screen.
MapsViewController::MapsViewController() {
  setTitle("Maps");
  auto rows = SQLManager::sharedSQLManager().getMaps();
  maps_.assign(rows.begin(), rows.end());
}

// The accessors hand out shared pointers to these views, so they can outlive the screen and must
// not keep calling it.
MapsViewController::~MapsViewController() {
  if (mapPickerView_) {
    mapPickerView_->setDelegate({});
    mapPickerView_->setDataSource({});
  }
  if (mapScrollView_) mapScrollView_->setDelegate({});
}

void MapsViewController::loadView() {
  auto root = platform::View::create(platform::Screen::mainScreen().bounds());
  root->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  platform::Rect bounds = root->bounds();
  bgd_ = platform::View::create(bounds);
  bgd_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  root->addSubview(bgd_);
  // Below the collapsed picker's bar.
  mapScrollView_ = platform::ScrollView::create(platform::Rect(0, 44, bounds.size.width, bounds.size.height - 44));
  mapScrollView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  // Starting limits only; setMap narrows them once it has a picture larger than the scroll view.
  mapScrollView_->setMinimumZoomScale(0.05);
  mapScrollView_->setMaximumZoomScale(1.0);
  root->addSubview(mapScrollView_);
  maximizeButton_ = platform::Button::buttonWithType(platform::ButtonType::Custom);
  // The 54 is the button's 44 plus a gap of 10 from the right and bottom edges; the flexible left
  // and top margins keep that gap when the view is resized.
  maximizeButton_->setFrame(platform::Rect(bounds.size.width - 54, bounds.size.height - 54, 44, 44));
  maximizeButton_->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin | platform::Autoresizing::FlexibleTopMargin);
  maximizeButton_->setImageForState(KTFloatingButton::glyphNamed("location"), platform::ControlState::Normal);
  maximizeButton_->setAccessibilityLabel("Open maps");
  maximizeButton_->setHidden(!KTDevice::isPad());
  // The screen owns the button, so a strong pointer in its action would form a cycle and the
  // screen would never be released.
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  maximizeButton_->addTargetActionForControlEvents(
      [weak](platform::Control&) {
        if (auto screen = std::dynamic_pointer_cast<MapsViewController>(weak.lock())) screen->maximize();
      },
      platform::ControlEvents::TouchUpInside);
  root->addSubview(maximizeButton_);
  setView(root);
}

void MapsViewController::viewDidLoad() {
  ModularViewController::viewDidLoad();
  if (KTDevice::isPad()) {
    auto up = platform::Image::imageNamed("floating_button_bgd_up_stretchable");
    auto down = platform::Image::imageNamed("floating_button_bgd_down_stretchable");
    if (up) maximizeButton_->setBackgroundImageForState(up->stretchableImageWithLeftCapWidthTopCapHeight(9, 9), platform::ControlState::Normal);
    if (down) maximizeButton_->setBackgroundImageForState(down->stretchableImageWithLeftCapWidthTopCapHeight(9, 9), platform::ControlState::Highlighted);
    // loadView shows the button on every tablet; here it goes away again when the screen is
    // already modal.
    maximizeButton_->setHidden(KTURLManager::viewControllerIsModal(*this));
  }
  // This needs the screen to be owned by a shared pointer already, which create sees to.
  auto me = std::static_pointer_cast<MapsViewController>(shared_from_this());
  mapScrollView_->setDelegate(me);
  mapPickerView_ = CollapsedPickerView::collapsedPickerViewWithDelegateDatasource(me, me);
  platform::Rect frame = mapPickerView_->frame();
  mapPickerView_->setFrame(platform::Rect(0, frame.origin.y, view()->bounds().size.width, frame.size.height));
  mapPickerView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth);
  view()->addSubview(mapPickerView_);
  if (auto pattern = platform::Image::imageNamed("grid_pattern")) bgd_->setBackgroundColor(platform::Color::colorWithPatternImage(pattern));
  // Comes after the picker is made, because setGuide reloads the rows only when there is a picker.
  setGuide(guide());
}

void MapsViewController::viewWillAppear(bool animated) {
  ModularViewController::viewWillAppear(animated);
  // The picture and the picker show the same map: the one the picker names (map 0 on the first showing).
  if (!maps_.empty()) setMap(maps_[size_t(pickerIndex())]);
}

void MapsViewController::willAnimateRotationToInterfaceOrientationDuration(platform::InterfaceOrientation orientation,
                                                                           double duration) {
  ModularViewController::willAnimateRotationToInterfaceOrientationDuration(orientation, duration);
  // The fit, the lowest zoom and the centring all depend on the scroll view's size, so the picture
  // is set up again for the size it has now.
  if (!maps_.empty()) setMap(maps_[size_t(pickerIndex())]);
}

// Gives 0 when there is no picker yet or its index is out of range. With no maps even 0 is not a
// valid position, so callers check that maps_ is not empty before they index with the result.
int MapsViewController::pickerIndex() const {
  int index = mapPickerView_ ? mapPickerView_->index() : 0;
  return (index >= 0 && index < int(maps_.size())) ? index : 0;
}

void MapsViewController::setGuide(std::shared_ptr<Guide> guide) {
  // The pointer is weak, so this member does not keep the guide alive.
  if (guide_.lock() != guide) guide_ = guide;
  if (mapPickerView_) mapPickerView_->reloadData();
}

// Wraps a view in a white one that is larger by the margin on each side, and moves it inside. A
// view of 100 by 60 gives a frame of 140 by 100 with the picture at (20, 20).
std::shared_ptr<platform::View> MapsViewController::borderedImage(const std::shared_ptr<platform::View>& imageView) {
  platform::Size size = imageView->bounds().size;
  auto frame = platform::View::create(platform::Rect(0, 0, size.width + 2 * kFrameMargin, size.height + 2 * kFrameMargin));
  frame->setBackgroundColor(platform::Color::whiteColor());
  // The picture itself (one image, or a map's tiles) sits inside the white margin.
  imageView->setFrame(platform::Rect(kFrameMargin, kFrameMargin, size.width, size.height));
  frame->addSubview(imageView);
  return frame;
}

// Replaces the picture on show. The view has to be loaded first, since the scroll view does not
// exist before loadView. The picker is not moved, so a direct call with another map changes
// shownMapId_ but not currentMap.
void MapsViewController::setMap(const Map& map) {
  loadViewIfNeeded();
  shownMapId_ = map.id;
  std::shared_ptr<platform::View> imageView;
  // A map that ships tiles instead of one full picture shows its tiles.
  tileSource_ = KestrovalImageTileSource::sourceForMap(map);
  if (tileSource_) {
    const platform::Size total = tileSource_->totalSize();
    auto tiled = TiledImageView::create(platform::Rect(0, 0, total.width, total.height));
    tiled->setImageTileSource(tileSource_);
    imageView = tiled;
  } else {
    auto path = SQLManager::sharedSQLManager().pathForResource(map.image.value_or(""));
    auto picture = path ? platform::Image::imageWithContentsOfFile(*path) : nullptr;
    // Without a path or a readable picture the size is zero and the method carries on with an
    // empty image view, so the previous map does not stay on show under the new id.
    platform::Size size = picture ? picture->size() : platform::Size{};
    auto plain = platform::ImageView::create(platform::Rect(0, 0, size.width + 2 * kFrameMargin, size.height + 2 * kFrameMargin));
    plain->setImage(picture);
    imageView = plain;
  }
  auto framed = borderedImage(imageView);
  // The old frame must leave the scroll view before mapView_ lets go of it, or it would remain
  // there among the new content.
  if (mapView_) mapView_->removeFromSuperview();
  mapView_ = framed;
  double w = framed->frame().size.width, h = framed->frame().size.height;
  // The shadows are children of the frame, placed just outside its edges, so they move and scale
  // with the picture. For a frame 400 wide and 300 high the left one starts at x -10 and is 310
  // high.
  auto shadow = [&](const char* name, platform::Rect rect) {
    auto view = platform::ImageView::create(rect);
    view->setImage(platform::Image::imageNamed(name));
    framed->addSubview(view);
  };
  shadow("map-shadow-left", platform::Rect(-10, 0, 10, h + 10));
  shadow("map-shadow-right", platform::Rect(w, 0, 10, h + 10));
  shadow("map-shadow-top", platform::Rect(0, -6, w, 6));
  shadow("map-shadow-bottom", platform::Rect(0, h, w, 14));
  // The scale left from the previous map is undone first, because the content size below is given
  // in unscaled points.
  mapScrollView_->setZoomScale(1.0);
  mapScrollView_->addSubview(framed);
  mapScrollView_->setContentSize(framed->bounds().size);
  platform::Size area = mapScrollView_->bounds().size;
  // Both sides have to be smaller. A picture that is too wide but not too high takes the zooming
  // path below.
  if (w < area.width && h < area.height) {
    // A small picture is centred and does not zoom.
    framed->setFrame(platform::Rect(std::max(0.0, (area.width - w) / 2), std::max(0.0, (area.height - h) / 2), w, h));
    return;
  }
  // Fits the whole frame plus a spare margin into view. For a frame of 1120 by 880 the rectangle
  // is 1280 by 1040; showing that in an area of 320 by 416 takes a scale of 0.25, the smaller of
  // 0.25 and 0.4.
  mapScrollView_->zoomToRectAnimated(platform::Rect(0, 0, w + kZoomMargin, h + kZoomMargin), false);
  mapScrollView_->setMaximumZoomScale(maxZoom_);
  // Read after the zoom above, so the scale that fits the picture becomes the furthest the user
  // can zoom out.
  mapScrollView_->setMinimumZoomScale(mapScrollView_->zoomScale());
  framed->setUserInteractionEnabled(true);
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  // Each call builds a new frame, so each frame gets its own recognizer. The cast below holds
  // because the handler belongs to a tap recognizer.
  auto doubleTap = platform::TapGestureRecognizer::create([weak](platform::GestureRecognizer& gesture) {
    if (auto screen = std::dynamic_pointer_cast<MapsViewController>(weak.lock())) {
      screen->zoomDoubleTap(static_cast<platform::TapGestureRecognizer&>(gesture));
    }
  });
  doubleTap->setNumberOfTapsRequired(2);
  framed->addGestureRecognizer(doubleTap);
}

// Keeps the picture centred while it is smaller than the scroll view. With a view 320 wide and
// content 200 wide the offset is 60 and the centre lands at 160; once the content is wider the
// offset is 0 and the picture starts at the left edge. Height works the same way.
void MapsViewController::scrollViewDidZoom(platform::ScrollView& scrollView) {
  if (!mapView_) return;
  platform::Size bounds = scrollView.bounds().size, content = scrollView.contentSize();
  double offsetX = bounds.width > content.width ? (bounds.width - content.width) / 2 : 0;
  double offsetY = bounds.height > content.height ? (bounds.height - content.height) / 2 : 0;
  mapView_->setCenter({content.width / 2 + offsetX, content.height / 2 + offsetY});
}

// The area, in the picture's own points, that fills the scroll view at this scale. At 0.5 a view
// of 320 by 400 covers 640 by 800 around the centre. The scale must not be zero.
platform::Rect MapsViewController::zoomRectForScaleWithCenter(double scale, platform::Point center) const {
  platform::Size size = mapScrollView_->bounds().size;
  double w = size.width / scale, h = size.height / scale;
  return platform::Rect(center.x - w / 2, center.y - h / 2, w, h);
}

void MapsViewController::zoomDoubleTap(platform::TapGestureRecognizer& gesture) {
  double scale = mapScrollView_->zoomScale() * 2;
  // At full size, 1.0, doubling gives 2.0 and the tap does nothing. From 0.3 the tap asks for 0.6.
  if (scale >= 2.0) return;
  // The gesture sits on the framed picture, so the point is in that view's coordinates, as the
  // zoom rectangle needs.
  platform::Point at = gesture.locationInView(gesture.view());
  mapScrollView_->zoomToRectAnimated(zoomRectForScaleWithCenter(scale, at), true);
}

std::string MapsViewController::collapsedPickerViewTitleForIndex(CollapsedPickerView&, int index) {
  return index >= 0 && index < int(maps_.size()) ? maps_[size_t(index)].name.value_or("") : std::string();
}

// The scroll view turns invisible before the swap, so the change of picture and zoom is not seen,
// and then fades in. The animation holds the scroll view itself and does not need the screen.
void MapsViewController::indexDidChangeTo(unsigned index) {
  if (index >= maps_.size()) return;
  mapScrollView_->setAlpha(0);
  setMap(maps_[index]);
  auto scroll = mapScrollView_;
  platform::View::animateWithDuration(kFadeDuration, [scroll] { scroll->setAlpha(1); });
}

// Opens the maps module through the router, modally and on the application's navigation
// controller. The link carries the guide's id, so without a guide nothing happens.
void MapsViewController::maximize() {
  auto guide = this->guide();
  if (!guide) return;
  if (auto url = KTURL::URLWithString(platform::stringWithFormat("kestroval://guide/%i/maps/?&title=Maps&", guide->guideId()))) {
    KTURLManager::sharedManager().launchUrlAnimatedInNavControllerIsModalSender(url, true, KTAppManager::sharedManager().navigationController(),
                                                                               true, nullptr);
  }
}

// Returns a copy of the map the picker names, or of the first map while there is no picker.
std::optional<Map> MapsViewController::currentMap() const {
  if (maps_.empty()) return std::nullopt;
  return maps_[size_t(pickerIndex())];
}

// No value means there are no maps; empty text means the map has no name.
std::optional<std::string> MapsViewController::currentMapName() const {
  auto map = currentMap();
  if (!map) return std::nullopt;
  return map->name.value_or("");
}

// ---- sharing

void MapsViewController::configureContextMenu() {
  auto drawer = KTScreenShell::drawer();
  if (!drawer) return;
  // Clearing first keeps a repeated call from adding a second share entry.
  drawer->clearMenu();
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  shareMenuItem_ = KTObjectLink::objectLinkWithTitleSubtitleSubtitle2IconTargetSelector(
      "Share Map", std::nullopt, std::nullopt, platform::Image::imageNamed("share"), weak_from_this(), [weak](KTObjectLink&) {
        if (auto screen = std::dynamic_pointer_cast<MapsViewController>(weak.lock())) screen->launchShareView();
      });
  shareMenuItem_->setClosesContextMenu(true);
  drawer->addShareMenuItemMenuTitleMenuItems(shareMenuItem_, title(), std::vector<std::shared_ptr<KTObjectLink>>{});
  drawer->refreshMenu();
}

void MapsViewController::launchShareView() {
  auto sheet = std::dynamic_pointer_cast<ContextMenuShareViewController>(
      ModularViewController::launchShareView(std::dynamic_pointer_cast<KTSharable>(shared_from_this())));
  // The fallback text appears only when there are no maps; a map without a name leaves the
  // subtitle empty.
  if (sheet) sheet->shareSubtitle()->setText(currentMapName().value_or("Nothing!"));
}

std::optional<std::string> MapsViewController::getShareURLString() {
  auto map = currentMap();
  auto guide = this->guide();
  // This is a sentence, not an address, so a caller that builds a link has to check for a map
  // first, as shareText does.
  if (!map) return std::string("Nothing to share!");
  return guidePageShareAddress(guide.get(), platform::stringWithFormat("map/%i/", map->id));
}

// Fills a localized message with the map's name and then the guide's name, an order the
// translations rely on. Missing names become empty text.
std::optional<std::string> MapsViewController::shareText(const char* key, bool withLink, ShareMarkup markup) {
  auto guide = this->guide();
  std::vector<std::string> arguments{currentMapName().value_or(""), guide && guide->name ? *guide->name : std::string()};
  if (!withLink) return platform::stringWithLocalizedFormat(platform::localizedString(key), {arguments[0], arguments[1]});
  // Without a map there is no page to link to (the share address then says so in words).
  return shareTextWithAddress(key, arguments, currentMap() ? getShareURLString() : std::nullopt, markup);
}

// The share texts differ in their message key; besides that, the mail subject leaves out the
// address and the mail body asks for HTML.
std::optional<std::string> MapsViewController::getTwitterShareText() { return shareText("SHARE_MESSAGE_MAP", true); }
std::optional<std::string> MapsViewController::getSMSShareText() { return shareText("SHARE_MESSAGE_MAP_SMS", true); }
std::optional<std::string> MapsViewController::getEmailShareSubject() { return shareText("SHARE_MESSAGE_MAP_EMAIL_SUBJECT", false); }
std::optional<std::string> MapsViewController::getEmailShareText() {
  return shareText("SHARE_MESSAGE_MAP_EMAIL", true, ShareMarkup::HTML);
}
std::optional<std::string> MapsViewController::getGenericShareText() { return shareText("SHARE_MESSAGE_MAP", true); }

std::optional<std::string> MapsViewController::getShareContentId() {
  auto map = currentMap();
  if (!map) return std::nullopt;
  return std::to_string(map->id);
}

}  // namespace kestroval
