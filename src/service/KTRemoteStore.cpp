#include "service/KTRemoteStore.h"

#include <future>
#include <nlohmann/json.hpp>

#include "platform/foundation/Log.h"
#include "platform/foundation/StringFormat.h"

namespace kestroval {

using platform::Value;

KTRemoteStore::KTRemoteStore(std::string path) : KTRemoteStore(std::move(path), KTSyncHTTPClient::sharedClient()) {}

KTRemoteStore::KTRemoteStore(std::string path, KTSyncHTTPClient& serviceClient)
    : path_(std::move(path)), client_(&serviceClient) {}

std::optional<Value> KTRemoteStore::sendSynchronousRequest(const platform::URLRequest& request,
                                                           platform::Error* error) {
  auto operation = client_->HTTPRequestOperationWithRequestSuccessFailure(request, nullptr, nullptr);
  auto finished = std::make_shared<std::promise<void>>();
  operation->completionBlock = [finished] { finished->set_value(); };
  client_->enqueueHTTPRequestOperation(operation);
  finished->get_future().wait();

  const int status = operation->response().statusCode;
  KT_LOG(platform::stringWithFormat("RESPONSE STATUS CODE: %d", status));
  platform::Error failure;
  if (operation->isCancelled()) {
    failure = platform::Error{platform::kURLErrorDomain, platform::kURLErrorCancelled, "Cancelled", 0, {}};
  } else if (operation->error()) {
    failure = *operation->error();
  } else {
    // A reply that is not JSON failed the operation; this one was parsed there.
    const std::string& body = operation->responseString();
    if (body.find_first_not_of(" \t\r\n") == std::string::npos) return Value::object();
    return operation->takeResponseObject();
  }
  if (error) *error = failure;
  return std::nullopt;
}

std::optional<Value> KTRemoteStore::changesSince(int64_t mark) {
  auto request = client_->requestWithMethodPathParameters("GET", path_, Value{{"since", mark}, {"limit", 0}});
  request.setTimeoutInterval(timeout_);
  client_->attachSessionTokenToRequest(request);
  std::optional<Value> reply = sendSynchronousRequest(request);
  if (!reply || !reply->is_object()) return std::nullopt;
  return reply;
}

platform::URLRequest KTRemoteStore::saveChangesRequest(const Value& records) const {
  return client_->requestWithMethodPathParameters("PATCH", path_,
                                                  Value{{"objects", records.is_array() ? records : Value::array()}});
}

bool KTRemoteStore::saveChanges(const Value& records) {
  auto request = saveChangesRequest(records);
  request.setTimeoutInterval(timeout_);
  client_->attachSessionTokenToRequest(request);
  platform::Error error;
  return sendSynchronousRequest(request, &error).has_value();
}

}  // namespace kestroval
