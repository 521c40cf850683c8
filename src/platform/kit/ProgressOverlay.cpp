#include "platform/kit/ProgressOverlay.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Dispatch.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/kit/ActivityIndicatorView.h"
#include "platform/kit/Label.h"

namespace platform {

std::shared_ptr<ProgressOverlay> ProgressOverlay::create(Rect frame) { return View::make<ProgressOverlay>(frame); }

ProgressOverlay::ProgressOverlay(const Rect& frame) : View(frame) {
  setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
  setAlpha(0);
  indicator_ = ActivityIndicatorView::createWithStyle(ActivityIndicatorViewStyle::WhiteLarge);
  addSubview(indicator_);
  label_ = Label::create();
  label_->setFont(Font::boldSystemFontOfSize(16));
  label_->setTextColor(Color::whiteColor());
  label_->setTextAlignment(TextAlignment::Center);
  addSubview(label_);
  details_ = Label::create();
  details_->setFont(Font::boldSystemFontOfSize(12));
  details_->setTextColor(Color::whiteColor());
  details_->setTextAlignment(TextAlignment::Center);
  details_->setNumberOfLines(0);
  addSubview(details_);
}

std::shared_ptr<ProgressOverlay> ProgressOverlay::showHUDAddedToViewAnimated(const std::shared_ptr<View>& view,
                                                                             bool animated) {
  if (!view) return nullptr;
  auto hud = create(view->bounds());
  hud->setRemoveFromSuperViewOnHide(true);
  view->addSubview(hud);
  hud->show(animated);
  return hud;
}

std::shared_ptr<ProgressOverlay> ProgressOverlay::HUDForView(const std::shared_ptr<View>& view) {
  if (!view) return nullptr;
  const auto& subviews = view->subviews();
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
    if (auto hud = std::dynamic_pointer_cast<ProgressOverlay>(*it)) return hud;
  return nullptr;
}

bool ProgressOverlay::hideHUDForViewAnimated(const std::shared_ptr<View>& view, bool animated) {
  auto hud = HUDForView(view);
  if (!hud) return false;
  hud->setRemoveFromSuperViewOnHide(true);
  hud->hide(animated);
  return true;
}

const std::string& ProgressOverlay::labelText() const { return label_->text(); }
void ProgressOverlay::setLabelText(const std::string& text) {
  label_->setText(text);
  setNeedsLayout();
}
const std::string& ProgressOverlay::detailsLabelText() const { return details_->text(); }
void ProgressOverlay::setDetailsLabelText(const std::string& text) {
  details_->setText(text);
  setNeedsLayout();
}

void ProgressOverlay::setMode(ProgressOverlayMode mode) {
  mode_ = mode;
  setNeedsLayout();
  setNeedsDisplay();
}

void ProgressOverlay::setProgress(double progress) {
  progress_ = std::clamp(std::isfinite(progress) ? progress : 0.0, 0.0, 1.0);
  setNeedsDisplay();
}

void ProgressOverlay::show(bool animated) {
  ++hideGeneration_;  // a hide still fading out is overtaken
  showing_ = true;
  setHidden(false);
  if (mode_ == ProgressOverlayMode::Indeterminate) indicator_->startAnimating();
  setNeedsLayout();
  if (animated)
    View::animateWithDuration(kFadeDuration, [this] { setAlpha(1); });
  else
    setAlpha(1);
}

void ProgressOverlay::hide(bool animated) {
  if (!showing_) return;
  showing_ = false;
  int generation = ++hideGeneration_;
  std::weak_ptr<View> weak = weak_from_this();
  auto finish = [weak, generation](bool) {
    auto self = std::static_pointer_cast<ProgressOverlay>(weak.lock());
    if (self && self->hideGeneration_ == generation) self->done();
  };
  if (animated) {
    View::animateWithDuration(kFadeDuration, [this] { setAlpha(0); }, finish);
  } else {
    setAlpha(0);
    finish(true);
  }
}

void ProgressOverlay::hideAfterDelay(bool animated, double delaySeconds) {
  std::weak_ptr<View> weak = weak_from_this();
  dispatchMainAfter(delaySeconds, [weak, animated] {
    if (auto self = std::static_pointer_cast<ProgressOverlay>(weak.lock())) self->hide(animated);
  });
}

void ProgressOverlay::showWhileExecuting(std::function<void()> work, bool animated) {
  auto self = std::static_pointer_cast<ProgressOverlay>(shared_from_this());
  executing_ = true;
  show(animated);
  // The overlay stays alive until the work has returned and it has hidden.
  dispatchGlobal([self, work = std::move(work), animated] {
    if (work) work();
    dispatchMain([self, animated] {
      self->executing_ = false;
      self->hide(animated);
    });
  });
}

void ProgressOverlay::done() {
  auto keep = shared_from_this();
  indicator_->stopAnimating();
  setHidden(true);
  if (removeOnHide_) removeFromSuperview();
  if (auto d = delegate()) d->hudWasHidden(*this);
  if (completion_) {
    auto completion = std::move(completion_);
    completion_ = nullptr;
    completion();
  }
}

void ProgressOverlay::layoutSubviews() {
  View::layoutSubviews();
  Rect b = bounds();
  double maxWidth = b.size.width - 4 * kMargin;
  bool hasIndicator = mode_ != ProgressOverlayMode::Text;
  Size indicator = hasIndicator ? Size{kIndicatorSize, kIndicatorSize} : Size{0, 0};
  Size label = label_->text().empty() ? Size{0, 0} : label_->sizeThatFits({maxWidth, 1e6});
  label.width = std::min(label.width, maxWidth);
  Size details = details_->text().empty() ? Size{0, 0} : details_->sizeThatFits({maxWidth, 1e6});
  details.width = std::min(details.width, maxWidth);
  double width = std::max({indicator.width, label.width, details.width}) + 2 * kMargin;
  double height = indicator.height + label.height + details.height + 2 * kMargin;
  if (label.height > 0 && indicator.height > 0) height += kPadding;
  if (details.height > 0) height += kPadding;
  if (square_) width = height = std::max(width, height);
  box_ = Rect(std::round((b.size.width - width) / 2 + xOffset_), std::round((b.size.height - height) / 2 + yOffset_),
              width, height);
  double contentHeight = indicator.height + label.height + details.height +
                         (label.height > 0 && indicator.height > 0 ? kPadding : 0) + (details.height > 0 ? kPadding : 0);
  double y = box_.minY() + (height - contentHeight) / 2;
  indicator_->setHidden(mode_ != ProgressOverlayMode::Indeterminate);
  indicator_->setFrame(Rect(box_.midX() - indicator.width / 2, y, indicator.width, indicator.height));
  y += indicator.height + (label.height > 0 && indicator.height > 0 ? kPadding : 0);
  label_->setFrame(Rect(box_.midX() - label.width / 2, y, label.width, label.height));
  y += label.height + (details.height > 0 ? kPadding : 0);
  details_->setFrame(Rect(box_.midX() - details.width / 2, y, details.width, details.height));
  setNeedsDisplay();
}

void ProgressOverlay::drawRect(GraphicsContext& context, const Rect& rect) {
  View::drawRect(context, rect);
  if (dimBackground_) {
    context.setFillColor(Color::colorWithWhite(0, 0.5));
    context.fillRect(bounds());
  }
  context.setFillColor(Color::colorWithWhite(0, 0.8));
  context.beginPath();
  context.addRoundedRect(box_, 10);
  context.fillPath();
  if (mode_ != ProgressOverlayMode::Determinate) return;
  Rect ring = indicator_->frame().insetBy(2, 2);
  context.setStrokeColor(Color::whiteColor());
  context.setLineWidth(2);
  context.strokeEllipseInRect(ring);
  if (progress_ <= 0) return;
  Point c{ring.midX(), ring.midY()};
  double start = -M_PI / 2;
  context.setFillColor(Color::whiteColor());
  context.beginPath();
  context.moveToPoint(c);
  context.addArc(c, ring.size.width / 2 - 2, start, start + progress_ * 2 * M_PI, true);
  context.closePath();
  context.fillPath();
}

}  // namespace platform
