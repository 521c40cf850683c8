#include <gtest/gtest.h>

#include "demo-guides/DemoGuides.h"
#include "home/ExpandedFolderView.h"
#include "home/HomeFixture.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/Image.h"
#include "platform/kit/ScrollView.h"
#include "support/KeptSnapshot.h"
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
  // Whether the window's picture at a point of a view differs from the picture's background there.
  static platform::Color pixelAt(const platform::Image& shot, const platform::View& view, platform::Point p) {
    auto inWindow = view.convertPointToView(p, nullptr);
    return shot.colorAtPixel(static_cast<int>(inWindow.x * shot.scale()), static_cast<int>(inWindow.y * shot.scale()));
  }
};

TEST_F(DemoHomeSnapshotTest, TheDemoGuidesHomeShowsItsIconsWhereTheGridPutsThem) {
  auto home = showDemoHome();
  auto shot = window->snapshot();
  ASSERT_TRUE(shot);
  support::keepSnapshot(*shot, "home-demo-guide.png");
  const auto& icons = home->menuItemOrganizer()->menuItemsArray();
  ASSERT_EQ(icons.size(), 8u);  // the top level only
  auto background = pixelAt(*shot, *home->scrollView(), {5, 5});
  for (const auto& icon : icons) {
    SCOPED_TRACE(*icon->menuItemAR()->name);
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
  more->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
  support::pumpMainLoop();
  auto folder = home->folderContainerView();
  ASSERT_TRUE(folder);
  home->view()->layoutIfNeeded();
  folder->layoutIfNeeded();
  // More layout passes open nothing twice: the home grid is saved aside once.
  folder->setNeedsLayout();
  folder->layoutIfNeeded();
  EXPECT_EQ(home->menuItemOrganizer()->savedArrangementCount(), 1u);
  EXPECT_EQ(home->menuItemOrganizer()->menuItemsArray().size(), 3u);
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
  EXPECT_EQ(home->menuItemOrganizer()->menuItemsArray().size(), 8u);
  EXPECT_EQ(home->menuItemOrganizer()->canvasView(), home->scrollView());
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
