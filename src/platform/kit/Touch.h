#pragma once
// One finger on the screen and the event that carries the touches of one moment.
#include <memory>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/kit/Responder.h"

namespace platform {

class View;
class Window;
class GestureRecognizer;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

class Touch {
 public:
  TouchPhase phase() const { return phase_; }
  int tapCount() const { return tapCount_; }
  double timestamp() const { return timestamp_; }
  std::shared_ptr<View> view() const { return view_; }
  std::shared_ptr<Window> window() const { return window_.lock(); }
  // Location in a view's coordinates (null: the window's).
  Point locationInView(const View* view) const;
  Point previousLocationInView(const View* view) const;
  const std::vector<std::weak_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

  // Set by the window while delivering (and by touch injection).
  TouchPhase phase_ = TouchPhase::Began;
  int tapCount_ = 1;
  double timestamp_ = 0;
  Point location_;          // in window coordinates
  Point previousLocation_;  // in window coordinates
  std::shared_ptr<View> view_;
  std::weak_ptr<Window> window_;
  std::vector<std::weak_ptr<GestureRecognizer>> recognizers_;
};

class Event {
 public:
  double timestamp() const { return timestamp_; }
  const TouchSet& allTouches() const { return touches_; }
  TouchSet touchesForView(const View* view) const;

  double timestamp_ = 0;
  TouchSet touches_;
};

}  // namespace platform
