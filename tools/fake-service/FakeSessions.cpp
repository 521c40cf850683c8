/*
 * Opens and ends sessions by editing three entries of the state it is given: the map from token to
 * account, the list of ended tokens and each account's ordered token list. endSessionsOf gathers
 * an account's tokens and passes each to revokeToken, while startSession drops the oldest ones
 * itself and does not list them as ended. No function here takes a lock, so calls belong inside
 * FakeService::updateState.
 */
#include "fake-service/FakeSessions.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "fake-service/FakePasswords.h"
#include "platform/foundation/Digest.h"

namespace fakeservice {

namespace {

constexpr size_t kTokenBytes = 16;

}  // namespace

std::string newSessionToken() { return platform::hexString(platform::randomBytes(kTokenBytes)); }

// Each byte gives two hexadecimal digits, so the 16 random bytes make a token of 32 characters.
bool isSessionToken(const platform::Value& text) { return isHex(text, kTokenBytes * 2); }

void revokeToken(platform::Value& state, const std::string& token) {
  if (auto sessions = state.find("sessionAccounts"); sessions != state.end() && sessions->is_object())
    sessions->erase(token);
  platform::Value& revoked = state["revokedTokens"];
  if (!revoked.is_array()) revoked = platform::Value::array();
  // A token revoked again keeps its old place in the list and does not become the newest.
  if (std::find(revoked.begin(), revoked.end(), platform::Value(token)) != revoked.end()) return;
  revoked.push_back(token);
  if (revoked.size() > kMaxRememberedEndedSessions)
    revoked.erase(revoked.begin(), revoked.begin() + static_cast<std::ptrdiff_t>(revoked.size() - kMaxRememberedEndedSessions));
}

std::vector<std::string> endSessionsOf(platform::Value& state, const std::string& key, const std::string& kept) {
  std::vector<std::string> ended;
  auto sessions = state.find("sessionAccounts");
  if (sessions == state.end() || !sessions->is_object()) return ended;
  for (const auto& [token, owner] : sessions->items())
    if (owner == key && token != kept) ended.push_back(token);
  // Done after the loop above, since revokeToken erases from the very map that loop walks.
  for (const auto& token : ended) revokeToken(state, token);
  return ended;
}

std::vector<std::string> startSession(platform::Value& state, const std::string& token, const std::string& key) {
  platform::Value& sessions = state["sessionAccounts"];
  if (!sessions.is_object()) sessions = platform::Value::object();
  const platform::Value* revoked = nullptr;
  if (auto it = state.find("revokedTokens"); it != state.end() && it->is_array()) revoked = &*it;
  // A listed token still counts when it maps to this account and is not among the revoked ones.
  auto open = [&](const platform::Value& held) {
    if (!held.is_string()) return false;
    auto it = sessions.find(held.get_ref<const std::string&>());
    return it != sessions.end() && *it == key &&
           (!revoked || std::find(revoked->begin(), revoked->end(), held) == revoked->end());
  };
  platform::Value& listed = state["accountSessions"][key];
  platform::Value order = platform::Value::array();
  // Sessions that ended otherwise (a sign-out, a changed password) leave the list here.
  if (listed.is_array())
    for (const auto& held : listed)
      if (open(held)) order.push_back(held);
  order.push_back(token);
  sessions[token] = key;
  std::vector<std::string> ended;
  // With 8 sessions still open the new one makes 9, so the front one ends; the new token, at the
  // back, stays.
  while (order.size() > kMaxSessionsPerAccount) {
    ended.push_back(order.front().get<std::string>());
    sessions.erase(ended.back());
    order.erase(order.begin());
  }
  listed = std::move(order);
  return ended;
}

}  // namespace fakeservice
