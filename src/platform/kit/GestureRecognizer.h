#pragma once
// Recognisers turn touches into taps, presses, pans, swipes and pinches. A recogniser is attached to a
// view; the window feeds it the touches that start in that view or its descendants before the view
// gets them, and settles which recognisers may act together.
#include <functional>
#include <optional>
#include <memory>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/kit/Touch.h"

namespace platform {

class GestureRecognizer;
class View;
class Window;

enum class GestureRecognizerState { Possible, Began, Changed, Ended, Cancelled, Failed };
constexpr GestureRecognizerState kGestureRecognized = GestureRecognizerState::Ended;

class GestureRecognizerDelegate {
 public:
  virtual ~GestureRecognizerDelegate() = default;
  virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
  virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch&) { return true; }
  virtual bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer&,
                                                                                   GestureRecognizer&) {
    return false;
  }
  virtual bool gestureRecognizerShouldRequireFailureOfGestureRecognizer(GestureRecognizer&, GestureRecognizer&) {
    return false;
  }
  virtual bool gestureRecognizerShouldBeRequiredToFailByGestureRecognizer(GestureRecognizer&, GestureRecognizer&) {
    return false;
  }
};

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
 public:
  using Action = std::function<void(GestureRecognizer&)>;
  explicit GestureRecognizer(Action action = {});
  virtual ~GestureRecognizer();

  // Actions run on every change to began, changed, ended (recognised) and cancelled.
  void addTargetAction(Action action);
  // The action is skipped once the target is gone.
  void addTargetAction(std::weak_ptr<void> target, Action action);
  void removeAllActions();

  GestureRecognizerState state() const { return state_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  View* view() const { return view_; }
  bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
  void setCancelsTouchesInView(bool on) { cancelsTouchesInView_ = on; }
  bool delaysTouchesBegan() const { return delaysTouchesBegan_; }
  void setDelaysTouchesBegan(bool on) { delaysTouchesBegan_ = on; }
  bool delaysTouchesEnded() const { return delaysTouchesEnded_; }
  void setDelaysTouchesEnded(bool on) { delaysTouchesEnded_ = on; }
  std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }
  // This recogniser waits until the other has failed, and fails when the other is recognised.
  void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);

  // The centroid of the tracked touches.
  Point locationInView(const View* view) const;
  size_t numberOfTouches() const { return touches_.size(); }
  Point locationOfTouchInView(size_t index, const View* view) const;

  // Fed by the window.
  virtual void touchesBegan(const TouchSet& touches, const Event& event);
  virtual void touchesMoved(const TouchSet& touches, const Event& event);
  virtual void touchesEnded(const TouchSet& touches, const Event& event);
  virtual void touchesCancelled(const TouchSet& touches, const Event& event);
  // Back to possible, forgetting the touches (after a gesture ends or fails).
  virtual void reset();
  // True for recognisers that a control's own tap handling takes precedence over.
  virtual bool isSingleTap() const { return false; }

 protected:
  // Subclasses move the state; the window settles conflicts and runs the actions.
  void setState(GestureRecognizerState state);
  const TouchSet& trackedTouches() const { return touches_; }

 private:
  friend class View;
  friend class Window;
  void runActions();
  struct Target {
    bool hasTarget;
    std::weak_ptr<void> target;
    Action action;
  };
  std::vector<Target> actions_;
  GestureRecognizerState state_ = GestureRecognizerState::Possible;
  bool enabled_ = true;
  bool cancelsTouchesInView_ = true;
  bool delaysTouchesBegan_ = false;
  bool delaysTouchesEnded_ = true;
  std::weak_ptr<GestureRecognizerDelegate> delegate_;
  std::vector<std::weak_ptr<GestureRecognizer>> failureRequirements_;
  // A recognition held back until the recognisers this one waits for have failed.
  std::optional<GestureRecognizerState> pending_;
  View* view_ = nullptr;
  TouchSet touches_;
};

}  // namespace platform
