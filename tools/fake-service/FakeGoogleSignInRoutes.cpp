/*
 * Plays both ends of a web sign-in that trades a code for a token, over one object in the
 * service's state. Registration fills its "clients" and the account setter its token and name; the
 * authorisation page checks a request against them and files a code under "codes", which the token
 * route checks and erases. Handlers read a local copy of that object and write only through
 * updateState. The client and the account have to be set before the page is asked for, because the
 * code takes the account's token with it then.
 */
#include "fake-service/FakeGoogleSignInRoutes.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/Text.h"

namespace fakeservice {

namespace {

using platform::Value;

constexpr const char* kStateKey = "googleSignIn";

// The sign-in's part of the service's state, an object even before anything was registered.
Value signInState(const FakeService& s) {
  Value state = s.state(kStateKey);
  // The handlers call value() on the result, which throws in nlohmann::json for anything but an
  // object, null included.
  return state.is_object() ? state : Value::object();
}

std::string escapedHTML(const std::string& text) { return platform::escapeHTMLSpecialCharacters(text); }

// Only the title is escaped here. The body goes in as markup, so callers escape each text they put
// into it.
FakeReply page(const std::string& title, const std::string& body, int status = 200) {
  FakeReply reply = FakeReply::text("<html><head><title>" + escapedHTML(title) + "</title></head><body>" + body +
                                        "</body></html>",
                                    status);
  reply.contentType = "text/html; charset=utf-8";
  return reply;
}

FakeReply errorPage(const std::string& error) {
  return page("Error", "<h1>Error: " + escapedHTML(error) + "</h1><p>The request of this application is not valid.</p>", 400);
}

// The redirect address with the answer's pairs added to its query.
std::string redirectWith(const std::string& redirect, const std::string& pairs) {
  // "/back" gets "?" before the pairs, and "/back?a=1" gets "&", so a query registered with the
  // address is kept.
  return redirect + (redirect.find('?') == std::string::npos ? "?" : "&") + pairs;
}

FakeReply authorisationPage(const FakeRequest& request, FakeService& s) {
  const Value state = signInState(s);
  const std::string clientID = request.param("client_id");
  const Value clients = state.value("clients", Value::object());
  if (request.param("response_type") != "code" || request.param("scope").empty()) return errorPage("invalid_request");
  // This check has to come before the lookup below: indexing a const value by a key it lacks is
  // undefined.
  if (clientID.empty() || !clients.contains(clientID)) return errorPage("invalid_client");
  const Value& client = clients[clientID];
  const std::string redirect = request.param("redirect_uri");
  // The whole text is compared, so even an added slash at the end is a mismatch.
  if (redirect != client.value("redirect", "")) return errorPage("redirect_uri_mismatch");
  const std::string product = client.value("product", "");
  const std::string account = state.value("accountName", "");
  // Encoded so that a "&" or "=" inside the state cannot start another pair in the redirect's
  // query.
  const std::string stateText = platform::percentEncodeUnreserved(request.param("state"));
  // A request count of 7 gives the code "gc-7".
  std::string code = "gc-" + std::to_string(s.requestCount());
  s.updateState([&](Value& all) {
    // The token is copied now: a later change of account leaves codes already handed out as they
    // are.
    all[kStateKey]["codes"][code] = {{"client", clientID}, {"redirect", redirect}, {"token", state.value("accountToken", "")}};
  });
  const std::string allow = redirectWith(redirect, "state=" + stateText + "&code=" + code);
  const std::string deny = redirectWith(redirect, "error=access_denied&state=" + stateText);
  return page("Sign in - Google Accounts",
              "<h1>" + escapedHTML(product) + "</h1><p>Signed in as " + escapedHTML(account) + "</p><p>" +
                  escapedHTML(product) +
                  " would like to know who you are on Google and see your basic profile.</p>"
                  "<p><a href=\"" + escapedHTML(allow) + "\">Allow</a></p><p><a href=\"" + escapedHTML(deny) +
                  "\">Deny</a></p>");
}

FakeReply tokenReply(const FakeRequest& request, FakeService& s) {
  auto form = request.formFields();
  // A field that was not sent reads as empty, so the checks below need no separate test for it.
  auto field = [&](const char* name) {
    auto it = form.find(name);
    return it == form.end() ? std::string() : it->second;
  };
  const Value state = signInState(s);
  const Value codes = state.value("codes", Value::object());
  const std::string code = field("code");
  const std::string clientID = field("client_id");
  const Value clients = state.value("clients", Value::object());
  if (field("grant_type") != "authorization_code") return FakeReply::json({{"error", "unsupported_grant_type"}}, 400);
  if (!clients.contains(clientID) || clients[clientID].value("secret", "") != field("client_secret"))
    return FakeReply::json({{"error", "invalid_client"}}, 401);
  // A code belongs to the client and redirect address it was made for. A refused exchange returns
  // before the erase, so the code stays usable.
  if (!codes.contains(code) || codes[code].value("client", "") != clientID ||
      codes[code].value("redirect", "") != field("redirect_uri"))
    return FakeReply::json({{"error", "invalid_grant"}}, 400);
  const std::string token = codes[code].value("token", "");
  // A code is good for one exchange.
  s.updateState([&](Value& all) { all[kStateKey]["codes"].erase(code); });
  return FakeReply::json({{"access_token", token}, {"token_type", "Bearer"}, {"expires_in", 3600}});
}

}  // namespace

void installGoogleSignInRoutes(FakeService& service) {
  service.addRoute("GET", "/o/oauth2/auth", &authorisationPage);
  service.addRoute("POST", "/o/oauth2/token", &tokenReply);
}

void addGoogleSignInClient(FakeService& service, const std::string& clientID, const std::string& clientSecret,
                           const std::string& redirectURL, const std::string& productName) {
  service.updateState([&](Value& state) {
    // Registering an id again replaces its secret, redirect address and product name together.
    state[kStateKey]["clients"][clientID] = {{"secret", clientSecret}, {"redirect", redirectURL}, {"product", productName}};
  });
}

void setGoogleSignInAccount(FakeService& service, const std::string& accessToken, const std::string& displayName) {
  // There is one account for all clients, and setting it again replaces it.
  service.updateState([&](Value& state) {
    state[kStateKey]["accountToken"] = accessToken;
    state[kStateKey]["accountName"] = displayName;
  });
}

}  // namespace fakeservice
