/*
 * Keeps annotation views, overlay views and one callout in step with the camera inherited from
 * MapCanvasView. Camera changes and additions end in the same placement code, which derives view
 * frames from map positions and the current scale. Annotations and overlays are held in vectors
 * for their order, and maps keyed by their addresses lead to their views. The delegate may supply
 * views and hears of selection, camera and position changes; it is held weakly, so it is locked at
 * each use. Selection is a single weak reference, and the callout belongs to it.
 */
#include "platform/maps/MapView.h"

#include <algorithm>

#include "platform/foundation/Dispatch.h"
#include "platform/kit/Gestures.h"
#include "platform/maps/MapCalloutView.h"
#include "platform/maps/PositionSource.h"

namespace platform {

// Gestures are added here and not in the constructor, because the handler needs a weak pointer to
// a map that is already shared. A strong one would form a cycle from map to recognizer to handler
// and back, and the map would never be freed.
std::shared_ptr<MapView> MapView::create(const Rect& frame) {
  auto map = View::make<MapView>(frame);
  map->installGestures();
  std::weak_ptr<View> weak = map;
  auto tap = TapGestureRecognizer::create([weak](GestureRecognizer& gesture) {
    auto self = std::dynamic_pointer_cast<MapView>(weak.lock());
    if (self) self->mapTapped(gesture.locationInView(self.get()));
  });
  // The callout's accessory control still hears its own touches.
  tap->setCancelsTouchesInView(false);
  map->addGestureRecognizer(tap);
  return map;
}

MapView::MapView(const Rect& frame) { setFrame(frame); }

MapView::~MapView() {
  // Token 0 stands for no registration.
  if (positionToken_) PositionSource::sharedSource().removeObserver(positionToken_);
}

// ---- camera

void MapView::setRegionAnimated(const CoordinateRegion& region, bool animated) {
  (void)animated;
  setVisibleMapRect(mapRectForCoordinateRegion(region));
}

void MapView::setVisibleMapRect(const MapRect& rect) { fitMapRect(rect); }

void MapView::setCenterCoordinateAnimated(LocationCoordinate2D center, bool animated) {
  (void)animated;
  setCameraCenterAndZoomLevel(center, zoomLevel());
}

void MapView::setCenterCoordinateZoomLevelAnimated(LocationCoordinate2D center, unsigned zoomLevel, bool animated) {
  (void)animated;
  setCameraCenterAndZoomLevel(center, std::min<double>(zoomLevel, kMaxZoomLevel));
}

LocationCoordinate2D MapView::convertPointToCoordinateFromView(Point point, const View* view) const {
  // A null view means that the point is already in the map's own coordinates.
  Point local = view ? convertPointFromView(point, view) : point;
  return coordinateForPoint(local);
}

Point MapView::convertCoordinateToPointToView(LocationCoordinate2D coordinate, const View* view) const {
  Point local = pointForCoordinate(coordinate);
  return view ? convertPointToView(local, view) : local;
}

void MapView::setMapType(int type) {
  mapType_ = type;
  // Every code other than 0 and 1 is drawn as hybrid ground, while mapType() still returns the
  // code as given.
  setGroundStyle(type == 0 ? 0 : type == 1 ? 1 : 2);
}

void MapView::cameraWillChange(bool animated) {
  if (auto delegate = delegate_.lock()) delegate->mapViewRegionWillChangeAnimated(*this, animated);
}

void MapView::cameraDidChange(bool animated) {
  // The views are placed first, so a delegate that looks at them during its call finds them at the
  // new camera.
  layoutSubviews();
  if (auto delegate = delegate_.lock()) delegate->mapViewRegionDidChangeAnimated(*this, animated);
}

// ---- annotations

std::shared_ptr<AnnotationView> MapView::makeViewForAnnotation(const std::shared_ptr<Annotation>& annotation) {
  std::shared_ptr<AnnotationView> view;
  // The delegate has the first say; when there is none, or it returns null, the user's position
  // gets its own kind of view and any other annotation a pin with a callout.
  if (auto delegate = delegate_.lock()) view = delegate->mapViewViewForAnnotation(*this, annotation);
  if (!view) {
    if (annotation == std::static_pointer_cast<Annotation>(userLocation_)) {
      view = UserLocationView::create(annotation);
    } else {
      auto pin = PinAnnotationView::create(annotation, "");
      pin->setCanShowCallout(true);
      view = pin;
    }
  }
  // Set for delegate views too, since one taken from the reuse pool may have served another
  // annotation.
  view->setAnnotation(annotation);
  return view;
}

void MapView::addAnnotation(const std::shared_ptr<Annotation>& annotation) {
  // Duplicates are told by address, not by content. The shared pointer kept in annotations_ holds
  // the object alive, so the raw key in annotationViews_ stays valid.
  if (!annotation || annotationViews_.count(annotation.get())) return;
  annotations_.push_back(annotation);
  auto view = makeViewForAnnotation(annotation);
  annotationViews_[annotation.get()] = view;
  // An open callout has to stay above pins that are added later.
  if (callout_) {
    insertSubviewBelowSubview(view, callout_);
  } else {
    addSubview(view);
  }
  placeAnnotationView(*view);
  view->didAppearOnMap();
}

void MapView::addAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations) {
  for (const auto& annotation : annotations) addAnnotation(annotation);
}

