#include "platform/social/OAuth2CodeClient.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/foundation/Digest.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URLConnection.h"
#include "platform/social/OAuth2Redirect.h"
#include "platform/social/OAuth2TokenReply.h"

namespace platform {

OAuth2CodeClient::OAuth2CodeClient(OAuth2Application application, std::shared_ptr<AuthorizationPage> page,
                                   std::string errorDomain, std::vector<std::string> cancelErrors)
    : application_(std::move(application)),
      page_(std::move(page)),
      errorDomain_(std::move(errorDomain)),
      cancelErrors_(std::move(cancelErrors)) {}

Error OAuth2CodeClient::error(int code, std::string text) const { return Error{errorDomain_, code, std::move(text), 0, {}}; }

std::string OAuth2CodeClient::authorizationAddress() const {
  const std::string& base = application_.authorizationURL;
  return base + (base.find('?') == std::string::npos ? "?" : "&") +
         "response_type=code&client_id=" + percentEncodeUnreserved(application_.clientID) +
         "&scope=" + percentEncodeUnreserved(application_.scope) + "&state=" + percentEncodeUnreserved(state_) +
         "&redirect_uri=" + percentEncodeUnreserved(application_.redirectURL);
}

void OAuth2CodeClient::getAuthorizationCode(std::function<void(const std::string&)> success, std::function<void()> cancel,
                                            std::function<void(const Error&)> failure) {
  // A fresh state per attempt: a redirect that does not carry it was not started here.
  state_ = hexString(randomBytes(16));
  if (!page_) {
    if (failure) failure(error(kNoPageError, "No authorisation page"));
    return;
  }
  if (application_.clientID.empty() || application_.redirectURL.empty() || application_.authorizationURL.empty()) {
    if (failure) failure(error(kNotConfiguredError, "The sign-in is not configured"));
    return;
  }
  std::weak_ptr<OAuth2CodeClient> weak = weak_from_this();
  const std::string expected = state_;
  page_->load(
      authorizationAddress(),
      [weak, expected, success, cancel, failure](const std::string& url) {
        auto self = weak.lock();
        if (!self || !OAuth2Redirect::isRedirect(url, self->application_.redirectURL)) return true;
        // Whatever it carries, the redirect ends the page: it is never loaded. What it carries is told
        // once the page is gone.
        using Kind = OAuth2RedirectAnswer::Kind;
        const OAuth2RedirectAnswer answer = OAuth2Redirect::read(url, expected);
        std::function<void()> tell;
        switch (answer.kind) {
          case Kind::Code:
            tell = [success, code = answer.code] {
              if (success) success(code);
            };
            break;
          case Kind::ProviderError:
            if (std::find(self->cancelErrors_.begin(), self->cancelErrors_.end(), answer.error) != self->cancelErrors_.end()) {
              tell = cancel;
            } else {
              tell = [failure, error = self->error(kProviderError, answer.error)] {
                if (failure) failure(error);
              };
            }
            break;
          case Kind::WrongState:
            tell = [failure, error = self->error(kWrongStateError, "The redirect's state does not match this sign-in")] {
              if (failure) failure(error);
            };
            break;
          case Kind::NoCode:
            tell = [failure, error = self->error(kNoCodeError, "The redirect carries no code")] {
              if (failure) failure(error);
            };
            break;
        }
        self->page_->close([tell] {
          if (tell) tell();
        });
        return false;
      },
      [cancel] {
        if (cancel) cancel();
      });
}

void OAuth2CodeClient::getAccessToken(const std::string& code, std::function<void(const Value&)> success,
                                      std::function<void(const Error&)> failure) {
  URLRequest request(application_.tokenURL, 30);
  request.setHTTPMethod("POST");
  request.setValueForHTTPHeaderField("application/x-www-form-urlencoded", "Content-Type");
  request.setValueForHTTPHeaderField("application/json", "Accept");
  request.setHTTPBody("grant_type=authorization_code&code=" + percentEncodeUnreserved(code) +
                      "&redirect_uri=" + percentEncodeUnreserved(application_.redirectURL) +
                      "&client_id=" + percentEncodeUnreserved(application_.clientID) +
                      "&client_secret=" + percentEncodeUnreserved(application_.clientSecret));
  const Error noToken = error(kNoTokenError, "The token reply carries no access token");
  const Error refused = error(kTokenRequestError, "Token request failed");
  dispatchGlobal([request, success, failure, noToken, refused] {
    URLResponse response;
    Error failed;
    std::optional<std::string> body = URLConnection::sendSynchronousRequest(request, &response, &failed);
    std::optional<Value> tokenData;
    if (body && response.statusCode >= 200 && response.statusCode <= 299) {
      tokenData = OAuth2TokenReply::read(*body);
      if (!tokenData) failed = noToken;
    } else if (body) {
      failed = refused;
      failed.statusCode = response.statusCode;
      failed.recoverySuggestion = *body;
    }
    dispatchMain([tokenData, failed, success, failure] {
      if (tokenData) {
        if (success) success(*tokenData);
      } else if (failure) {
        failure(failed);
      }
    });
  });
}

}  // namespace platform
