#pragma once
// The sign-in screen, root of its own modal container: e-mail and password or one of four providers,
// with the way to the sign-up screen and to the forgotten-password screen. Its opener may give it a
// block that runs once the sign-in is announced while it (or a screen it pushed) is visible.
#include "accounts/AccountSignInScreen.h"

namespace kestroval {

class SignInViewController : public AccountSignInScreen {
 public:
  static std::shared_ptr<SignInViewController> create();

  const CompletionBlock& signInCompletionBlock() const { return signInCompletionBlock_; }
  void setSignInCompletionBlock(CompletionBlock block) { signInCompletionBlock_ = std::move(block); }

  std::shared_ptr<platform::View> resetPasswordView() const { return resetPasswordView_; }
  std::shared_ptr<platform::Label> resetPasswordLabel() const { return resetPasswordLabel_; }

  void signUpButtonPressed();
  void resetPasswordButtonPressed();

  void viewDidLoad() override;
  void applyTheme(const KTTheme& theme) override;

 protected:
  CompletionBlock completionBlock() const override { return signInCompletionBlock_; }
  std::vector<std::string> validationErrors() const override;
  std::string mainButtonTitle() const override;
  std::shared_ptr<platform::BarButtonItem> rootRightBarButton() override;
  double addMiddleViews(platform::View& root, double top) override;

 private:
  SignInViewController() = default;
  CompletionBlock signInCompletionBlock_;
  std::shared_ptr<platform::View> resetPasswordView_;
  std::shared_ptr<platform::Label> resetPasswordLabel_;
  std::shared_ptr<platform::Button> resetPasswordButton_;
  std::shared_ptr<platform::View> resetPasswordBorder_;
};

}  // namespace kestroval
