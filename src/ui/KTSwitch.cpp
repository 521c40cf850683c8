#include "ui/KTSwitch.h"

#include <algorithm>

#include "platform/graphics/Image.h"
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

platform::Rect KTSwitch::artFrame() const {
  const platform::Rect b = bounds();
  auto art = background_ ? background_->image() : nullptr;
  const platform::Size natural = art ? art->size() : b.size;
  if (natural.width <= 0 || natural.height <= 0 || b.size.width <= 0 || b.size.height <= 0) return {0, 0, 0, 0};
  const double scale = std::min({1.0, b.size.width / natural.width, b.size.height / natural.height});
  const double width = natural.width * scale, height = natural.height * scale;
  return platform::Rect((b.size.width - width) / 2, (b.size.height - height) / 2, width, height);
}

void KTSwitch::layoutSubviews() {
  platform::View::layoutSubviews();
  placeGrab(grabAtRight_);
}

void KTSwitch::placeGrab(bool atRight) {
  grabAtRight_ = atRight;
  // The track too, so that setting the state lays the art out even before a layout pass reaches the switch.
  const platform::Rect art = artFrame();
  if (background_) background_->setFrame(art);
  if (!grab_) return;
  const double half = art.size.width / 2;
  grab_->setFrame(platform::Rect(art.minX() + (atRight ? half : 0), art.minY(), half, art.size.height));
}

void KTSwitch::handleTap() {
  // The grab rests at the left while on; `on` keeps its old value until the slide ends.
  const bool toRight = on_;
  std::weak_ptr<KTSwitch> weak = std::static_pointer_cast<KTSwitch>(shared_from_this());
  platform::View::animateWithDuration(
      kSlideDuration, [this, toRight] { placeGrab(toRight); },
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
    platform::View::animateWithDuration(kSlideDuration, [this, on] { placeGrab(!on); });
    return;
  }
  placeGrab(!on);
}

}  // namespace kestroval
