// The web view keeps the last reply's type and bytes, so its owner learns what a page was (a PDF, say)
// without fetching it a second time.
#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/kit/WebPageFetcher.h"
#include "platform/kit/WebView.h"
#include "support/ScreenFixture.h"

namespace {

struct OnePDF : platform::WebPageFetcher {
  int fetches = 0;
  void fetch(const std::string& url, double, Completion completion) override {
    ++fetches;
    platform::WebPage page{url, 200, "application/pdf", std::string("%PDF-1.4\0binary", 15)};
    platform::RunLoop::main().perform([completion, page] { completion(page, std::nullopt); });
  }
};

class WebViewReplyTest : public support::ScreenFixture {
 protected:
  void TearDown() override { platform::WebPageFetcher::setShared(nullptr); }
};

TEST_F(WebViewReplyTest, KeepsTheTypeAndBytesOfTheLastReply) {
  auto pages = std::make_shared<OnePDF>();
  platform::WebPageFetcher::setShared(pages);
  auto web = platform::WebView::create({0, 0, 320, 400});
  web->loadRequest("http://guide.example/plan.pdf");
  support::pumpMainLoop();
  EXPECT_EQ(web->mimeType(), "application/pdf");
  EXPECT_EQ(web->pageData(), std::string("%PDF-1.4\0binary", 15));
  EXPECT_EQ(web->pageText(), "");
  EXPECT_EQ(pages->fetches, 1);
  web->loadHTMLStringBaseURL("<p>Hi</p>");
  support::pumpMainLoop();
  EXPECT_EQ(web->mimeType(), "text/html");
  EXPECT_EQ(web->pageData(), "<p>Hi</p>");
}

}  // namespace
