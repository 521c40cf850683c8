// The drawer of a person signed in at the last run, as the application composes it: the same drawer as
// for one who signs in during the run. Every row shows its icon, a count badge stays left of its row's
// chevron inside the drawer, a tablet's popover shows the screen's own rows clear of the push-messages
// bar, and a link that changes the page behind the popover closes it.
#include <gtest/gtest.h>

#include <algorithm>

#include "HarbourGuide.h"
#include "TabletPopover.h"
#include "app/KTAppManager.h"
#include "home/drawer/ContextMenuCell.h"
#include "home/drawer/ContextMenuNavController.h"
#include "home/drawer/ContextMenuViewController.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/BarButtonItem.h"
#include "platform/kit/Window.h"
#include "ui/KTSwitch.h"
#include "platform/kit/PopoverController.h"
#include "platform/kit/TableView.h"
#include "platform/kit/Touches.h"
#include "platform/graphics/Image.h"
#include "service/KTUserSessionManager.h"
#include "support/KeptSnapshot.h"
#include "support/composed/ComposedApplication.h"
#include "ui/KTBadge.h"

namespace {

using exetest::onScreen;
using support::ComposedApplication;

std::shared_ptr<kestroval::ContextMenuViewController> menu() {
  auto drawer = std::dynamic_pointer_cast<kestroval::ContextMenuNavController>(
      kestroval::KTAppManager::sharedManager().contextNavMenuController());
  return drawer ? drawer->contextMenu() : nullptr;
}

bool signInTheDemoAccount(ComposedApplication& app) {
  bool ended = false, signedIn = false;
  kestroval::KTUserSessionManager::sharedManager().loginKestrovalWithCredentialsCompletion(
      {{"email", "demo@kestroval.example"}, {"password", "demo-pass1"}},
      [&](const platform::Value&, const platform::Error* error) {
        ended = true;
        signedIn = !error;
      });
  return app.waitUntil([&] { return ended; }) && signedIn;
}

// The screen's drawer button, as a person taps it.
bool openDrawer(ComposedApplication& app) {
  std::shared_ptr<platform::ViewController> top;
  if (app.isTablet()) top = exetest::rightPaneScreen<platform::ViewController>(app);
  else top = app.mainStack() ? app.mainStack()->topViewController() : nullptr;
  auto item = top ? top->navigationItem()->rightBarButtonItem() : nullptr;
  auto button = item ? item->customView() : nullptr;
  if (!button) return false;
  platform::Touches::tap(*button);
  app.settle();
  app.passTime(1);
  return true;
}

// Whether a row shows a picture where its icon goes.
bool showsAnIcon(kestroval::ContextMenuCell& cell) {
  // Left of the title, where the row's own image view or a link's view in its place stands.
  const double title = cell.titleLabel()->frame().minX();
  for (const auto& view : cell.contentView()->subviews()) {
    auto image = std::dynamic_pointer_cast<platform::ImageView>(view);
    if (image && !image->isHidden() && image->image() && image->frame().maxX() <= title && image->frame().size.width > 0)
      return true;
  }
  return false;
}

class DrawerAfterRelaunchJourney : public ::testing::TestWithParam<ComposedApplication::Device> {};

TEST_P(DrawerAfterRelaunchJourney, TheDrawerOfAKeptSignInIsWholeAndALinkClosesTheTabletsPopover) {
  ComposedApplication app(GetParam());
  exetest::openHarbourGuide(app);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(signInTheDemoAccount(app)) << app.textsForMessage();
  app.quitAndLaunchAgain();
  ASSERT_TRUE(app.waitFor(exetest::kHarbourGuideName)) << app.textsForMessage();
  ASSERT_TRUE(app.tap(exetest::kHarbourGuideName)) << app.textsForMessage();
  ASSERT_TRUE(app.waitForScreen(app.isTablet() ? "LeftMenuViewController" : "MenuViewController"))
      << app.textsForMessage();
  ASSERT_TRUE(app.waitForNetwork());
  ASSERT_TRUE(app.openLink("kestroval://guide/101/event/?id=101005"));
  ASSERT_TRUE(app.waitForScreen("EventViewController")) << app.textsForMessage();
  ASSERT_TRUE(app.waitForNetwork());
  app.passTime(2);
  ASSERT_TRUE(openDrawer(app));
  ASSERT_TRUE(app.waitFor("Dana Demo")) << app.textsForMessage();
  ASSERT_TRUE(app.waitFor("Share Guide")) << app.textsForMessage();
  const std::string device = app.isTablet() ? "tablet" : "phone";
  if (auto picture = app.capture()) support::keepSnapshot(*picture, "drawer-after-relaunch-" + device + ".png");

  auto list = menu();
  ASSERT_TRUE(list);
  auto table = list->tableView();
  const platform::Rect drawn = onScreen(*table);
  int rows = 0;
  for (const auto& shown : table->visibleCells()) {
    auto cell = std::dynamic_pointer_cast<kestroval::ContextMenuCell>(shown);
    if (!cell) continue;
    ++rows;
    const std::string title = cell->titleLabel()->text();
    SCOPED_TRACE(title);
    EXPECT_TRUE(showsAnIcon(*cell));
    auto badge = cell->notificationBadge();
    if (badge->isHidden()) continue;
    // Left of the chevron, its right edge 25 points from the row's, inside what the drawer shows.
    const platform::Rect place = onScreen(*badge);
    const platform::Rect row = onScreen(*cell);
    EXPECT_LE(place.maxX(), onScreen(*cell->arrowImage()).minX());
    EXPECT_NEAR(row.maxX() - place.maxX(), kestroval::ContextMenuCell::kBadgeRightInset, 0.5);
    EXPECT_LE(place.maxX(), drawn.maxX());
  }
  EXPECT_GE(rows, 5);

  // The list's last row (the screen's own) stands whole above the push-messages bar, which itself shows
  // whole in the drawer: on a tablet at once, the popover being tall enough; on a phone once scrolled.
  auto push = list->togglePushCell();
  ASSERT_TRUE(push && !push->isHidden());
  const int lastSection = table->numberOfSections() - 1;
  ASSERT_GE(lastSection, 0);
  const platform::IndexPath lastRow{lastSection, table->numberOfRowsInSection(lastSection) - 1};
  if (app.isTablet()) {
    auto last = table->cellForRowAtIndexPath(lastRow);
    ASSERT_TRUE(last) << "the last row is out of sight";
    EXPECT_LE(onScreen(*last).maxY(), onScreen(*push).minY() + 0.5);
  }
  const double end = table->contentSize().height + table->contentInset().bottom - table->bounds().size.height;
  table->setContentOffset({0, std::max(-table->contentInset().top, end)});
  app.settle();
  auto last = table->cellForRowAtIndexPath(lastRow);
  ASSERT_TRUE(last);
  EXPECT_LE(onScreen(*last).maxY(), onScreen(*push).minY() + 0.5);
  const platform::Rect bar = onScreen(*push);
  if (app.isTablet()) {
    auto popover = kestroval::KTAppManager::sharedManager().popOverController();
    ASSERT_TRUE(popover && popover->isPopoverVisible());
    const platform::Rect frame = popover->popoverFrame();
    EXPECT_LE(bar.maxY(), frame.maxY() + 0.5);
    EXPECT_LE(frame.maxY(), app.window()->bounds().maxY());
    EXPECT_LE(onScreen(*push->switchView()).maxX(), frame.maxX());
    if (auto picture = app.capture()) support::keepSnapshot(*picture, "drawer-after-relaunch-end-" + device + ".png");
    // A link from outside changes the page behind the popover: the popover goes.
    ASSERT_TRUE(app.openLink("kestroval://guide/101/schedule"));
    ASSERT_TRUE(app.waitForScreen("ScheduleViewController")) << app.textsForMessage();
    EXPECT_FALSE(popover->isPopoverVisible());
  } else {
    EXPECT_LE(bar.maxY(), app.window()->bounds().maxY());
  }
}

INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, DrawerAfterRelaunchJourney,
                         ::testing::Values(ComposedApplication::Device::Phone, ComposedApplication::Device::Tablet));

}  // namespace
