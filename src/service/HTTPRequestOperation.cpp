#include "service/HTTPRequestOperation.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/URLConnection.h"

namespace kestroval {

using platform::Value;

HTTPRequestOperation::HTTPRequestOperation(platform::URLRequest request, HTTPSuccessBlock success,
                                           HTTPFailureBlock failure)
    : request_(std::move(request)), success_(std::move(success)), failure_(std::move(failure)) {}

HTTPRequestOperation::~HTTPRequestOperation() = default;

void HTTPRequestOperation::main() {
  if (isCancelled()) return;
  platform::Error transportError;
  std::optional<std::string> body = platform::URLConnection::sendSynchronousRequest(request_, &response_, &transportError);
  if (isCancelled()) return;
  std::optional<platform::Error> error;
  auto object = std::make_shared<Value>();
  if (!body) {
    error = transportError;
  } else {
    body_ = std::move(*body);
    int status = response_.statusCode;
    if (status < 200 || status > 299) {
      error = platform::Error{kHTTPClientErrorDomain, platform::kURLErrorBadServerResponse,
                              "Expected status code in (200-299), got " + std::to_string(status), status, body_};
    } else if (!body_.empty() && body_.find_first_not_of(" \t\r\n") != std::string::npos) {
      auto parsed = platform::parseJSON(body_);
      if (parsed) {
        *object = std::move(*parsed);
      } else {
        error = platform::Error{kHTTPClientErrorDomain, -1016, "The reply is not JSON", status, body_};
      }
    }
  }
  error_ = error;
  object_ = object;
  if (!success_ && !failure_) return;
  auto self = shared_from_this();
  platform::dispatchMain([self, error, object] {
    if (self->isCancelled()) return;
    if (error) {
      if (self->failure_) self->failure_(*self, *error);
    } else if (self->success_) {
      self->success_(*self, *object);
    }
  });
}

Value HTTPRequestOperation::takeResponseObject() {
  if (!object_) return Value();
  // Still shared while the block for the success block waits on the main queue: that one keeps its own.
  Value taken = object_.use_count() == 1 ? std::move(*object_) : *object_;
  object_.reset();
  return taken;
}

}  // namespace kestroval
