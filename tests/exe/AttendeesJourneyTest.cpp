// The attendees in the application as the executable composes it, with the service out of reach: a list
// that could not be loaded says so, and offers to try again, instead of saying nobody checked in.
#include <gtest/gtest.h>

#include "fake-service/FakeService.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/graphics/Image.h"
#include "HarbourGuide.h"
#include "support/KeptSnapshot.h"
#include "support/composed/ComposedApplication.h"

namespace {

class AttendeesJourney : public ::testing::TestWithParam<support::ComposedApplication::Device> {};

TEST_P(AttendeesJourney, AListThatCouldNotBeLoadedSaysSoAndTriesAgain) {
  support::ComposedApplication app(GetParam());
  exetest::openHarbourGuide(app);
  if (HasFatalFailure()) return;
  // From here on every request for the guide's attendees fails (the tours meet a service that cannot be
  // reached at all).
  app.service().addFault(fakeservice::FakeFault::failing(".*/attendees/.*", 503, "{}"));
  ASSERT_TRUE(app.openLink("kestroval://guide/101/attendees/"));
  ASSERT_TRUE(app.waitForScreen("AttendeesViewController")) << app.textsForMessage();
  const std::string failed = platform::localizedString("ATTENDEES_NO_CONNECTION");
  EXPECT_EQ(failed, "The attendees could not be loaded.");
  ASSERT_TRUE(app.waitFor(failed, 10)) << app.textsForMessage();
  EXPECT_FALSE(app.shows("No one has checked in yet.")) << app.textsForMessage();
  EXPECT_FALSE(app.shows("Be the first to check in")) << app.textsForMessage();
  EXPECT_TRUE(app.shows("Try Again")) << app.textsForMessage();
  const std::string device = app.isTablet() ? "tablet" : "phone";
  if (auto picture = app.capture()) support::keepSnapshot(*picture, "attendees-unreachable-" + device + ".png");

  // The service is back: trying again reads the list, and the failure is no longer said.
  app.service().clearFaults();
  ASSERT_TRUE(app.tap("Try Again")) << app.textsForMessage();
  EXPECT_TRUE(app.waitUntil([&] { return !app.shows(failed); }, 10)) << app.textsForMessage();
  EXPECT_FALSE(app.shows("Try Again")) << app.textsForMessage();
}

INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, AttendeesJourney,
                         ::testing::Values(support::ComposedApplication::Device::Phone,
                                           support::ComposedApplication::Device::Tablet));

}  // namespace
