#include "accounts/AuthorizationWebScreen.h"

#include "accounts/AccountScreenSupport.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/kit/NavigationItem.h"

namespace kestroval {

std::shared_ptr<AuthorizationWebScreen> AuthorizationWebScreen::create(std::string url, ShouldStart shouldStart,
                                                                       std::function<void()> closedByUser) {
  return make<AuthorizationWebScreen>(std::move(url), std::move(shouldStart), std::move(closedByUser));
}

void AuthorizationWebScreen::loadView() {
  const platform::Size size = accountContentSize();
  webView_ = platform::WebView::create(platform::Rect(0, 0, size.width, size.height));
  webView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  setView(webView_);
}

void AuthorizationWebScreen::viewDidLoad() {
  ModalViewController::viewDidLoad();
  std::weak_ptr<AuthorizationWebScreen> weak = std::static_pointer_cast<AuthorizationWebScreen>(shared_from_this());
  navigationItem()->setRightBarButtonItem(makeAccountBarButton(platform::localizedString("DONE"), false, [weak] {
    auto self = weak.lock();
    if (!self) return;
    auto closed = std::move(self->closedByUser_);
    self->closedByUser_ = nullptr;
    self->dismiss();
    if (closed) closed();
  }));
  webView_->setDelegate(std::static_pointer_cast<platform::WebViewDelegate>(weak.lock()));
  webView_->loadRequest(url_);
}

void AuthorizationWebScreen::dismiss() {
  closedByUser_ = nullptr;
  shouldStart_ = nullptr;
  auto gone = std::move(whenGone_);
  whenGone_ = nullptr;
  if (!gone) {
    ModalViewController::dismiss();
    return;
  }
  // The owner goes on once the container has left its presenter, which is then free for the next
  // change (a sign-in that closes the modal under this page).
  dismissViewControllerAnimatedCompletion(true, std::move(gone));
}

void AuthorizationWebScreen::closeThen(std::function<void()> gone) {
  const bool showing = isViewLoaded() && view()->window();
  if (showing) whenGone_ = std::move(gone);
  popView();
  if (!showing && gone) gone();
}

bool AuthorizationWebScreen::webViewShouldStartLoadWithRequestNavigationType(platform::WebView&, const std::string& url,
                                                                              platform::WebViewNavigationType) {
  // A copy: the owner may close the page (and so drop the question) while answering it.
  auto ask = shouldStart_;
  return !ask || ask(url);
}

}  // namespace kestroval
