#pragma once
// An asynchronous HTTP connection. It starts at once and calls its delegate on the run loop of the thread
// that started it: the response, each piece of data, upload progress of a body, then either the finish or
// the failure. After cancel() the delegate hears nothing more. The connection keeps its delegate alive
// until it has finished, failed or been cancelled.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLResponse.h"

namespace platform {

class URLConnection;

class URLConnectionDelegate {
 public:
  virtual ~URLConnectionDelegate() = default;
  virtual void connectionDidReceiveResponse(URLConnection&, const URLResponse&) {}
  virtual void connectionDidReceiveData(URLConnection&, const std::string& /*data*/) {}
  virtual void connectionDidSendBodyData(URLConnection&, int64_t /*bytesWritten*/, int64_t /*totalBytesWritten*/,
                                         int64_t /*totalBytesExpectedToWrite*/) {}
  virtual void connectionDidFinishLoading(URLConnection&) {}
  virtual void connectionDidFailWithError(URLConnection&, const Error&) {}
};

class URLConnection : public std::enable_shared_from_this<URLConnection> {
 public:
  static std::shared_ptr<URLConnection> connectionWithRequest(const URLRequest& request,
                                                              std::shared_ptr<URLConnectionDelegate> delegate);
  // Blocks the calling thread (never the main one in the application) until the reply is complete.
  // Returns the body, or nothing with `error` set on a transport failure.
  static std::optional<std::string> sendSynchronousRequest(const URLRequest& request, URLResponse* response,
                                                           Error* error);

  void cancel();
  const URLRequest& originalRequest() const;
  ~URLConnection();

 private:
  URLConnection();
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace platform
