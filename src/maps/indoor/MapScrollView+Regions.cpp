// The regions of the indoor map view: loading them into the tree, their overlays, the region under a
// touch, its highlight and its callout.
#include <cmath>

#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "data/Location.h"
#include "data/Location_Metadata.h"
#include "data/SQLManager.h"
#include "maps/indoor/AnnotationCalloutView.h"
#include "maps/indoor/MapAnnotation.h"
#include "maps/indoor/MapScrollView.h"
#include "platform/kit/Button.h"
#include "platform/kit/Touch.h"
#include "platform/kit/Window.h"
#include "ui/EventTexts.h"

namespace kestroval {

namespace {

int regionGuideId() {
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  return guide ? guide->guideId() : 0;
}

// A missing text counts as 0, so a region without a location id is looked up as location 0.
int integerOf(const std::optional<std::string>& text) {
  return text ? int(platform::parseLeadingInteger(*text)) : 0;
}

struct RegionCalloutContent {
  std::string title;
  std::optional<std::string> subtitle;
  std::shared_ptr<KTURL> link;
  std::optional<int> mapId;  // a callout that switches to this map instead of opening a link
};

// Picks the callout's texts and target by the kind of the linked object. Only a map fills mapId;
// the other kinds give a link, which may be null, and use the place's name as subtitle when they
// have nothing better.
RegionCalloutContent contentForObject(const LinkedObject& object, const Location& place) {
  const std::string placeName = place.name.value_or("");
  const std::string guideLink = "kestroval://guide/" + std::to_string(regionGuideId());
  if (const auto* map = std::get_if<Map>(&object)) {
    // As the organiser's data has it, not looked up: the one English text of the map module.
    return {"Go to " + map->name.value_or(""), std::nullopt, nullptr, map->id};
  }
  if (const auto* poi = std::get_if<POI>(&object)) {
    return {poi->name.value_or(""), placeName, KTURL::URLWithString(guideLink + "/poi/?id=" + std::to_string(poi->id)), {}};
  }
  if (const auto* event = std::get_if<Event>(&object)) {
    std::string when = time_date_string(*event);
    // The event's time is the more useful subtitle; the place's name stands in only when the time
    // text is empty.
    return {event->name.value_or(""), when.empty() ? placeName : when,
            KTURL::URLWithString(guideLink + "/event/?id=" + std::to_string(event->id)), {}};
  }
  if (const auto* link = std::get_if<Location_Metadata>(&object)) {
    return {link->name.value_or(""), placeName, link->url ? KTURL::URLWithString(*link->url) : nullptr, {}};
  }
  return {"", placeName, nullptr, {}};
}

}  // namespace

void MapScrollView::addInteractableRects() {
  // The tree is emptied even when no map is set, so touches cannot find regions of an earlier map.
  // Overlays are not rebuilt here: addMapRegions reads this tree and has to run after it.
  tree_.clear();
  if (map_) {
    for (const auto& region : SQLManager::sharedSQLManager().getRegionsWithMapId(map_->id)) tree_.add(region);
  }
  setNeedsDisplay();
}

void MapScrollView::addMapRegions() {
  for (const auto& overlay : regionsViewArray_) overlay->removeFromSuperview();
  regionsViewArray_.clear();
  if (!imageView_) return;
  // Sized from the map's full size (the tile pyramid's for a tiled map, which may have no full picture),
  // so that what takes a tap is also what shows.
  platform::Size size = imageSize();
  for (const auto& region : tree_.mapRegionArrays()) {
    auto r = region.rect();
    // Region rectangles are fractions of the map: x 0.25 on a map 2000 wide puts the overlay at
    // 500. As subviews of the image view, the overlays zoom with it.
    auto overlay = platform::View::create(
        platform::Rect(r.x * size.width, r.y * size.height, r.width * size.width, r.height * size.height));
    // The tag is the only tie between an overlay and its region; highlightHits searches by it.
    overlay->setTag(region.id);
    overlay->setBackgroundColor(mapRegionColor_);
    overlay->setAlpha(kOverlayAlpha);
    // Overlays must let touches through, since the region is found from the touch point and not
    // from the view that was hit.
    overlay->setUserInteractionEnabled(false);
    imageView_->addSubview(overlay);
    regionsViewArray_.push_back(overlay);
  }
  isShowingRegions_ = isShowRegions_;
}

void MapScrollView::showMapRegions(bool show) {
  for (const auto& overlay : regionsViewArray_) overlay->setHidden(!show);
  isShowingRegions_ = show;
}

// Finds the region under the finger and keeps it in hits_ for touchesEnded. The touch is turned
// into a fraction of the zoomed image: with a frame 400 wide and an image shown 200 wide, the
// margin is 100, and a touch at 150 gives 150/200 - 100/200 = 0.25.
void MapScrollView::touchesBegan(const platform::TouchSet& touches, const platform::Event& event) {
  platform::ScrollView::touchesBegan(touches, event);
  if (isSimpleMap_ || touches.empty() || !imageView_) return;
  platform::Point t = touches.front()->locationInView(this);
  platform::Size image = imageView_->frame().size;
  platform::Size f = frame().size;
  // Written as a negation so that NaN is turned away as well as zero, before the divisions below.
  if (!(image.width > 0) || !(image.height > 0)) return;
  double offX = (f.width - image.width) / 2;
  double offY = (f.height - image.height) / 2;
  // A touch in the empty margin above or left of a small, centred map.
  if (t.y <= offY || t.x <= offX) return;
  // An image larger than the frame gives a negative margin, which counts as none: the touch is
  // then already measured from the image's edge.
  offX = std::max(0.0, offX);
  offY = std::max(0.0, offY);
  double x = std::fabs(t.x / image.width - offX / image.width);
  double y = std::fabs(t.y / image.height - offY / image.height);
  queryY(x, y);
}

void MapScrollView::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
  platform::ScrollView::touchesEnded(touches, event);
  if (isSimpleMap_ || !imageView_) return;
  // hits_ is left filled here on purpose of the later tap: handleSingleTap reads it to tell a tap
  // on a region from one on bare map. Emptied now, that tap would close the callout just opened.
  displayCalloutWithHits(hits_);
  highlightHits(hits_);
  setNeedsDisplay();
}

