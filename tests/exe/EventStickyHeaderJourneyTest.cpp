// The event page's sticky header as a person meets it in the application the executable composes: the
// description is dragged up under the header, and what lies behind the header's title does not show
// through it, on a phone and on a tablet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "KyotoGuide.h"
#include "details/event/EventViewController.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Label.h"
#include "platform/kit/Touches.h"
#include "platform/kit/Window.h"
#include "support/composed/ComposedApplication.h"
#include "support/KeptSnapshot.h"
#include "support/composed/ShownScreen.h"

namespace {

using support::ComposedApplication;

// The Kyoto Mobile Summit's first session, "Sponsors Showcase".
constexpr const char* kSponsorsShowcase = "kestroval://guide/103/event/?id=1";

class EventStickyHeaderJourney : public ::testing::TestWithParam<ComposedApplication::Device> {
 protected:
  ComposedApplication app{GetParam()};

  std::shared_ptr<kestroval::EventViewController> openTheSession() {
    exetest::openKyotoGuide(app);
    if (HasFatalFailure()) return nullptr;
    if (!app.openLink(kSponsorsShowcase) || !app.waitForScreen("EventViewController")) return nullptr;
    app.waitForNetwork();
    app.passTime(2);
    return support::shownScreenIn<kestroval::EventViewController>(app.window());
  }

  // The person drags the page's rows up by a distance, and lets the header finish fading.
  void dragUp(const kestroval::EventViewController& page, double distance) {
    auto table = page.pageViews().tableView;
    const platform::Point middle =
        table->convertPointToView({table->bounds().midX(), table->bounds().midY() + distance / 2}, app.window().get());
    platform::Touches::drag(*app.window(), middle, {middle.x, middle.y - distance}, 0.5, 20);
    app.passTime(2);
  }
};

// Largest difference of one colour channel between two pictures of the screen over a rectangle of points.
int largestDifference(const platform::Image& a, const platform::Image& b, const platform::Rect& points, double screenWidth) {
  const double scale = a.pixelWidth() / screenWidth;
  int largest = 0;
  for (int y = static_cast<int>(points.minY() * scale); y < static_cast<int>(points.maxY() * scale); ++y) {
    for (int x = static_cast<int>(points.minX() * scale); x < static_cast<int>(points.maxX() * scale); ++x) {
      const uint32_t p = a.pixelAt(x, y), q = b.pixelAt(x, y);
      for (int shift : {0, 8, 16}) largest = std::max(largest, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
    }
  }
  return largest;
}

TEST_P(EventStickyHeaderJourney, TheDescriptionScrollingUnderTheHeaderDoesNotShowThroughItsTitle) {
  auto page = openTheSession();
  ASSERT_TRUE(page) << app.textsForMessage();
  const auto& views = page->pageViews();
  // Past the header row and the picture: the header shows the session's name.
  const auto table = views.tableView;
  if (table->contentSize().height <= table->bounds().size.height)
    GTEST_SKIP() << "the whole page fits the screen: nothing scrolls under the header, which never shows";
  dragUp(*page, 200);
  ASSERT_TRUE(page->subTitleIsVisible()) << "offset " << views.tableView->contentOffset().y << " of "
                                         << views.tableView->contentSize().height << " in "
                                         << views.tableView->bounds().size.height;
  auto header = views.subTitleHeaderView;
  ASSERT_FALSE(header->isHidden());
  ASSERT_GT(header->alpha(), 0.9);
  EXPECT_EQ(views.subTitleLabel->text(), "Sponsors Showcase");
  const platform::Rect title = views.subTitleLabel->convertRectToView(views.subTitleLabel->bounds(), app.window().get());
  const double offset = views.tableView->contentOffset().y;
  auto before = app.capture();

  // The rows move on under the header: whatever lies behind the title now is other text.
  dragUp(*page, 60);
  ASSERT_TRUE(page->subTitleIsVisible());
  ASSERT_GT(views.tableView->contentOffset().y, offset + 20) << "the rows moved under the header";
  auto after = app.capture();
  ASSERT_TRUE(before && after);
  const std::string device = app.isTablet() ? "tablet" : "phone";
  support::keepSnapshot(*before, "event-sticky-header-" + device + "-1.png");
  support::keepSnapshot(*after, "event-sticky-header-" + device + "-2.png");
  // The same header, whatever passes behind it.
  EXPECT_LE(largestDifference(*before, *after, title, app.window()->bounds().size.width), 2)
      << "the rows show through the header's title";
}

INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, EventStickyHeaderJourney,
                         ::testing::Values(ComposedApplication::Device::Phone, ComposedApplication::Device::Tablet),
                         [](const auto& info) {
                           return info.param == ComposedApplication::Device::Phone ? std::string("Phone") : std::string("Tablet");
                         });

}  // namespace
