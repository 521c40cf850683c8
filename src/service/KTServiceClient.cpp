#include "service/KTServiceClient.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/foundation/Clock.h"
#include "platform/foundation/SharedSlot.h"
#include "service/KTServiceSettings.h"
#include "service/ParameterEncoding.h"

namespace kestroval {

using platform::Value;

KTServiceClient& KTServiceClient::sharedClient() {
  static platform::SharedSlot<KTServiceClient> slot(
      [] { return std::shared_ptr<KTServiceClient>(new KTServiceClient()); });
  return slot.get();
}

std::string KTServiceClient::defaultBaseURL() { return KTServiceSettings::serviceBaseURL() + "ua/v1/"; }

KTServiceClient::KTServiceClient() : KTServiceClient(std::function<std::string()>(&defaultBaseURL)) {}

KTServiceClient::KTServiceClient(std::string baseURL)
    : KTServiceClient(std::function<std::string()>([baseURL = std::move(baseURL)] { return baseURL; })) {}

KTServiceClient::KTServiceClient(std::function<std::string()> baseURL) : KTHTTPClient(std::move(baseURL)) {
  setParameterEncoding(ParameterEncoding::FormURL);
}

void KTServiceClient::attachSessionTokenToRequest(platform::URLRequest& request) const {
  auto token = sessionToken();
  if (!token) return;
  request.setURL(appendingQuery(request.url(), formEncodedString(Value{{"ktst", *token}})));
}

void KTServiceClient::attachSessionTokenAndTimestampToRequest(double timestampMillis,
                                                              platform::URLRequest& request) const {
  auto token = sessionToken();
  if (!token) return;
  Value pairs{{"ktst", *token}, {"ts", int64_t(std::llround(timestampMillis))}};
  request.setURL(appendingQuery(request.url(), formEncodedString(pairs)));
}

double KTServiceClient::getTimestamp() { return std::round(platform::Clock::currentTime() * 1000.0); }

platform::URLRequest KTServiceClient::postRequestWithPathUrlParamsBodyParams(const std::string& path,
                                                                             const Value& urlParams,
                                                                             const Value& bodyParams) const {
  platform::URLRequest request = requestWithMethodPathParameters("POST", path, bodyParams);
  if (urlParams.is_object() && !urlParams.empty()) {
    request.setURL(appendingQuery(request.url(), formEncodedString(urlParams)));
  }
  return request;
}

}  // namespace kestroval
