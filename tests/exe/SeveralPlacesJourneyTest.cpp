// An exhibitor in two places, as a visitor meets it in the application the executable composes: its
// page's "Multiple locations" row opens the guide's map, which asks which place; the question goes with a
// tap beside it, with Back and with a link that opens another screen, on a phone and on a tablet.
#include <gtest/gtest.h>

#include "KyotoGuide.h"
#include "platform/kit/Window.h"
#include "support/composed/ComposedApplication.h"

namespace {

using support::ComposedApplication;

constexpr const char* kQuestion = "Northwind Labs is in several places. Which one?";
constexpr const char* kExhibitors = exetest::kKyotoExhibitors;

class SeveralPlacesJourney : public ::testing::TestWithParam<ComposedApplication::Device> {
 protected:
  ComposedApplication app{GetParam()};

  void openTheExhibitor() {
    exetest::openKyotoGuide(app);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(app.openLink(kExhibitors));
    ASSERT_TRUE(app.waitForScreen("PoisViewController")) << app.textsForMessage();
    ASSERT_TRUE(app.tap("Northwind Labs")) << app.textsForMessage();
    ASSERT_TRUE(app.waitForScreen("PoiViewController")) << app.textsForMessage();
  }
  void askWhichPlace() {
    ASSERT_TRUE(app.tap("Multiple locations")) << app.textsForMessage();
    ASSERT_TRUE(app.waitForScreen("KTMapsViewController")) << app.textsForMessage();
    ASSERT_TRUE(app.waitFor(kQuestion)) << app.textsForMessage();
    app.passTime(1);
  }
  bool asks() const { return app.shows(kQuestion); }
};

TEST_P(SeveralPlacesJourney, TheExhibitorsPlacesRowAsksWhichPlaceOnTheGuidesMap) {
  openTheExhibitor();
  askWhichPlace();
  EXPECT_TRUE(app.isShowing("KTMapsViewController")) << app.textsForMessage();
  EXPECT_FALSE(app.isShowing("GuideSelectViewController")) << app.textsForMessage();
  EXPECT_FALSE(app.isShowing("GuideSelectViewController_iPad")) << app.textsForMessage();
}

TEST_P(SeveralPlacesJourney, TheQuestionGoesWithATapBesideItAndWithTheScreenUnderIt) {
  openTheExhibitor();
  askWhichPlace();
  // A tap on the dimmed screen beside the panel.
  ASSERT_TRUE(app.tapPoint(20, app.window()->bounds().size.height - 30));
  app.passTime(1);
  EXPECT_FALSE(asks()) << app.textsForMessage();
  EXPECT_TRUE(app.isShowing("KTMapsViewController")) << app.textsForMessage();

  // Asked again, and a link opens another screen over the map: the question does not follow.
  ASSERT_TRUE(app.openLink(kExhibitors));
  ASSERT_TRUE(app.waitForScreen("PoisViewController")) << app.textsForMessage();
  ASSERT_TRUE(app.tap("Northwind Labs")) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen("PoiViewController")) << app.textsForMessage();
  askWhichPlace();
  ASSERT_TRUE(app.openLink(kExhibitors));
  ASSERT_TRUE(app.waitForScreen("PoisViewController")) << app.textsForMessage();
  app.passTime(1);
  EXPECT_FALSE(asks()) << app.textsForMessage();
  EXPECT_TRUE(app.tap("Bluefin Systems")) << app.textsForMessage();
}

INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, SeveralPlacesJourney,
                         ::testing::Values(ComposedApplication::Device::Phone, ComposedApplication::Device::Tablet),
                         [](const auto& info) {
                           return info.param == ComposedApplication::Device::Phone ? std::string("Phone") : std::string("Tablet");
                         });

}  // namespace
