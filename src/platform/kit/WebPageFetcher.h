#pragma once
// Where a web view gets the bytes of a page. Local files and "about:blank" are read here; pages over
// http(s) go to the shared fetcher: the one over the platform's URL loading unless another was installed
// with setShared (tests may install a fake). With setShared(nullptr), such loads fail with kNoFetcherError.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

struct WebPage {
  std::string url;  // final address
  int statusCode = 200;
  std::string mimeType = "text/html";
  std::string body;
};

struct WebLoadError {
  std::string domain;
  int code = 0;
  std::string localizedDescription;
};

class WebPageFetcher {
 public:
  static constexpr int kNoFetcherError = -1004;
  static constexpr int kFileNotFoundError = -1100;
  static constexpr int kCancelledError = -999;
  using Completion = std::function<void(std::optional<WebPage> page, std::optional<WebLoadError> error)>;
  virtual ~WebPageFetcher() = default;
  // Calls the completion once, on the main run loop.
  virtual void fetch(const std::string& url, double timeoutSeconds, Completion completion) = 0;

  static std::shared_ptr<WebPageFetcher> shared();
  static void setShared(std::shared_ptr<WebPageFetcher> fetcher);
  // Reads "file:" and "about:" addresses itself and hands the rest to the shared fetcher.
  static void load(const std::string& url, double timeoutSeconds, Completion completion);
};

}  // namespace platform
