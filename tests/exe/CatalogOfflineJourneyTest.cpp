// The catalog in the application as the executable composes it, while its service cannot be reached: the
// listing says so in full and offers to try again, which loads it once the service is back; a search says
// why it shows nothing. On a phone and on a tablet.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fake-service/FakeService.h"
#include "library/StoreListingViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Label.h"
#include "platform/kit/ScreenText.h"
#include "platform/kit/TableView.h"
#include "platform/kit/Window.h"
#include "support/KeptSnapshot.h"
#include "support/composed/ComposedApplication.h"
#include "support/composed/ShownScreen.h"

namespace {

using support::ComposedApplication;

// Every line of the label's text is drawn: the label lays out as many lines as the text needs at its
// width, and its box is tall enough for them.
void expectDrawnWhole(const std::string& text) {
  auto shown = platform::ScreenText::find(text);
  ASSERT_TRUE(shown) << "\"" << text << "\" is not on the screen";
  auto label = std::dynamic_pointer_cast<platform::Label>(shown->view);
  ASSERT_TRUE(label);
  const platform::Rect box = label->bounds();
  const double needed = label->textRectForBoundsLimitedToNumberOfLines({{0, 0}, {box.size.width, 10000}}, 0).size.height;
  const double drawn = label->textRectForBoundsLimitedToNumberOfLines(box, label->numberOfLines()).size.height;
  // Laid out to as many lines as the text needs, not to one line that a longer text would cut.
  EXPECT_EQ(label->numberOfLines(), 0) << "\"" << text << "\"";
  EXPECT_GE(drawn, needed) << "\"" << text << "\" is cut: " << drawn << " of " << needed << " points drawn";
  EXPECT_LE(needed, box.size.height) << "\"" << text << "\" runs out of its box";
  EXPECT_LE(shown->visibleFrame.maxX(), label->window()->bounds().size.width);
}

class CatalogOfflineJourney : public ::testing::TestWithParam<ComposedApplication::Device> {
 protected:
  ComposedApplication app{GetParam()};
  const std::string device = GetParam() == ComposedApplication::Device::Tablet ? "tablet" : "phone";

  void openCatalog() {
    app.launch();
    ASSERT_TRUE(app.skipIntroduction()) << app.textsForMessage();
    ASSERT_TRUE(app.tap("Download Guides")) << app.textsForMessage();
    ASSERT_TRUE(app.waitForScreen("StoreListingViewController")) << app.textsForMessage();
  }
};

TEST_P(CatalogOfflineJourney, AListingThatCouldNotBeLoadedSaysSoWholeAndTriesAgain) {
  // The service's connections break before any answer, as a service that cannot be reached.
  app.service().addFault(fakeservice::FakeFault::dropping("/service/v2/categories/"));
  ASSERT_NO_FATAL_FAILURE(openCatalog());
  const std::string failed = platform::localizedString("COMM_ERROR");
  EXPECT_EQ(failed, "The catalog could not be loaded. Please try again.");
  ASSERT_TRUE(app.waitFor(failed, 10)) << app.textsForMessage();
  EXPECT_FALSE(app.shows("Loading...")) << app.textsForMessage();
  expectDrawnWhole(failed);
  ASSERT_TRUE(app.shows("Try Again")) << app.textsForMessage();
  if (auto picture = app.capture()) support::keepSnapshot(*picture, "catalog-unreachable-" + device + ".png");

  // Still unreachable: trying again asks again and says so again.
  const size_t asked = app.service().requestsTo("GET", "/service/v2/categories/").size();
  ASSERT_TRUE(app.tap("Try Again")) << app.textsForMessage();
  ASSERT_TRUE(app.waitUntil([&] { return app.service().requestsTo("GET", "/service/v2/categories/").size() > asked; }, 10));
  ASSERT_TRUE(app.waitFor(failed, 10)) << app.textsForMessage();

  // The service is back: trying again lists the catalog and the failure is no longer said.
  app.service().clearFaults();
  ASSERT_TRUE(app.tap("Try Again")) << app.textsForMessage();
  ASSERT_TRUE(app.waitFor("Conferences", 10)) << app.textsForMessage();
  EXPECT_FALSE(app.shows(failed)) << app.textsForMessage();
  EXPECT_FALSE(app.shows("Try Again")) << app.textsForMessage();
}

TEST_P(CatalogOfflineJourney, ASearchThatCouldNotBeSentSaysWhyItShowsNothing) {
  ASSERT_NO_FATAL_FAILURE(openCatalog());
  ASSERT_TRUE(app.waitFor("Conferences", 10)) << app.textsForMessage();
  app.service().addFault(fakeservice::FakeFault::dropping("/service/v2/search/"));
  ASSERT_TRUE(app.tap("Search guides")) << app.textsForMessage();
  ASSERT_TRUE(app.type("kyoto\n"));
  const std::string failed = platform::localizedString("CONNECTION_ERROR_MSG");
  ASSERT_TRUE(app.waitFor(failed, 10)) << app.textsForMessage();
  expectDrawnWhole(failed);
  ASSERT_TRUE(app.shows("Try Again")) << app.textsForMessage();
  if (auto picture = app.capture()) support::keepSnapshot(*picture, "catalog-search-unreachable-" + device + ".png");

  // The service is back: trying again finds the guide.
  app.service().clearFaults();
  ASSERT_TRUE(app.tap("Try Again")) << app.textsForMessage();
  ASSERT_TRUE(app.waitFor("Kyoto Mobile Summit", 10)) << app.textsForMessage();
  EXPECT_FALSE(app.shows(failed)) << app.textsForMessage();

  // A text that finds nothing says so too.
  ASSERT_TRUE(app.type("zzzz\n"));
  ASSERT_TRUE(app.waitFor(platform::localizedString("GUIDE_DOWNLOAD_NO_RESULTS"), 10)) << app.textsForMessage();
}

INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, CatalogOfflineJourney,
                         ::testing::Values(ComposedApplication::Device::Phone, ComposedApplication::Device::Tablet),
                         [](const auto& info) {
                           return info.param == ComposedApplication::Device::Tablet ? "Tablet" : "Phone";
                         });

}  // namespace
