#include "service/KTHTTPClient.h"

#include <mutex>

#include "platform/foundation/Log.h"
#include "service/KTSecurity.h"
#include "service/KTServiceIdentity.h"

namespace kestroval {

namespace {
std::mutex gTokenMutex;
std::function<std::optional<std::string>()> gTokenProvider;
}  // namespace

KTHTTPClient::KTHTTPClient(std::function<std::string()> baseURL) : HTTPClient(std::move(baseURL)) {
  setupRequestHeaderValues();
  setupReachability();
}

void KTHTTPClient::setupRequestHeaderValues() {
  setDefaultHeader("User-Agent", KTServiceIdentity::userAgent());
  setDefaultHeader("X-KT-UID", KTSecurity::uniqueId());
  setDefaultHeader("X-KT-SUID", KTSecurity::secureUniqueId());
  setDefaultHeader("Accept", "application/json");
  setDefaultHeader("Accept-Language", KTServiceIdentity::preferredLanguage());
}

void KTHTTPClient::setupReachability() {
  auto handler = [this](HTTPClientNetworkStatus status) {
    bool online = status != HTTPClientNetworkStatus::NotReachable;
    KT_LOG(std::string("NETWORK STATUS: ") + (online ? "Online" : "Offline"));
    operationQueue().setSuspended(!online);
  };
  setReachabilityStatusChangeBlock(handler);
  handler(networkReachabilityStatus());
}

bool KTHTTPClient::isNetworkReachable() const {
  return networkReachabilityStatus() != HTTPClientNetworkStatus::NotReachable;
}

std::optional<std::string> KTHTTPClient::sessionToken() {
  std::function<std::optional<std::string>()> provider;
  {
    std::lock_guard lock(gTokenMutex);
    provider = gTokenProvider;
  }
  if (!provider) return std::nullopt;
  auto token = provider();
  if (token && token->empty()) return std::nullopt;
  return token;
}

void KTHTTPClient::setSessionTokenProvider(std::function<std::optional<std::string>()> provider) {
  std::lock_guard lock(gTokenMutex);
  gTokenProvider = std::move(provider);
}

}  // namespace kestroval
