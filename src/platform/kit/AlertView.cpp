#include "platform/kit/AlertView.h"

#include <cmath>

#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/TextField.h"

namespace platform {

std::shared_ptr<AlertView> AlertView::create(const std::string& title, const std::string& message,
                                             std::weak_ptr<AlertViewDelegate> delegate,
                                             const std::string& cancelButtonTitle,
                                             const std::vector<std::string>& otherButtonTitles) {
  auto alert = View::make<AlertView>();
  alert->setTitle(title);
  alert->messageLabel_ = Label::create();
  alert->messageLabel_->setFont(Font::systemFontOfSize(13));
  alert->messageLabel_->setNumberOfLines(0);
  alert->messageLabel_->setTextAlignment(TextAlignment::Center);
  alert->scrollingContent()->addSubview(alert->messageLabel_);
  alert->setMessage(message);
  alert->delegate_ = std::move(delegate);
  if (!cancelButtonTitle.empty()) alert->setCancelButtonIndex(alert->addButtonWithTitle(cancelButtonTitle));
  for (const auto& t : otherButtonTitles) alert->addButtonWithTitle(t);
  return alert;
}

std::shared_ptr<AlertView> AlertView::visibleAlertView() {
  return std::dynamic_pointer_cast<AlertView>(visiblePresentation());
}

void AlertView::setMessage(const std::string& message) {
  message_ = message;
  if (messageLabel_) messageLabel_->setText(message);
  setNeedsLayout();
}

int AlertView::firstOtherButtonIndex() const {
  for (int i = 0; i < numberOfButtons(); ++i)
    if (i != cancelButtonIndex()) return i;
  return -1;
}

void AlertView::setAlertViewStyle(AlertViewStyle style) {
  style_ = style;
  for (auto& f : fields_) f->removeFromSuperview();
  fields_.clear();
  int count = style == AlertViewStyle::Default ? 0 : style == AlertViewStyle::LoginAndPasswordInput ? 2 : 1;
  for (int i = 0; i < count; ++i) {
    auto field = TextField::create(Rect(0, 0, kWidth - 30, 25));
    // White with a faint hairline, as the panel's own separators.
    field->setBorderStyle(TextBorderStyle::None);
    field->setBackgroundColor(Color::whiteColor());
    field->layer().setBorderWidth(0.5);
    field->layer().setBorderColor(Color::colorWithWhite(0.7, 1));
    field->setLeftView(View::create(Rect(0, 0, 6, 25)));  // the text's inset from the hairline
    field->setLeftViewMode(TextFieldViewMode::Always);
    field->setSecureTextEntry(style == AlertViewStyle::SecureTextInput || i == 1);
    if (style == AlertViewStyle::LoginAndPasswordInput) field->setPlaceholder(i == 0 ? "Login" : "Password");
    std::weak_ptr<View> weak = weak_from_this();
    field->addTargetActionForControlEvents(
        [weak](Control&) {
          auto self = std::static_pointer_cast<AlertView>(weak.lock());
          if (!self) return;
          int first = self->firstOtherButtonIndex();
          if (auto b = self->buttonAtIndex(first)) b->setEnabled(self->buttonEnabledAtIndex(first));
        },
        ControlEvents::EditingChanged);
    fields_.push_back(field);
    panel()->addSubview(field);
  }
  setNeedsLayout();
}

std::shared_ptr<TextField> AlertView::textFieldAtIndex(int index) const {
  if (index < 0 || index >= static_cast<int>(fields_.size())) return nullptr;
  return fields_[index];
}

void AlertView::show() { present(); }

bool AlertView::buttonEnabledAtIndex(int index) {
  if (index != firstOtherButtonIndex()) return true;
  auto d = delegate();
  return !d || d->alertViewShouldEnableFirstOtherButton(*this);
}

void AlertView::willPresent() {
  if (auto d = delegate()) d->willPresentAlertView(*this);
}
void AlertView::didPresent() {
  if (auto d = delegate()) d->didPresentAlertView(*this);
}
void AlertView::clickedButtonAtIndex(int index) {
  if (auto d = delegate()) d->alertViewClickedButtonAtIndex(*this, index);
}
void AlertView::willDismissWithButtonIndex(int index) {
  if (auto d = delegate()) d->alertViewWillDismissWithButtonIndex(*this, index);
}
void AlertView::didDismissWithButtonIndex(int index) {
  if (auto d = delegate()) d->alertViewDidDismissWithButtonIndex(*this, index);
}

void AlertView::layoutSubviews() {
  View::layoutSubviews();
  const double inner = kWidth - 30;
  const auto& bs = buttons();
  // Two buttons side by side; otherwise stacked.
  const double buttonsHeight = bs.size() == 2 ? 44 : 44 * static_cast<double>(bs.size());
  const double fieldsHeight = fields_.empty() ? 0 : 33 * static_cast<double>(fields_.size()) + 20;
  // The title and the message scroll, with the room the screen leaves beside the fields and buttons.
  double y = 20;
  if (!title().empty()) {
    Size s = titleLabel()->sizeThatFits({inner, 0});
    titleLabel()->setFrame(Rect(15, y, inner, s.height));
    y += s.height + 4;
  }
  if (!message_.empty()) {
    Size s = messageLabel_->sizeThatFits({inner, 0});
    messageLabel_->setFrame(Rect(15, y, inner, s.height));
    y += s.height;
  }
  if (fields_.empty()) y += 20;
  Rect b = bounds();
  const double room = b.size.height - 2 * kScreenMargin - fieldsHeight - buttonsHeight;
  y = placeScrollingContent(0, kWidth, y, room);
  for (auto& f : fields_) {
    y += 8;
    f->setFrame(Rect(15, y, inner, 25));
    y += 25;
  }
  if (!fields_.empty()) y += 20;
  if (bs.size() == 2) {
    // Cancel on the left.
    bs[0]->setFrame(Rect(0, y, kWidth / 2, 44));
    bs[1]->setFrame(Rect(kWidth / 2, y, kWidth / 2, 44));
    y += 44;
  } else {
    // The cancel button last.
    for (size_t i = 0; i < bs.size(); ++i) {
      if (static_cast<int>(i) == cancelButtonIndex()) continue;
      bs[i]->setFrame(Rect(0, y, kWidth, 44));
      y += 44;
    }
    if (auto cancel = buttonAtIndex(cancelButtonIndex())) {
      cancel->setFrame(Rect(0, y, kWidth, 44));
      y += 44;
    }
  }
  panel()->setFrame(Rect(std::floor((b.size.width - kWidth) / 2), std::floor((b.size.height - y) / 2), kWidth, y));
}

}  // namespace platform
