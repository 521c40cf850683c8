#include <gtest/gtest.h>

#include "demo-guides/DemoGuides.h"
#include "home/ExpandedFolderView.h"
#include "home/HomeFixture.h"
#include "RowContrast.h"
#include "ui/KTPageControl.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/Image.h"
#include "platform/kit/ScrollView.h"
#include "support/KeptSnapshot.h"
#include "data/AppDatabase.h"
#include "data/KTMessage.h"
#include "data/SQLManager.h"
#include "ui/KTTutorialManager.h"

namespace {

class DemoHomeSnapshotTest : public hometest::HomeFixture {
 protected:
  std::shared_ptr<kestroval::MenuViewController> showDemoHome() {
    const auto& demo = demoguides::demoGuides().front();
    demoguides::writeGuideFolder(demo, platform::Sandbox::documents() / demo.productIdentifier);
    guide.openInstalledGuide(demo.productIdentifier, demo.guideId);
    // The first-visit hint would lie over the grid.
    kestroval::KTTutorialManager::sharedManager().setShouldSkipPullToSearchTutorial(true);
    return showHome();
  }
  // Taps the home's "More" icon and lets the folder lay itself out (its opening still running).
  std::shared_ptr<kestroval::ExpandedFolderView> tapMoreFolder(kestroval::MenuViewController& home) {
    auto more = iconNamed(home, "More");
    if (!more) return nullptr;
    more->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    support::pumpMainLoop();
    auto folder = home.folderContainerView();
    if (!folder) return nullptr;
    home.view()->layoutIfNeeded();
    folder->layoutIfNeeded();
    return folder;
  }
  // Whether the window's picture at a point of a view differs from the picture's background there.
  static platform::Color pixelAt(const platform::Image& shot, const platform::View& view, platform::Point p) {
    auto inWindow = view.convertPointToView(p, nullptr);
    return shot.colorAtPixel(static_cast<int>(inWindow.x * shot.scale()), static_cast<int>(inWindow.y * shot.scale()));
  }
};

// The navigation bar's brand mark is drawn, not a plain disc: inside the disc the mark's white shows on
// the teal, in the light and the dark logo alike.
TEST_F(DemoHomeSnapshotTest, TheNavigationBarsBrandMarkIsDrawnOnItsDisc) {
  for (const char* name : {"logo", "logo-dark"}) {
    SCOPED_TRACE(name);
    auto logo = platform::Image::imageNamed(name);
    ASSERT_TRUE(logo);
    int white = 0, teal = 0;
    // The disc's inner square (the disc is 26 points wide at (1, 2)).
    for (double y = 9; y <= 23; y += 0.5) {
      for (double x = 8; x <= 22; x += 0.5) {
        auto c = logo->colorAtPixel(int(x * logo->scale()), int(y * logo->scale()));
        if (c.alpha() < 0.9) continue;
        if (c.red() > 0.9 && c.green() > 0.9 && c.blue() > 0.9) ++white;
        else if (c.green() > c.red() + 0.2 && c.blue() > c.red() + 0.2) ++teal;
      }
    }
    EXPECT_GT(white, 120) << "no mark on the disc";
    EXPECT_GT(teal, 120) << "no disc around the mark";
  }
}

TEST_F(DemoHomeSnapshotTest, TheDemoGuidesHomeShowsItsIconsWhereTheGridPutsThem) {
  auto home = showDemoHome();
  auto shot = window->snapshot();
  ASSERT_TRUE(shot);
  support::keepSnapshot(*shot, "home-demo-guide.png");
  const auto& icons = home->menuItemOrganizer()->menuItemsArray();
  ASSERT_EQ(icons.size(), 12u);  // the top level only (the to-do list, calendar, my schedule and inbox on the second page)
  auto background = pixelAt(*shot, *home->scrollView(), {5, 5});
  for (const auto& icon : icons) {
    SCOPED_TRACE(*icon->menuItemAR()->name);
    if (icon->frame().minX() >= home->scrollView()->bounds().size.width) continue;
    ASSERT_TRUE(icon->currentBackgroundImage());
    auto centre = pixelAt(*shot, *icon, {30, 25});
    bool differs = std::abs(centre.red() - background.red()) + std::abs(centre.green() - background.green()) +
                       std::abs(centre.blue() - background.blue()) > 0.1;
    EXPECT_TRUE(differs);
  }
}

TEST_F(DemoHomeSnapshotTest, TheMoreFolderOpensInPlaceOnceAndClosesAgain) {
  auto home = showDemoHome();
  auto more = iconNamed(*home, "More");
  ASSERT_TRUE(more);
  auto folder = tapMoreFolder(*home);
  ASSERT_TRUE(folder);
  // More layout passes open nothing twice: the home grid is saved aside once.
  folder->setNeedsLayout();
  folder->layoutIfNeeded();
  EXPECT_EQ(home->menuItemOrganizer()->savedArrangementCount(), 1u);
  // About, News, Share, Pictures and Alerts, and the showcase guide's Outdoors and Twitter.
  EXPECT_EQ(home->menuItemOrganizer()->menuItemsArray().size(), 7u);
  EXPECT_FALSE(home->view()->isUserInteractionEnabled());
  // A second folder tap while it opens does nothing.
  home->launchMenuItem(*more);
  EXPECT_EQ(home->folderContainerView(), folder);
  support::runMainLoopFor(0.31);
  EXPECT_TRUE(folder->folderAnimationEnded());
  EXPECT_TRUE(home->view()->isUserInteractionEnabled());
  auto shot = window->snapshot();
  support::keepSnapshot(*shot, "home-demo-folder.png");
  for (const auto& icon : home->menuItemOrganizer()->menuItemsArray()) EXPECT_TRUE(icon->isInFolder());
  folder->closeFolder();
  support::runMainLoopFor(0.31);
  EXPECT_FALSE(home->folderContainerView());
  EXPECT_EQ(home->menuItemOrganizer()->menuItemsArray().size(), 12u);
  EXPECT_EQ(home->menuItemOrganizer()->canvasView(), home->scrollView());
}

// The folder pages sideways; its dots say so only where they read on the folder's light panel.
TEST_F(DemoHomeSnapshotTest, TheOpenFoldersPageDotsShowOnItsPanel) {
  auto home = showDemoHome();
  auto folder = tapMoreFolder(*home);
  ASSERT_TRUE(folder);
  support::runMainLoopFor(0.31);
  auto dots = folder->pageControl();
  ASSERT_TRUE(dots);
  ASSERT_EQ(dots->numberOfPages(), 2);
  ASSERT_FALSE(dots->isHidden());
  auto shot = window->snapshot();
  auto panel = pixelAt(*shot, *folder->folderView(), {4, 4});
  for (int page = 0; page < 2; ++page) {
    auto origin = kestroval::KTPageControl::originOfPage(page, 2, dots->bounds().size);
    platform::Point centre{origin.x + kestroval::KTPageControl::kDotSize / 2, origin.y + 1 + kestroval::KTPageControl::kDotSize / 2};
    ASSERT_LT(dots->convertPointToView(centre, nullptr).y, window->bounds().size.height);
    EXPECT_GT(hometest::contrastRatio(panel, pixelAt(*shot, *dots, centre)), 1.4) << "dot " << page;
  }
}

TEST(ExpandedFolderGeometry, PanelShapeFromTheGrid) {
  using kestroval::ExpandedFolderView;
  // 3 children in 4 columns: one row, one page.
  auto small = ExpandedFolderView::geometryFor(3, 4, 1, 100, 3, 90, 568);
  EXPECT_EQ(small.cutLine, 159);
  EXPECT_EQ(small.height, 130);
  EXPECT_EQ(small.pages, 1);
  EXPECT_EQ(small.upwardShift, 0);
  // 9 children in 4 columns: two rows a page, two pages.
  auto nine = ExpandedFolderView::geometryFor(3, 4, 1, 100, 9, 90, 568);
  EXPECT_EQ(nine.height, 220);
  EXPECT_EQ(nine.pages, 2);
  // Low in the view the panel moves up to end 10 points above the bottom.
  auto low = ExpandedFolderView::geometryFor(3, 4, 1, 400, 9, 90, 568);
  EXPECT_EQ(low.upwardShift, 459 + 220 - 568 + 10);
  // Placement 14 of a 4 x 3 grid is in the third column.
  EXPECT_EQ(ExpandedFolderView::geometryFor(3, 4, 14, 100, 1, 90, 568).column, 2);
  EXPECT_EQ(ExpandedFolderView::pageForOffset(0.6 * 320, 320), 1);
  EXPECT_EQ(ExpandedFolderView::pageForOffset(0.4 * 320, 320), 0);
}

}  // namespace

