// A single-guide build whose guide's database cannot be read tells so in an alert and, once the alert is
// closed, in the screen itself: the same sentence in the middle of the application's ground, set as the
// empty lists set theirs, every character of it shown, on a phone and on a tablet.
#include <gtest/gtest.h>

#include <filesystem>

#include "home/GuideUnavailableViewController.h"
#include "platform/kit/AlertPresentation.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/Window.h"
#include "support/KeptSnapshot.h"
#include "support/composed/ComposedApplication.h"
#include "support/composed/ShownScreen.h"

namespace {

using support::ComposedApplication;

constexpr const char* kUnreadableGuide = "summit-kyoto";
constexpr const char* kToldTitle = "Guide could not be opened";
constexpr const char* kToldSentence =
    "This guide's data cannot be read on this device. Open the application again to restore it.";

class SingleGuideUnreadableJourney : public ::testing::TestWithParam<ComposedApplication::Device> {
 protected:
  ComposedApplication app{GetParam()};
};

TEST_P(SingleGuideUnreadableJourney, TheScreenUnderTheAlertSaysTheSameSentence) {
  // The build's guide is in place from an earlier launch, its database since cut short.
  ASSERT_TRUE(app.installDemoGuide(kUnreadableGuide));
  std::filesystem::resize_file(app.home() / "Documents" / kUnreadableGuide / "guide.db", 2048);
  app.useBuild(kUnreadableGuide);
  app.launch();
  ASSERT_TRUE(app.waitFor(kToldSentence)) << app.textsForMessage();
  EXPECT_TRUE(app.shows(kToldTitle)) << app.textsForMessage();
  if (auto picture = app.capture())
    support::keepSnapshot(*picture, std::string("single-guide-unreadable-alert-") + (app.isTablet() ? "tablet" : "phone") + ".png");
  ASSERT_TRUE(app.tap("Close")) << app.textsForMessage();
  app.passTime(1);
  ASSERT_FALSE(platform::AlertPresentation::visiblePresentation());

  // Under it: the same sentence, the only screen of the main stack.
  ASSERT_TRUE(app.shows(kToldSentence)) << app.textsForMessage();
  EXPECT_TRUE(app.shows(kToldTitle)) << app.textsForMessage();
  ASSERT_EQ(app.mainStack()->viewControllers().size(), 1u);
  auto screen = std::dynamic_pointer_cast<kestroval::GuideUnavailableViewController>(app.mainStack()->topViewController());
  ASSERT_TRUE(screen);
  auto label = screen->messageLabel();
  ASSERT_TRUE(label && label->window());
  EXPECT_EQ(label->text(), kToldSentence);
  // Whole, in lines across the screen less 20 points each side, its top 90 points above the middle.
  const platform::Rect ground = screen->view()->bounds();
  const platform::Rect frame = label->frame();
  const platform::Size needed = label->sizeThatFits({frame.size.width, 0});
  EXPECT_LE(needed.height, frame.size.height + 0.5);
  EXPECT_NEAR(frame.origin.x, 20, 0.5);
  EXPECT_NEAR(frame.maxX(), ground.size.width - 20, 0.5);
  EXPECT_NEAR(frame.origin.y, ground.size.height / 2 - 90, 0.5);
  EXPECT_TRUE(ground.containsRect(frame));
  EXPECT_EQ(label->textAlignment(), platform::TextAlignment::Center);
  if (auto picture = app.capture())
    support::keepSnapshot(*picture, std::string("single-guide-unreadable-screen-") + (app.isTablet() ? "tablet" : "phone") + ".png");
}

INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, SingleGuideUnreadableJourney,
                         ::testing::Values(ComposedApplication::Device::Phone, ComposedApplication::Device::Tablet),
                         [](const ::testing::TestParamInfo<ComposedApplication::Device>& info) {
                           return info.param == ComposedApplication::Device::Tablet ? "Tablet" : "Phone";
                         });

}  // namespace
