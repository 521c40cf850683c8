#include "ui/KTUIBarButtonItem.h"

#include <algorithm>

#include "platform/kit/Application.h"
#include "ui/KTAppShell.h"
#include "ui/KTThemeManager.h"
#include "ui/KTTouchFeedback.h"
#include "ui/internal/KTTextMeasure.h"

namespace kestroval {

namespace {

int systemMajorVersion() { return platform::Application::sharedApplication().systemMajorVersion(); }

}  // namespace

KTUIBarButtonItem::KTUIBarButtonItem(const platform::Rect& frame) : platform::Button(frame) {}

std::shared_ptr<KTUIBarButtonItem> KTUIBarButtonItem::create() {
  auto button = View::make<KTUIBarButtonItem>();
  button->commonSetup();
  return button;
}

std::shared_ptr<KTUIBarButtonItem> KTUIBarButtonItem::createWithTitleIsLeftButtonIsBackButton(const std::string& title,
                                                                                              bool isLeftButton,
                                                                                              bool isBackButton) {
  auto button = create();
  button->isLeftButton_ = isLeftButton;
  button->isBackButton_ = isBackButton;
  button->setTitleIsTheaterMode(title, false);
  return button;
}

std::shared_ptr<KTUIBarButtonItem> KTUIBarButtonItem::createWithImgAndType(std::shared_ptr<const platform::Image> image,
                                                                           bool isLeftButton) {
  auto button = create();
  button->isLeftButton_ = isLeftButton;
  button->setImage(std::move(image));
  return button;
}

std::shared_ptr<KTUIBarButtonItem> KTUIBarButtonItem::createTheaterModeWithImg(
    std::shared_ptr<const platform::Image> image) {
  auto button = create();
  button->setImage(std::move(image));
  return button;
}

std::shared_ptr<KTUIBarButtonItem> KTUIBarButtonItem::createTheaterModeWithText(const std::string& text) {
  auto button = create();
  button->setTitleIsTheaterMode(text, true);
  return button;
}

void KTUIBarButtonItem::commonSetup() {
  setContentVerticalAlignment(platform::ControlContentVerticalAlignment::Center);
  setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Center);
  setBackgroundColor(platform::Color::clearColor());
  setTitleShadowColorForState(platform::Color::blackColor(), platform::ControlState::Normal);
  if (setUp_) return;  // a nib's button runs the set-up again; the handlers are wired once
  setUp_ = true;
  auto alphaTo = [](double factor) {
    return [factor](platform::Control& control) {
      if (auto* self = dynamic_cast<KTUIBarButtonItem*>(&control)) self->setAlpha(self->maxAlpha_ * factor);
    };
  };
  addTouchFeedback(*this, alphaTo(0.5), alphaTo(1.0));
}

bool KTUIBarButtonItem::sitsInAppBarOrNowhere() const {
  auto parent = superview();
  if (!parent) return true;
  auto& check = KTAppShell::shared().isAppNavigationBar;
  return check && check(*parent);
}

void KTUIBarButtonItem::setTitleIsTheaterMode(const std::string& title, bool theater) {
  setAccessibilityLabel(title);
  std::string shown = title;
  if (isBackButton_) {
    shown = "   " + title;
    if (!backArrowView_) {
      auto arrow = KTThemeManager::sharedManager().getImageWithContentsOfFileOfType(
          leftMenuNav_ ? "left_pane_navbar_back" : "navbar_back", "png");
      backArrowView_ = platform::ImageView::create();
      backArrowView_->setImage(arrow);
      double x = systemMajorVersion() < 7 && sitsInAppBarOrNowhere() ? 11 : 0;
      platform::Size size = arrow ? arrow->size() : platform::Size{};
      backArrowView_->setFrame(platform::Rect(x, 5, size.width, size.height));
      addSubview(backArrowView_);
    }
  } else if (backArrowView_) {
    backArrowView_->removeFromSuperview();
    backArrowView_.reset();
  }

  auto font = platform::Font::fontWithName(kTitleFontName, kTitleFontSize);
  const double boxWidth = isBackButton_ ? kBackTitleBoxWidth : kTitleBoxWidth;
  platform::Size measured = internal::measureInBox(shown, font, {boxWidth, kTitleBoxHeight}, true);
  auto frame = this->frame();
  frame.size.width = std::max(frame.size.width, measured.width + kTitlePadding);
  setFrame(frame);

  double offset = 0;
  if (systemMajorVersion() < 7) {
    bool inBar = sitsInAppBarOrNowhere();
    if (isLeftButton_ && inBar) {
      offset = 11;
    } else if (!isBackButton_) {
      offset = inBar ? -6 : 0;
    }
  }
  if (!tLabel_) {
    tLabel_ = platform::Label::create(platform::Rect(offset, 0, measured.width, frame.size.height));
    tLabel_->setFont(font);
    tLabel_->setBackgroundColor(platform::Color::clearColor());
    addSubview(tLabel_);
  }
  tLabel_->setText(shown);
  if (theater && !titleButtonColor_) {
    tLabel_->setTextColor(platform::Color(1, 1, 1, 0.6));
  } else if (titleButtonColor_) {
    tLabel_->setTextColor(*titleButtonColor_);
  } else {
    auto color = KTThemeManager::sharedManager().currentTheme()->navbar_button_text();
    if (color) tLabel_->setTextColor(*color);
  }
}

void KTUIBarButtonItem::setImage(std::shared_ptr<const platform::Image> image) {
  if (systemMajorVersion() < 7) setImageEdgeInsets(platform::EdgeInsets{0, -10, 0, 0});
  setImageForState(std::move(image), platform::ControlState::Normal);
  setAdjustsImageWhenHighlighted(false);
}

void KTUIBarButtonItem::setTitleColorForState(const platform::Color& color, unsigned state) {
  platform::Button::setTitleColorForState(color, state);
  titleButtonColor_ = color;
  if (tLabel_) tLabel_->setTextColor(color);
}

platform::EdgeInsets KTUIBarButtonItem::alignmentRectInsets() const {
  if (isBackButton_ && sitsInAppBarOrNowhere()) return {0, 9, 0, 0};
  return {0, 0, 0, 9};
}

void KTUIBarButtonItem::adoptBaseTitle() {
  auto base = titleLabel();
  std::string text = currentTitle();
  if (text.empty()) return;
  setTitleForState("", platform::ControlState::Normal);
  if (base) base->setText("");
  setTitleIsTheaterMode(text, false);
}

void KTUIBarButtonItem::awakeFromNib() {
  platform::Button::awakeFromNib();
  maxAlpha_ = alpha();
  commonSetup();
  adoptBaseTitle();
}

void KTUIBarButtonItem::layoutSubviews() {
  platform::Button::layoutSubviews();
  adoptBaseTitle();
}

}  // namespace kestroval
