#include "platform/kit/URLConnectionPageFetcher.h"

#include "platform/foundation/URLConnection.h"

namespace platform {

namespace {
class PageCollector : public URLConnectionDelegate {
 public:
  PageCollector(std::string url, WebPageFetcher::Completion completion)
      : url_(std::move(url)), completion_(std::move(completion)) {}
  void connectionDidReceiveResponse(URLConnection&, const URLResponse& response) override {
    response_ = response;
    body_.clear();
  }
  void connectionDidReceiveData(URLConnection&, const std::string& data) override { body_ += data; }
  void connectionDidFinishLoading(URLConnection&) override {
    WebPage page;
    page.url = response_.url.empty() ? url_ : response_.url;
    page.statusCode = response_.statusCode;
    std::string type = response_.mimeType();
    if (!type.empty()) page.mimeType = type;
    page.body = std::move(body_);
    finish(std::move(page), std::nullopt);
  }
  void connectionDidFailWithError(URLConnection&, const Error& error) override {
    finish(std::nullopt, WebLoadError{error.domain, error.code, error.localizedDescription});
  }

 private:
  void finish(std::optional<WebPage> page, std::optional<WebLoadError> error) {
    if (!completion_) return;
    auto completion = std::move(completion_);
    completion_ = nullptr;
    completion(std::move(page), std::move(error));
  }
  std::string url_;
  WebPageFetcher::Completion completion_;
  URLResponse response_;
  std::string body_;
};
}  // namespace

void URLConnectionPageFetcher::fetch(const std::string& url, double timeoutSeconds, Completion completion) {
  URLRequest request(url, timeoutSeconds > 0 ? timeoutSeconds : 60.0);
  URLConnection::connectionWithRequest(request, std::make_shared<PageCollector>(url, std::move(completion)));
}

}  // namespace platform
