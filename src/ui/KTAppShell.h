#pragma once
// What the shared controls ask of the application shell: its window, its main navigation container and
// the router of application links. The shell fills the slots at start-up; an empty slot answers none and
// the step that needs it is skipped.
#include <functional>
#include <memory>
#include <string>

namespace platform {
class NavigationController;
class View;
class ViewController;
class Window;
}  // namespace platform

namespace kestroval {

struct KTAppShell {
  static KTAppShell& shared();

  std::function<std::shared_ptr<platform::Window>()> window;
  std::function<std::shared_ptr<platform::NavigationController>()> navigationController;
  // Opens an application link (link text, animated, container or null, modal, sender).
  std::function<void(const std::string& url, bool animated, std::shared_ptr<platform::NavigationController> nav,
                     bool isModal, const void* sender)>
      launchUrl;
  // Whether a view is the application's own navigation bar class.
  std::function<bool(const platform::View& view)> isAppNavigationBar;
  // Presents the sign-up ("SignUpViewType") or sign-in screen in a new modal stack, optionally with the
  // failed-sign-in alert.
  std::function<void(const std::string& type, bool withError)> showLoginViewOfType;
  // The contact-card tutorial's page 1, 2 or 3 (the accounts screens make them); the third page's button
  // calls addCardPressed.
  std::function<std::shared_ptr<platform::View>(int page, std::function<void()> addCardPressed)> newCardTutorialView;
  // Whether a user is signed in whose account has at least one contact card (the card tutorial is then
  // skipped); none counts as no.
  std::function<bool()> currentUserHasCards;
};

}  // namespace kestroval
