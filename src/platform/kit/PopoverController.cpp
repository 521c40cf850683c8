#include "platform/kit/PopoverController.h"

#include <algorithm>

#include "platform/kit/BarButtonItem.h"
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
  }
}

Rect PopoverController::popoverFrame() const {
  return visible_ && container_ ? container_->convertRectToView(container_->bounds(), nullptr) : Rect();
}

Rect PopoverController::frameForAnchor(const Rect& anchor, Size size, const Rect& bounds, unsigned permitted,
                                       unsigned* arrow) {
  constexpr double kEdge = 5;
  auto fitX = [&](double x) { return std::clamp(x, bounds.minX() + kEdge, std::max(bounds.minX() + kEdge, bounds.maxX() - kEdge - size.width)); };
  auto fitY = [&](double y) { return std::clamp(y, bounds.minY() + kEdge, std::max(bounds.minY() + kEdge, bounds.maxY() - kEdge - size.height)); };
  struct Option {
    unsigned dir;
    double room;
    Rect frame;
  };
  std::vector<Option> options;
  if (permitted & PopoverArrowDirection::Up)
    options.push_back({PopoverArrowDirection::Up, bounds.maxY() - anchor.maxY() - kArrowLength,
                       Rect(fitX(anchor.midX() - size.width / 2), anchor.maxY() + kArrowLength, size.width, size.height)});
  if (permitted & PopoverArrowDirection::Down)
    options.push_back({PopoverArrowDirection::Down, anchor.minY() - bounds.minY() - kArrowLength,
                       Rect(fitX(anchor.midX() - size.width / 2), anchor.minY() - kArrowLength - size.height,
                            size.width, size.height)});
  if (permitted & PopoverArrowDirection::Left)
    options.push_back({PopoverArrowDirection::Left, bounds.maxX() - anchor.maxX() - kArrowLength,
                       Rect(anchor.maxX() + kArrowLength, fitY(anchor.midY() - size.height / 2), size.width, size.height)});
  if (permitted & PopoverArrowDirection::Right)
    options.push_back({PopoverArrowDirection::Right, anchor.minX() - bounds.minX() - kArrowLength,
                       Rect(anchor.minX() - kArrowLength - size.width, fitY(anchor.midY() - size.height / 2),
                            size.width, size.height)});
  if (options.empty()) {
    *arrow = PopoverArrowDirection::Unknown;
    return Rect(fitX(anchor.midX() - size.width / 2), fitY(anchor.midY() - size.height / 2), size.width, size.height);
  }
  // The first permitted direction with room for the whole popover, else the one with the most room.
  for (const auto& o : options) {
    double need = (o.dir == PopoverArrowDirection::Up || o.dir == PopoverArrowDirection::Down) ? size.height : size.width;
    if (o.room >= need) {
      *arrow = o.dir;
      return o.frame;
    }
  }
  auto best = std::max_element(options.begin(), options.end(), [](const Option& a, const Option& b) { return a.room < b.room; });
  *arrow = best->dir;
  Rect f = best->frame;
  f.origin.y = std::max(f.origin.y, bounds.minY() + kEdge);
  return f;
}

void PopoverController::presentPopoverFromRectInViewPermittedArrowDirectionsAnimated(const Rect& rect,
                                                                                     const std::shared_ptr<View>& view,
                                                                                     unsigned arrowDirections, bool) {
  if (!view || !content_) return;
  auto window = view->window();
  if (!window) return;
  if (visible_) dismissPopoverAnimated(false);
  Rect anchor = view->convertRectToView(rect, nullptr);
  auto catcher = View::make<PopoverCatcher>(window->bounds());
  catcher->owner = weak_from_this();
  catcher->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
  catcher_ = catcher;
  Rect frame = frameForAnchor(anchor, popoverContentSize(), window->bounds(), arrowDirections, &arrow_);
  container_ = View::create(frame);
  container_->setClipsToBounds(true);
  container_->layer().setCornerRadius(8);
  container_->setBackgroundColor(Color::whiteColor());
  auto content = content_->view();
  content->setFrame(container_->bounds());
  content->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
  catcher_->addSubview(container_);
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
  if (content_) content_->endAppearanceTransition();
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
