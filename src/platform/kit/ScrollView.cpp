#include "platform/kit/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/kit/Gestures.h"

namespace platform {

// The scroll view's pan begins only along an axis the content can move on, so that sideways swipes on
// a vertical list reach the list's own recognisers.
struct ScrollView::PanDelegate : GestureRecognizerDelegate {
  ScrollView* owner = nullptr;
  bool gestureRecognizerShouldBegin(GestureRecognizer& g) override {
    if (!owner || !owner->scrollEnabled_ || !owner->panShouldBegin()) return false;
    Point t = static_cast<PanGestureRecognizer&>(g).translationInView(owner);
    bool horizontal = std::fabs(t.x) > std::fabs(t.y);
    return horizontal ? owner->canScrollHorizontally() : owner->canScrollVertically();
  }
};

std::shared_ptr<ScrollView> ScrollView::create(Rect frame) { return View::make<ScrollView>(frame); }

ScrollView::ScrollView(const Rect& frame) : View(frame) {
  setClipsToBounds(true);
  panDelegate_ = std::make_shared<PanDelegate>();
  panDelegate_->owner = this;
  pan_ = PanGestureRecognizer::create([this](GestureRecognizer& g) { handlePan(static_cast<PanGestureRecognizer&>(g)); });
  pan_->setDelegate(panDelegate_);
  pan_->setMaximumNumberOfTouches(1);
  addGestureRecognizer(pan_);
}

ScrollView::~ScrollView() {
  panDelegate_->owner = nullptr;
  pan_->removeAllActions();
}

void ScrollView::setContentSize(Size size) {
  contentSize_ = size;
  setNeedsLayout();
}

void ScrollView::setContentInset(EdgeInsets insets) {
  Point offset = contentOffset();
  double shift = insets.top - contentInset_.top;
  contentInset_ = insets;
  // The content stays where the person saw it when the top inset grows at the top (pull-to-refresh).
  if (offset.y <= -contentInset_.top + shift) setContentOffset({offset.x, offset.y - shift});
}

void ScrollView::setScrollEnabled(bool on) {
  scrollEnabled_ = on;
  pan_->setEnabled(on);
}

Point ScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

Point ScrollView::maximumContentOffset() const {
  Size b = bounds().size;
  Point min = minimumContentOffset();
  return {std::max(min.x, contentSize_.width + contentInset_.right - b.width),
          std::max(min.y, contentSize_.height + contentInset_.bottom - b.height)};
}

bool ScrollView::canScrollHorizontally() const {
  return alwaysBounceHorizontal_ ||
         contentSize_.width + contentInset_.left + contentInset_.right > bounds().size.width;
}

bool ScrollView::canScrollVertically() const {
  return alwaysBounceVertical_ ||
         contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().size.height;
}

Point ScrollView::clampOffset(Point offset) const {
  Point min = minimumContentOffset(), max = maximumContentOffset();
  return {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
}

void ScrollView::setContentOffset(Point offset) {
  Rect b = bounds();
  if (b.origin == offset) return;
  b.origin = offset;
  setBounds(b);
  contentOffsetDidChange();
  if (auto d = delegate()) d->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffsetAnimated(Point offset, bool animated) {
  ++decelerationId_;
  decelerating_ = false;
  setContentOffset(offset);
  if (!animated) return;
  std::weak_ptr<View> weak = weak_from_this();
  View::animateWithDuration(kScrollAnimationDuration, [] {}, [weak](bool) {
    auto self = std::static_pointer_cast<ScrollView>(weak.lock());
    if (!self) return;
    if (auto d = self->delegate()) d->scrollViewDidEndScrollingAnimation(*self);
  });
}

void ScrollView::scrollRectToVisibleAnimated(const Rect& rect, bool animated) {
  Rect b = bounds();
  Point offset = b.origin;
  if (rect.maxY() > b.maxY()) offset.y = rect.maxY() - b.size.height;
  if (rect.minY() < offset.y) offset.y = rect.minY();
  if (rect.maxX() > b.maxX()) offset.x = rect.maxX() - b.size.width;
  if (rect.minX() < offset.x) offset.x = rect.minX();
  offset = clampOffset(offset);
  if (offset == b.origin) return;
  setContentOffsetAnimated(offset, animated);
}

bool ScrollView::scrollToTop() {
  if (!scrollsToTop_) return false;
  auto d = delegate();
  if (d && !d->scrollViewShouldScrollToTop(*this)) return false;
  setContentOffsetAnimated({contentOffset().x, -contentInset_.top}, true);
  if (d) d->scrollViewDidScrollToTop(*this);
  return true;
}

Point ScrollView::restingOffsetForRelease(Point offset, Point velocity) const {
  Point target{offset.x + velocity.x * kDecelerationProjection, offset.y + velocity.y * kDecelerationProjection};
  if (paging_) {
    Size page = bounds().size;
    auto settle = [](double position, double pageLength, double speed, double startPage) {
      if (pageLength <= 0) return position;
      double p = position / pageLength;
      double chosen = std::fabs(speed) < kPagingFlickSpeed ? std::round(p) : (speed > 0 ? std::ceil(p) : std::floor(p));
      // A flick moves one page at most from where the drag began.
      chosen = std::clamp(chosen, startPage - 1, startPage + 1);
      return chosen * pageLength;
    };
    double startX = page.width > 0 ? std::round(dragStartOffset_.x / page.width) : 0;
    double startY = page.height > 0 ? std::round(dragStartOffset_.y / page.height) : 0;
    target = {canScrollHorizontally() ? settle(offset.x, page.width, velocity.x, startX) : offset.x,
              canScrollVertically() ? settle(offset.y, page.height, velocity.y, startY) : offset.y};
  }
  return clampOffset(target);
}

void ScrollView::handlePan(PanGestureRecognizer& pan) {
  auto keep = shared_from_this();
  auto state = pan.state();
  if (state == GestureRecognizerState::Began) {
    ++decelerationId_;
    decelerating_ = false;
    tracking_ = true;
    dragging_ = true;
    dragStartOffset_ = contentOffset();
    if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
  }
  if (state == GestureRecognizerState::Began || state == GestureRecognizerState::Changed) {
    Point t = pan.translationInView(this);
    Point wanted{canScrollHorizontally() ? dragStartOffset_.x - t.x : dragStartOffset_.x,
                 canScrollVertically() ? dragStartOffset_.y - t.y : dragStartOffset_.y};
    Point clamped = clampOffset(wanted);
    // Past an edge the content follows the finger at half speed, or not at all without bounce.
    Point next{bounces_ ? clamped.x + (wanted.x - clamped.x) / 2 : clamped.x,
               bounces_ ? clamped.y + (wanted.y - clamped.y) / 2 : clamped.y};
    setContentOffset(next);
    return;
  }
  if (state != GestureRecognizerState::Ended && state != GestureRecognizerState::Cancelled) return;
  tracking_ = false;
  dragging_ = false;
  Point v = pan.velocityInView(this);
  Point velocity{canScrollHorizontally() ? -v.x / 1000 : 0, canScrollVertically() ? -v.y / 1000 : 0};
  if (state == GestureRecognizerState::Cancelled) velocity = {};
  Point target = restingOffsetForRelease(contentOffset(), velocity);
  auto d = delegate();
  if (d) d->scrollViewWillEndDraggingWithVelocityTargetContentOffset(*this, velocity, &target);
  target = clampOffset(target);
  bool decelerate = !(target == contentOffset());
  if (d) d->scrollViewDidEndDraggingWillDecelerate(*this, decelerate);
  if (!decelerate) return;
  decelerating_ = true;
  if (d) d->scrollViewWillBeginDecelerating(*this);
  int id = ++decelerationId_;
  setContentOffset(target);
  std::weak_ptr<View> weak = weak_from_this();
  View::animateWithDuration(kDecelerationDuration, [] {}, [weak, id](bool) {
    auto self = std::static_pointer_cast<ScrollView>(weak.lock());
    if (self && self->decelerationId_ == id) self->finishDeceleration();
  });
}

void ScrollView::finishDeceleration() {
  if (!decelerating_) return;
  decelerating_ = false;
  if (auto d = delegate()) d->scrollViewDidEndDecelerating(*this);
}

}  // namespace platform
