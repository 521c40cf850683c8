#include "home/GuideUnavailableViewController.h"

#include <algorithm>

#include "platform/graphics/Font.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/View.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

namespace {
// As the notes' empty list sets its sentence: 20 points in from each side, its top 90 points above the
// middle of the screen, at least 60 points high.
constexpr double kUnavailableSideInset = 20;
constexpr double kUnavailableAboveMiddle = 90;
constexpr double kUnavailableMinimumHeight = 60;
constexpr double kUnavailableFontSize = 17;
}  // namespace

std::shared_ptr<GuideUnavailableViewController> GuideUnavailableViewController::createWithTitleMessage(
    const std::string& title, const std::string& message) {
  auto screen = std::shared_ptr<GuideUnavailableViewController>(new GuideUnavailableViewController(message));
  screen->setTitle(title);
  return screen;
}

void GuideUnavailableViewController::loadView() {
  platform::ViewController::loadView();
  auto theme = KTThemeManager::sharedManager().currentTheme();
  if (auto ground = theme->color(KTTheme::ColorName::app_bgd)) view()->setBackgroundColor(*ground);
  messageLabel_ = platform::Label::create();
  messageLabel_->setNumberOfLines(0);
  messageLabel_->setTextAlignment(platform::TextAlignment::Center);
  messageLabel_->setFont(platform::Font::systemFontOfSize(kUnavailableFontSize));
  messageLabel_->setBackgroundColor(platform::Color::clearColor());
  if (auto ink = theme->color(KTTheme::ColorName::text_main)) messageLabel_->setTextColor(*ink);
  messageLabel_->setText(message_);
  view()->addSubview(messageLabel_);
}

void GuideUnavailableViewController::viewWillAppear(bool animated) {
  platform::ViewController::viewWillAppear(animated);
  if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

void GuideUnavailableViewController::viewWillLayoutSubviews() {
  platform::ViewController::viewWillLayoutSubviews();
  const platform::Rect b = view()->bounds();
  const double width = std::max(0.0, b.size.width - 2 * kUnavailableSideInset);
  const double height = std::max(kUnavailableMinimumHeight, messageLabel_->sizeThatFits({width, 0}).height);
  messageLabel_->setFrame(
      platform::Rect(kUnavailableSideInset, b.size.height / 2 - kUnavailableAboveMiddle, width, height));
}

}  // namespace kestroval