namespace {

// Whether a red badge shows in the top-right quarter of an icon in the window's picture.
bool redBadgeOn(const platform::Image& shot, const kestroval::MenuItemButton& icon) {
  auto frame = icon.frame();
  for (double y = 0; y < frame.size.height / 2; y += 1)
    for (double x = frame.size.width / 2; x < frame.size.width; x += 1) {
      auto p = icon.convertPointToView({x, y}, nullptr);
      auto c = shot.colorAtPixel(static_cast<int>(p.x * shot.scale()), static_cast<int>(p.y * shot.scale()));
      if (c.red() > 0.7 && c.green() < 0.3 && c.blue() < 0.3) return true;
    }
  return false;
}

TEST_F(DemoHomeSnapshotTest, AnInboxIconShowsItsUnreadCount) {
  builder.menuItem({.id = 1, .name = "Schedule", .image = "schedule.png", .url = "kestroval://guide/7/schedule/"});
  builder.menuItem({.id = 2, .name = "Messages", .image = "messages.png", .purpose = "Messages",
                    .url = "kestroval://guide/7/messages/?i=4"});
  openGuide();
  auto folder = platform::Sandbox::documents() / "expo";
  platform::Image::imageWithColor(platform::Color(0.1, 0.5, 0.3, 1), {50, 50})->writePNG(folder / "schedule.png");
  platform::Image::imageWithColor(platform::Color(0.2, 0.3, 0.7, 1), {50, 50})->writePNG(folder / "messages.png");
  ASSERT_TRUE(kestroval::AppDatabase::prepare({}));
  for (int64_t id = 1; id <= 12; ++id) {
    kestroval::KTMessage message;
    message.id = id;
    message.title = "Hello";
    message.has_read = 0;
    message.guide_id = 7;
    message.inbox_id = 4;
    ASSERT_TRUE(kestroval::SQLManager::sharedSQLManager().insertMessage(message));
  }
  kestroval::KTTutorialManager::sharedManager().setShouldSkipPullToSearchTutorial(true);
  auto home = showHome();
  auto shot = window->snapshot();
  support::keepSnapshot(*shot, "home-inbox-badge.png");
  EXPECT_TRUE(redBadgeOn(*shot, *iconNamed(*home, "Messages")));
  EXPECT_FALSE(redBadgeOn(*shot, *iconNamed(*home, "Schedule")));
}

}  // namespace
