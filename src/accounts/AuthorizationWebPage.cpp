/*
 * Shows one authorisation screen at a time in a modal container and takes it away again. load()
 * finds the topmost presented screen, builds the web screen with the stored factory or the plain
 * class, and presents it there; close() hands the follow-up to that screen and then drops both
 * references.
 */
#include "accounts/AuthorizationWebPage.h"

#include "accounts/AuthorizationWebScreen.h"
#include "app/screens/ModalNavigationViewController.h"
#include "platform/kit/NavigationController.h"
#include "ui/KTAppShell.h"

namespace kestroval {

namespace {

// The screen the main stack presents on top, else the main stack itself.
std::shared_ptr<platform::ViewController> topPresenter() {
  auto& slot = KTAppShell::shared().navigationController;
  std::shared_ptr<platform::ViewController> top = slot ? slot() : nullptr;
  while (top && top->presentedViewController()) top = top->presentedViewController();
  return top;
}

}  // namespace

std::shared_ptr<AuthorizationWebPage> AuthorizationWebPage::create(MakeScreen makeScreen) {
  auto page = std::shared_ptr<AuthorizationWebPage>(new AuthorizationWebPage());
  page->makeScreen_ = std::move(makeScreen);
  return page;
}

void AuthorizationWebPage::load(const std::string& url, ShouldStart shouldStart, std::function<void()> closedByUser) {
  auto presenter = topPresenter();
  if (!presenter) return;
  // Just one branch of the conditional runs, so moving the callbacks in both is sound.
  screen_ = makeScreen_ ? makeScreen_(url, std::move(shouldStart), std::move(closedByUser))
                        : AuthorizationWebScreen::create(url, std::move(shouldStart), std::move(closedByUser));
  container_ = ModalNavigationViewController::createWithRootViewController(screen_);
  presenter->presentViewControllerAnimatedCompletion(container_, true);
}

void AuthorizationWebPage::close(std::function<void()> gone) {
  if (screen_) {
    screen_->closeThen(std::move(gone));
  } else if (gone) {
    // With no screen to wait for, the follow-up runs at once, so the owner's flow still goes on.
    gone();
  }
  screen_.reset();
  container_.reset();
}

}  // namespace kestroval
