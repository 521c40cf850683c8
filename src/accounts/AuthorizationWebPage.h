#pragma once
// The web page of an outside authorisation (LinkedIn): a screen with a web view and DONE, in its own
// modal container over the screen that the main stack presents (the sign-in or settings modal). Every
// navigation is asked of the owner, who catches the redirect there and closes the page; DONE tells the
// owner the user closed it.
#include <functional>
#include <memory>
#include <string>

#include "platform/social/AuthorizationPage.h"

namespace platform {
class ViewController;
}

namespace kestroval {

class AuthorizationWebScreen;

class AuthorizationWebPage : public platform::AuthorizationPage {
 public:
  static std::shared_ptr<AuthorizationWebPage> create();
  void load(const std::string& url, ShouldStart shouldStart, std::function<void()> closedByUser) override;
  void close() override;
  // The screen while the page is shown.
  std::shared_ptr<AuthorizationWebScreen> screen() const { return screen_; }

 private:
  AuthorizationWebPage() = default;
  std::shared_ptr<AuthorizationWebScreen> screen_;
  std::shared_ptr<platform::ViewController> container_;
};

}  // namespace kestroval
