#include "platform/kit/Gestures.h"

#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/kit/View.h"
#include "platform/kit/Window.h"

namespace platform {

namespace {
double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }
using S = GestureRecognizerState;

// A one-shot timer on the main loop that reaches the recogniser only while it exists.
template <class T>
std::shared_ptr<Timer> after(T* self, double seconds, void (*fire)(T&)) {
  std::weak_ptr<GestureRecognizer> weak = self->weak_from_this();
  return Timer::scheduledTimerOn(RunLoop::main(), seconds, false, [weak, fire](Timer&) {
    if (auto g = weak.lock()) fire(static_cast<T&>(*g));
  });
}
}  // namespace

// Tap

std::shared_ptr<TapGestureRecognizer> TapGestureRecognizer::create(Action action) {
  return std::make_shared<TapGestureRecognizer>(std::move(action));
}

TapGestureRecognizer::~TapGestureRecognizer() { stopTimer(); }

void TapGestureRecognizer::stopTimer() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

void TapGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
  GestureRecognizer::touchesBegan(touches, event);
  stopTimer();
  if (int(trackedTouches().size()) > touchesRequired_) return setState(S::Failed);
  if (counted_ == 0) start_ = touches.front()->locationInView(nullptr);
  else if (distance(start_, touches.front()->locationInView(nullptr)) > 40) setState(S::Failed);
}

void TapGestureRecognizer::touchesMoved(const TouchSet& touches, const Event&) {
  if (state() != S::Possible) return;
  for (const auto& t : touches)
    if (distance(start_, t->locationInView(nullptr)) > kAllowableMovement) {
      stopTimer();
      return setState(S::Failed);
    }
}

void TapGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
  if (state() != S::Possible) return;
  if (int(trackedTouches().size()) < touchesRequired_) return setState(S::Failed);
  ++counted_;
  if (counted_ >= taps_) {
    stopTimer();
    return setState(kGestureRecognized);
  }
  timer_ = after<TapGestureRecognizer>(this, kTapInterval, [](TapGestureRecognizer& g) {
    g.timer_.reset();
    if (g.state() == S::Possible) g.setState(S::Failed);
  });
}

void TapGestureRecognizer::reset() {
  GestureRecognizer::reset();
  stopTimer();
  counted_ = 0;
}

// Long press

std::shared_ptr<LongPressGestureRecognizer> LongPressGestureRecognizer::create(Action action) {
  return std::make_shared<LongPressGestureRecognizer>(std::move(action));
}

LongPressGestureRecognizer::~LongPressGestureRecognizer() { stopTimer(); }

void LongPressGestureRecognizer::stopTimer() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

void LongPressGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
  GestureRecognizer::touchesBegan(touches, event);
  start_ = touches.front()->locationInView(nullptr);
  stopTimer();
  timer_ = after<LongPressGestureRecognizer>(this, minimumPressDuration_, [](LongPressGestureRecognizer& g) {
    g.timer_.reset();
    if (g.state() == S::Possible && g.numberOfTouches() > 0) g.setState(S::Began);
  });
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet& touches, const Event&) {
  if (state() == S::Possible) {
    if (distance(start_, touches.front()->locationInView(nullptr)) > allowableMovement_) {
      stopTimer();
      setState(S::Failed);
    }
  } else if (state() == S::Began || state() == S::Changed) {
    setState(S::Changed);
  }
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
  stopTimer();
  if (state() == S::Began || state() == S::Changed) setState(S::Ended);
  else if (state() == S::Possible) setState(S::Failed);
}

void LongPressGestureRecognizer::reset() {
  GestureRecognizer::reset();
  stopTimer();
}

// Pan

std::shared_ptr<PanGestureRecognizer> PanGestureRecognizer::create(Action action) {
  return std::make_shared<PanGestureRecognizer>(std::move(action));
}

Point PanGestureRecognizer::current() const { return locationInView(nullptr); }

Point PanGestureRecognizer::translationInView(const View* view) const {
  Point now = numberOfTouches() > 0 ? current() : last_;
  if (!view) return {now.x - origin_.x, now.y - origin_.y};
  Point a = view->convertPointFromView(origin_, nullptr), b = view->convertPointFromView(now, nullptr);
  return {b.x - a.x, b.y - a.y};
}

void PanGestureRecognizer::setTranslationInView(Point translation, const View* view) {
  Point now = numberOfTouches() > 0 ? current() : last_;
  if (view) {
    Point local = view->convertPointFromView(now, nullptr);
    origin_ = view->convertPointToView({local.x - translation.x, local.y - translation.y}, nullptr);
  } else {
    origin_ = {now.x - translation.x, now.y - translation.y};
  }
}

Point PanGestureRecognizer::velocityInView(const View* view) const {
  if (!view) return velocity_;
  Point a = view->convertPointFromView({0, 0}, nullptr), b = view->convertPointFromView(velocity_, nullptr);
  return {b.x - a.x, b.y - a.y};
}

void PanGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
  GestureRecognizer::touchesBegan(touches, event);
  if (int(numberOfTouches()) > maxTouches_) return setState(S::Failed);
  origin_ = current();
  last_ = origin_;
  lastTime_ = touches.front()->timestamp();
  velocity_ = {};
}

