/*
 * Draws a map's ground, the my-location dot, the pins and one info window, and turns taps into a
 * selection or a report to the delegate. Pins come and go through Marker::setMap, which detaches
 * the marker from its old map before attaching it to the new one; markers_ then shares ownership
 * of it, while selected_ refers to it only weakly. Drawing and tapping both use frameForMarker and
 * infoWindowFrame, so a tap hits what is drawn. Positions from the shared PositionSource go
 * through positionArrived, which stores the value, asks for a redraw and then tells the observers.
 */
#include "platform/maps/VectorMapView.h"

#include <algorithm>

#include "platform/foundation/Dispatch.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/kit/Gestures.h"
#include "platform/maps/PositionSource.h"

namespace platform {

void Marker::setMap(const std::shared_ptr<VectorMapView>& map) {
  auto current = map_.lock();
  // Setting the same map again stops here; otherwise markers_ would hold the marker twice.
  if (current == map) return;
  if (current) current->detach(*this);
  map_ = map;
  // The marker must already be owned by a shared_ptr, or shared_from_this throws.
  if (map) map->attach(shared_from_this());
}

std::shared_ptr<VectorMapView> VectorMapView::create(const Rect& frame, std::weak_ptr<VectorMapViewDelegate> delegate) {
  auto map = View::make<VectorMapView>(frame);
  map->delegate_ = std::move(delegate);
  map->installGestures();
  // The tap callback holds the map weakly, so the recognizer does not keep its own view alive.
  std::weak_ptr<View> weak = map;
  map->addGestureRecognizer(TapGestureRecognizer::create([weak](GestureRecognizer& gesture) {
    auto self = std::dynamic_pointer_cast<VectorMapView>(weak.lock());
    if (self) self->mapTapped(gesture.locationInView(self.get()));
  }));
  return map;
}

VectorMapView::VectorMapView(const Rect& frame) { setFrame(frame); }

VectorMapView::~VectorMapView() {
  if (positionToken_) PositionSource::sharedSource().removeObserver(positionToken_);
}

void VectorMapView::setMapType(int type) {
  if (type < 0 || type > 4) return;
  mapType_ = type;
  // Satellite (2) takes ground style 1 and hybrid (4) style 2; types 0, 1 and 3 share style 0.
  setGroundStyle(type == 2 ? 1 : type == 4 ? 2 : 0);
}

void VectorMapView::attach(const std::shared_ptr<Marker>& marker) {
  markers_.push_back(marker);
  setNeedsDisplay();
}

void VectorMapView::detach(const Marker& marker) {
  // The selection goes first, so the info window cannot outlive the pin's place on this map.
  if (selected_.lock().get() == &marker) selected_.reset();
  markers_.erase(std::remove_if(markers_.begin(), markers_.end(), [&](const auto& m) { return m.get() == &marker; }),
                 markers_.end());
  setNeedsDisplay();
}

void VectorMapView::setSelectedMarker(const std::shared_ptr<Marker>& marker) {
  // A marker of another map is refused and the selection stays; null clears it.
  if (marker && marker->map().get() != this) return;
  selected_ = marker;
  setNeedsDisplay();
}

Rect VectorMapView::frameForMarker(const Marker& marker) const {
  Point at = pointForCoordinate(marker.position);
  // The pin's tip, at the middle of the bottom edge, marks the coordinate: a point at (100, 200)
  // gives the frame (89, 164, 22, 36).
  return Rect(at.x - kMarkerWidth / 2, at.y - kMarkerHeight, kMarkerWidth, kMarkerHeight);
}

std::optional<Rect> VectorMapView::infoWindowFrame() const {
  auto marker = selected_.lock();
  if (!marker) return std::nullopt;
  Font titleFont = Font::boldSystemFontOfSize(14), snippetFont = Font::systemFontOfSize(12);
  double width = std::max(TextLayout::sizeOfLine(marker->title.value_or(""), titleFont).width,
                          TextLayout::sizeOfLine(marker->snippet.value_or(""), snippetFont).width) + 24;
  // The inner max keeps the upper bound at 100 or more, as std::clamp requires: a view 320 wide
  // allows 100 to 300, one 90 wide just 100.
  width = std::clamp(width, 100.0, std::max(100.0, bounds().size.width - 20));
  Rect pin = frameForMarker(*marker);
  // Centred over the pin with a gap of 4: a pin whose top is at 164 puts the window's top at 114.
  return Rect(pin.origin.x + pin.size.width / 2 - width / 2, pin.origin.y - kInfoWindowHeight - 4, width, kInfoWindowHeight);
}

void VectorMapView::mapTapped(Point point) {
  // The window is tested before the pins because it is drawn over them.
  if (auto window = infoWindowFrame(); window && window->containsPoint(point)) {
    if (auto delegate = delegate_.lock()) delegate->mapViewDidTapInfoWindowOfMarker(*this, selected_.lock());
    return;
  }
  // Backwards, since drawRect paints later markers on top and the topmost pin should win the tap.
  for (auto it = markers_.rbegin(); it != markers_.rend(); ++it) {
    if (frameForMarker(**it).containsPoint(point)) {
      setSelectedMarker(*it);
      return;
    }
  }
  setSelectedMarker(nullptr);
}

void VectorMapView::setMyLocationEnabled(bool enabled) {
  if (enabled == myLocationEnabled_) return;
  myLocationEnabled_ = enabled;
  auto& source = PositionSource::sharedSource();
  if (!enabled) {
    if (positionToken_) source.removeObserver(positionToken_);
    // Zero means not registered; the destructor relies on it to avoid removing the observer a
    // second time.
    positionToken_ = 0;
    setNeedsDisplay();
    return;
  }
  std::weak_ptr<View> weak = weak_from_this();
  auto deliver = [weak](LocationCoordinate2D at) {
    if (auto self = std::dynamic_pointer_cast<VectorMapView>(weak.lock())) self->positionArrived(at);
  };
  positionToken_ = source.addObserver(deliver);
  // A position already known goes through the same path as later ones, so observers hear of it
  // too.
  if (auto now = source.currentPosition()) dispatchMain([deliver, at = *now] { deliver(at); });
}

void VectorMapView::positionArrived(LocationCoordinate2D coordinate) {
  // A delivery can still arrive after the display was switched off; it is dropped here.
  if (!myLocationEnabled_) return;
  myLocation_ = coordinate;
  setNeedsDisplay();
  // Iterates over a copy, so an observer may add or remove observers while it is being called.
  auto observers = myLocationObservers_;
  for (auto& [token, observer] : observers) observer(coordinate);
}

int VectorMapView::addMyLocationObserver(std::function<void(LocationCoordinate2D)> observer) {
  int token = nextObserverToken_++;
  myLocationObservers_[token] = std::move(observer);
  return token;
}

bool VectorMapView::removeMyLocationObserver(int token) { return myLocationObservers_.erase(token) > 0; }

void VectorMapView::drawRect(GraphicsContext& context, const Rect& rect) {
  drawGround(context, rect);
  if (myLocationEnabled_ && myLocation_) {
    Point at = pointForCoordinate(*myLocation_);
    // The white disc of 14 under the blue one of 10 leaves a rim 2 wide.
    context.setFillColor(Color::whiteColor());
    context.fillEllipseInRect(Rect(at.x - 7, at.y - 7, 14, 14));
    context.setFillColor(Color::fromRGB255(30, 110, 240));
    context.fillEllipseInRect(Rect(at.x - 5, at.y - 5, 10, 10));
  }
  for (const auto& marker : markers_) {
    Rect pin = frameForMarker(*marker);
    if (!pin.intersects(rect)) continue;
    double cx = pin.origin.x + pin.size.width / 2, top = pin.origin.y, r = pin.size.width / 2;
    context.setFillColor(marker == selected_.lock() ? Color::fromRGB255(180, 20, 20) : Color::fromRGB255(230, 60, 50));
    context.beginPath();
    // A half circle forms the head; the line to the tip and closePath add the two slanted sides.
    context.addArc({cx, top + r}, r, M_PI, 0, false);
    context.addLineToPoint({cx, top + pin.size.height});
    context.closePath();
    context.fillPath();
    context.setFillColor(Color::colorWithRGBA(0.4, 0.05, 0.05, 1));
    context.fillEllipseInRect(Rect(cx - 4, top + r - 4, 8, 8));
  }
  // Drawn after the loop so that no pin covers the window.
  if (auto frame = infoWindowFrame()) {
    auto marker = selected_.lock();
    context.setShadow({0, 1}, 4, Color::colorWithRGBA(0, 0, 0, 0.35));
    context.setFillColor(Color::whiteColor());
    context.beginPath();
    context.addRoundedRect(*frame, 6);
    context.fillPath();
    // The shadow is cleared again, or the text would cast one as well.
    context.setShadow({0, 0}, 0, Color::clearColor());
    TextStyle title{Font::boldSystemFontOfSize(14), Color::blackColor()};
    title.numberOfLines = 1;
    title.lineBreakMode = LineBreakMode::TruncateTail;
    TextLayout::drawInRect(context, marker->title.value_or(""), title,
                           Rect(frame->origin.x + 12, frame->origin.y + 6, frame->size.width - 24, 18));
    TextStyle snippet{Font::systemFontOfSize(12), Color::darkGrayColor()};
    snippet.numberOfLines = 1;
    snippet.lineBreakMode = LineBreakMode::TruncateTail;
    TextLayout::drawInRect(context, marker->snippet.value_or(""), snippet,
                           Rect(frame->origin.x + 12, frame->origin.y + 25, frame->size.width - 24, 16));
  }
}

}  // namespace platform
