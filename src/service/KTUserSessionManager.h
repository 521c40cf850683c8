#pragma once
// The one owner of the signed-in user: signs in (e-mail and password, or a body filled by an outside
// sign-in flow), creates accounts, links and unlinks outside accounts, keeps the session token in the
// keychain item "ktst" and the user in the application database, and tears everything down at sign-out.
// Driven from the main thread; the token is also read by sync workers, so it is guarded.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "data/KTUser.h"
#include "service/KTUserCompletion.h"

namespace platform {
class FacebookSessionClient;
class GoogleSignInClient;
class LinkedInOAuth2Client;
class OAuth2CodeClient;
class TwitterReverseAuthClient;
}  // namespace platform

namespace kestroval {

inline constexpr const char* kKTUserLoggedInNotification = "KTUserLoggedIn";
inline constexpr const char* kKTUserLoggedOutNotification = "KTUserLoggedOut";
inline constexpr const char* kConnectionsChangedNotification = "ConnectionsChangedNotification";
inline constexpr const char* kGoogleShareAuthCompleteNotification = "GoogleShareAuthComplete";
inline constexpr const char* kKTSessionTokenKeychainKey = "ktst";

class KTUserSessionManager {
 public:
  static KTUserSessionManager& sharedManager();

  void loginKestrovalWithCredentialsCompletion(const platform::Value& credentials, KTUserCompletion completion);
  void loginFacebookAndLinkCompletion(bool link, KTUserCompletion completion);
  void loginGooglePlusAndLinkCompletion(bool link, KTUserCompletion completion);
  void loginLinkedInAndLinkCompletion(bool link, KTUserCompletion completion);
  void loginTwitterAndLinkCompletion(bool link, KTUserCompletion completion);
  void authenticateOnKTWithParamsCompletion(const platform::Value& params, KTUserCompletion completion);
  // The avatar picked on the sign-up form, when there is one, is sent with the form (see KTUserActions).
  void createKTAccountWithParams(const platform::Value& params, std::shared_ptr<platform::Image> avatar = nullptr);
  void linkAccountCompletion(const platform::Value& params, KTUserCompletion completion);
  void unlinkAccountCompletion(const KTAccountProvider& account, KTUserCompletion completion);

  // Sign-out asked by the user: unsent to-do and my-schedule changes go out first when the network is
  // there (without waiting for them), then the local sign-out runs at once.
  void logout();
  // Local sign-out; also the forced one when the service declares the session invalid.
  void completeUserLogout();

  bool doesUserExist();
  std::optional<KTUser> currentUser();
  // A user is signed in whose account has at least one contact card (the card tutorial asks).
  bool doesCurrentUserHaveCards();
  void setCurrentUser(std::optional<KTUser> user);
  void clearCurrentUserMemoryCache();
  std::optional<std::string> sessionToken();
  void setSessionToken(const std::string& token);
  void removeSessionToken();
  // Forgets the remembered token and user so that both are read again from storage (a home switch).
  void clearMemoryCaches();

  void notifyLogin();
  void notifyLogout();
  void clearLoginProviderCache();
  void clearUserCache();
  void clearUserConnectionsCache();
  void clearSyncCache();
  void logoutFacebook();

  // The bundle identifier text sent in every sign-in body (a build setting, "KTSignInBundle").
  static std::string signInBundle();
  // {"provider": provider, "bundle": ..., "credentials": credentials}.
  static platform::Value signInBody(const std::string& provider, const platform::Value& credentials);

  // ---- outside sign-in (KTUserSessionManager+Providers.cpp)
  void setFacebookClient(std::shared_ptr<platform::FacebookSessionClient> client);
  void setGoogleSignInClient(std::shared_ptr<platform::GoogleSignInClient> client);
  void setTwitterClient(std::shared_ptr<platform::TwitterReverseAuthClient> client);
  std::shared_ptr<platform::LinkedInOAuth2Client> linkedInClient() const { return linkedInClient_; }
  std::shared_ptr<platform::FacebookSessionClient> facebookClient() const { return facebook_; }
  std::shared_ptr<platform::GoogleSignInClient> googleSignInClient() const { return google_; }
  // The Google web sign-in in progress (or the last one), when no native client is configured.
  std::shared_ptr<platform::OAuth2CodeClient> googleWebClient() const { return googleWebClient_; }
  bool googleShouldLink() const { return googleShouldLink_; }
  // The native Google client's answer; without a pending sign-in it was asked for sharing.
  void finishedWithAuthError(const std::string* accessToken, const platform::Error* error);
  void sendGoogleTokenToKTError(const std::string* accessToken, const platform::Error* error);
  void showFacebookErrorAlertWithMessage(const std::string& message);

 private:
  KTUserSessionManager();
  void storeSignedInUser(const platform::Value& data, bool cacheImages);
  void routeBody(bool link, const platform::Value& body, KTUserCompletion completion);
  // The web sign-in: the authorisation page, then the code exchange; answers the token or an error.
  void loginGooglePlusOnTheWeb(std::function<void(const std::string* accessToken, const platform::Error* error)> finished);
  static void hud(bool show, const std::string& key = {});
  static void alert(const std::string& title, const std::string& message, const std::string& button);
  // A provider this build cannot sign in with (no client on this device, no keys in its settings) is
  // named in an alert at the tap, so that the button never does nothing; true when it was.
  static bool toldProviderUnavailable(const std::string& provider, bool available, bool link);

  std::mutex mutex_;
  std::optional<std::string> token_;
  std::optional<KTUser> user_;

  std::shared_ptr<platform::FacebookSessionClient> facebook_;
  std::shared_ptr<platform::GoogleSignInClient> google_;
  std::shared_ptr<platform::OAuth2CodeClient> googleWebClient_;
  std::shared_ptr<platform::TwitterReverseAuthClient> twitter_;
  std::shared_ptr<platform::LinkedInOAuth2Client> linkedInClient_;
  bool googleShouldLink_ = false;
  bool googleSignInPending_ = false;
  KTUserCompletion googleAuthBlock_;
};

}  // namespace kestroval