void MapView::removeAnnotation(const std::shared_ptr<Annotation>& annotation) {
  if (!annotation) return;
  auto found = annotationViews_.find(annotation.get());
  if (found == annotationViews_.end()) return;
  // Removing the selected annotation closes its callout but, unlike deselectAnnotationAnimated,
  // sends the delegate no deselection message.
  if (selected_.lock() == annotation) {
    selected_.reset();
    hideCallout();
  }
  // This copy keeps the view alive once its map entry is erased, as it is still to be detached and
  // perhaps parked.
  auto view = found->second;
  annotationViews_.erase(found);
  annotations_.erase(std::remove(annotations_.begin(), annotations_.end(), annotation), annotations_.end());
  view->removeFromSuperview();
  view->prepareForReuse();
  // Views without an identifier could not be asked for again, so they are let go.
  if (!view->reuseIdentifier().empty()) reusable_[view->reuseIdentifier()].push_back(view);
}

void MapView::removeAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations) {
  for (const auto& annotation : annotations) removeAnnotation(annotation);
}

// Returns a copy, so a caller can remove annotations from the map while walking through the
// result.
std::vector<std::shared_ptr<Annotation>> MapView::annotations() const { return annotations_; }

std::shared_ptr<AnnotationView> MapView::viewForAnnotation(const std::shared_ptr<Annotation>& annotation) const {
  auto found = annotationViews_.find(annotation.get());
  return found == annotationViews_.end() ? nullptr : found->second;
}

std::shared_ptr<AnnotationView> MapView::dequeueReusableAnnotationViewWithIdentifier(const std::string& identifier) {
  // An unknown identifier leaves an empty list behind, which does no more than answer null again.
  auto& parked = reusable_[identifier];
  if (parked.empty()) return nullptr;
  auto view = parked.back();
  parked.pop_back();
  return view;
}

void MapView::placeAnnotationView(AnnotationView& view) {
  auto annotation = view.annotation();
  if (!annotation) return;
  Point at = pointForCoordinate(annotation->coordinate());
  Point offset = view.centerOffset();
  // The offset is in view points and does not grow with zoom: a place at (100, 50) with an offset
  // of (0, -16) puts the view's centre at (100, 34).
  view.setCenter({at.x + offset.x, at.y + offset.y});
  // Views out of sight are not drawn (a map may hold thousands of pins).
  Rect frame = view.frame();
  Size size = bounds().size;
  // A frame that merely touches an edge counts as in sight. The hidden flag set from this also
  // takes the view out of mapTapped's search.
  bool inSight = frame.maxX() >= 0 && frame.origin.x <= size.width && frame.maxY() >= 0 && frame.origin.y <= size.height;
  view.setHidden(!inSight);
}

