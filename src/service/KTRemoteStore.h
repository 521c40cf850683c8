#pragma once
// The base of the remote sync nodes: builds requests on the sync client and sends them while the calling
// worker thread waits. A node serves one path of the sync API: GET with "since" and "limit" 0 for the
// changes after a mark, PATCH with {"objects": [...]} to send changes.
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/URLRequest.h"
#include "service/KTSyncHTTPClient.h"
#include "service/KTSyncNode.h"

namespace kestroval {

class KTRemoteStore : public KTSyncNode {
 public:
  // The shared sync client.
  explicit KTRemoteStore(std::string path);
  KTRemoteStore(std::string path, KTSyncHTTPClient& serviceClient);

  KTSyncHTTPClient& serviceClient() const { return *client_; }
  const std::string& path() const { return path_; }
  // Seconds without progress before a request of this node fails as timed out (60 by default).
  void setTimeoutInterval(double seconds) { timeout_ = seconds; }

  // Blocks until the request has run on the client's queue (which waits while offline). The parsed reply
  // when it succeeded; otherwise none, with the error handed back when asked for.
  std::optional<platform::Value> sendSynchronousRequest(const platform::URLRequest& request,
                                                        platform::Error* error = nullptr);

  std::optional<platform::Value> changesSince(int64_t mark) override;
  bool saveChanges(const platform::Value& records) override;

  // The PATCH of changes with an explicit session token (the last send at sign-out, after the session
  // itself is gone).
  platform::URLRequest saveChangesRequest(const platform::Value& records) const;

 private:
  std::string path_;
  KTSyncHTTPClient* client_;
  double timeout_ = 60;
};

}  // namespace kestroval
