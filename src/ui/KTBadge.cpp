#include "ui/KTBadge.h"

#include <algorithm>

#include "platform/kit/Screen.h"
#include "ui/KTBounceAnimation.h"
#include "ui/KTThemeManager.h"
#include "ui/internal/KTTextMeasure.h"

namespace kestroval {

namespace {

platform::Font badgeFont() { return platform::Font::fontWithName("HelveticaNeue-Light", 11); }

}  // namespace

KTBadge::KTBadge(const platform::Rect& frame) : platform::View(frame) {}

std::shared_ptr<KTBadge> KTBadge::create(const platform::Rect& frame) {
  auto badge = View::make<KTBadge>(frame);
  badge->setup();
  return badge;
}

std::shared_ptr<KTBadge> KTBadge::createWithImage(std::shared_ptr<platform::ImageView> background) {
  auto badge = create(background ? background->frame() : platform::Rect{});
  badge->setBackgroundImage(std::move(background));
  return badge;
}

platform::Size KTBadge::desiredSizeForValue(int value) {
  auto size = internal::measureOneLine(std::to_string(value), badgeFont());
  return {std::max(kMinimumSide, size.width + kTextPadding), std::max(kMinimumSide, size.height)};
}

void KTBadge::setup() {
  auto theme = KTThemeManager::sharedManager().currentTheme();
  if (auto color = theme->badge_bgd()) setBackgroundColor(*color);
  shouldAnimate_ = true;
  auto size = bounds().size;
  layer().setCornerRadius(size.height / 2);
  layer().setShouldRasterize(true);
  layer().setRasterizationScale(platform::Screen::mainScreen().scale());
  platform::Rect labelFrame(0, 0, size.width, size.height);
  if (!label_) {
    label_ = platform::Label::create(labelFrame);
    label_->setBackgroundColor(platform::Color::clearColor());
    label_->setTextAlignment(platform::TextAlignment::Center);
    label_->setFont(badgeFont());
    if (auto color = theme->badge_text()) label_->setTextColor(*color);
    addSubview(label_);
  } else {
    label_->setFrame(labelFrame);
  }
  setBadgeValue(badgeValue_);
}

void KTBadge::setBadgeValue(int value) {
  badgeValue_ = value;
  if (label_) label_->setText(std::to_string(value));
}

void KTBadge::setBackgroundImage(std::shared_ptr<platform::ImageView> background) {
  layer().setCornerRadius(0);
  setBackgroundColor(platform::Color::clearColor());
  if (background_) background_->removeFromSuperview();
  background_ = std::move(background);
  if (!background_) return;
  background_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  background_->setFrame(platform::Rect(0, 0, bounds().size.width, bounds().size.height));
  insertSubviewBelowSubview(background_, label_);
}

void KTBadge::setFrame(const platform::Rect& frame) {
  platform::View::setFrame(frame);
  // Set-up again so the corner radius follows the height.
  if (label_) setup();
}

void KTBadge::setHidden(bool hidden) {
  platform::View::setHidden(hidden);
  if (!hidden && shouldAnimate_) addPopBounce(*this);
}

void KTBadge::awakeFromNib() {
  platform::View::awakeFromNib();
  setup();
}

}  // namespace kestroval
