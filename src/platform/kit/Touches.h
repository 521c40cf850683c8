#pragma once
// Injects touches as a person would make them: found by hit testing, delivered through the window to
// gesture recognisers, touch handlers and controls. Time between steps passes on the platform clock
// through the main run loop (so timers such as a long press's fire on time under a manual clock).
#include <memory>

#include "platform/graphics/Geometry.h"
#include "platform/kit/Gestures.h"

namespace platform {

class Touch;
class View;
class Window;

class Touches {
 public:
  // At a point in the window's coordinates; returns the view the touch landed on (null: none).
  static std::shared_ptr<View> tap(Window& window, Point point, int count = 1);
  // At the centre of a view that is in a window.
  static std::shared_ptr<View> tap(View& view, int count = 1);
  static std::shared_ptr<View> longPress(Window& window, Point point, double duration = 0.8);
  static std::shared_ptr<View> longPress(View& view, double duration = 0.8);
  // Moves in equal steps over the duration.
  static std::shared_ptr<View> drag(Window& window, Point from, Point to, double duration = 0.3, int steps = 10);
  // From and to in the view's coordinates.
  static std::shared_ptr<View> drag(View& view, Point from, Point to, double duration = 0.3, int steps = 10);
  // A quick flick of a distance in a direction (a SwipeDirection value).
  static std::shared_ptr<View> swipe(Window& window, Point from, unsigned direction, double distance = 120,
                                     double duration = 0.15);
  static std::shared_ptr<View> swipe(View& view, unsigned direction, double distance = 120, double duration = 0.15);
  // Two fingers around a centre moving from one spread to another.
  static void pinch(Window& window, Point center, double startSpread, double endSpread, double duration = 0.3,
                    int steps = 10);

  // The single steps, for tests that look between them.
  static std::shared_ptr<Touch> begin(Window& window, Point point);
  static void move(Window& window, const std::shared_ptr<Touch>& touch, Point point);
  static void end(Window& window, const std::shared_ptr<Touch>& touch);
  static void cancel(Window& window, const std::shared_ptr<Touch>& touch);
  // The topmost shown window that would take a touch at a point of the screen, with the point in its
  // coordinates in `local`; null when none would.
  static std::shared_ptr<Window> windowAt(Point screenPoint, Point* local);
  // Lets clock time pass on the main run loop.
  static void wait(double seconds);
};

}  // namespace platform
