#pragma once
// A controller's view floating over the window next to a rectangle or bar item, with an arrow pointing at
// it. A tap outside the popover (except on passthrough views) asks the delegate and dismisses it.
#include <memory>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace platform {

class BarButtonItem;
class PopoverController;
class View;
class ViewController;

namespace PopoverArrowDirection {
enum : unsigned { Up = 1, Down = 2, Left = 4, Right = 8, Any = 15, Unknown = ~0u };
}

class PopoverControllerDelegate {
 public:
  virtual ~PopoverControllerDelegate() = default;
  virtual bool popoverControllerShouldDismissPopover(PopoverController&) { return true; }
  // Only for dismissals a person caused by tapping outside.
  virtual void popoverControllerDidDismissPopover(PopoverController&) {}
};

class PopoverController : public std::enable_shared_from_this<PopoverController> {
 public:
  static constexpr double kArrowLength = 13;
  static std::shared_ptr<PopoverController> create(std::shared_ptr<ViewController> content);
  virtual ~PopoverController();

  std::shared_ptr<ViewController> contentViewController() const { return content_; }
  void setContentViewController(std::shared_ptr<ViewController> content, bool animated = false);
  // Defaults to the content's preferred size, else 320 × 480.
  Size popoverContentSize() const;
  void setPopoverContentSize(Size size, bool animated = false);
  std::shared_ptr<PopoverControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<PopoverControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::vector<std::shared_ptr<View>>& passthroughViews() const { return passthrough_; }
  void setPassthroughViews(std::vector<std::shared_ptr<View>> views) { passthrough_ = std::move(views); }

  void presentPopoverFromRectInViewPermittedArrowDirectionsAnimated(const Rect& rect, const std::shared_ptr<View>& view,
                                                                   unsigned arrowDirections, bool animated);
  void presentPopoverFromBarButtonItemPermittedArrowDirectionsAnimated(const std::shared_ptr<BarButtonItem>& item,
                                                                      unsigned arrowDirections, bool animated);
  // The delegate hears nothing of dismissals asked for in code.
  void dismissPopoverAnimated(bool animated);
  bool isPopoverVisible() const { return visible_; }
  unsigned popoverArrowDirection() const { return visible_ ? arrow_ : PopoverArrowDirection::Unknown; }
  // The popover's frame in its window while it shows.
  Rect popoverFrame() const;
  // Where a popover of a size goes next to an anchor (window coordinates) inside the window's bounds;
  // sets the arrow chosen. Where no permitted side has room, it goes on the roomiest side, shortened to fit;
  // it is never taller or wider than the window less its edges.
  static Rect frameForAnchor(const Rect& anchor, Size size, const Rect& bounds, unsigned permitted, unsigned* arrow);

  // What a tap at a window point does while the popover shows (the catcher view calls it).
  void tapOutsideAt(Point windowPoint);
  // The rectangle the popover points at, in window coordinates, while it shows.
  Rect anchorRect() const { return visible_ ? anchor_ : Rect(); }

 protected:
  // Subclasses are made with std::make_shared; others use create().
  PopoverController() = default;

 private:
  void placeArrow();
  std::shared_ptr<ViewController> content_;
  Size size_;
  std::weak_ptr<PopoverControllerDelegate> delegate_;
  std::vector<std::shared_ptr<View>> passthrough_;
  bool visible_ = false;
  unsigned arrow_ = PopoverArrowDirection::Unknown;
  std::shared_ptr<View> catcher_;
  std::shared_ptr<View> container_;
  std::shared_ptr<View> arrowView_;
  Rect anchor_;
};

}  // namespace platform
