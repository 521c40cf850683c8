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

bool isSessionToken(const platform::Value& text) { return isHex(text, kTokenBytes * 2); }

void revokeToken(platform::Value& state, const std::string& token) {
  platform::Value& revoked = state["revokedTokens"];
  if (!revoked.is_array()) revoked = platform::Value::array();
  if (std::find(revoked.begin(), revoked.end(), platform::Value(token)) == revoked.end()) revoked.push_back(token);
}

void endSessionsOf(platform::Value& state, const std::string& key, const std::string& kept) {
  auto sessions = state.find("sessionAccounts");
  if (sessions == state.end() || !sessions->is_object()) return;
  for (auto it = sessions->begin(); it != sessions->end();) {
    if (it.value() == key && it.key() != kept) {
      revokeToken(state, it.key());
      it = sessions->erase(it);
    } else {
      ++it;
    }
  }
}

std::vector<std::string> startSession(platform::Value& state, const std::string& token, const std::string& key) {
  platform::Value& sessions = state["sessionAccounts"];
  if (!sessions.is_object()) sessions = platform::Value::object();
  const platform::Value* revoked = nullptr;
  if (auto it = state.find("revokedTokens"); it != state.end() && it->is_array()) revoked = &*it;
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
  while (order.size() > kMaxSessionsPerAccount) {
    ended.push_back(order.front().get<std::string>());
    sessions.erase(ended.back());
    order.erase(order.begin());
  }
  listed = std::move(order);
  return ended;
}

}  // namespace fakeservice
