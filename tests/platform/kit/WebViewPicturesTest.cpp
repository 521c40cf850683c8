// The pictures of a web view's page: drawn where they stand in the text, fitted to the width, fetched
// through the application's URL loading or from files under the owner's root, bounded per page, and shown
// as their alternative text when they cannot be had; the page's height follows them.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <fstream>
#include <string>
#include <vector>

#include "fake-service/FakeService.h"
#include "platform/foundation/URLHostAliases.h"
#include "platform/graphics/Image.h"
#include "platform/kit/HTMLText.h"
#include "platform/kit/RemoteImageLoader.h"
#include "platform/kit/ScrollView.h"
#include "platform/kit/URLConnectionPageFetcher.h"
#include "platform/kit/WebView.h"
#include "support/DeclaredSizePictures.h"
#include "support/KeptSnapshot.h"
#include "support/ScreenFixture.h"

using namespace platform;

namespace {

using State = WebPagePictures::State;

std::string pngOf(const Color& color, Size size) {
  auto bytes = Image::imageWithColor(color, size)->pngData();
  return std::string(bytes.begin(), bytes.end());
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

struct HeightRecorder : WebViewDelegate {
  int changes = 0;
  void webViewDidChangeContentHeight(WebView&) override { ++changes; }
};

// What each row of a drawing shows, top to bottom, runs of the same kind told once: "T" text (dark
// pixels), "R" and "B" the red and blue pictures; empty rows are left out.
std::string rowsOf(const Image& shot) {
  std::string rows;
  for (int y = 0; y < shot.pixelHeight(); ++y) {
    int red = 0, blue = 0, dark = 0;
    for (int x = 0; x < shot.pixelWidth(); ++x) {
      const Color c = shot.colorAtPixel(x, y);
      if (c.red() > 0.8 && c.green() < 0.3 && c.blue() < 0.3) ++red;
      else if (c.blue() > 0.8 && c.red() < 0.3 && c.green() < 0.3) ++blue;
      else if (c.red() < 0.5 && c.green() < 0.5 && c.blue() < 0.5) ++dark;
    }
    const char kind = red > 20 ? 'R' : blue > 20 ? 'B' : dark > 0 ? 'T' : ' ';
    if (kind != ' ' && (rows.empty() || rows.back() != kind)) rows.push_back(kind);
  }
  return rows;
}

class WebViewPicturesTest : public support::ScreenFixture {
 protected:
  fakeservice::FakeService server;
  std::shared_ptr<HeightRecorder> recorder = std::make_shared<HeightRecorder>();
  std::shared_ptr<WebView> web = WebView::create(Rect(0, 0, 320, 480));
  std::filesystem::path root;
  // "/held/red.png" is answered once the test lets it go, so that the page is seen before it arrives.
  std::promise<void> letGo;
  bool letGone = false;

  void letTheHeldPictureGo() {
    if (!letGone) letGo.set_value();
    letGone = true;
  }

  void SetUp() override {
    RemoteImageLoader::shared().resetForTesting();
    server.setReply("GET", "/red.png", {200, pngOf(Color::redColor(), {200, 100}), "image/png", {}});
    server.setReply("GET", "/blue.png", {200, pngOf(Color::blueColor(), {60, 60}), "image/png", {}});
    server.addRoute("GET", "/held/red\\.png", [gate = letGo.get_future().share()](const fakeservice::FakeRequest&, fakeservice::FakeService&) {
      gate.wait();
      return fakeservice::FakeReply{200, pngOf(Color::redColor(), {200, 100}), "image/png", {}};
    });
    auto huge = support::pngDeclaring(60000, 60000);
    server.setReply("GET", "/huge.png", {200, std::string(huge.begin(), huge.end()), "image/png", {}});
    server.setReply("GET", "/words.png", {200, "these are words", "image/png", {}});
    server.setReply("GET", "/gone.png", {404, "gone", "text/html", {}});
    ASSERT_TRUE(server.start());
    // A made-up host that URL loading sends to the local server, as the demo's hosts go to its socket.
    setURLHostAlias("pictures.example", "127.0.0.1", server.port());
    root = sandbox.home() / "guide";
    writeFile(root / "wide.png", pngOf(Color::redColor(), {1000, 500}));
    writeFile(root / "small.png", pngOf(Color::blueColor(), {100, 50}));
    writeFile(root / "huge.png", [] {
      auto huge = support::pngDeclaring(60000, 60000);
      return std::string(huge.begin(), huge.end());
    }());
    writeFile(sandbox.home() / "outside.png", pngOf(Color::redColor(), {40, 40}));
    web->setDelegate(recorder);
    window->addSubview(web);
  }
  void TearDown() override {
    letTheHeldPictureGo();
    removeURLHostAlias("pictures.example");
    server.stop();
  }

  std::string fileURL(const std::filesystem::path& path) const { return "file://" + path.string(); }
  void show(const std::string& html, const std::string& base = "") {
    web->loadHTMLStringBaseURL(html, base);
    ASSERT_TRUE(support::runMainLoopUntil([&] { return !web->isLoading(); }));
  }
  bool waitForPictures() {
    return support::runMainLoopUntil([&] { return !web->isLoading() && !web->isLoadingPictures(); });
  }
  std::string drawnText() const { return web->attributedPageText().text; }
};

// Text, a picture, text, a picture and text, as a description puts them: each picture drawn where it
// stands, the first at its own size, the second at the size its tag gives; the page grows as they arrive
// and its links are still found where their text is drawn.
TEST_F(WebViewPicturesTest, TextTwoPicturesAndTheTextBetweenThemStandInOrder) {
  show("<p>Before the pictures</p><p><img src=\"http://pictures.example/held/red.png\" alt=\"Red\"></p><p>Between them</p>"
       "<p><img src=\"\n /blue.png \" width=\"120\" height=\"120\"></p><p>After them, <a href=\"/next.html\">the next</a></p>",
       "http://pictures.example/page.html");
  const double before = web->contentHeight();
  ASSERT_EQ(web->pagePictures().at(0).state, State::Loading);
  letTheHeldPictureGo();
  ASSERT_TRUE(waitForPictures());
  auto pictures = web->pagePictures();
  ASSERT_EQ(pictures.size(), 2u);
  for (const auto& picture : pictures) {
    ASSERT_EQ(picture.state, State::Shown) << "[" << picture.address << "]";
    ASSERT_TRUE(picture.frame) << picture.address;
  }
  EXPECT_EQ(pictures[0].address, "http://pictures.example/held/red.png");
  EXPECT_EQ(pictures[1].address, "http://pictures.example/blue.png");
  EXPECT_EQ(pictures[0].frame->size, (Size{200, 100}));
  EXPECT_EQ(pictures[1].frame->size, (Size{120, 120})) << "the tag's size is kept when it fits";
  EXPECT_EQ(pictures[0].frame->origin.x, WebView::kMargin);
  EXPECT_LT(pictures[0].frame->maxY(), pictures[1].frame->minY());
  EXPECT_EQ(server.requestsTo("GET", "/held/red.png").size(), 1u);
  EXPECT_EQ(server.requestsTo("GET", "/blue.png").size(), 1u);

  // The page grew by the picture that arrived (less the empty line it stands on; the other held its place
  // from the start), and says so.
  EXPECT_GT(web->contentHeight(), before + 50);
  EXPECT_GE(recorder->changes, 1);
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.body.offsetHeight"),
            std::to_string(static_cast<long long>(web->contentHeight())));
  EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.body.scrollHeight"),
            std::to_string(static_cast<long long>(web->contentHeight())));
  EXPECT_EQ(web->scrollView()->contentSize().height, web->contentHeight());
  EXPECT_EQ(web->pageText(), "Before the pictures\n\nBetween them\n\nAfter them, the next");

