#pragma once
// The default page fetcher: fetches http(s) pages with the platform's URL connection, following its
// answer as it comes (final address, status, type, body). Any HTTP status is a page; only transport
// failures (no connection, time-out, bad address) are errors.
#include "platform/kit/WebPageFetcher.h"

namespace platform {

class URLConnectionPageFetcher : public WebPageFetcher {
 public:
  void fetch(const std::string& url, double timeoutSeconds, Completion completion) override;
};

}  // namespace platform
