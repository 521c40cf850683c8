// Photos in the application as the executable composes it, with a service that never answers: the
// album does not stay loading for good.
#include <gtest/gtest.h>

#include "fake-service/FakeService.h"
#include "platform/foundation/LocalizedString.h"
#include "HarbourGuide.h"
#include "support/composed/ComposedApplication.h"

namespace {

class PhotosJourney : public ::testing::TestWithParam<support::ComposedApplication::Device> {};

TEST_P(PhotosJourney, AnAlbumOfAServiceThatNeverAnswersSaysSoWithinItsTimeOut) {
  support::ComposedApplication app(GetParam());
  exetest::openHarbourGuide(app);
  if (HasFatalFailure()) return;
  // From here on the service takes every request and answers none.
  app.service().addFault(fakeservice::FakeFault::stalling("/service/v2/.*", 0));
  ASSERT_TRUE(app.openLink("kestroval://guide/101/photos/?id=1"));
  ASSERT_TRUE(app.waitForScreen("AlbumViewController")) << app.textsForMessage();
  const std::string failed = platform::localizedString("PHOTO_NO_CONNECTION");
  // Whatever requests went before, the album's ends within two time-outs: one for those ahead of it,
  // one for its own.
  for (int second = 0; second < 61 && !app.shows(failed); ++second) app.passTime(1);
  EXPECT_TRUE(app.waitFor(failed, 2)) << app.textsForMessage();
}

INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, PhotosJourney,
                         ::testing::Values(support::ComposedApplication::Device::Phone,
                                           support::ComposedApplication::Device::Tablet));

}  // namespace
