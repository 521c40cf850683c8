/*
 * Plays a small tweet service on state held under one key. The set-up functions write the
 * consumer, accounts and tweets there; each handler takes a copy, checks the OAuth signature
 * against it, then its parameters, and answers a page or records a post or retweet. Changes go
 * through updateState, and postedTweets and retweetedIds read back what the handlers recorded.
 * Consumer and account must be set before a request can pass the signature check.
 */
#include "fake-service/FakeTwitterRoutes.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "fake-service/FakeRequestChecks.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Text.h"

namespace fakeservice {

namespace {

using platform::Value;

constexpr const char* kTwitterStateKey = "twitter";

// The explicit array keeps "errors" a list even with one entry:
// {"errors":[{"code":32,"message":"..."}]}.
FakeReply twitterError(int code, const std::string& message, int status) {
  return FakeReply::json({{"errors", Value::array({{{"code", code}, {"message", message}}})}}, status);
}

// The "k="v"" pairs of an "OAuth ..." header, values decoded.
std::vector<std::pair<std::string, std::string>> oauthHeaderPairs(const std::string& header) {
  std::vector<std::pair<std::string, std::string>> pairs;
  // Another scheme, or no header, gives no pairs; the signature then stays empty and the request
  // is refused.
  if (header.rfind("OAuth ", 0) != 0) return pairs;
  for (auto part : platform::componentsSeparatedByString(header.substr(6), ",")) {
    part = platform::trimmingWhitespaceAndNewlines(part);
    // Only the first '=' splits, so a value that itself holds '=', such as base64 padding, stays
    // whole.
    const size_t eq = part.find('=');
    if (eq == std::string::npos) continue;
    std::string value = part.substr(eq + 1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    pairs.emplace_back(part.substr(0, eq), platform::percentDecode(value).value_or(value));
  }
  return pairs;
}

// Whether the request is signed by the known consumer and one of the known accounts (RFC 5849 3.4).
bool signedByKnownAccount(const FakeRequest& request, const Value& twitter) {
  auto oauth = oauthHeaderPairs(request.header("authorization"));
  std::string signature, consumerKey, token, method;
  std::vector<std::pair<std::string, std::string>> signedPairs;
  for (const auto& [key, value] : oauth) {
    // The signature cannot be part of the text it signs, so it is kept out of signedPairs.
    if (key == "oauth_signature") {
      signature = value;
      continue;
    }
    if (key == "oauth_consumer_key") consumerKey = value;
    if (key == "oauth_token") token = value;
    if (key == "oauth_signature_method") method = value;
    // Only the protocol's own fields are signed; a "realm" in the header is left out, as the RFC
    // asks.
    if (key.rfind("oauth_", 0) == 0) signedPairs.emplace_back(key, value);
  }
  if (signature.empty() || method != "HMAC-SHA1") return false;
  // The empty key is refused first: an unset consumer reads as empty too, and the two would match.
  if (consumerKey.empty() || consumerKey != twitter.value("consumerKey", std::string())) return false;
  const Value accounts = twitter.value("accounts", Value::object());
  // The copy is const, and operator[] on a const json object needs the key to exist, so contains
  // must come first.
  if (!accounts.contains(token) || !accounts[token].is_string()) return false;
  for (const auto& [key, value] : request.params) signedPairs.emplace_back(key, value);
  if (request.header("content-type").find("application/x-www-form-urlencoded") != std::string::npos) {
    for (const auto& [key, value] : request.formFields())
      if (!key.empty()) signedPairs.emplace_back(key, value);
  }
  std::vector<std::pair<std::string, std::string>> encoded;
  for (const auto& [key, value] : signedPairs)
    encoded.emplace_back(platform::percentEncodeUnreserved(key), platform::percentEncodeUnreserved(value));
  // Sorting follows the encoding, since the order is defined on encoded text: by name, then by
  // value. A name sent twice with 2 and 1 gives a=1&a=2.
  std::sort(encoded.begin(), encoded.end());
  std::string parameters;
  for (const auto& [key, value] : encoded) parameters += (parameters.empty() ? "" : "&") + key + "=" + value;
  std::string host = request.header("host");
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
  // Parameters are encoded a second time here: a q of "#tag" is %23tag in the parameter string and
  // %2523tag in the base. The host is in lower case and keeps any port its header carries.
  const std::string base = request.method + "&" + platform::percentEncodeUnreserved("http://" + host + request.path) +
                           "&" + platform::percentEncodeUnreserved(parameters);
  // The '&' joins the two secrets even when one is empty.
  const std::string key = platform::percentEncodeUnreserved(twitter.value("consumerSecret", std::string())) + "&" +
                          platform::percentEncodeUnreserved(accounts[token].get<std::string>());
  return platform::base64Encode(platform::hmacSHA1(key, base)) == signature;
}

std::string oauthTokenOf(const FakeRequest& request) {
  for (const auto& [key, value] : oauthHeaderPairs(request.header("authorization")))
    if (key == "oauth_token") return value;
  return "";
}

// The whole text must be an unsigned 64-bit number. "", "-1" and "12x" give none, and so does
// 18446744073709551616, one past the largest.
std::optional<uint64_t> twitterId(const std::string& text) {
  uint64_t id = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return id;
}

// A tweet without an integer id counts as 0, so it sorts last and no max_id cuts it off.
uint64_t idOf(const Value& tweet) {
  auto it = tweet.find("id");
  return it != tweet.end() && it->is_number_integer() ? it->get<uint64_t>() : 0;
}

// A page's numbers that are not numbers: the name of the first, or none.
std::optional<std::string> badPageParameter(const FakeRequest& request) {
  // A parameter that is present but empty is bad as well; an absent one is fine.
  for (const char* name : {"count", "max_id"})
    if (request.hasParam(name) && !twitterId(request.param(name))) return std::string(name);
  return std::nullopt;
}

// The page of a timeline: at most "count" tweets (15 without), none newer than "max_id".
Value timelinePage(const FakeRequest& request, const Value& twitter, const std::string& name) {
  Value page = Value::array();
  const Value timelines = twitter.value("timelines", Value::object());
  // An unknown timeline is an empty page, not an error.
  if (!timelines.contains(name)) return page;
  size_t count = 15;
  // A count of 0 passes the parameter check and falls back to 15 here.
  if (auto wanted = twitterId(request.param("count")); wanted && *wanted > 0) count = static_cast<size_t>(*wanted);
  std::optional<uint64_t> maxId;
  if (request.hasParam("max_id")) maxId = twitterId(request.param("max_id"));
  for (const auto& tweet : timelines[name]) {
    if (page.size() >= count) break;
    // Skipped tweets do not use up the count, and max_id itself is included: ids 50, 40, 30, 20
    // with max_id 40 and count 2 give 40 and 30. This holds only while the list is newest first.
    if (maxId && idOf(tweet) > *maxId) continue;
    page.push_back(tweet);
  }
  return page;
}

}  // namespace

void installTwitterRoutes(FakeService& service) {
  service.addRoute("GET", "/1.1/search/tweets.json", [](const FakeRequest& request, FakeService& s) {
    const Value twitter = s.state(kTwitterStateKey);
    if (!signedByKnownAccount(request, twitter)) return twitterError(32, "Could not authenticate you.", 401);
    if (auto name = badPageParameter(request)) return twitterError(44, *name + " parameter is invalid.", 400);
    // Nothing is searched: the query text must equal the name of a stored timeline.
    Value statuses = timelinePage(request, twitter, request.param("q"));
    return FakeReply::json({{"statuses", statuses},
                            {"search_metadata", {{"count", statuses.size()}, {"query", request.param("q")}}}});
  });
  service.addRoute("GET", "/1.1/statuses/user_timeline.json", [](const FakeRequest& request, FakeService& s) {
    const Value twitter = s.state(kTwitterStateKey);
    if (!signedByKnownAccount(request, twitter)) return twitterError(32, "Could not authenticate you.", 401);
    if (auto name = badPageParameter(request)) return twitterError(44, *name + " parameter is invalid.", 400);
    return FakeReply::json(timelinePage(request, twitter, request.param("screen_name")));
  });
  service.addRoute("POST", "/1\\.1/statuses/update\\.json", [](const FakeRequest& request, FakeService& s) {
    const Value twitter = s.state(kTwitterStateKey);
    if (!signedByKnownAccount(request, twitter)) return twitterError(32, "Could not authenticate you.", 401);
    const std::string status = request.formField("status");
    if (status.empty()) return twitterError(170, "Missing required parameter: status.", 400);
    // The bound is in bytes, so a character outside ASCII counts more than once.
    if (status.size() > kMaxTextBytes) return twitterError(186, "Status is over the length it may have.", 403);
    const std::string token = oauthTokenOf(request);
    int64_t id = 0;
    s.updateState([&](Value& state) {
      Value& posted = state[kTwitterStateKey]["posted"][token];
      if (!posted.is_array()) posted = Value::array();
      posted.push_back(status);
      // The id comes from the list's length after the append: an account's first post gets
      // 9000001, its second 9000002. The text is not added to any timeline.
      id = int64_t(9000000 + posted.size());
    });
    return FakeReply::json({{"id", id}, {"id_str", std::to_string(id)}, {"text", status}});
  });
  service.addRoute("POST", "/1\\.1/statuses/retweet/([0-9]+)\\.json", [](const FakeRequest& request, FakeService& s) {
    const Value twitter = s.state(kTwitterStateKey);
    if (!signedByKnownAccount(request, twitter)) return twitterError(32, "Could not authenticate you.", 401);
    auto id = twitterId(request.captures.at(0));
    // The route lets only digits through, so what fails here is a number too large for 64 bits.
    if (!id) return twitterError(44, "id parameter is invalid.", 400);
    Value original;
    const Value timelines = twitter.value("timelines", Value::object());
    for (const auto& [name, tweets] : timelines.items()) {
      for (const auto& tweet : tweets) {
        // Every timeline is looked through; if several hold the id, the last match is the one
        // returned.
        if (id && idOf(tweet) == *id) original = tweet;
      }
    }
    if (original.is_null()) return twitterError(144, "No status found with that ID.", 404);
    const std::string token = oauthTokenOf(request);
    bool already = false;
    // The look-up and the append share one update and read the current state, as the copy taken
    // above may be out of date.
    s.updateState([&](Value& state) {
      Value& done = state[kTwitterStateKey]["retweeted"][token];
      if (!done.is_array()) done = Value::array();
      already = std::find(done.begin(), done.end(), Value(*id)) != done.end();
      if (!already) done.push_back(*id);
    });
    if (already) return twitterError(327, "You have already retweeted this Tweet.", 403);
    // The retweet's own id is made up as the original's plus one: retweeting 500 answers 501.
    return FakeReply::json({{"id", *id + 1}, {"id_str", std::to_string(*id + 1)}, {"retweeted_status", original}});
  });
}

void setTwitterConsumer(FakeService& service, const std::string& key, const std::string& secret) {
  service.updateState([&](Value& state) {
    state[kTwitterStateKey]["consumerKey"] = key;
    state[kTwitterStateKey]["consumerSecret"] = secret;
  });
}

// Adding a known token again replaces its secret.
void addTwitterAccount(FakeService& service, const std::string& token, const std::string& secret) {
  service.updateState([&](Value& state) { state[kTwitterStateKey]["accounts"][token] = secret; });
}

void addTweets(FakeService& service, const std::string& timeline, const Value& tweets) {
  service.updateState([&](Value& state) {
    Value& list = state[kTwitterStateKey]["timelines"][timeline];
    if (!list.is_array()) list = Value::array();
    for (const auto& tweet : tweets) list.push_back(tweet);
    // Sorting the whole list after each addition lets callers add in any order: 30, 10 and then 20
    // gives 30, 20, 10. Tweets with equal ids are all kept, earlier additions first.
    std::stable_sort(list.begin(), list.end(), [](const Value& a, const Value& b) { return idOf(a) > idOf(b); });
  });
}

std::vector<std::string> postedTweets(const FakeService& service, const std::string& token) {
  const Value twitter = service.state(kTwitterStateKey);
  std::vector<std::string> texts;
  // Each level is checked before it is read, so a token that has posted nothing gives an empty
  // list.
  if (!twitter.is_object() || !twitter.contains("posted") || !twitter["posted"].contains(token)) return texts;
  for (const auto& text : twitter["posted"][token]) {
    if (text.is_string()) texts.push_back(text.get<std::string>());
  }
  return texts;
}

// The ids come back as JSON numbers, and a token without retweets gives an empty array rather than
// null.
Value retweetedIds(const FakeService& service, const std::string& token) {
  const Value twitter = service.state(kTwitterStateKey);
  if (!twitter.is_object() || !twitter.contains("retweeted") || !twitter["retweeted"].contains(token)) return Value::array();
  return twitter["retweeted"][token];
}

}  // namespace fakeservice
