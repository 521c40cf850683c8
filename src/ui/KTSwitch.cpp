#include "ui/KTSwitch.h"

#include "platform/kit/Gestures.h"
#include "platform/kit/InterfaceRegistry.h"
#include "ui/KTInterfaces.h"

namespace kestroval {

KTSwitch::KTSwitch(const platform::Rect& frame) : platform::View(frame) {}

std::shared_ptr<KTSwitch> KTSwitch::createWithFrame(const platform::Rect& frame) { return View::make<KTSwitch>(frame); }

std::shared_ptr<KTSwitch> KTSwitch::create() {
  registerSharedInterfaces();
  auto loaded = platform::InterfaceRegistry::shared().loadInterfaceNamed("KTSwitch");
  if (!loaded) return nullptr;
  auto control = std::dynamic_pointer_cast<KTSwitch>(loaded->firstObject());
  if (!control) return nullptr;
  std::weak_ptr<KTSwitch> weak = control;
  control->addGestureRecognizer(platform::TapGestureRecognizer::create([weak](platform::GestureRecognizer& g) {
    auto self = weak.lock();
    if (self && g.state() == platform::GestureRecognizerState::Ended) self->handleTap();
  }));
  return control;
}

void KTSwitch::setImageViews(std::shared_ptr<platform::ImageView> background, std::shared_ptr<platform::ImageView> grab) {
  background_ = std::move(background);
  grab_ = std::move(grab);
}

void KTSwitch::moveGrabTo(double x) {
  if (!grab_) return;
  auto frame = grab_->frame();
  frame.origin.x = x;
  grab_->setFrame(frame);
}

void KTSwitch::handleTap() {
  // The grab rests at the left while on; `on` keeps its old value until the slide ends.
  double x = on_ ? static_cast<int>(bounds().size.width) / 2 : 0;
  std::weak_ptr<KTSwitch> weak = std::static_pointer_cast<KTSwitch>(shared_from_this());
  platform::View::animateWithDuration(
      kSlideDuration, [this, x] { moveGrabTo(x); },
      [weak](bool) {
        auto self = weak.lock();
        if (!self) return;
        self->on_ = !self->on_;
        if (self->delegate_) self->delegate_->switchWasTapped(*self);
      });
}

void KTSwitch::setOnAnimated(bool on, bool animated) {
  on_ = on;
  if (animated) {
    double x = on ? 0 : static_cast<int>(bounds().size.width) / 2;
    platform::View::animateWithDuration(kSlideDuration, [this, x] { moveGrabTo(x); });
    return;
  }
  moveGrabTo(on ? 0 : (background_ ? background_->frame().size.width / 2 : 0));
}

}  // namespace kestroval