  // Drawn so: text, the red picture, text, the blue picture, text.
  web->setFrame(Rect(0, 0, 320, web->contentHeight()));
  web->layoutIfNeeded();
  auto shot = web->snapshot(1);
  ASSERT_TRUE(shot);
  support::keepSnapshot(*shot, "web-view-pictures.png");
  EXPECT_EQ(rowsOf(*shot), "TRTBT");

  auto link = web->frameOfLinkAtIndex(0);
  ASSERT_TRUE(link);
  EXPECT_GE(link->minY(), pictures[1].frame->maxY());
  EXPECT_EQ(web->contentHeight(), std::ceil(link->maxY() + WebView::kMargin)) << "the page ends with its last line";
  EXPECT_EQ(web->linkIndexAtPoint({link->midX(), link->midY()}), std::optional<size_t>(0));
  EXPECT_FALSE(web->linkIndexAtPoint({pictures[0].frame->midX(), pictures[0].frame->midY()}));
}

// Pictures are fitted to the page's width keeping their proportions; a width and height given in the tag
// are kept when they fit. Local pictures under the owner's root.
TEST_F(WebViewPicturesTest, PicturesAreFittedToTheWidthKeepingTheirProportions) {
  struct Case {
    const char* tag;
    Size drawn;
  };
  const double room = 320 - 2 * WebView::kMargin;
  const Case cases[] = {
      {"src=\"wide.png\"", {room, room / 2}},
      {"src=\"wide.png\" width=\"150\"", {150, 75}},
      {"src=\"wide.png\" height=\"100px\"", {200, 100}},
      {"src=\"wide.png\" width=\"600\" height=\"100\"", {room, 100 * room / 600}},
      {"src=\"small.png\"", {100, 50}},
      {"src=\"small.png\" width=\"40\" height=\"40\"", {40, 40}},
      {"src=\"small.png\" width=\"50%\"", {100, 50}},
  };
  web->setFileRootFolder(root.string());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    show(std::string("<p>Above</p><img ") + c.tag + "><p>Below</p>", fileURL(root / "page.html"));
    ASSERT_TRUE(waitForPictures());
    auto pictures = web->pagePictures();
    ASSERT_EQ(pictures.size(), 1u);
    ASSERT_EQ(pictures[0].state, State::Shown);
    ASSERT_TRUE(pictures[0].frame);
    EXPECT_NEAR(pictures[0].frame->size.width, c.drawn.width, 0.01);
    EXPECT_NEAR(pictures[0].frame->size.height, c.drawn.height, 0.01);
  }
  // Narrower, and the same picture is drawn smaller.
  show("<img src=\"wide.png\">", fileURL(root / "page.html"));
  ASSERT_TRUE(waitForPictures());
  web->setFrame(Rect(0, 0, 200, 480));
  web->layoutIfNeeded();
  auto pictures = web->pagePictures();
  ASSERT_TRUE(pictures.at(0).frame);
  EXPECT_EQ(pictures[0].frame->size, (Size{200 - 2 * WebView::kMargin, (200 - 2 * WebView::kMargin) / 2}));
  EXPECT_EQ(web->contentHeight(), std::ceil(pictures[0].frame->maxY() + WebView::kMargin));
}

