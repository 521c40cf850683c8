// The first launch's introduction as the application composes it, on a phone (over the whole screen) and
// on a tablet (a popup over the guide grid): each page's picture stands in the middle of its page, the
// first page's too, from the moment it shows to when it has settled.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/graphics/Image.h"
#include "platform/kit/View.h"
#include "platform/kit/Window.h"
#include "support/KeptSnapshot.h"
#include "support/composed/ComposedApplication.h"
#include "ui/TutorialViewController.h"

namespace {

using support::ComposedApplication;

// The introduction on view: the controller whose view is in the window.
std::shared_ptr<kestroval::TutorialViewController> shownIntroduction(const ComposedApplication& app) {
  std::shared_ptr<kestroval::TutorialViewController> found;
  std::function<void(const std::shared_ptr<platform::View>&)> visit = [&](const std::shared_ptr<platform::View>& view) {
    if (found || !view) return;
    if (auto* controller = dynamic_cast<kestroval::TutorialViewController*>(view->nextResponder())) {
      found = std::static_pointer_cast<kestroval::TutorialViewController>(controller->shared_from_this());
      return;
    }
    for (const auto& sub : view->subviews()) visit(sub);
  };
  visit(app.window());
  return found;
}

class IntroductionPicturesJourney : public ::testing::TestWithParam<ComposedApplication::Device> {};

TEST_P(IntroductionPicturesJourney, EveryPagesPictureIsCentredOnItsPage) {
  ComposedApplication app(GetParam());
  app.keepIntroductionDue();
  app.launch();
  ASSERT_TRUE(app.waitForScreen(app.isTablet() ? "GuideSelectViewController_iPad" : "GuideSelectViewController"))
      << app.textsForMessage();
  ASSERT_TRUE(app.waitUntil([&] { return shownIntroduction(app) != nullptr; })) << app.textsForMessage();
  auto introduction = shownIntroduction(app);
  const double pageWidth = introduction->view()->bounds().size.width;
  // A phone's introduction fills the screen; a tablet's is its popup of 540 points.
  EXPECT_DOUBLE_EQ(pageWidth, app.isTablet() ? 540 : 320);
  const std::string device = app.isTablet() ? "tablet" : "phone";
  // Looked at one second after the introduction came (its first picture just shown) and five seconds after.
  double elapsed = 0;
  for (double after : {1.0, 4.0}) {
    app.passTime(after);
    elapsed += after;
    SCOPED_TRACE(elapsed);
    for (int page = 0; page < 3; ++page) {
      SCOPED_TRACE(page);
      auto picture = introduction->outlet("img" + std::to_string(page));
      auto pageView = introduction->outlet("page" + std::to_string(page));
      ASSERT_TRUE(picture && pageView);
      EXPECT_DOUBLE_EQ(pageView->bounds().size.width, pageWidth);
      const platform::Rect onPage = picture->convertRectToView(picture->bounds(), pageView.get());
      EXPECT_NEAR(onPage.midX(), pageWidth / 2, 1.0);
    }
    if (auto picture = app.capture()) {
      support::keepSnapshot(*picture, "introduction-" + device + "-" + std::to_string(int(elapsed)) + "s.png");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, IntroductionPicturesJourney,
                         ::testing::Values(ComposedApplication::Device::Phone, ComposedApplication::Device::Tablet));

}  // namespace
