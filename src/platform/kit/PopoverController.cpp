#include "platform/kit/PopoverController.h"

#include <algorithm>

#include "platform/kit/BarButtonItem.h"
#include "platform/kit/PopoverArrow.h"
#include "platform/kit/Touch.h"
#include "platform/kit/ViewController.h"
#include "platform/kit/Window.h"

namespace platform {

namespace {

// Covers the window while a popover shows: taps outside the popover end up here, taps on passthrough
// views go through to them.
class PopoverCatcher : public View {
 public:
  explicit PopoverCatcher(const Rect& frame) : View(frame) {}
  std::weak_ptr<PopoverController> owner;
  std::shared_ptr<View> hitTest(Point point, const Event* event) override {
    auto hit = View::hitTest(point, event);
    if (hit && hit.get() != this) return hit;
    if (auto o = owner.lock()) {
      for (const auto& v : o->passthroughViews()) {
        if (!v->window()) continue;
        Point local = v->convertPointFromView(convertPointToView(point, nullptr), nullptr);
        if (v->pointInside(local, event)) return nullptr;
      }
    }
    return hit;
  }
  void touchesBegan(const TouchSet&, const Event&) override {}
  void touchesMoved(const TouchSet&, const Event&) override {}
  void touchesEnded(const TouchSet& touches, const Event&) override {
    auto o = owner.lock();
    if (o && !touches.empty()) o->tapOutsideAt(touches.front()->locationInView(nullptr));
  }
};

// The arrow from the popover's edge to what it points at; it takes no touches, which fall to the catcher.
class PopoverArrowView : public View {
 public:
  explicit PopoverArrowView(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
    setOpaque(false);
  }
  Rect popover;
  Rect anchor;
  unsigned arrow = PopoverArrowDirection::Unknown;
  Color color = Color::whiteColor();
  void drawRect(GraphicsContext& context, const Rect&) override {
    drawPopoverArrow(context, popover, anchor, arrow, PopoverController::kArrowLength, color);
  }
};

}  // namespace

std::shared_ptr<PopoverController> PopoverController::create(std::shared_ptr<ViewController> content) {
  std::shared_ptr<PopoverController> p(new PopoverController());
  p->content_ = std::move(content);
  return p;
}

PopoverController::~PopoverController() {
  if (catcher_) catcher_->removeFromSuperview();
}

void PopoverController::setContentViewController(std::shared_ptr<ViewController> content, bool) {
  if (content_ == content) return;
  bool shown = visible_;
  if (shown && content_) {
    content_->beginAppearanceTransition(false, false);
    content_->view()->removeFromSuperview();
    content_->endAppearanceTransition();
  }
  content_ = std::move(content);
  if (shown && content_ && container_) {
    auto v = content_->view();
    v->setFrame(container_->bounds());
    content_->beginAppearanceTransition(true, false);
    container_->addSubview(v);
    content_->endAppearanceTransition();
  }
}

Size PopoverController::popoverContentSize() const {
  if (size_.width > 0 && size_.height > 0) return size_;
  if (content_) {
    Size s = content_->preferredContentSize();
    if (s.width > 0 && s.height > 0) return s;
  }
  return {320, 480};
}

void PopoverController::setPopoverContentSize(Size size, bool) {
  size_ = size;
  if (visible_ && container_) {
    Rect f = container_->frame();
    f.size = popoverContentSize();
    container_->setFrame(f);
    if (content_) content_->view()->setFrame(container_->bounds());
    placeArrow();
  }
}

Rect PopoverController::popoverFrame() const {
  return visible_ && container_ ? container_->convertRectToView(container_->bounds(), nullptr) : Rect();
}

Rect PopoverController::frameForAnchor(const Rect& anchor, Size size, const Rect& bounds, unsigned permitted,
                                       unsigned* arrow) {
  constexpr double kEdge = 5;
  // Never larger than the window leaves room for, on whichever side it stands.
  size = Size(std::min(size.width, std::max(0.0, bounds.size.width - 2 * kEdge)),
              std::min(size.height, std::max(0.0, bounds.size.height - 2 * kEdge)));
  auto fitX = [&](double x, double width) {
    return std::clamp(x, bounds.minX() + kEdge, std::max(bounds.minX() + kEdge, bounds.maxX() - kEdge - width));
  };
  auto fitY = [&](double y, double height) {
    return std::clamp(y, bounds.minY() + kEdge, std::max(bounds.minY() + kEdge, bounds.maxY() - kEdge - height));
  };
  auto vertical = [](unsigned dir) { return dir == PopoverArrowDirection::Up || dir == PopoverArrowDirection::Down; };
  // Room between the arrow's tip side and the window's edge.
  auto roomFor = [&](unsigned dir) {
    switch (dir) {
      case PopoverArrowDirection::Up: return bounds.maxY() - anchor.maxY() - kArrowLength;
      case PopoverArrowDirection::Down: return anchor.minY() - bounds.minY() - kArrowLength;
      case PopoverArrowDirection::Left: return bounds.maxX() - anchor.maxX() - kArrowLength;
      default: return anchor.minX() - bounds.minX() - kArrowLength;
    }
  };
  auto frameFor = [&](unsigned dir, Size s) {
    switch (dir) {
      case PopoverArrowDirection::Up:
        return Rect(fitX(anchor.midX() - s.width / 2, s.width), anchor.maxY() + kArrowLength, s.width, s.height);
      case PopoverArrowDirection::Down:
        return Rect(fitX(anchor.midX() - s.width / 2, s.width), anchor.minY() - kArrowLength - s.height, s.width,
                    s.height);
      case PopoverArrowDirection::Left:
        return Rect(anchor.maxX() + kArrowLength, fitY(anchor.midY() - s.height / 2, s.height), s.width, s.height);
      default:
        return Rect(anchor.minX() - kArrowLength - s.width, fitY(anchor.midY() - s.height / 2, s.height), s.width,
                    s.height);
    }
  };
  std::vector<unsigned> options;
  for (unsigned dir : {PopoverArrowDirection::Up, PopoverArrowDirection::Down, PopoverArrowDirection::Left,
                       PopoverArrowDirection::Right})
    if (permitted & dir) options.push_back(dir);
  if (options.empty()) {
    *arrow = PopoverArrowDirection::Unknown;
    return Rect(fitX(anchor.midX() - size.width / 2, size.width), fitY(anchor.midY() - size.height / 2, size.height),
                size.width, size.height);
  }
  // The first permitted direction with room for the whole popover, else the one with the most room.
  for (unsigned dir : options) {
    if (roomFor(dir) - kEdge >= (vertical(dir) ? size.height : size.width)) {
      *arrow = dir;
      return frameFor(dir, size);
    }
  }
  unsigned best = *std::max_element(options.begin(), options.end(),
                                    [&](unsigned a, unsigned b) { return roomFor(a) < roomFor(b); });
  *arrow = best;
  // Shortened along the arrow so that it stays inside the window on the anchor's side.
  Size fitted = size;
  (vertical(best) ? fitted.height : fitted.width) = std::max(0.0, roomFor(best) - kEdge);
  return frameFor(best, fitted);
}

void PopoverController::presentPopoverFromRectInViewPermittedArrowDirectionsAnimated(const Rect& rect,
                                                                                     const std::shared_ptr<View>& view,
                                                                                     unsigned arrowDirections, bool) {
  if (!view || !content_) return;
  auto window = view->window();
  if (!window) return;
  Rect anchor = view->convertRectToView(rect, nullptr);
  // Already showing (say, after a turn of the device): it only moves to the new anchor.
  if (visible_ && container_ && catcher_ && catcher_->window() == window) {
    container_->setFrame(frameForAnchor(anchor, popoverContentSize(), window->bounds(), arrowDirections, &arrow_));
    anchor_ = anchor;
    placeArrow();
    return;
  }
  if (visible_) dismissPopoverAnimated(false);
  auto catcher = View::make<PopoverCatcher>(window->bounds());
  catcher->owner = weak_from_this();
  catcher->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
  catcher_ = catcher;
  Rect frame = frameForAnchor(anchor, popoverContentSize(), window->bounds(), arrowDirections, &arrow_);
  anchor_ = anchor;
  arrowView_ = View::make<PopoverArrowView>(catcher_->bounds());
  arrowView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
  catcher_->addSubview(arrowView_);
  container_ = View::create(frame);
  container_->setClipsToBounds(true);
  container_->layer().setCornerRadius(8);
  container_->setBackgroundColor(Color::whiteColor());
  auto content = content_->view();
  content->setFrame(container_->bounds());
  content->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
  catcher_->addSubview(container_);
  placeArrow();
  visible_ = true;
  content_->beginAppearanceTransition(true, false);
  container_->addSubview(content);
  window->addSubview(catcher_);
  content_->endAppearanceTransition();
}

void PopoverController::presentPopoverFromBarButtonItemPermittedArrowDirectionsAnimated(
    const std::shared_ptr<BarButtonItem>& item, unsigned arrowDirections, bool animated) {
  auto v = item ? item->view() : nullptr;
  if (!v) return;
  presentPopoverFromRectInViewPermittedArrowDirectionsAnimated(v->bounds(), v, arrowDirections, animated);
}

void PopoverController::dismissPopoverAnimated(bool) {
  if (!visible_) return;
  auto keep = shared_from_this();
  visible_ = false;
  if (content_) content_->beginAppearanceTransition(false, false);
  if (content_) content_->view()->removeFromSuperview();
  if (catcher_) catcher_->removeFromSuperview();
  catcher_.reset();
  container_.reset();
  arrowView_.reset();
  if (content_) content_->endAppearanceTransition();
}

void PopoverController::placeArrow() {
  auto arrow = std::dynamic_pointer_cast<PopoverArrowView>(arrowView_);
  if (!arrow || !container_) return;
  arrow->popover = container_->frame();
  arrow->anchor = anchor_;
  arrow->arrow = arrow_;
  // The arrow continues the popover's content where it meets it.
  const auto content = content_ ? content_->view() : nullptr;
  const Color ground = content && !content->backgroundColor().isClear() ? content->backgroundColor()
                                                                       : container_->backgroundColor();
  arrow->color = ground;
  arrow->setNeedsDisplay();
}

void PopoverController::tapOutsideAt(Point windowPoint) {
  if (!visible_) return;
  if (container_ && popoverFrame().containsPoint(windowPoint)) return;
  auto keep = shared_from_this();
  auto d = delegate();
  if (d && !d->popoverControllerShouldDismissPopover(*this)) return;
  dismissPopoverAnimated(true);
  if (d) d->popoverControllerDidDismissPopover(*this);
}

}  // namespace platform
