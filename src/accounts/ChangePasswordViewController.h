#pragma once
// The password change of a signed-in e-mail account: the current password and the new one twice, the
// new one checked on the device, the current one only by the service. Success goes back to the settings.
#include <memory>
#include <string>

#include "app/screens/ModalViewController.h"
#include "platform/kit/TextField.h"

namespace platform {
class ImageView;
}

namespace kestroval {

class ChangePasswordViewController : public ModalViewController, public platform::TextFieldDelegate {
 public:
  static constexpr int kConfirmFieldTag = 1236;
  static constexpr const char* kMismatchTitle = "Please re-type your new password";
  static constexpr const char* kInvalidTitle = "Invalid New Password";
  static constexpr const char* kInvalidMessage =
      "Password needs to be at least 8 characters in length with no spaces and must contain at least a number or symbol";
  static constexpr const char* kFailureTitle = "There was an issue changing your password";

  static std::shared_ptr<ChangePasswordViewController> createWithUserEmail(const std::string& email);

  const std::string& email() const { return email_; }
  std::shared_ptr<platform::TextField> currentPasswordTextField() const { return currentPasswordTextField_; }
  std::shared_ptr<platform::TextField> newPasswordTextField() const { return newPasswordTextField_; }
  std::shared_ptr<platform::TextField> newPasswordConfirmTextField() const { return newPasswordConfirmTextField_; }

  // Shows the alert of the first problem; true when the new password may be sent.
  bool isValidPassword();
  void saveNewPassword();

  void loadView() override;
  void viewDidLoad() override;
  void applyTheme(const KTTheme& theme) override;
  bool textFieldShouldReturn(platform::TextField& field) override;

 private:
  ChangePasswordViewController() = default;
  std::string email_;
  std::shared_ptr<platform::TextField> currentPasswordTextField_;
  std::shared_ptr<platform::TextField> newPasswordTextField_;
  std::shared_ptr<platform::TextField> newPasswordConfirmTextField_;
  std::shared_ptr<platform::ImageView> currentBgd_;
  std::shared_ptr<platform::ImageView> newBgd_;
  std::shared_ptr<platform::ImageView> confirmBgd_;
};

}  // namespace kestroval
