#include "fake-service/FakeSessions.h"

#include <nlohmann/json.hpp>

#include "fake-service/FakePasswords.h"
#include "platform/foundation/Digest.h"

namespace fakeservice {

namespace {

constexpr size_t kTokenBytes = 16;

}  // namespace

std::string newSessionToken() { return platform::hexString(platform::randomBytes(kTokenBytes)); }

bool isSessionToken(const platform::Value& text) { return isHex(text, kTokenBytes * 2); }

void endSessionsOf(platform::Value& state, const std::string& key, const std::string& kept) {
  auto sessions = state.find("sessionAccounts");
  if (sessions == state.end() || !sessions->is_object()) return;
  platform::Value& revoked = state["revokedTokens"];
  if (!revoked.is_array()) revoked = platform::Value::array();
  for (auto it = sessions->begin(); it != sessions->end();) {
    if (it.value() == key && it.key() != kept) {
      revoked.push_back(it.key());
      it = sessions->erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace fakeservice
