/*
 * Places a speech bubble over a point on the map and animates it in and out. The factories build
 * and size the content first, then a callout around it that stays transparent until bounce.
 * Joining a superview triggers layoutBubble, which needs the centre already set and puts the
 * bubble picture, the arrow and the content in place. Touches count only where those subviews lie,
 * and hide ends by taking the callout out of its superview.
 */
#include "maps/indoor/AnnotationCalloutView.h"

#include <cmath>

#include "maps/indoor/AnnotationCalloutContentView.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"

namespace kestroval {

namespace {

constexpr double kBounceUpDuration = 1.0 / 6;
constexpr double kBounceStepDuration = 0.125;
// Too small to see, yet the transform can still be inverted, which a scale of 0 would not allow.
constexpr double kHiddenScale = 0.001;

platform::AffineTransform scaled(double s) { return platform::AffineTransform::makeScale(s, s); }

}  // namespace

std::shared_ptr<AnnotationCalloutView> AnnotationCalloutView::createWithTitleAndSubtitleAndCoordAndUrl(
    const std::string& title, const std::optional<std::string>& subtitle, platform::Point coord,
    std::shared_ptr<KTURL> url, const platform::View* popoutFromView) {
  auto content = AnnotationCalloutContentView::loadFromInterface();
  if (content) content->layoutWithTitleSubtitleAndURL(title, subtitle, std::move(url));
  return createWithContent(std::move(content), coord, popoutFromView);
}

std::shared_ptr<AnnotationCalloutView> AnnotationCalloutView::createWithTitleAndSubtitleAndCoordAndInvocation(
    const std::string& title, const std::optional<std::string>& subtitle, platform::Point coord,
    std::function<void()> invocation, const platform::View* popoutFromView) {
  auto content = AnnotationCalloutContentView::loadFromInterface();
  if (content) content->layoutWithTitleSubtitleAndInvocation(title, subtitle, std::move(invocation));
  return createWithContent(std::move(content), coord, popoutFromView);
}

std::shared_ptr<AnnotationCalloutView> AnnotationCalloutView::createWithContent(
    std::shared_ptr<AnnotationCalloutContentView> content, platform::Point coord, const platform::View* popoutFromView) {
  // The height of the view popped out of, cut to whole points, later lifts the arrow and the
  // bubble so that they clear it. Without such a view the lift is 0.
  int attached = popoutFromView ? int(popoutFromView->frame().size.height) : 0;
  auto callout = createWithCustomViewAndCoordAttachedHeight(content, coord, attached);
  callout->calloutVc_ = content;
  // Unseen until it bounces in.
  callout->setAlpha(0);
  return callout;
}

std::shared_ptr<AnnotationCalloutView> AnnotationCalloutView::createWithCustomViewAndCoordAttachedHeight(
    std::shared_ptr<platform::View> customView, platform::Point coord, int attachedHeight) {
  platform::Size content = customView ? customView->frame().size : platform::Size{};
  // Content of 150 by 51 gives a callout of 150 by 102, whose centre lies at y = 51, just at the
  // content's height. Null content gives an empty frame.
  auto callout = platform::View::make<AnnotationCalloutView>(platform::Rect(0, 0, content.width, content.height * 2));
  callout->setCoord(coord);
  callout->customView_ = std::move(customView);
  callout->attachedHeight_ = attachedHeight;
  return callout;
}

void AnnotationCalloutView::didMoveToSuperview() {
  platform::View::didMoveToSuperview();
  layoutBubble();
}

// Runs whenever the superview changes and returns at once when there is none. Positions are
// computed afresh from the sizes, so a repeated run does not add up shifts.
void AnnotationCalloutView::layoutBubble() {
  auto parent = superview();
  if (!parent || !customView_) return;
  auto container = parent->superview();
  // The edges that matter are those of the parent's own superview, so the centre is converted to
  // its coordinates; without one the parent's width is used.
  platform::Point p = container ? parent->convertPointToView(center(), container.get()) : center();
  double containerWidth = container ? container->bounds().size.width : parent->bounds().size.width;
  // A zero coordinate counts as not yet placed, and then no bubble is built. Set the centre before
  // adding the callout to its parent.
  if (p.x == 0 || p.y == 0) return;

  double cw = customView_->frame().size.width, ch = customView_->frame().size.height;
  int s = 0;
  // Only the edge nearer to the centre is checked. Content 150 wide at x = 50 starts at -25, so
  // the shift is 15 + 25 = 40 and it starts at 15. In a container 320 wide with x = 300 it ends at
  // 375, so the shift is -55 - 15 = -70 and it ends at 305.
  if (p.x < containerWidth / 2) {
    int d = int(p.x - cw / 2);
    s = d < 0 ? int(kEdgeMargin) - d : 0;
  } else {
    int d = int(containerWidth - (p.x + cw / 2));
    s = d < 0 ? d - int(kEdgeMargin) : 0;
  }
  shift_ = s;

  double width = bounds().size.width;
  // The pictures of an earlier layout go first, or a callout added again would show them twice.
  if (bubble_) bubble_->removeFromSuperview();
  if (arrow_) arrow_->removeFromSuperview();
  auto arrowImage = platform::Image::imageNamed(kArrowImageName);
  platform::Size arrowSize = arrowImage ? arrowImage->size() : platform::Size{};
  arrow_ = platform::ImageView::createWithImage(arrowImage);
  // The shift is left out here on purpose of the pointing: the arrow stays at the middle of the
  // callout, over the place, while the bubble slides.
  double arrowX = std::trunc(width / 2 - arrowSize.width / 2);
  // With content 50 high, an attached height of 30 and an arrow 10 high this gives 50 - 30 - 10 +
  // 10 = 20, so the tip is at 30, above the centre at 50.
  double arrowY = std::trunc(ch - attachedHeight_ - arrowSize.height + ch / 5);
  arrow_->setFrame(platform::Rect(arrowX, arrowY, arrowSize.width, arrowSize.height));

  auto bubbleImage = platform::Image::imageNamed(kBubbleImageName);
  // The caps of 33 and 22 points keep the rounded border from being stretched with the middle.
  bubble_ = platform::ImageView::createWithImage(bubbleImage ? bubbleImage->stretchableImageWithLeftCapWidthTopCapHeight(33, 22)
                                                             : nullptr);
  // The picture reaches 7 points past the content on the left and 8 on the right. For an arrow at
  // 20 and content 50 high its top is -25 and its bottom 25, so it overlaps the arrow by 5.
  bubble_->setFrame(platform::Rect(s - 7, std::trunc(arrowY - ch + 5), width + 15, ch));
  bubble_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  bubble_->setAlpha(1);
  arrow_->setAlpha(1);
  // Later subviews are drawn on top, so the content has to be added after the bubble picture.
  addSubview(bubble_);
  addSubview(arrow_);
  platform::Rect bubbleFrame = bubble_->frame();
  customView_->setFrame(platform::Rect(std::trunc(bubbleFrame.origin.x + 7), std::trunc(bubbleFrame.origin.y) + 2, cw, ch));
  addSubview(customView_);
}

// Tests the frames of the direct subviews and not the callout's own bounds, so a bubble reaching
// above the top edge still takes touches. Buttons placed directly in the callout are passed over;
// the content's arrow button is covered by the content's frame.
bool AnnotationCalloutView::pointInside(platform::Point point, const platform::Event* event) const {
  (void)event;
  for (const auto& sub : subviews()) {
    if (sub->isHidden() || std::dynamic_pointer_cast<platform::Button>(sub)) continue;
    if (sub->frame().containsPoint(point)) return true;
  }
  return false;
}

void AnnotationCalloutView::setCenter(platform::Point center) {
  platform::View::setCenter({std::round(center.x), std::round(center.y)});
  platform::Rect f = frame();
  // A whole centre can still leave a half-point origin: width 151 at centre 100 starts at 24.5.
  // Rounding the origin to 25 moves the centre to 100.5 and keeps the edges on whole points.
  platform::View::setCenter({std::round(f.origin.x) + f.size.width / 2, std::round(f.origin.y) + f.size.height / 2});
}

void AnnotationCalloutView::bounce() {
  // Shrunk before it becomes opaque, so the full-size callout does not show ahead of the
  // animation.
  setTransform(scaled(kHiddenScale));
  setAlpha(1);
  // The steps hold the callout weakly; if it is released midway, the remaining ones do nothing.
  // Each step starts from the completion of the one before, about 0.42 seconds in all.
  std::weak_ptr<platform::View> weak = weak_from_this();
  platform::View::animateWithDuration(
      kBounceUpDuration, [weak] { if (auto self = weak.lock()) self->setTransform(scaled(1.1)); },
      [weak](bool) {
        platform::View::animateWithDuration(
            kBounceStepDuration, [weak] { if (auto self = weak.lock()) self->setTransform(scaled(0.9)); },
            [weak](bool) {
              platform::View::animateWithDuration(kBounceStepDuration, [weak] {
                if (auto self = weak.lock()) self->setTransform(platform::AffineTransform::identity());
              });
            });
      });
}

void AnnotationCalloutView::hide() {
  std::weak_ptr<platform::View> weak = weak_from_this();
  platform::View::animateWithDuration(
      kBounceUpDuration, [weak] { if (auto self = weak.lock()) self->setTransform(scaled(kHiddenScale)); },
      [weak](bool) {
        // Removal waits for the completion, otherwise the shrinking would not be seen. The locked
        // pointer keeps the callout alive until the call returns.
        if (auto self = weak.lock()) self->removeFromSuperview();
      });
}

}  // namespace kestroval
