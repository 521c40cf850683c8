#pragma once
// One request of the service API v2: the address and body built from a path and parameters, the
// identity headers, one connection at a time, and the reply handed to a delegate as bytes, text and a
// parsed object. Normally run by the queue (KTService), which it tells how each attempt ended.
//
// Parameters are a dictionary: texts and numbers travel as text; binary values travel as files, those
// with subtype kImageSubtype as images (JPEG bytes), others as raw data. An image given as a bitmap is
// encoded as JPEG at quality 0.9 when it becomes a parameter.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "platform/foundation/URLConnection.h"
#include "platform/foundation/Value.h"
#include "service/KTQueuedRequestDelegate.h"

namespace platform {
class Image;
class Timer;
}  // namespace platform

namespace kestroval {

class KTService;

class KTServiceRequest : public platform::URLConnectionDelegate,
                         public std::enable_shared_from_this<KTServiceRequest> {
 public:
  static constexpr std::uint64_t kImageSubtype = 1;
  // Marks JPEG bytes as an image parameter.
  static platform::Value imageParameter(const std::string& jpegBytes);
  // An image parameter of the bitmap drawn upright and encoded as JPEG at kImageJPEGQuality.
  static platform::Value imageParameter(const platform::Image& image);
  static constexpr double kImageJPEGQuality = 0.9;
  static platform::Value dataParameter(const std::string& bytes);

  // The service base (service host + "service/v2/") and the media base.
  static std::string kKTServiceURL();
  static std::string kKTMediaURL();
  static constexpr const char* kBoundary = "u8jzPde0IgxLd6GncfBAepfJBd0Kh8oOOL8dKLzd";

  static std::shared_ptr<KTServiceRequest> serviceRequestWithGraphPath(
      const std::string& path, const platform::Value& params, const std::string& httpMethod, const std::string& tag,
      std::weak_ptr<KTQueuedRequestDelegate> delegate);
  static std::shared_ptr<KTServiceRequest> serviceRequestWithGraphPath(const std::string& path,
                                                                       std::weak_ptr<KTQueuedRequestDelegate> delegate);
  static std::shared_ptr<KTServiceRequest> serviceRequestWithURL(const std::string& url, const platform::Value& params,
                                                                 const std::string& httpMethod, const std::string& tag,
                                                                 std::weak_ptr<KTQueuedRequestDelegate> delegate);

  // A request that always goes to the network, with the identity headers.
  static platform::URLRequest makeStandardURLRequestFromURL(const std::string& url, double timeoutInterval = 30.0);
  static std::string serializeURL(const std::string& url, const platform::Value& params, const std::string& httpMethod);
  std::string generatePostBody() const;

  void start() { attempt(); }
  void attempt();
  void cancel();

  const platform::URLRequest& request() const { return request_; }
  const platform::Value& params() const;
  int attempts() const { return attempts_; }
  // Attempts allowed; without a limit of its own a request gives up after kDefaultMaxAttempts, so that one
  // the service never answers does not wait in the queue for ever.
  static constexpr int kDefaultMaxAttempts = 20;
  std::optional<int> maxAttempts() const { return maxAttempts_; }
  void setMaxAttempts(std::optional<int> max) { maxAttempts_ = max; }
  const std::string& tag() const { return tag_; }
  // The order in which requests were made: a request made later has a larger number. Replies can land in
  // another order than their requests went out; a receiver that keeps only the newest compares these.
  std::uint64_t serial() const { return serial_; }
  void setTag(const std::string& tag) { tag_ = tag; }
  std::weak_ptr<KTQueuedRequestDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<KTQueuedRequestDelegate> delegate) { delegate_ = std::move(delegate); }
  std::weak_ptr<KTService> manager() const { return manager_; }
  void setManager(std::weak_ptr<KTService> manager) { manager_ = std::move(manager); }
  bool inProgress() const { return inProgress_.load(); }
  // HTTP status of the last reply (0 before any): callers that report success check for 2xx.
  int statusCode() const { return statusCode_; }
  // Streams the reply's body to a file (written afresh at each attempt) instead of holding it in memory;
  // the delegate then hears an empty body and reads the file. A body announced or sent larger than
  // maxBytes ends the request as a permanent failure (kURLErrorDataLengthExceedsMaximum), as does a file
  // that cannot be written, and the file is removed.
  void setBodyFile(std::string path, int64_t maxBytes);

  // The alert for an "error" entry of a reply. Title "ALERT" and button "OKAY" of the table "KTAPI".
  static void handleError(const platform::Value& error);
  using AlertPresenter = std::function<void(const std::string& title, const std::optional<std::string>& message,
                                            const std::string& buttonTitle)>;
  // Installed by the application shell; by default the alert is only logged.
  static void setAlertPresenter(AlertPresenter presenter);

  // Connection callbacks.
  void connectionDidReceiveResponse(platform::URLConnection&, const platform::URLResponse&) override;
  void connectionDidReceiveData(platform::URLConnection&, const std::string& data) override;
  void connectionDidSendBodyData(platform::URLConnection&, int64_t bytesWritten, int64_t totalBytesWritten,
                                 int64_t totalBytesExpectedToWrite) override;
  void connectionDidFinishLoading(platform::URLConnection&) override;
  void connectionDidFailWithError(platform::URLConnection&, const platform::Error&) override;

  KTServiceRequest(const std::string& url, const platform::Value& params, const std::string& httpMethod,
                   const std::string& tag, std::weak_ptr<KTQueuedRequestDelegate> delegate);
  ~KTServiceRequest() override;

 private:
  void tellQueueComplete();
  // Ends the request as a permanent failure with error (the body file is removed).
  void failPermanently(const platform::Error& error);
  void closeBodyFile(bool keep);
  // Ends the running attempt as a failure once the connection has been silent for interval seconds.
  void armTimeout(double interval);
  void stopTimeout();
  platform::URLRequest request_;
  int attempts_ = 0;
  std::shared_ptr<platform::URLConnection> connection_;
  std::optional<std::string> responseData_;
  std::unique_ptr<platform::Value> params_;
  std::optional<int> maxAttempts_;
  std::string tag_;
  std::uint64_t serial_ = 0;
  std::weak_ptr<KTQueuedRequestDelegate> delegate_;
  std::weak_ptr<KTService> manager_;
  std::atomic<bool> inProgress_{false};
  int statusCode_ = 0;
  std::string bodyFile_;
  int64_t bodyLimit_ = 0;
  int64_t bodyBytes_ = 0;
  std::FILE* bodyStream_ = nullptr;
  std::shared_ptr<platform::Timer> timeoutTimer_;
  double lastProgress_ = 0;
};

}  // namespace kestroval
