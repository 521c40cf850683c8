/*
 * Puts one map interface over two engines, a platform map view and a vector map view, of which at
 * most one exists at a time. setupMap builds the engine chosen by genericMapType_ after cleanupMap
 * has taken down the previous one, and the forwarding methods test which engine pointer is set.
 * The platform engine keeps its annotations itself; for the vector engine googleMarkers_ pairs
 * each annotation with its marker. Engine events go out through the weakly held delegate_, with
 * this view as the sender.
 */
#include "maps/outdoor/KTGenericMapView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/KTAppInfo.h"
#include "platform/maps/AnnotationView.h"
#include "platform/maps/MapView.h"
#include "platform/maps/Overlay.h"

namespace kestroval {

// Uses the larger of the two spans, so the whole region counts, and rounds to a whole level. A
// span of 360 degrees in a view 256 wide gives 2^21, so n is 21 and the zoom 0; in a view 512 wide
// n is 20 and the zoom 1.
double zoomLevelFromRegion(const platform::CoordinateRegion& region, double viewWidth) {
  double delta = std::max(std::abs(region.span.latitudeDelta), std::abs(region.span.longitudeDelta));
  // The logarithm and the division need positive, finite input; an empty region or a view without
  // width gets the closest zoom instead.
  if (!(delta > 0) || !(viewWidth > 0) || !std::isfinite(delta)) return platform::kMaxZoomLevel;
  constexpr double kWorldOverPi = 85445659.44705395;  // 2^28 / π
  double n = std::round(std::log2(delta * kWorldOverPi * std::numbers::pi / (viewWidth * 180.0)));
  return std::clamp(21.0 - n, 0.0, platform::kMaxZoomLevel);
}

std::shared_ptr<KTGenericMapView> KTGenericMapView::create(const platform::Rect& frame, std::optional<unsigned> engine) {
  auto view = platform::View::make<KTGenericMapView>(frame);
  // The type is written directly, since setGenericMapType would return early for a value equal to
  // the current one and build no map. setupMap has to wait until make has returned, because it
  // calls shared_from_this, which needs an owning shared_ptr and so cannot work in the
  // constructor.
  view->genericMapType_ = engine.value_or(KTAppInfo::shouldLaunchGoogleMaps() ? 1u : 0u);
  view->setupMap();
  return view;
}

// cleanupMap must not come to use shared_from_this: during destruction no owner is left to share.
KTGenericMapView::~KTGenericMapView() { cleanupMap(); }

void KTGenericMapView::setGenericMapType(unsigned type) {
  // Setting the same type again must keep the current map, since setupMap would discard it with
  // its annotations. A real switch carries nothing over, so the host has to add its annotations
  // and set the camera again.
  if (type == genericMapType_) return;
  genericMapType_ = type;
  setupMap();
}

void KTGenericMapView::setupMap() {
  cleanupMap();
  platform::Rect frame = bounds();
  // Type 1 selects the vector engine; any other number gets the platform engine.
  if (genericMapType_ == 1) {
    vectorMap_ = platform::VectorMapView::create(frame, std::dynamic_pointer_cast<platform::VectorMapViewDelegate>(shared_from_this()));
    // The observer captures a weak pointer because this view owns the map that keeps the observer;
    // a strong one would make a cycle and neither would be freed.
    std::weak_ptr<platform::View> weak = weak_from_this();
    myLocationToken_ = vectorMap_->addMyLocationObserver([weak](platform::LocationCoordinate2D at) {
      auto self = std::dynamic_pointer_cast<KTGenericMapView>(weak.lock());
      if (!self) return;
      if (auto delegate = self->delegate_.lock()) delegate->mapViewDidUpdateUserLocation(*self, at);
    });
    hasAddedKVO_ = true;
    googleMarkers_.clear();
    mapView_ = vectorMap_;
  } else {
    platformMap_ = platform::MapView::create(frame);
    platformMap_->setDelegate(std::dynamic_pointer_cast<platform::MapViewDelegate>(shared_from_this()));
    mapView_ = platformMap_;
  }
  addSubview(mapView_);
  mapView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
}

void KTGenericMapView::cleanupMap() {
  // mapView_ is set for either engine, so null means there is nothing to take down, as on the
  // first setupMap. This also makes a second call harmless.
  if (!mapView_) return;
  if (hasAddedKVO_) {
    hasAddedKVO_ = false;
    // An observation that is already gone is no failure of the clean-up.
    if (vectorMap_) (void)vectorMap_->removeMyLocationObserver(myLocationToken_);
    myLocationToken_ = 0;
  }
  if (vectorMap_) {
    // The delegate is detached before the location is switched off and the view removed, so those
    // steps cannot call back into this view through it.
    vectorMap_->setDelegate({});
    vectorMap_->setMyLocationEnabled(false);
  }
  if (platformMap_) {
    platformMap_->setDelegate({});
    platformMap_->setShowsUserLocation(false);
  }
  // Markers leave the map while it still exists; after that the table can drop its references to
  // them and to their annotations.
  for (auto& [key, entry] : googleMarkers_) entry.second->setMap(nullptr);
  googleMarkers_.clear();
  mapView_->removeFromSuperview();
  mapView_.reset();
  platformMap_.reset();
  vectorMap_.reset();
}

// ---- annotations

void KTGenericMapView::addAnnotation(const std::shared_ptr<platform::Annotation>& annotation) {
  if (!annotation) return;
  if (platformMap_) {
    platformMap_->addAnnotation(annotation);
    return;
  }
  // An annotation already in the table is skipped, so adding it twice gives one marker. The key is
  // the bare address, and the entry's shared_ptr keeps the annotation alive, so that address
  // cannot be reused by another object while it is listed.
  if (!vectorMap_ || googleMarkers_.count(annotation.get())) return;
  auto marker = platform::Marker::markerWithPosition(annotation->coordinate());
  // Title and subtitle are read once, here; to show later changes, remove the annotation and add
  // it again.
  marker->title = annotation->title();
  marker->snippet = annotation->subtitle();
  // This is the way back from a tapped marker to its annotation. mapViewDidTapInfoWindowOfMarker
  // casts it without a check, so it must stay a platform::Annotation pointer.
  marker->userData = annotation;
  marker->setMap(vectorMap_);
  googleMarkers_[annotation.get()] = {annotation, marker};
}

void KTGenericMapView::addAnnotations(const std::vector<std::shared_ptr<platform::Annotation>>& annotations) {
  if (platformMap_) {
    platformMap_->addAnnotations(annotations);
    return;
  }
  for (const auto& annotation : annotations) addAnnotation(annotation);
}

void KTGenericMapView::removeAnnotation(const std::shared_ptr<platform::Annotation>& annotation) {
  if (platformMap_) {
    platformMap_->removeAnnotation(annotation);
    return;
  }
  // A null annotation is simply not found, because addAnnotation never stores a null key.
  auto found = googleMarkers_.find(annotation.get());
  if (found == googleMarkers_.end()) return;
  found->second.second->setMap(nullptr);
  googleMarkers_.erase(found);
}

void KTGenericMapView::removeAnnotations(const std::vector<std::shared_ptr<platform::Annotation>>& annotations) {
  if (platformMap_) {
    platformMap_->removeAnnotations(annotations);
    return;
  }
  for (const auto& annotation : annotations) removeAnnotation(annotation);
}

std::vector<std::shared_ptr<platform::Annotation>> KTGenericMapView::annotations() const {
  if (platformMap_) return platformMap_->annotations();
  std::vector<std::shared_ptr<platform::Annotation>> all;
  // The order is that of the marker table, which need not be the order of adding.
  for (const auto& [key, entry] : googleMarkers_) all.push_back(entry.first);
  return all;
}

bool KTGenericMapView::isUserLocationAnnotation(const platform::Annotation& annotation) const {
  // On the vector engine the answer is false for every annotation: there the user's location comes
  // through the observer and has no entry in the table.
  return platformMap_ && platformMap_->userLocation().get() == &annotation;
}

std::shared_ptr<platform::Marker> KTGenericMapView::markerForAnnotation(const std::shared_ptr<platform::Annotation>& annotation) const {
  auto found = googleMarkers_.find(annotation.get());
  return found == googleMarkers_.end() ? nullptr : found->second.second;
}

void KTGenericMapView::selectAnnotationAnimated(const std::shared_ptr<platform::Annotation>& annotation, bool animated) {
  if (platformMap_) {
    platformMap_->selectAnnotationAnimated(annotation, animated);
  } else if (auto marker = markerForAnnotation(annotation)) {
    vectorMap_->setSelectedMarker(marker);
  }
}

std::shared_ptr<platform::AnnotationView> KTGenericMapView::dequeueReusableAnnotationViewWithIdentifier(const std::string& identifier) {
  return platformMap_ ? platformMap_->dequeueReusableAnnotationViewWithIdentifier(identifier) : nullptr;
}

void KTGenericMapView::addOverlays(const std::vector<std::shared_ptr<platform::Overlay>>& overlays) {
  // The vector engine has no overlays: a host switches to the platform engine first.
  if (platformMap_ && !overlays.empty()) platformMap_->addOverlays(overlays);
}

// ---- camera

platform::LocationCoordinate2D KTGenericMapView::convertPointToCoordinateFromView(platform::Point point,
                                                                                  const platform::View* view) const {
  if (platformMap_) return platformMap_->convertPointToCoordinateFromView(point, view);
  return vectorMap_ ? vectorMap_->coordinateForPoint(point) : platform::LocationCoordinate2D{};
}

void KTGenericMapView::setCenterCoordinateZoomLevelAnimated(platform::LocationCoordinate2D center, unsigned zoomLevel,
                                                            bool animated) {
  if (platformMap_) {
    platformMap_->setCenterCoordinateZoomLevelAnimated(center, zoomLevel, animated);
  } else if (vectorMap_) {
    // The level is capped at 28, so a request for 40 becomes 28. The animated flag has no effect
    // on this engine.
    vectorMap_->setCamera({center, double(std::min<unsigned>(zoomLevel, 28))});
  }
}

void KTGenericMapView::setRegion(const platform::CoordinateRegion& region) {
  if (platformMap_) {
    platformMap_->setRegionAnimated(region, false);
  } else if (vectorMap_) {
    // The zoom depends on the map's current width, so the same region gives a different level
    // after a resize, and a map not yet laid out gets the closest zoom.
    vectorMap_->setCamera({region.center, zoomLevelFromRegion(region, vectorMap_->bounds().size.width)});
  }
}

void KTGenericMapView::setVisibleMapRect(const platform::MapRect& rect) {
  if (rect.isNull()) return;
  if (platformMap_) {
    platformMap_->setVisibleMapRect(rect);
  } else {
    // The vector engine is given the rectangle as a region, so it gets the rounded zoom of
    // zoomLevelFromRegion and the edges match only roughly.
    setRegion(platform::coordinateRegionForMapRect(rect));
  }
}

void KTGenericMapView::setMapType(int type) {
  if (platformMap_) {
    platformMap_->setMapType(type);
    return;
  }
  // The type is an index into this table: 0, 1 and 2 become 1, 2 and 4. Other values leave the
  // vector map as it is, while the platform engine receives the number unchanged.
  static const int kVectorTypes[] = {1, 2, 4};
  if (vectorMap_ && type >= 0 && type <= 2) vectorMap_->setMapType(kVectorTypes[type]);
}

bool KTGenericMapView::showsUserLocation() const {
  if (platformMap_) return platformMap_->showsUserLocation();
  return vectorMap_ && vectorMap_->isMyLocationEnabled();
}

void KTGenericMapView::setShowsUserLocation(bool shows) {
  if (platformMap_) platformMap_->setShowsUserLocation(shows);
  if (vectorMap_) vectorMap_->setMyLocationEnabled(shows);
}

// ---- engine events

std::shared_ptr<platform::AnnotationView> KTGenericMapView::mapViewViewForAnnotation(
    platform::MapView&, const std::shared_ptr<platform::Annotation>& annotation) {
  // Locking gives a strong reference that keeps the delegate alive for the length of the call; the
  // event methods below do the same and drop the event when it is gone.
  auto delegate = delegate_.lock();
  return delegate ? delegate->mapViewViewForAnnotation(*this, annotation) : nullptr;
}

std::shared_ptr<platform::OverlayView> KTGenericMapView::mapViewViewForOverlay(platform::MapView&,
                                                                               const std::shared_ptr<platform::Overlay>& overlay) {
  auto delegate = delegate_.lock();
  return delegate ? delegate->mapViewViewForOverlay(*this, overlay) : nullptr;
}

void KTGenericMapView::mapViewDidSelectAnnotationView(platform::MapView&, platform::AnnotationView& view) {
  if (auto delegate = delegate_.lock()) delegate->mapViewDidSelectAnnotation(*this, view.annotation());
}

void KTGenericMapView::mapViewDidDeselectAnnotationView(platform::MapView&, platform::AnnotationView& view) {
  if (auto delegate = delegate_.lock()) delegate->mapViewDidDeselectAnnotation(*this, view.annotation());
}

void KTGenericMapView::mapViewDidUpdateUserLocation(platform::MapView&, platform::LocationCoordinate2D at) {
  // Both engines end in this delegate call: the platform map through this method, the vector map
  // through the observer added in setupMap.
  if (auto delegate = delegate_.lock()) delegate->mapViewDidUpdateUserLocation(*this, at);
}

void KTGenericMapView::mapViewRegionWillChangeAnimated(platform::MapView&, bool animated) {
  if (auto delegate = delegate_.lock()) delegate->mapViewRegionWillChangeAnimated(*this, animated);
}

void KTGenericMapView::mapViewRegionDidChangeAnimated(platform::MapView&, bool animated) {
  if (auto delegate = delegate_.lock()) delegate->mapViewRegionDidChangeAnimated(*this, animated);
}

// For the vector engine a tap on the info window, not on the marker itself, is reported as the
// selection.
void KTGenericMapView::mapViewDidTapInfoWindowOfMarker(platform::VectorMapView&, const std::shared_ptr<platform::Marker>& marker) {
  if (!marker) return;
  auto annotation = std::static_pointer_cast<platform::Annotation>(marker->userData);
  if (auto delegate = delegate_.lock()) delegate->mapViewDidSelectAnnotation(*this, annotation);
}

}  // namespace kestroval
