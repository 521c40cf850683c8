/*
 * Fills the callback slots through which the shell, the screens and the router reach the managers,
 * so that none of them has to name the managers itself. One entry point runs five fillers, which
 * only store closures; the managers are looked up each time a slot is called. The shell, its parts
 * and the neighbour services are filled through fillSlot, while the screen shell's and the
 * router's own slots are assigned outright, so whatever those held before is replaced.
 */
#include "app/routing/KTRouterInstaller.h"

#include "app/KTAppManager.h"
#include "app/KTAppShellParts.h"
#include "app/routing/KTRouterSeams.h"
#include "app/routing/KTURLManager.h"
#include "app/screens/KTContextDrawer.h"
#include "app/screens/KTDevice.h"
#include "app/screens/KTNavigationBar.h"
#include "app/screens/KTScreenShell.h"
#include "app/screens/ModalNavigationViewController.h"
#include "data/NeighbourServices.h"
#include "data/SQLManager.h"
#include "platform/kit/NavigationController.h"
#include "ui/KTAppShell.h"
#include "platform/foundation/SlotFill.h"

namespace kestroval {

namespace {

using Controller = std::shared_ptr<platform::ViewController>;

void fillUIShell() {
  auto& shell = KTAppShell::shared();
  // The router replaces the wiring's stand-ins whichever ran first; a test's recorder set before the
  // launch stays.
  platform::fillSlot(shell.launchUrl, [](const std::string& text, bool animated,
                                         std::shared_ptr<platform::NavigationController> nav, bool isModal,
                                         const void* sender) {
    // Text that is no address becomes a null link here, and the manager drops a null link at its
    // first check.
    KTURLManager::sharedManager().launchUrlAnimatedInNavControllerIsModalSender(KTURL::URLWithString(text), animated,
                                                                               std::move(nav), isModal, sender);
  });
  platform::fillSlot(shell.isAppNavigationBar,
                     [](const platform::View& view) { return dynamic_cast<const KTNavigationBar*>(&view) != nullptr; });
}

void fillAppShellParts() {
  auto& parts = KTAppShellParts::shared();
  platform::fillSlot(parts.makeModalNavigationController, [](const Controller& root) -> KTAppShellParts::Navigation {
    return ModalNavigationViewController::createWithRootViewController(root);
  });
  platform::fillSlot(parts.isModalNavigationController, [](const Controller& presented) {
    return std::dynamic_pointer_cast<ModalNavigationViewController>(presented) != nullptr;
  });
  platform::fillSlot(parts.presentModalAnimation, [](const Controller& modal) {
    // A controller that is no modal container is passed over without an animation.
    if (auto container = std::dynamic_pointer_cast<ModalNavigationViewController>(modal)) container->presentModalAnimation();
  });
  platform::fillSlot(parts.isKestrovalURL, [](const std::string& text) {
    // Text that does not parse counts as no link of the application; the null check must stay
    // ahead of the dereference.
    auto url = KTURL::URLWithString(text);
    return url && KTURLManager::isKestrovalURL(*url);
  });
}

// Closing a guide sets the main stack's bar up again, so the application's theme replaces the guide's.
void fillNeighbourServices() {
  platform::fillSlot(NeighbourServices::shared().setupNavigationBar, [] {
    // The bar is looked up at each call. With no main stack, or a bar of another class, nothing is
    // set up.
    auto nav = KTAppManager::sharedManager().navigationController();
    if (auto bar = nav ? std::dynamic_pointer_cast<KTNavigationBar>(nav->navigationBar()) : nullptr) bar->setup();
  });
}

void fillScreenShell() {
  auto& screens = KTScreenShell::shared();
  screens.contextDrawer = [] {
    // The cast gives null both when there is no drawer controller and when it is of another class.
    return std::dynamic_pointer_cast<KTContextDrawer>(KTAppManager::sharedManager().contextNavMenuController());
  };
  screens.popOverController = [] { return KTAppManager::sharedManager().popOverController(); };
  screens.rightNavigationController = []() -> std::shared_ptr<platform::NavigationController> {
    auto& manager = KTAppManager::sharedManager();
    // The manager's working stack counts as a right stack only when it differs from the main one;
    // otherwise the null answer makes the router's workingStack() fall back to the main stack.
    auto working = manager.getNavigationController();
    return working == manager.navigationController() ? nullptr : working;
  };
  screens.showUserViewController = [](Controller c) { KTAppManager::sharedManager().showUserViewController(c); };
  screens.themeStatusBarText = [] { KTAppManager::sharedManager().themeStatusBarText(); };
  screens.numberOfInboundConnections = [] { return SQLManager::sharedSQLManager().getNumberOfInboundConnections(); };
}

void fillRouterSeams() {
  auto& seams = KTRouterSeams::shared();
  seams.shouldShowPasscodeForm = [] { return KTAppManager::sharedManager().shouldShowPasscodeForm(); };
  seams.shouldShowUserAgreement = [] { return KTAppManager::sharedManager().shouldShowUserAgreementView(); };
  // Every passcode screen the router shows replays the router's kept link once accepted; a later link
  // replaces the kept one, so the screen already up needs no new action.
  seams.showPasscodeScreen = [](std::function<void()> onAccepted) {
    // The maker is read when a screen is wanted, so it may be set after this installer has run.
    // With an empty maker or a null screen nothing is presented, and the link the router kept
    // beforehand stays kept.
    auto& make = KTAppShellParts::shared().makePasscodeViewController;
    auto screen = make ? make(std::move(onAccepted)) : nullptr;
    if (!screen) return;
    auto& manager = KTAppManager::sharedManager();
    // The manager keeps the bare screen, which replacePasscodeSuccess tests for, while the
    // container around it is what gets presented.
    manager.setPasscodeViewController(screen);
    manager.showUserViewController(ModalNavigationViewController::createWithRootViewController(screen));
  };
  // The action is dropped unused; the answer says only whether the manager keeps a passcode
  // screen.
  seams.replacePasscodeSuccess = [](std::function<void()>) {
    return KTAppManager::sharedManager().passcodeViewController() != nullptr;
  };
}

}  // namespace

// Each filler writes to a shared object of its own and reads none of the others' slots while
// filling, so the five may run in any order.
void installRouter() {
  fillUIShell();
  fillAppShellParts();
  fillScreenShell();
  fillRouterSeams();
  fillNeighbourServices();
}

}  // namespace kestroval
