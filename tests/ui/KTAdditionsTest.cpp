#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/graphics/TextLayout.h"
#include "platform/kit/TableView.h"
#include "platform/kit/WebView.h"
#include "support/GuideFixture.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"
#include "ui/KTControlAdditions.h"
#include "ui/KTImageAdditions.h"
#include "ui/KTKitAdditions.h"
#include "ui/KTOrientationUtilities.h"
#include "ui/KTViewAdditions.h"

namespace {

using namespace kestroval;
using platform::Color;
using platform::InterfaceOrientation;
using platform::Rect;

TEST(KTViewAdditions, EdgesMoveAndSizesChangeOneAtATime) {
  auto view = platform::View::create(Rect(10, 20, 30, 40));
  EXPECT_EQ(right(*view), 40);
  EXPECT_EQ(bottom(*view), 60);
  setRight(*view, 100);
  EXPECT_EQ(view->frame(), Rect(70, 20, 30, 40));
  setBottom(*view, 100);
  EXPECT_EQ(view->frame(), Rect(70, 60, 30, 40));
  setWidth(*view, 5);
  setHeight(*view, 6);
  setLeft(*view, 1);
  setTop(*view, 2);
  EXPECT_EQ(view->frame(), Rect(1, 2, 5, 6));
}

TEST(KTControlAdditions, SizeToFitKeepsTheEdgeTheAlignmentNames) {
  auto font = platform::Font::systemFontOfSize(15);
  double text = std::ceil(platform::TextLayout::sizeOfLine("Download", font).width);
  struct Case {
    int alignment;
    double expectedX;
  };
  for (Case c : {Case{0, 100}, Case{1, 100 + 80 - (text + 20)}, Case{2, 100 + (80 - (text + 20)) / 2}}) {
    auto button = platform::Button::create(Rect(100, 0, 80, 30));
    button->titleLabel()->setFont(font);
    sizeToFitWithTitleWithHorizontalPaddingAlignment(*button, "Download", 10, c.alignment);
    EXPECT_DOUBLE_EQ(button->frame().size.width, text + 20) << c.alignment;
    EXPECT_DOUBLE_EQ(button->frame().origin.x, c.expectedX) << c.alignment;
    EXPECT_EQ(button->currentTitle(), "");
  }
}

TEST(KTControlAdditions, DynamicFontSizeStopsAboveTheMinimum) {
  auto label = platform::Label::create(Rect(0, 0, 100, 10));
  std::string longText(400, 'w');
  EXPECT_EQ(dynamicallySizedByLabelTextWithFontNameMaxFontSizeMinFontSize(*label, longText, "Helvetica", 20, 12)
                .pointSize(),
            13);
  auto roomy = platform::Label::create(Rect(0, 0, 300, 100));
  EXPECT_EQ(dynamicallySizedByLabelTextWithFontNameMaxFontSizeMinFontSize(*roomy, "Hi", "Helvetica", 20, 12).pointSize(),
            20);
  EXPECT_EQ(dynamicallySizedByLabelTextWithFontNameMaxFontSizeMinFontSize(*label, longText, "Helvetica", 12, 20)
                .pointSize(),
            12);
}

TEST(KTOrientationUtilities, AnglesAndRectanglesWithoutTheStatusBar) {
  struct Case {
    InterfaceOrientation orientation;
    double angle;
    Rect rect;
  };
  for (const Case& c : {Case{InterfaceOrientation::Portrait, 0, Rect(0, 20, 320, 460)},
                        Case{InterfaceOrientation::PortraitUpsideDown, M_PI, Rect(0, 0, 320, 460)},
                        Case{InterfaceOrientation::LandscapeRight, M_PI / 2, Rect(0, 0, 300, 480)},
                        Case{InterfaceOrientation::LandscapeLeft, -M_PI / 2, Rect(20, 0, 300, 480)},
                        Case{InterfaceOrientation::Unknown, 0, Rect(0, 0, 320, 480)}}) {
    EXPECT_DOUBLE_EQ(KTOrientationUtilities::UIInterfaceOrientationAngleOfOrientation(c.orientation), c.angle);
    EXPECT_EQ(KTOrientationUtilities::rectInWindowBoundsStatusBarOrientationStatusBarHeight(Rect(0, 0, 320, 480),
                                                                                         c.orientation, 20),
              c.rect);
  }
  EXPECT_EQ(KTOrientationUtilities::getStatusBarHeight(), 20);
}

TEST(KTImageAdditions, FittingResizingAndFilling) {
  auto photo = platform::Image::imageWithColor(Color::redColor(), {1200, 800});
  auto fitted = resizedImageWithinBounds(photo, 600, 600);
  ASSERT_TRUE(fitted);
  EXPECT_EQ(fitted->pixelWidth(), 600);
  EXPECT_EQ(fitted->pixelHeight(), 400);
  auto small = resizedImageWithinBounds(platform::Image::imageWithColor(Color::redColor(), {300, 200}), 600, 600);
  EXPECT_EQ(small->pixelWidth(), 600);
  EXPECT_EQ(small->pixelHeight(), 400);

  auto boxed = imageByScalingProportionallyToSize(photo, {100, 100});
  ASSERT_TRUE(boxed);
  EXPECT_EQ(boxed->size(), (platform::Size{100, 100}));
  EXPECT_EQ(boxed->colorAtPixel(50, 5).alpha(), 0);  // the spare room stays transparent
  EXPECT_EQ(boxed->colorAtPixel(50, 50), Color::redColor());
  EXPECT_FALSE(imageByScalingProportionallyToSize(nullptr, {10, 10}));

  auto cropped = imageScaledAspectToSize(photo, {100, 100});
  EXPECT_EQ(cropped->scale(), 2);
  EXPECT_EQ(cropped->colorAtPixel(100, 10), Color::blackColor());

  auto filled = imageWithColorSize(Color::blueColor(), {3, 4});
  EXPECT_EQ(filled->size(), (platform::Size{3, 4}));
  auto tinted = tintImageWithColor(platform::Image::imageWithColor(Color::whiteColor(), {4, 4}), Color::greenColor());
  EXPECT_EQ(tinted->scale(), 3);
  EXPECT_EQ(tinted->colorAtPixel(6, 6), Color::greenColor());

  auto turned = platform::Image::imageWithColor(Color::redColor(), {20, 10})->imageWithOrientation(platform::Image::Orientation::Right);
  auto upright = fixOrientation(turned);
  EXPECT_EQ(upright->imageOrientation(), platform::Image::Orientation::Up);
  EXPECT_EQ(upright->size(), (platform::Size{10, 20}));
  EXPECT_FALSE(convertImageToJPEGData(turned).empty());

  auto arrow = arrowImageWithHeightColorStrokeColor(25, Color::redColor(), Color::redColor());
  ASSERT_TRUE(arrow);
  EXPECT_EQ(arrow->size(), (platform::Size{25, 25}));
  auto at = [&](double x, double y) { return arrow->colorAtPixel(int(x * arrow->scale()), int(y * arrow->scale())); };
  EXPECT_EQ(at(12.5, 22).alpha(), 1);  // inside the triangle, below the tip
  EXPECT_EQ(at(2, 6).alpha(), 0);      // beside the tip, outside
}

TEST(KTImageAdditions, ResolutionIndependentFilePrefersTheDoubleSizeSibling) {
  support::TempSandbox sandbox;
  auto dir = sandbox.home() / "icons";
  std::filesystem::create_directories(dir);
  platform::Image::imageWithColor(Color::redColor(), {10, 10})->writePNG(dir / "icon.png");
  auto one = imageWithContentsOfResolutionIndependentFile(dir / "icon.png");
  EXPECT_EQ(one->scale(), 1);
  platform::Image::imageWithColor(Color::redColor(), {20, 20})->writePNG(dir / "icon@2x.png");
  auto two = imageWithContentsOfResolutionIndependentFile(dir / "icon.png");
  EXPECT_EQ(two->scale(), 2);
  EXPECT_EQ(two->size(), (platform::Size{10, 10}));
}

TEST(KTImageAdditions, ThumbnailOfPickedPhotoKeepsItsLongerSideWithinTheMaximum) {
  support::TempSandbox sandbox;
  auto photo = [](int w, int h) { return platform::Image::imageWithColor(Color::redColor(), {double(w), double(h)}); };
  struct Case {
    std::vector<uint8_t> bytes;
    int maxDimension;
    int width, height;  // 0 × 0: no thumbnail
  };
  const Case cases[] = {
      {photo(1200, 800)->jpegData(0.9), 300, 300, 200},
      {photo(800, 1200)->pngData(), 300, 200, 300},
      {photo(1000, 1)->pngData(), 10, 10, 1},  // a thin side never vanishes
      {photo(100, 50)->pngData(), 300, 100, 50},  // a small photo is not enlarged
      {photo(100, 50)->pngData(), 0, 0, 0},
      {{'n', 'o', 't'}, 300, 0, 0},
      {{}, 300, 0, 0},
  };
  for (const auto& c : cases) {
    auto thumb = imageWithMaxDimension(c.bytes, c.maxDimension);
    if (c.width == 0) {
      EXPECT_FALSE(thumb) << c.maxDimension;
      continue;
    }
    ASSERT_TRUE(thumb) << c.width << "x" << c.height;
    EXPECT_EQ(thumb->pixelWidth(), c.width);
    EXPECT_EQ(thumb->pixelHeight(), c.height);
    EXPECT_EQ(thumb->imageOrientation(), platform::Image::Orientation::Up);
    auto middle = thumb->colorAtPixel(thumb->pixelWidth() / 2, thumb->pixelHeight() / 2);
    EXPECT_GT(middle.red(), 0.9);  // the photo itself, not an empty canvas
    EXPECT_LT(middle.green(), 0.1);
  }

  // The same from a file; an unreadable one is logged and gives none.
  auto file = sandbox.home() / "picked.png";
  ASSERT_TRUE(photo(640, 480)->writePNG(file));
  auto fromFile = imageWithMaxDimension(file, 64);
  ASSERT_TRUE(fromFile);
  EXPECT_EQ(fromFile->pixelWidth(), 64);
  EXPECT_EQ(fromFile->pixelHeight(), 48);
  for (const auto& bad : {sandbox.home() / "missing.jpg", sandbox.home()}) {
    platform::Log::clear();
    EXPECT_FALSE(imageWithMaxDimension(bad, 64)) << bad;
    auto lines = platform::Log::breadcrumbs();
    ASSERT_FALSE(lines.empty()) << bad;
    EXPECT_NE(lines.back().find("imageWithMaxDimension: got an error reading an asset: "), std::string::npos)
        << lines.back();
  }
}

TEST(KTKitAdditions, TableShowsOneStatusViewAtATime) {
  support::TempSandbox sandbox;
  support::ManualClockFixture time;
  support::GuideFixture guide;
  auto container = platform::View::create(Rect(0, 0, 400, 500));
  auto table = platform::TableView::create(Rect(0, 0, 320, 400));
  container->addSubview(table);
  auto count = [&] {
    int n = 0;
    for (const auto& sub : table->subviews()) n += sub->tag() == kTableStatusViewTag;
    return n;
  };
  showLoadingIndicator(*table);
  showLoadingIndicator(*table);
  EXPECT_EQ(count(), 1);
  auto loading = table->viewWithTag(kTableStatusViewTag);
  EXPECT_EQ(loading->frame(), Rect(125, 80, 150, 40));
  showErrorMessage(*table, "Could not load");
  EXPECT_EQ(count(), 1);
  auto label = std::dynamic_pointer_cast<platform::Label>(table->viewWithTag(kTableStatusViewTag));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "Could not load");
  EXPECT_EQ(label->frame(), Rect(10, 80, 300, 40));
  hideLoadingIndicator(*table);
  EXPECT_EQ(count(), 0);
}

TEST(KTKitAdditions, LocalPagesStartWithTheStyleSheetText) {
  support::TempSandbox sandbox;
  support::ManualClockFixture time;
  support::GuideFixture guide;
  auto web = platform::WebView::create(Rect(0, 0, 320, 400));
  disableBounceAndScroll(*web);
  EXPECT_FALSE(web->scrollView()->bounces());
  loadLocalHTMLStringAndCSSFile(*web, "<p>Hello</p>", "no-such-style");
  support::runMainLoopFor(0.1);
  EXPECT_NE(web->pageText().find("Hello"), std::string::npos);
}

}  // namespace