// A picture that cannot be had shows its alternative text (or nothing), and the rest of the page stays:
// missing, not a picture, declaring a size no picture may have, a file outside the root, a file named by a
// page from the network, an address of another kind.
TEST_F(WebViewPicturesTest, APictureThatCannotBeHadShowsItsAlternativeText) {
  struct Case {
    const char* name;
    std::string source;
    std::string base;
  };
  const std::string net = "http://pictures.example/page.html";
  const std::string local = fileURL(root / "page.html");
  const Case cases[] = {
      {"missing", "http://pictures.example/gone.png", net},
      {"not a picture", "http://pictures.example/words.png", net},
      {"huge over http", "http://pictures.example/huge.png", net},
      {"huge file", "huge.png", local},
      {"outside the root", "../outside.png", local},
      {"absolute outside the root", fileURL(sandbox.home() / "outside.png"), local},
      {"file from the network", fileURL(root / "small.png"), net},
      {"data address", "data:image/png;base64,iVBORw0KGgo=", local},
      {"no address", "", local},
      {"another scheme", "ftp://pictures.example/red.png", net},
      {"no such file", "nothing-here.png", local},
  };
  web->setFileRootFolder(root.string());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    show("<p>Before</p><p><img src=\"" + c.source + "\" alt=\" The  &quot;" + c.name + "&quot; picture \"></p><p>After</p>", c.base);
    ASSERT_TRUE(waitForPictures());
    auto pictures = web->pagePictures();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].state, State::Missing);
    EXPECT_FALSE(pictures[0].frame);
    EXPECT_EQ(drawnText(), "Before\n" + std::string("The \"") + c.name + "\" picture\nAfter");
    EXPECT_EQ(web->pageText(), "Before\n\nAfter");
  }
  // The huge picture was fetched, and refused from what it declares.
  EXPECT_EQ(server.requestsTo("GET", "/huge.png").size(), 1u);
  // Without alternative text, nothing stands in its place.
  show("<p>Before</p><img src=\"http://pictures.example/gone.png\"><p>After</p>", net);
  ASSERT_TRUE(waitForPictures());
  EXPECT_EQ(drawnText(), "Before\n\nAfter");
  EXPECT_EQ(web->pagePictures().at(0).state, State::Missing);
}

