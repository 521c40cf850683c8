#include "ui/ToolTipView.h"

#include <cmath>

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Application.h"
#include "platform/kit/Screen.h"
#include "platform/kit/ScrollView.h"

namespace kestroval {

using platform::Image;
using platform::ImageView;
using platform::Point;
using platform::Rect;
using platform::View;

std::shared_ptr<ToolTipView> ToolTipView::createWithUIObjPositionAndViewAndCustomView(std::shared_ptr<View> anchor,
                                                                                     std::shared_ptr<View> parent,
                                                                                     std::shared_ptr<View> content) {
  struct Made : ToolTipView {};
  auto tip = std::make_shared<Made>();
  tip->attachedView_ = std::move(anchor);
  tip->parentView_ = std::move(parent);
  tip->build(std::move(content));
  return tip;
}

ToolTipView::~ToolTipView() {
  // The dismiss button belongs to the tooltip and goes with it.
  if (dismissButton_) dismissButton_->removeFromSuperview();
}

Point ToolTipView::anchorOrigin() const {
  auto from = attachedView_ ? attachedView_->superview() : nullptr;
  if (!from || !parentView_) return {0, 0};
  return from->convertPointToView(attachedView_->frame().origin, parentView_.get());
}

void ToolTipView::build(std::shared_ptr<View> content) {
  mirrored_ = false;
  Rect screen = platform::Screen::mainScreen().bounds();
  // The bubble is placed in its parent's coordinates, so it is kept within the parent's width (a tablet's
  // pane is narrower than the screen).
  double S = parentView_ && parentView_->bounds().size.width > 0 ? parentView_->bounds().size.width : screen.size.width;
  std::weak_ptr<ViewController> weak = shared_from_this();

  dismissButton_ = platform::Button::create(Rect(0, 0, screen.size.width, screen.size.height));
  dismissButton_->setAccessibilityLabel("Dismiss tooltip");
  dismissButton_->addTargetActionForControlEvents(
      [weak](platform::Control&) {
        if (auto self = std::static_pointer_cast<ToolTipView>(weak.lock())) self->removeSelf();
      },
      platform::ControlEvents::TouchUpInside);
  if (parentView_) parentView_->addSubview(dismissButton_);

  Point o = anchorOrigin();
  double aw = attachedView_ ? attachedView_->frame().size.width : 0;
  double ah = attachedView_ ? attachedView_->frame().size.height : 0;
  double cw = content ? content->frame().size.width : 0, ch = content ? content->frame().size.height : 0;
  double width = cw + 20, height = ch + 16;
  double x = o.x + aw / 2 - cw / 2;
  bool pushedIn = false;
  if (x + width > S) {
    x = S - width - 10;
    pushedIn = true;
  }
  double y = o.y - height;
  double limit = kTopLimit;
  if (auto scroll = std::dynamic_pointer_cast<platform::ScrollView>(parentView_))
    limit = std::trunc(scroll->contentOffset().y) + kTopLimit;
  if (y <= limit) {
    y = o.y + ah + kSlide;
    mirrored_ = true;
  }
  y -= 2;

  auto bubble = View::create(Rect(x, y, width, height));
  bubble->setAutoresizesSubviews(true);
  setView(bubble);

  auto arrowImage = Image::imageNamed(mirrored_ ? "tooltip-arrow-up" : "tooltip-arrow-down");
  arrow_ = ImageView::create();
  arrow_->setImage(arrowImage);
  double arrowX = pushedIn ? (width + 5) - (S - o.x) + aw / 2 - 3 : width / 2 - 10;
  arrow_->setFrame(Rect(arrowX, mirrored_ ? -12 : height - 6, 21, 15));
  // The upward arrow is the downward picture turned top to bottom.
  if (mirrored_) arrow_->setTransform(platform::AffineTransform::makeScale(1, -1));

  backgroundImage_ = ImageView::create(Rect(0, 0, width, height));
  if (auto body = Image::imageNamed("tooltip-body"))
    backgroundImage_->setImage(body->stretchableImageWithLeftCapWidthTopCapHeight(13, 10));
  backgroundImage_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);

  bubble->addSubview(backgroundImage_);
  bubble->addSubview(arrow_);
  if (content) {
    content->setFrame(Rect(Point(10, 8), content->frame().size));
    bubble->addSubview(content);
  }
  bubble->setAlpha(0);
  View::animateWithDuration(kFadeDuration, [&] { bubble->setAlpha(kShownAlpha); });

  // Rotations reach the tooltip as the status bar turns (it is no screen of the controller tree).
  rotationObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
      platform::kApplicationDidChangeStatusBarOrientationNotification, nullptr, [weak](const platform::Notification&) {
        if (auto self = weak.lock()) self->didRotateFromInterfaceOrientation(platform::InterfaceOrientation::Unknown);
      });
}

bool ToolTipView::isHidden() { return view()->alpha() == 0; }

void ToolTipView::showHide() {
  auto bubble = view();
  if (parentView_ && bubble->superview() != parentView_) {
    parentView_->addSubview(bubble);
    bubble->setAlpha(0);
  }
  if (isAnimating_) return;
  isAnimating_ = true;
  bool showing = bubble->alpha() == 0;
  // Away from the anchor when showing, back towards it when hiding.
  double away = mirrored_ ? kSlide : -kSlide;
  Rect f = bubble->frame();
  f.origin.y += showing ? away : -away;
  std::weak_ptr<ViewController> weak = shared_from_this();
  View::animateWithDurationDelayOptionsAnimationsCompletion(
      kFadeDuration, 0, 0,
      [&] {
        bubble->setAlpha(showing ? kShownAlpha : 0);
        bubble->setFrame(f);
      },
      [weak](bool) {
        auto self = std::static_pointer_cast<ToolTipView>(weak.lock());
        if (!self) return;
        bool gone = self->view()->alpha() == 0;
        if (self->dismissButton_) self->dismissButton_->setHidden(gone);
        if (auto d = self->delegate()) gone ? d->toolTipRemoved() : d->toolTipAdded();
        self->isAnimating_ = false;
      });
}

void ToolTipView::didRotateFromInterfaceOrientation(platform::InterfaceOrientation) {
  auto bubble = view();
  Point o = anchorOrigin();
  Rect f = bubble->frame();
  f.origin.y = mirrored_ ? o.y + f.size.height - 10 : o.y - f.size.height - kSlide;
  View::animateWithDurationDelayOptionsAnimationsCompletion(
      kRotationDuration, 0,
      platform::AnimationOptions::LayoutSubviews | platform::AnimationOptions::AllowUserInteraction,
      [&] { bubble->setFrame(f); });
  bubble->setNeedsDisplay();
}

}  // namespace kestroval
