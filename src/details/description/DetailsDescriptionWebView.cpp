/*
 * Shows a description as HTML, sizes its own row and handles the links in it. The view is its own
 * delegate: load requests go through the link policy, and the end of a load runs the owner's
 * callback and then fades the cover. The owner is expected to measure the row from that callback,
 * when the page can report its heights. The cover pointer doubles as the state, being null once
 * uncovering has begun.
 */
#include "details/description/DetailsDescriptionWebView.h"

#include <cstdlib>

#include "app/routing/KTURL.h"
#include "app/routing/KTURLManager.h"
#include "app/screens/KTDevice.h"
#include "app/web/WebViewController.h"
#include "data/Guide.h"
#include "data/GuideDataManager.h"
#include "details/description/DescriptionLinkPolicy.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/kit/Application.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/ViewController.h"
#include "ui/KTKitAdditions.h"
#include "ui/KTTheme.h"

namespace kestroval {

std::shared_ptr<DetailsDescriptionWebView> DetailsDescriptionWebView::create(double width, double height) {
  auto view = platform::View::make<DetailsDescriptionWebView>(platform::Rect(0, 0, width, height));
  // The delegate is set here and not in the constructor, because a shared pointer to the view
  // exists only after make returns.
  view->setDelegate(std::static_pointer_cast<DetailsDescriptionWebView>(view));
  return view;
}

DetailsDescriptionWebView::DetailsDescriptionWebView(const platform::Rect& frame) : WebView(frame) {
  using namespace platform::Autoresizing;
  setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  removeShadows(*this);
  setOpaque(false);
  setScalesPageToFit(false);
  disableBounceAndScroll(*this);
  hiddenView_ = platform::View::create(platform::Rect(0, 0, frame.size.width, kCoverHeight));
  hiddenView_->setAutoresizingMask(FlexibleWidth);
  addSubview(hiddenView_);
}

std::string DetailsDescriptionWebView::descriptionHTML(const std::string& description, Wrapping wrapping, bool tablet) {
  // The replacement text is returned without a div, whatever wrapping was asked for.
  if (description.empty()) return platform::localizedString("NO_DESC_PROVIDED");
  if (wrapping == Wrapping::None) return description;
  return std::string(tablet ? "<div class=\"ipad\">" : "<div>") + description + "</div>";
}

void DetailsDescriptionWebView::loadDescription(const std::string& description, Wrapping wrapping) {
  loadLocalHTMLStringAndCSSFile(*this, descriptionHTML(description, wrapping, KTDevice::isPad()), kStyleSheet);
}

double DetailsDescriptionWebView::rowHeightFor(double fitted, double offsetHeight, double screenHeight) {
  const double measured = offsetHeight + kOffsetPadding;
  // On a screen of 1000, a fitted height of 400 and an offset height of 380 give 395, since 395 +
  // 400 is below 1000. With 700 and 300 the sum is 315 + 700 = 1015, so the fitted 700 is used.
  return measured + fitted < screenHeight ? measured : fitted;
}

double DetailsDescriptionWebView::measureRowHeight(double screenHeight) {
  platform::Rect frame = this->frame();
  // Shrinking the frame first keeps the height of an earlier measurement from influencing the new
  // one; the width stays, as the text wraps to it.
  frame.size.height = 1;
  setFrame(frame);
  const double fitted = sizeThatFits({0, 0}).height;
  // The script's answer is text, and atoi gives 0 when it is not a number, which leaves just the
  // padding as the measured height.
  const double offset = std::atoi(stringByEvaluatingJavaScriptFromString("document.body.offsetHeight;").c_str());
  frame.size.height = rowHeightFor(fitted, offset, screenHeight);
  setFrame(frame);
  return frame.size.height;
}

void DetailsDescriptionWebView::uncover() {
  auto cover = hiddenView_;
  if (!cover) return;
  // Cleared before the animation starts, so a second call returns early and applyTheme no longer
  // touches the fading cover.
  hiddenView_.reset();
  using namespace platform::AnimationOptions;
  // Both blocks capture the cover and not this view, so the cover lives until it is removed and
  // the fade does not depend on the view's lifetime.
  platform::View::animateWithDurationDelayOptionsAnimationsCompletion(
      coverFadeDuration_, 0, LayoutSubviews | AllowUserInteraction, [cover] { cover->setAlpha(0); },
      [cover](bool) { cover->removeFromSuperview(); });
}

void DetailsDescriptionWebView::applyTheme(const KTTheme& theme) {
  if (auto color = theme.app_bgd()) {
    setBackgroundColor(*color);
    if (hiddenView_) hiddenView_->setBackgroundColor(*color);
  }
}

// Returns true only for Load; for the other actions the web view stays on its page and the link is
// handled here or dropped.
bool DetailsDescriptionWebView::webViewShouldStartLoadWithRequestNavigationType(platform::WebView&,
                                                                              const std::string& url,
                                                                              platform::WebViewNavigationType type) {
  auto link = KTURL::URLWithString(url);
  auto guide = GuideDataManager::sharedGuideDataManager().currentGuide();
  DescriptionLinkRequest request;
  request.url = url;
  request.tapped = type == platform::WebViewNavigationType::LinkClicked;
  // An address that gives no KTURL is not an application link, so launchUrl below is reached only
  // with a non-null link.
  request.applicationLink = link && KTURLManager::isKestrovalURL(*link);
  request.defaultBrowser = guide && guide->optionsDefaultBrowser();
  switch (decideDescriptionLink(request)) {
    case DescriptionLinkAction::Load:
      return true;
    case DescriptionLinkAction::Ignore:
      return false;
    case DescriptionLinkAction::OpenOutside:
      platform::Application::sharedApplication().openURL(url);
      return false;
    case DescriptionLinkAction::LaunchInApp:
      KTURLManager::sharedManager().launchUrl(link);
      return false;
    case DescriptionLinkAction::OpenInWebPage:
      // The native launch is tried first, and the in-app page opens only when that reports false.
      if (!WebViewController::attemptToLaunchGooglePlusNativeURL(url)) openInWebPage(url);
      return false;
  }
  return false;
}

void DetailsDescriptionWebView::openInWebPage(const std::string& url) {
  auto host = host_.lock();
  auto nav = host ? host->navigationController() : nullptr;
  // The host is held weakly; if it is gone or has no navigation controller, the tap has no effect.
  if (!nav) return;
  auto page = WebViewController::create();
  page->setShouldCheckURLWhitelist(false);
  page->setupWithParameters({{"allowZoom", "true"},
                             {"navigationBar", "true"},
                             {"title", platform::localizedString("EXTERNAL_LINK")},
                             {"dataSource", url}});
  nav->pushViewControllerAnimated(page, true);
}

void DetailsDescriptionWebView::webViewDidFinishLoad(platform::WebView&) {
  // Holds a reference for the whole call, because the callback may release the owner's last one
  // and uncover still uses this object afterwards.
  auto keep = shared_from_this();
  if (onDidFinishLoad) onDidFinishLoad(*this);
  uncover();
}

// Runs the same callback as a finished load so the row can be measured again, but leaves the cover
// to webViewDidFinishLoad.
void DetailsDescriptionWebView::webViewDidChangeContentHeight(platform::WebView&) {
  auto keep = shared_from_this();
  if (onDidFinishLoad) onDidFinishLoad(*this);
}

}  // namespace kestroval
