/*
 * Drives the home grid's organizer with real icon buttons on a scroll view and checks where the
 * icons end up. makeGrid builds the scroll view, organizer and icons that most tests work on.
 * holdAt then plays the finger: it moves an icon and lets the organizer react, either by making
 * room among the other icons or by starting the wait for a page turn. Page turns come from a
 * timer, so those tests run the main loop. Later tests cover saving an arrangement aside, deleting
 * icons, edit mode and its delegate, and the page nearest to a scroll offset.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "home/DeletedMenuItemDelegate.h"
#include "home/MenuItemButton.h"
#include "home/MenuItemOrganizer.h"
#include "platform/kit/ScrollView.h"
#include "support/ScreenFixture.h"

namespace {

using kestroval::MenuItemButton;
using kestroval::MenuItemOrganizer;
using platform::Rect;

// A 3 x 3 grid of 100-point slots on pages 320 wide.
class MenuItemOrganizerTest : public support::ScreenFixture {
 protected:
  // Replaces the scroll view, the organizer and the icons, so a loop can call it again and start
  // each case from a fresh grid.
  void makeGrid(int count, std::shared_ptr<platform::View> canvas = nullptr) {
    scroll = platform::ScrollView::create(Rect(0, 0, 320, 400));
    if (!canvas) canvas = scroll;
    organizer = MenuItemOrganizer::initWithRowsAndColumnsAndView(3, 3, canvas);
    organizer->setMenuItemsPerPage(9);
    icons.clear();
    for (int i = 0; i < count; ++i) {
      int page = i / 9, rest = i % 9;
      // Icon 13 has page 1 and rest 4, so its frame starts at x = 320 + 20 + 100 = 440 and y = 20
      // + 100 = 120.
      auto icon = MenuItemButton::createWithFrameImageCaptionIsInFolder(
          Rect(page * 320 + 20 + (rest % 3) * 100, 20 + (rest / 3) * 100, 60, 50), nullptr, "I", false);
      // The tag keeps the creation index, so it still identifies an icon after its placement has
      // changed.
      icon->setTag(i);
      canvas->addSubview(icon);
      organizer->addMenuItem(icon);
      icons.push_back(icon);
    }
    // Rounds up: 20 icons give 28 / 9 = 3 pages. No icons give 0, which the next line raises to
    // one page.
    int pages = (count + 8) / 9;
    scroll->setContentSize({320.0 * std::max(1, pages), 400});
  }
  // Entry i belongs to the icon created i-th, not to slot i, because icons keeps its creation
  // order while placements change.
  std::vector<int> placements() const {
    std::vector<int> out;
    for (auto& icon : icons) out.push_back(icon->placement());
    return out;
  }
  void holdAt(MenuItemButton& icon, double x, double y) {
    icon.setFrame(Rect(x, y, 60, 50));
    organizer->organizeActiveMenuItem(icon);
  }

  std::shared_ptr<platform::ScrollView> scroll;
  std::shared_ptr<MenuItemOrganizer> organizer;
  std::vector<std::shared_ptr<MenuItemButton>> icons;
};

TEST_F(MenuItemOrganizerTest, DraggingOverAnotherIconMakesRoom) {
  struct Case {
    int dragged;
    int over;
    std::vector<int> expected;
  };
  // Entry i of expected is the new placement of icon i. Moving 2 over 5 puts icon 2 in slot 5 and
  // shifts icons 3, 4 and 5 back to 2, 3 and 4. Moving 5 over 2 shifts icons 2, 3 and 4 forward
  // instead. An icon held over its own slot changes nothing.
  for (const auto& c : {Case{2, 5, {0, 1, 5, 2, 3, 4, 6}}, Case{5, 2, {0, 1, 3, 4, 5, 2, 6}},
                        Case{0, 1, {1, 0, 2, 3, 4, 5, 6}}, Case{3, 3, {0, 1, 2, 3, 4, 5, 6}}}) {
    makeGrid(7);
    organizer->setAllowSwipe(false);
    auto target = icons[static_cast<size_t>(c.over)]->frame();
    // Five points off the target is a near miss on purpose: it is well inside the 40-point
    // collision range, so an exact overlap is not needed.
    holdAt(*icons[static_cast<size_t>(c.dragged)], target.origin.x + 5, target.origin.y + 5);
    SCOPED_TRACE(std::to_string(c.dragged) + " over " + std::to_string(c.over));
    EXPECT_EQ(placements(), c.expected);
    // The arranger's list stays in placement order.
    for (size_t i = 0; i < organizer->menuItemsArray().size(); ++i)
      EXPECT_EQ(organizer->menuItemsArray()[i]->placement(), static_cast<int>(i));
  }
}

TEST_F(MenuItemOrganizerTest, MovedIconsRestInTheirNewSlots) {
  makeGrid(7);
  organizer->setAllowSwipe(false);
  holdAt(*icons[2], 20 + 5, 120 + 5);  // over slot 3
  // Icon 3 has already moved into slot 2, while the held icon stays where the finger put it until
  // snapMenuItem sends it to its own slot.
  EXPECT_EQ(icons[3]->frame().origin, (platform::Point{220, 20}));
  organizer->snapMenuItem(*icons[2]);
  EXPECT_EQ(icons[2]->frame().origin, (platform::Point{20, 120}));
}

TEST_F(MenuItemOrganizerTest, CollisionCountsWholePointsUpToForty) {
  makeGrid(2);
  auto other = icons[1]->center();
  // The axes are judged separately: the straight distance here is about 57 points, yet it
  // collides. 40.9 is cut to 40, which is still in range, while 41 below is not.
  icons[0]->setCenter({other.x - 40.9, other.y + 40});
  EXPECT_EQ(organizer->isColliding(*icons[0]), icons[1]);
  icons[0]->setCenter({other.x - 41, other.y});
  EXPECT_FALSE(organizer->isColliding(*icons[0]));
}

TEST_F(MenuItemOrganizerTest, EdgeZones) {
  makeGrid(20);  // three pages
  struct Case {
    double offset;
    double x;
    int expected;
  };
  // The answer is 1 for the right zone, 0 for the left and -1 for neither. x lies in the content,
  // so at offset 320 an icon at 570 is 250 points into the page, just as 250 is at offset 0. The
  // first page has no left zone and the last, at 640, has no right one.
  for (auto c : {Case{0, 320 - 70, 1}, Case{0, 320 - 80, 1}, Case{0, 320 - 100, -1}, Case{0, 0, -1},
                 Case{320, 320, 0}, Case{320, 640 - 70, 1}, Case{640, 640 + 250, -1}, Case{640, 630, 0}}) {
    scroll->setContentOffset({c.offset, 0});
    icons[0]->setFrame(Rect(c.x, 20, 60, 50));
    SCOPED_TRACE(std::to_string(c.offset) + " " + std::to_string(c.x));
    EXPECT_EQ(organizer->isMenuItemInBoundaryOnScrollView(*icons[0], *scroll), c.expected);
  }
}

TEST_F(MenuItemOrganizerTest, LeavingTheZoneBeforeTheTimerFiresTurnsNoPage) {
  makeGrid(20);
  // At y = 300 the icon is 80 points below the last row, out of collision range, so only the edge
  // zone matters.
  holdAt(*icons[0], 320 - 70, 300);
  EXPECT_TRUE(organizer->hasPendingPageTurn());
  support::runMainLoopFor(0.5);
  // x = 160 is outside both zones, so this second hold must cancel the pending turn. The 1.5
  // seconds run in total would otherwise be enough for it.
  holdAt(*icons[0], 320 - 160, 300);
  support::runMainLoopFor(1.0);
  EXPECT_EQ(scroll->contentOffset().x, 0);
}

TEST_F(MenuItemOrganizerTest, HeldAtTheRightEdgeTheGridTurnsAPageEveryPointEightSeconds) {
  makeGrid(20);
  // A single hold is enough for both turns: the timer goes on by itself while the icon rests in
  // the zone, with turns due at 0.8 and 1.6 seconds.
  holdAt(*icons[0], 320 - 70, 300);
  support::runMainLoopFor(0.79);
  EXPECT_EQ(scroll->contentOffset().x, 0);
  support::runMainLoopFor(0.02);
  EXPECT_EQ(scroll->contentOffset().x, 320);
  // The icon moved with the page, so it stays under the finger.
  EXPECT_EQ(icons[0]->frame().origin.x, 640 - 70);
  support::runMainLoopFor(0.8);
  EXPECT_EQ(scroll->contentOffset().x, 640);
  // The last page turns no further.
  support::runMainLoopFor(2.4);
  EXPECT_EQ(scroll->contentOffset().x, 640);
}

TEST_F(MenuItemOrganizerTest, HoldingInTheZoneDoesNotRestartTheWait) {
  makeGrid(20);
  holdAt(*icons[0], 320 - 70, 300);
  support::runMainLoopFor(0.5);
  holdAt(*icons[0], 320 - 60, 300);
  // 0.5 + 0.31 = 0.81 seconds since the first hold, just past the 0.8 wait. Had the second hold
  // restarted it, the turn would come at 1.3.
  support::runMainLoopFor(0.31);
  EXPECT_EQ(scroll->contentOffset().x, 320);
}

TEST_F(MenuItemOrganizerTest, ACanvasThatIsNotAScrollViewTurnsNoPages) {
  scroll = platform::ScrollView::create(Rect(0, 0, 320, 400));
  auto plain = platform::View::create(Rect(0, 0, 320, 400));
  EXPECT_FALSE(MenuItemOrganizer::initWithRowsAndColumnsAndView(3, 3, plain)->allowSwipe());
  EXPECT_TRUE(MenuItemOrganizer::initWithRowsAndColumnsAndView(3, 3, scroll)->allowSwipe());
}

TEST_F(MenuItemOrganizerTest, SavingAsideAndBringingBack) {
  makeGrid(0);
  // Saving an empty grid aside adds no entry, so there is nothing to bring back.
  organizer->pushAndSaveMenuItems();
  EXPECT_EQ(organizer->savedArrangementCount(), 0u);
  makeGrid(4);
  // This must be a copy, because the push below empties the organizer's own list.
  auto home = organizer->menuItemsArray();
  organizer->pushAndSaveMenuItems();
  EXPECT_EQ(organizer->savedArrangementCount(), 1u);
  EXPECT_TRUE(organizer->menuItemsArray().empty());
  EXPECT_TRUE(organizer->truePositionsArray().empty());
  organizer->popAndDeleteMenuItems();
  EXPECT_EQ(organizer->menuItemsArray(), home);
  EXPECT_EQ(organizer->truePositionsArray().size(), 4u);
  EXPECT_EQ(organizer->savedArrangementCount(), 0u);
}

struct RecordingDeleteDelegate : kestroval::DeletedMenuItemDelegate {
  // Records the tag rather than the placement, since deleting renumbers placements.
  void deletedMenuItem(MenuItemButton& item) override { deleted.push_back(item.tag()); }
  bool respondsToEnabledDance() const override { return true; }
  void enabledDance() override { ++dances; }
  std::vector<int> deleted;
  int dances = 0;
};

TEST_F(MenuItemOrganizerTest, DeletingRenumbersTheIconsAfterIt) {
  struct Case {
    int removed;
    std::vector<int> tagsLeft;
  };
  for (const auto& c : {Case{0, {1, 2, 3, 4}}, Case{4, {0, 1, 2, 3}}, Case{2, {0, 1, 3, 4}}}) {
    makeGrid(5);
    auto delegate = std::make_shared<RecordingDeleteDelegate>();
    organizer->setDeletedMenuItemDelegate(delegate);
    auto untouched = icons[0]->frame();
    // In a fresh grid the tag, placement and list index of an icon are the same number, so
    // c.removed serves both as the argument and as the tag expected at the delegate. Removing 2
    // moves icons 3 and 4 into slots 2 and 3.
    organizer->deleteMenuItemButton(c.removed);
    std::vector<int> tags;
    for (auto& icon : organizer->menuItemsArray()) tags.push_back(icon->tag());
    SCOPED_TRACE(c.removed);
    EXPECT_EQ(tags, c.tagsLeft);
    EXPECT_EQ(delegate->deleted, std::vector<int>{c.removed});
    for (size_t i = 0; i < organizer->menuItemsArray().size(); ++i) {
      EXPECT_EQ(organizer->menuItemsArray()[i]->placement(), static_cast<int>(i));
      EXPECT_EQ(organizer->menuItemsArray()[i]->frame().origin, organizer->truePositionsArray()[i]);
    }
    EXPECT_FALSE(icons[static_cast<size_t>(c.removed)]->superview());
    // Icon 0 comes before the other removed slots, so it must not move. When it is itself the one
    // removed there is nothing to compare.
    if (c.removed != 0) {
      EXPECT_EQ(icons[0]->frame(), untouched);
    }
  }
}

TEST_F(MenuItemOrganizerTest, EditModeWithoutADelegateStillWorks) {
  makeGrid(3);
  organizer->setEnabledDance(true);
  // Resets the icons one by one, so the dancing checked below comes from danceMenuItemsExcept
  // alone.
  for (auto& icon : icons) icon->setEnabledDance(false);
  organizer->danceMenuItemsExcept(*icons[1]);
  EXPECT_TRUE(icons[0]->isDancing());
  EXPECT_FALSE(icons[1]->isDancing());
  for (auto& icon : icons) {
    ASSERT_TRUE(icon->deleteButton());
    // The delete button's tag follows the placement, not the icon's own tag.
    EXPECT_EQ(icon->deleteButton()->tag(), icon->placement());
  }
  icons[2]->deleteButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
  EXPECT_EQ(organizer->menuItemsArray().size(), 2u);
}

TEST_F(MenuItemOrganizerTest, EditModeTellsTheDelegate) {
  makeGrid(2);
  auto delegate = std::make_shared<RecordingDeleteDelegate>();
  organizer->setDeletedMenuItemDelegate(delegate);
  organizer->setEnabledDance(true);
  organizer->menuHeld(*icons[0]);
  // One call in total for switching edit mode on and lifting the icon.
  EXPECT_EQ(delegate->dances, 1);
  EXPECT_TRUE(icons[0]->isDragging());
  EXPECT_TRUE(icons[0]->isInflated());
  EXPECT_TRUE(organizer->isDraggable());
}

TEST_F(MenuItemOrganizerTest, APressOnADeleteButtonDoesNotLiftItsIcon) {
  makeGrid(2);
  organizer->danceMenuItemsExcept(*icons[0]);
  icons[1]->deleteButton()->sendActionsForControlEvents(platform::ControlEvents::TouchDown);
  // The long press is off from touch-down until the finger is released, even outside the button.
  // Without the second half the icon could not be lifted again after an abandoned delete.
  EXPECT_FALSE(icons[1]->longPress()->isEnabled());
  icons[1]->deleteButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpOutside);
  EXPECT_TRUE(icons[1]->longPress()->isEnabled());
}

TEST_F(MenuItemOrganizerTest, CurrentPageIsTheNearestPage) {
  auto s = platform::ScrollView::create(Rect(0, 0, 320, 400));
  s->setContentSize({960, 400});
  struct Case {
    double offset;
    int page;
  };
  // The page changes at the halfway point: 159 is still nearer to page 0, 160 already counts as
  // page 1, and 500 / 320 = 1.56 rounds to 2.
  for (auto c : {Case{0, 0}, Case{159, 0}, Case{160, 1}, Case{320, 1}, Case{500, 2}}) {
    s->setContentOffset({c.offset, 0});
    EXPECT_EQ(MenuItemOrganizer::getCurrentPageOfScrollView(*s), c.page) << c.offset;
  }
}

}  // namespace