void PanGestureRecognizer::touchesMoved(const TouchSet& touches, const Event&) {
  Point now = current();
  double t = touches.front()->timestamp();
  if (t > lastTime_) {
    velocity_ = {(now.x - last_.x) / (t - lastTime_), (now.y - last_.y) / (t - lastTime_)};
    lastTime_ = t;
  }
  last_ = now;
  if (state() == S::Possible) {
    if (int(numberOfTouches()) >= minTouches_ && distance(origin_, now) > kHysteresis) setState(S::Began);
  } else if (state() == S::Began || state() == S::Changed) {
    setState(S::Changed);
  }
}

void PanGestureRecognizer::touchesEnded(const TouchSet& touches, const Event&) {
  Point now = touches.front()->locationInView(nullptr);
  double t = touches.front()->timestamp();
  if (t > lastTime_ && !(now == last_)) velocity_ = {(now.x - last_.x) / (t - lastTime_), (now.y - last_.y) / (t - lastTime_)};
  last_ = now;
  if (state() == S::Began || state() == S::Changed) setState(S::Ended);
  else if (state() == S::Possible) setState(S::Failed);
}

void PanGestureRecognizer::reset() {
  GestureRecognizer::reset();
  velocity_ = {};
}

// Swipe

std::shared_ptr<SwipeGestureRecognizer> SwipeGestureRecognizer::create(Action action) {
  return std::make_shared<SwipeGestureRecognizer>(std::move(action));
}

void SwipeGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
  GestureRecognizer::touchesBegan(touches, event);
  if (int(numberOfTouches()) > touchesRequired_) return setState(S::Failed);
  start_ = locationInView(nullptr);
  startTime_ = touches.front()->timestamp();
}

void SwipeGestureRecognizer::touchesMoved(const TouchSet& touches, const Event&) {
  if (state() != S::Possible) return;
  if (touches.front()->timestamp() - startTime_ > kMaximumDuration) return setState(S::Failed);
  Point now = locationInView(nullptr);
  double dx = now.x - start_.x, dy = now.y - start_.y;
  unsigned dir = 0;
  double along = 0, across = 0;
  if (std::fabs(dx) >= std::fabs(dy)) {
    dir = dx > 0 ? SwipeDirection::Right : SwipeDirection::Left;
    along = std::fabs(dx);
    across = std::fabs(dy);
  } else {
    dir = dy > 0 ? SwipeDirection::Down : SwipeDirection::Up;
    along = std::fabs(dy);
    across = std::fabs(dx);
  }
  if (along < kMinimumDistance) return;
  if (!(direction_ & dir) || across > along / 2) return setState(S::Failed);
  if (int(numberOfTouches()) == touchesRequired_) setState(kGestureRecognized);
}

void SwipeGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
  if (state() == S::Possible) setState(S::Failed);
}

// Screen-edge pan

std::shared_ptr<ScreenEdgePanGestureRecognizer> ScreenEdgePanGestureRecognizer::create(Action action) {
  return std::make_shared<ScreenEdgePanGestureRecognizer>(std::move(action));
}

void ScreenEdgePanGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
  PanGestureRecognizer::touchesBegan(touches, event);
  if (state() != S::Possible) return;
  auto window = touches.front()->window();
  Rect screen = window ? window->bounds() : Rect();
  Point p = touches.front()->locationInView(nullptr);
  bool near = ((edges_ & RectEdge::Left) && p.x - screen.minX() <= kEdgeWidth) ||
              ((edges_ & RectEdge::Right) && screen.maxX() - p.x <= kEdgeWidth) ||
              ((edges_ & RectEdge::Top) && p.y - screen.minY() <= kEdgeWidth) ||
              ((edges_ & RectEdge::Bottom) && screen.maxY() - p.y <= kEdgeWidth);
  if (!near) setState(S::Failed);
}

// Pinch

std::shared_ptr<PinchGestureRecognizer> PinchGestureRecognizer::create(Action action) {
  return std::make_shared<PinchGestureRecognizer>(std::move(action));
}

double PinchGestureRecognizer::spread() const {
  if (numberOfTouches() < 2) return 0;
  return distance(locationOfTouchInView(0, nullptr), locationOfTouchInView(1, nullptr));
}

void PinchGestureRecognizer::setScale(double scale) {
  base_ = scale;
  initial_ = spread();
  scale_ = scale;
}

void PinchGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
  GestureRecognizer::touchesBegan(touches, event);
  if (numberOfTouches() > 2) return setState(S::Failed);
  initial_ = spread();
  lastTime_ = touches.front()->timestamp();
}

void PinchGestureRecognizer::touchesMoved(const TouchSet& touches, const Event&) {
  if (numberOfTouches() < 2 || initial_ <= 0) return;
  double next = base_ * spread() / initial_;
  double t = touches.front()->timestamp();
  if (t > lastTime_) {
    velocity_ = (next - scale_) / (t - lastTime_);
    lastTime_ = t;
  }
  scale_ = next;
  if (state() == S::Possible) {
    if (std::fabs(spread() - initial_) > PanGestureRecognizer::kHysteresis) setState(S::Began);
  } else if (state() == S::Began || state() == S::Changed) {
    setState(S::Changed);
  }
}

void PinchGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
  if (state() == S::Began || state() == S::Changed) setState(S::Ended);
  else if (state() == S::Possible) setState(S::Failed);
}

void PinchGestureRecognizer::reset() {
  GestureRecognizer::reset();
  initial_ = 0;
  base_ = 1;
  scale_ = 1;
  velocity_ = 0;
}

}  // namespace platform
