/*
 * Shows one indoor map in a zooming scroll view, drawn from tiles or from a single picture, and
 * keeps pins and callouts in place on it. displayMap builds the image view and zoom limits that
 * the other methods rely on. Pins and callouts are subviews of the scroll view, not of the image,
 * so they keep their size while translatePosition turns their map fractions into points. Both
 * kinds share annotationsArray_, which also tells delayed steps whether a callout is still wanted.
 * Delayed work holds the view weakly and checks again before acting.
 */
#include "maps/indoor/MapScrollView.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "app/screens/KTDevice.h"
#include "data/GuideDataManager.h"
#include "data/Guide.h"
#include "data/MapAttributesDatabase.h"
#include "data/SQLManager.h"
#include "maps/indoor/AnnotationCalloutView.h"
#include "maps/indoor/KestrovalImageTileSource.h"
#include "maps/indoor/MapAnnotation.h"
#include "maps/indoor/TiledImageView.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Button.h"
#include "platform/kit/Gestures.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Screen.h"

namespace kestroval {

namespace {

platform::Color guideRegionColor() {
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  auto hex = guide ? guide->optionsRegionHighlight() : std::nullopt;
  // A guide without a highlight colour, or no guide at all, gets this dark grey.
  if (!hex) hex = platform::HexColor{50 / 255.0, 59 / 255.0, 65 / 255.0, 1.0};
  return platform::Color::colorWithRGBA(hex->red, hex->green, hex->blue, hex->alpha);
}

double screenScale() { return platform::Screen::mainScreen().scale(); }

// Rejects NaN and infinity as well as zero and negative sides, so callers may divide by either
// side.
bool positiveSize(platform::Size size) {
  return std::isfinite(size.width) && std::isfinite(size.height) && size.width > 0 && size.height > 0;
}

}  // namespace

std::shared_ptr<MapScrollView> MapScrollView::create(const platform::Rect& frame) {
  auto view = platform::View::make<MapScrollView>(frame);
  // Set up after construction, because setUp takes shared pointers to the view, which do not exist
  // until an owner holds it.
  view->setUp();
  return view;
}

MapScrollView::MapScrollView(const platform::Rect& frame) : platform::ScrollView(frame) {}

MapScrollView::~MapScrollView() {
  // The recognizers are shared objects and may outlive the view; without actions they have nothing
  // left to call.
  if (doubleTap_) doubleTap_->removeAllActions();
  if (singleTap_) singleTap_->removeAllActions();
}

std::weak_ptr<MapScrollView> MapScrollView::weakSelf() {
  return std::static_pointer_cast<MapScrollView>(shared_from_this());
}

void MapScrollView::setUp() {
  setShowsVerticalScrollIndicator(false);
  setShowsHorizontalScrollIndicator(false);
  setBouncesZoom(true);
  setBounces(true);
  setAlwaysBounceHorizontal(true);
  setAlwaysBounceVertical(true);
  setDecelerationRate(kDecelerationRateFast);
  // The view acts as its own scroll delegate.
  setDelegate(std::static_pointer_cast<MapScrollView>(shared_from_this()));
  if (auto pattern = platform::Image::imageNamed(kGridPatternImageName)) {
    setBackgroundColor(platform::Color::colorWithPatternImage(pattern));
  }
  animatesDrop_ = true;
  mapRegionColor_ = guideRegionColor();

  // The view owns the recognizers and they own these actions, so a strong pointer would form a
  // cycle and the view would never be freed.
  auto weak = weakSelf();
  doubleTap_ = platform::TapGestureRecognizer::create([weak](platform::GestureRecognizer& g) {
    if (auto self = weak.lock()) self->zoomDoubleTap(g);
  });
  doubleTap_->setNumberOfTapsRequired(2);
  doubleTap_->setNumberOfTouchesRequired(1);
  singleTap_ = platform::TapGestureRecognizer::create([weak](platform::GestureRecognizer& g) {
    if (auto self = weak.lock()) self->handleSingleTap(g);
  });
  singleTap_->setNumberOfTapsRequired(1);
  // Without this, the first tap of a double tap would also run handleSingleTap and could close a
  // callout. The price is that a single tap is reported only once a second one has failed to come.
  singleTap_->requireGestureRecognizerToFail(doubleTap_);
  addGestureRecognizer(doubleTap_);
  addGestureRecognizer(singleTap_);
}

// ---- showing a map

void MapScrollView::showMapAndEnableInteraction(const Map& map, bool enableInteraction) {
  // The map has to be set first: addInteractableRects loads the regions of map_.
  displayMap(map);
  if (enableInteraction) addInteractableRects();
}

void MapScrollView::displayMap(const Map& map) {
  map_ = map;
  // Guide file names go through the data store's safe join: an unsafe name gives no path at all.
  auto path = SQLManager::sharedSQLManager().pathForResource(map.image.value_or(""));
  if (imageView_) {
    // The scale is reset while the old image view is still in place, so the new map does not start
    // from the old one's zoom.
    setZoomScale(1);
    imageView_->removeFromSuperview();
    imageView_.reset();
  }
  imageTileSource_.reset();
  plainImageSize_ = {};
  // The old overlays were subviews of the image view just removed and went off screen with it;
  // only the references are dropped here.
  regionsViewArray_.clear();

  auto attributes =
      MapAttributesDatabase::attributesForMapWithIDInDatabaseWithPath(map.id, SQLManager::sharedSQLManager().sqlPath());
  // A tiling whose parts do not fit together would make one frame draw thousands of tiles: the map is
  // shown from its picture instead, as a map without tiles is.
  if (attributes && !KestrovalImageTileSource::tilingFitsTogether(*attributes)) {
    KT_LOG("map " + std::to_string(map.id) + ": its tiling does not fit its size; not drawn from tiles");
    attributes.reset();
  }
  // Tiles need both a usable tiling and a safe path. Either one missing leads to the plain
  // picture.
  if (attributes && path) {
    auto source = std::make_shared<KestrovalImageTileSource>();
    source->setLevelsOfDetail(uint32_t(attributes->levelsOfDetail));
    source->setTileSize({double(attributes->tileSize), double(attributes->tileSize)});
    source->setTotalSize({double(std::max(0, attributes->totalWidth)), double(std::max(0, attributes->totalHeight))});
    source->setBasePath(*path);
    // The view has the full map size in points at zoom 1; fitting it to the screen is left to the
    // zoom scale.
    auto tiled = TiledImageView::create(platform::Rect(0, 0, source->totalSize().width, source->totalSize().height));
    tiled->setImageTileSource(source);
    imageTileSource_ = source;
    imageView_ = tiled;
  } else {
    // A missing path, name or picture still gives an image view, of size zero. The rest of the
    // class can then work with it, and the zoom limits fall back to 1.
    auto image = path && !map.image.value_or("").empty() ? platform::Image::imageWithContentsOfFile(*path) : nullptr;
    auto plain = platform::ImageView::createWithImage(image);
    plainImageSize_ = image ? image->size() : platform::Size{};
    plain->setFrame(platform::Rect(0, 0, plainImageSize_.width, plainImageSize_.height));
    imageView_ = plain;
  }
  addSubview(imageView_);
  setContentSize(imageView_->frame().size);
  // Limits come before the scale, since the minimum read on the next line must be this map's and
  // not the previous one's.
  setMaxMinZoomScalesForCurrentBounds();
  setZoomScale(minimumZoomScale());
}

// The size at zoom 1, whatever the current zoom; the image view's frame would give the zoomed
// size.
platform::Size MapScrollView::imageSize() const {
  if (imageTileSource_) return imageTileSource_->totalSize();
  return plainImageSize_;
}

void MapScrollView::setMaxMinZoomScalesForCurrentBounds() {
  platform::Size image = imageSize();
  platform::Size b = bounds().size;
  // Nothing to fit, or nowhere to fit it: the zoom stays where it is.
  if (!positiveSize(image) || !positiveSize(b)) {
    setMaximumZoomScale(1);
    setMinimumZoomScale(1);
    return;
  }
  double x = b.width / image.width;
  // When map and view are both upright or both wide, only the width is fitted: a 1000 by 900 map
  // in 500 by 300 gets 0.5 and is 450 high, so it scrolls vertically. Otherwise the smaller ratio
  // is taken and the whole map fits.
  bool sameOrientation = (b.height > b.width) == (image.height > image.width);
  double fitting = sameOrientation ? x : std::min(x, b.height / image.height);
  // A map smaller than the view is not enlarged to fill it.
  double minimum = std::min(1.0, fitting);
  double s = screenScale();
  // Small maps may be doubled: at screen scale 2 a 600 by 400 map counts as 300 by 200, which is
  // inside a 400 by 300 view in both directions, so the maximum is 2.
  double maximum = image.width / s < b.width && image.height / s < b.height ? 2 : 1;
  setMaximumZoomScale(maximum);
  setMinimumZoomScale(minimum);
}

void MapScrollView::layoutSubviews() {
  platform::ScrollView::layoutSubviews();
  if (!imageView_) return;
  platform::Size b = bounds().size;
  platform::Rect f = imageView_->frame();
  // Centres the map along each side where it is smaller than the view: 200 in 400 starts at 100. A
  // larger side starts at 0 so that all of it can be scrolled to.
  double x = f.size.width < b.width ? (b.width - f.size.width) / 2 : 0;
  double y = f.size.height < b.height ? (b.height - f.size.height) / 2 : 0;
  if (x != f.origin.x || y != f.origin.y) imageView_->setCenter({x + f.size.width / 2, y + f.size.height / 2});
}

// Turns a map fraction into a point of the scroll view's content, adding the margin of a centred
// small map. With a frame 400 wide, an image 1000 wide and zoom 0.2, the map shows 200 wide after
// a margin of 100, so 0.5 gives 100 + 100 = 200. Fractions outside 0 to 1 are accepted; the pin
// drop starts from -1.
platform::Point MapScrollView::translatePosition(platform::Point relative) const {
  platform::Size image = imageView_ ? imageView_->bounds().size : platform::Size{};
  platform::Size f = frame().size;
  double z = zoomScale();
  double offX = std::max(0.0, (f.width - image.width * z) / 2);
  double offY = std::max(0.0, (f.height - image.height * z) / 2);
  double x = offX + relative.x * image.width * z;
  double y = offY + relative.y * image.height * z;
  if (!std::isfinite(x) || !std::isfinite(y)) return {0, 0};
  return {std::trunc(x), std::trunc(y)};
}

void MapScrollView::updateAnnotationPositions() {
  // Positions are worked out afresh from the stored fractions, so rounding does not add up over
  // many resizes.
  for (const auto& annotation : annotationsArray_) annotation->setCenter(translatePosition(annotation->coord()));
}

// ---- resizing

platform::Point MapScrollView::maximumContentOffsetForRecovery() const {
  // Negative along a side where the content is smaller than the view; the caller's clamp turns
  // that into 0.
  platform::Size content = contentSize(), b = bounds().size;
  return {content.width - b.width, content.height - b.height};
}

void MapScrollView::prepareToResize() {
  platform::Point middle{bounds().midX(), bounds().midY()};
  // The middle is kept in the image's own coordinates, which stay valid when the frame and the
  // zoom change.
  pointToCenterAfterResize_ = imageView_ ? imageView_->convertPointFromView(middle, this) : platform::Point{};
  scaleToRestoreAfterResize_ = zoomScale();
  // A map at its minimum zoom is marked with 0, which recoverFromResizing raises to the new
  // minimum. A fitted map thus stays fitted after rotation instead of keeping the old scale.
  if (scaleToRestoreAfterResize_ <= minimumZoomScale() + FLT_EPSILON) scaleToRestoreAfterResize_ = 0;
}

void MapScrollView::recoverFromResizing() {
  // The new size needs new limits before the remembered scale can be clamped to them.
  setMaxMinZoomScalesForCurrentBounds();
  double scale = std::max(minimumZoomScale(), std::min(maximumZoomScale(), scaleToRestoreAfterResize_));
  setZoomScale(scale);
  if (!imageView_) return;
  platform::Point middle = imageView_->convertPointToView(pointToCenterAfterResize_, this);
  platform::Size b = bounds().size;
  platform::Point offset{middle.x - b.width / 2, middle.y - b.height / 2};
  platform::Point most = maximumContentOffsetForRecovery();
  // The lower bound is applied last so that it wins: content 300 in a view of 400 gives most.x =
  // -100, and the offset ends at 0.
  offset.x = std::max(0.0, std::min(most.x, offset.x));
  offset.y = std::max(0.0, std::min(most.y, offset.y));
  if (std::isfinite(offset.x) && std::isfinite(offset.y)) setContentOffset(offset);
}

void MapScrollView::setFrame(const platform::Rect& frame) {
  // Set by zoomRectToFit once a simple map has been placed; from then on a new frame neither
  // rescales the map nor moves its pins.
  if (lockResizeAdjustments_) {
    platform::ScrollView::setFrame(frame);
    return;
  }
  if (!(frame.size == this->frame().size) && imageView_) {
    // Has to run before the frame changes, as it reads the old bounds. A mere move keeps zoom and
    // offset and skips both steps.
    prepareToResize();
    platform::ScrollView::setFrame(frame);
    recoverFromResizing();
  } else {
    platform::ScrollView::setFrame(frame);
  }
  updateAnnotationPositions();
}

// ---- zooming

void MapScrollView::zoomDoubleTap(platform::GestureRecognizer& gesture) {
  if (!imageView_) return;
  double scale = zoomScale() * 2;
  if (scale == 1) return;
  // The tap is taken in the image view's coordinates because the rectangle to zoom to is expressed
  // in them.
  zoomToRectAnimated(zoomRectForScaleWithCenter(scale, gesture.locationInView(imageView_.get())), true);
}

platform::Rect MapScrollView::zoomRectForScaleWithCenter(double scale, platform::Point center) const {
  if (!(scale > 0) || !std::isfinite(scale)) return platform::Rect(center.x, center.y, 0, 0);
  // The visible area shrinks as the scale grows: a 400 by 300 view at scale 2 shows 200 by 150,
  // centred on the tap.
  double w = bounds().size.width / scale, h = bounds().size.height / scale;
  return platform::Rect(center.x - w / 2, center.y - h / 2, w, h);
}

// Builds the smallest box around all pins, in unzoomed image points, and zooms to it. Callouts
// share the list but are passed over. One pin gives a box of zero size, and without pins nothing
// changes.
void MapScrollView::zoomRectToFit() {
  if (!imageView_) return;
  platform::Size image = imageView_->bounds().size;
  std::optional<platform::Rect> fit;
  for (const auto& annotation : annotationsArray_) {
    if (!std::dynamic_pointer_cast<MapAnnotation>(annotation)) continue;
    platform::Point p{image.width * annotation->coord().x, image.height * annotation->coord().y};
    if (!fit) {
      fit = platform::Rect(p.x, p.y, 0, 0);
      continue;
    }
    double x0 = std::min(fit->minX(), p.x), y0 = std::min(fit->minY(), p.y);
    double x1 = std::max(fit->maxX(), p.x), y1 = std::max(fit->maxY(), p.y);
    fit = platform::Rect(x0, y0, x1 - x0, y1 - y0);
  }
  if (!fit) return;
  zoomToRectAnimated(*fit, false);
  if (isSimpleMap_) {
    platform::Rect f = frame();
    // Shifts the whole view up so that its middle lies 100 points (60 off a pad) below the
    // parent's top: a phone view 400 high gets y = -(200 - 60) = -140.
    f.origin.y = -(f.size.height / 2 - (KTDevice::isPad() ? 100 : 60));
    // The base class's setFrame is called directly, because the override would move the
    // annotations again; the lock then keeps later frames from doing so.
    platform::ScrollView::setFrame(f);
    lockResizeAdjustments_ = true;
    return;
  }
  platform::EdgeInsets insets = contentInset();
  double width = imageView_->frame().size.width;
  // Pins close to an edge get extra room to scroll: a box starting at x 100 gets a left inset of
  // 150.
  if (fit->origin.x < 250) insets.left = std::trunc(250 - fit->origin.x);
  if (fit->origin.y < 168) insets.top = std::trunc(168 - fit->origin.y);
  if (fit->origin.x > 2 * width - 250) insets.right = std::trunc(250 - (2 * width - fit->origin.x));
  setContentInset(insets);
}

// ---- pins and callouts

void MapScrollView::createAnnotationWithObjAndCoord(const MapObject& object, platform::Point coord) {
  if (isSimpleMap_) {
    // A wide border on all sides lets a simple map scroll well past its edges, so even a pin in a
    // corner can be brought to the middle.
    double inset = 1500 * screenScale();
    setContentInset({inset, inset, inset, inset});
  }
  auto pin = MapAnnotation::createWithObjectAndCoord(object, coord);
  // Pins of a simple map get no delegate, so tapping them opens no callout.
  if (!isSimpleMap_) pin->setDelegateAnnotationSelected(std::static_pointer_cast<MapScrollView>(shared_from_this()));
  addSubview(pin);
  annotationsArray_.push_back(pin);

  setZoomScale(1);
  // The frame has not changed; the pair is used to recompute the limits, clamp the zoom and bring
  // the offset back into range before the pin is placed.
  prepareToResize();
  recoverFromResizing();
  if (animatesDrop_ && !isSimpleMap_) {
    dropPinOnXAndY(pin, pin->coord().x, pin->coord().y);
  } else {
    pin->setCenter(translatePosition(pin->coord()));
  }
  auto weak = weakSelf();
  // Put off to a later turn of the run loop. The inset reset below therefore comes first, and the
  // insets zoomRectToFit chooses are kept.
  platform::RunLoop::main().perform([weak] {
    if (auto self = weak.lock()) self->zoomRectToFit();
  });
  if (!isSimpleMap_) setContentInset({});
}

// Plays the drop in steps, each started by the end of the one before: fall, squash, stretch back,
// then perhaps a callout. The view and pin are held weakly throughout, so either may go away in
// mid-animation.
void MapScrollView::dropPinOnXAndY(const std::shared_ptr<MapAnnotation>& pin, double x, double y) {
  // A y of -1 is one full map height above the map's top edge.
  pin->setCenter(translatePosition({x, -1}));
  auto weak = weakSelf();
  std::weak_ptr<MapAnnotation> weakPin = pin;
  platform::View::animateWithDurationDelayOptionsAnimationsCompletion(
      kDropDuration, 0, platform::AnimationOptions::CurveLinear | platform::AnimationOptions::BeginFromCurrentState,
      [weak, weakPin, x, y] {
        auto self = weak.lock();
        auto p = weakPin.lock();
        if (self && p) p->setCenter(self->translatePosition({x, y}));
      },
      [weak, weakPin](bool) {
        auto squash = [weakPin](double dy) {
          auto p = weakPin.lock();
          if (!p || !p->buttonPin()) return;
          platform::Rect f = p->buttonPin()->frame();
          // Moves the top edge and leaves the bottom where it is: with dy 10, y 5 and height 40
          // become 15 and 30, and both end at 45. The same call with -dy undoes it exactly.
          p->buttonPin()->setFrame(platform::Rect(f.origin.x, f.origin.y + dy, f.size.width, f.size.height - dy));
        };
        platform::View::animateWithDurationDelayOptionsAnimationsCompletion(
            kBounceStepDuration, 0, platform::AnimationOptions::CurveEaseOut, [squash] { squash(kPinSquash); },
            [weak, weakPin, squash](bool) {
              platform::View::animateWithDurationDelayOptionsAnimationsCompletion(
                  kBounceStepDuration, 0, platform::AnimationOptions::CurveEaseIn, [squash] { squash(-kPinSquash); },
                  [weak, weakPin](bool) {
                    auto self = weak.lock();
                    auto p = weakPin.lock();
                    // A callout opens by itself only for a lone annotation; with several it would
                    // be unclear which one to open.
                    if (!self || !p || self->annotationsArray_.size() > 1 || self->isSimpleMap_) return;
                    platform::RunLoop::main().performAfter(kCalloutDelay, [weak, weakPin] {
                      auto s = weak.lock();
                      auto pinNow = weakPin.lock();
                      // clearMap may have taken the pin away during the wait, so it must still be
                      // in this view.
                      if (s && pinNow && pinNow->superview().get() == s.get()) s->zoomRectToAnnotationAndCallout(pinNow);
                    });
                  });
            });
      });
}

void MapScrollView::zoomRectToAnnotationAndCallout(const std::shared_ptr<MapAnnotation>& annotation) {
  if (!annotation) return;
  // At exactly one image pixel per screen pixel the callout opens at once; at any other zoom it
  // waits half a second.
  if (zoomScale() == 1 / screenScale()) {
    displayCalloutFromAnnotation(*annotation);
    return;
  }
  auto weak = weakSelf();
  std::weak_ptr<MapAnnotation> weakPin = annotation;
  platform::RunLoop::main().performAfter(0.5, [weak, weakPin] {
    auto self = weak.lock();
    auto pin = weakPin.lock();
    if (self && pin && pin->superview().get() == self.get()) self->displayCalloutFromAnnotation(*pin);
  });
}

void MapScrollView::displayCalloutFromAnnotation(MapAnnotation& annotation) {
  // Clearing comes first, since it resets the shown flag of every pin, this one included.
  clearAnnotationCallouts();
  annotation.setIsCalloutShown(true);
  auto pin = std::static_pointer_cast<MapAnnotation>(annotation.shared_from_this());
  bringSubviewToFront(pin);
  auto callout = AnnotationCalloutView::createWithTitleAndSubtitleAndCoordAndUrl(
      annotation.title(), annotation.subtitle(), annotation.coord(), annotation.ktURL(), annotation.buttonPin().get());
  callout->setCenter(translatePosition(callout->coord()));
  adjustInsetToCallout(callout);
}

// Scrolls the map if the callout would sit too near an edge, then shows it, after a delay when
// scrolling was needed. The callout must already have its centre set, because all the distances
// are measured from it.
void MapScrollView::adjustInsetToCallout(const std::shared_ptr<AnnotationCalloutView>& callout) {
  auto parent = superview();
  // The position is taken as seen from the parent, so scrolling is accounted for; without a parent
  // the content offset is subtracted by hand.
  platform::Point p = parent ? convertPointToView(callout->center(), parent.get())
                             : platform::Point{callout->center().x - contentOffset().x, callout->center().y - contentOffset().y};
  double delay = 0;
  platform::Point offset = contentOffset();
  platform::Size calloutSize = callout->bounds().size;
  if (p.x - contentInset().left < kCalloutEdgeMargin) {
    setContentOffsetAnimated({callout->center().x - kCalloutEdgeMargin, offset.y}, true);
    // Touches are off while the map scrolls by itself, so the user cannot pull it elsewhere;
    // show() turns them on again.
    setUserInteractionEnabled(false);
    delay = kCalloutDelay;
  } else if (p.x > frame().size.width - kCalloutEdgeMargin) {
    setContentOffsetAnimated({callout->center().x - frame().size.width / 2 - calloutSize.width / 2, offset.y}, true);
    setUserInteractionEnabled(false);
    delay = kCalloutDelay;
  }
  if (p.y - calloutSize.height / 2 < kCalloutEdgeMargin) {
    setContentOffsetAnimated({contentOffset().x, callout->center().y - calloutSize.height}, true);
    platform::EdgeInsets insets = contentInset();
    insets.top = kCalloutEdgeMargin;
    insets.bottom = kCalloutEdgeMargin;
    setContentInset(insets);
    setUserInteractionEnabled(false);
    delay = kCalloutDelay;
  }
  // Listed before it is visible, so that clearing during the delay can cancel it: show() adds only
  // a callout still in the list.
  annotationsArray_.push_back(callout);
  auto show = [weak = weakSelf(), callout] {
    auto self = weak.lock();
    if (!self) return;
    // Cleared while it waited: it never shows.
    if (std::find(self->annotationsArray_.begin(), self->annotationsArray_.end(), callout) != self->annotationsArray_.end()) {
      self->addSubview(callout);
      callout->bounce();
    }
    // Done even when the callout was cancelled, as the map would otherwise stay deaf to touches.
    self->setUserInteractionEnabled(true);
  };
  if (delay > 0) {
    platform::RunLoop::main().performAfter(delay, show);
  } else {
    show();
  }
}

void MapScrollView::clearAnnotationCallouts() {
  // Survivors are gathered in a new list, so nothing is erased from the array while it is being
  // walked. Pins stay, with their shown flag reset.
  std::vector<std::shared_ptr<InteractiveMapAnnotation>> kept;
  for (const auto& annotation : annotationsArray_) {
    if (auto callout = std::dynamic_pointer_cast<AnnotationCalloutView>(annotation)) {
      callout->hide();
      continue;
    }
    if (auto pin = std::dynamic_pointer_cast<MapAnnotation>(annotation)) pin->setIsCalloutShown(false);
    kept.push_back(annotation);
  }
  annotationsArray_ = std::move(kept);
}

void MapScrollView::clearMap() {
  for (const auto& annotation : annotationsArray_) annotation->removeFromSuperview();
  // Goes through the subviews as well, to catch annotations no longer in the list, such as a
  // callout cleared but still on screen. The list is held in a local because removing views
  // changes the original.
  auto subs = subviews();
  for (const auto& sub : subs) {
    if (std::dynamic_pointer_cast<InteractiveMapAnnotation>(sub)) sub->removeFromSuperview();
  }
  // Emptying the list also stops callouts still waiting to appear. The map image and its regions
  // are left as they are.
  annotationsArray_.clear();
  setContentInset({});
}

}  // namespace kestroval
