#pragma once
// A client of a JSON API at a base address: requests built from a method, a path relative to the base
// and parameters (encoded by the system's rules), default headers, request operations run on the
// client's own operation queue with their blocks called on the main thread, and the reachability of the
// base host with a handler for its changes.
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/Value.h"
#include "service/HTTPRequestOperation.h"

namespace platform {
class Reachability;
}

namespace kestroval {

enum class HTTPClientNetworkStatus { Unknown = -1, NotReachable = 0, ReachableViaWWAN = 1, ReachableViaWiFi = 2 };

class HTTPClient {
 public:
  enum class ParameterEncoding { FormURL, JSON };

  explicit HTTPClient(std::string baseURL);
  // The base address is asked for each request, so a change of the service setting applies at once.
  explicit HTTPClient(std::function<std::string()> baseURL);
  virtual ~HTTPClient();
  HTTPClient(const HTTPClient&) = delete;
  HTTPClient& operator=(const HTTPClient&) = delete;

  std::string baseURL() const;
  void setParameterEncoding(ParameterEncoding encoding) { encoding_ = encoding; }
  ParameterEncoding parameterEncoding() const { return encoding_; }
  void setDefaultHeader(const std::string& header, const std::string& value);
  std::string defaultValueForHeader(const std::string& header) const;

  // The address of a path: relative paths join the base; "/..." starts at the base host's root. A path with
  // a "." or ".." segment (escaped or not) has no address (""), so it never leaves its endpoint.
  std::string URLForPath(const std::string& path) const;
  // One path segment made from data (an id from a reply), percent-encoded so that it is one segment and
  // nothing more; none for an empty id, "." or "..", or an id holding "/" or "\\".
  static std::optional<std::string> pathSegment(std::string_view id);
  // GET, HEAD and DELETE carry the parameters in the query; other methods in the body, form-encoded or
  // JSON as the client's encoding says.
  platform::URLRequest requestWithMethodPathParameters(const std::string& method, const std::string& path,
                                                       const platform::Value& parameters) const;
  // A multipart/form-data body with one part per parameter pair.
  platform::URLRequest multipartFormRequestWithMethodPathParameters(const std::string& method, const std::string& path,
                                                                    const platform::Value& parameters) const;

  std::shared_ptr<HTTPRequestOperation> HTTPRequestOperationWithRequestSuccessFailure(
      const platform::URLRequest& request, HTTPSuccessBlock success, HTTPFailureBlock failure) const;
  void enqueueHTTPRequestOperation(std::shared_ptr<HTTPRequestOperation> operation);
  platform::OperationQueue& operationQueue() { return *operationQueue_; }

  HTTPClientNetworkStatus networkReachabilityStatus() const;
  // Runs on the main thread for each change of the base host's reachability.
  void setReachabilityStatusChangeBlock(std::function<void(HTTPClientNetworkStatus)> block);

 private:
  std::function<std::string()> baseURL_;
  ParameterEncoding encoding_ = ParameterEncoding::FormURL;
  std::vector<std::pair<std::string, std::string>> defaultHeaders_;
  std::unique_ptr<platform::OperationQueue> operationQueue_;
  std::shared_ptr<platform::Reachability> reachability_;
  struct Observer;
  std::shared_ptr<Observer> observer_;
};

}  // namespace kestroval
