#include "ui/KTActivityIndicatorView.h"

#include "platform/graphics/Image.h"
#include "platform/kit/InterfaceRegistry.h"
#include "ui/KTInterfaces.h"

namespace kestroval {

KTActivityIndicatorView::KTActivityIndicatorView(const platform::Rect& frame) : platform::View(frame) {}

std::shared_ptr<KTActivityIndicatorView> KTActivityIndicatorView::createWithFrame(const platform::Rect& frame) {
  return View::make<KTActivityIndicatorView>(frame);
}

std::shared_ptr<KTActivityIndicatorView> KTActivityIndicatorView::create() {
  registerSharedInterfaces();
  auto loaded = platform::InterfaceRegistry::shared().loadInterfaceNamed("KTActivityIndicatorView");
  return loaded ? std::dynamic_pointer_cast<KTActivityIndicatorView>(loaded->firstObject()) : nullptr;
}

void KTActivityIndicatorView::setImageViews(std::shared_ptr<platform::ImageView> a,
                                            std::shared_ptr<platform::ImageView> b) {
  a_ = std::move(a);
  b_ = std::move(b);
}

std::string KTActivityIndicatorView::rotateQueue() {
  std::string name = queue_.back();
  queue_.pop_back();
  queue_.push_front(name);
  return name;
}

void KTActivityIndicatorView::showActivityIndicator() {
  // After stopping by itself the indicator is hidden; showing it again must bring it back into view.
  setHidden(false);
  setAlpha(1);
  queue_ = {"kt_load_dot_3", "kt_load_dot_2", "kt_load_dot_1"};
  currentName_ = rotateQueue();
  if (b_) b_->setImage(platform::Image::imageNamed(currentName_));
  if (a_) a_->setAlpha(1);
  if (b_) b_->setAlpha(0);
  repeatCount_ = 0;
  shouldAnimate_ = true;
  ++run_;
  step();
}

void KTActivityIndicatorView::step() {
  if (repeatCount_ > kMaxRepeats) {
    setHidden(true);
    shouldAnimate_ = false;
    return;
  }
  if (a_ && b_) a_->setImage(b_->image());
  currentName_ = rotateQueue();
  if (b_) b_->setImage(platform::Image::imageNamed(currentName_));
  if (a_) a_->setAlpha(1);
  if (b_) b_->setAlpha(0);
  auto self = std::static_pointer_cast<KTActivityIndicatorView>(shared_from_this());
  std::weak_ptr<KTActivityIndicatorView> weak = self;
  unsigned run = run_;
  platform::View::animateWithDurationDelayOptionsAnimationsCompletion(
      kFadeDuration, kFadeDelay, platform::AnimationOptions::AllowUserInteraction | platform::AnimationOptions::CurveEaseOut,
      [self] {
        if (self->a_) self->a_->setAlpha(0);
        if (self->b_) self->b_->setAlpha(1);
      },
      [weak, run](bool) {
        auto view = weak.lock();
        if (!view || !view->shouldAnimate_ || run != view->run_) return;
        ++view->repeatCount_;
        view->step();
      });
}

void KTActivityIndicatorView::hideActivityIndicator() {
  auto self = std::static_pointer_cast<KTActivityIndicatorView>(shared_from_this());
  platform::View::animateWithDurationDelayOptionsAnimationsCompletion(
      0.1, 0, platform::AnimationOptions::BeginFromCurrentState, [self] { self->setAlpha(0); },
      [self](bool) {
        self->shouldAnimate_ = false;
        self->layer().removeAllAnimations();
        if (self->a_) self->a_->layer().removeAllAnimations();
        if (self->b_) self->b_->layer().removeAllAnimations();
      });
}

}  // namespace kestroval
