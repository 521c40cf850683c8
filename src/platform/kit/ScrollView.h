#pragma once
// A view whose bounds origin is the offset into larger content. A pan drags the content (past the edges
// with a rubber band when it bounces); when the finger lifts, the delegate may move the target, paging
// settles on a whole page, and the deceleration ends after kDecelerationDuration on the clock. Velocities
// given to the delegate are in points per millisecond, as the platform gives them.
#include <memory>

#include "platform/kit/View.h"

namespace platform {

class PanGestureRecognizer;
class ScrollView;

class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView&) {}
  virtual void scrollViewWillBeginDragging(ScrollView&) {}
  virtual void scrollViewWillEndDraggingWithVelocityTargetContentOffset(ScrollView&, Point /*velocity*/,
                                                                        Point* /*targetContentOffset*/) {}
  virtual void scrollViewDidEndDraggingWillDecelerate(ScrollView&, bool /*decelerate*/) {}
  virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
  virtual void scrollViewDidEndDecelerating(ScrollView&) {}
  virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
  virtual bool scrollViewShouldScrollToTop(ScrollView&) { return true; }
  virtual void scrollViewDidScrollToTop(ScrollView&) {}
};

class ScrollView : public View {
 public:
  static constexpr double kDecelerationDuration = 0.5;
  static constexpr double kScrollAnimationDuration = 0.3;
  // Distance a lifted finger's speed carries the content: speed in points per millisecond times this.
  static constexpr double kDecelerationProjection = 499;
  // Below this speed (points per millisecond) a paging drag settles on the nearest page.
  static constexpr double kPagingFlickSpeed = 0.1;
  static std::shared_ptr<ScrollView> create(Rect frame = {});
  ~ScrollView() override;

  Size contentSize() const { return contentSize_; }
  void setContentSize(Size size);
  Point contentOffset() const { return bounds().origin; }
  virtual void setContentOffset(Point offset);
  virtual void setContentOffsetAnimated(Point offset, bool animated);
  EdgeInsets contentInset() const { return contentInset_; }
  void setContentInset(EdgeInsets insets);
  EdgeInsets scrollIndicatorInsets() const { return indicatorInsets_; }
  void setScrollIndicatorInsets(EdgeInsets insets) { indicatorInsets_ = insets; }
  // The smallest and largest offsets the content rests at.
  Point minimumContentOffset() const;
  Point maximumContentOffset() const;
  bool canScrollHorizontally() const;
  bool canScrollVertically() const;

  bool isPagingEnabled() const { return paging_; }
  void setPagingEnabled(bool on) { paging_ = on; }
  bool bounces() const { return bounces_; }
  void setBounces(bool on) { bounces_ = on; }
  bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
  void setAlwaysBounceVertical(bool on) { alwaysBounceVertical_ = on; }
  bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
  void setAlwaysBounceHorizontal(bool on) { alwaysBounceHorizontal_ = on; }
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool on);
  bool scrollsToTop() const { return scrollsToTop_; }
  void setScrollsToTop(bool on) { scrollsToTop_ = on; }
  bool showsVerticalScrollIndicator() const { return showsVertical_; }
  void setShowsVerticalScrollIndicator(bool on) { showsVertical_ = on; }
  bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
  void setShowsHorizontalScrollIndicator(bool on) { showsHorizontal_ = on; }
  bool isDirectionalLockEnabled() const { return directionalLock_; }
  void setDirectionalLockEnabled(bool on) { directionalLock_ = on; }
  bool delaysContentTouches() const { return delaysContentTouches_; }
  void setDelaysContentTouches(bool on) { delaysContentTouches_ = on; }

  bool isTracking() const { return tracking_; }
  bool isDragging() const { return dragging_; }
  bool isDecelerating() const { return decelerating_; }

  std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<PanGestureRecognizer> panGestureRecognizer() const { return pan_; }

  // Scrolls as little as needed to show a rectangle of the content.
  void scrollRectToVisibleAnimated(const Rect& rect, bool animated);
  // What a tap on the status bar does: back to the top when the delegate agrees; returns whether it moved.
  bool scrollToTop();
  // Where a drag released at an offset with a velocity (points per millisecond) comes to rest, before the
  // delegate is asked.
  Point restingOffsetForRelease(Point offset, Point velocity) const;

 protected:
  explicit ScrollView(const Rect& frame);
  // Subclasses hear every offset change (tables lay out their rows).
  virtual void contentOffsetDidChange() {}

 private:
  // Whether a drag may scroll now; a subclass that is moving something with the finger answers no.
  virtual bool panShouldBegin() const { return true; }
  struct PanDelegate;
  void handlePan(PanGestureRecognizer& pan);
  Point clampOffset(Point offset) const;
  void finishDeceleration();

  Size contentSize_;
  EdgeInsets contentInset_;
  EdgeInsets indicatorInsets_;
  bool paging_ = false;
  bool bounces_ = true;
  bool alwaysBounceVertical_ = false;
  bool alwaysBounceHorizontal_ = false;
  bool scrollEnabled_ = true;
  bool scrollsToTop_ = true;
  bool showsVertical_ = true;
  bool showsHorizontal_ = true;
  bool directionalLock_ = false;
  bool delaysContentTouches_ = true;
  bool tracking_ = false;
  bool dragging_ = false;
  bool decelerating_ = false;
  int decelerationId_ = 0;
  Point dragStartOffset_;
  std::weak_ptr<ScrollViewDelegate> delegate_;
  std::shared_ptr<PanGestureRecognizer> pan_;
  std::shared_ptr<PanDelegate> panDelegate_;
};

}  // namespace platform
