#include "platform/kit/Control.h"

#include <algorithm>

#include "platform/kit/GestureRecognizer.h"
#include "platform/kit/Touch.h"

namespace platform {

std::shared_ptr<Control> Control::create(Rect frame) { return make<Control>(frame); }

Control::Control(const Rect& frame) : View(frame) {}

int Control::addTargetActionForControlEvents(Action action, unsigned events) {
  handlers_.push_back({nextId_, events, false, {}, std::move(action)});
  return nextId_++;
}

int Control::addTargetActionForControlEvents(std::weak_ptr<void> target, Action action, unsigned events) {
  handlers_.push_back({nextId_, events, true, std::move(target), std::move(action)});
  return nextId_++;
}

void Control::removeTargetAction(int id) {
  handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), [id](const Handler& h) { return h.id == id; }),
                  handlers_.end());
}

void Control::removeAllTargetActions() { handlers_.clear(); }

unsigned Control::allControlEvents() const {
  unsigned all = 0;
  for (const auto& h : handlers_) all |= h.events;
  return all;
}

void Control::sendActionsForControlEvents(unsigned events) {
  auto keep = shared_from_this();
  for (unsigned bit = 1; bit != 0; bit <<= 1) {
    if (!(events & bit)) continue;
    sent_.push_back(bit);
    auto handlers = handlers_;
    for (auto& h : handlers) {
      if (!(h.events & bit)) continue;
      if (h.hasTarget && h.target.expired()) continue;
      h.action(*this);
    }
  }
}

void Control::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!enabled) highlighted_ = false;
  stateDidChange();
}

void Control::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  stateDidChange();
}

unsigned Control::state() const {
  unsigned s = ControlState::Normal;
  if (highlighted_) s |= ControlState::Highlighted;
  if (!enabled_) s |= ControlState::Disabled;
  if (selected_) s |= ControlState::Selected;
  return s;
}

void Control::setContentHorizontalAlignment(ControlContentHorizontalAlignment a) {
  hAlign_ = a;
  setNeedsLayout();
}

void Control::setContentVerticalAlignment(ControlContentVerticalAlignment a) {
  vAlign_ = a;
  setNeedsLayout();
}

std::shared_ptr<View> Control::hitTest(Point point, const Event* event) {
  // A disabled control lets touches through to what lies behind it.
  if (!enabled_) return nullptr;
  return View::hitTest(point, event);
}

bool Control::allowsGestureRecognizerFromAncestor(const GestureRecognizer& recognizer) const {
  return !recognizer.isSingleTap();
}

bool Control::trackingInside(Point local) const { return bounds().insetBy(-kTrackingSlop, -kTrackingSlop).containsPoint(local); }

bool Control::beginTrackingWithTouch(const Touch&, const Event&) { return true; }
bool Control::continueTrackingWithTouch(const Touch&, const Event&) { return true; }
void Control::endTrackingWithTouch(const Touch&, const Event&) {}
void Control::cancelTrackingWithEvent(const Event&) {}

void Control::touchesBegan(const TouchSet& touches, const Event& event) {
  if (touches.empty() || !enabled_) return;
  const Touch& t = *touches.front();
  auto keep = shared_from_this();
  touchInside_ = true;
  tracking_ = beginTrackingWithTouch(t, event);
  setHighlighted(true);
  sendActionsForControlEvents(t.tapCount() > 1 ? (ControlEvents::TouchDown | ControlEvents::TouchDownRepeat)
                                               : ControlEvents::TouchDown);
}

void Control::touchesMoved(const TouchSet& touches, const Event& event) {
  if (touches.empty() || !enabled_) return;
  const Touch& t = *touches.front();
  auto keep = shared_from_this();
  bool wasInside = touchInside_;
  touchInside_ = trackingInside(t.locationInView(this));
  setHighlighted(touchInside_);
  if (tracking_) tracking_ = continueTrackingWithTouch(t, event);
  if (touchInside_ != wasInside)
    sendActionsForControlEvents(touchInside_ ? ControlEvents::TouchDragEnter : ControlEvents::TouchDragExit);
  sendActionsForControlEvents(touchInside_ ? ControlEvents::TouchDragInside : ControlEvents::TouchDragOutside);
}

void Control::touchesEnded(const TouchSet& touches, const Event& event) {
  if (touches.empty() || !enabled_) return;
  const Touch& t = *touches.front();
  auto keep = shared_from_this();
  touchInside_ = trackingInside(t.locationInView(this));
  if (tracking_) endTrackingWithTouch(t, event);
  tracking_ = false;
  setHighlighted(false);
  sendActionsForControlEvents(touchInside_ ? ControlEvents::TouchUpInside : ControlEvents::TouchUpOutside);
  touchInside_ = false;
}

void Control::touchesCancelled(const TouchSet&, const Event& event) {
  auto keep = shared_from_this();
  if (tracking_) cancelTrackingWithEvent(event);
  tracking_ = false;
  touchInside_ = false;
  setHighlighted(false);
  sendActionsForControlEvents(ControlEvents::TouchCancel);
}

}  // namespace platform
