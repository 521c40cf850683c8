#pragma once
// One download of a feed document, parsed into its root object when it ends. A running connection is
// kept by the process-wide dictionary of running connections under its id, which keeps it, and through
// its completion its caller, alive until it ends. It ends once: an HTTP error status (the download is
// cancelled: an error page is no feed), a body past kMaxBodyBytes, the finished body parsed or not, a
// network failure, a redirect its request's check refuses ("RSSInvalidURL" 102, as for an address the
// guide does not allow), or a stop (which reports nothing). Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLRequest.h"

namespace kestroval {

class RSSParserDelegate;

class KTConnection : public platform::URLConnectionDelegate, public std::enable_shared_from_this<KTConnection> {
 public:
  static constexpr const char* kErrorDomain = "KTConnection";
  static constexpr int kUnreadableCode = 100;
  static constexpr int kNetworkFailureCode = 101;
  static constexpr int64_t kMaxBodyBytes = 32 * 1024 * 1024;

  using Completion = std::function<void(std::shared_ptr<RSSParserDelegate> result, std::optional<platform::Error> error)>;

  static std::shared_ptr<KTConnection> initWithRequest(const platform::URLRequest& request);
  static std::string createConnectionID();
  static std::shared_ptr<KTConnection> getConnectionByID(const std::string& connectionId);
  // How many connections are running.
  static size_t runningCount();

  const std::string& uniqueID() const { return uniqueID_; }
  const platform::URLRequest& request() const { return request_; }
  void setCompletionBlock(Completion completion) { completionBlock_ = std::move(completion); }
  void setXmlRootObject(std::shared_ptr<RSSParserDelegate> root) { xmlRootObject_ = std::move(root); }
  std::shared_ptr<RSSParserDelegate> xmlRootObject() const { return xmlRootObject_; }

  void start();
  void stop();

  void connectionDidReceiveResponse(platform::URLConnection& connection, const platform::URLResponse& response) override;
  void connectionDidReceiveData(platform::URLConnection& connection, const std::string& data) override;
  void connectionDidFinishLoading(platform::URLConnection& connection) override;
  void connectionDidFailWithError(platform::URLConnection& connection, const platform::Error& error) override;

 private:
  explicit KTConnection(platform::URLRequest request);
  void finish(std::shared_ptr<RSSParserDelegate> result, std::optional<platform::Error> error);
  void cancelDownload();

  platform::URLRequest request_;
  Completion completionBlock_;
  std::shared_ptr<RSSParserDelegate> xmlRootObject_;
  std::string uniqueID_;
  std::shared_ptr<platform::URLConnection> internalConnection_;
  std::string container_;
  bool ended_ = false;
};

}  // namespace kestroval
