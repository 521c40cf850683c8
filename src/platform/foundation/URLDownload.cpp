#include "platform/foundation/URLDownload.h"

#include <atomic>
#include <cstdio>
#include <filesystem>

#include "platform/foundation/CurlEngine.h"
#include "platform/foundation/RunLoop.h"

namespace platform {

namespace {
constexpr size_t kErrorBodyLimit = 64 * 1024;
}

struct URLDownload::State {
  std::string destination;
  std::string partial;
  std::shared_ptr<URLDownloadDelegate> delegate;
  std::weak_ptr<URLDownload> owner;
  RunLoop* loop = nullptr;
  uint64_t transferId = 0;
  std::atomic<bool> over{false};
  // Engine thread only:
  FILE* file = nullptr;
  int status = 0;
  int64_t expected = -1;
  int64_t written = 0;
  std::string errorBody;

  void closeFile() {
    if (file) std::fclose(file);
    file = nullptr;
  }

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
                                                              std::shared_ptr<URLDownloadDelegate> delegate) {
  std::shared_ptr<URLDownload> download(new URLDownload());
  auto state = std::make_shared<State>();
  state->destination = destinationPath;
  state->partial = destinationPath + ".part";
  state->delegate = std::move(delegate);
  state->owner = download;
  state->loop = &RunLoop::current();
  download->state_ = state;

  detail::TransferHandlers handlers;
  handlers.onResponse = [state](const URLResponse& response) {
    state->status = response.statusCode;
    state->expected = response.expectedContentLength;
    state->deliver(state, [response](URLDownloadDelegate& d, URLDownload& dl) {
      d.downloadDidReceiveResponse(dl, response);
    });
  };
  handlers.onData = [state](std::string_view bytes) {
    if (state->status < 200 || state->status > 299) {
      if (state->errorBody.size() < kErrorBodyLimit) state->errorBody.append(bytes);
      return true;
    }
    if (!state->file) state->file = std::fopen(state->partial.c_str(), "wb");
    if (!state->file || std::fwrite(bytes.data(), 1, bytes.size(), state->file) != bytes.size()) return false;
    state->written += int64_t(bytes.size());
    state->deliver(state, [n = int64_t(bytes.size()), total = state->written,
                           expected = state->expected](URLDownloadDelegate& d, URLDownload& dl) {
      d.downloadDidWriteData(dl, n, total, expected);
    });
    return true;
  };
  handlers.onComplete = [state](const std::optional<Error>& error) {
    bool flushed = !state->file || std::fflush(state->file) == 0;
    state->closeFile();
    std::error_code ec;
    std::optional<Error> failure = error;
    if (!failure && (state->status < 200 || state->status > 299)) {
      failure = Error{kURLErrorDomain, kURLErrorBadServerResponse,
                      "HTTP status " + std::to_string(state->status), state->status, state->errorBody};
    }
    if (!failure && !flushed) failure = Error{kURLErrorDomain, kURLErrorCannotWriteToFile, "write failed", 0, {}};
    if (!failure) {
      if (!std::filesystem::exists(state->partial)) {
        std::FILE* empty = std::fopen(state->partial.c_str(), "wb");
        if (empty) std::fclose(empty);
      }
      std::filesystem::rename(state->partial, state->destination, ec);
      if (ec) failure = Error{kURLErrorDomain, kURLErrorCannotWriteToFile, ec.message(), 0, {}};
    }
    if (failure) {
      std::filesystem::remove(state->partial, ec);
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
  detail::CurlEngine::shared().cancel(state_->transferId, [state] {
    state->closeFile();
    std::error_code ec;
    std::filesystem::remove(state->partial, ec);
  });
}

const std::string& URLDownload::destinationPath() const { return state_->destination; }

URLDownload::~URLDownload() = default;

}  // namespace platform
