#include "platform/kit/Touches.h"

#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/Application.h"
#include "platform/kit/Touch.h"
#include "platform/kit/Window.h"

namespace platform {

namespace {
void send(Window& window, const std::vector<std::shared_ptr<Touch>>& touches) {
  Event e;
  e.timestamp_ = Clock::currentTime();
  e.touches_ = touches;
  window.sendEvent(e);
}

Point centreInWindow(View& view) {
  Rect b = view.bounds();
  return view.convertPointToView({b.midX(), b.midY()}, nullptr);
}

Window& windowOf(View& view) {
  auto w = view.window();
  if (!w) throw std::logic_error("touch injection needs a view in a window");
  return *w;
}
}  // namespace

std::shared_ptr<Window> Touches::windowAt(Point screenPoint, Point* local) {
  auto windows = Application::sharedApplication().windows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    const auto& window = *it;
    if (window->isHidden() || window->alpha() <= 0.01 || !window->isUserInteractionEnabled()) continue;
    Point origin = window->frame().origin;
    Point p{screenPoint.x - origin.x, screenPoint.y - origin.y};
    if (window->hitTest(p, nullptr)) {
      if (local) *local = p;
      return window;
    }
  }
  return nullptr;
}

void Touches::wait(double seconds) {
  if (seconds > 0) RunLoop::main().runFor(seconds);
  else RunLoop::main().runUntilIdle();
}

std::shared_ptr<Touch> Touches::begin(Window& window, Point point) {
  auto t = std::make_shared<Touch>();
  t->phase_ = TouchPhase::Began;
  t->timestamp_ = Clock::currentTime();
  t->location_ = point;
  t->previousLocation_ = point;
  send(window, {t});
  return t;
}

void Touches::move(Window& window, const std::shared_ptr<Touch>& touch, Point point) {
  touch->phase_ = TouchPhase::Moved;
  touch->timestamp_ = Clock::currentTime();
  touch->previousLocation_ = touch->location_;
  touch->location_ = point;
  send(window, {touch});
}

void Touches::end(Window& window, const std::shared_ptr<Touch>& touch) {
  touch->phase_ = TouchPhase::Ended;
  touch->timestamp_ = Clock::currentTime();
  touch->previousLocation_ = touch->location_;
  send(window, {touch});
}

void Touches::cancel(Window& window, const std::shared_ptr<Touch>& touch) {
  touch->phase_ = TouchPhase::Cancelled;
  touch->timestamp_ = Clock::currentTime();
  send(window, {touch});
}

std::shared_ptr<View> Touches::tap(Window& window, Point point, int count) {
  std::shared_ptr<View> hit;
  for (int i = 0; i < std::max(1, count); ++i) {
    auto t = begin(window, point);
    hit = t->view();
    end(window, t);
  }
  RunLoop::main().runUntilIdle();
  return hit;
}

std::shared_ptr<View> Touches::tap(View& view, int count) { return tap(windowOf(view), centreInWindow(view), count); }

std::shared_ptr<View> Touches::longPress(Window& window, Point point, double duration) {
  auto t = begin(window, point);
  wait(duration);
  end(window, t);
  RunLoop::main().runUntilIdle();
  return t->view();
}

std::shared_ptr<View> Touches::longPress(View& view, double duration) {
  return longPress(windowOf(view), centreInWindow(view), duration);
}

std::shared_ptr<View> Touches::drag(Window& window, Point from, Point to, double duration, int steps) {
  steps = std::max(1, steps);
  auto t = begin(window, from);
  for (int i = 1; i <= steps; ++i) {
    wait(duration / steps);
    double k = double(i) / steps;
    move(window, t, {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
  }
  end(window, t);
  RunLoop::main().runUntilIdle();
  return t->view();
}

std::shared_ptr<View> Touches::drag(View& view, Point from, Point to, double duration, int steps) {
  return drag(windowOf(view), view.convertPointToView(from, nullptr), view.convertPointToView(to, nullptr), duration,
              steps);
}

std::shared_ptr<View> Touches::swipe(Window& window, Point from, unsigned direction, double distance, double duration) {
  Point to = from;
  if (direction & SwipeDirection::Right) to.x += distance;
  if (direction & SwipeDirection::Left) to.x -= distance;
  if (direction & SwipeDirection::Down) to.y += distance;
  if (direction & SwipeDirection::Up) to.y -= distance;
  return drag(window, from, to, duration, 5);
}

std::shared_ptr<View> Touches::swipe(View& view, unsigned direction, double distance, double duration) {
  return swipe(windowOf(view), centreInWindow(view), direction, distance, duration);
}

void Touches::pinch(Window& window, Point center, double startSpread, double endSpread, double duration, int steps) {
  steps = std::max(1, steps);
  auto a = std::make_shared<Touch>();
  auto b = std::make_shared<Touch>();
  auto place = [&](double spread) {
    a->previousLocation_ = a->location_;
    b->previousLocation_ = b->location_;
    a->location_ = {center.x - spread / 2, center.y};
    b->location_ = {center.x + spread / 2, center.y};
    a->timestamp_ = b->timestamp_ = Clock::currentTime();
  };
  place(startSpread);
  a->previousLocation_ = a->location_;
  b->previousLocation_ = b->location_;
  a->phase_ = b->phase_ = TouchPhase::Began;
  send(window, {a, b});
  for (int i = 1; i <= steps; ++i) {
    wait(duration / steps);
    place(startSpread + (endSpread - startSpread) * i / steps);
    a->phase_ = b->phase_ = TouchPhase::Moved;
    send(window, {a, b});
  }
  a->phase_ = b->phase_ = TouchPhase::Ended;
  a->timestamp_ = b->timestamp_ = Clock::currentTime();
  send(window, {a, b});
  RunLoop::main().runUntilIdle();
}

}  // namespace platform
