#pragma once
// The gate of a single-guide build locked with a passcode: the guide opens only once a text whose SHA-256
// digest equals the build's "PasscodeProtection" value has been entered, once per installation. Shown as
// the root of a modal container by the launch and by the link router; it has no way out but the right
// passcode.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/screens/ModalViewController.h"
#include "platform/graphics/Geometry.h"
#include "platform/kit/TextField.h"

namespace platform {
class ImageView;
class Label;
class View;
}  // namespace platform

namespace kestroval {

class PasscodeViewController : public ModalViewController, public platform::TextFieldDelegate {
 public:
  static constexpr const char* kKTPasscodeEnteredKey = "KTPasscodeEntered";

  static std::shared_ptr<PasscodeViewController> createWithSuccessBlock(std::function<void()> successBlock);

  const std::function<void()>& successBlock() const { return successBlock_; }
  void setSuccessBlock(std::function<void()> block) { successBlock_ = std::move(block); }

  void submitPressed();
  bool textFieldShouldReturn(platform::TextField& field) override;
  // Links of the agreement line open outside the application.
  void attributedLabelDidSelectLinkWithURL(const std::string& url);
  // The terms and privacy pages: the Korean ones only for a first preferred language of exactly "ko".
  static std::string tosURL();
  static std::string privacyPolicyURL();

  std::shared_ptr<platform::TextField> passcodeTextField() const { return passcodeTextField_; }
  std::shared_ptr<platform::Label> passwordRequiredLabel() const { return passwordRequiredLabel_; }
  std::shared_ptr<platform::Label> readUserAgreementLabel() const { return readUserAgreementLabel_; }
  std::shared_ptr<platform::ImageView> logoImageView() const { return logoImageView_; }
  std::shared_ptr<platform::View> logoSection() const { return logoSection_; }
  std::shared_ptr<platform::ImageView> inputBgd() const { return inputBgd_; }
  // The agreement line's links, in the order they appear in its text: (link text, address).
  const std::vector<std::pair<std::string, std::string>>& agreementLinks() const { return agreementLinks_; }

  void loadView() override;
  void viewDidLoad() override;
  void applyTheme(const KTTheme& theme) override;

 private:
  PasscodeViewController() = default;
  void layoutLogo();
  void fillAgreementLine();
  // Opens the link whose words are under a point of the agreement line; plain words open nothing.
  void agreementLineTappedAtPoint(platform::Point point);

  std::function<void()> successBlock_;
  std::shared_ptr<platform::TextField> passcodeTextField_;
  std::shared_ptr<platform::Label> passwordRequiredLabel_;
  std::shared_ptr<platform::Label> readUserAgreementLabel_;
  std::shared_ptr<platform::ImageView> logoImageView_;
  std::shared_ptr<platform::View> logoSection_;
  std::shared_ptr<platform::ImageView> inputBgd_;
  std::vector<std::pair<std::string, std::string>> agreementLinks_;
};

}  // namespace kestroval
