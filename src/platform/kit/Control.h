#pragma once
// A view that turns touches into control events and sends them to its handlers.
#include <functional>
#include <memory>
#include <vector>

#include "platform/kit/View.h"

namespace platform {

namespace ControlEvents {
enum : unsigned {
  TouchDown = 1 << 0,
  TouchDownRepeat = 1 << 1,
  TouchDragInside = 1 << 2,
  TouchDragOutside = 1 << 3,
  TouchDragEnter = 1 << 4,
  TouchDragExit = 1 << 5,
  TouchUpInside = 1 << 6,
  TouchUpOutside = 1 << 7,
  TouchCancel = 1 << 8,
  ValueChanged = 1 << 12,
  EditingDidBegin = 1 << 16,
  EditingChanged = 1 << 17,
  EditingDidEnd = 1 << 18,
  EditingDidEndOnExit = 1 << 19,
  AllTouchEvents = 0x00000fff,
  AllEditingEvents = 0x000f0000,
  AllEvents = 0xffffffff,
};
}

namespace ControlState {
enum : unsigned { Normal = 0, Highlighted = 1 << 0, Disabled = 1 << 1, Selected = 1 << 2 };
}

enum class ControlContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ControlContentVerticalAlignment { Center, Top, Bottom, Fill };

class Control : public View {
 public:
  using Action = std::function<void(Control& sender)>;
  static std::shared_ptr<Control> create(Rect frame = {});

  // Handlers run in the order they were added for every event in the mask; returns an id to remove one.
  int addTargetActionForControlEvents(Action action, unsigned events);
  // The handler is skipped once the target is gone (targets are not kept alive).
  int addTargetActionForControlEvents(std::weak_ptr<void> target, Action action, unsigned events);
  void removeTargetAction(int id);
  void removeAllTargetActions();
  // Events that have at least one handler.
  unsigned allControlEvents() const;
  void sendActionsForControlEvents(unsigned events);
  // Every event sent so far, in order (for tests).
  const std::vector<unsigned>& sentEvents() const { return sent_; }
  void clearSentEvents() { sent_.clear(); }

  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool enabled);
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted);
  bool isTracking() const { return tracking_; }
  bool isTouchInside() const { return touchInside_; }
  unsigned state() const;
  ControlContentHorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
  void setContentHorizontalAlignment(ControlContentHorizontalAlignment a);
  ControlContentVerticalAlignment contentVerticalAlignment() const { return vAlign_; }
  void setContentVerticalAlignment(ControlContentVerticalAlignment a);

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;
  std::shared_ptr<View> hitTest(Point point, const Event* event) override;
  bool allowsGestureRecognizerFromAncestor(const GestureRecognizer& recognizer) const override;

  // Tracking hooks for subclasses; returning false from begin or continue stops tracking.
  virtual bool beginTrackingWithTouch(const Touch& touch, const Event& event);
  virtual bool continueTrackingWithTouch(const Touch& touch, const Event& event);
  virtual void endTrackingWithTouch(const Touch& touch, const Event& event);
  virtual void cancelTrackingWithEvent(const Event& event);

  // How far outside its bounds a touch still counts as inside while tracking.
  static constexpr double kTrackingSlop = 70;

 protected:
  explicit Control(const Rect& frame = {});
  virtual void stateDidChange() { setNeedsDisplay(); }

 private:
  bool trackingInside(Point local) const;
  struct Handler {
    int id;
    unsigned events;
    bool hasTarget;
    std::weak_ptr<void> target;
    Action action;
  };
  std::vector<Handler> handlers_;
  std::vector<unsigned> sent_;
  int nextId_ = 1;
  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
  bool tracking_ = false;
  bool touchInside_ = false;
  ControlContentHorizontalAlignment hAlign_ = ControlContentHorizontalAlignment::Center;
  ControlContentVerticalAlignment vAlign_ = ControlContentVerticalAlignment::Center;
};

}  // namespace platform