// A page holds a bounded number of pictures and a bounded size of their pixels; the others show their
// alternative text.
TEST_F(WebViewPicturesTest, APageHoldsABoundedNumberAndSizeOfPictures) {
  web->setFileRootFolder(root.string());
  std::string html;
  const size_t count = WebPagePictures::kMaxPictures + 3;
  for (size_t i = 0; i < count; ++i) html += "<img src=\"small.png\" width=\"10\" height=\"10\" alt=\"#" + std::to_string(i) + "\">";
  show(html, fileURL(root / "page.html"));
  ASSERT_TRUE(waitForPictures());
  auto pictures = web->pagePictures();
  ASSERT_EQ(pictures.size(), count);
  for (size_t i = 0; i < count; ++i)
    EXPECT_EQ(pictures[i].state, i < WebPagePictures::kMaxPictures ? State::Shown : State::Missing) << i;
  EXPECT_NE(drawnText().find("#" + std::to_string(count - 1)), std::string::npos);
  EXPECT_EQ(drawnText().find("#0"), std::string::npos);

  // Two pictures whose pixels together pass the page's bound: one of them shows.
  const double side = std::ceil(std::sqrt(double(WebPagePictures::kMaxHeldBytes) / 4 / 2)) + 1;
  writeFile(root / "large.png", pngOf(Color::blueColor(), {side, side}));
  show("<img src=\"large.png\" alt=\"first\"><img src=\"large.png?again\" alt=\"second\">", fileURL(root / "page.html"));
  ASSERT_TRUE(waitForPictures());
  pictures = web->pagePictures();
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ((pictures[0].state == State::Shown) + (pictures[1].state == State::Shown), 1);
  EXPECT_EQ((pictures[0].state == State::Missing) + (pictures[1].state == State::Missing), 1);
}

