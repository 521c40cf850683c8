#pragma once
// The web page of an outside authorisation (LinkedIn, Google): a screen with a web view and DONE, in its own
// modal container over the screen that the main stack presents (the sign-in or settings modal). Every
// navigation is asked of the owner, who catches the redirect there and closes the page; DONE tells the
// owner the user closed it.
#include <functional>
#include <memory>
#include <string>

#include "accounts/AuthorizationWebScreen.h"
#include "platform/social/AuthorizationPage.h"

namespace platform {
class ViewController;
}

namespace kestroval {

class AuthorizationWebPage : public platform::AuthorizationPage {
 public:
  using MakeScreen = std::function<std::shared_ptr<AuthorizationWebScreen>(
      std::string url, AuthorizationWebScreen::ShouldStart shouldStart, std::function<void()> closedByUser)>;
  // The page on the plain authorisation screen, or on the screen `makeScreen` makes.
  static std::shared_ptr<AuthorizationWebPage> create(MakeScreen makeScreen = nullptr);
  void load(const std::string& url, ShouldStart shouldStart, std::function<void()> closedByUser) override;
  void close(std::function<void()> gone) override;
  // The screen while the page is shown.
  std::shared_ptr<AuthorizationWebScreen> screen() const { return screen_; }

 private:
  AuthorizationWebPage() = default;
  MakeScreen makeScreen_;
  std::shared_ptr<AuthorizationWebScreen> screen_;
  std::shared_ptr<platform::ViewController> container_;
};

}  // namespace kestroval
