#include <gtest/gtest.h>

#include <fstream>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/TextLayout.h"
#include "platform/kit/ScrollView.h"
#include "platform/kit/WebView.h"
#include "support/ScreenFixture.h"

using namespace platform;

namespace {

// Pages served from memory, answered on the main loop as a network fetcher would.
struct FakeFetcher : WebPageFetcher {
  std::map<std::string, std::string> pages;
  std::vector<std::string> asked;
  void fetch(const std::string& url, double, Completion completion) override {
    asked.push_back(url);
    auto it = pages.find(url);
    std::optional<WebPage> page;
    std::optional<WebLoadError> error;
    if (it != pages.end())
      page = WebPage{url, 200, "text/html", it->second};
    else
      error = WebLoadError{"NSURLErrorDomain", -1003, "A server with the specified hostname could not be found."};
    RunLoop::main().perform([completion, page, error] { completion(page, error); });
  }
};

struct Recorder : WebViewDelegate {
  std::vector<std::string> heard;
  std::vector<std::string> refused;
  bool webViewShouldStartLoadWithRequestNavigationType(WebView&, const std::string& url,
                                                       WebViewNavigationType type) override {
    heard.push_back(std::string(type == WebViewNavigationType::LinkClicked ? "link " : "load ") + url);
    return std::find(refused.begin(), refused.end(), url) == refused.end();
  }
  void webViewDidStartLoad(WebView&) override { heard.push_back("start"); }
  void webViewDidFinishLoad(WebView&) override { heard.push_back("finish"); }
  void webViewDidFailLoadWithError(WebView&, const WebLoadError& e) override {
    heard.push_back("fail " + std::to_string(e.code));
  }
};

class WebViewTest : public support::ScreenFixture {
 protected:
  std::shared_ptr<FakeFetcher> fetcher = std::make_shared<FakeFetcher>();
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
  std::shared_ptr<WebView> web = WebView::create(Rect(0, 0, 320, 400));
  void SetUp() override {
    WebPageFetcher::setShared(fetcher);
    fetcher->pages["http://guide.example/a"] =
        "<html><head><title>First &amp; best</title><script>document.write('x')</script></head>"
        "<body><p>Hello <b>there</b></p><p><a href=\"b\">Next page</a> and <a href=\"http://other.example/\">away</a>"
        "</p></body></html>";
    fetcher->pages["http://guide.example/b"] = "<p>Second</p>";
    web->setDelegate(recorder);
    window->addSubview(web);
  }
  void TearDown() override { WebPageFetcher::setShared(nullptr); }
};

TEST_F(WebViewTest, ALoadedPageShowsItsTextTitleAndLinksWithoutRunningScript) {
  web->loadRequest("http://guide.example/a");
  EXPECT_TRUE(web->isLoading());
  support::pumpMainLoop();
  EXPECT_EQ(recorder->heard, (std::vector<std::string>{"load http://guide.example/a", "start", "finish"}));
  EXPECT_EQ(web->pageTitle(), "First & best");
  EXPECT_EQ(web->pageText(), "Hello there\nNext page and away");
  ASSERT_EQ(web->links().size(), 2u);
  EXPECT_EQ(web->links()[0].href, "http://guide.example/b");
  EXPECT_EQ(web->links()[0].text, "Next page");
}

TEST_F(WebViewTest, TheHeightIsTheTextLaidOutAtTheViewsWidth) {
  std::string words;
  for (int i = 0; i < 200; ++i) words += "word ";
  web->loadHTMLStringBaseURL("<p>" + words + "</p>");
  support::pumpMainLoop();
  TextStyle style;
  style.font = Font::systemFontOfSize(16);
  double expected = std::ceil(TextLayout(web->pageText(), style, 320 - 2 * WebView::kMargin).size().height + 2 * WebView::kMargin);
  EXPECT_EQ(web->contentHeight(), expected);
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.body.offsetHeight;"),
            std::to_string(static_cast<long long>(expected)));
  EXPECT_EQ(web->scrollView()->contentSize().height, expected);
  // Narrower means taller.
  web->setFrame(Rect(0, 0, 160, 400));
  web->layoutIfNeeded();
  EXPECT_GT(web->contentHeight(), expected);
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("alert('hi')"), "");
}

TEST_F(WebViewTest, ADeclinedNavigationIsNeverFetched) {
  web->loadRequest("http://guide.example/a");
  support::pumpMainLoop();
  recorder->heard.clear();
  recorder->refused = {"http://guide.example/b"};
  EXPECT_FALSE(web->tapLinkAtIndex(0));
  support::pumpMainLoop();
  EXPECT_EQ(recorder->heard, (std::vector<std::string>{"link http://guide.example/b"}));
  EXPECT_EQ(web->requestURL(), "http://guide.example/a");
  EXPECT_EQ(fetcher->asked, (std::vector<std::string>{"http://guide.example/a"}));
  EXPECT_FALSE(web->canGoBack());
  // A declined first load leaves the view empty.
  auto other = WebView::create(Rect(0, 0, 320, 400));
  recorder->refused = {"http://outside.example/"};
  other->setDelegate(recorder);
  other->loadRequest("http://outside.example/");
  support::pumpMainLoop();
  EXPECT_FALSE(other->isLoading());
  EXPECT_EQ(other->pageText(), "");
}

TEST_F(WebViewTest, BackAndForwardWalkTheHistoryAndAFailureIsReported) {
  web->loadRequest("http://guide.example/a");
  support::pumpMainLoop();
  ASSERT_TRUE(web->tapLinkAtIndex(0));
  support::pumpMainLoop();
  EXPECT_EQ(web->pageText(), "Second");
  EXPECT_TRUE(web->canGoBack());
  web->goBack();
  support::pumpMainLoop();
  EXPECT_EQ(web->requestURL(), "http://guide.example/a");
  EXPECT_TRUE(web->canGoForward());
  web->goForward();
  support::pumpMainLoop();
  EXPECT_EQ(web->pageText(), "Second");
  recorder->heard.clear();
  web->loadRequest("http://missing.example/");
  support::pumpMainLoop();
  EXPECT_EQ(recorder->heard, (std::vector<std::string>{"load http://missing.example/", "start", "fail -1003"}));
  EXPECT_EQ(web->pageText(), "Second");
}

TEST_F(WebViewTest, StopLoadingDropsTheReplyAndFilesLoadWithoutAFetcher) {
  web->loadRequest("http://guide.example/a");
  web->stopLoading();
  support::pumpMainLoop();
  EXPECT_EQ(web->pageText(), "");
  EXPECT_EQ(recorder->heard, (std::vector<std::string>{"load http://guide.example/a", "start"}));
  WebPageFetcher::setShared(nullptr);
  auto file = sandbox.home() / "page.html";
  std::ofstream(file) << "<h1>Local</h1><p>guide file</p>";
  web->loadRequest("file://" + file.string() + "?x=1");
  support::pumpMainLoop();
  EXPECT_EQ(web->pageText(), "Local\nguide file");
  web->loadRequest("http://guide.example/a");
  support::pumpMainLoop();
  EXPECT_EQ(recorder->heard.back(), "fail " + std::to_string(WebPageFetcher::kNoFetcherError));
}

}  // namespace
