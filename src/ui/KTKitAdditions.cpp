#include "ui/KTKitAdditions.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/kit/ActionSheet.h"
#include "platform/kit/ActivityIndicatorView.h"
#include "platform/kit/Application.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/TableView.h"
#include "platform/kit/WebView.h"
#include "ui/KTFloatingButton.h"
#include "ui/KTStringAdditions.h"

namespace kestroval {

namespace {

constexpr double kErrorMessageInset = 10;
constexpr double kErrorMessageTop = 80;
constexpr double kErrorMessageWidth = 300;
constexpr double kErrorMessageHeight = 40;
constexpr double kRetryButtonGap = 12;
constexpr double kRetryButtonHeight = 44;
constexpr double kRetryButtonPadding = 24;

void removeStatusView(platform::TableView& table) {
  while (auto view = table.viewWithTag(kTableStatusViewTag)) {
    if (view.get() == &table) break;
    view->removeFromSuperview();
  }
}

std::shared_ptr<platform::Label> greyLabel(const platform::Rect& frame, const std::string& text) {
  auto label = platform::Label::create(frame);
  label->setText(text);
  label->setFont(platform::Font::fontWithName("Helvetica", 17));
  label->setTextColor(platform::Color::lightGrayColor());
  label->setBackgroundColor(platform::Color::clearColor());
  return label;
}

}  // namespace

void showLoadingIndicator(platform::TableView& table) {
  removeStatusView(table);
  auto container = table.superview();
  double width = container ? container->bounds().size.width : table.bounds().size.width;
  auto loading = platform::View::create(platform::Rect((width - 150) / 2, 80, 150, 40));
  loading->setTag(kTableStatusViewTag);
  loading->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin | platform::Autoresizing::FlexibleRightMargin);
  auto spinner = platform::ActivityIndicatorView::createWithStyle(platform::ActivityIndicatorViewStyle::Gray);
  spinner->setFrame(platform::Rect(20, 10, 20, 20));
  spinner->startAnimating();
  loading->addSubview(spinner);
  loading->addSubview(greyLabel(platform::Rect(48, 9, 108, 21), platform::localizedString("LOADING")));
  table.addSubview(loading);
}

void hideLoadingIndicator(platform::TableView& table) { removeStatusView(table); }

// The message wraps onto as many lines as it needs (a one-line label cut it to "Please…"), the box
// growing downwards from its two-line height; on a table wider than a phone it stays in the middle.
void showErrorMessage(platform::TableView& table, const std::string& message) {
  removeStatusView(table);
  const double x = std::max(kErrorMessageInset, (table.bounds().size.width - kErrorMessageWidth) / 2);
  auto label = greyLabel(platform::Rect(x, kErrorMessageTop, kErrorMessageWidth, kErrorMessageHeight), message);
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setNumberOfLines(0);
  label->setLineBreakMode(platform::LineBreakMode::WordWrap);
  const double needed = std::ceil(label->sizeThatFits({kErrorMessageWidth, 10000}).height);
  if (needed > kErrorMessageHeight) label->setFrame(platform::Rect(x, kErrorMessageTop, kErrorMessageWidth, needed));
  label->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin | platform::Autoresizing::FlexibleRightMargin);
  label->setTag(kTableStatusViewTag);
  table.addSubview(label);
}

void showErrorMessageWithRetry(platform::TableView& table, const std::string& message, const std::string& buttonTitle,
                               std::function<void()> retry) {
  showErrorMessage(table, message);
  auto label = table.viewWithTag(kTableStatusViewTag);
  if (!label) return;
  auto button = KTFloatingButton::create();
  button->awakeFromNib();
  button->titleLabel()->setFont(platform::Font::fontWithName("HelveticaNeue-Medium", 17));
  button->setTitleForState(buttonTitle, platform::ControlState::Normal);
  const double width = ktSizeWithFont(buttonTitle, button->titleLabel()->font()).width + 2 * kRetryButtonPadding;
  const platform::Rect below = label->frame();
  button->setFrame(platform::Rect(below.midX() - width / 2, below.maxY() + kRetryButtonGap, width, kRetryButtonHeight));
  button->setAutoresizingMask(platform::Autoresizing::FlexibleLeftMargin | platform::Autoresizing::FlexibleRightMargin);
  button->setAccessibilityLabel(buttonTitle);
  button->addTargetActionForControlEvents([retry = std::move(retry)](platform::Control&) {
    if (retry) retry();
  }, platform::ControlEvents::TouchUpInside);
  button->setTag(kTableStatusViewTag);
  table.addSubview(button);
}

void disableBounceAndScroll(platform::WebView& webView) {
  for (const auto& sub : webView.subviews()) {
    if (auto scroll = std::dynamic_pointer_cast<platform::ScrollView>(sub)) scroll->setBounces(false);
  }
}

void removeShadows(platform::WebView& webView) {
  if (webView.subviews().empty()) return;
  for (const auto& sub : webView.subviews().front()->subviews()) {
    if (std::dynamic_pointer_cast<platform::ImageView>(sub)) sub->setHidden(true);
  }
}

void loadLocalHTMLStringAndCSSFile(platform::WebView& webView, const std::string& html, const std::string& cssName) {
  std::string css;
  if (auto path = platform::Bundle::mainBundle().pathForResourceOfType(cssName, "css")) {
    std::ifstream in(*path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    css = text.str();
  }
  webView.loadHTMLStringBaseURL(css + " " + html, "");
}

void showInNavController(platform::ActionSheet& sheet, const std::shared_ptr<platform::NavigationController>& nav) {
  if (!nav) return;
  if (platform::Application::sharedApplication().systemMajorVersion() >= 7) {
    sheet.showInView(nav->view());
  } else {
    sheet.showFromToolbar(nav->toolbar());
  }
}

}  // namespace kestroval
