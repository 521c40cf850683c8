#include "ui/KTCheckBox.h"

#include "platform/graphics/Image.h"
#include "platform/kit/AlertView.h"
#include "ui/KTBounceAnimation.h"

namespace kestroval {

KTCheckBox::KTCheckBox(const platform::Rect& frame) : platform::Button(frame) {}

std::shared_ptr<KTCheckBox> KTCheckBox::create(const platform::Rect& frame) {
  auto box = View::make<KTCheckBox>(frame);
  box->setup();
  return box;
}

void KTCheckBox::awakeFromNib() {
  platform::Button::awakeFromNib();
  setup();
}

void KTCheckBox::setup() {
  // Through the setter, so an unchecked box shows its empty ring rather than nothing.
  setChecked(false);
  if (wired_) return;
  wired_ = true;
  addTargetActionForControlEvents(
      [](platform::Control& control) { static_cast<KTCheckBox&>(control).tapped(); },
      platform::ControlEvents::TouchUpInside);
}

void KTCheckBox::setChecked(bool checked) {
  checked_ = checked;
  setImageForState(platform::Image::imageNamed(checked ? "radio_button_checked.png" : "radio_button_bgd.png"),
                   platform::ControlState::Normal);
  addPopBounce(*this);
}

void KTCheckBox::tapped() {
  if (disabled_) {
    platform::AlertView::create("Account not linked", "You must link your account through User Settings", {}, "OK")
        ->show();
    return;
  }
  setChecked(!checked_);
}

}  // namespace kestroval