// A reply that is itself a PNG or JPEG shows as a page of that one picture, fitted to the width, without a
// second fetch: a feed item's own link to its picture.
TEST_F(WebViewPicturesTest, APictureReplyShowsAsAPageOfThatPicture) {
  WebPageFetcher::setShared(std::make_shared<URLConnectionPageFetcher>());
  web->loadRequest("http://pictures.example/red.png");
  ASSERT_TRUE(support::runMainLoopUntil([&] { return !web->isLoading(); }));
  ASSERT_TRUE(waitForPictures());
  EXPECT_EQ(web->mimeType(), "image/png");
  auto pictures = web->pagePictures();
  ASSERT_EQ(pictures.size(), 1u);
  ASSERT_EQ(pictures[0].state, State::Shown);
  ASSERT_TRUE(pictures[0].frame);
  EXPECT_EQ(pictures[0].frame->size, (Size{200, 100}));
  EXPECT_GE(web->contentHeight(), 100);
  EXPECT_EQ(server.requestsTo("GET", "/red.png").size(), 1u) << "the page's bytes are the picture";
  auto shot = web->snapshot(1);
  ASSERT_TRUE(shot);
  EXPECT_EQ(rowsOf(*shot), "R");

  // A local JPEG under the root, and one that declares a size no picture may have.
  web->setFileRootFolder(root.string());
  auto jpeg = Image::imageWithColor(Color::blueColor(), {64, 32})->jpegData(0.9);
  writeFile(root / "photo.jpg", std::string(jpeg.begin(), jpeg.end()));
  auto hugeJpeg = support::jpegDeclaring(65000, 65000);
  writeFile(root / "huge.jpg", std::string(hugeJpeg.begin(), hugeJpeg.end()));
  web->loadRequest(fileURL(root / "photo.jpg"));
  ASSERT_TRUE(waitForPictures());
  ASSERT_EQ(web->pagePictures().at(0).state, State::Shown);
  EXPECT_EQ(web->pagePictures().at(0).frame->size, (Size{64, 32}));
  web->loadRequest(fileURL(root / "huge.jpg"));
  ASSERT_TRUE(waitForPictures());
  EXPECT_EQ(web->pagePictures().at(0).state, State::Missing);
  EXPECT_EQ(web->contentHeight(), 0);
  WebPageFetcher::setShared(nullptr);
}

// HTML drawn without a load (a mail body) fetches nothing: its pictures show their alternative text.
TEST_F(WebViewPicturesTest, HTMLDrawnWithoutALoadFetchesNoPicture) {
  auto text = WebView::attributedTextOfHTML("<p>Hello</p><img src=\"http://pictures.example/red.png\" alt=\"Logo\">");
  EXPECT_EQ(text.text, "Hello\nLogo");
  EXPECT_FALSE(RemoteImageLoader::shared().hasPendingLoads());
  support::pumpMainLoop();
  EXPECT_TRUE(server.requestsTo("GET", "/red.png").empty());
}

// The reader of <img> tags: where each stands, its address, alternative text and size as a browser reads
// them.
TEST(HTMLPicturesTest, PicturesAreReadWhereTheyStandWithTheirAttributes) {
  auto page = parseHTML(
      "<title>T<img src=t.png></title><p>Caf\u00e9 <IMG SRC='a.png' ALT=\"An &amp; B\" Width=300 HEIGHT=\"200px\"/> "
      "end</p><img title=\"x alt=wrong\" src=b&amp;c.png data-alt=no alt=\"  two\n words \"><p>last</p>"
      "<img src=\"c.png\" width=\"50%\" height=\"1234567\"></img>");
  EXPECT_EQ(page.title, "T");
  EXPECT_EQ(page.text, "Caf\u00e9  end\n\nlast\n");
  ASSERT_EQ(page.pictures.size(), 3u);
  EXPECT_EQ(page.pictures[0].source, "a.png");
  EXPECT_EQ(page.pictures[0].alt, "An & B");
  EXPECT_EQ(page.pictures[0].width, std::optional<double>(300));
  EXPECT_EQ(page.pictures[0].height, std::optional<double>(200));
  EXPECT_EQ(page.pictures[0].location, 5u);
  EXPECT_EQ(page.pictures[1].source, "b&c.png");
  EXPECT_EQ(page.pictures[1].alt, "two words");
  EXPECT_FALSE(page.pictures[1].width);
  EXPECT_EQ(page.pictures[1].location, 10u);
  EXPECT_EQ(page.pictures[2].source, "c.png");
  EXPECT_FALSE(page.pictures[2].width) << "a percentage is no size";
  EXPECT_FALSE(page.pictures[2].height) << "nor a number longer than a size";
  EXPECT_EQ(page.pictures[2].location, 16u);
  // A picture alone on its line keeps the line: it is not drawn beside the text after it.
  auto alone = parseHTML("<p><img src=a.png></p><p>Text</p>");
  EXPECT_EQ(alone.text, "\nText");
  ASSERT_EQ(alone.pictures.size(), 1u);
  EXPECT_EQ(alone.pictures[0].location, 0u);
}

}  // namespace
