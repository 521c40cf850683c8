/*
 * Downloads one request into a transfer file beside the destination and renames it into place only
 * on success, so a failed transfer leaves an existing destination file alone. main() runs the
 * thread's loop until the watcher reports an end or the operation is cancelled, and leaves its
 * result in outcome_. The completion block then passes that result, or a cancellation, to
 * finish(), which reports once on the main thread. The open descriptor of the finished file moves
 * from the watcher to the operation and on to whoever takes it. A separate sweep removes transfer
 * files left by processes that have ended.
 */
#include "service/HTTPDownloadOperation.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <utility>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/InterruptedWrites.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLDownload.h"

namespace kestroval {

namespace {

platform::Error cancelledError() {
  return platform::Error{platform::kURLErrorDomain, platform::kURLErrorCancelled, "cancelled", 0, {}};
}

// Runs on the operation's thread: the download reports to that thread's run loop.
struct DownloadWatcher : platform::URLDownloadDelegate {
  HTTPDownloadOperation::Progress progress;
  // Set on success and on failure alike; an empty error tells them apart.
  bool done = false;
  std::optional<platform::Error> error;
  int file = -1;  // the written file, owned from its finish on

  ~DownloadWatcher() override {
    // Closes the file when main() did not take it over, as after a failed rename.
    if (file >= 0) ::close(file);
  }

  void downloadDidWriteData(platform::URLDownload&, int64_t, int64_t total, int64_t expected) override {
    // The callback is copied into the block, which may run after the watcher is gone.
    if (progress) platform::dispatchMain([p = progress, total, expected] { p(total, expected); });
  }
  void downloadDidFinishDownloadingToPath(platform::URLDownload& download, const std::string&) override {
    file = download.takeFileDescriptor();
    done = true;
  }
  void downloadDidFailWithError(platform::URLDownload&, const platform::Error& e) override {
    error = e;
    done = true;
  }
};

}  // namespace

std::shared_ptr<HTTPDownloadOperation> HTTPDownloadOperation::create(platform::URLRequest request,
                                                                     std::string destinationPath, Progress progress,
                                                                     Completion completion, int64_t maxBytes) {
  std::shared_ptr<HTTPDownloadOperation> operation(new HTTPDownloadOperation(
      std::move(request), std::move(destinationPath), std::move(progress), std::move(completion), maxBytes));
  // The completion block also runs for an operation cancelled before its turn, so the end is never lost.
  std::weak_ptr<HTTPDownloadOperation> weak = operation;
  // The operation owns this block, so a strong pointer in it would keep the operation alive for
  // ever. Cancellation is asked for when the block runs and takes precedence over outcome_.
  operation->completionBlock = [weak] {
    if (auto self = weak.lock()) self->finish(self->isCancelled() ? cancelledError() : self->outcome_);
  };
  return operation;
}

HTTPDownloadOperation::HTTPDownloadOperation(platform::URLRequest request, std::string destinationPath,
                                             Progress progress, Completion completion, int64_t maxBytes)
    : request_(std::move(request)),
      destination_(std::move(destinationPath)),
      progress_(std::move(progress)),
      completion_(std::move(completion)),
      maxBytes_(maxBytes) {}

HTTPDownloadOperation::~HTTPDownloadOperation() {
  if (int fd = downloaded_.exchange(-1); fd >= 0) ::close(fd);
}

// A name of this transfer's own beside the destination: a cancelled transfer's partial file is removed
// later on the transfer thread, and must never be one that a newer download of the same file writes.
std::string transferPath(const std::string& destination) {
  // For "/a/map.pdf" in process 812 the first name is "/a/map.pdf.812-1.download". The counter is
  // atomic because operations may run on several threads. The form must stay in step with the
  // pattern in removeLeftoverTransfersInFolder.
  static std::atomic<unsigned> counter{0};
  return destination + "." + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".download";
}

namespace {
bool processIsAlive(const std::string& id) {
  pid_t pid = 0;
  try {
    pid = static_cast<pid_t>(std::stol(id));
  } catch (...) {
    // The pattern lets only digits through, so this is a number too large for a long; it counts as
    // not alive.
    return false;
  }
  // Signal 0 sends nothing and only checks that the process exists; EPERM means it exists but
  // belongs to someone else. Zero is excluded because kill() would take it as the caller's own
  // process group.
  return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}
}  // namespace

void HTTPDownloadOperation::removeLeftoverTransfersInFolder(const std::string& folder) {
  // "<name>.<pid>-<n>.download", its older ".part", and the temporary it is written through
  // (".<name>.<pid>-<n>.download.tmp-XXXXXX").
  static const std::regex transferName(R"(.*\.([0-9]+)-[0-9]+\.download(\.part|\.tmp-[A-Za-z0-9]+)?)");
  const std::string ownId = std::to_string(::getpid());
  std::error_code error;
  // A folder that cannot be opened sets error and gives an empty loop.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    std::smatch match;
    const std::string name = entry.path().filename().string();
    // For "map.pdf.812-1.download" match[1] is "812". This process's own files are skipped, as
    // their transfers may still be running.
    if (!entry.is_regular_file(error) || !std::regex_match(name, match, transferName) || match[1] == ownId) continue;
    if (processIsAlive(match[1].str())) continue;
    // A transfer still being written holds its file locked.
    int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    // A file that cannot be opened, a symbolic link included, is left in place.
    if (fd < 0) continue;
    if (platform::InterruptedWrites::markBusy(fd)) std::filesystem::remove(entry.path(), error);
    ::close(fd);
  }
}

