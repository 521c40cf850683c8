#pragma once
// The forgotten-password screen: the account's e-mail address, checked as it is typed (a tick or a cross,
// SUBMIT or CLOSE), sent to the service without a session; once the service accepted it, a second view
// says the message is on its way and offers to send it again.
#include <memory>

#include "app/screens/ModalViewController.h"
#include "platform/kit/TextField.h"

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

namespace kestroval {

class ResetPasswordViewController : public ModalViewController, public platform::TextFieldDelegate {
 public:
  static std::shared_ptr<ResetPasswordViewController> create();

  std::shared_ptr<platform::View> enterEmailView() const { return enterEmailView_; }
  std::shared_ptr<platform::View> emailSubmittedView() const { return emailSubmittedView_; }
  std::shared_ptr<platform::TextField> emailField() const { return emailField_; }
  std::shared_ptr<platform::ImageView> emailValidationImage() const { return emailValidationImage_; }
  std::shared_ptr<platform::Button> resendPasswordResetButton() const { return resendPasswordResetButton_; }

  void submitPasswordReset();
  void resendButtonPressed();
  bool validInput() const;

  void loadView() override;
  void viewDidLoad() override;
  void applyTheme(const KTTheme& theme) override;
  bool textFieldShouldChangeCharactersInRangeReplacementString(platform::TextField& field, platform::TextRange range,
                                                               const std::string& replacement) override;
  bool textFieldShouldReturn(platform::TextField& field) override;

 private:
  ResetPasswordViewController() = default;
  void setRightButtonSubmits(bool submits);

  std::shared_ptr<platform::View> enterEmailView_;
  std::shared_ptr<platform::Label> forgotPasswordLabel_;
  std::shared_ptr<platform::Label> forgotPasswordText_;
  std::shared_ptr<platform::TextField> emailField_;
  std::shared_ptr<platform::ImageView> emailFieldBgd_;
  std::shared_ptr<platform::ImageView> emailValidationImage_;
  std::shared_ptr<platform::View> emailSubmittedView_;
  std::shared_ptr<platform::Label> passwordResetSentLabel_;
  std::shared_ptr<platform::Label> passwordResetSentText_;
  std::shared_ptr<platform::Button> resendPasswordResetButton_;
  std::shared_ptr<platform::Label> resendPasswordResetLabel_;
  std::shared_ptr<platform::View> resendPasswordResetButtonBorder_;
};

}  // namespace kestroval
