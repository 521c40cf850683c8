#include "platform/kit/View.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/kit/GestureRecognizer.h"
#include "platform/kit/Window.h"

namespace platform {

std::shared_ptr<View> View::create(Rect frame) { return make<View>(frame); }

View::View(const Rect& frame) {
  Rect f = frame.standardized();
  bounds_ = Rect(0, 0, f.size.width, f.size.height);
  center_ = {f.midX(), f.midY()};
}

View::~View() {
  for (auto& sub : subviews_) {
    sub->superview_ = nullptr;
    sub->setWindowRecursively(nullptr);
  }
  for (auto& r : recognizers_) r->view_ = nullptr;
}

Rect View::frame() const {
  double w = bounds_.size.width, h = bounds_.size.height;
  Rect local(-w / 2, -h / 2, w, h);
  if (!transform_.isIdentity()) local = transform_.applyToRect(local);
  return local.offsetBy(center_.x, center_.y);
}

void View::setFrame(const Rect& frame) {
  Rect f = frame.standardized();
  Size old = bounds_.size;
  center_ = {f.midX(), f.midY()};
  if (transform_.isIdentity()) bounds_.size = f.size;
  noteAnimatableChange();
  if (!(old == bounds_.size)) boundsSizeChanged(old);
}

void View::setBounds(const Rect& bounds) {
  Size old = bounds_.size;
  bounds_ = bounds.standardized();
  bounds_.origin = bounds.origin;
  noteAnimatableChange();
  if (!(old == bounds_.size)) boundsSizeChanged(old);
  else setNeedsLayout();
}

void View::setCenter(Point center) {
  center_ = center;
  noteAnimatableChange();
}

void View::setTransform(const AffineTransform& transform) {
  transform_ = transform;
  noteAnimatableChange();
}

void View::setAlpha(double alpha) {
  alpha_ = std::isnan(alpha) ? 0 : std::clamp(alpha, 0.0, 1.0);
  noteAnimatableChange();
}

void View::setHidden(bool hidden) {
  if (hidden && !hidden_) {
    // A hidden view cannot keep the keyboard or first responder.
    if (auto w = window(); w && w->firstResponder() && w->firstResponder()->isDescendantOfView(this))
      w->firstResponder()->resignFirstResponder();
  }
  hidden_ = hidden;
}

void View::setBackgroundColor(const Color& color) {
  background_ = color;
  noteAnimatableChange();
  setNeedsDisplay();
}

void View::setClipsToBounds(bool clips) { clips_ = clips; }

void View::setContentMode(ContentMode mode) {
  contentMode_ = mode;
  setNeedsDisplay();
}

Color View::tintColor() const {
  for (const View* v = this; v; v = v->superview_)
    if (v->tint_) return *v->tint_;
  return Color(0, 122 / 255.0, 1, 1);
}

void View::setTintColor(std::optional<Color> color) {
  tint_ = color;
  setNeedsDisplay();
}

void View::boundsSizeChanged(Size oldSize) {
  if (autoresizesSubviews_) autoresizeSubviews(oldSize);
  setNeedsLayout();
  if (contentMode_ == ContentMode::Redraw) setNeedsDisplay();
}

namespace {
// Shares a change of the container's length among the flexible parts, in proportion to their lengths
// (equally when they are all zero).
void resizeAxis(double delta, bool flexLead, bool flexSize, bool flexTrail, double& lead, double& size, double& trail) {
  if (delta == 0 || !(flexLead || flexSize || flexTrail)) {
    trail += delta;
    return;
  }
  double total = (flexLead ? lead : 0) + (flexSize ? size : 0) + (flexTrail ? trail : 0);
  int count = int(flexLead) + int(flexSize) + int(flexTrail);
  auto share = [&](bool flex, double length) {
    if (!flex) return 0.0;
    return total > 0 ? delta * length / total : delta / count;
  };
  double dl = share(flexLead, lead), ds = share(flexSize, size), dt = share(flexTrail, trail);
  lead += dl;
  size += ds;
  trail += dt;
}
}  // namespace

void View::autoresizeSubviews(Size oldSize) {
  Size now = bounds_.size;
  for (auto& sub : subviews_) {
    unsigned m = sub->autoresizingMask_;
    if (m == Autoresizing::None) continue;
    Rect f = sub->frame();
    double left = f.origin.x, width = f.size.width, right = oldSize.width - f.maxX();
    double top = f.origin.y, height = f.size.height, bottom = oldSize.height - f.maxY();
    resizeAxis(now.width - oldSize.width, m & Autoresizing::FlexibleLeftMargin, m & Autoresizing::FlexibleWidth,
               m & Autoresizing::FlexibleRightMargin, left, width, right);
    resizeAxis(now.height - oldSize.height, m & Autoresizing::FlexibleTopMargin, m & Autoresizing::FlexibleHeight,
               m & Autoresizing::FlexibleBottomMargin, top, height, bottom);
    sub->setFrame(Rect(left, top, std::max(0.0, width), std::max(0.0, height)));
  }
}

std::shared_ptr<View> View::superview() const {
  return superview_ ? superview_->weak_from_this().lock() : nullptr;
}

std::shared_ptr<Window> View::window() const {
  if (!window_) return nullptr;
  return std::static_pointer_cast<Window>(static_cast<View*>(window_)->weak_from_this().lock());
}

void View::setWindowRecursively(Window* window) {
  if (window_ == window) return;
  willMoveToWindow(window);
  if (!window && window_ && window_->firstResponder().get() == this) resignFirstResponder();
  window_ = window;
  for (auto& sub : subviews_) sub->setWindowRecursively(window);
  didMoveToWindow();
}

void View::insertSubviewAtIndex(const std::shared_ptr<View>& view, size_t index) {
  if (!view || view.get() == this || isDescendantOfView(view.get())) return;
  auto keep = view;  // removing from the old parent must not destroy it
  if (view->superview_ == this) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    size_t at = size_t(it - subviews_.begin());
    subviews_.erase(it);
    if (index > at) --index;
    subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
    didReorderSubviews();
    return;
  }
  view->willMoveToSuperview(this);
  if (View* old = view->superview_) {
    old->willRemoveSubview(view.get());
    auto& s = old->subviews_;
    s.erase(std::remove(s.begin(), s.end(), view), s.end());
  }
  subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
  view->superview_ = this;
  Window* w = dynamic_cast<Window*>(this);
  view->setWindowRecursively(w ? w : window_);
  view->didMoveToSuperview();
  didAddSubview(view.get());
  view->setNeedsLayout();
  setNeedsLayout();
}