void HTTPDownloadOperation::main() {
  if (isCancelled()) return;
  auto watcher = std::make_shared<DownloadWatcher>();
  watcher->progress = progress_;
  std::string transfer = transferPath(destination_);
  auto download = platform::URLDownload::downloadWithRequest(request_, transfer, watcher, maxBytes_);
  // The download reports to this thread's loop, so the loop has to run here. The wait goes in
  // slices, so cancellation is checked again even when no report comes.
  auto& loop = platform::RunLoop::current();
  while (!watcher->done && !isCancelled()) loop.runUntil([&] { return watcher->done || isCancelled(); }, 1.0);
  // A transfer that ended just as it was cancelled still goes on to the rename below. Otherwise
  // outcome_ stays empty and the completion block supplies the cancelled error.
  if (!watcher->done) {
    download->cancel();
    return;
  }
  outcome_ = watcher->error;
  // rename() replaces an existing destination in one step, so readers see either the old file or
  // the complete new one.
  if (!outcome_ && std::rename(transfer.c_str(), destination_.c_str()) != 0) {
    std::remove(transfer.c_str());
    outcome_ = platform::Error{platform::kURLErrorDomain, platform::kURLErrorCannotWriteToFile,
                               "cannot move the download to " + destination_, 0, {}};
  }
  // The descriptor refers to the open file, not its name, so it stays valid after the rename. The
  // exchange leaves -1 behind, which stops the watcher from closing it.
  if (!outcome_) downloaded_ = std::exchange(watcher->file, -1);
}

// Hands the descriptor over once: the caller must close it, and later calls get -1.
int HTTPDownloadOperation::takeDownloadedFile() { return downloaded_.exchange(-1); }

void HTTPDownloadOperation::finish(std::optional<platform::Error> error) {
  // The first call wins; later ones are dropped.
  if (reported_.exchange(true)) return;
  auto self = shared_from_this();
  platform::dispatchMain([self, error] {
    if (self->completion_) self->completion_(error);
    // Both callbacks are released after the report, so that objects they capture, perhaps this
    // operation itself, are not kept alive by it.
    self->completion_ = nullptr;
    self->progress_ = nullptr;
  });
}

float HTTPDownloadOperation::progressFraction(int64_t received, int64_t expected) {
  // An unknown or zero length gives 0 and avoids a division by zero. Otherwise 50 of 200 gives
  // 0.25, and 250 of 200 is held at 1.
  if (expected <= 0 || received <= 0) return 0.0f;
  return std::clamp(static_cast<float>(received) / static_cast<float>(expected), 0.0f, 1.0f);
}

}  // namespace kestroval
