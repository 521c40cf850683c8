#pragma once
// The home's fixture with the real context-menu drawer made as the application manager makes it: its
// view in the window under the main view at the screen's right edge, hidden, the main view as the view
// it slides.
#include <memory>

#include "app/KTAppShellParts.h"
#include "app/screens/KTScreenShell.h"
#include "home/HomeFixture.h"
#include "home/drawer/ContextMenuNavController.h"
#include "home/drawer/ContextMenuViewController.h"
#include "platform/kit/Screen.h"
#include "service/KTUserSessionManager.h"
#include "ui/KTAppShell.h"

namespace hometest {

// A signed-in user, as a finished sign-in leaves the session.
inline void signInUser(const std::string& firstName = "Ada") {
  kestroval::KTUser user;
  user.userID = "u1";
  user.firstName = firstName;
  user.lastName = "Lovelace";
  auto& session = kestroval::KTUserSessionManager::sharedManager();
  session.setSessionToken("token");
  session.setCurrentUser(user);
}

class DrawerFixture : public HomeFixture {
 protected:
  DrawerFixture() {
    // Rows' links go through the router, as in the application.
    kestroval::KTAppShell::shared().launchUrl = [](const std::string& text, bool animated,
                                                   std::shared_ptr<platform::NavigationController> nav, bool isModal,
                                                   const void* sender) {
      kestroval::KTURLManager::sharedManager().launchUrlAnimatedInNavControllerIsModalSender(
          kestroval::KTURL::URLWithString(text), animated, std::move(nav), isModal, sender);
    };
    makeDrawer();
  }

  void makeDrawer() {
    drawer = std::dynamic_pointer_cast<kestroval::ContextMenuNavController>(
        kestroval::KTAppShellParts::shared().makeContextMenu());
    auto d = drawer;
    kestroval::KTScreenShell::shared().contextDrawer = [d] { return d; };
    auto view = drawer->view();
    view->setHidden(true);
    platform::Rect frame = view->frame();
    frame.origin.x = platform::Screen::mainScreen().bounds().size.width - kestroval::ContextMenuNavController::kDrawerWidth;
    view->setFrame(frame);
    window->insertSubviewBelowSubview(view, main->view());
    window->layoutIfNeeded();
    drawer->contextMenu()->loadViewIfNeeded();
  }

  std::shared_ptr<kestroval::ContextMenuViewController> menu() const { return drawer->contextMenu(); }
  double parentX() const { return main->view()->frame().origin.x; }
  void setParentX(double x) {
    auto frame = main->view()->frame();
    frame.origin.x = x;
    main->view()->setFrame(frame);
  }
  static void signIn() { signInUser(); }

  std::shared_ptr<kestroval::ContextMenuNavController> drawer;
};

}  // namespace hometest
