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

}  // namespace fakeservice
