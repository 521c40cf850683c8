#pragma once
// The one worker thread that runs every HTTP transfer of the process over libcurl. Connections and
// downloads hand it a request and handlers; the handlers run on the engine's thread, and the callers
// re-post them to the run loop that should see them. Internal to URL loading.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/foundation/Error.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLResponse.h"

namespace platform::detail {

struct TransferHandlers {
  std::function<void(const URLResponse&)> onResponse;
  // Returns false to abort the transfer (a file that cannot be written).
  std::function<bool(std::string_view bytes)> onData;
  std::function<void(int64_t sent, int64_t expected)> onUploadProgress;
  // Called once at the end unless the transfer was cancelled; empty on success.
  std::function<void(const std::optional<Error>&)> onComplete;
  // Called after a turn of the engine in which the transfer's handlers above ran (not after onComplete):
  // a caller that collects the calls of one turn hands them on here, so that a reply's header and first
  // bytes, which arrive together, wake the thread that should see them once.
  std::function<void()> onTurnEnd;
};

class CurlEngine {
 public:
  static CurlEngine& shared();
  // Thread-safe. Returns an id for cancel().
  uint64_t add(const URLRequest& request, TransferHandlers handlers);
  // Thread-safe. Stops the transfer soon; a handler already running may still finish, so callers keep
  // their own cancelled mark as well. onComplete is not called for a cancelled transfer;
  // afterRemoval runs on the engine's thread once the transfer is gone (cleaning up what it wrote).
  void cancel(uint64_t id, std::function<void()> afterRemoval = nullptr);

  CurlEngine(const CurlEngine&) = delete;
  CurlEngine& operator=(const CurlEngine&) = delete;
  ~CurlEngine();

 private:
  CurlEngine();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::detail
