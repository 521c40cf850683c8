#pragma once
// The screen of an authorisation page: a full-size web view whose every navigation is asked of the
// page's owner, and DONE, which closes the page as the user's own choice.
#include <functional>
#include <memory>
#include <string>

#include "app/screens/ModalViewController.h"
#include "platform/kit/WebView.h"

namespace kestroval {

class AuthorizationWebScreen : public ModalViewController, public platform::WebViewDelegate {
 public:
  using ShouldStart = std::function<bool(const std::string& url)>;
  static std::shared_ptr<AuthorizationWebScreen> create(std::string url, ShouldStart shouldStart, std::function<void()> closedByUser);

  std::shared_ptr<platform::WebView> webView() const { return webView_; }
  void loadView() override;
  void viewDidLoad() override;
  void dismiss() override;
  // The sign-in flow ended (its redirect was caught): the screen goes.
  virtual void popView() { dismiss(); }
  // popView, and `gone` once the screen has left the screen (at once when it is not showing).
  void closeThen(std::function<void()> gone);
  bool webViewShouldStartLoadWithRequestNavigationType(platform::WebView& webView, const std::string& url,
                                                       platform::WebViewNavigationType type) override;

 protected:
  AuthorizationWebScreen() = default;
  template <class Screen>
  static std::shared_ptr<Screen> make(std::string url, ShouldStart shouldStart, std::function<void()> closedByUser) {
    auto screen = std::shared_ptr<Screen>(new Screen());
    screen->url_ = std::move(url);
    screen->shouldStart_ = std::move(shouldStart);
    screen->closedByUser_ = std::move(closedByUser);
    return screen;
  }

 private:
  std::string url_;
  ShouldStart shouldStart_;
  std::function<void()> closedByUser_;
  std::function<void()> whenGone_;
  std::shared_ptr<platform::WebView> webView_;
};

}  // namespace kestroval