void MapView::selectAnnotationAnimated(const std::shared_ptr<Annotation>& annotation, bool animated) {
  (void)animated;
  auto view = viewForAnnotation(annotation);
  if (!view) return;
  auto previous = selected_.lock();
  if (previous == annotation) return;
  // The old selection is fully undone first, so the delegate hears of the deselection before the
  // new selection.
  if (previous) deselectAnnotationAnimated(previous, false);
  // Must be set before showCallout, whose layout pass places the callout only at the selected
  // annotation.
  selected_ = annotation;
  view->setSelected(true);
  showCallout(view);
  if (auto delegate = delegate_.lock()) delegate->mapViewDidSelectAnnotationView(*this, *view);
}

void MapView::deselectAnnotationAnimated(const std::shared_ptr<Annotation>& annotation, bool animated) {
  (void)animated;
  // Anything but the current selection is ignored, so repeated calls send no second message.
  if (!annotation || selected_.lock() != annotation) return;
  selected_.reset();
  hideCallout();
  auto view = viewForAnnotation(annotation);
  if (!view) return;
  view->setSelected(false);
  if (auto delegate = delegate_.lock()) delegate->mapViewDidDeselectAnnotationView(*this, *view);
}

std::vector<std::shared_ptr<Annotation>> MapView::selectedAnnotations() const {
  if (auto selected = selected_.lock()) return {selected};
  return {};
}

void MapView::showCallout(const std::shared_ptr<AnnotationView>& view) {
  // The old callout goes even when the new view turns out to have no title or may not show one.
  hideCallout();
  auto annotation = view->annotation();
  if (!view->canShowCallout() || !annotation) return;
  std::string title = annotation->title().value_or("");
  if (title.empty()) return;
  callout_ = MapCalloutView::create(title, annotation->subtitle().value_or(""), view->rightCalloutAccessoryView(),
                                    bounds().size.width - 20);
  addSubview(callout_);
  // Gives the new callout its position and tail, which it does not have until this pass.
  layoutSubviews();
}

void MapView::hideCallout() {
  if (!callout_) return;
  callout_->removeFromSuperview();
  callout_.reset();
}

void MapView::mapTapped(Point point) {
  // A tap on the callout must not reach a pin beneath it or clear the selection.
  if (callout_ && callout_->frame().containsPoint(point)) return;
  // Walked from the newest, because later views lie above earlier ones and the topmost pin should
  // win. A tap that hits no visible pin falls through and clears the selection.
  for (auto it = annotations_.rbegin(); it != annotations_.rend(); ++it) {
    auto view = viewForAnnotation(*it);
    if (view && !view->isHidden() && view->frame().containsPoint(point)) {
      selectAnnotationAnimated(*it, true);
      return;
    }
  }
  if (auto selected = selected_.lock()) deselectAnnotationAnimated(selected, true);
}

// ---- overlays

void MapView::addOverlays(const std::vector<std::shared_ptr<Overlay>>& overlays) {
  for (const auto& overlay : overlays) {
    if (!overlay || overlayViews_.count(overlay.get())) continue;
    overlays_.push_back(overlay);
    std::shared_ptr<OverlayView> view;
    if (auto delegate = delegate_.lock()) view = delegate->mapViewViewForOverlay(*this, overlay);
    // Counted before the new entry is stored, so the number is the index just above the overlay
    // views already there: three earlier overlays, one of them without a view, give index 2.
    size_t shownOverlayViews = 0;
    for (const auto& [key, shown] : overlayViews_) shownOverlayViews += shown ? 1 : 0;
    // Stored even when null, so that the overlay still counts as added and a second add is
    // skipped.
    overlayViews_[overlay.get()] = view;
    // Overlays lie on the ground, above earlier overlays and under every annotation view.
    if (view) insertSubviewAtIndex(view, shownOverlayViews);
  }
  layoutSubviews();
}

void MapView::removeOverlays(const std::vector<std::shared_ptr<Overlay>>& overlays) {
  for (const auto& overlay : overlays) {
    auto found = overlayViews_.find(overlay.get());
    if (found == overlayViews_.end()) continue;
    if (found->second) found->second->removeFromSuperview();
    overlayViews_.erase(found);
    overlays_.erase(std::remove(overlays_.begin(), overlays_.end(), overlay), overlays_.end());
  }
}

