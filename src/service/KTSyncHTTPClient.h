#pragma once
// The client of the sync API (paths beginning "ua/v2/" from the service host's root): JSON bodies, the
// session token in the "Authorization" header.
#include <string>

#include "service/KTHTTPClient.h"

namespace kestroval {

class KTSyncHTTPClient : public KTHTTPClient {
 public:
  static KTSyncHTTPClient& sharedClient();
  static std::string defaultBaseURL();
  explicit KTSyncHTTPClient(std::string baseURL = defaultBaseURL());

  void attachSessionTokenToRequest(platform::URLRequest& request) const;
};

}  // namespace kestroval
