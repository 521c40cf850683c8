// Photos in the application as the executable composes it, with a service that never answers: the
// album does not stay loading for good.
#include <gtest/gtest.h>

#include "app/KTAppManager.h"
#include "fake-service/FakeService.h"
#include "feeds/photos/PhotoViewController.h"
#include "home/drawer/ContextMenuCell.h"
#include "home/drawer/ContextMenuNavController.h"
#include "home/drawer/ContextMenuViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/graphics/Image.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/TableView.h"
#include "platform/kit/Touches.h"
#include "platform/kit/Window.h"
#include "HarbourGuide.h"
#include "support/KeptSnapshot.h"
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

// A link to an album the service does not have gets an empty list: the viewer says the album has no
// photos instead of staying a black screen, and offers no toolbar to page through nothing.
TEST_P(PhotosJourney, ALinkToAMissingAlbumSaysItHasNoPhotos) {
  support::ComposedApplication app(GetParam());
  exetest::openHarbourGuide(app);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(app.openLink("kestroval://guide/101/photo/?albumId=9999&index=0"));
  ASSERT_TRUE(app.waitForScreen("PhotoViewController")) << app.textsForMessage();
  EXPECT_TRUE(app.waitFor(platform::localizedString("PHOTO_NO_PHOTOS"), 10)) << app.textsForMessage();
  EXPECT_FALSE(app.shows(platform::localizedString("PHOTO_NO_CONNECTION"))) << app.textsForMessage();
}

// The viewer of the demo album, opened by a link, with its first photo on the screen.
void openDemoAlbumsViewer(support::ComposedApplication& app) {
  exetest::openHarbourGuide(app);
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_TRUE(app.openLink("kestroval://guide/101/photo/?albumId=1&index=0"));
  ASSERT_TRUE(app.waitForScreen("PhotoViewController")) << app.textsForMessage();
  ASSERT_TRUE(app.waitFor("1 of 60", 10)) << app.textsForMessage();
}

std::shared_ptr<kestroval::PhotoViewController> shownViewer(support::ComposedApplication& app) {
  std::function<std::shared_ptr<kestroval::PhotoViewController>(const std::shared_ptr<platform::ViewController>&)> find =
      [&](const std::shared_ptr<platform::ViewController>& c) -> std::shared_ptr<kestroval::PhotoViewController> {
    if (!c) return nullptr;
    if (auto viewer = std::dynamic_pointer_cast<kestroval::PhotoViewController>(c)) return viewer;
    for (const auto& child : c->childViewControllers())
      if (auto found = find(child)) return found;
    return find(c->presentedViewController());
  };
  return find(app.window()->rootViewController());
}

// A tap hides the bars: the screen around the photo is the viewer's black from edge to edge, with no
// band of the stack's light background where the navigation bar was.
TEST_P(PhotosJourney, WithItsBarsHiddenTheViewerIsBlackFromTheTopEdgeDown) {
  support::ComposedApplication app(GetParam());
  openDemoAlbumsViewer(app);
  if (HasFatalFailure()) return;
  auto viewer = shownViewer(app);
  ASSERT_TRUE(viewer);
  // The stack the viewer is shown in, bars and all.
  auto stack = viewer->navigationController();
  ASSERT_TRUE(stack);
  const platform::Rect shown = stack->view()->convertRectToView(stack->view()->bounds(), app.window().get());
  viewer->setControlsHidden(true);
  app.passTime(1);
  auto picture = app.capture();
  ASSERT_TRUE(picture);
  support::keepSnapshot(*picture, app.isTablet() ? "viewer-bars-hidden-tablet.png" : "viewer-bars-hidden.png");
  // Where the status bar and the navigation bar were, over the viewer's width.
  for (double y : {shown.minY() + 30, shown.minY() + 50, shown.minY() + 60}) {
    for (double x : {shown.minX() + 20, shown.midX(), shown.maxX() - 20}) {
      const platform::Color c = picture->colorAtPixel(int(x * picture->scale()), int(y * picture->scale()));
      EXPECT_LT(c.red() + c.green() + c.blue(), 0.3) << "at " << x << ", " << y;
    }
  }
}

// The drawer of the viewer: "Report Photo", its last row, reaches clear of the push-messages row that
// lies over the list's lower edge, and no row shows through that row's title.
TEST_P(PhotosJourney, TheDrawersLastRowScrollsClearOfThePushMessagesRow) {
  support::ComposedApplication app(GetParam());
  if (app.isTablet()) GTEST_SKIP() << "the tablet's drawer is a popover without the viewer's context button";
  openDemoAlbumsViewer(app);
  if (HasFatalFailure()) return;
  auto viewer = shownViewer(app);
  ASSERT_TRUE(viewer);
  auto item = viewer->navigationItem()->rightBarButtonItem();
  ASSERT_TRUE(item && item->customView());
  platform::Touches::tap(*item->customView());
  app.settle();
  ASSERT_TRUE(app.waitFor(platform::localizedString("REPORT_PHOTO"))) << app.textsForMessage();
  auto drawer = std::dynamic_pointer_cast<kestroval::ContextMenuNavController>(
      kestroval::KTAppManager::sharedManager().contextNavMenuController());
  ASSERT_TRUE(drawer);
  auto menu = drawer->contextMenu();
  auto push = menu->togglePushCell();
  ASSERT_FALSE(push->isHidden());
  EXPECT_TRUE(app.shows(platform::localizedString("GUIDE_PUSH_MESSAGES")));
  EXPECT_DOUBLE_EQ(push->backgroundColor().alpha(), 1.0) << "rows passing under the push row show through it";

  // The person drags the list up as far as it goes.
  auto table = menu->tableView();
  const platform::Point middle = table->convertPointToView({table->bounds().midX(), 300}, app.window().get());
  for (int drag = 0; drag < 3; ++drag) {
    platform::Touches::drag(*app.window(), middle, {middle.x, middle.y - 250});
    app.passTime(2);
  }
  const int lastSection = table->numberOfSections() - 1;
  ASSERT_GE(lastSection, 0);
  const platform::IndexPath last{lastSection, table->numberOfRowsInSection(lastSection) - 1};
  auto cell = table->cellForRowAtIndexPath(last);
  ASSERT_TRUE(cell);
  const platform::Rect row = cell->convertRectToView(cell->bounds(), app.window().get());
  const platform::Rect pushRow = push->convertRectToView(push->bounds(), app.window().get());
  EXPECT_LE(row.maxY(), pushRow.minY() + 0.5) << "the last row stays under the push row";
}

INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, PhotosJourney,
                         ::testing::Values(support::ComposedApplication::Device::Phone,
                                           support::ComposedApplication::Device::Tablet));

}  // namespace
