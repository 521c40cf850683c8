#pragma once
// The client of the sync API (paths beginning "ua/v2/" from the service host's root): JSON bodies, the
// session token in the "Authorization" header.
#include <functional>
#include <string>

#include "service/KTHTTPClient.h"

namespace kestroval {

class KTSyncHTTPClient : public KTHTTPClient {
 public:
  static KTSyncHTTPClient& sharedClient();
  static std::string defaultBaseURL();
  // Asks the service setting for the base address at each request.
  KTSyncHTTPClient();
  explicit KTSyncHTTPClient(std::string baseURL);

  void attachSessionTokenToRequest(platform::URLRequest& request) const;

 private:
  explicit KTSyncHTTPClient(std::function<std::string()> baseURL);
};

}  // namespace kestroval
