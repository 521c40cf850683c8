#pragma once
// One request of a JSON client run on the client's operation queue: it sends the request, parses the
// reply as JSON and calls the success or the failure block on the main thread. A reply with a status
// outside 200-299, or a body that is not JSON, is a failure whose error carries the status and the body.
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLResponse.h"
#include "platform/foundation/Value.h"

namespace kestroval {

class HTTPRequestOperation;

using HTTPSuccessBlock = std::function<void(HTTPRequestOperation&, const platform::Value& responseObject)>;
using HTTPFailureBlock = std::function<void(HTTPRequestOperation&, const platform::Error&)>;

inline constexpr const char* kHTTPClientErrorDomain = "HTTPClientErrorDomain";

class HTTPRequestOperation : public platform::Operation, public std::enable_shared_from_this<HTTPRequestOperation> {
 public:
  HTTPRequestOperation(platform::URLRequest request, HTTPSuccessBlock success, HTTPFailureBlock failure);
  ~HTTPRequestOperation() override;
  void main() override;

  const platform::URLRequest& request() const { return request_; }
  // Valid once the blocks run.
  const platform::URLResponse& response() const { return response_; }
  const std::string& responseString() const { return body_; }
  // The reply's JSON as parsed once by main() (null for an empty body or a failure), handed over to the
  // caller that waited for the operation so that a large body is neither parsed nor copied again; null
  // after the first call.
  platform::Value takeResponseObject();
  // The failure handed to the failure block, none after a success; valid once main() has run.
  const std::optional<platform::Error>& error() const { return error_; }

 private:
  platform::URLRequest request_;
  HTTPSuccessBlock success_;
  HTTPFailureBlock failure_;
  platform::URLResponse response_;
  std::string body_;
  // Shared with the block that hands it to the success block, instead of a copy of the whole reply.
  std::shared_ptr<platform::Value> object_;
  std::optional<platform::Error> error_;
};

}  // namespace kestroval
