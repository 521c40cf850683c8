#include "service/KTSyncHTTPClient.h"

#include "platform/foundation/SharedSlot.h"
#include "service/KTServiceSettings.h"

namespace kestroval {

KTSyncHTTPClient& KTSyncHTTPClient::sharedClient() {
  static platform::SharedSlot<KTSyncHTTPClient> slot(
      [] { return std::shared_ptr<KTSyncHTTPClient>(new KTSyncHTTPClient()); });
  return slot.get();
}

std::string KTSyncHTTPClient::defaultBaseURL() { return KTServiceSettings::serviceBaseURL(); }

KTSyncHTTPClient::KTSyncHTTPClient() : KTSyncHTTPClient(std::function<std::string()>(&defaultBaseURL)) {}

KTSyncHTTPClient::KTSyncHTTPClient(std::string baseURL)
    : KTSyncHTTPClient(std::function<std::string()>([baseURL = std::move(baseURL)] { return baseURL; })) {}

KTSyncHTTPClient::KTSyncHTTPClient(std::function<std::string()> baseURL) : KTHTTPClient(std::move(baseURL)) {
  setParameterEncoding(ParameterEncoding::JSON);
}

void KTSyncHTTPClient::attachSessionTokenToRequest(platform::URLRequest& request) const {
  if (auto token = sessionToken()) request.setValueForHTTPHeaderField(*token, "Authorization");
}

}  // namespace kestroval
