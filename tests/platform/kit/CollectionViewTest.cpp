/*
 * Exercises a collection view with a flow layout, from item frames to cell reuse, selection and
 * deletion. Grid acts as both data source and delegate: the view asks it for counts and cells and
 * reports selections to it, and the tests then read what it recorded. The fixture's sizes are
 * small round numbers, so every expected frame can be worked out by hand from the insets, spacings
 * and header height.
 */
#include <gtest/gtest.h>

#include "platform/kit/CollectionView.h"
#include "platform/kit/Touches.h"
#include "support/ScreenFixture.h"

using namespace platform;

namespace {

// A test changes `counts` to change the data and sets `refuse` to forbid one item. `heard` keeps
// selections and deselections in the order they arrive. `made` is raised by the cell factory in
// SetUp, not here, so it counts new cells and not reused ones.
struct Grid : CollectionViewDataSource, CollectionViewDelegate {
  std::vector<int> counts{7, 3};
  std::vector<std::string> heard;
  std::optional<IndexPath> refuse;
  int made = 0;
  int numberOfSectionsInCollectionView(CollectionView&) override { return static_cast<int>(counts.size()); }
  int collectionViewNumberOfItemsInSection(CollectionView&, int s) override { return counts[s]; }
  std::shared_ptr<CollectionViewCell> collectionViewCellForItemAtIndexPath(CollectionView& cv,
                                                                          const IndexPath& ip) override {
    return cv.dequeueReusableCellWithReuseIdentifierForIndexPath("item", ip);
  }
  std::shared_ptr<CollectionReusableView> collectionViewViewForSupplementaryElementOfKindAtIndexPath(
      CollectionView& cv, const std::string& kind, const IndexPath& ip) override {
    return cv.dequeueReusableSupplementaryViewOfKindWithReuseIdentifierForIndexPath(kind, "header", ip);
  }
  bool collectionViewShouldSelectItemAtIndexPath(CollectionView&, const IndexPath& ip) override {
    return !(refuse && *refuse == ip);
  }
  void collectionViewDidSelectItemAtIndexPath(CollectionView&, const IndexPath& ip) override {
    heard.push_back("select " + ip.description());
  }
  void collectionViewDidDeselectItemAtIndexPath(CollectionView&, const IndexPath& ip) override {
    heard.push_back("deselect " + ip.description());
  }
};

class CollectionViewTest : public support::ScreenFixture {
 protected:
  std::shared_ptr<Grid> grid = std::make_shared<Grid>();
  std::shared_ptr<CollectionViewFlowLayout> layout = CollectionViewFlowLayout::create();
  std::shared_ptr<CollectionView> cv;
  void SetUp() override {
    layout->itemSize = {90, 60};
    layout->minimumInteritemSpacing = 10;
    layout->minimumLineSpacing = 5;
    layout->sectionInset = {10, 10, 10, 10};
    // Only the height counts here: the headers come out as wide as the view, 320, despite the
    // width of 0.
    layout->headerReferenceSize = {0, 30};
    cv = CollectionView::create(Rect(0, 0, 320, 200), layout);
    // The identifiers must be registered before the first layout, because Grid gets its cells and
    // headers by dequeuing them and an unregistered identifier yields null.
    cv->registerClassForCellWithReuseIdentifier([this](const std::string& id) {
      ++grid->made;
      return CollectionViewCell::create(id);
    }, "item");
    cv->registerClassForSupplementaryViewOfKindWithReuseIdentifier(
        [](const std::string& id) { return CollectionReusableView::create(id); }, kCollectionElementKindSectionHeader,
        "header");
    cv->setDataSource(grid);
    cv->setDelegate(grid);
    window->addSubview(cv);
    window->layoutIfNeeded();
  }
  // Gives the item's centre in window coordinates, ready for Touches::tap. The item has to be
  // scrolled into view for the tap to land on it.
  Point centreOnScreen(const IndexPath& ip) {
    Rect r = cv->frameForItemAtIndexPath(ip);
    return cv->convertPointToView({r.midX(), r.midY()}, nullptr);
  }
};

struct FrameCase {
  const char* name;
  IndexPath item;
  Rect frame;
};

class FlowFrames : public CollectionViewTest, public ::testing::WithParamInterface<FrameCase> {};

// Width 320 with insets of 10 leaves 300: three items of 90 fit with 15 between them (the 30 left over
// shared out); the last line keeps that spacing.
TEST_P(FlowFrames, ItemsFillLinesUnderTheHeader) {
  // Down the page, the header's 30 and the inset of 10 put the first row at 40; each further row
  // adds 60 + 5, giving 105 and 170. An item that does not exist has an empty frame.
  EXPECT_EQ(cv->frameForItemAtIndexPath(GetParam().item), GetParam().frame);
}

INSTANTIATE_TEST_SUITE_P(
    Kit, FlowFrames,
    ::testing::Values(FrameCase{"FirstItemBelowHeaderAndInset", {0, 0}, Rect(10, 40, 90, 60)},
                      FrameCase{"FullLineSharesTheRoomLeft", {0, 1}, Rect(115, 40, 90, 60)},
                      FrameCase{"LastOfFullLineAtRightInset", {0, 2}, Rect(220, 40, 90, 60)},
                      FrameCase{"SecondLineAfterLineSpacing", {0, 3}, Rect(10, 105, 90, 60)},
                      FrameCase{"LastLineKeepsTheSpacing", {0, 6}, Rect(10, 170, 90, 60)},
                      // Section 0 ends at 230 + 10; then header 30 and inset 10.
                      FrameCase{"NextSectionStartsAfterItsHeader", {1, 0}, Rect(10, 280, 90, 60)},
                      FrameCase{"NoSuchItem", {1, 3}, Rect()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CollectionViewTest, ContentSizeAndHeadersFollowTheLayout) {
  // Section 1 has a single row from 280 to 340, and the bottom inset of 10 brings the height to
  // 350.
  EXPECT_EQ(cv->contentSize(), (Size{320, 350}));
  EXPECT_EQ(cv->frameForSupplementaryElementOfKindAtIndexPath(kCollectionElementKindSectionHeader, {1, 0}),
            Rect(0, 240, 320, 30));
  ASSERT_TRUE(cv->supplementaryViewOfKindInSection(kCollectionElementKindSectionHeader, 0));
  EXPECT_EQ(cv->supplementaryViewOfKindInSection(kCollectionElementKindSectionHeader, 0)->frame(), Rect(0, 0, 320, 30));
}

TEST_F(CollectionViewTest, OnlyItemsInViewHaveCellsAndScrolledOutCellsAreReused) {
  EXPECT_EQ(cv->indexPathsForVisibleItems().size(), 7u);  // rows at 40, 105 and 170 meet the 200 high view
  int madeBefore = grid->made;
  // This is as far as the content scrolls, 350 - 200, and shows 150 to 350. The row at 40 leaves
  // with three cells and section 1 enters with three items, so the count stays at seven and no new
  // cell is needed. The layout pass has to come before the checks, since it is what settles the
  // cells.
  cv->setContentOffset({0, 150});
  cv->layoutIfNeeded();
  auto shown = cv->indexPathsForVisibleItems();
  EXPECT_EQ(shown.front(), (IndexPath{0, 3}));
  EXPECT_EQ(shown.back(), (IndexPath{1, 2}));
  EXPECT_EQ(grid->made, madeBefore) << "the cells that left the view serve the new items";
}

TEST_F(CollectionViewTest, TapsSelectAndTheDelegateMayRefuse) {
  Touches::tap(*window, centreOnScreen({0, 1}));
  Touches::tap(*window, centreOnScreen({0, 4}));
  // A refused tap must leave the earlier selection alone: item 4 gets no deselect call and stays
  // selected.
  grid->refuse = IndexPath{0, 2};
  Touches::tap(*window, centreOnScreen({0, 2}));
  EXPECT_EQ(grid->heard, (std::vector<std::string>{"select [0, 1]", "deselect [0, 1]", "select [0, 4]"}));
  EXPECT_EQ(cv->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 4}}));
  EXPECT_TRUE(cv->cellForItemAtIndexPath({0, 4})->isSelected());
  EXPECT_FALSE(cv->cellForItemAtIndexPath({0, 1})->isSelected());
}

