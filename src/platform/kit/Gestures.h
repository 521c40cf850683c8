#pragma once
// The concrete recognisers: tap (with a count), long press, pan (translation and velocity), swipe,
// screen-edge pan and pinch. Distances are in points, times in seconds of the platform clock.
#include <algorithm>
#include <memory>

#include "platform/kit/GestureRecognizer.h"

namespace platform {

class Timer;

class TapGestureRecognizer : public GestureRecognizer {
 public:
  static std::shared_ptr<TapGestureRecognizer> create(Action action = {});
  explicit TapGestureRecognizer(Action action = {}) : GestureRecognizer(std::move(action)) {}
  ~TapGestureRecognizer() override;
  int numberOfTapsRequired() const { return taps_; }
  void setNumberOfTapsRequired(int n) { taps_ = std::max(1, n); }
  int numberOfTouchesRequired() const { return touchesRequired_; }
  void setNumberOfTouchesRequired(int n) { touchesRequired_ = std::max(1, n); }
  bool isSingleTap() const override { return taps_ == 1 && touchesRequired_ == 1; }

  // The next tap must start within this time of the last one ending; a finger may wander this far.
  static constexpr double kTapInterval = 0.35;
  static constexpr double kAllowableMovement = 10;

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void reset() override;

 private:
  void stopTimer();
  int taps_ = 1;
  int touchesRequired_ = 1;
  int counted_ = 0;
  Point start_;
  std::shared_ptr<Timer> timer_;
};

class LongPressGestureRecognizer : public GestureRecognizer {
 public:
  static std::shared_ptr<LongPressGestureRecognizer> create(Action action = {});
  explicit LongPressGestureRecognizer(Action action = {}) : GestureRecognizer(std::move(action)) {}
  ~LongPressGestureRecognizer() override;
  double minimumPressDuration() const { return minimumPressDuration_; }
  void setMinimumPressDuration(double d) { minimumPressDuration_ = std::max(0.0, d); }
  double allowableMovement() const { return allowableMovement_; }
  void setAllowableMovement(double d) { allowableMovement_ = std::max(0.0, d); }

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void reset() override;

 private:
  void stopTimer();
  double minimumPressDuration_ = 0.5;
  double allowableMovement_ = 10;
  Point start_;
  std::shared_ptr<Timer> timer_;
};

class PanGestureRecognizer : public GestureRecognizer {
 public:
  static std::shared_ptr<PanGestureRecognizer> create(Action action = {});
  explicit PanGestureRecognizer(Action action = {}) : GestureRecognizer(std::move(action)) {}
  static constexpr double kHysteresis = 10;

  // Movement since the touch went down (or since the last setTranslation), in a view's coordinates.
  Point translationInView(const View* view) const;
  void setTranslationInView(Point translation, const View* view);
  // Points per second, from the latest movement.
  Point velocityInView(const View* view) const;
  int minimumNumberOfTouches() const { return minTouches_; }
  void setMinimumNumberOfTouches(int n) { minTouches_ = std::max(1, n); }
  int maximumNumberOfTouches() const { return maxTouches_; }
  void setMaximumNumberOfTouches(int n) { maxTouches_ = std::max(1, n); }

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void reset() override;

 protected:
  Point startLocation() const { return origin_; }

 private:
  Point current() const;
  Point origin_;         // window coordinates the translation is measured from
  Point last_;
  double lastTime_ = 0;
  Point velocity_;       // window points per second
  int minTouches_ = 1;
  int maxTouches_ = 1 << 20;
};

namespace SwipeDirection {
enum : unsigned { Right = 1 << 0, Left = 1 << 1, Up = 1 << 2, Down = 1 << 3 };
}

class SwipeGestureRecognizer : public GestureRecognizer {
 public:
  static std::shared_ptr<SwipeGestureRecognizer> create(Action action = {});
  explicit SwipeGestureRecognizer(Action action = {}) : GestureRecognizer(std::move(action)) {}
  // Right by default.
  unsigned direction() const { return direction_; }
  void setDirection(unsigned mask) { direction_ = mask; }
  int numberOfTouchesRequired() const { return touchesRequired_; }
  void setNumberOfTouchesRequired(int n) { touchesRequired_ = std::max(1, n); }

  static constexpr double kMinimumDistance = 30;
  static constexpr double kMaximumDuration = 0.5;

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;

 private:
  unsigned direction_ = SwipeDirection::Right;
  int touchesRequired_ = 1;
  Point start_;
  double startTime_ = 0;
};

namespace RectEdge {
enum : unsigned { None = 0, Top = 1 << 0, Left = 1 << 1, Bottom = 1 << 2, Right = 1 << 3, All = 15 };
}

class ScreenEdgePanGestureRecognizer : public PanGestureRecognizer {
 public:
  static std::shared_ptr<ScreenEdgePanGestureRecognizer> create(Action action = {});
  explicit ScreenEdgePanGestureRecognizer(Action action = {}) : PanGestureRecognizer(std::move(action)) {}
  unsigned edges() const { return edges_; }
  void setEdges(unsigned edges) { edges_ = edges; }
  // A touch must start this close to one of the edges.
  static constexpr double kEdgeWidth = 20;

  void touchesBegan(const TouchSet& touches, const Event& event) override;

 private:
  unsigned edges_ = RectEdge::None;
};

class PinchGestureRecognizer : public GestureRecognizer {
 public:
  static std::shared_ptr<PinchGestureRecognizer> create(Action action = {});
  explicit PinchGestureRecognizer(Action action = {}) : GestureRecognizer(std::move(action)) {}
  double scale() const { return scale_; }
  void setScale(double scale);
  // Scale per second.
  double velocity() const { return velocity_; }

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void reset() override;

 private:
  double spread() const;
  double initial_ = 0;
  double base_ = 1;  // scale carried over by setScale
  double scale_ = 1;
  double velocity_ = 0;
  double lastTime_ = 0;
};

}  // namespace platform
