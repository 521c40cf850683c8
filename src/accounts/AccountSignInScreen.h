#pragma once
// What the sign-in and sign-up screens share: an e-mail and a password field in one block, the screen's
// main button, the four providers' buttons under "use an existing account", and the attempt handler
// that every sign-in call gets. An attempt that the service answers with "no such account" pushes the
// sign-up completion form with what is known; a sign-in closes the whole modal. While the screen is
// visible it runs its completion block when the sign-in is announced.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "accounts/SignInAnnouncementWatch.h"
#include "app/screens/ModalViewController.h"
#include "platform/kit/TextField.h"
#include "service/KTUserCompletion.h"

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

namespace kestroval {

class AccountSignInScreen : public ModalViewController, public platform::TextFieldDelegate {
 public:
  using CompletionBlock = std::function<void()>;
  static constexpr const char* kLastUserNameDefaultsKey = "LastUserName";
  static constexpr double kMargin = 10;
  static constexpr double kFieldHeight = 44;
  static constexpr double kButtonHeight = 44;

  std::shared_ptr<platform::TextField> emailField() const { return emailField_; }
  std::shared_ptr<platform::TextField> passwordField() const { return passwordField_; }
  std::shared_ptr<platform::Button> mainButton() const { return mainButton_; }
  std::shared_ptr<platform::Button> facebookButton() const { return facebookButton_; }
  std::shared_ptr<platform::Button> twitterButton() const { return twitterButton_; }
  std::shared_ptr<platform::Button> linkedInButton() const { return linkedInButton_; }
  std::shared_ptr<platform::Button> googleButton() const { return googleButton_; }
  std::shared_ptr<platform::Label> useExistingAccountLabel() const { return useExistingAccountLabel_; }
  const KTUserCompletion& authAttemptBlock() const { return authAttemptBlock_; }

  // The e-mail attempt: the screen's checks, the typed address kept as "LastUserName", then the request.
  void loginKestroval();
  void loginFacebook();
  void loginTwitter();
  void loginLinkedIn();
  void loginGooglePlus();
  // Runs the screen's completion block when there is one.
  void userLoggedIn();

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void applyTheme(const KTTheme& theme) override;
  void dismiss() override;
  bool textFieldShouldReturn(platform::TextField& field) override;

 protected:
  AccountSignInScreen() = default;
  // The block run on the sign-in announcement and handed to the completion form.
  virtual CompletionBlock completionBlock() const = 0;
  // The screen's input errors in their order (empty: valid).
  virtual std::vector<std::string> validationErrors() const = 0;
  virtual std::string mainButtonTitle() const = 0;
  // The right bar button when the screen is the root of its container.
  virtual std::shared_ptr<platform::BarButtonItem> rootRightBarButton() = 0;
  // Adds what lies between the main button and the providers; returns the y below it.
  virtual double addMiddleViews(platform::View& root, double top) { (void)root; return top; }

  void renderBarButtons();
  void setupAuthCompletionBlock();
  // Pushes the screen on this screen's container, animated.
  void push(const std::shared_ptr<platform::ViewController>& screen);

 private:
  std::shared_ptr<platform::Button> makeProviderButton(const platform::Rect& frame, const std::string& title,
                                                       const std::string& image, void (AccountSignInScreen::*action)());

  std::shared_ptr<platform::TextField> emailField_;
  std::shared_ptr<platform::TextField> passwordField_;
  std::shared_ptr<platform::Button> mainButton_;
  std::shared_ptr<platform::Button> facebookButton_;
  std::shared_ptr<platform::Button> twitterButton_;
  std::shared_ptr<platform::Button> linkedInButton_;
  std::shared_ptr<platform::Button> googleButton_;
  std::shared_ptr<platform::Label> useExistingAccountLabel_;
  std::shared_ptr<platform::View> existingAccountBorderLeft_;
  std::shared_ptr<platform::View> existingAccountBorderRight_;
  std::shared_ptr<platform::View> inputDivider_;
  std::shared_ptr<platform::ImageView> blockContentBgdImageView_;
  KTUserCompletion authAttemptBlock_;
  SignInAnnouncementWatch signInWatch_;
};

}  // namespace kestroval
