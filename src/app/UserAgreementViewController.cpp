/*
 * Shows the user agreement in a web view above a disclaimer and an accept button. loadView
 * computes the frames; viewDidLoad fills in the texts, connects the button and the web view's
 * delegate, and then starts the load from a web address or a bundled file. The web view's
 * callbacks drive a loading indicator and, on failure, a message over the page. Pressing the
 * button records the acceptance, dismisses the screen and tells KTURLManager.
 */
#include "app/UserAgreementViewController.h"

#include "app/KTAppInfo.h"
#include "app/routing/KTURLManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Button.h"
#include "platform/kit/Control.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/Screen.h"
#include "ui/KTActivityIndicatorView.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"

namespace kestroval {

namespace {

constexpr double kAgreementMargin = 10;
// Below the bar's 2-point header strip, the same gap as at the sides.
constexpr double kAgreementTopMargin = kAgreementMargin + 2;
// A load that fails with this code was cancelled, and webViewDidFailLoadWithError shows no message
// for it.
constexpr int kCancelledLoadCode = -999;
constexpr double kAgreementLogoHeight = 70;
constexpr double kAgreementButtonHeight = 44;
constexpr double kAgreementDisclaimerHeight = 60;

bool isAgreementWebAddress(const std::string& text) { return text.starts_with("http://") || text.starts_with("https://"); }

}  // namespace

std::shared_ptr<UserAgreementViewController> UserAgreementViewController::create() {
  return std::shared_ptr<UserAgreementViewController>(new UserAgreementViewController());
}

void UserAgreementViewController::loadView() {
  const auto bounds = platform::Screen::mainScreen().bounds();
  const double width = bounds.size.width;
  // Below a 44-point navigation bar and the status bar.
  const double height = bounds.size.height - 64;
  auto root = platform::View::create({0, 0, width, height});
  auto logo = platform::ImageView::create({kAgreementMargin, 0, width - 2 * kAgreementMargin, kAgreementLogoHeight});
  // Without the image this view stays empty, and viewDidLoad makes the same check to move the web
  // view up into its place. The two checks must name the same image.
  if (auto image = platform::Image::imageNamed("agreement_splash_logo")) logo->setImage(image);
  // The layout is worked out from the bottom up, and the web view takes what is left. On a 320 by
  // 568 screen the height is 504, the button starts at 450 and the disclaimer at 380, so the web
  // view runs from 70 to 370, 300 points high, with a 10-point gap below it.
  const double buttonTop = height - kAgreementMargin - kAgreementButtonHeight;
  const double disclaimerTop = buttonTop - kAgreementMargin - kAgreementDisclaimerHeight;
  agreementWebView_ = platform::WebView::create(
      {kAgreementMargin, kAgreementLogoHeight, width - 2 * kAgreementMargin, disclaimerTop - kAgreementLogoHeight - kAgreementMargin});
  disclaimerLabel_ = platform::Label::create({kAgreementMargin, disclaimerTop, width - 2 * kAgreementMargin, kAgreementDisclaimerHeight});
  disclaimerLabel_->setNumberOfLines(0);
  disclaimerLabel_->setFont(platform::Font::fontWithName("HelveticaNeue", 12));
  agreeButton_ = platform::Button::create({kAgreementMargin, buttonTop, width - 2 * kAgreementMargin, kAgreementButtonHeight});
  root->addSubview(logo);
  root->addSubview(agreementWebView_);
  root->addSubview(disclaimerLabel_);
  root->addSubview(agreeButton_);
  setView(root);
}

void UserAgreementViewController::viewDidLoad() {
  ModalViewController::viewDidLoad();
  setTitle(platform::localizedString("USER_AGREEMENT"));
  agreeButton_->setTitleForState(platform::localizedString("ACCEPT"), platform::ControlState::Normal);
  // The button belongs to this controller and keeps the action, so a strong capture would form a
  // cycle and neither would be freed.
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  agreeButton_->addTargetActionForControlEvents(
      [weak](platform::Control&) {
        if (auto self = std::static_pointer_cast<UserAgreementViewController>(weak.lock())) self->agreeButtonPressed();
      },
      platform::ControlEvents::TouchUpInside);
  disclaimerLabel_->setText(platform::localizedString("DISCLAIMER_TEXT"));
  // Only acceptance closes the screen.
  navigationItem()->setRightBarButtonItem(nullptr);

  if (auto theme = KTThemeManager::sharedManager().currentTheme())
    if (auto keyline = theme->color(KTTheme::ColorName::header_keyline)) agreementWebView_->layer().setBorderColor(*keyline);
  agreementWebView_->layer().setBorderWidth(1);
  if (!platform::Image::imageNamed("agreement_splash_logo")) {
    // The page takes the logo's place; its framed top edge keeps the margin below the bar (and its
    // header strip) that its sides keep from the screen's edges.
    platform::Rect frame = agreementWebView_->frame();
    frame.origin.y = kAgreementTopMargin;
    // The top edge moves up from 70 to 12, so the bottom edge stays in place above the disclaimer
    // only while kMissingLogoHeight equals kAgreementLogoHeight. A change to one needs the same
    // change to the other.
    frame.size.height += kMissingLogoHeight - kAgreementTopMargin;
    agreementWebView_->setFrame(frame);
  }
  // The delegate is set before loading starts, so the callbacks for the first load reach this
  // controller. The cast is dynamic because it goes from the view controller base across to the
  // separate delegate interface.
  agreementWebView_->setDelegate(std::dynamic_pointer_cast<platform::WebViewDelegate>(shared_from_this()));
  loadAgreement();
}

void UserAgreementViewController::loadAgreement() {
  const std::string address = KTAppInfo::userAgreementURL().value_or("");
  // A web page loads asynchronously, so its failure arrives later through
  // webViewDidFailLoadWithError; a bundled file is read here and its failure is known at once.
  if (isAgreementWebAddress(address)) {
    agreementWebView_->loadRequest(address);
    return;
  }
  // Any other value names a resource file; one that is missing or unreadable shows an empty page.
  std::string html;
  if (auto path = platform::Bundle::mainBundle().pathForResourceOfType(address, ""))
    html = platform::FileManager::defaultManager().contentsAtPath(*path).value_or("");
  agreementWebView_->loadHTMLStringBaseURL(html);
  // Loading an empty string need not fail, so no error callback can be relied on and the message
  // is shown directly. There is no error text to add, hence the empty reason.
  if (html.empty()) showLoadFailed("");
}

// The box says why it is empty; accepting stays possible, as it was before.
void UserAgreementViewController::showLoadFailed(const std::string& reason) {
  // The label is created at the first failure and reused afterwards, with only its text replaced.
  // Its frame is taken from the web view at that moment, so it follows the taller box used when
  // there is no logo.
  if (!loadFailedLabel_) {
    platform::Rect box = agreementWebView_->frame();
    loadFailedLabel_ = platform::Label::create(box.insetBy(kAgreementMargin * 2, 0));
    loadFailedLabel_->setNumberOfLines(0);
    loadFailedLabel_->setTextAlignment(platform::TextAlignment::Center);
    loadFailedLabel_->setFont(platform::Font::fontWithName("HelveticaNeue", 15));
    if (auto theme = KTThemeManager::sharedManager().currentTheme())
      if (auto color = theme->color(KTTheme::ColorName::text_sub1)) loadFailedLabel_->setTextColor(*color);
    // Added after the web view, so it is drawn on top of the page.
    view()->addSubview(loadFailedLabel_);
  }
  std::string text = platform::localizedString("USER_AGREEMENT_LOAD_FAILED");
  // The system's own description goes below the general message, after a blank line; with no
  // reason the message stands alone.
  if (!reason.empty()) text += "\n\n" + reason;
  loadFailedLabel_->setText(text);
  loadFailedLabel_->setHidden(false);
}

void UserAgreementViewController::applyTheme(const KTTheme& theme) {
  // The 14-point caps keep the image's corners from being distorted while its middle stretches to
  // the button's width. If the image is absent, the button keeps its present background.
  if (auto image = platform::Image::imageNamed("blue-button-flat"))
    agreeButton_->setBackgroundImageForState(image->stretchableImageWithLeftCapWidthTopCapHeight(14, 14),
                                            platform::ControlState::Normal);
  // A colour the theme does not define leaves the present one in place. The label and button must
  // already exist, so loadView has to run before this method.
  if (auto color = theme.color(KTTheme::ColorName::text_sub1)) disclaimerLabel_->setTextColor(*color);
  if (auto color = theme.color(KTTheme::ColorName::app_bgd)) view()->setBackgroundColor(*color);
}

void UserAgreementViewController::agreeButtonPressed() {
  // The acceptance is stored before the router is told, so whatever reads this default while a
  // waiting link opens already finds it true.
  platform::UserDefaults::standardUserDefaults().setBoolForKey(true, kKTDidAcceptUserAgreementDefaultsKey);
  dismiss();
  // A link that arrived while the agreement was up opens now.
  KTURLManager::sharedManager().userAgreementAccepted();
}

void UserAgreementViewController::webViewDidStartLoad(platform::WebView& webView) {
  // One indicator serves the controller: further load starts return here, so a second one is not
  // stacked on the first.
  if (loadingIndicator_) return;
  loadingIndicator_ = KTActivityIndicatorView::create();
  platform::Rect frame = loadingIndicator_->frame();
  frame.origin.x = webView.frame().size.width / 2 - frame.size.width / 2;
  frame.origin.y = webView.frame().size.height / 2;
  loadingIndicator_->setFrame(frame);
  loadingIndicator_->showActivityIndicator();
  view()->addSubview(loadingIndicator_);
}

void UserAgreementViewController::webViewDidFinishLoad(platform::WebView&) {
  // The check covers a finish that arrives without a start having created the indicator.
  if (loadingIndicator_) loadingIndicator_->hideActivityIndicator();
}

void UserAgreementViewController::webViewDidFailLoadWithError(platform::WebView&, const platform::WebLoadError& error) {
  if (loadingIndicator_) loadingIndicator_->hideActivityIndicator();
  // The indicator is hidden for every failure, but a cancelled load is not reported as an error,
  // since the page may simply have been replaced by another load.
  if (error.code != kCancelledLoadCode) showLoadFailed(error.localizedDescription);
}

}  // namespace kestroval
