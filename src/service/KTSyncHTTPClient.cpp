#include "service/KTSyncHTTPClient.h"

#include <mutex>

#include "service/KTServiceSettings.h"

namespace kestroval {

KTSyncHTTPClient& KTSyncHTTPClient::sharedClient() {
  static std::once_flag once;
  static KTSyncHTTPClient* client = nullptr;
  std::call_once(once, [] { client = new KTSyncHTTPClient(); });
  return *client;
}

std::string KTSyncHTTPClient::defaultBaseURL() { return KTServiceSettings::serviceBaseURL(); }

KTSyncHTTPClient::KTSyncHTTPClient(std::string baseURL) : KTHTTPClient(std::move(baseURL)) {
  setParameterEncoding(ParameterEncoding::JSON);
}

void KTSyncHTTPClient::attachSessionTokenToRequest(platform::URLRequest& request) const {
  if (auto token = sessionToken()) request.setValueForHTTPHeaderField(*token, "Authorization");
}

}  // namespace kestroval
