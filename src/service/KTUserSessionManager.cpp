#include "service/KTUserSessionManager.h"

#include <nlohmann/json.hpp>

#include "data/SQLManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SharedSlot.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/social/GoogleSignInClient.h"
#include "service/KTUserStore.h"
#include "platform/system/KeychainStore.h"
#include "service/KTHTTPClient.h"
#include "service/KTSignInSettings.h"
#include "service/KTSessionShell.h"
#include "service/KTUserActions.h"
#include "service/KTUserDataSync.h"
#include "service/KTUserUtilities.h"

namespace kestroval {

using platform::Value;

namespace {

// What the service said of a refused sign-in or sign-up, or "try again" when it said nothing.
std::string refusalMessageOf(const platform::Error& error) {
  const std::string said = KTUserUtilities::serviceFailureMessage(error).value_or("");
  return said.empty() ? platform::localizedString("TRY_AGAIN") : said;
}

}  // namespace

KTUserSessionManager& KTUserSessionManager::sharedManager() {
  static platform::SharedSlot<KTUserSessionManager> slot(
      [] { return std::shared_ptr<KTUserSessionManager>(new KTUserSessionManager()); });
  return slot.get();
}

bool KTUserSessionManager::doesCurrentUserHaveCards() {
  if (!doesUserExist()) return false;
  auto user = currentUser();
  return user && !user->cards.empty();
}

KTUserSessionManager::KTUserSessionManager() {
  KTHTTPClient::setSessionTokenProvider([] { return KTUserSessionManager::sharedManager().sessionToken(); });
  KTUserUtilities::SessionHooks hooks;
  hooks.hideHud = [] { hud(false); };
  hooks.hasCurrentUser = [] { return KTUserSessionManager::sharedManager().currentUser().has_value(); };
  hooks.completeUserLogout = [] { KTUserSessionManager::sharedManager().completeUserLogout(); };
  KTUserUtilities::setSessionHooks(std::move(hooks));
}

std::string KTUserSessionManager::signInBundle() {
  return KTSignInSettings::value("KTSignInBundle");
}

Value KTUserSessionManager::signInBody(const std::string& provider, const Value& credentials) {
  return Value{{"provider", provider}, {"bundle", signInBundle()}, {"credentials", credentials}};
}

void KTUserSessionManager::hud(bool show, const std::string& key) {
  if (auto showHud = KTSessionShell::shared().showHud) showHud(show, key.empty() ? std::string() : platform::localizedString(key));
}

void KTUserSessionManager::alert(const std::string& title, const std::string& message, const std::string& button) {
  if (auto showAlert = KTSessionShell::shared().showAlert) showAlert(title, message, button);
}

// ---- sign-in, sign-up, linking

void KTUserSessionManager::loginKestrovalWithCredentialsCompletion(const Value& credentials,
                                                                   KTUserCompletion completion) {
  Value body = signInBody("kestroval", {{"email", credentials.value("email", Value())},
                                        {"password", credentials.value("password", Value())}});
  authenticateOnKTWithParamsCompletion(body, std::move(completion));
}

void KTUserSessionManager::storeSignedInUser(const Value& data, bool cacheImages) {
  setSessionToken(data["ktst"].get<std::string>());
  KTUser user(data.value("user", Value::object()));
  SQLManager::sharedSQLManager().saveUser(user);
  {
    std::lock_guard lock(mutex_);
    user_ = user;
  }
  if (cacheImages) {
    KTUser::setCachedProfileImageWithURL(user.profileImageURL);
    KTUser::setCachedCoverImageWithURL(user.coverImageURL);
  }
  user.registerForUserBasedPushNotifications();
}

void KTUserSessionManager::authenticateOnKTWithParamsCompletion(const Value& params, KTUserCompletion completion) {
  hud(true, "HUD_LOGGING_IN");
  KTUserActions::sharedActions().authenticateOnKTWithParamsCompletion(
      params, [this, params, completion](const Value& result, const platform::Error* error) {
        hud(false);
        if (!error) {
          if (!result.is_object() || !result.contains("ktst") || !result["ktst"].is_string() ||
              result["ktst"].get<std::string>().empty()) {
            // A reply without a token changes nothing, and the person hears that the sign-in did not happen.
            alert(platform::localizedString("AUTHENTICATION_ERROR"), platform::localizedString("TRY_AGAIN"), "OK");
            return;
          }
          storeSignedInUser(result, true);
          notifyLogin();
          if (completion) completion(result, nullptr);
          return;
        }
        const int code = error->statusCode != 0 ? error->statusCode : error->code;
        if (code == 404) {
          Value prefilled = params;
          Value body = platform::parseJSON(error->recoverySuggestion).value_or(Value());
          // Only what the service knows of the person joins the attempt: its reply must not replace the
          // provider, the bundle or the credentials that the account will be created with.
          if (body.is_object() && body.contains("data") && body["data"].is_object()) {
            for (const char* key : {"firstName", "lastName", "avatar"}) {
              if (body["data"].contains(key)) prefilled[key] = body["data"][key];
            }
          }
          if (completion) completion(prefilled, error);
        } else if (code == 400 || code == 401) {
          alert(platform::localizedString("INVALID_CREDENTIALS"), platform::localizedString("TRY_AGAIN"), "OK");
        } else if (code == platform::kURLErrorCannotConnectToHost || code == platform::kURLErrorTimedOut) {
          alert(platform::localizedString("CONNECTION_ERROR"), platform::localizedString("CONNECTION_ERROR_MSG"), "OK");
        } else {
          // Any other refusal (too many sign-ups, a full store, a failing service) says what the service said
          // of it, or asks to try again: a screen left as it was after "Sign In" is a dead end.
          alert(platform::localizedString("AUTHENTICATION_ERROR"), refusalMessageOf(*error), "OK");
        }
      });
}

void KTUserSessionManager::createKTAccountWithParams(const Value& params, std::shared_ptr<platform::Image> avatar) {
  hud(true, "HUD_CREATING_ACCOUNT");
  KTUserActions::sharedActions().createKTUserAccountCompletion(params, [this](const Value& result,
                                                                              const platform::Error* error) {
    hud(false);
    if (error || !result.is_object() || !result.contains("ktst") || !result["ktst"].is_string()) {
      // What the service says of a refusal (the address is taken, a field is too long, it can keep no more
      // accounts) tells more than "try again", which would fail the same way.
      alert(platform::localizedString("AUTHENTICATION_ERROR"),
            error ? refusalMessageOf(*error) : platform::localizedString("TRY_AGAIN"), "OK");
      return;
    }
    storeSignedInUser(result, false);
    auto& shell = KTSessionShell::shared();
    if (shell.refreshMenu) shell.refreshMenu();
    if (shell.dismissPresentedViewController) shell.dismissPresentedViewController();
    notifyLogin();
  }, std::move(avatar));
}

void KTUserSessionManager::linkAccountCompletion(const Value& params, KTUserCompletion completion) {
  hud(true, "HUD_LOGGING_IN");
  KTUserActions::sharedActions().linkAccountCompletion(params, [completion](const Value& result,
                                                                            const platform::Error* error) {
    hud(false);
    if (completion) completion(result, error);
  });
}

void KTUserSessionManager::unlinkAccountCompletion(const KTAccountProvider& account, KTUserCompletion completion) {
  hud(true, "HUD_LOGGING_IN");
  KTUserActions::sharedActions().unlinkAccountCompletion(account, [completion](const Value& result,
                                                                               const platform::Error* error) {
    hud(false);
    if (completion) completion(result, error);
  });
}

void KTUserSessionManager::routeBody(bool link, const Value& body, KTUserCompletion completion) {
  if (link) {
    linkAccountCompletion(body, std::move(completion));
  } else {
    authenticateOnKTWithParamsCompletion(body, std::move(completion));
  }
}

// ---- sign-out

void KTUserSessionManager::logout() {
  std::vector<platform::URLRequest> lastChanges;
  if (auto token = sessionToken()) lastChanges = KTUserDataSync::shared().pendingChangeRequests(*token);
  KTUserActions::sharedActions().logoutWithCompletion(nullptr, std::move(lastChanges));
  completeUserLogout();
  KT_LOG("You have been logged out successfully.");
}

void KTUserSessionManager::completeUserLogout() {
  auto& shell = KTSessionShell::shared();
  if (auto user = currentUser()) user->unregisterForUserBasedPushNotifications();
  KTUserDataSync::shared().cancelUserTimers();
  KTUserDataSync::shared().cancelSyncTimer();
  if (shell.clearExternalServiceAccountLinkedUserDefaults) shell.clearExternalServiceAccountLinkedUserDefaults();
  if (google_ && KTSignInSettings::nativeGooglePlusLoginClientID()) google_->disconnect();
  clearLoginProviderCache();
  clearUserConnectionsCache();
  clearUserCache();
  clearSyncCache();
  if (shell.cancelAllLocalNotifications) shell.cancelAllLocalNotifications();
  notifyLogout();
  if (shell.refreshMenu) shell.refreshMenu();
  if (shell.dismissPresentedViewController) shell.dismissPresentedViewController();
}

void KTUserSessionManager::clearLoginProviderCache() { logoutFacebook(); }

void KTUserSessionManager::clearUserConnectionsCache() {
  if (auto user = currentUser()) SQLManager::sharedSQLManager().clearUserConnections(*user);
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  if (!defaults.objectForKey(kUserConnectionsTimestampKey).is_null()) defaults.removeObjectForKey(kUserConnectionsTimestampKey);
}

void KTUserSessionManager::clearUserCache() {
  KTUser::clearCachedProfileImage();
  KTUser::clearCachedCoverImage();
  if (auto user = currentUser()) SQLManager::sharedSQLManager().clearUserTable(*user);
  setCurrentUser(std::nullopt);
  removeSessionToken();
}

void KTUserSessionManager::clearSyncCache() {
  auto& sql = SQLManager::sharedSQLManager();
  sql.clearTodos();
  sql.clearMyScheduleItems();
  KTUserDataSync::shared().resetSyncStatus();
  if (auto cancel = KTSessionShell::shared().cancelAllLocalNotifications) cancel();
}

void KTUserSessionManager::notifyLogin() {
  auto& data = KTUserDataSync::shared();
  data.syncUserData();
  data.beginSyncTimer();
  data.beginUserTimers();
  platform::NotificationCenter::defaultCenter().post(kKTUserLoggedInNotification, this);
}

void KTUserSessionManager::notifyLogout() {
  auto& center = platform::NotificationCenter::defaultCenter();
  center.post(kKTUserLoggedOutNotification, this);
  center.post(kConnectionsChangedNotification, this);
}

// ---- token and user

bool KTUserSessionManager::doesUserExist() { return sessionToken().has_value() && currentUser().has_value(); }

std::optional<KTUser> KTUserSessionManager::currentUser() {
  {
    std::lock_guard lock(mutex_);
    if (user_) return user_;
  }
  auto stored = SQLManager::sharedSQLManager().getCurrentUser();
  std::lock_guard lock(mutex_);
  if (!user_) user_ = stored;
  return user_;
}

void KTUserSessionManager::setCurrentUser(std::optional<KTUser> user) {
  std::lock_guard lock(mutex_);
  user_ = std::move(user);
}

void KTUserSessionManager::clearCurrentUserMemoryCache() { setCurrentUser(std::nullopt); }

std::optional<std::string> KTUserSessionManager::sessionToken() {
  std::lock_guard lock(mutex_);
  if (!token_) token_ = platform::KeychainStore::defaultStore().stringForKey(kKTSessionTokenKeychainKey);
  if (token_ && token_->empty()) return std::nullopt;
  return token_;
}

void KTUserSessionManager::setSessionToken(const std::string& token) {
  std::lock_guard lock(mutex_);
  token_ = token;
  if (!platform::KeychainStore::defaultStore().setStringForKey(token, kKTSessionTokenKeychainKey)) {
    KT_LOG("The session token is kept for this run only");
  }
}

void KTUserSessionManager::removeSessionToken() {
  std::lock_guard lock(mutex_);
  token_.reset();
  platform::KeychainStore::defaultStore().removeItemForKey(kKTSessionTokenKeychainKey);
}

void KTUserSessionManager::clearMemoryCaches() {
  std::lock_guard lock(mutex_);
  token_.reset();
  user_.reset();
}

}  // namespace kestroval
