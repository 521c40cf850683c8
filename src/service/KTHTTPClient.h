#pragma once
// The common base of the account and sync clients: the identity headers as default headers, and the
// operation queue suspended while the service host cannot be reached.
#include <functional>
#include <optional>
#include <string>

#include "service/HTTPClient.h"

namespace kestroval {

class KTHTTPClient : public HTTPClient {
 public:
  explicit KTHTTPClient(std::function<std::string()> baseURL);

  void setupRequestHeaderValues();
  void setupReachability();
  // Online for every status but not reachable (unknown counts as online).
  bool isNetworkReachable() const;

  // The signed-in user's session token, answered by the user session once it exists; none by default.
  static std::optional<std::string> sessionToken();
  static void setSessionTokenProvider(std::function<std::optional<std::string>()> provider);
};

}  // namespace kestroval
