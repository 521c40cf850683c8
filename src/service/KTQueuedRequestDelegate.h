#pragma once
// What a caller hears about a service request. Every member is optional: a request calls only the ones
// that are set, and whether the temporary-failure member is set changes how a transport failure ends.
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace kestroval {

class KTServiceRequest;

struct KTQueuedRequestDelegate {
  // HTTP 404, or a transport failure after the last allowed attempt.
  std::function<void(KTServiceRequest&, const platform::Error&)> requestDidPermanentlyFailWithError;
  // A transport failure that will be retried. The returned flag is not used.
  std::function<bool(KTServiceRequest&, const platform::Error&)> requestDidTemporarilyFailWithError;
  // Reply complete, as UTF-8 text.
  std::function<void(KTServiceRequest&, const std::string&)> requestDidCompleteWithResponse;
  // Reply complete, parsed: a dictionary, a list, or null.
  std::function<void(KTServiceRequest&, const platform::Value&)> requestDidCompleteWithObject;
  // Reply complete, raw bytes.
  std::function<void(KTServiceRequest&, const std::string&)> requestDidCompleteWithData;
  // Upload progress of a POST body: bytes just written, total written, total expected.
  std::function<void(KTServiceRequest&, int32_t, int32_t, int32_t)>
      requestDidSendBodyDataTotalBytesWrittenTotalBytesExpectedToWrite;
};

}  // namespace kestroval
