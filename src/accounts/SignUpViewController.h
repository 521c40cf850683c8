#pragma once
// The sign-up screen: the sign-in screen's attempts under the title SIGN_UP, with the password checked
// on the device. An account the service knows simply signs in; an unknown one goes on to the completion
// form. As root it offers LOGIN, a plain sign-in screen without the sign-up's block.
#include "accounts/AccountSignInScreen.h"

namespace kestroval {

class SignUpViewController : public AccountSignInScreen {
 public:
  static std::shared_ptr<SignUpViewController> create();

  const CompletionBlock& signUpCompletionBlock() const { return signUpCompletionBlock_; }
  void setSignUpCompletionBlock(CompletionBlock block) { signUpCompletionBlock_ = std::move(block); }

  void loginButtonPressed();
  void viewDidLoad() override;

 protected:
  CompletionBlock completionBlock() const override { return signUpCompletionBlock_; }
  std::vector<std::string> validationErrors() const override;
  std::string mainButtonTitle() const override;
  std::shared_ptr<platform::BarButtonItem> rootRightBarButton() override;

 private:
  SignUpViewController() = default;
  CompletionBlock signUpCompletionBlock_;
};

}  // namespace kestroval
