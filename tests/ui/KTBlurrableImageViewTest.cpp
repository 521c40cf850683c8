#include <gtest/gtest.h>

#include "platform/kit/Application.h"
#include "platform/kit/FullscreenImageViewController.h"
#include "platform/kit/Label.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Window.h"
#include "support/GuideFixture.h"
#include "support/ManualClockFixture.h"
#include "support/TempSandbox.h"
#include "ui/KTBlurrableImageView.h"
#include "ui/KTFullscreenImageViewPresenter.h"

namespace {

using kestroval::KTBlurrableImageView;
using platform::Color;
using platform::Image;
using platform::Rect;

// Left half black, right half white: a blur mixes them along the middle.
std::shared_ptr<const Image> halves(int w = 40, int h = 20, double scale = 2) {
  std::vector<uint32_t> px(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[size_t(y) * w + x] = x < w / 2 ? 0xff000000u : 0xffffffffu;
  return std::make_shared<Image>(w, h, std::move(px), scale);
}

class BlurrableImageViewTest : public ::testing::Test {
 protected:
  BlurrableImageViewTest() {
    platform::Screen::usePhone();
    view = KTBlurrableImageView::create(Rect(30, 40, 20, 10));
    view->blurDidFinish = [this](bool applied) { (applied ? applied_ : dropped_)++; };
  }
  bool waitForResults(int n) {
    return support::runMainLoopUntil([&] { return applied_ + dropped_ >= n; });
  }
  support::TempSandbox sandbox;
  support::ManualClockFixture time;
  support::GuideFixture guide;
  std::shared_ptr<KTBlurrableImageView> view;
  int applied_ = 0;
  int dropped_ = 0;
};

TEST_F(BlurrableImageViewTest, LayersCoverTheViewSharpFirstBlurredOnTopHidden) {
  ASSERT_EQ(view->subviews().size(), 2u);
  EXPECT_EQ(view->subviews()[0], view->imageView());
  EXPECT_EQ(view->subviews()[1], view->blurredImageView());
  EXPECT_EQ(view->imageView()->frame(), Rect(0, 0, 20, 10));
  EXPECT_EQ(view->blurredImageView()->frame(), Rect(0, 0, 20, 10));
  EXPECT_EQ(view->blurredImageView()->alpha(), 0);
}

TEST_F(BlurrableImageViewTest, NewPictureShowsSharpOnTopUntilItsBlurArrives) {
  auto picture = halves();
  view->imageView()->setImage(picture);
  // Before the worker answers, the top layer never shows an older blur.
  EXPECT_EQ(view->blurredImageView()->image(), picture);
  ASSERT_TRUE(waitForResults(1));
  EXPECT_EQ(applied_, 1);
  auto blurred = view->blurredImageView()->image();
  ASSERT_TRUE(blurred);
  EXPECT_NE(blurred, picture);
  EXPECT_EQ(blurred, view->blurredImage());
  EXPECT_EQ(blurred->size(), picture->size());
  EXPECT_EQ(blurred->scale(), 2);
  EXPECT_EQ(blurred->imageOrientation(), Image::Orientation::Up);
  // Mixed along the middle, untouched far from it.
  Color middle = blurred->colorAtPixel(20, 10);
  EXPECT_GT(middle.red(), 0.2);
  EXPECT_LT(middle.red(), 0.8);
}

TEST_F(BlurrableImageViewTest, PictureReplacedWhileBlurringDropsTheOldResult) {
  auto first = halves();
  auto second = halves(40, 20, 2);
  view->imageView()->setImage(first);
  view->imageView()->setImage(second);
  EXPECT_EQ(view->blurredImageView()->image(), second);
  ASSERT_TRUE(waitForResults(2));
  EXPECT_EQ(applied_, 1);
  EXPECT_EQ(dropped_, 1);
  auto shown = view->blurredImageView()->image();
  EXPECT_NE(shown, first);
  EXPECT_NE(shown, second);
}

TEST_F(BlurrableImageViewTest, SamePictureAgainStartsANewBlurThatIsApplied) {
  auto picture = halves();
  view->imageView()->setImage(picture);
  ASSERT_TRUE(waitForResults(1));
  auto firstBlur = view->blurredImageView()->image();
  view->imageView()->setImage(picture);
  EXPECT_EQ(view->blurredImageView()->image(), picture);
  ASSERT_TRUE(waitForResults(2));
  EXPECT_EQ(applied_, 2);
  EXPECT_NE(view->blurredImageView()->image(), picture);
}

TEST_F(BlurrableImageViewTest, NoPictureEmptiesTheBlurredLayerAndBlursNothing) {
  view->imageView()->setImage(halves());
  view->imageView()->setImage(nullptr);
  EXPECT_EQ(view->blurredImageView()->image(), nullptr);
  ASSERT_TRUE(waitForResults(1));
  EXPECT_EQ(dropped_, 1);
  EXPECT_EQ(view->blurredImageView()->image(), nullptr);
  support::pumpMainLoop();
  EXPECT_EQ(applied_ + dropped_, 1);
}

TEST_F(BlurrableImageViewTest, BlurSetsTheTopLayersOpacity) {
  for (double blur : {0.0, 0.35, 1.0}) {
    view->setBlur(blur);
    EXPECT_EQ(view->blurredImageView()->alpha(), blur);
  }
  // At 0 the snapshot is the sharp picture only.
  view->imageView()->setImage(halves());
  ASSERT_TRUE(waitForResults(1));
  view->setBlur(0);
  auto shot = view->snapshot(2);
  EXPECT_EQ(shot->colorAtPixel(19, 10).red(), 0);
  view->setBlur(1);
  shot = view->snapshot(2);
  EXPECT_GT(shot->colorAtPixel(19, 10).red(), 0.1);
}

TEST(BlurredImageForImage, DrawsAtTheScreenScaleAndKeepsThePointSize) {
  struct Case {
    double imageScale;
    double screenScale;
  };
  for (Case c : {Case{1, 2}, Case{2, 2}, Case{2, 1}}) {
    auto picture = halves(20, 10, c.imageScale);
    auto blurred = KTBlurrableImageView::blurredImageForImage(*picture, c.screenScale);
    EXPECT_EQ(blurred->scale(), c.screenScale);
    EXPECT_EQ(blurred->size(), picture->size());
  }
}

class FullscreenPresenterTest : public ::testing::Test {
 protected:
  ~FullscreenPresenterTest() override {
    platform::Application::sharedApplication().resetForTesting();
    platform::Screen::usePhone();
  }
  void show(bool tablet, const std::string& version) {
    if (tablet) platform::Screen::useTablet(); else platform::Screen::usePhone();
    auto& app = platform::Application::sharedApplication();
    app.resetForTesting();
    app.setSystemVersion(version);
    window = platform::Window::create();
    screen = std::make_shared<platform::ViewController>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    platform::View::clearRecordedAnimations();
  }
  support::TempSandbox sandbox;
  support::ManualClockFixture time;
  support::GuideFixture guide;
  std::shared_ptr<platform::Window> window;
  std::shared_ptr<platform::ViewController> screen;
};

TEST_F(FullscreenPresenterTest, PresentationByDeviceAndSystemVersion) {
  struct Case {
    bool tablet;
    std::string version;
    bool zoom;
  };
  for (const Case& c : {Case{false, "8.4", true}, Case{false, "7.0", true}, Case{false, "6.1", false},
                        Case{true, "8.4", false}, Case{true, "6.1", false}}) {
    SCOPED_TRACE(c.version + (c.tablet ? " tablet" : " phone"));
    show(c.tablet, c.version);
    auto picture = halves();
    bool completed = false;
    kestroval::KTFullscreenImageViewPresenter::
        presentFromViewControllerImageWithURLPlaceholderImageTitleTextAnimatedCompletion(
            screen, "", picture, "Ada Lovelace", true, [&] { completed = true; });
    auto viewer = std::dynamic_pointer_cast<platform::FullscreenImageViewController>(screen->presentedViewController());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->titleText(), "Ada Lovelace");
    EXPECT_EQ(viewer->titleLabel()->text(), "Ada Lovelace");
    EXPECT_EQ(viewer->imageView()->image(), picture);
    auto statusBar = platform::Application::sharedApplication().statusBarView();
    if (c.zoom) {
      EXPECT_EQ(viewer->transitioningDelegate(), screen);
      EXPECT_EQ(statusBar->alpha(), 1);
    } else {
      EXPECT_EQ(viewer->transitioningDelegate(), nullptr);
      EXPECT_EQ(viewer->modalTransitionStyle(), platform::ModalTransitionStyle::CrossDissolve);
      EXPECT_EQ(statusBar->alpha(), 0);
      bool faded = false;
      for (auto& a : platform::View::recordedAnimations()) faded = faded || a.duration == 0.3;
      EXPECT_TRUE(faded);
    }
    support::runMainLoopFor(1);
    EXPECT_TRUE(completed);
  }
}

TEST_F(FullscreenPresenterTest, ShortFormsPassThePictureAsPlaceholderAndNoAddress) {
  show(false, "8.4");
  auto picture = halves();
  kestroval::KTFullscreenImageViewPresenter::presentFromViewControllerImage(screen, picture);
  auto viewer = std::dynamic_pointer_cast<platform::FullscreenImageViewController>(screen->presentedViewController());
  ASSERT_TRUE(viewer);
  EXPECT_EQ(viewer->imageURL(), "");
  EXPECT_EQ(viewer->placeholderImage(), picture);
  EXPECT_EQ(viewer->titleText(), "");
}

}  // namespace
