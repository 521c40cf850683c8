#pragma once
// The user agreement of a multi-guide build, shown once at launch in a web view with a disclaimer and one
// button to accept; acceptance is the only way out and is remembered for good.
#include <memory>

#include "app/screens/ModalViewController.h"
#include "platform/kit/WebView.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

namespace kestroval {

class KTActivityIndicatorView;

class UserAgreementViewController : public ModalViewController, public platform::WebViewDelegate {
 public:
  static constexpr const char* kKTDidAcceptUserAgreementDefaultsKey = "didShowUserAgreementView";
  static constexpr double kMissingLogoHeight = 70;

  static std::shared_ptr<UserAgreementViewController> create();

  void agreeButtonPressed();

  void webViewDidStartLoad(platform::WebView& webView) override;
  void webViewDidFinishLoad(platform::WebView& webView) override;
  void webViewDidFailLoadWithError(platform::WebView& webView, const platform::WebLoadError& error) override;

  std::shared_ptr<platform::WebView> agreementWebView() const { return agreementWebView_; }
  std::shared_ptr<platform::Button> agreeButton() const { return agreeButton_; }
  std::shared_ptr<platform::Label> disclaimerLabel() const { return disclaimerLabel_; }
  std::shared_ptr<KTActivityIndicatorView> loadingIndicator() const { return loadingIndicator_; }
  // Shown inside the agreement's box when its page could not be loaded; none until then.
  std::shared_ptr<platform::Label> loadFailedLabel() const { return loadFailedLabel_; }

  void loadView() override;
  void viewDidLoad() override;
  void applyTheme(const KTTheme& theme) override;

 private:
  UserAgreementViewController() = default;
  void loadAgreement();
  void showLoadFailed(const std::string& reason);

  std::shared_ptr<platform::WebView> agreementWebView_;
  std::shared_ptr<platform::Button> agreeButton_;
  std::shared_ptr<platform::Label> disclaimerLabel_;
  std::shared_ptr<KTActivityIndicatorView> loadingIndicator_;
  std::shared_ptr<platform::Label> loadFailedLabel_;
};

}  // namespace kestroval