std::shared_ptr<OverlayView> MapView::viewForOverlay(const std::shared_ptr<Overlay>& overlay) const {
  auto found = overlayViews_.find(overlay.get());
  return found == overlayViews_.end() ? nullptr : found->second;
}

// ---- user position

void MapView::setShowsUserLocation(bool shows) {
  // Without this check a second switch-on would register another observer and lose the first one's
  // token.
  if (shows == showsUserLocation_) return;
  showsUserLocation_ = shows;
  auto& source = PositionSource::sharedSource();
  if (!shows) {
    if (positionToken_) source.removeObserver(positionToken_);
    positionToken_ = 0;
    if (userLocationShown_) removeAnnotation(userLocation_);
    userLocationShown_ = false;
    return;
  }
  std::weak_ptr<View> weak = weak_from_this();
  // The position source is shared and may call after the map is gone, so only a weak pointer is
  // captured.
  auto deliver = [weak](LocationCoordinate2D at) {
    if (auto self = std::dynamic_pointer_cast<MapView>(weak.lock())) self->userPositionArrived(at);
  };
  positionToken_ = source.addObserver(deliver);
  // A position already known arrives as a location service's first report would: on a later turn.
  if (auto now = source.currentPosition()) dispatchMain([deliver, at = *now] { deliver(at); });
}

void MapView::userPositionArrived(LocationCoordinate2D coordinate) {
  // A report already queued on the main thread can still arrive after the position was switched
  // off.
  if (!showsUserLocation_) return;
  // Set before the annotation is added, since addAnnotation places the view from this coordinate.
  // The annotation joins the map with the first report, not at switch-on, so it is not shown at a
  // place nobody reported.
  userLocation_->setCoordinate(coordinate);
  if (!userLocationShown_) {
    userLocationShown_ = true;
    addAnnotation(userLocation_);
  } else if (auto view = viewForAnnotation(userLocation_)) {
    placeAnnotationView(*view);
  }
  if (auto delegate = delegate_.lock()) delegate->mapViewDidUpdateUserLocation(*this, coordinate);
}

void MapView::layoutSubviews() {
  MapCanvasView::layoutSubviews();
  for (const auto& [key, view] : overlayViews_) {
    auto overlay = view ? view->overlay() : nullptr;
    if (!overlay) continue;
    MapRect area = overlay->boundingMapRect();
    Point origin = pointForMapPoint(area.origin);
    double outset = view->drawingOutset();
    view->setMapScale(scale());
    // The outset widens the frame on both sides, leaving room for strokes beyond the bounding
    // rectangle: an area 100 map points wide at scale 0.5 with an outset of 4 is 58 wide.
    view->setFrame(Rect(origin.x - outset, origin.y - outset, area.size.width * scale() + 2 * outset,
                        area.size.height * scale() + 2 * outset));
  }
  for (const auto& [key, view] : annotationViews_) placeAnnotationView(*view);
  if (auto selected = selected_.lock(); selected && callout_) {
    auto view = viewForAnnotation(selected);
    Point anchor = view->frame().origin;
    anchor.x += view->calloutAnchor().x;
    anchor.y += view->calloutAnchor().y;
    Rect frame = callout_->frame();
    // Centres the callout on its anchor but keeps 4 points free at the sides. In a map 320 wide, a
    // callout 200 wide anchored at 300 would start at 200 and is held at 116; its tail then sits
    // at 184, still over the pin. The inner max keeps the upper limit from falling below the lower
    // one in a narrow map, which std::clamp does not allow.
    double x = std::clamp(anchor.x - frame.size.width / 2, 4.0, std::max(4.0, bounds().size.width - frame.size.width - 4));
    callout_->setFrame(Rect(x, anchor.y - frame.size.height, frame.size.width, frame.size.height));
    callout_->setTailX(anchor.x - x);
  }
}

}  // namespace platform
