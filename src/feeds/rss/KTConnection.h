#pragma once
// One download of a feed document, parsed into its root object when it ends. A running connection is
// kept by the process-wide dictionary of running connections under its id, which keeps it, and through
// its completion its caller, alive until it ends. The download walks its redirects under the connection's
// rule (see RemoteDocumentFetch). It ends once: an HTTP error status (the download is cancelled: an error
// page is no feed), a body past kMaxBodyBytes, the finished body parsed or not, a network failure, an
// address or redirect its rule refuses ("RSSInvalidURL" 102, as for an address the guide does not allow),
// or a stop (which reports nothing). Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/RemoteDocumentRule.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLResponse.h"

namespace kestroval {

class RSSParserDelegate;
class RemoteDocumentFetch;

class KTConnection : public std::enable_shared_from_this<KTConnection> {
 public:
  static constexpr const char* kErrorDomain = "KTConnection";
  static constexpr int kUnreadableCode = 100;
  static constexpr int kNetworkFailureCode = 101;
  static constexpr int64_t kMaxBodyBytes = 32 * 1024 * 1024;
  static constexpr int kMaxRedirects = 5;

  using Completion = std::function<void(std::shared_ptr<RSSParserDelegate> result, std::optional<platform::Error> error)>;

  // The rule judges the request's address and each of its redirects.
  static std::shared_ptr<KTConnection> initWithRequest(const platform::URLRequest& request, RemoteDocumentRule rule);
  ~KTConnection();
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

 private:
  // What the download tells of itself.
  void connectionDidReceiveResponse(const platform::URLResponse& response);
  void connectionDidReceiveData(const std::string& data);
  void connectionDidFinishLoading();
  void connectionDidFailWithError(const platform::Error& error);

  KTConnection(platform::URLRequest request, RemoteDocumentRule rule);
  void finish(std::shared_ptr<RSSParserDelegate> result, std::optional<platform::Error> error);
  void cancelDownload();

  platform::URLRequest request_;
  RemoteDocumentRule rule_;
  Completion completionBlock_;
  std::shared_ptr<RSSParserDelegate> xmlRootObject_;
  std::string uniqueID_;
  std::shared_ptr<RemoteDocumentFetch> internalConnection_;
  std::string container_;
  bool ended_ = false;
};

}  // namespace kestroval