TEST_F(CollectionViewTest, MultipleSelectionTogglesAndDeletionsMoveTheSelection) {
  cv->setAllowsMultipleSelection(true);
  Touches::tap(*window, centreOnScreen({0, 1}));
  Touches::tap(*window, centreOnScreen({0, 5}));
  Touches::tap(*window, centreOnScreen({0, 1}));
  EXPECT_EQ(cv->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 5}}));
  // The data shrinks first, from 7 to 5, so that it agrees with the two deletions when the view
  // asks again. Both deleted items lie before the selected item 5, which therefore becomes item 3.
  grid->counts[0] = 5;
  cv->deleteItemsAtIndexPaths({{0, 0}, {0, 2}});
  EXPECT_EQ(cv->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 3}}));
  EXPECT_EQ(cv->numberOfItemsInSection(0), 5);
}

TEST_F(CollectionViewTest, DelegateSizesOverrideTheLayout) {
  struct Sized : Grid {
    std::optional<Size> collectionViewLayoutSizeForItemAtIndexPath(CollectionView&, const IndexPath& ip) override {
      // An empty answer falls back to the layout's itemSize. The first item, 300 wide, fills its
      // row alone, so the next one starts at 40 + 20 + 5 = 65 with the usual 90 by 60.
      return ip.row == 0 ? std::optional<Size>(Size{300, 20}) : std::nullopt;
    }
  };
  auto sized = std::make_shared<Sized>();
  cv->setDataSource(sized);
  cv->setDelegate(sized);
  EXPECT_EQ(cv->frameForItemAtIndexPath({0, 0}), Rect(10, 40, 300, 20));
  EXPECT_EQ(cv->frameForItemAtIndexPath({0, 1}), Rect(10, 65, 90, 60));
}

TEST_F(CollectionViewTest, UnregisteredIdentifierGivesNoCell) {
  EXPECT_EQ(cv->dequeueReusableCellWithReuseIdentifierForIndexPath("nothing", {0, 0}), nullptr);
}

}  // namespace
