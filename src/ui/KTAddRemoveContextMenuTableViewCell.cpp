#include "ui/KTAddRemoveContextMenuTableViewCell.h"

#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Label.h"
#include "platform/kit/Button.h"
#include "ui/HeldPersonalData.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

using platform::Autoresizing::FlexibleHeight;
using platform::Autoresizing::FlexibleLeftMargin;
using platform::Button;
using platform::Color;
using platform::ControlEvents::TouchCancel;
using platform::ControlEvents::TouchDown;
using platform::ControlEvents::TouchUpInside;
using platform::ControlEvents::TouchUpOutside;
using platform::Rect;
using platform::View;

std::shared_ptr<KTAddRemoveContextMenuTableViewCell> KTAddRemoveContextMenuTableViewCell::create(
    platform::TableViewCellStyle style, const std::string& reuseIdentifier) {
  return View::make<KTAddRemoveContextMenuTableViewCell>(style, reuseIdentifier);
}

KTAddRemoveContextMenuTableViewCell::KTAddRemoveContextMenuTableViewCell(platform::TableViewCellStyle style,
                                                                         const std::string& reuseIdentifier)
    : ContextMenuTableViewCell(style, reuseIdentifier) {}

void KTAddRemoveContextMenuTableViewCell::setContextMenuState(unsigned state) {
  if (state == contextMenuState_) return;
  contextMenuState_ = state;
  if (state != kAdd && state != kRemove && state != kHeld) {
    button_.reset();
    setContextMenuView(nullptr);
    return;
  }
  Color color = Color::colorWithRGBA(0.8627, 0.3059, 0.1137, 1);
  if (state == kAdd) color = KTThemeManager::sharedManager().currentTheme()->base().value_or(color);
  if (state == kHeld) color = Color::grayColor();
  auto image = state == kHeld ? nullptr
                              : platform::Image::imageNamed(state == kAdd ? "ic-row-swipe-add" : "ic-row-swipe-remove");

  Rect bounds = this->bounds();
  auto view = View::create(Rect(bounds.size.width - kButtonWidth, 0, kButtonWidth, bounds.size.height));
  view->setBackgroundColor(color);
  view->setAutoresizingMask(FlexibleLeftMargin | FlexibleHeight);

  auto button = Button::create(view->bounds());
  button->setBackgroundColor(Color::clearColor());
  button->setImageForState(image, platform::ControlState::Normal);
  if (state == kHeld) {
    button->setTitleForState(HeldPersonalData::rowButtonText(), platform::ControlState::Normal);
    button->setTitleColorForState(Color::whiteColor(), platform::ControlState::Normal);
    button->titleLabel()->setFont(platform::Font::systemFontOfSize(kHeldFontSize));
  }
  button->setAdjustsImageWhenHighlighted(false);
  button->setAutoresizingMask(FlexibleLeftMargin | FlexibleHeight);
  std::weak_ptr<View> weak = shared_from_this();
  auto with = [weak](void (KTAddRemoveContextMenuTableViewCell::*op)()) {
    return [weak, op](platform::Control&) {
      if (auto self = std::static_pointer_cast<KTAddRemoveContextMenuTableViewCell>(weak.lock())) ((*self).*op)();
    };
  };
  button->addTargetActionForControlEvents(with(&KTAddRemoveContextMenuTableViewCell::highlightedDim), TouchDown);
  button->addTargetActionForControlEvents(with(&KTAddRemoveContextMenuTableViewCell::contextButtonPressed),
                                          TouchUpInside);
  button->addTargetActionForControlEvents(with(&KTAddRemoveContextMenuTableViewCell::highlightedReset),
                                          TouchUpOutside | TouchCancel);
  view->addSubview(button);
  button_ = button;
  setContextMenuView(view);
}

void KTAddRemoveContextMenuTableViewCell::contextButtonPressed() {
  highlightedReset();
  if (callback_) callback_(contextMenuState_);
}

void KTAddRemoveContextMenuTableViewCell::highlightedDim() {
  auto view = contextMenuView();
  if (!view) return;
  View::animateWithDuration(kDimDuration, [&] { view->setAlpha(kDimmedAlpha); });
}

void KTAddRemoveContextMenuTableViewCell::highlightedReset() {
  auto view = contextMenuView();
  if (!view) return;
  View::animateWithDuration(kDimDuration, [&] { view->setAlpha(1); });
}

}  // namespace kestroval
