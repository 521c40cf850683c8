/*
 * Drives the search results view against a fake engine, from typed text through a worker's page of
 * hits to the sections, rows, hints and spinner on screen. The fake is called off the main thread,
 * so its call list and hold state are guarded by a mutex, and tests wait by running the main loop
 * until the calls have arrived and the view is idle. Holding back one text makes it possible to
 * change the search while a page is still running. The remaining tests ask the view directly for
 * headers, cells and row heights.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>

#include "home/search/GuideSearchResultTableCell.h"
#include "home/search/GuideSearchResultsView.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/kit/ActivityIndicatorView.h"
#include "platform/kit/Application.h"
#include "platform/kit/Label.h"
#include "platform/kit/SearchBar.h"
#include "platform/kit/ImageView.h"
#include "support/ScreenFixture.h"

namespace {

using kestroval::GuideSearchPage;
using kestroval::GuideSearchResultGroup;
using kestroval::GuideSearchResultsView;

kestroval::MenuItem trackItem(int id) {
  kestroval::MenuItem item;
  item.id = id;
  item.name = "Track " + std::to_string(id);
  item.url = "kestroval://guide/1/schedule/?track=" + std::to_string(id);
  return item;
}

// Stands in for the engine: every page holds `hitsPerPage` hits of one track, named after the text and
// offset. The first call of a text in `held` waits until released, so a test can keep a page running.
struct FakeEngine {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::pair<std::string, int>> calls;
  std::optional<std::string> held;
  bool holding = false;
  bool released = false;
  int hitsPerPage = 20;
  std::optional<std::string> itemImage;

  // A text equal to `held` blocks until release() is called. Since `released` then stays true,
  // later calls with that text pass straight through. With `held` unset the comparison is false,
  // so nothing waits.
  GuideSearchPage search(const std::string& text, int offset, int limit) {
    std::unique_lock lock(mutex);
    // The call is recorded before it can block, so callCount() includes a page that is still being
    // held.
    calls.emplace_back(text, offset);
    changed.notify_all();
    if (text == held) {
      holding = true;
      changed.notify_all();
      // Waiting gives up the mutex, so the test can call release() or callCount(), and another
      // search can enter, while this one is held.
      changed.wait(lock, [&] { return released; });
    }
    std::vector<platform::Value> rows;
    for (int i = 0; i < hitsPerPage; ++i) {
      rows.push_back({{"type", "event"}, {"name", text + " " + std::to_string(offset + i)}, {"snippet", ""},
                      {"id", std::to_string(offset + i)}});
    }
    GuideSearchPage page;
    auto item = trackItem(7);
    item.image = itemImage;
    // With no rows no group is added, so an empty page has no sections instead of one without
    // rows.
    if (!rows.empty()) page.searchResults.emplace_back(0, nullptr, rows, item);
    // The offset moves on by the page size asked for, not by the hits returned: a page from 20
    // with a limit of 20 gives 40 even if it holds 5 hits.
    page.currentOffset = offset + limit;
    return page;
  }
  void waitUntilHolding() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return holding; });
  }
  void release() {
    std::lock_guard lock(mutex);
    released = true;
    changed.notify_all();
  }
  size_t callCount() {
    std::lock_guard lock(mutex);
    return calls.size();
  }
};

class GuideSearchResultsViewTest : public support::ScreenFixture {
 protected:
  GuideSearchResultsViewTest() {
    view = GuideSearchResultsView::create(platform::Rect(0, 0, 320, 2000));
    // The function captures the fixture and runs on the view's worker, so the engine must outlive
    // the running search; the destructor below sees to that.
    view->setSearchFunction([this](const std::string& text, int offset, int limit, unsigned, const auto&) {
      return engine.search(text, offset, limit);
    });
    window->addSubview(view);
  }
  ~GuideSearchResultsViewTest() override {
    // The release must come first. Otherwise a page still held would keep its worker blocked, and
    // the reset below would wait for it without end.
    engine.release();
    view->removeFromSuperview();
    view.reset();  // waits for a page still running before the engine goes
  }

  // Waits for the pages asked for so far, then lets the reload transition end.
  void settle(size_t calls) {
    // Both conditions are needed: the count proves that the expected page was asked for, and
    // isSearching() that its reply has been handled. `calls` is the total since the test began,
    // not the number of new ones.
    ASSERT_TRUE(support::runMainLoopUntil([&] { return engine.callCount() >= calls && !view->isSearching(); }));
    support::runMainLoopFor(GuideSearchResultsView::kReloadTransitionSeconds + GuideSearchResultsView::kHintFadeSeconds);
  }
  std::string hint() const { return view->feedbackLabel()->text(); }
  size_t shownHits() const {
    size_t count = 0;
    for (const auto& group : view->searchResults()) count += group.items().size();
    return count;
  }

  FakeEngine engine;
  std::shared_ptr<GuideSearchResultsView> view;
};

TEST_F(GuideSearchResultsViewTest, HintTable) {
  view->updateHelperText();
  EXPECT_EQ(hint(), platform::localizedString("SEARCH_TOO_SHORT"));  // no text yet
  view->updateSearchText("ro");
  EXPECT_EQ(hint(), platform::localizedString("SEARCH_TOO_SHORT"));
  view->updateSearchText("");
  EXPECT_EQ(hint(), platform::localizedString("SEARCH_START"));
  EXPECT_EQ(engine.callCount(), 0u);
  // Set while no search is running, as the worker reads this field under a lock that the test
  // doesn't take here.
  engine.hitsPerPage = 0;
  view->updateSearchText("rob");
  // The spinner has to run as soon as the text is accepted, before the reply is in.
  EXPECT_TRUE(view->loadingTableFooterView()->isAnimating());
  settle(1);
  EXPECT_EQ(hint(), platform::localizedString("GUIDE_DOWNLOAD_NO_RESULTS"));
  EXPECT_EQ(view->feedbackLabel()->alpha(), 1);
  EXPECT_FALSE(view->loadingTableFooterView()->isAnimating());
  // No hits is less than a full page of 20, so the search counts as finished.
  EXPECT_TRUE(view->didReachEndOfSearch());
}

TEST_F(GuideSearchResultsViewTest, MinimumLengthZeroSearchesTheEmptyText) {
  // With a minimum of 0 even the empty text is long enough, so it reaches the engine instead of
  // bringing up the start hint.
  view->setMinimumSearchLength(0);
  view->updateSearchText("");
  settle(1);
  EXPECT_EQ(engine.calls.at(0).first, "");
  EXPECT_EQ(shownHits(), 20u);
}

// The first image view in a view's tree, depth first.
std::shared_ptr<platform::ImageView> firstImageViewIn(const std::shared_ptr<platform::View>& view) {
  // The view itself is tested before its children, so an image view passed in is returned as it
  // is.
  if (auto image = std::dynamic_pointer_cast<platform::ImageView>(view)) return image;
  for (const auto& child : view->subviews()) {
    if (auto found = firstImageViewIn(child)) return found;
  }
  return nullptr;
}

TEST_F(GuideSearchResultsViewTest, SectionHeaderShowsTheItemsPictureNamedWithOrWithoutItsExtension) {
  for (const char* name : {"ctx-badge", "ctx-badge.png"}) {
    engine.itemImage = name;
    // Counted before the search starts: its worker may already have called the engine once it returns.
    const size_t callsBefore = engine.callCount();
    // Adding the picture name gives each round a different text, so the second round starts a new
    // search and its hits carry the new picture.
    view->updateSearchText(std::string("robot ") + name);
    settle(callsBefore + 1);
    // The header is requested from the view directly, which works without the table having to show
    // that section.
    auto header = view->tableViewViewForHeaderInSection(*view->tableView(), 0);
    ASSERT_TRUE(header) << name;
    auto imageView = firstImageViewIn(header);
    ASSERT_TRUE(imageView) << name;
    EXPECT_TRUE(imageView->image()) << name;
  }
}

TEST_F(GuideSearchResultsViewTest, FullPageKeepsGoingAndShortPageEnds) {
  view->updateSearchText("robot");
  settle(1);
  EXPECT_EQ(shownHits(), 20u);
  // A full page of 20 may have more behind it, so the spinner goes on although no search is
  // running.
  EXPECT_TRUE(view->loadingTableFooterView()->isAnimating());
  EXPECT_FALSE(view->didReachEndOfSearch());
  EXPECT_EQ(view->feedbackLabel()->alpha(), 0);
  // The table ends inside the view: the end of the content is in sight, so a scroll asks for more.
  engine.hitsPerPage = 5;
  view->scrollViewDidScroll(*view->tableView());
  // The count is the total, so 2 means the first page and the one the scroll asked for.
  settle(2);
  EXPECT_EQ(engine.calls.at(1), std::make_pair(std::string("robot"), 20));
  // The boundary fell inside one track: still one section.
  ASSERT_EQ(view->searchResults().size(), 1u);
  EXPECT_EQ(view->tableView()->numberOfSections(), 1);
  // The 20 hits of the first page and the 5 of the second are joined, because both pages carry the
  // same track item.
  EXPECT_EQ(view->tableView()->numberOfRowsInSection(0), 25);
  EXPECT_TRUE(view->didReachEndOfSearch());
  EXPECT_FALSE(view->loadingTableFooterView()->isAnimating());
  // The short page ended the search, so another scroll must not start one: the view stays idle and
  // the engine's count stays at 2.
  view->scrollViewDidScroll(*view->tableView());
  EXPECT_FALSE(view->isSearching());
  EXPECT_EQ(engine.callCount(), 2u);
}

TEST_F(GuideSearchResultsViewTest, LatePageOfAnOlderTextIsDropped) {
  engine.held = "robot";
  view->updateSearchText("robot");
  engine.waitUntilHolding();  // the first page is now running on the worker
  // The old results are dropped at once, without waiting for the held page: the table has no
  // sections while both searches are pending.
  view->updateSearchText("robots");
  EXPECT_TRUE(view->shouldClearSearchResults());
  EXPECT_EQ(view->tableView()->numberOfSections(), 0);
  engine.release();
  settle(2);
  // The newer search started at offset 0, and only its hits are shown.
  ASSERT_EQ(engine.calls.size(), 2u);
  EXPECT_EQ(engine.calls[1], std::make_pair(std::string("robots"), 0));
  ASSERT_EQ(view->searchResults().size(), 1u);
  for (const auto& row : view->searchResults()[0].items()) {
    // Names are the text, a space and a number. The space in the prefix matters: a late hit would
    // be called "robot 0", which doesn't begin with "robots ".
    EXPECT_EQ(row["name"].get<std::string>().rfind("robots ", 0), 0u);
  }
  EXPECT_EQ(shownHits(), 20u);
  EXPECT_EQ(view->currentOffset(), 20);
}

TEST_F(GuideSearchResultsViewTest, LatePageAfterTheTextWasShortenedLeavesTheViewEmpty) {
  engine.held = "robot";
  view->updateSearchText("robot");
  engine.waitUntilHolding();
  view->updateSearchText("ro");
  engine.release();
  // "ro" is too short to search, so the count stays at 1 and this condition may hold straight
  // away. The second of main loop that follows is what gives the late page time to arrive and be
  // dropped.
  ASSERT_TRUE(support::runMainLoopUntil([&] { return engine.callCount() == 1; }));
  support::runMainLoopFor(1);
  EXPECT_TRUE(view->searchResults().empty());
  EXPECT_EQ(view->currentOffset(), 0);
  EXPECT_EQ(hint(), platform::localizedString("SEARCH_TOO_SHORT"));
}

struct RecordingOwner : kestroval::GuideSearchResultsDelegate {
  std::vector<platform::Value> selected;
  int updates = 0;
  // Returning true tells the view that the owner has dealt with the tap.
  bool didSelectRowFromGuideSearchResultsViewInfo(GuideSearchResultsView&, const platform::Value& row) override {
    selected.push_back(row);
    return true;
  }
  void guideSearchResultsViewDidUpdate(GuideSearchResultsView&) override { ++updates; }
};

TEST_F(GuideSearchResultsViewTest, OwnerHandlesTheTapAndHearsEveryReply) {
  auto owner = std::make_shared<RecordingOwner>();
  view->setDelegate(owner);
  view->updateSearchText("robot");
  settle(1);
  EXPECT_EQ(owner->updates, 1);
  view->tableView()->tapRowAtIndexPath({0, 3});
  ASSERT_EQ(owner->selected.size(), 1u);
  // Ids are the offset plus the place in the page, so row 3 of the first page has the id "3".
  EXPECT_EQ(owner->selected[0]["id"], "3");
  // The tapped row must not stay selected when the owner handles the tap.
  EXPECT_FALSE(view->tableView()->indexPathForSelectedRow().has_value());
}

TEST_F(GuideSearchResultsViewTest, ScrollingTakesTheKeyboardAway) {
  auto field = platform::SearchBar::create(platform::Rect(0, 0, 320, 44));
  window->addSubview(field);
  // The field has to hold the keyboard first, or the check at the end would pass without the
  // scroll doing anything.
  ASSERT_TRUE(field->becomeFirstResponder());
  view->setFirstResponder(field);
  view->updateSearchText("robot");
  settle(1);
  view->scrollViewDidScroll(*view->tableView());
  EXPECT_FALSE(field->isFirstResponder());
}

// The device's row width, but never wider than the view's table: a tablet's search popover is narrower
// than a tablet row, and a row wider than it would run past its edge.
TEST_F(GuideSearchResultsViewTest, RowWidthFollowsTheDeviceWithinTheTable) {
  struct Case {
    bool tablet;
    platform::InterfaceOrientation orientation;
    double viewWidth;
    double width;
  };
  // The expected width is the smaller of the device's row width and the view's: a portrait tablet
  // gives 520 in a 768 view but 320 in a 320 view, and landscape gives 715 in 1024 but 540 in 540.
  // The phone case stands first because nothing in the loop switches back from tablet.
  for (const Case& c : {Case{false, platform::InterfaceOrientation::Portrait, 320, 310},
                        Case{true, platform::InterfaceOrientation::Portrait, 768, 520},
                        Case{true, platform::InterfaceOrientation::LandscapeLeft, 1024, 715},
                        Case{true, platform::InterfaceOrientation::Portrait, 320, 320},
                        Case{true, platform::InterfaceOrientation::LandscapeLeft, 540, 540}}) {
    if (c.tablet) useTablet();
    platform::Application::sharedApplication().setStatusBarOrientation(c.orientation);
    view->setFrame(platform::Rect(0, 0, c.viewWidth, 2000));
    view->layoutIfNeeded();
    ASSERT_EQ(view->tableView()->bounds().size.width, c.viewWidth);
    // This table is always 320 wide, unlike the view's own. A row of 520 or 715 therefore shows
    // that the width comes from the view's table and not from the one passed in.
    auto table = platform::TableView::create(platform::Rect(0, 0, 320, 480));
    size_t calls = engine.callCount();
    // Both widths go into the text, so the two cases with a 320 view still search for different
    // texts ("robot320310" and "robot320320") and each adds a call.
    view->updateSearchText("robot" + std::to_string(int(c.viewWidth)) + std::to_string(int(c.width)));
    settle(calls + 1);
    auto cell = view->tableViewCellForRowAtIndexPath(*table, {0, 0});
    EXPECT_EQ(cell->frame().size.width, c.width) << c.viewWidth;
    auto height = view->tableViewHeightForRowAtIndexPath(*table, {0, 0});
    ASSERT_TRUE(height);
    EXPECT_EQ(*height, cell->frame().size.height) << "rows are measured at the width they are shown";
  }
}

TEST(GuideSearchResultsViewTodoTag, DisableToDoLeavesTheTagOut) {
  struct Case {
    std::optional<std::string> url;
    std::optional<std::string> tag;
  };
  // The tag is left out just for the value "true"; "false", a missing parameter and a group
  // without a menu item all keep "exhibitor".
  for (const Case& c : {Case{"kestroval://guide/1/pois/?category=5", "exhibitor"},
                        Case{"kestroval://guide/1/pois/?category=5&disableToDo=true", std::nullopt},
                        Case{"kestroval://guide/1/pois/?category=5&disableToDo=false", "exhibitor"},
                        Case{std::nullopt, "exhibitor"}}) {
    kestroval::MenuItem item;
    item.url = c.url;
    GuideSearchResultGroup group(1, nullptr, {}, c.url ? std::optional(item) : std::nullopt);
    EXPECT_EQ(GuideSearchResultsView::todoTagForGroup(group), c.tag) << c.url.value_or("(none)");
  }
}

TEST_F(GuideSearchResultsViewTest, RowOutsideTheShownGroupsGetsAnUnfilledCell) {
  view->updateSearchText("robot");
  settle(1);
  auto table = view->tableView();
  // The search gives one section of 20 rows, so section 3 doesn't exist and row 25 lies past the
  // end of section 0. Both must give an empty cell and not read outside the groups.
  for (platform::IndexPath outside : {platform::IndexPath{3, 0}, platform::IndexPath{0, 25}}) {
    auto cell = std::dynamic_pointer_cast<kestroval::GuideSearchResultTableCell>(
        view->tableViewCellForRowAtIndexPath(*table, outside));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->titleLabel()->text(), "");
  }
  view->tableViewDidSelectRowAtIndexPath(*table, {3, 0});  // nothing happens
  EXPECT_EQ(shownHits(), 20u);
}

TEST_F(GuideSearchResultsViewTest, RowsAreMeasuredAtTheirFilledHeight) {
  view->updateSearchText("robot");
  settle(1);
  auto table = view->tableView();
  auto first = table->rectForRowAtIndexPath({0, 0});
  auto cell = table->cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(cell);
  // The height the table reserves must match the filled cell, or rows would overlap or leave gaps.
  EXPECT_EQ(first.size.height, cell->frame().size.height);
  EXPECT_LT(first.size.height, 100);
}

}  // namespace
