#pragma once
// Streams the body of a GET to a file, reporting progress on the run loop of the starting thread. The
// bytes go to an atomic write's temporary beside the destination (AtomicFile), renamed over the
// destination only when the transfer completed with a 2xx status; on any failure or cancel the partial
// file is removed, so no half-written file is left and nothing is written through a link. The partial
// file is held locked (InterruptedWrites::markBusy) while it is written, so that a sweep of leftovers
// leaves it alone. The file written can be read through a descriptor kept from the writing itself.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLResponse.h"

namespace platform {

class URLDownload;

class URLDownloadDelegate {
 public:
  virtual ~URLDownloadDelegate() = default;
  virtual void downloadDidReceiveResponse(URLDownload&, const URLResponse&) {}
  // totalBytesExpectedToWrite is -1 when the reply gives no length.
  virtual void downloadDidWriteData(URLDownload&, int64_t /*bytesWritten*/, int64_t /*totalBytesWritten*/,
                                    int64_t /*totalBytesExpectedToWrite*/) {}
  virtual void downloadDidFinishDownloadingToPath(URLDownload&, const std::string& /*path*/) {}
  // A status other than 2xx fails with that status and the first bytes of the reply as the body.
  virtual void downloadDidFailWithError(URLDownload&, const Error&) {}
};

class URLDownload {
 public:
  // A positive maxBytes caps the body: a reply that announces or sends more fails with
  // kURLErrorDataLengthExceedsMaximum and leaves no file.
  static std::shared_ptr<URLDownload> downloadWithRequest(const URLRequest& request, const std::string& destinationPath,
                                                          std::shared_ptr<URLDownloadDelegate> delegate,
                                                          int64_t maxBytes = 0);
  void cancel();
  const std::string& destinationPath() const;
  // Once the download finished: a descriptor of the very file it wrote (open for reading), which the
  // caller then owns and closes; -1 after the first call or when there is none. A reader that opened the
  // destination by name could find another file there by then.
  int takeFileDescriptor();
  ~URLDownload();

 private:
  URLDownload() = default;
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace platform
