/*
 * Runs a code sign-in in two steps that the caller chains. getAuthorizationCode loads the sign-in
 * page and checks each address it is handed until one is the redirect, whose query holds the code
 * or an error. getAccessToken then posts that code for a token. Both steps take their settings
 * from application_ and must send the same redirect address. The first answers from the page's
 * callbacks, the second on the main queue after a background request.
 */
#include "platform/social/LinkedInOAuth2Client.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/Digest.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLConnection.h"

namespace platform {

namespace {

// Query pairs of an address, decoded ("+" is a space in a query).
Value queryPairs(const std::string& url) {
  Value pairs = Value::object();
  URL parsed(url);
  std::string query = parsed.query();
  size_t start = 0;
  // An empty query makes one pass with an empty part and adds nothing, since start then moves past
  // the end.
  while (start <= query.size()) {
    size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    std::string part = query.substr(start, end - start);
    size_t eq = part.find('=');
    std::string key = part.substr(0, eq);
    std::string value = eq == std::string::npos ? "" : part.substr(eq + 1);
    // Plus signs become spaces before the escapes are decoded, so "a+b%2Bc" gives "a b+c". Text
    // that cannot be decoded is kept as it came, and a repeated name keeps its last value.
    for (auto& c : value) if (c == '+') c = ' ';
    if (!key.empty()) pairs[percentDecode(key).value_or(key)] = percentDecode(value).value_or(value);
    start = end + 1;
  }
  return pairs;
}

// A bare prefix match is not enough: with the redirect "app:done", "app:done?code=1" matches and
// "app:donement" does not. A redirect ending in "/" matches everything below it, and an empty one
// matches nothing.
bool isRedirect(const std::string& url, const std::string& redirect) {
  return !redirect.empty() && url.compare(0, redirect.size(), redirect) == 0 &&
         (url.size() == redirect.size() || url[redirect.size()] == '?' || url[redirect.size()] == '#' ||
          redirect.back() == '/');
}

Error linkedInError(int code, std::string text) { return Error{kLinkedInErrorDomain, code, std::move(text), 0, {}}; }

}  // namespace

LinkedInOAuth2Client::LinkedInOAuth2Client(LinkedInApplication application, std::shared_ptr<AuthorizationPage> page)
    : application_(std::move(application)), page_(std::move(page)) {}

std::string LinkedInOAuth2Client::authorizationAddress() const {
  return application_.authorizationURL + "?response_type=code&client_id=" + percentEncodeUnreserved(application_.clientID) +
         "&scope=" + percentEncodeUnreserved(application_.grantedAccess) + "&state=" + percentEncodeUnreserved(state_) +
         "&redirect_uri=" + percentEncodeUnreserved(application_.redirectURL);
}

void LinkedInOAuth2Client::getAuthorizationCode(std::function<void(const std::string&)> success,
                                                std::function<void()> cancel, std::function<void(const Error&)> failure) {
  // A fresh state per attempt: a redirect that does not carry it was not started here.
  state_ = hexString(randomBytes(16));
  if (!page_) {
    if (failure) failure(linkedInError(1, "No authorisation page"));
    return;
  }
  std::weak_ptr<LinkedInOAuth2Client> weak = weak_from_this();
  // The callback compares with its own copy, because another attempt would replace state_ while
  // this page is still open.
  const std::string expected = state_;
  // The callback holds the client weakly, so an open page does not keep it alive. It answers true
  // for an address that is not the redirect and false once it has handled the redirect.
  page_->load(
      authorizationAddress(),
      [weak, expected, success, cancel, failure](const std::string& url) {
        auto self = weak.lock();
        if (!self || !isRedirect(url, self->application_.redirectURL)) return true;
        self->page_->close();
        Value pairs = queryPairs(url);
        if (pairs.contains("error")) {
          if (pairs["error"] == "user_cancelled_login" || pairs["error"] == "user_cancelled_authorize" ||
              pairs["error"] == "access_denied") {
            if (cancel) cancel();
          } else if (failure) {
            failure(linkedInError(2, pairs["error"].get<std::string>()));
          }
        } else if (!pairs.contains("state") || pairs["state"] != expected) {
          if (failure) failure(linkedInError(3, "The redirect's state does not match this sign-in"));
        } else if (!pairs.contains("code") || pairs["code"].get<std::string>().empty()) {
          if (failure) failure(linkedInError(4, "The redirect carries no code"));
        } else if (success) {
          success(pairs["code"].get<std::string>());
        }
        return false;
      },
      [cancel] {
        if (cancel) cancel();
      });
}

void LinkedInOAuth2Client::getAccessToken(const std::string& code, std::function<void(const Value&)> success,
                                          std::function<void(const Error&)> failure) {
  URLRequest request(application_.tokenURL, 30);
  request.setHTTPMethod("POST");
  request.setValueForHTTPHeaderField("application/x-www-form-urlencoded", "Content-Type");
  request.setValueForHTTPHeaderField("application/json", "Accept");
  request.setHTTPBody("grant_type=authorization_code&code=" + percentEncodeUnreserved(code) +
                      "&redirect_uri=" + percentEncodeUnreserved(application_.redirectURL) +
                      "&client_id=" + percentEncodeUnreserved(application_.clientID) +
                      "&client_secret=" + percentEncodeUnreserved(application_.clientSecret));
  // The request blocks its thread, so it runs off the main queue. The block copies the request and
  // handlers and does not use the client, which may be gone by the time the reply comes.
  dispatchGlobal([request, success, failure] {
    URLResponse response;
    Error error;
    std::optional<std::string> body = URLConnection::sendSynchronousRequest(request, &response, &error);
    // Stays null unless the reply holds a usable token; the main-queue block below picks success
    // or failure by whether this is an object. With no body at all, the error is the one the
    // connection filled in.
    Value tokenData;
    if (body && response.statusCode >= 200 && response.statusCode <= 299) {
      tokenData = parseJSON(*body).value_or(Value());
      if (!tokenData.is_object() || !tokenData.contains("access_token") ||
          !tokenData["access_token"].is_string()) {
        error = linkedInError(5, "The token reply carries no access token");
        tokenData = Value();
      }
    } else if (body) {
      error = Error{kLinkedInErrorDomain, 6, "Token request failed", response.statusCode, *body};
    }
    dispatchMain([tokenData, error, success, failure] {
      if (tokenData.is_object()) {
        if (success) success(tokenData);
      } else if (failure) {
        failure(error);
      }
    });
  });
}

}  // namespace platform
