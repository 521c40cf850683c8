#include "platform/kit/GestureRecognizer.h"

#include <algorithm>

#include "platform/kit/View.h"
#include "platform/kit/Window.h"

namespace platform {

GestureRecognizer::GestureRecognizer(Action action) {
  if (action) addTargetAction(std::move(action));
}

GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::addTargetAction(Action action) { actions_.push_back({false, {}, std::move(action)}); }

void GestureRecognizer::addTargetAction(std::weak_ptr<void> target, Action action) {
  actions_.push_back({true, std::move(target), std::move(action)});
}

void GestureRecognizer::removeAllActions() { actions_.clear(); }

void GestureRecognizer::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!enabled) {
    if (state_ == GestureRecognizerState::Began || state_ == GestureRecognizerState::Changed)
      setState(GestureRecognizerState::Cancelled);
    reset();
  }
}

void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) {
  if (other && other.get() != this) failureRequirements_.push_back(other);
}

Point GestureRecognizer::locationInView(const View* view) const {
  if (touches_.empty()) return {};
  Point sum;
  for (const auto& t : touches_) {
    Point p = t->locationInView(view);
    sum.x += p.x;
    sum.y += p.y;
  }
  return {sum.x / touches_.size(), sum.y / touches_.size()};
}

Point GestureRecognizer::locationOfTouchInView(size_t index, const View* view) const {
  return index < touches_.size() ? touches_[index]->locationInView(view) : Point{};
}

void GestureRecognizer::touchesBegan(const TouchSet& touches, const Event&) {
  for (const auto& t : touches)
    if (std::find(touches_.begin(), touches_.end(), t) == touches_.end()) touches_.push_back(t);
}
void GestureRecognizer::touchesMoved(const TouchSet&, const Event&) {}
void GestureRecognizer::touchesEnded(const TouchSet&, const Event&) {}
void GestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
  if (state_ == GestureRecognizerState::Began || state_ == GestureRecognizerState::Changed)
    setState(GestureRecognizerState::Cancelled);
  else if (state_ == GestureRecognizerState::Possible)
    setState(GestureRecognizerState::Failed);
}

void GestureRecognizer::reset() {
  state_ = GestureRecognizerState::Possible;
  pending_.reset();
  touches_.clear();
}

void GestureRecognizer::setState(GestureRecognizerState state) {
  GestureRecognizerState from = state_;
  if (from == state && state != GestureRecognizerState::Changed) return;
  std::shared_ptr<Window> window = view_ ? view_->window() : nullptr;
  if (window) {
    window->gestureStateChanged(*this, from, state);
  } else {
    state_ = state;
    if (state != GestureRecognizerState::Failed && state != GestureRecognizerState::Possible) runActions();
  }
}

void GestureRecognizer::runActions() {
  auto keep = weak_from_this().lock();
  auto actions = actions_;
  for (auto& a : actions) {
    if (a.hasTarget) {
      auto target = a.target.lock();
      if (!target) continue;
      a.action(*this);
    } else {
      a.action(*this);
    }
  }
}

}  // namespace platform