void View::addSubview(const std::shared_ptr<View>& view) { insertSubviewAtIndex(view, subviews_.size()); }

void View::insertSubviewBelowSubview(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
  auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
  if (it == subviews_.end()) return addSubview(view);
  insertSubviewAtIndex(view, size_t(it - subviews_.begin()));
}

void View::insertSubviewAboveSubview(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
  auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
  if (it == subviews_.end()) return addSubview(view);
  insertSubviewAtIndex(view, size_t(it - subviews_.begin()) + 1);
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
  auto it = std::find(subviews_.begin(), subviews_.end(), view);
  if (it == subviews_.end()) return;
  std::rotate(it, it + 1, subviews_.end());
  didReorderSubviews();
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
  auto it = std::find(subviews_.begin(), subviews_.end(), view);
  if (it == subviews_.end()) return;
  std::rotate(subviews_.begin(), it, it + 1);
  didReorderSubviews();
}

void View::exchangeSubviewAtIndexWithSubviewAtIndex(size_t a, size_t b) {
  if (a >= subviews_.size() || b >= subviews_.size()) return;
  std::swap(subviews_[a], subviews_[b]);
  didReorderSubviews();
}

void View::removeFromSuperview() {
  View* parent = superview_;
  if (!parent) return;
  auto keep = shared_from_this();
  parent->willRemoveSubview(this);
  willMoveToSuperview(nullptr);
  setWindowRecursively(nullptr);
  auto& s = parent->subviews_;
  s.erase(std::remove(s.begin(), s.end(), keep), s.end());
  superview_ = nullptr;
  didMoveToSuperview();
  parent->setNeedsLayout();
}

bool View::isDescendantOfView(const View* view) const {
  for (const View* v = this; v; v = v->superview_)
    if (v == view) return true;
  return false;
}

std::shared_ptr<View> View::viewWithTag(int tag) {
  if (tag_ == tag) return shared_from_this();
  for (auto& sub : subviews_)
    if (auto found = sub->viewWithTag(tag)) return found;
  return nullptr;
}

void View::willMoveToSuperview(View*) {}
void View::didMoveToSuperview() {}
void View::willMoveToWindow(Window*) {}
void View::didMoveToWindow() {}
void View::didAddSubview(View*) {}
void View::didReorderSubviews() {}
void View::willRemoveSubview(View*) {}
void View::awakeFromNib() {}

