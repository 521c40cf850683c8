#include "platform/kit/WebPageFetcher.h"

#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URL.h"
#include "platform/kit/URLConnectionPageFetcher.h"

namespace platform {

namespace {
std::mutex gFetcherMutex;
std::shared_ptr<WebPageFetcher> gShared;
bool gSharedSet = false;

std::string mimeTypeForExtension(const std::string& ext) {
  if (ext == "html" || ext == "htm") return "text/html";
  if (ext == "pdf") return "application/pdf";
  if (ext == "png") return "image/png";
  if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
  return "text/plain";
}
}  // namespace

std::shared_ptr<WebPageFetcher> WebPageFetcher::shared() {
  std::lock_guard<std::mutex> lock(gFetcherMutex);
  if (!gSharedSet) {
    gShared = std::make_shared<URLConnectionPageFetcher>();
    gSharedSet = true;
  }
  return gShared;
}

void WebPageFetcher::setShared(std::shared_ptr<WebPageFetcher> fetcher) {
  std::lock_guard<std::mutex> lock(gFetcherMutex);
  gShared = std::move(fetcher);
  gSharedSet = true;
}

void WebPageFetcher::load(const std::string& url, double timeoutSeconds, Completion completion) {
  URL parsed(url);
  if (url == "about:blank" || parsed.scheme() == "about") {
    RunLoop::main().perform([url, completion] { completion(WebPage{url, 200, "text/html", ""}, std::nullopt); });
    return;
  }
  if (parsed.isFileURL()) {
    std::ifstream in(parsed.path(), std::ios::binary);
    if (!in) {
      RunLoop::main().perform([completion] {
        completion(std::nullopt, WebLoadError{"WebKitErrorDomain", kFileNotFoundError, "The file could not be found."});
      });
      return;
    }
    std::ostringstream body;
    body << in.rdbuf();
    WebPage page{url, 200, mimeTypeForExtension(parsed.pathExtension()), body.str()};
    RunLoop::main().perform([page, completion] { completion(page, std::nullopt); });
    return;
  }
  if (auto fetcher = shared()) {
    fetcher->fetch(url, timeoutSeconds, std::move(completion));
    return;
  }
  RunLoop::main().perform([completion] {
    completion(std::nullopt, WebLoadError{"NSURLErrorDomain", kNoFetcherError, "Could not connect to the server."});
  });
}

}  // namespace platform
