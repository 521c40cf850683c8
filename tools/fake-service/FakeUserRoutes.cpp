#include "fake-service/FakeUserRoutes.h"

#include "fake-service/FakeAccountStore.h"
#include "fake-service/FakeEventConnections.h"
#include "fake-service/FakeHeldBytes.h"
#include "fake-service/FakePasswords.h"
#include "fake-service/FakeRequestChecks.h"
#include "fake-service/FakeSessions.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Digest.h"

namespace fakeservice {

namespace {

using platform::Value;

FakeReply expiredSession() { return FakeReply::json({{"code", 3}, {"data", Value::object()}}, 401); }

// A person as a connection record names them: by their record among a guide's attendees when one lists
// them, else by made-up names that show their id.
Value knownPerson(const Value& state, const std::string& userID) {
  const Value attendees = state.value("attendees", Value::object());
  if (attendees.is_object()) {
    for (const auto& [guide, list] : attendees.items()) {
      if (!list.is_array()) continue;
      for (const Value& entry : list) {
        const Value usr = entry.value("record", Value::object()).value("usr", Value::object());
        if (usr.is_object() && usr.value("uid", "") == userID) {
          return {{"user_id", userID}, {"firstName", usr.value("f", "")}, {"lastName", usr.value("l", "")}};
        }
      }
    }
  }
  return {{"user_id", userID}, {"firstName", "First " + userID}, {"lastName", "Last " + userID}};
}
FakeReply failure(int status, int code, Value data = Value::object()) {
  return FakeReply::json({{"code", code}, {"data", std::move(data)}}, status);
}

FakeReply refusal(int status, int code, const std::string& message) {
  return FakeReply::json({{"code", code}, {"message", message}, {"data", Value::object()}}, status);
}

FakeReply badParameter(const std::string& name) {
  return refusal(400, 1, "The parameter \"" + name + "\" is not a number the service takes.");
}

FakeReply overlong(const std::string& name, std::size_t bound) { return refusal(400, 1, overlongMessage(name, bound)); }

// A change the accounts' store could not keep and still read back.
FakeReply storeFull() { return refusal(507, 12, "The service cannot keep any more accounts or sessions: its store is full."); }

// New accounts, and every other change that makes the store larger (a linked account, a longer profile, a
// card), from anyone on the machine, are made at most kSignUpBurst at once and then kSignUpsPerMinute a
// minute in all (on the platform's clock): no one fills the store, or the memory, faster than that. True
// when one more may be made now, which it then counts.
bool growthAllowed(FakeService& s) {
  const double now = platform::Clock::currentTime();
  bool allowed = false;
  s.updateState([&](Value& state) {
    Value& allowance = state["signUpAllowance"];
    double level = kSignUpBurst;
    if (allowance.is_object()) {
      const double since = allowance.value("at", now);
      // A clock set back counts as no time passed.
      level = std::min<double>(kSignUpBurst, allowance.value("level", 0.0) + std::max(0.0, now - since) * kSignUpsPerMinute / 60.0);
    }
    allowed = level >= 1;
    if (allowed) level -= 1;
    allowance = {{"level", level}, {"at", now}};
  });
  return allowed;
}

FakeReply tooFast(const std::string& message) {
  FakeReply reply = refusal(429, 13, message);
  reply.headers["Retry-After"] = std::to_string(60 / kSignUpsPerMinute);
  return reply;
}

FakeReply tooManySignUps() { return tooFast("Too many new accounts are being made on this service: please try again in a minute."); }
FakeReply tooManyChanges() { return tooFast("Too many changes are being made on this service: please try again in a minute."); }

// Whether a record would take more room in the store after a change than before it.
bool grows(const Value& before, const Value& after) {
  auto size = [](const Value& value) { return value.dump(-1, ' ', false, Value::error_handler_t::replace).size(); };
  return size(after) > size(before);
}

// The query's finite number `name` into `number` (left as it is when the query has none); false when it has
// one that is no such number.
bool numberParam(const FakeRequest& request, const std::string& name, double& number) {
  if (!request.hasParam(name)) return true;
  auto parsed = finiteNumber(request.param(name));
  if (parsed) number = *parsed;
  return parsed.has_value();
}

bool validToken(FakeService& s, const std::string& token) {
  if (!s.isValidSessionToken(token)) return false;
  Value revoked = s.state("revokedTokens");
  return !revoked.is_array() || std::find(revoked.begin(), revoked.end(), Value(token)) == revoked.end();
}

// The sync API's clock: the platform's, so that under a test's manual clock the service's stamps keep
// the devices' time, as a real service's clock does, and a device never sees them lie in its future.
int64_t syncClockMillis() { return static_cast<int64_t>(std::llround(platform::Clock::currentTime() * 1000)); }

int64_t nowMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The next server stamp: strictly increasing, so that "since" never misses a change made in the same
// millisecond as a read.
int64_t nextStamp(Value& state, int64_t wanted) {
  int64_t last = state.value("serverClock", int64_t{0});
  int64_t stamp = std::max(wanted, last + 1);
  state["serverClock"] = stamp;
  return stamp;
}

// An integer of a record as the service compares it: one that is not an integer, or lies past int64's range,
// counts as 0 (a cast of such a number would be undefined).
int64_t integerOf(const Value& record, const char* key) {
  if (!record.is_object()) return 0;
  auto it = record.find(key);
  if (it == record.end()) return 0;
  if (it->is_number_integer()) return it->get<int64_t>();
  if (it->is_number_float()) {
    const double number = it->get<double>();
    return std::isfinite(number) && std::fabs(number) < 9.2e18 ? static_cast<int64_t>(number) : 0;
  }
  return 0;
}

int64_t edited(const Value& record) { return integerOf(record, "edited"); }

// Keeps the incoming part when it is newer; true when something changed.
bool mergePart(Value& stored, const Value& incoming) {
  if (!incoming.is_object()) return false;
  if (stored.is_object() && edited(incoming) <= edited(stored)) return false;
  stored = incoming;
  return true;
}

bool mergeTodoList(Value& stored, const Value& incoming) {
  if (!stored.is_object()) stored = Value{{"todo_list_id", incoming["todo_list_id"]}, {"edited", 0}};
  bool changed = false;
  Value top = incoming;
  top.erase("detail");
  top.erase("todos");
  Value storedTop = stored;
  storedTop.erase("detail");
  storedTop.erase("todos");
  if (mergePart(storedTop, top)) {
    for (auto& [k, v] : storedTop.items()) stored[k] = v;
    changed = true;
  }
  if (incoming.contains("detail")) {
    Value& detail = stored["detail"];
    changed |= mergePart(detail, incoming["detail"]);
  }
  if (incoming.contains("todos") && incoming["todos"].is_array()) {
    Value& todos = stored["todos"];
    if (!todos.is_array()) todos = Value::array();
    // Items by id, so that a large list merges in one pass.
    std::unordered_map<std::string, size_t> positions;
    for (size_t i = 0; i < todos.size(); ++i) positions.emplace(todos[i].value("id", ""), i);
    for (const Value& item : incoming["todos"]) {
      // An element that is not an item, or an item without a text id, is not stored.
      if (!item.is_object() || !item.contains("id") || !item["id"].is_string()) continue;
      const std::string id = item["id"].get<std::string>();
      auto [at, added] = positions.emplace(id, todos.size());
      if (added) todos.push_back(Value{{"id", id}, {"edited", 0}});
      Value* same = &todos[at->second];
      Value itemTop = item;
      itemTop.erase("rank");
      itemTop.erase("content");
      Value storedItemTop = *same;
      storedItemTop.erase("rank");
      storedItemTop.erase("content");
      if (mergePart(storedItemTop, itemTop)) {
        for (auto& [k, v] : storedItemTop.items()) (*same)[k] = v;
        changed = true;
      }
      for (const char* part : {"rank", "content"}) {
        if (item.contains(part)) changed |= mergePart((*same)[part], item[part]);
      }
    }
  }
  return changed;
}

// The service's answer to a my-schedule item that asks for a seat (status -1) or gives one back (-2) on an
// event with a seat limit ("limitedEvents"): a seat (1) while any is free, else a waitlist place (2) when the
// event keeps a waitlist, else full (4); a seat given back frees it and hides the item. The answer is a
// change of the service's own, newer than the item, so the device takes it on its next download.
void decideSeat(Value& state, Value& record, int64_t now) {
  if (!record.contains("event_id") || !state.contains("limitedEvents")) return;
  const std::string id = record["event_id"].dump();
  Value& limited = state["limitedEvents"];
  if (!limited.contains(id)) return;
  Value& event = limited[id];
  const int64_t status = integerOf(record, "status");
  const int64_t registered = event.value("registered_users", int64_t{0});
  const int64_t capacity = event.value("max_capacity", int64_t{-1});
  if (status == -1) {
    if (capacity < 0 || registered < capacity) {
      record["status"] = 1;
      event["registered_users"] = registered + 1;
    } else {
      record["status"] = event.value("waitlist", false) ? 2 : 4;
    }
  } else if (status == -2) {
    if (integerOf(record, "decided") == 1 && registered > 0) event["registered_users"] = registered - 1;
    record["hidden"] = true;
    record["status"] = 0;
  } else {
    return;
  }
  record["decided"] = record["status"];
  record["edited"] = std::max(edited(record) + 1, now);
}

void installSyncCollection(FakeService& service, const std::string& name, const std::string& key) {
  const std::string path = "/ua/v2/" + name + "/";
  service.addRoute("GET", path, [name](const FakeRequest& request, FakeService& s) {
    if (!validToken(s, request.header("Authorization"))) return expiredSession();
    // Changes after the server stamp "since" (all of them without one).
    int64_t since = 0;
    if (request.hasParam("since")) {
      auto parsed = integerWithin(request.param("since"), std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
      if (!parsed) return badParameter("since");
      since = *parsed;
    }
    Value objects = Value::array();
    int64_t timestamp = 0;
    s.updateState([&](Value& state) {
      Value& collection = state["sync"][name];
      for (auto& [k, entry] : collection.items()) {
        if (entry["stamp"].get<int64_t>() > since) objects.push_back(entry["record"]);
      }
      timestamp = state.value("serverClock", int64_t{0});
    });
    return FakeReply::json({{"objects", objects}, {"meta", {{"timestamp", timestamp}, {"limit", 0}}}});
  });
  service.addRoute("PATCH", path, [name, key](const FakeRequest& request, FakeService& s) {
    if (!validToken(s, request.header("Authorization"))) return expiredSession();
    Value body = request.json();
    if (!body.is_object() || !body.contains("objects") || !body["objects"].is_array()) return failure(400, 1);
    if (auto field = overlongText(body["objects"], kMaxTextBytes, "objects")) return overlong(*field, kMaxTextBytes);
    const int64_t now = syncClockMillis();
    s.updateState([&](Value& state) {
      Value& collection = state["sync"][name];
      for (const Value& incoming : body["objects"]) {
        if (!incoming.is_object() || !incoming.contains(key) || incoming[key].is_null()) continue;
        const std::string id = incoming[key].is_string() ? incoming[key].get<std::string>() : incoming[key].dump();
        Value& entry = collection[id];
        bool changed = key == "todo_list_id" ? mergeTodoList(entry["record"], incoming) : mergePart(entry["record"], incoming);
        if (changed && name == "tolvanescheduleitems") decideSeat(state, entry["record"], now);
        if (changed || !entry.contains("stamp")) entry["stamp"] = nextStamp(state, now);
      }
    });
    return FakeReply::json({{"meta", {{"timestamp", s.state("serverClock")}}}});
  });
}

std::string boundaryOf(const FakeRequest& request) {
  std::string type = request.header("Content-Type");
  size_t at = type.find("boundary=");
  if (at == std::string::npos) return {};
  std::string boundary = type.substr(at + 9);
  if (!boundary.empty() && boundary.front() == '"') boundary = boundary.substr(1, boundary.find('"', 1) - 1);
  return boundary;
}

// Form fields of either encoding.
std::multimap<std::string, std::string> fields(const FakeRequest& request) {
  if (request.header("Content-Type").find("multipart/") != std::string::npos) return multipartFields(request);
  return request.formFields();
}

std::string field(const std::multimap<std::string, std::string>& all, const std::string& name) {
  auto it = all.find(name);
  return it == all.end() ? std::string() : it->second;
}

// The account of a valid token, or null.
Value accountOf(FakeService& s, const std::string& token) {
  if (!validToken(s, token)) return Value();
  Value sessions = s.state("sessionAccounts");
  if (!sessions.is_object() || !sessions.contains(token)) return Value();
  Value accounts = s.state("accounts");
  std::string email = sessions[token];
  return accounts.is_object() && accounts.contains(email) ? accounts[email] : Value();
}

// A new session of the account `key`, made with `alongside` (a new account's records) in one change that the
// store can keep, or none of it. A session of an account the store holds already needs no check: the store
// keeps room for each account's sessions, and past their bound the oldest gives way.
FakeReply signIn(FakeService& s, const std::string& key, const std::function<void(Value& state)>& alongside = {}) {
  const std::string token = newSessionToken();
  Value user;
  std::vector<std::string> ended;
  auto open = [&](Value& state) {
    if (alongside) alongside(state);
    ended = startSession(state, token, key);
    Value& accounts = state["accounts"];
    if (auto account = accounts.find(key); account != accounts.end() && account->is_object()) user = account->value("user", Value());
  };
  if (alongside) {
    if (!FakeAccountStore::changeWithinCap(s, open)) return storeFull();
  } else {
    s.updateState(open);
  }
  for (const auto& gone : ended) s.removeSessionToken(gone);
  s.addSessionToken(token);
  return FakeReply::json({{"data", {{"ktst", token}, {"user", user}}}});
}

// The e-mail key of the account a valid token signed in, or "".
std::string accountKeyOf(FakeService& s, const std::string& token) {
  if (!validToken(s, token)) return "";
  Value sessions = s.state("sessionAccounts");
  if (!sessions.is_object() || !sessions.contains(token) || !sessions[token].is_string()) return "";
  std::string key = sessions[token];
  Value accounts = s.state("accounts");
  return accounts.is_object() && accounts.contains(key) ? key : "";
}

// Keeps an uploaded picture and answers the address the service serves it at; none when the pictures held
// take all their room. The name is new in every run (the time tells runs apart), so a picture kept from an
// earlier run is never overwritten.
std::optional<std::string> storePicture(FakeService& s, const std::string& kind, const std::string& userID,
                                        const std::string& bytes) {
  const std::string name = kind + "-" + userID + "-" + std::to_string(s.requestCount()) + "-" + std::to_string(nowMillis()) + ".jpg";
  if (!setProfilePicture(s, name, bytes)) return std::nullopt;
  return s.baseURL() + kProfilePicturePath + name;
}

FakeReply picturesFull() {
  return refusal(507, 12, "The service cannot keep any more pictures: the ones it holds take all their room.");
}

// The text at `key` of an object a request sent, "" when it holds none there (or another kind of value).
std::string textAt(const Value& object, const char* key) {
  if (!object.is_object()) return "";
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : "";
}

// The credential text of an outside provider's credentials.
std::string providerCredential(const Value& credentials) {
  const std::string accessToken = textAt(credentials, "access_token");
  return accessToken.empty() ? textAt(credentials, "oauth_token") : accessToken;
}

// What a request would keep of an account's credentials, longer than it may be: the field's name, or none.
std::optional<std::string> overlongCredential(const Value& credentials) {
  for (const char* name : {"email", "password"})
    if (textAt(credentials, name).size() > kMaxFieldBytes) return std::string(name);
  if (providerCredential(credentials).size() > kMaxTextBytes) return std::string("credentials");
  return std::nullopt;
}

// Lets go of a picture storePicture kept for a change that did not happen.
void forgetStoredPicture(FakeService& s, const std::string& address) {
  const std::string prefix = s.baseURL() + kProfilePicturePath;
  if (address.rfind(prefix, 0) == 0) forgetProfilePicture(s, address.substr(prefix.size()));
}

// Replaces the user record of an account key; false, and nothing changed, when the store could not keep it.
bool storeUser(FakeService& s, const std::string& key, const Value& user) {
  return FakeAccountStore::changeWithinCap(s, [&](Value& state) { state["accounts"][key]["user"] = user; });
}

// The owner's profile lists the cards the service holds for them: `card` in place of the one of its id, or
// none of that id when it is removed.
void listOwnerCard(Value& user, const Value& card, bool removed) {
  Value kept = Value::array();
  for (const Value& held : user.value("cards", Value::array())) {
    if (held.value("card_id", "") != card.value("card_id", "")) kept.push_back(held);
  }
  if (!removed) kept.push_back(card);
  user["cards"] = kept;
}

void installAccountRoutes(FakeService& service) {
  service.addRoute("POST", "/ua/v1/login/", [](const FakeRequest& request, FakeService& s) {
    auto form = fields(request);
    const std::string provider = field(form, "provider");
    Value credentials = Value::parse(field(form, "credentials"), nullptr, false);
    if (!credentials.is_object()) return failure(400, 1);
    Value accounts = s.state("accounts");
    if (provider == "kestroval") {
      const std::string email = textAt(credentials, "email");
      if (!accounts.is_object() || !accounts.contains(email)) return failure(404, 4, {{"email", email}});
      if (!passwordMatches(accounts[email], textAt(credentials, "password"))) return failure(401, 1);
      return signIn(s, email);
    }
    Value tokens = s.state("providerTokens");
    std::string key = provider + ":" + providerCredential(credentials);
    if (!tokens.is_object() || !tokens.contains(key)) return failure(404, 4, {{"firstName", "New"}});
    return signIn(s, tokens[key]);
  });

  // Sign-up: an e-mail account from "credentials" {"email", "password"}, or an outside provider's account
  // from its token; names, gender and the picture as the file part "avatar".
  service.addRoute("POST", "/ua/v1/user/", [](const FakeRequest& request, FakeService& s) {
    auto form = fields(request);
    const std::string provider = field(form, "provider");
    Value credentials = Value::parse(field(form, "credentials"), nullptr, false);
    if (!credentials.is_object()) return failure(400, 1);
    if (auto name = overlongField(form, {"provider", "firstName", "lastName", "gender"}, kMaxFieldBytes))
      return overlong(*name, kMaxFieldBytes);
    if (auto name = overlongCredential(credentials))
      return overlong(*name, *name == "credentials" ? kMaxTextBytes : kMaxFieldBytes);
    Value accounts = s.state("accounts");
    std::string key;
    Value linked;
    if (provider == "kestroval") {
      key = textAt(credentials, "email");
      if (key.empty() || textAt(credentials, "password").empty()) return failure(400, 1);
      if (accounts.is_object() && accounts.contains(key)) return refusal(409, 2, "An account with this e-mail address exists.");
      linked = {{"name", key}, {"uuid", key}, {"provider", "kestroval"}, {"url", ""}};
    } else {
      const std::string credential = providerCredential(credentials);
      if (provider.empty() || credential.empty()) return failure(400, 1);
      key = provider + ":" + credential;
      Value tokens = s.state("providerTokens");
      if (tokens.is_object() && tokens.contains(key)) return refusal(409, 2, "This account exists.");
      linked = {{"name", field(form, "firstName") + " " + field(form, "lastName")}, {"uuid", provider + "-" + credential},
                {"provider", provider}, {"url", ""}};
    }
    if (!growthAllowed(s)) return tooManySignUps();
    const std::string userID = "u-" + std::to_string(s.requestCount()) + "-" + std::to_string(nowMillis() % 100000);
    Value user{{"user_id", userID}, {"firstName", field(form, "firstName")}, {"lastName", field(form, "lastName")},
               {"gender", field(form, "gender")}, {"avatar", ""}, {"cover", ""}, {"accounts", Value::array({linked})}, {"cards", Value::array()}};
    if (form.count("avatar")) {
      auto stored = storePicture(s, "avatar", userID, field(form, "avatar"));
      if (!stored) return picturesFull();
      user["avatar"] = *stored;
    }
    const std::string password = provider == "kestroval" ? textAt(credentials, "password") : "";
    const std::string credential = provider + ":" + providerCredential(credentials);
    // The account, its credential and its first session are kept together, or none of them.
    FakeReply reply = signIn(s, key, [&](Value& state) {
      state["accounts"][key] = {{"password", password}, {"user", user}};
      if (provider != "kestroval") state["providerTokens"][credential] = key;
    });
    if (reply.status != 200) forgetStoredPicture(s, user.value("avatar", ""));
    return reply;
  });

  service.addRoute("GET", kProfilePictureRoute, [](const FakeRequest& request, FakeService& s) {
    return profilePictureReply(profilePicture(s, request.captures[0]));
  });

  // The profile of the signed-in user (the token travels as the query pair "ktst"): a reply the test set
  // under "profile" as it is, else the account's user record.
  service.addRoute("GET", "/ua/v1/profile/", [](const FakeRequest& request, FakeService& s) {
    Value canned = s.state("profile");
    if (!canned.is_null()) return validToken(s, request.param("ktst")) ? FakeReply::json(canned) : expiredSession();
    Value account = accountOf(s, request.param("ktst"));
    if (account.is_null()) return expiredSession();
    return FakeReply::json({{"data", {{"user", account["user"]}}}});
  });

  service.addRoute("POST", "/ua/v1/logout/", [](const FakeRequest& request, FakeService& s) {
    const std::string token = request.param("ktst");
    // Only a session the service issued ends: a sign-out with another token, or none, keeps nothing.
    if (s.isValidSessionToken(token)) {
      s.updateState([&](Value& state) { revokeToken(state, token); });
      s.removeSessionToken(token);
    }
    return FakeReply::json({{"data", Value::object()}});
  });

  service.addRoute("POST", "/ua/v1/profile/", [](const FakeRequest& request, FakeService& s) {
    const std::string key = accountKeyOf(s, request.param("ktst"));
    if (key.empty()) return expiredSession();
    auto form = fields(request);
    if (auto name = overlongField(form, {"firstName", "lastName", "gender"}, kMaxFieldBytes)) return overlong(*name, kMaxFieldBytes);
    Value user = s.state("accounts")[key]["user"];
    const Value before = user;
    for (const char* name : {"firstName", "lastName", "gender"}) {
      if (form.count(name)) user[name] = field(form, name);
    }
    const std::string userID = user.value("user_id", "");
    for (const char* picture : {"avatar", "cover"}) {
      if (!form.count(picture) || field(form, picture).empty() || field(form, picture).rfind("http", 0) == 0) continue;
      auto stored = storePicture(s, picture, userID, field(form, picture));
      if (!stored) {
        for (const char* taken : {"avatar", "cover"})
          if (user.value(taken, "") != before.value(taken, "")) forgetStoredPicture(s, user.value(taken, ""));
        return picturesFull();
      }
      user[picture] = *stored;
    }
    const bool tooSoon = grows(before, user) && !growthAllowed(s);
    if (tooSoon || !storeUser(s, key, user)) {
      for (const char* picture : {"avatar", "cover"})
        if (user.value(picture, "") != before.value(picture, "")) forgetStoredPicture(s, user.value(picture, ""));
      return tooSoon ? tooManyChanges() : storeFull();
    }
    // A picture the profile no longer shows is let go of: however often one changes it, the service holds
    // the ones the profiles show.
    for (const char* picture : {"avatar", "cover"})
      if (user.value(picture, "") != before.value(picture, "")) forgetStoredPicture(s, before.value(picture, ""));
    return FakeReply::json({{"data", {{"user", user}}}});
  });

  service.addRoute("DELETE", "/ua/v1/profile/", [](const FakeRequest& request, FakeService& s) {
    const std::string token = request.param("ktst");
    const std::string key = accountKeyOf(s, token);
    if (key.empty()) return expiredSession();
    std::vector<std::string> ended;
    const Value user = s.state("accounts")[key].value("user", Value::object());
    s.updateState([&](Value& state) {
      state["accounts"].erase(key);
      // Every session of the account ends with it: none comes back to an account made again with its address.
      ended = endSessionsOf(state, key);
      revokeToken(state, token);
      if (state["providerTokens"].is_object()) {
        for (auto it = state["providerTokens"].begin(); it != state["providerTokens"].end();) {
          it = it.value() == key ? state["providerTokens"].erase(it) : std::next(it);
        }
      }
    });
    for (const auto& gone : ended) s.removeSessionToken(gone);
    s.removeSessionToken(token);
    // Its pictures go with it.
    for (const char* picture : {"avatar", "cover"}) forgetStoredPicture(s, user.value(picture, ""));
    return FakeReply::json({{"data", Value::object()}});
  });

  // Changing the e-mail account's password or address: the current password must match.
  service.addRoute("POST", "/ua/v1/profile/account/kt/", [](const FakeRequest& request, FakeService& s) {
    const std::string token = request.param("ktst");
    const std::string key = accountKeyOf(s, token);
    if (key.empty()) return expiredSession();
    auto form = fields(request);
    Value credentials = Value::parse(field(form, "credentials"), nullptr, false);
    Value account = s.state("accounts")[key];
    if (!credentials.is_object() || textAt(credentials, "email") != key || !hasPassword(account) ||
        !passwordMatches(account, textAt(credentials, "password"))) {
      return refusal(400, 1, "The current password is not correct.");
    }
    if (auto name = overlongField(form, {"password", "email"}, kMaxFieldBytes)) return overlong(*name, kMaxFieldBytes);
    const bool newPassword = form.count("password") > 0;
    const std::string moved = form.count("email") && field(form, "email") != key ? field(form, "email") : "";
    if (form.count("email") && field(form, "email").empty()) return failure(400, 1);
    if (!moved.empty() && s.state("accounts").contains(moved))
      return refusal(409, 2, "Another account uses this e-mail address.");
    if (moved.size() > key.size() && !growthAllowed(s)) return tooManyChanges();
    // The new password and the new address are kept together, or neither.
    std::vector<std::string> ended;
    const bool kept = FakeAccountStore::changeWithinCap(s, [&](Value& state) {
      if (newPassword) {
        // The account's other sessions end; the device that changed it proved the password and stays signed in.
        setPassword(state["accounts"][key], field(form, "password"));
        ended = endSessionsOf(state, key, token);
      }
      if (!moved.empty()) {
        Value record = state["accounts"][key];
        for (Value& linked : record["user"]["accounts"]) {
          if (linked.value("provider", "") == "kestroval") linked["name"] = linked["uuid"] = moved;
        }
        state["accounts"].erase(key);
        state["accounts"][moved] = record;
        for (auto& [session, owner] : state["sessionAccounts"].items()) {
          if (owner == key) owner = moved;
        }
        // The sessions' order goes with them, so that the account's bound counts them at its next sign-in.
        if (auto listed = state["accountSessions"].find(key); listed != state["accountSessions"].end()) {
          state["accountSessions"][moved] = std::move(*listed);
          state["accountSessions"].erase(key);
        }
      }
    });
    if (!kept) return storeFull();
    for (const auto& gone : ended) s.removeSessionToken(gone);
    return FakeReply::json({{"data", Value::object()}});
  });

  service.addRoute("POST", "/ua/v1/profile/account/", [](const FakeRequest& request, FakeService& s) {
    const std::string key = accountKeyOf(s, request.param("ktst"));
    if (key.empty()) return expiredSession();
    auto form = fields(request);
    const std::string provider = field(form, "provider");
    const std::string credential = providerCredential(Value::parse(field(form, "credentials"), nullptr, false));
    if (provider.empty() || credential.empty()) return failure(400, 1);
    if (provider.size() > kMaxFieldBytes) return overlong("provider", kMaxFieldBytes);
    if (credential.size() > kMaxTextBytes) return overlong("credentials", kMaxTextBytes);
    Value tokens = s.state("providerTokens");
    const std::string tokenKey = provider + ":" + credential;
    if (tokens.is_object() && tokens.contains(tokenKey) && tokens[tokenKey] != key)
      return refusal(409, 8, "This account is linked to another profile.");
    Value linked{{"name", provider + " account"}, {"uuid", provider + "-" + credential}, {"provider", provider}, {"url", ""}};
    if (!growthAllowed(s)) return tooManyChanges();
    Value user = s.state("accounts")[key]["user"];
    if (!user["accounts"].is_array()) user["accounts"] = Value::array();
    user["accounts"].push_back(linked);
    const bool kept = FakeAccountStore::changeWithinCap(s, [&](Value& state) {
      state["accounts"][key]["user"] = user;
      state["providerTokens"][tokenKey] = key;
    });
    if (!kept) return storeFull();
    return FakeReply::json({{"data", linked}});
  });

  service.addRoute("DELETE", "/ua/v1/profile/account/", [](const FakeRequest& request, FakeService& s) {
    const std::string key = accountKeyOf(s, request.param("ktst"));
    if (key.empty()) return expiredSession();
    const std::string provider = request.param("provider");
    const std::string uuid = request.param("uuid");
    Value user = s.state("accounts")[key]["user"];
    Value kept = Value::array();
    bool found = false;
    for (const Value& linked : user.value("accounts", Value::array())) {
      if (linked.value("provider", "") == provider && linked.value("uuid", "") == uuid) {
        found = true;
      } else {
        kept.push_back(linked);
      }
    }
    // Unlinking what is not linked changes nothing and succeeds.
    if (!found) return FakeReply::json({{"data", Value::object()}});
    if (kept.empty()) return refusal(409, 10, "A profile keeps at least one account.");
    user["accounts"] = kept;
    // Less to keep: never refused for the store's cap.
    s.updateState([&](Value& state) { state["accounts"][key]["user"] = user; });
    return FakeReply::json({{"data", Value::object()}});
  });

  // Reset messages: only for a known address, and at most "resetLimit" (3) of them per address.
  service.addRoute("POST", "/ua/v1/startresetpassword/", [](const FakeRequest& request, FakeService& s) {
    auto form = fields(request);
    std::string email = field(form, "email");
    if (email.empty()) email = request.param("email");
    Value accounts = s.state("accounts");
    if (!accounts.is_object() || !accounts.contains(email)) return refusal(404, 4, "No account uses this e-mail address.");
    Value limit = s.state("resetLimit");
    const int allowed = limit.is_number() ? limit.get<int>() : 3;
    bool refused = false;
    s.updateState([&](Value& state) {
      Value& counts = state["resetsSent"];
      if (!counts.is_object()) counts = Value::object();
      const int sent = counts.value(email, 0);
      if (sent >= allowed) {
        refused = true;
        return;
      }
      counts[email] = sent + 1;
    });
    if (refused) return refusal(429, 5, "Too many reset requests.");
    return FakeReply::json({{"data", Value::object()}});
  });

  service.addRoute("POST", "/ua/v1/attendance/([0-9]+)/", [](const FakeRequest& request, FakeService& s) {
    Value account = accountOf(s, request.param("ktst"));
    if (account.is_null()) return expiredSession();
    // Checking in lists the user among the guide's attendees; checking out lists them as departed.
    const auto guideID = idNumber(request.captures[0]);
    if (!guideID) return badParameter("guide id");
    const Value user = account.value("user", Value::object());
    const bool attending = request.param("attending") == "true";
    s.updateState([&](Value& state) {
      Value& list = state["attendees"][request.captures[0]];
      if (!list.is_array()) list = Value::array();
      const std::string uid = user.value("user_id", "");
      for (auto it = list.begin(); it != list.end();) {
        it = (*it)["record"]["usr"].value("uid", "") == uid ? list.erase(it) : it + 1;
      }
      Value record{{"a", attending ? 1 : 0},
                   {"usr", {{"uid", uid}, {"f", user.value("firstName", "")}, {"l", user.value("lastName", "")}}}};
      list.push_back({{"record", record}, {"stamp", nextStamp(state, nowMillis())}});
    });
    return FakeReply::json({{"data", {{"guide_id", *guideID}, {"attending", request.param("attending")}}}});
  });

  // Connections: each kept with the server time of its last change.
  service.addRoute("GET", "/ua/v1/connection/", [](const FakeRequest& request, FakeService& s) {
    if (accountOf(s, request.param("ktst")).is_null()) return expiredSession();
    double since = 0;
    if (!numberParam(request, "since", since)) return badParameter("since");
    Value data = Value::array();
    Value connections = s.state("connections");
    if (connections.is_object()) {
      for (auto& [id, entry] : connections.items()) {
        if (entry.value("stamp", 0.0) > since) data.push_back(entry["record"]);
      }
    }
    return FakeReply::json({{"data", data}, {"server_time", s.state("serverClock").is_number() ? s.state("serverClock").get<double>() : 0.0}});
  });

  service.addRoute("POST", "/ua/v1/connection/", [](const FakeRequest& request, FakeService& s) {
    if (accountOf(s, request.param("ktst")).is_null()) return expiredSession();
    auto form = fields(request);
    if (auto name = overlongField(form, {"user_id", "card_id"}, kMaxFieldBytes)) return overlong(*name, kMaxFieldBytes);
    const std::string userID = field(form, "user_id");
    const bool outbound = form.count("guide_id") > 0;
    Value record;
    bool conflict = false;
    const int64_t now = nowMillis();
    s.updateState([&](Value& state) {
      Value& entry = state["connections"][userID];
      if (entry.contains("record") && entry["record"].value("state", "") == "active") {
        conflict = true;
      } else {
        // The person keeps the name the service knows: from their request, or from a guide's attendees.
        Value person = entry.contains("record") ? entry["record"].value("user", Value()) : Value();
        if (!person.is_object()) person = knownPerson(state, userID);
        entry["record"] = {{"user", person}, {"state", outbound ? "outbound" : "active"}, {"card_id", field(form, "card_id")}};
        entry["stamp"] = nextStamp(state, now);
      }
      record = entry["record"];
    });
    if (conflict) return failure(409, 8, record);
    return FakeReply::json({{"data", record}});
  });

  service.addRoute("POST", "/ua/v1/connection/([^/]+)/", [](const FakeRequest& request, FakeService& s) {
    if (accountOf(s, request.param("ktst")).is_null()) return expiredSession();
    const std::string userID = request.captures[0];
    const std::string action = request.param("action");
    const std::string note = field(request.formFields(), "note");
    if (note.size() > kMaxTextBytes) return overlong("note", kMaxTextBytes);
    std::optional<double> modified;
    if (request.hasParam("ts") && !(modified = finiteNumber(request.param("ts")))) return badParameter("ts");
    Value record;
    bool missing = false;
    const int64_t now = nowMillis();
    s.updateState([&](Value& state) {
      Value& connections = state["connections"];
      if (!connections.is_object() || !connections.contains(userID)) {
        missing = true;
        return;
      }
      Value& entry = connections[userID];
      if (action == "delete") {
        entry["record"]["state"] = "deleted";
      } else if (action == "edit") {
        entry["record"]["note"] = note;
        if (modified) entry["record"]["modified"] = *modified;
      }
      entry["stamp"] = nextStamp(state, now);
      record = entry["record"];
    });
    if (missing) return failure(404, 9, Value::object());
    return FakeReply::json({{"data", record}});
  });

  // Cards: the reply carries the change's client time as "modified".
  service.addRoute("POST", "/ua/v1/card/", [](const FakeRequest& request, FakeService& s) {
    if (accountOf(s, request.param("ktst")).is_null()) return expiredSession();
    auto form = fields(request);
    if (auto name = overlongField(form, {"card_id", "title", "company", "user_id"}, kMaxFieldBytes))
      return overlong(*name, kMaxFieldBytes);
    if (auto name = overlongField(form, {"details"}, kMaxTextBytes)) return overlong(*name, kMaxTextBytes);
    double modified = 0;
    if (!numberParam(request, "ts", modified)) return badParameter("ts");
    Value card{{"card_id", field(form, "card_id")}, {"title", field(form, "title")}, {"company", field(form, "company")},
               {"user_id", field(form, "user_id")}, {"image", ""}};
    Value details = Value::parse(field(form, "details"), nullptr, false);
    card["details"] = details.is_object() ? details : Value::object();
    card["modified"] = modified;
    // The owner's profile, which the store keeps, lists it: a card the store could not keep is not taken.
    const std::string owner = accountKeyOf(s, request.param("ktst"));
    if (!owner.empty()) {
      Value before = s.state("accounts")[owner]["user"];
      Value after = before;
      listOwnerCard(after, card, false);
      if (grows(before, after) && !growthAllowed(s)) return tooManyChanges();
    }
    const bool kept = owner.empty() || FakeAccountStore::changeWithinCap(s, [&](Value& state) {
      listOwnerCard(state["accounts"][owner]["user"], card, false);
    });
    if (!kept) return storeFull();
    s.updateState([&](Value& state) { state["cards"][card["card_id"].get<std::string>()] = card; });
    return FakeReply::json({{"data", card}});
  });

  service.addRoute("DELETE", "/ua/v1/card/([^/]+)/", [](const FakeRequest& request, FakeService& s) {
    if (accountOf(s, request.param("ktst")).is_null()) return expiredSession();
    const std::string id = request.captures[0];
    bool found = false;
    s.updateState([&](Value& state) {
      if (state["cards"].is_object() && state["cards"].contains(id)) {
        state["cards"].erase(id);
        found = true;
      }
    });
    // A card the owner's profile lists is the service's too.
    for (const Value& held : accountOf(s, request.param("ktst")).value("user", Value::object()).value("cards", Value::array())) {
      if (held.value("card_id", "") == id) found = true;
    }
    if (!found) return failure(404, 10);
    const std::string owner = accountKeyOf(s, request.param("ktst"));
    if (!owner.empty())
      s.updateState([&](Value& state) { listOwnerCard(state["accounts"][owner]["user"], Value{{"card_id", id}}, true); });
    return FakeReply::json({{"data", Value::object()}});
  });

  // A guide's attendees are public: a person who is not signed in sees them read-only, so a request without
  // a session is answered. One that carries a session the service does not know is refused as expired, so
  // that a device whose session ended signs out.
  service.addRoute("GET", "/ua/v1/guide/([0-9]+)/attendees/", [](const FakeRequest& request, FakeService& s) {
    if (!request.param("ktst").empty() && accountOf(s, request.param("ktst")).is_null()) return expiredSession();
    if (!idNumber(request.captures[0])) return badParameter("guide id");
    double since = 0;
    if (!numberParam(request, "since", since)) return badParameter("since");
    Value data = Value::array();
    Value attendees = s.state("attendees");
    const std::string guide = request.captures[0];
    if (attendees.is_object() && attendees.contains(guide)) {
      for (const Value& entry : attendees[guide]) {
        if (entry.value("stamp", 0.0) > since) data.push_back(entry["record"]);
      }
    }
    Value clock = s.state("serverClock");
    return FakeReply::json({{"data", data}, {"server_time", clock.is_number() ? clock.get<double>() : 0.0}});
  });
}

void installSyncExtras(FakeService& service) {
  // The attendance info of a guide: what was set up, then the guide's events with a seat limit.
  service.addRoute("GET", "/ua/v2/schedule_connections/", [](const FakeRequest& request, FakeService& s) {
    if (!validToken(s, request.header("Authorization"))) return expiredSession();
    Value objects = s.state("scheduleConnections");
    if (!objects.is_array()) objects = Value::array();
    Value limited = s.state("limitedEvents");
    std::optional<int64_t> guide;
    if (request.hasParam("guide") && !(guide = idNumber(request.param("guide")))) return badParameter("guide");
    if (limited.is_object()) {
      for (auto& [id, event] : limited.items()) {
        if (!guide || integerOf(event, "guide") != *guide) continue;
        objects.push_back({{"id", std::stoll(id)}, {"registered_users", event.value("registered_users", 0)},
                           {"max_capacity", event.value("max_capacity", -1)}, {"waitlist", event.value("waitlist", false)},
                           {"require_login", event.value("require_login", false)},
                           {"connections_attending_event", Value::array()}});
      }
    }
    return FakeReply::json({{"objects", objects}});
  });
  // Seat counts of the events with a seat limit, as set up ("limitedEvents"); another event is not found.
  service.addRoute("GET", "/ua/v2/limited_event/([0-9]+)/", [](const FakeRequest& request, FakeService& s) {
    const std::string id = request.captures[0];
    if (!idNumber(id)) return badParameter("event id");
    Value limited = s.state("limitedEvents");
    if (!limited.is_object() || !limited.contains(id)) return failure(404, 11);
    const Value& event = limited[id];
    return FakeReply::json({{"id", std::stoll(id)},
                            {"registered_users", event.value("registered_users", 0)},
                            {"max_capacity", event.value("max_capacity", -1)},
                            {"require_login", event.value("require_login", false)},
                            {"waitlist", event.value("waitlist", false)}});
  });
  service.addRoute("GET", "/ua/v2/event-connections/([0-9]+)/", [](const FakeRequest& request, FakeService& s) {
    if (!validToken(s, request.header("Authorization"))) return expiredSession();
    if (!idNumber(request.captures[0])) return badParameter("event id");
    return FakeReply::json({{"objects", eventConnectionsFor(s, request.captures[0])}});
  });
  service.addRoute("POST", "/oauth/accessToken", [](const FakeRequest& request, FakeService& s) {
    auto form = request.formFields();
    Value codes = s.state("linkedinCodes");
    const std::string code = field(form, "code");
    if (field(form, "grant_type") != "authorization_code" || !codes.is_object() || !codes.contains(code) ||
        codes[code]["secret"] != field(form, "client_secret")) {
      return FakeReply::json({{"error", "invalid_request"}}, 400);
    }
    return FakeReply::json({{"access_token", codes[code]["token"]}, {"expires_in", 5184000}});
  });
}

}  // namespace

void installUserRoutes(FakeService& service) {
  installAccountRoutes(service);
  installSyncCollection(service, "todolists", "todo_list_id");
  installSyncCollection(service, "tolvanescheduleitems", "event_id");
  installSyncExtras(service);
}

void addAccount(FakeService& service, const std::string& email, const std::string& password, const Value& user) {
  service.updateState([&](Value& state) { state["accounts"][email] = {{"password", password}, {"user", user}}; });
}

void addProviderToken(FakeService& service, const std::string& provider, const std::string& accessToken,
                      const std::string& email) {
  service.updateState([&](Value& state) { state["providerTokens"][provider + ":" + accessToken] = email; });
}

void addLinkedInCode(FakeService& service, const std::string& code, const std::string& accessToken,
                     const std::string& clientSecret) {
  service.updateState([&](Value& state) { state["linkedinCodes"][code] = {{"token", accessToken}, {"secret", clientSecret}}; });
}

void setLimitedEvent(FakeService& service, int64_t eventId, int registeredUsers, int maxCapacity, bool waitlist,
                     bool requireLogin, int64_t guideId) {
  service.updateState([&](Value& state) {
    state["limitedEvents"][std::to_string(eventId)] = {{"registered_users", registeredUsers},
                                                       {"max_capacity", maxCapacity},
                                                       {"waitlist", waitlist},
                                                       {"require_login", requireLogin},
                                                       {"guide", guideId}};
  });
}

namespace {
// Pictures are held as binary values: a call reads the one it names, never a copy of the others.
constexpr FakeHeldBytes kProfilePictures{"pictures", "pictureBytes", kMaxHeldProfilePictureBytes};
}  // namespace

std::optional<std::string> profilePicture(const FakeService& service, const std::string& name) {
  std::optional<std::string> bytes;
  service.readState([&](const Value& state) { bytes = kProfilePictures.bytesOf(state, name); });
  return bytes;
}

bool hasProfilePicture(const FakeService& service, const std::string& name) {
  bool held = false;
  service.readState([&](const Value& state) { held = kProfilePictures.holds(state, name); });
  return held;
}

bool setProfilePicture(FakeService& service, const std::string& name, const std::string& bytes) {
  bool held = false;
  service.updateState([&](Value& state) { held = kProfilePictures.hold(state, name, bytes); });
  return held;
}

void forgetProfilePicture(FakeService& service, const std::string& name) {
  service.updateState([&](Value& state) { kProfilePictures.drop(state, name); });
}

std::size_t heldProfilePictureBytes(const FakeService& service) {
  std::size_t held = 0;
  service.readState([&](const Value& state) { held = kProfilePictures.held(state); });
  return held;
}

FakeReply profilePictureReply(std::optional<std::string> bytes) {
  if (!bytes) return FakeReply::text("", 404);
  FakeReply reply = FakeReply::text(std::move(*bytes));
  reply.contentType = "image/jpeg";
  return reply;
}

Value syncRecords(const FakeService& service, const std::string& collection) {
  Value sync = service.state("sync");
  Value records = Value::object();
  if (sync.is_object() && sync.contains(collection)) {
    for (auto& [k, entry] : sync[collection].items()) records[k] = entry["record"];
  }
  return records;
}

std::multimap<std::string, std::string> multipartFields(const FakeRequest& request) {
  std::multimap<std::string, std::string> parts;
  const std::string boundary = boundaryOf(request);
  if (boundary.empty()) return parts;
  const std::string delimiter = "--" + boundary;
  const std::string& body = request.body;
  size_t at = body.find(delimiter);
  while (at != std::string::npos) {
    size_t start = at + delimiter.size();
    if (body.compare(start, 2, "--") == 0) break;
    start += 2;  // CRLF
    size_t headEnd = body.find("\r\n\r\n", start);
    size_t next = body.find("\r\n" + delimiter, start);
    if (headEnd == std::string::npos || next == std::string::npos) break;
    std::string head = body.substr(start, headEnd - start);
    size_t nameAt = head.find("name=\"");
    if (nameAt != std::string::npos) {
      size_t nameEnd = head.find('"', nameAt + 6);
      parts.emplace(head.substr(nameAt + 6, nameEnd - nameAt - 6), body.substr(headEnd + 4, next - headEnd - 4));
    }
    at = next + 2;
  }
  return parts;
}

}  // namespace fakeservice