void View::setNeedsLayout() {
  needsLayout_ = true;
  if (window_) window_->scheduleLayout();
}

void View::layoutIfNeeded() {
  if (needsLayout_) {
    needsLayout_ = false;
    ++layoutCount_;
    layoutSubviews();
  }
  auto subs = subviews_;  // layout may change the tree
  for (auto& sub : subs) sub->layoutIfNeeded();
}

void View::layoutSubviews() {}

void View::setNeedsDisplay() { needsDisplay_ = true; }
void View::setNeedsDisplayInRect(const Rect&) { needsDisplay_ = true; }

Size View::sizeThatFits(Size) const { return bounds_.size; }

void View::sizeToFit() {
  Size s = sizeThatFits(bounds_.size);
  Rect f = frame();
  setFrame(Rect(f.origin, s));
}

AffineTransform View::transformToSuperview() const {
  double bcx = bounds_.origin.x + bounds_.size.width / 2, bcy = bounds_.origin.y + bounds_.size.height / 2;
  return AffineTransform::makeTranslation(-bcx, -bcy)
      .concat(transform_)
      .concat(AffineTransform::makeTranslation(center_.x, center_.y));
}

AffineTransform View::transformToWindow() const {
  AffineTransform t;
  for (const View* v = this; v; v = v->superview_) {
    if (!v->superview_) break;
    t = t.concat(v->transformToSuperview());
  }
  return t;
}

Point View::convertPointToView(Point point, const View* view) const {
  Point inWindow = transformToWindow().apply(point);
  return view ? view->transformToWindow().invert().apply(inWindow) : inWindow;
}

Point View::convertPointFromView(Point point, const View* view) const {
  Point inWindow = view ? view->transformToWindow().apply(point) : point;
  return transformToWindow().invert().apply(inWindow);
}

Rect View::convertRectToView(const Rect& rect, const View* view) const {
  AffineTransform t = transformToWindow();
  if (view) t = t.concat(view->transformToWindow().invert());
  return t.applyToRect(rect);
}

Rect View::convertRectFromView(const Rect& rect, const View* view) const {
  AffineTransform t = view ? view->transformToWindow() : AffineTransform{};
  t = t.concat(transformToWindow().invert());
  return t.applyToRect(rect);
}

bool View::pointInside(Point point, const Event*) const { return bounds_.containsPoint(point); }

std::shared_ptr<View> View::hitTest(Point point, const Event* event) {
  if (hidden_ || !interaction_ || alpha_ < 0.01) return nullptr;
  if (!pointInside(point, event)) return nullptr;
  auto subs = subviews_;
  for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
    Point local = (*it)->transformToSuperview().invert().apply(point);
    if (auto hit = (*it)->hitTest(local, event)) return hit;
  }
  return shared_from_this();
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
  if (!recognizer) return;
  if (recognizer->view_ && recognizer->view_ != this) recognizer->view_->removeGestureRecognizer(recognizer);
  if (std::find(recognizers_.begin(), recognizers_.end(), recognizer) != recognizers_.end()) return;
  recognizers_.push_back(recognizer);
  recognizer->view_ = this;
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
  auto it = std::find(recognizers_.begin(), recognizers_.end(), recognizer);
  if (it == recognizers_.end()) return;
  (*it)->view_ = nullptr;
  recognizers_.erase(it);
}

Responder* View::nextResponder() const {
  if (auto o = nextOverride_.lock()) return o.get();
  return superview_;
}

bool View::becomeFirstResponder() {
  if (!canBecomeFirstResponder() || !window_) return false;
  if (isFirstResponder()) return true;
  return window_->makeFirstResponder(shared_from_this());
}

bool View::resignFirstResponder() {
  if (window_ && window_->firstResponder().get() == this) window_->clearFirstResponder(this);
  return true;
}

bool View::isFirstResponder() const { return window_ && window_->firstResponder().get() == this; }

bool View::endEditing(bool force) {
  if (!window_) return true;
  auto fr = window_->firstResponder();
  if (!fr || !fr->isDescendantOfView(this)) return true;
  if (!force && !fr->canResignFirstResponder()) return false;
  fr->resignFirstResponder();
  if (force && window_->firstResponder() == fr) window_->clearFirstResponder(fr.get());
  return true;
}

void View::drawRect(GraphicsContext&, const Rect&) {}

}  // namespace platform
