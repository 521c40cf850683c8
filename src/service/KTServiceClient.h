#pragma once
// The client of the account API ("ua/v1/"): form-encoded bodies, the session token as the query pair
// "ktst".
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "service/KTHTTPClient.h"

namespace kestroval {

class KTServiceClient : public KTHTTPClient {
 public:
  static KTServiceClient& sharedClient();
  // The service host followed by "ua/v1/".
  static std::string defaultBaseURL();
  // Asks the service setting for the base address at each request.
  KTServiceClient();
  explicit KTServiceClient(std::string baseURL);

  void attachSessionTokenToRequest(platform::URLRequest& request) const;
  void attachSessionTokenAndTimestampToRequest(double timestampMillis, platform::URLRequest& request) const;
  // Now in milliseconds since 1970, rounded to the nearest whole millisecond.
  static double getTimestamp();
  platform::URLRequest postRequestWithPathUrlParamsBodyParams(const std::string& path, const platform::Value& urlParams,
                                                              const platform::Value& bodyParams) const;

 private:
  explicit KTServiceClient(std::function<std::string()> baseURL);
};

}  // namespace kestroval
