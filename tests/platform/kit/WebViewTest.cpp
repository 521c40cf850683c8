/*
 * Checks the web view from request to drawn page, using pages held in memory and guide files in a
 * sandbox folder, and checks the HTML reader by itself. A load first asks the delegate and then
 * the shared fetcher, whose answer is queued on the main loop. Tests therefore start a load, pump
 * the loop and only then read the page, its links or the delegate's log. The fetcher is shared
 * state, so the fixture installs it before a test and removes it afterwards. The file tests build
 * on the same fixture and check which links a root folder lets through.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "platform/kit/HTMLText.h"
#include "platform/kit/ScreenText.h"
#include "platform/kit/ScrollView.h"
#include "platform/kit/Touches.h"
#include "platform/kit/WebView.h"
#include "support/ScreenFixture.h"

using namespace platform;

namespace {

// Pages served from memory, answered on the main loop as a network fetcher would.
struct FakeFetcher : WebPageFetcher {
  // Keyed by the full URL; a URL that is not listed gets the -1003 error instead of a page.
  std::map<std::string, std::string> pages;
  // Filled before the lookup, so URLs that fail are listed too, and a URL absent from it never
  // reached the fetcher.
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
    // The answer is queued rather than given at once, so a test can inspect or stop the view while
    // it is still loading. The lambda copies its values because the locals are gone by the time
    // the loop runs it.
    RunLoop::main().perform([completion, page, error] { completion(page, error); });
  }
};

struct WebViewRecorder : WebViewDelegate {
  // Questions and events share one log, so comparing the whole list checks their order and also
  // that nothing else was reported.
  std::vector<std::string> heard;
  // Matched against the URL as an exact string; while the list is empty, every navigation is
  // allowed.
  std::vector<std::string> refused;
  bool webViewShouldStartLoadWithRequestNavigationType(WebView&, const std::string& url,
                                                       WebViewNavigationType type) override {
    // Logged before the verdict, so a refused navigation still appears. Types other than
    // LinkClicked are all written as "load ".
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
  std::shared_ptr<WebViewRecorder> recorder = std::make_shared<WebViewRecorder>();
  // Created before SetUp installs the fetcher, so the tests depend on the view looking up the
  // shared fetcher when it loads, not when it is created.
  std::shared_ptr<WebView> web = WebView::create(Rect(0, 0, 320, 400));
  void SetUp() override {
    WebPageFetcher::setShared(fetcher);
    // The first link is relative, the title holds an entity and the script would add an "x" if it
    // ran; the first test checks what becomes of each.
    fetcher->pages["http://guide.example/a"] =
        "<html><head><title>First &amp; best</title><script>document.write('x')</script></head>"
        "<body><p>Hello <b>there</b></p><p><a href=\"b\">Next page</a> and <a href=\"http://other.example/\">away</a>"
        "</p></body></html>";
    fetcher->pages["http://guide.example/b"] = "<p>Second</p>";
    web->setDelegate(recorder);
    window->addSubview(web);
  }
  // The shared fetcher outlives a single test, so it is cleared to keep these pages out of the
  // next one.
  void TearDown() override { WebPageFetcher::setShared(nullptr); }
};

TEST_F(WebViewTest, ALoadedPageShowsItsTextTitleAndLinksWithoutRunningScript) {
  web->loadRequest("http://guide.example/a");
  EXPECT_TRUE(web->isLoading());
  support::pumpMainLoop();
  EXPECT_EQ(recorder->heard, (std::vector<std::string>{"load http://guide.example/a", "start", "finish"}));
  EXPECT_EQ(web->pageTitle(), "First & best");
  // Inline tags such as <b> leave no trace in the text, while the boundary between two paragraphs
  // becomes a single line break.
  EXPECT_EQ(web->pageText(), "Hello there\nNext page and away");
  ASSERT_EQ(web->links().size(), 2u);
  // The page wrote only "b"; the view reports it resolved against the URL of the page it came
  // from.
  EXPECT_EQ(web->links()[0].href, "http://guide.example/b");
  EXPECT_EQ(web->links()[0].text, "Next page");
}

TEST_F(WebViewTest, TheHeightIsTheTextLaidOutAtTheViewsWidth) {
  // Enough words to wrap over many lines, so the height really depends on the width.
  std::string words;
  for (int i = 0; i < 200; ++i) words += "word ";
  web->loadHTMLStringBaseURL("<p>" + words + "</p>");
  support::pumpMainLoop();
  TextStyle style;
  style.font = Font::systemFontOfSize(16);
  // The margin is taken off both sides of the width and added above and below the height. The font
  // size has to match the view's body text, or the two layouts wrap differently.
  double expected = std::ceil(TextLayout(web->pageText(), style, 320 - 2 * WebView::kMargin).size().height + 2 * WebView::kMargin);
  EXPECT_EQ(web->contentHeight(), expected);
  // The script answer is a whole number without decimals. std::to_string on the double would
  // append six of them, hence the cast.
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.body.offsetHeight;"),
            std::to_string(static_cast<long long>(expected)));
  EXPECT_EQ(web->scrollView()->contentSize().height, expected);
  // Narrower means taller.
  web->setFrame(Rect(0, 0, 160, 400));
  web->layoutIfNeeded();
  EXPECT_GT(web->contentHeight(), expected);
  // A script the view does not answer yields an empty string, not an error.
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("alert('hi')"), "");
}

TEST_F(WebViewTest, ADeclinedNavigationIsNeverFetched) {
  web->loadRequest("http://guide.example/a");
  support::pumpMainLoop();
  // Forgets the first load, so the log compared below holds only what the tap caused.
  recorder->heard.clear();
  recorder->refused = {"http://guide.example/b"};
  EXPECT_FALSE(web->tapLinkAtIndex(0));
  support::pumpMainLoop();
  EXPECT_EQ(recorder->heard, (std::vector<std::string>{"link http://guide.example/b"}));
  EXPECT_EQ(web->requestURL(), "http://guide.example/a");
  // Only the first page was ever asked for: the delegate's refusal came before the fetcher was
  // reached.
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
  // Asserted, because the history steps below need a second page to go back from.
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
  // The walk through the history has filled the log; only the failing load is of interest from
  // here on.
  recorder->heard.clear();
  web->loadRequest("http://missing.example/");
  support::pumpMainLoop();
  EXPECT_EQ(recorder->heard, (std::vector<std::string>{"load http://missing.example/", "start", "fail -1003"}));
  // A failed load leaves the previous page's text in place.
  EXPECT_EQ(web->pageText(), "Second");
}

TEST_F(WebViewTest, StopLoadingDropsTheReplyAndFilesLoadWithoutAFetcher) {
  web->loadRequest("http://guide.example/a");
  // The fake has already queued its answer by now, so pumping still delivers it. The view has to
  // ignore that late reply and report neither a finish nor a failure.
  web->stopLoading();
  support::pumpMainLoop();
  EXPECT_EQ(web->pageText(), "");
  EXPECT_EQ(recorder->heard, (std::vector<std::string>{"load http://guide.example/a", "start"}));
  // With no fetcher installed, the file load below can only succeed by reading the disk, and the
  // network load after it must fail with kNoFetcherError.
  WebPageFetcher::setShared(nullptr);
  auto file = sandbox.home() / "page.html";
  // The temporary stream closes at the end of this statement, so the file is fully written before
  // it is loaded.
  std::ofstream(file) << "<h1>Local</h1><p>guide file</p>";
  web->setFileRootFolder(sandbox.home().string());
  // The query must be dropped from the path, since no file on disk has "?x=1" in its name.
  web->loadRequest("file://" + file.string() + "?x=1");
  support::pumpMainLoop();
  EXPECT_EQ(web->pageText(), "Local\nguide file");
  web->loadRequest("http://guide.example/a");
  support::pumpMainLoop();
  EXPECT_EQ(recorder->heard.back(), "fail " + std::to_string(WebPageFetcher::kNoFetcherError));
}

// A guide folder whose page links inside, outside and around the folder, and a secret beside it.
class WebViewFileTest : public WebViewTest {
 protected:
  std::filesystem::path guide;
  std::filesystem::path secret;
  void SetUp() override {
    // Runs first because it installs the fetcher and the delegate that the file tests use as well.
    WebViewTest::SetUp();
    guide = sandbox.home() / "guide";
    secret = sandbox.home() / "secret.html";
    std::filesystem::create_directories(guide / "sub");
    std::ofstream(secret) << "<p>SECRET</p>";
    std::ofstream(guide / "b.html") << "<p>Second guide page</p>";
    std::ofstream(guide / "sub" / "c.html") << "<p>Third</p>";
    // The link's own path lies inside the guide folder but its target does not, so comparing path
    // names without resolving links would let it through.
    std::filesystem::create_symlink(secret, guide / "link.html");
    // The order matters, since the tests pick links by index: 0 and 1 stay inside the folder, 2
    // climbs out, 3 does so percent-encoded, 4 goes through the symlink and 5 names the outside
    // file outright.
    std::ofstream(guide / "a.html") << "<a href=\"b.html\">b</a> <a href=\"sub/c.html\">c</a> <a href=\"../secret.html\">up</a>"
                                       " <a href=\"%2e%2e/secret.html\">escaped up</a> <a href=\"link.html\">link</a>"
                                       " <a href=\"file://" + secret.string() + "\">absolute</a>";
  }
  std::string fileURL(const std::filesystem::path& path) { return "file://" + path.string(); }
  // A delegate that allows everything must not matter.
  void allowAll() { recorder->refused.clear(); }
};

TEST_F(WebViewFileTest, WithoutARootNoFileIsShownWhateverTheDelegateSays) {
  // Run with the delegate that refuses nothing and then with none at all; the outcome must be the
  // same, because no root folder is set.
  for (bool withDelegate : {true, false}) {
    auto view = WebView::create(Rect(0, 0, 320, 400));
    if (withDelegate) view->setDelegate(recorder);
    view->loadRequest(fileURL(guide / "b.html"));
    // The inline page has no base URL, so the view reports about:blank. Its one link points at the
    // file that must not open.
    view->loadHTMLStringBaseURL("<a href=\"" + fileURL(secret) + "\">x</a>");
    support::pumpMainLoop();
    ASSERT_EQ(view->links().size(), 1u);
    EXPECT_FALSE(view->tapLinkAtIndex(0));
    support::pumpMainLoop();
    EXPECT_EQ(view->pageText(), "x") << withDelegate;
    EXPECT_EQ(view->requestURL(), "about:blank");
  }
}

TEST_F(WebViewFileTest, LinksAreFollowedOnlyInsideTheRootFolder) {
  struct Case {
    size_t link;
    bool followed;
    const char* text;
  };
  const Case cases[] = {{0, true, "Second guide page"}, {1, true, "Third"},   {2, false, nullptr},
                        {3, false, nullptr},           {4, false, nullptr}, {5, false, nullptr}};
  allowAll();
  web->setFileRootFolder(guide.string());
  for (const auto& c : cases) {
    // Loaded afresh for each case, because a followed link replaces the page and the indexes refer
    // to this one.
    web->loadRequest(fileURL(guide / "a.html"));
    support::pumpMainLoop();
    // Links that will be refused are still listed; the root is applied when they are followed, not
    // when the page is read.
    ASSERT_EQ(web->links().size(), 6u);
    EXPECT_EQ(web->tapLinkAtIndex(c.link), c.followed) << web->links()[c.link].href;
    support::pumpMainLoop();
    if (c.followed) {
      EXPECT_EQ(web->pageText(), c.text);
    } else {
      EXPECT_EQ(web->requestURL(), fileURL(guide / "a.html")) << web->links()[c.link].href;
    }
    EXPECT_EQ(web->pageText().find("SECRET"), std::string::npos);
  }
  // The owner's own loads are held to the same root.
  web->loadRequest(fileURL(secret));
  // The path library keeps ".." as written, so this URL begins with the guide folder's path and
  // yet names the file beside it.
  web->loadRequest(fileURL(guide / ".." / "secret.html"));
  support::pumpMainLoop();
  EXPECT_EQ(web->pageText().find("SECRET"), std::string::npos);
}

TEST_F(WebViewFileTest, APageFromTheNetworkNeverReachesFiles) {
  allowAll();
  web->setFileRootFolder(guide.string());
  // The target is inside the root and opens from a file page, so a refusal here can only come from
  // the page having arrived over the network.
  fetcher->pages["http://guide.example/net"] = "<a href=\"" + fileURL(guide / "b.html") + "\">local</a>";
  web->loadRequest("http://guide.example/net");
  support::pumpMainLoop();
  ASSERT_EQ(web->links().size(), 1u);
  EXPECT_FALSE(web->tapLinkAtIndex(0));
  support::pumpMainLoop();
  EXPECT_EQ(web->requestURL(), "http://guide.example/net");
  // The delegate was not even asked: this refusal is made before its opinion counts.
  EXPECT_EQ(std::count(recorder->heard.begin(), recorder->heard.end(), "link " + fileURL(guide / "b.html")), 0);
}

// Large pages are read whole: many script and style blocks in any case, and "&" with no ";" in reach.
TEST(HTMLTextTest, LargePagesOfScriptsAndBareAmpersandsReadInFull) {
  std::string html = "<title>T</title>";
  // Odd rounds add a script and even ones a style block, with the case of opening and closing tags
  // mixed. The "<" and "&lt;" inside the script must not be read as markup or text.
  for (int i = 0; i < 20000; ++i) html += i % 2 ? "<SCRIPT>if (a < b) x = '&lt;';</Script>" : "<style>p{}</STYLE>";
  // The last "&" does have a ";" close by, but "&x;" is no known entity, so it stays as written.
  html += "<p>end &amp; done</p><p>" + std::string(100000, '&') + "x;</p>";
  auto page = parseHTML(html);
  EXPECT_EQ(page.title, "T");
  EXPECT_EQ(page.text, "end & done\n" + std::string(100000, '&') + "x;");
}

// Headings are marked by level over their own characters (UTF-16 units), without the line breaks around
// them; a heading drawn larger makes the page taller than the same words as body text.
TEST(HTMLTextTest, HeadingsAreMarkedByLevel) {
  auto page = parseHTML("<p>Intro</p><h1>Caf\u00e9 Guide</h1><p>Body</p><h3> Small </h3>");
  EXPECT_EQ(page.text, "Intro\nCaf\u00e9 Guide\nBody\nSmall");
  ASSERT_EQ(page.headings.size(), 2u);
  // "Intro" and its line break take units 0 to 5, so the heading starts at 6. "é" counts as one
  // unit though it is two bytes in UTF-8, which gives length 10. The heading ends at 16, a break
  // follows, "Body" starts at 17 and ends at 21, and after another break "Small" starts at 22.
  EXPECT_EQ(page.headings[0].location, 6u);
  EXPECT_EQ(page.headings[0].length, 10u);
  EXPECT_EQ(page.headings[0].level, 1);
  EXPECT_EQ(page.headings[1].location, 22u);
  EXPECT_EQ(page.headings[1].length, 5u);
  EXPECT_EQ(page.headings[1].level, 3);
}

TEST_F(WebViewTest, AHeadingIsDrawnLargerThanBodyText) {
  web->loadHTMLStringBaseURL("<p>About</p><p>Body</p>");
  support::pumpMainLoop();
  // Both pages hold the same words, so any extra height comes from the heading's larger type.
  const double plain = web->contentHeight();
  web->loadHTMLStringBaseURL("<h1>About</h1><p>Body</p>");
  support::pumpMainLoop();
  EXPECT_EQ(web->pageText(), "About\nBody");
  ASSERT_EQ(web->pageHeadings().size(), 1u);
  EXPECT_GT(web->contentHeight(), plain);
}

}  // namespace

namespace {

// A link's text is marked (UTF-16 units) without the spaces around it; a link without text has an empty span.
TEST(HTMLTextTest, LinksKnowWhereTheirTextStands) {
  auto page = parseHTML("<p>Caf\u00e9 <a href=\"x\"> Go on </a> now</p><p><a href=\"y\"></a>end</p>");
  EXPECT_EQ(page.text, "Caf\u00e9 Go on now\nend");
  ASSERT_EQ(page.links.size(), 2u);
  ASSERT_EQ(page.linkSpans.size(), 2u);
  // "Café" and one space make 5 units. The space inside the link merges with the one before it, so
  // the span covers just "Go on".
  EXPECT_EQ(page.linkSpans[0].location, 5u);
  EXPECT_EQ(page.linkSpans[0].length, 5u);
  // The empty link keeps its entry, so spans and links still match index by index.
  EXPECT_EQ(page.linkSpans[1].length, 0u);
}

// A person taps a link where its text is drawn, and reads it there; a tap beside every link does nothing.
TEST_F(WebViewTest, AFingerOnALinksTextFollowsItAndNowhereElse) {
  web->loadRequest("http://guide.example/a");
  support::pumpMainLoop();
  ASSERT_EQ(web->links().size(), 2u);
  auto box = web->frameOfLinkAtIndex(0);
  ASSERT_TRUE(box);
  auto shown = ScreenText::find("Next page");
  ASSERT_TRUE(shown);
  // The box is in the view's coordinates and the found text in the screen's, so the box is
  // converted before the two are compared.
  EXPECT_NEAR(shown->visibleFrame.midY(), web->convertRectToView(*box, nullptr).midY(), 0.5);

  recorder->heard.clear();
  // These points go to the window unconverted, which works because the view sits at the window's
  // origin.
  Touches::tap(*window, {box->origin.x + 1, box->midY() + 40});  // the line below: plain text
  Touches::tap(*window, {300, box->midY()});                     // beside the line's words
  support::pumpMainLoop();
  EXPECT_TRUE(recorder->heard.empty());

  Touches::tap(*window, {shown->visibleFrame.midX(), shown->visibleFrame.midY()});
  support::pumpMainLoop();
  // Asserted first, because front() on an empty vector is undefined.
  ASSERT_FALSE(recorder->heard.empty());
  EXPECT_EQ(recorder->heard.front(), "link http://guide.example/b");
  EXPECT_EQ(web->pageText(), "Second");
}

}  // namespace

namespace {

// Links read as links: their text in the link colour and underlined, the rest of the page plain.
TEST_F(WebViewTest, LinksAreDrawnInTheLinkColourAndUnderlined) {
  web->loadHTMLStringBaseURL("<h1>Venue <a href=\"http://guide.example/map\">map</a></h1>"
                             "<p>Read the <a href=\"http://guide.example/faq\">answers</a> first.</p>",
                             "http://guide.example/");
  support::pumpMainLoop();
  ASSERT_EQ(web->links().size(), 2u);
  const AttributedString page = web->attributedPageText();
  for (const auto& link : web->links()) {
    // A link needs a run covering exactly its own range; one merged with its neighbours or split
    // in two is not found.
    auto styled = std::find_if(page.runs.begin(), page.runs.end(), [&](const TextRun& run) {
      return run.range.location == link.location && run.range.length == link.length;
    });
    ASSERT_NE(styled, page.runs.end()) << link.text;
    EXPECT_EQ(styled->color, WebView::linkColor()) << link.text;
    EXPECT_TRUE(styled->underline) << link.text;
  }
  // The reverse check: a run that matches no link must carry neither a colour nor an underline.
  for (const auto& run : page.runs) {
    const bool isLink = std::any_of(web->links().begin(), web->links().end(), [&](const WebView::Link& link) {
      return run.range.location == link.location && run.range.length == link.length;
    });
    if (!isLink) {
      EXPECT_FALSE(run.color || run.underline) << "plain text stays plain";
    }
  }
  // And drawn so: the link's box shows the link colour, the plain words beside it none.
  web->layoutIfNeeded();
  // At scale 1 a pixel equals a point, so boxes in view coordinates can index the picture
  // directly.
  auto shot = web->snapshot(1);
  ASSERT_TRUE(shot);
  auto bluePixels = [&](const Rect& box) {
    int count = 0;
    for (int y = int(box.minY()); y < int(box.maxY()); ++y)
      for (int x = int(box.minX()); x < int(box.maxX()); ++x) {
        const Color c = shot->colorAtPixel(x, y);
        // White has too much red and black too little blue, so neither page nor plain text is
        // counted.
        if (c.blue() > 0.5 && c.red() < 0.3) ++count;
      }
    return count;
  };
  auto answers = web->frameOfLinkAtIndex(1);
  ASSERT_TRUE(answers);
  EXPECT_GT(bluePixels(*answers), 0);
  Rect before = *answers;
  before.origin.x = WebView::kMargin;
  // Runs from the left margin to one point short of the link, so the soft edge of the link's first
  // letter is left out.
  before.size.width = answers->minX() - WebView::kMargin - 1;
  EXPECT_EQ(bluePixels(before), 0);
}

}  // namespace
