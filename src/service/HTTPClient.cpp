/*
 * Turns a method, a path and parameters into a ready request, and runs request operations at most
 * four at a time. The address is resolved first, then the default headers are copied in, then the
 * parameters go to the query or the body; the multipart variant reuses those steps with null
 * parameters and adds its own body. Building a request or an operation sends nothing: the
 * operation still has to be enqueued. The base host is watched from construction to destruction,
 * and its changes reach the handler through an Observer that pending calls hold only weakly.
 */
#include "service/HTTPClient.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URL.h"
#include "platform/system/Reachability.h"
#include "service/ParameterEncoding.h"

namespace kestroval {

using platform::Value;

namespace {

// The host whose reachability decides whether the client is online ("::1" for "http://[::1]:8080/").
std::string reachabilityHost(const std::string& baseURL) {
  std::string host = platform::URL(baseURL).host();
  // The size is tested first because front() and back() are undefined on an empty host.
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  return host;
}

HTTPClientNetworkStatus statusOf(const platform::Reachability& reachability) {
  switch (reachability.currentReachabilityStatus()) {
    case platform::NetworkStatus::NotReachable: return HTTPClientNetworkStatus::NotReachable;
    case platform::NetworkStatus::ReachableViaWWAN: return HTTPClientNetworkStatus::ReachableViaWWAN;
    case platform::NetworkStatus::ReachableViaWiFi: return HTTPClientNetworkStatus::ReachableViaWiFi;
  }
  // Reached only for a value outside the three cases above.
  return HTTPClientNetworkStatus::Unknown;
}

// True when a segment of the path (before its query) reads as "." or "..", also when escaped as "%2e".
bool hasDotSegment(const std::string& path) {
  const std::string_view bare = std::string_view(path).substr(0, path.find_first_of("?#"));
  size_t start = 0;
  // Each pass takes the piece up to the next "/". In "a/%2E%2e/b" the second piece is lowered to
  // "%2e%2e", becomes ".." and answers true; "a/..b" passes, because a whole piece has to match.
  while (start <= bare.size()) {
    size_t end = bare.find('/', start);
    if (end == std::string_view::npos) end = bare.size();
    std::string segment = platform::lowercaseString(bare.substr(start, end - start));
    for (size_t at; (at = segment.find("%2e")) != std::string::npos;) segment.replace(at, 3, ".");
    if (segment == "." || segment == "..") return true;
    start = end + 1;
  }
  return false;
}

// The comparison is exact, so methods must come in upper case: "get" would have its parameters put
// in the body.
bool carriesQuery(const std::string& method) { return method == "GET" || method == "HEAD" || method == "DELETE"; }

}  // namespace

// Keeps a subscription and its handler together. The client owns it, so replacing or dropping it
// also disables calls already queued for the old handler.
struct HTTPClient::Observer {
  std::shared_ptr<platform::NotificationCenter::Token> token;
  std::function<void(HTTPClientNetworkStatus)> block;
};

HTTPClient::HTTPClient(std::string baseURL)
    : HTTPClient(std::function<std::string()>([baseURL = std::move(baseURL)] { return baseURL; })) {}

HTTPClient::HTTPClient(std::function<std::string()> baseURL)
    : baseURL_(std::move(baseURL)), operationQueue_(std::make_unique<platform::OperationQueue>()) {
  operationQueue_->setMaxConcurrentOperationCount(4);
  // The parameter baseURL hides the method and has been moved from by now, hence this->baseURL(),
  // which asks the stored function.
  reachability_ = platform::Reachability::reachabilityWithHostName(reachabilityHost(this->baseURL()));
  reachability_->startNotifier();
}

HTTPClient::~HTTPClient() {
  if (observer_) observer_->token.reset();
  operationQueue_->cancelAllOperations();
  reachability_->stopNotifier();
}

std::string HTTPClient::baseURL() const {
  std::string base = baseURL_ ? baseURL_() : std::string();
  if (!base.empty() && base.back() != '/') base += '/';
  return base;
}

void HTTPClient::setDefaultHeader(const std::string& header, const std::string& value) {
  for (auto& [name, existing] : defaultHeaders_) {
    // Header names match whatever their case, so "accept" replaces the value of "Accept" and the
    // first spelling is kept.
    if (platform::equalsIgnoringCase(name, header)) {
      existing = value;
      return;
    }
  }
  defaultHeaders_.emplace_back(header, value);
}

// An empty answer means either that the header was not set or that it was set to "".
std::string HTTPClient::defaultValueForHeader(const std::string& header) const {
  for (const auto& [name, value] : defaultHeaders_) {
    if (platform::equalsIgnoringCase(name, header)) return value;
  }
  return {};
}

std::string HTTPClient::URLForPath(const std::string& path) const {
  if (platform::hasPrefix(path, "http://") || platform::hasPrefix(path, "https://")) return path;
  if (hasDotSegment(path)) return {};
  if (platform::hasPrefix(path, "/")) {
    // The base's scheme, host and port, then the path as given (never read as another host).
    platform::URL base(baseURL());
    std::string origin = base.scheme() + "://" + base.host();
    if (base.port()) origin += ":" + std::to_string(*base.port());
    return origin + path;
  }
  return baseURL() + path;
}

std::optional<std::string> HTTPClient::pathSegment(std::string_view id) {
  // Dots are unreserved characters that encoding leaves as they are, so "." and ".." have to be
  // refused here rather than escaped.
  if (id.empty() || id == "." || id == ".." || id.find_first_of("/\\") != std::string_view::npos) return std::nullopt;
  return platform::percentEncodeUnreserved(id);
}

platform::URLRequest HTTPClient::requestWithMethodPathParameters(const std::string& method, const std::string& path,
                                                                 const Value& parameters) const {
  platform::URLRequest request(URLForPath(path));
  request.setHTTPMethod(method);
  for (const auto& [name, value] : defaultHeaders_) request.setValueForHTTPHeaderField(value, name);
  // Null means no parameters: neither a body nor a Content-Type is added. An empty object is not
  // null and goes on to be encoded.
  if (parameters.is_null()) return request;
  // The method is tested before the encoding, so a GET uses the query even when the client is set
  // to JSON.
  if (carriesQuery(method)) {
    request.setURL(appendingQuery(request.url(), formEncodedString(parameters)));
  } else if (encoding_ == ParameterEncoding::JSON) {
    request.setValueForHTTPHeaderField("application/json; charset=utf-8", "Content-Type");
    request.setHTTPBody(parameters.dump());
  } else {
    request.setValueForHTTPHeaderField("application/x-www-form-urlencoded; charset=utf-8", "Content-Type");
    request.setHTTPBody(formEncodedString(parameters));
  }
  return request;
}

platform::URLRequest HTTPClient::multipartFormRequestWithMethodPathParameters(const std::string& method,
                                                                              const std::string& path,
                                                                              const Value& parameters) const {
  // Null parameters give just the address, method and default headers, leaving the body free for
  // the parts.
  platform::URLRequest request = requestWithMethodPathParameters(method, path, Value());
  // The header and the body must carry the same boundary, since the receiver splits the parts by
  // it.
  std::string boundary = "Boundary+" + platform::newUUIDHexString();
  request.setValueForHTTPHeaderField("multipart/form-data; boundary=" + boundary, "Content-Type");
  request.setHTTPBody(multipartFormBody(parameters, boundary));
  return request;
}

std::shared_ptr<HTTPRequestOperation> HTTPClient::HTTPRequestOperationWithRequestSuccessFailure(
    const platform::URLRequest& request, HTTPSuccessBlock success, HTTPFailureBlock failure) const {
  return std::make_shared<HTTPRequestOperation>(request, std::move(success), std::move(failure));
}

void HTTPClient::enqueueHTTPRequestOperation(std::shared_ptr<HTTPRequestOperation> operation) {
  operationQueue_->addOperation(std::move(operation));
}

HTTPClientNetworkStatus HTTPClient::networkReachabilityStatus() const { return statusOf(*reachability_); }

void HTTPClient::setReachabilityStatusChangeBlock(std::function<void(HTTPClientNetworkStatus)> block) {
  observer_ = std::make_shared<Observer>();
  observer_->block = std::move(block);
  // The callbacks hold the observer weakly, so a call still queued when the client goes away or
  // gets a new handler finds nothing and does nothing.
  std::weak_ptr<Observer> weak = observer_;
  auto reachability = reachability_;
  observer_->token = platform::NotificationCenter::defaultCenter().addObserver(
      platform::kReachabilityChangedNotification, reachability_.get(),
      [weak, reachability](const platform::Notification&) {
        HTTPClientNetworkStatus status = statusOf(*reachability);
        // The status is read when the notification arrives and handed over by value. While the
        // block runs, the locked pointer keeps the observer alive, even if the block sets another
        // handler.
        platform::dispatchMain([weak, status] {
          if (auto observer = weak.lock(); observer && observer->block) observer->block(status);
        });
      });
}

}  // namespace kestroval
