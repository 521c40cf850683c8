#include "platform/foundation/URLDownload.h"

#include <atomic>
#include <filesystem>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/CurlEngine.h"
#include "platform/foundation/RunLoop.h"

namespace platform {

namespace {
constexpr size_t kErrorBodyLimit = 64 * 1024;
}

struct URLDownload::State {
  std::string destination;
  std::shared_ptr<URLDownloadDelegate> delegate;
  std::weak_ptr<URLDownload> owner;
  RunLoop* loop = nullptr;
  uint64_t transferId = 0;
  std::atomic<bool> over{false};
  // Engine thread only:
  std::unique_ptr<AtomicFile> file;
  int status = 0;
  int64_t expected = -1;
  int64_t written = 0;
  int64_t maxBytes = 0;
  bool tooLarge = false;
  std::string errorBody;
  // The written file, kept open from its commit until the delegate takes it.
  std::atomic<int> written_file{-1};

  ~State() {
    if (int fd = written_file.exchange(-1); fd >= 0) ::close(fd);
  }

  // The partial file: a temporary of its own beside the destination (never a name that a link may stand
  // at), made on the first bytes and held locked until it is renamed over the destination or dropped.
  bool openPartial() {
    if (!file) file = std::make_unique<AtomicFile>(destination);
    return file->ok();
  }

  // Drops the partial file unless it was committed.
  void closeFile() { file.reset(); }

  template <typename F>
  void deliver(std::shared_ptr<State> self, F&& call, bool final = false) {
    loop->perform([self, call = std::forward<F>(call), final] {
      if (self->over.load() || !self->delegate) return;
      auto delegate = self->delegate;
      if (final) {
        self->over = true;
        self->delegate.reset();
      }
      std::shared_ptr<URLDownload> download = self->owner.lock();
      if (!download) {
        download = std::shared_ptr<URLDownload>(new URLDownload());
        download->state_ = self;
      }
      call(*delegate, *download);
    });
  }
};

std::shared_ptr<URLDownload> URLDownload::downloadWithRequest(const URLRequest& request,
                                                              const std::string& destinationPath,
                                                              std::shared_ptr<URLDownloadDelegate> delegate,
                                                              int64_t maxBytes) {
  std::shared_ptr<URLDownload> download(new URLDownload());
  auto state = std::make_shared<State>();
  state->destination = destinationPath;
  state->maxBytes = maxBytes;
  state->delegate = std::move(delegate);
  state->owner = download;
  state->loop = &RunLoop::current();
  download->state_ = state;

  detail::TransferHandlers handlers;
  handlers.onResponse = [state](const URLResponse& response) {
    state->status = response.statusCode;
    state->expected = response.expectedContentLength;
    if (state->maxBytes > 0 && state->expected > state->maxBytes) state->tooLarge = true;
    state->deliver(state, [response](URLDownloadDelegate& d, URLDownload& dl) {
      d.downloadDidReceiveResponse(dl, response);
    });
  };
  handlers.onData = [state](std::string_view bytes) {
    if (state->status < 200 || state->status > 299) {
      if (state->errorBody.size() < kErrorBodyLimit) state->errorBody.append(bytes);
      return true;
    }
    if (state->tooLarge || (state->maxBytes > 0 && state->written + int64_t(bytes.size()) > state->maxBytes)) {
      state->tooLarge = true;
      return false;
    }
    if (!state->openPartial() || !state->file->write(bytes)) return false;
    state->written += int64_t(bytes.size());
    state->deliver(state, [n = int64_t(bytes.size()), total = state->written,
                           expected = state->expected](URLDownloadDelegate& d, URLDownload& dl) {
      d.downloadDidWriteData(dl, n, total, expected);
    });
    return true;
  };
  handlers.onComplete = [state](const std::optional<Error>& error) {
    std::optional<Error> failure = error;
    if (state->tooLarge) {
      failure = Error{kURLErrorDomain, kURLErrorDataLengthExceedsMaximum,
                      "the reply is larger than " + std::to_string(state->maxBytes) + " bytes", 0, {}};
    }
    if (!failure && (state->status < 200 || state->status > 299)) {
      failure = Error{kURLErrorDomain, kURLErrorBadServerResponse,
                      "HTTP status " + std::to_string(state->status), state->status, state->errorBody};
    }
    // An empty body still gives its (empty) file.
    // A descriptor of the file is kept before it is renamed into place: what the caller reads is what
    // was written, whatever stands at the destination's name by then.
    int kept = -1;
    if (!failure && !(state->openPartial() && (kept = ::fcntl(state->file->descriptor(), F_DUPFD_CLOEXEC, 0)) >= 0 &&
                      state->file->commit())) {
      failure = Error{kURLErrorDomain, kURLErrorCannotWriteToFile,
                      state->file->error().empty() ? "cannot keep the written file open" : state->file->error(), 0, {}};
    }
    if (failure && kept >= 0) ::close(kept);
    if (!failure) state->written_file = kept;
    state->closeFile();
    if (failure) {
      state->deliver(state, [e = *failure](URLDownloadDelegate& d, URLDownload& dl) {
        d.downloadDidFailWithError(dl, e);
      }, true);
    } else {
      state->deliver(state, [path = state->destination](URLDownloadDelegate& d, URLDownload& dl) {
        d.downloadDidFinishDownloadingToPath(dl, path);
      }, true);
    }
  };
  state->transferId = detail::CurlEngine::shared().add(request, std::move(handlers));
  return download;
}

void URLDownload::cancel() {
  if (!state_ || state_->over.exchange(true)) return;
  state_->delegate.reset();
  auto state = state_;
  detail::CurlEngine::shared().cancel(state_->transferId, [state] { state->closeFile(); });
}

const std::string& URLDownload::destinationPath() const { return state_->destination; }

int URLDownload::takeFileDescriptor() { return state_->written_file.exchange(-1); }

URLDownload::~URLDownload() = default;

}  // namespace platform
