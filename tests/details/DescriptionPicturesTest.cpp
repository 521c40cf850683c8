// A detail page whose description holds pictures: they are drawn where they stand in its text, and the
// description's row, with the rows and the filler below it, follows the page's height as they arrive.
#include <gtest/gtest.h>

#include <string>

#include "EventPageFixture.h"
#include "details/page/DetailRowStack.h"
#include "platform/graphics/Image.h"
#include "platform/kit/RemoteImageLoader.h"
#include "support/KeptSnapshot.h"

namespace detailstest {
namespace {

std::string pngOf(const platform::Color& color, platform::Size size) {
  auto bytes = platform::Image::imageWithColor(color, size)->pngData();
  return std::string(bytes.begin(), bytes.end());
}

class DescriptionPicturesTest : public EventPageFixture {
 protected:
  DescriptionPicturesTest() {
    platform::RemoteImageLoader::shared().resetForTesting();
    fake.setReply("GET", "/pictures/red.png", {200, pngOf(platform::Color::redColor(), {240, 160}), "image/png", {}});
    fake.setReply("GET", "/pictures/blue.png", {200, pngOf(platform::Color::blueColor(), {400, 100}), "image/png", {}});
    builder.track({.id = 1, .name = "Main", .hexValue = "#336699"});
  }
};

TEST_F(DescriptionPicturesTest, TextTwoPicturesAndTheTextBetweenThemShowInOrderAndTheRowFollows) {
  const std::string base = fake.baseURL();
  builder.event({.id = 1,
                 .name = "Boats",
                 .description = "<p>The fleet at dawn.</p><p><img src=\"" + base + "pictures/red.png\" alt=\"The fleet\"></p>"
                                "<p>And at dusk, from the pier.</p><p><img src=\"" + base +
                                "pictures/blue.png\" alt=\"The pier\"></p><p>Photographs of the organisers.</p>"});
  openGuide();
  auto screen = open(1);
  settle(screen);
  auto description = screen->descriptionWebView();
  ASSERT_TRUE(description);
  ASSERT_TRUE(support::runMainLoopUntil([&] { return !description->isLoadingPictures(); }));
  support::pumpMainLoop();

  const auto pictures = description->pagePictures();
  ASSERT_EQ(pictures.size(), 2u);
  ASSERT_EQ(pictures[0].state, platform::WebPagePictures::State::Shown);
  ASSERT_EQ(pictures[1].state, platform::WebPagePictures::State::Shown);
  ASSERT_TRUE(pictures[0].frame && pictures[1].frame);
  const double room = description->bounds().size.width - 2 * platform::WebView::kMargin;
  EXPECT_EQ(pictures[0].frame->size, (platform::Size{240, 160}));
  EXPECT_EQ(pictures[1].frame->size, (platform::Size{room, 100 * room / 400})) << "fitted to the page's width";
  EXPECT_LT(pictures[0].frame->maxY(), pictures[1].frame->minY());

  // The row took the page's new height: all of the page shows, and the rows and the filler below follow.
  const double offset = std::stod(description->stringByEvaluatingJavaScriptFromString("document.body.offsetHeight;"));
  EXPECT_GE(offset, 160 + 100 * room / 400);
  EXPECT_GE(description->frame().size.height, description->contentHeight());
  EXPECT_GT(description->frame().size.height, pictures[1].frame->maxY());
  EXPECT_EQ(screen->rowStack()->totalHeightOfViews(), screen->calculateTotalViewHeight());
  EXPECT_DOUBLE_EQ(screen->pageViews().bgFiller->frame().origin.y, screen->calculateTotalViewHeight());

  // Seen: the red picture, then the blue one, each where the page places it.
  auto shot = description->snapshot(1);
  ASSERT_TRUE(shot);
  support::keepSnapshot(*shot, "description-pictures.png");
  if (auto page = screen->navigationController()->view()->snapshot(1)) support::keepSnapshot(*page, "event-page-pictures.png");
  auto colourAt = [&](const platform::Rect& frame) {
    return shot->colorAtPixel(int(frame.midX()), int(frame.midY()));
  };
  EXPECT_GT(colourAt(*pictures[0].frame).red(), 0.9);
  EXPECT_LT(colourAt(*pictures[0].frame).blue(), 0.1);
  EXPECT_GT(colourAt(*pictures[1].frame).blue(), 0.9);
  EXPECT_LT(colourAt(*pictures[1].frame).red(), 0.1);
}

// A description whose picture cannot be had shows its alternative text in the picture's place.
TEST_F(DescriptionPicturesTest, AMissingPictureShowsItsAlternativeText) {
  fake.setReply("GET", "/pictures/gone.png", {404, "gone", "text/html", {}});
  builder.event({.id = 1,
                 .name = "Boats",
                 .description = "<p>Before</p><img src=\"" + fake.baseURL() + "pictures/gone.png\" alt=\"The fleet\"><p>After</p>"});
  openGuide();
  auto screen = open(1);
  settle(screen);
  auto description = screen->descriptionWebView();
  ASSERT_TRUE(support::runMainLoopUntil([&] { return !description->isLoadingPictures(); }));
  EXPECT_EQ(description->attributedPageText().text, "Before\nThe fleet\nAfter");
  EXPECT_GE(description->frame().size.height, description->contentHeight());
}

}  // namespace
}  // namespace detailstest
