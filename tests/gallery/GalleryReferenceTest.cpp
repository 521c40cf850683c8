// Each page of the kit's gallery is drawn and compared with the reference a person looked at. On a
// difference the drawn page and an image of the differing pixels are written next to the failure.
// New references: build kit-gallery, run `kit-gallery tests/gallery/references`, look at every page.
#include <gtest/gtest.h>

#include <filesystem>

#include "GalleryPages.h"
#include "PictureComparison.h"
#include "platform/foundation/Clock.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Application.h"
#include "platform/kit/Screen.h"
#include "support/TempSandbox.h"

namespace {

namespace fs = std::filesystem;
using gallerytest::comparePictures;

constexpr int kChannelTolerance = 12;
// Antialiased edges may move by a shade on another machine: a handful of pixels per million may differ.
constexpr double kDifferingShare = 1e-4;

class GalleryPage : public ::testing::TestWithParam<std::string> {
 protected:
  GalleryPage() { gallery::drawingConditions(); }
  ~GalleryPage() override {
    platform::Clock::useSystemClock();
    platform::Application::sharedApplication().resetForTesting();
    platform::Screen::usePhone();
  }
  support::TempSandbox sandbox;
};

TEST_P(GalleryPage, LooksLikeItsReference) {
  const std::string name = GetParam();
  auto drawn = gallery::drawPage(name);
  ASSERT_TRUE(drawn);
  fs::path diffs = KESTROVAL_GALLERY_DIFFS;
  auto reference = platform::Image::imageWithContentsOfFile(fs::path(KESTROVAL_GALLERY_REFERENCES) / (name + ".png"));
  if (!reference) {
    fs::create_directories(diffs);
    drawn->writePNG(diffs / (name + "-drawn.png"));
    FAIL() << "no reference for " << name << "; the drawn page is in " << (diffs / (name + "-drawn.png"));
  }
  auto result = comparePictures(*drawn, *reference, kChannelTolerance);
  bool same = result.sameSize && result.differingPixels <= kDifferingShare * result.totalPixels;
  if (!same) {
    fs::create_directories(diffs);
    drawn->writePNG(diffs / (name + "-drawn.png"));
    if (result.difference) result.difference->writePNG(diffs / (name + "-difference.png"));
  }
  EXPECT_TRUE(result.sameSize) << name << ": drawn " << drawn->pixelWidth() << "x" << drawn->pixelHeight()
                               << ", reference " << reference->pixelWidth() << "x" << reference->pixelHeight();
  EXPECT_LE(result.differingPixels, kDifferingShare * result.totalPixels)
      << name << ": " << result.differingPixels << " pixels differ; see " << diffs;
}

INSTANTIATE_TEST_SUITE_P(Pages, GalleryPage, ::testing::ValuesIn(gallery::pageNames()),
                         [](const auto& info) {
                           std::string n = info.param;
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });

// The comparison itself: a shade within the tolerance is equal, a changed pixel or another size is not.
TEST(PictureComparison, CountsOnlyPixelsBeyondTheToleranceAndRefusesOtherSizes) {
  std::vector<uint32_t> base(16, 0xff808080u);
  platform::Image reference(4, 4, base);
  auto shaded = base;
  shaded[5] = 0xff848484u;
  auto changed = base;
  changed[6] = 0xffff0000u;
  struct Case {
    platform::Image drawn;
    bool sameSize;
    long differing;
  };
  const Case cases[] = {
      {platform::Image(4, 4, base), true, 0},
      {platform::Image(4, 4, shaded), true, 0},
      {platform::Image(4, 4, changed), true, 1},
      {platform::Image(4, 3, std::vector<uint32_t>(12, 0xff808080u)), false, 0},
  };
  for (const auto& c : cases) {
    auto result = comparePictures(c.drawn, reference, kChannelTolerance);
    EXPECT_EQ(result.sameSize, c.sameSize);
    EXPECT_EQ(result.differingPixels, c.differing);
  }
  auto result = comparePictures(platform::Image(4, 4, changed), reference, kChannelTolerance);
  ASSERT_TRUE(result.difference);
  EXPECT_EQ(result.difference->pixelAt(2, 1), 0xffff0000u);
  EXPECT_NE(result.difference->pixelAt(0, 0), 0xffff0000u);
}

}  // namespace
