#pragma once
// A mutable HTTP request: address, method, headers, body and time-out. Nothing is ever answered from a
// cache: every request goes to the network.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class URLRequest {
 public:
  URLRequest() = default;
  explicit URLRequest(std::string url, double timeoutInterval = 60.0)
      : url_(std::move(url)), timeoutInterval_(timeoutInterval) {}

  const std::string& url() const { return url_; }
  void setURL(std::string url) { url_ = std::move(url); }
  const std::string& httpMethod() const { return method_; }
  void setHTTPMethod(std::string method) { method_ = std::move(method); }
  const std::string& httpBody() const { return body_; }
  void setHTTPBody(std::string body) { body_ = std::move(body); }
  // Seconds without progress (connecting or transferring) before the request fails as timed out.
  double timeoutInterval() const { return timeoutInterval_; }
  void setTimeoutInterval(double seconds) { timeoutInterval_ = seconds; }

  // A positive cap on the reply's body: a reply that announces or sends more fails with
  // kURLErrorDataLengthExceedsMaximum.
  int64_t maxBodyBytes() const { return maxBodyBytes_; }
  void setMaxBodyBytes(int64_t bytes) { maxBodyBytes_ = bytes; }
  // Redirects are followed (http and https, at most ten) unless this is off: then a redirect is the
  // reply itself, its status and Location reach the caller, and nothing more is asked for. A caller that
  // must judge every address before it is asked for walks the redirects itself.
  bool followsRedirects() const { return followsRedirects_; }
  void setFollowsRedirects(bool follows) { followsRedirects_ = follows; }

  // Header names compare case-insensitively; setting a header replaces an earlier value.
  void setValueForHTTPHeaderField(const std::string& value, const std::string& field);
  void removeHTTPHeaderField(const std::string& field);
  std::string valueForHTTPHeaderField(const std::string& field) const;
  const std::vector<std::pair<std::string, std::string>>& allHTTPHeaderFields() const { return headers_; }

 private:
  std::string url_;
  std::string method_ = "GET";
  std::string body_;
  double timeoutInterval_ = 60.0;
  int64_t maxBodyBytes_ = 0;
  bool followsRedirects_ = true;
  std::vector<std::pair<std::string, std::string>> headers_;
};

}  // namespace platform