void MapScrollView::touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) {
  platform::ScrollView::touchesCancelled(touches, event);
  // A cancelled touch, such as one that became a scroll, must not count as a hit later.
  hits_.clear();
}

void MapScrollView::queryY(double x, double y) {
  auto found = tree_.queryPoint(x, y);
  hits_.clear();
  // Where regions overlap, only the first one the tree returns is kept, so one touch opens one
  // callout.
  if (!found.empty()) hits_.push_back(found.front());
}

void MapScrollView::displayCalloutWithHits(const std::vector<MapRegion>& hits) {
  if (!hits.empty()) displayCalloutAtRegion(hits.front());
}

// Works in two passes: every overlay first goes back to its resting look, then the hit ones are
// framed. Calling it with no hits therefore just removes the highlight.
void MapScrollView::highlightHits(const std::vector<MapRegion>& hits) {
  for (const auto& overlay : regionsViewArray_) {
    if (isShowingRegions_) {
      overlay->setBackgroundColor(mapRegionColor_);
      overlay->setAlpha(kOverlayAlpha);
      overlay->layer().setBorderWidth(0);
      overlay->layer().setBorderColor(mapRegionColor_);
    } else {
      overlay->setHidden(true);
    }
  }
  if (!(isShowTappedMapRegions_ || isShowRegions_) || !imageView_) return;
  // The frame is the region colour darkened and made opaque: a red of 0.6 becomes 0.4.
  platform::Color frameColor = platform::Color::colorWithRGBA(mapRegionColor_.red() / 1.5, mapRegionColor_.green() / 1.5,
                                                              mapRegionColor_.blue() / 1.5, 1);
  for (const auto& hit : hits) {
    for (const auto& overlay : regionsViewArray_) {
      if (overlay->tag() != hit.id) continue;
      overlay->layer().setBorderWidth(kHighlightBorderWidth);
      overlay->layer().setBorderColor(frameColor);
      overlay->setAlpha(kHighlightAlpha);
      overlay->setHidden(false);
      break;
    }
  }
}

// The number of objects linked to the place decides what happens: several are handed to the
// delegate as a list, one fills the callout, and none leaves just the place's name. Older callouts
// are closed in all three cases.
void MapScrollView::displayCalloutAtRegion(const MapRegion& region) {
  auto place = SQLManager::sharedSQLManager().getLocationWithId(integerOf(region.location_id));
  clearAnnotationCallouts();
  std::vector<LinkedObject> objects = place ? place->getLinkedObjects() : std::vector<LinkedObject>{};
  if (objects.size() > 1) {
    if (auto delegate = delegateChangeMap()) delegate->showMultipleItemsOverlay(*place);
    return;
  }
  RegionCalloutContent content;
  if (objects.size() == 1) {
    // place cannot be null here, because a missing place gives an empty object list.
    content = contentForObject(objects.front(), *place);
  } else {
    content.title = place ? place->name.value_or("") : "";
  }
  auto r = region.rect();
  // The middle of the region, still in fractions: x 0.2 and width 0.1 give 0.25.
  platform::Point coord{r.x + r.width / 2, r.y + r.height / 2};
  std::shared_ptr<AnnotationCalloutView> callout;
  if (content.mapId) {
    // The callout keeps this action, so it holds the map view weakly and its own copy of the id.
    auto weak = weakSelf();
    int mapId = *content.mapId;
    callout = AnnotationCalloutView::createWithTitleAndSubtitleAndCoordAndInvocation(
        content.title, content.subtitle, coord,
        [weak, mapId] {
          if (auto self = weak.lock()) self->changeMapToMapId(mapId);
        },
        nullptr);
  } else {
    callout = AnnotationCalloutView::createWithTitleAndSubtitleAndCoordAndUrl(content.title, content.subtitle, coord,
                                                                             content.link, nullptr);
  }
  callout->setCenter(translatePosition(coord));
  // The fraction is stored as well as the position, so that updateAnnotationPositions can place
  // the callout again after a resize.
  callout->setCoord(coord);
  adjustInsetToCallout(callout);
}

void MapScrollView::handleSingleTap(platform::GestureRecognizer& gesture) {
  auto win = window();
  std::shared_ptr<platform::View> found;
  if (win) found = win->hitTest(gesture.locationInView(nullptr), nullptr);
  bool onPin = false;
  // The hit view may lie deep inside a pin or callout, so its ancestors are searched too. A tap on
  // a pin or on any button keeps the callouts open.
  for (auto v = found; v; v = v->superview()) {
    if (std::dynamic_pointer_cast<MapAnnotation>(v) || std::dynamic_pointer_cast<platform::Button>(v)) {
      onPin = true;
      break;
    }
  }
  if (!onPin && hits_.empty()) clearAnnotationCallouts();
  // The hit has now served both the callout and this tap; left in place it would make the next tap
  // on bare map look like a region tap.
  hits_.clear();
}

void MapScrollView::changeMapToMapId(int mapId) {
  if (auto delegate = delegateChangeMap()) delegate->changeMapToId(mapId);
}

}  // namespace kestroval
