// Outside sign-in: each flow turns the provider's credential into a sign-in body and hands it to
// signing in or linking.
#include <nlohmann/json.hpp>

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/social/FacebookSessionClient.h"
#include "platform/social/GoogleSignInClient.h"
#include "platform/social/LinkedInOAuth2Client.h"
#include "platform/social/OAuth2CodeClient.h"
#include "platform/social/TwitterReverseAuthClient.h"
#include "service/KTSessionShell.h"
#include "service/KTSignInSettings.h"
#include "service/KTUserSessionManager.h"

namespace kestroval {

using platform::Value;

namespace {
constexpr const char* kGooglePlusLoginScope = "https://www.googleapis.com/auth/plus.login";
}

void KTUserSessionManager::setFacebookClient(std::shared_ptr<platform::FacebookSessionClient> client) {
  facebook_ = std::move(client);
}
void KTUserSessionManager::setGoogleSignInClient(std::shared_ptr<platform::GoogleSignInClient> client) {
  google_ = std::move(client);
  if (google_) {
    if (auto id = KTSignInSettings::nativeGooglePlusLoginClientID()) google_->setup(*id, kGooglePlusLoginScope);
  }
}
void KTUserSessionManager::setTwitterClient(std::shared_ptr<platform::TwitterReverseAuthClient> client) {
  twitter_ = std::move(client);
}

bool KTUserSessionManager::toldProviderUnavailable(const std::string& provider, bool available, bool link) {
  if (available) return false;
  alert(provider,
        link ? "This build cannot link a " + provider + " account." : "This build cannot sign in with " + provider + ".",
        platform::localizedString("OK"));
  return true;
}

// ---- Facebook

void KTUserSessionManager::loginFacebookAndLinkCompletion(bool link, KTUserCompletion completion) {
  if (toldProviderUnavailable("Facebook", facebook_ != nullptr, link)) return;
  hud(true, "HUD_LOGGING_IN");
  facebook_->openActiveSession(
      {"public_profile", "user_friends"}, KTSignInSettings::shouldAllowNativeFacebookLogin(),
      [this, link, completion](platform::FacebookSessionState state, const platform::FacebookError* error) {
        hud(false);
        if (state == platform::FacebookSessionState::Open) {
          routeBody(link, signInBody("facebook", {{"access_token", facebook_->accessToken()}}), completion);
        } else if (state == platform::FacebookSessionState::Closed ||
                   state == platform::FacebookSessionState::ClosedLoginFailed) {
          facebook_->closeAndClearTokenInformation();
        }
        if (!error) return;
        if (error->shouldNotifyUser) {
          showFacebookErrorAlertWithMessage(error->userMessage);
        } else if (error->category == platform::FacebookErrorCategory::AuthenticationReopenSession) {
          showFacebookErrorAlertWithMessage("Your current session is no longer valid. Please log in again.");
        } else if (error->category == platform::FacebookErrorCategory::UserCancelled) {
          KT_LOG("User Cancelled");
        }
        facebook_->closeAndClearTokenInformation();
      });
}

void KTUserSessionManager::showFacebookErrorAlertWithMessage(const std::string& message) {
  alert(platform::localizedString("ERROR"), message, platform::localizedString("OK"));
}

void KTUserSessionManager::logoutFacebook() {
  if (facebook_) facebook_->closeAndClearTokenInformation();
}

// ---- Google

void KTUserSessionManager::loginGooglePlusAndLinkCompletion(bool link, KTUserCompletion completion) {
  googleAuthBlock_ = std::move(completion);
  googleShouldLink_ = link;
  googleSignInPending_ = true;
  if (KTSignInSettings::nativeGooglePlusLoginClientID() && google_) {
    google_->authenticate([this](const std::string* token, const platform::Error* error) { finishedWithAuthError(token, error); });
    return;
  }
  loginGooglePlusOnTheWeb([this](const std::string* token, const platform::Error* error) {
    googleSignInPending_ = false;
    sendGoogleTokenToKTError(token, error);
  });
}

void KTUserSessionManager::loginGooglePlusOnTheWeb(
    std::function<void(const std::string* accessToken, const platform::Error* error)> finished) {
  platform::OAuth2Application application{KTSignInSettings::value("KTGoogleWebRedirectURL"),
                                          KTSignInSettings::value("KTGoogleWebClientID"),
                                          KTSignInSettings::value("KTGoogleWebClientSecret"),
                                          kGooglePlusLoginScope,
                                          KTSignInSettings::value("KTGoogleAuthorizationURL"),
                                          KTSignInSettings::value("KTGoogleTokenURL")};
  auto makePage = KTSessionShell::shared().makeGoogleAuthorizationPage;
  googleWebClient_ = std::make_shared<platform::OAuth2CodeClient>(std::move(application), makePage ? makePage() : nullptr,
                                                                  platform::kGoogleWebSignInErrorDomain);
  // Only the user's closing of the view answers as "closed"; any other failure (a transport error whose
  // code happens to be the same number included) is told as a failure.
  auto failed = [finished](platform::Error error) {
    KT_LOG("Google sign-in failed: " + error.domain + " " + std::to_string(error.code));
    if (error.code == platform::kGoogleSignInWindowClosedError) error.code = platform::OAuth2CodeClient::kTokenRequestError;
    finished(nullptr, &error);
  };
  std::weak_ptr<platform::OAuth2CodeClient> weak = googleWebClient_;
  googleWebClient_->getAuthorizationCode(
      [weak, finished, failed](const std::string& code) {
        auto client = weak.lock();
        if (!client) return;
        hud(true, "HUD_LOGGING_IN");
        client->getAccessToken(
            code,
            [finished](const Value& tokenData) {
              const std::string token = tokenData.value("access_token", "");
              finished(&token, nullptr);
            },
            failed);
      },
      [finished] {
        const platform::Error closed{platform::kGoogleWebSignInErrorDomain, platform::kGoogleSignInWindowClosedError,
                                     "The user closed the sign-in view", 0, {}};
        finished(nullptr, &closed);
      },
      failed);
}

void KTUserSessionManager::finishedWithAuthError(const std::string* accessToken, const platform::Error* error) {
  // A sign-in started here is pending even when its caller passed no completion.
  if (googleSignInPending_) {
    googleSignInPending_ = false;
    sendGoogleTokenToKTError(accessToken, error);
    googleAuthBlock_ = nullptr;
    return;
  }
  Value info = error ? Value{{"error", {{"domain", error->domain}, {"code", error->code}}}} : Value();
  platform::NotificationCenter::defaultCenter().post(kGoogleShareAuthCompleteNotification, this, info);
}

void KTUserSessionManager::sendGoogleTokenToKTError(const std::string* accessToken, const platform::Error* error) {
  hud(false);
  if (error) {
    if (error->code != platform::kGoogleSignInWindowClosedError) {
      alert("Error authenticating with Google+", platform::localizedString("TRY_AGAIN"), platform::localizedString("OK"));
    }
    return;
  }
  if (!accessToken) return;
  routeBody(googleShouldLink_, signInBody("google", {{"access_token", *accessToken}}), googleAuthBlock_);
}

// ---- LinkedIn

void KTUserSessionManager::loginLinkedInAndLinkCompletion(bool link, KTUserCompletion completion) {
  auto makePage = KTSessionShell::shared().makeAuthorizationPage;
  // Without the build's LinkedIn keys the authorisation page would only ever answer with an error.
  const bool configured = !KTSignInSettings::value("KTLinkedInClientID").empty() &&
                          !KTSignInSettings::value("KTLinkedInRedirectURL").empty() &&
                          !KTSignInSettings::value("KTLinkedInAuthorizationURL").empty() && makePage;
  if (toldProviderUnavailable("LinkedIn", configured, link)) return;
  platform::LinkedInApplication application{KTSignInSettings::value("KTLinkedInRedirectURL"),
                                            KTSignInSettings::value("KTLinkedInClientID"),
                                            KTSignInSettings::value("KTLinkedInClientSecret"),
                                            "r_fullprofile",
                                            KTSignInSettings::value("KTLinkedInAuthorizationURL"),
                                            KTSignInSettings::value("KTLinkedInTokenURL")};
  linkedInClient_ = std::make_shared<platform::LinkedInOAuth2Client>(std::move(application), makePage());
  std::weak_ptr<platform::LinkedInOAuth2Client> weak = linkedInClient_;
  linkedInClient_->getAuthorizationCode(
      [this, weak, link, completion](const std::string& code) {
        auto client = weak.lock();
        if (!client) return;
        hud(true, "HUD_LOGGING_IN");
        client->getAccessToken(
            code,
            [this, link, completion](const Value& tokenData) {
              hud(false);
              routeBody(link, signInBody("linkedin", {{"access_token", tokenData.value("access_token", "")}}), completion);
            },
            [](const platform::Error& error) {
              KT_LOG("Quering accessToken failed " + error.localizedDescription);
              hud(false);
            });
      },
      [] { KT_LOG("Authorization was cancelled by user"); },
      [](const platform::Error& error) { KT_LOG("Authorization failed " + error.localizedDescription); });
}

// ---- Twitter

void KTUserSessionManager::loginTwitterAndLinkCompletion(bool link, KTUserCompletion completion) {
  if (toldProviderUnavailable("Twitter", twitter_ && !KTSignInSettings::value("KTTwitterConsumerKey").empty(), link))
    return;
  twitter_->authenticate(
      KTSignInSettings::value("KTTwitterConsumerKey"), KTSignInSettings::value("KTTwitterConsumerSecret"),
      [this, link, completion](const platform::TwitterCredentials* credentials, const platform::Error* error) {
        hud(false);
        if (credentials && !error) {
          routeBody(link,
                    signInBody("twitter", {{"oauth_token", credentials->oauthToken},
                                           {"oauth_token_secret", credentials->oauthTokenSecret}}),
                    completion);
          return;
        }
        const int code = error ? error->code : 0;
        KT_LOG("Failed to authenticate: " + std::to_string(code));
        if (code == platform::kTwitterPickerCancelledError) return;
        if (code == platform::kTwitterNoAccountsError) {
          alert(platform::localizedString("NO_TWITTER_ACCOUNTS"), platform::localizedString("CONFIGURE_TWITTER"), "OK");
        } else if (code == platform::kTwitterAccessDeniedError) {
          alert(platform::localizedString("TWITTER_ACCOUNT_DENIED"), platform::localizedString("TWITTER_ACCOUNT_DENIED_MSG"), "OK");
        } else {
          alert(platform::localizedString("AUTHENTICATION_ERROR"), platform::localizedString("TRY_AGAIN"), "OK");
        }
      });
}

}  // namespace kestroval
