/*
 * Connects the account code to the rest of the app by filling function slots on three shared
 * objects: the shell parts, the session shell and the context menu's account screens. Callers
 * reach a sign-in screen, a settings screen or an authorisation page through a slot without
 * including its class. The slots hold no screen or client of their own: screens and pages are made
 * when a slot is called, and the Facebook and Google clients are looked up at that moment.
 */
#include "accounts/AccountsInstaller.h"

#include "accounts/AuthorizationWebPage.h"
#include "accounts/KTGooglePlusAuthViewController.h"
#include "accounts/SignInViewController.h"
#include "accounts/SignUpViewController.h"
#include "accounts/UserSettingsViewController.h"
#include "app/KTAppShellParts.h"
#include "home/drawer/ContextMenuAccountScreens.h"
#include <nlohmann/json.hpp>
#include "platform/foundation/SlotFill.h"
#include "platform/social/FacebookSessionClient.h"
#include "platform/social/GoogleSignInClient.h"
#include "service/KTSessionShell.h"
#include "service/KTUserSessionManager.h"

namespace kestroval {

void installAccounts() {
  auto& parts = KTAppShellParts::shared();
  platform::fillSlot(parts.makeLoginViewController, [](bool signUp) -> KTAppShellParts::Controller {
    if (signUp) return SignUpViewController::create();
    return SignInViewController::create();
  });
  // Asking the session manager on every call picks up whichever client it holds by then. With no
  // client the answer is false, so the link counts as not handled.
  platform::fillSlot(parts.facebookHandleOpenURL, [](const std::string& url, const std::string& source) {
    auto client = KTUserSessionManager::sharedManager().facebookClient();
    return client && client->handleOpenURL(url, source);
  });
  platform::fillSlot(parts.googleHandleOpenURL, [](const std::string& url, const std::string& source, const platform::Value& annotation) {
    auto client = KTUserSessionManager::sharedManager().googleSignInClient();
    // The client takes text, so a string annotation goes in as it is, while any other value goes
    // in as its JSON text. Calling dump() on a string would add quotes around it.
    return client && client->handleURL(url, source, annotation.is_string() ? annotation.get<std::string>() : annotation.dump());
  });
  platform::fillSlot(parts.facebookHandleDidBecomeActive, [] {
    if (auto client = KTUserSessionManager::sharedManager().facebookClient()) client->handleDidBecomeActive();
  });
  platform::fillSlot(KTSessionShell::shared().makeAuthorizationPage,
                     [] { return std::static_pointer_cast<platform::AuthorizationPage>(AuthorizationWebPage::create()); });
  platform::fillSlot(KTSessionShell::shared().makeGoogleAuthorizationPage, [] {
    // The page keeps this factory and runs it in load(), when the address and both callbacks are
    // known.
    return std::static_pointer_cast<platform::AuthorizationPage>(AuthorizationWebPage::create(
        [](std::string url, AuthorizationWebScreen::ShouldStart shouldStart, std::function<void()> closedByUser) {
          return std::static_pointer_cast<AuthorizationWebScreen>(
              KTGooglePlusAuthViewController::create(std::move(url), std::move(shouldStart), std::move(closedByUser)));
        }));
  });
  platform::fillSlot(ContextMenuAccountScreens::shared().makeUserSettingsViewController,
                     [](const KTUser& user) -> ContextMenuAccountScreens::Controller {
                       return UserSettingsViewController::createWithUser(user);
                     });
}

}  // namespace kestroval
