#pragma once
// A GET whose body is streamed to a file, run on a client's operation queue like its other requests (so
// it waits while the client knows the network to be down, and ends when the queue is emptied). Progress
// and the end are reported on the main thread; the end exactly once, also for an operation cancelled
// before or while it ran. The file appears only after a complete 2xx reply (see URLDownload).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/URLRequest.h"

namespace kestroval {

class HTTPDownloadOperation : public platform::Operation, public std::enable_shared_from_this<HTTPDownloadOperation> {
 public:
  // expected is -1 when the reply gives no length.
  using Progress = std::function<void(int64_t received, int64_t expected)>;
  // No error: the whole body is in the destination file.
  using Completion = std::function<void(const std::optional<platform::Error>& error)>;

  // A positive maxBytes caps the body (see URLDownload).
  static std::shared_ptr<HTTPDownloadOperation> create(platform::URLRequest request, std::string destinationPath,
                                                       Progress progress, Completion completion, int64_t maxBytes = 0);
  ~HTTPDownloadOperation() override;
  void main() override;

  // After a completion without error: a descriptor of the file the download wrote (open for reading), which
  // the caller then owns; -1 after the first call. Reading through it, rather than opening the destination
  // by name, reads what was downloaded whatever was put at that name since.
  int takeDownloadedFile();

  // The share of the body received, within 0..1 whatever the reply announced (nothing, or too little).
  static float progressFraction(int64_t received, int64_t expected);
  // Removes the partial files that transfers of an ended (killed) process left in a folder. Each
  // transfer's file carries its process's id, so this process's own transfers are never touched, nor
  // those of another live process on the same home (its id is alive, and the file being written is
  // locked).
  static void removeLeftoverTransfersInFolder(const std::string& folder);

 private:
  HTTPDownloadOperation(platform::URLRequest request, std::string destinationPath, Progress progress,
                        Completion completion, int64_t maxBytes);
  void finish(std::optional<platform::Error> error);

  platform::URLRequest request_;
  std::string destination_;
  Progress progress_;
  Completion completion_;
  int64_t maxBytes_ = 0;
  std::optional<platform::Error> outcome_;
  std::atomic<bool> reported_{false};
  std::atomic<int> downloaded_{-1};
};

}  // namespace kestroval
