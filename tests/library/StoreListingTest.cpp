/*
 * Drives the catalog listing screen end to end against a fake service and checks what it shows,
 * what it requests and what it logs. Each test opens the catalog over a root navigation
 * controller, acts on the top listing (typing, picking rows, changing the filter) and runs the
 * main loop until the asynchronous replies have landed. Picking a category row pushes another
 * listing of the same class, so tests fetch the new top one before going on. The helpers look rows
 * up by name and compare pictures by pixels. The opening step must come first, since the container
 * and root that the other steps use are null until then.
 */
#include "library/StoreListingViewController.h"
#include "platform/kit/NavigationItem.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/AnalyticsLogger.h"
#include "data/DataController.h"
#include "data/GuideSummary.h"
#include "app/routing/KTRouterSeams.h"
#include "app/routing/KTScreenRegistry.h"
#include "app/screens/ModularViewController.h"
#include "library/CatalogFixture.h"
#include "ui/KTAppShell.h"
#include "library/CategoryTableCell.h"
#include "library/GuideTableCell.h"
#include "library/StoreNavigationController.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Gestures.h"
#include "ui/KTTheme.h"
#include "ui/KTThemeManager.h"
#include "platform/kit/Button.h"
#include "platform/kit/Application.h"
#include "platform/kit/ImageView.h"
#include "ui/KTTitleSubtitleView.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLRequest.h"
#include "platform/kit/SearchBar.h"
#include "platform/kit/TableViewCell.h"
#include "platform/kit/Label.h"
#include "ui/KTKitAdditions.h"
#include "support/KeptSnapshot.h"
#include "support/ManualClockFixture.h"

using kestroval::AnalyticsLogger;
using kestroval::DataController;
using kestroval::GuideTableCell;
using kestroval::StoreListingViewController;
using kestroval::StoreNavigationController;
using platform::Value;

namespace {

// Keeps the order and any duplicates of the listing, so comparing the result with a list checks
// the row order too.
std::vector<std::string> rowNames(const StoreListingViewController::Rows& rows) {
  std::vector<std::string> names;
  for (const auto& row : rows) names.push_back(platform::stringForKey(row, "name"));
  return names;
}

// Returns the first match, or a null Value when no row has the name. A test that depends on the
// row being there can check is_object() before picking it.
Value rowNamed(const StoreListingViewController::Rows& rows, const std::string& name) {
  for (const auto& row : rows) {
    if (platform::stringForKey(row, "name") == name) return row;
  }
  return Value();
}

// The listing's cell for the row of that name, when it is a guide row.
std::shared_ptr<GuideTableCell> guideCellNamed(StoreListingViewController& listing, const std::string& name) {
  // The position in data() doubles as the table row, in section 0, so the cell asked for belongs
  // to the row whose name matched.
  const auto& rows = listing.data();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (platform::stringForKey(rows[i], "name") != name) continue;
    return std::dynamic_pointer_cast<GuideTableCell>(
        listing.tableViewCellForRowAtIndexPath(*listing.tableView(), {0, static_cast<int>(i)}));
  }
  // Null has two meanings for the caller: no row has the name, or the cast above failed because
  // the row's cell is not a guide cell.
  return nullptr;
}

// Compares pixels, not pointers, so two separately loaded copies of one picture count as equal. A
// picture that cannot be loaded by name gives false, so it never matches a view without an image.
bool showsPicture(const platform::ImageView& view, const std::string& name) {
  auto expected = platform::Image::imageNamed(name);
  return expected && view.image() && view.image()->pixels() == expected->pixels();
}

// The picture the service serves at an address, as a row would show it; none when it cannot be had.
std::shared_ptr<platform::Image> servedPicture(const std::string& address) {
  // The request blocks until the answer is there. Any status but 200, or a missing body, yields
  // null, which callers treat as "this address has no picture".
  platform::URLResponse response;
  auto body = platform::URLConnection::sendSynchronousRequest(platform::URLRequest(address), &response, nullptr);
  if (response.statusCode != 200 || !body) return nullptr;
  return platform::Image::imageWithData(std::vector<uint8_t>(body->begin(), body->end()));
}

// False as long as the view has no image or still holds another one, which lets a test poll it
// until the picture has arrived.
bool showsServedPicture(const platform::ImageView& view, const std::shared_ptr<platform::Image>& served) {
  return served && view.image() && view.image()->pixels() == served->pixels();
}

// Adds the opening steps and request lookups shared by the tests below. Root and container are
// replaced each time the catalog is opened, so one test can open it several times, as the
// table-driven ones do.
class StoreListingTest : public CatalogFixture {
 public:
  // The catalog as the installed-guides screen shows it: presented over the main stack.
  std::shared_ptr<StoreListingViewController> openCatalog() {
    root = platform::NavigationController::create(std::make_shared<platform::ViewController>());
    window->setRootViewController(root);
    container = StoreNavigationController::storeNavigationController();
    root->presentViewControllerAnimatedCompletion(container, false);
    // Work queued by the presentation is run before the top listing is read from the container.
    platform::RunLoop::main().runUntilIdle();
    auto listing = topListing();
    // A fatal ASSERT cannot be used here because the function returns a value. When loading times
    // out the failure is recorded, but the calling test goes on with an unloaded listing.
    EXPECT_TRUE(waitFor([&] { return listing->loaded(); }));
    return listing;
  }
  // Follows the navigation stack: after a category row is picked this is the category's listing,
  // after a pop the one below. It is null when the top screen is of another class.
  std::shared_ptr<StoreListingViewController> topListing() const {
    return std::dynamic_pointer_cast<StoreListingViewController>(container->topViewController());
  }
  // Takes the path below the service root, without a leading slash, such as "categories/1/". Query
  // values are not part of it; read them from the returned requests with param().
  std::vector<fakeservice::FakeRequest> requestsTo(const std::string& path) const {
    return fake.requestsTo("GET", "/service/v2/" + path);
  }
  // Text is added to what the bar already holds: typing "K", "y" and "o" in turn searches for
  // "Kyo".
  void typeInSearch(const std::shared_ptr<StoreListingViewController>& listing, const std::string& text) {
    listing->searchDisplay()->searchBar()->typeText(text);
  }

  // Presents the catalog. Its presentedViewController() tells whether the catalog is still open,
  // has closed, or has given way to another screen.
  std::shared_ptr<platform::NavigationController> root;
  // The presented navigation controller whose stack holds the listings; null until openCatalog()
  // has run.
  std::shared_ptr<StoreNavigationController> container;
};

TEST_F(StoreListingTest, RootListingShowsCategoriesAndLeavesPrivateGuidesOut) {
  auto listing = openCatalog();
  EXPECT_EQ(listing->dataPath(), "categories/");
  auto names = rowNames(listing->data());
  // An exact comparison, so an extra row, such as a private guide, fails the test just as a
  // missing category does.
  EXPECT_EQ(names, (std::vector<std::string>{"Conferences", "Trade Shows"}));
  EXPECT_EQ(listing->tableView()->numberOfRowsInSection(0), 2);
  ASSERT_NE(listing->redeemButtonContainer(), nullptr) << "the root listing has the redeem and scan bar";
  support::keepSnapshot(*window->snapshot(), "catalog-root-listing.png");
}

// A configured category of 7 turns the listing path into "categories/7/" and adds catid=7 to the
// search. A category of 0 behaves like no entry at all: the path stays "categories/" and the
// search carries no catid.
TEST_F(StoreListingTest, LimitedBuildAsksForItsCategoryAndNarrowsTheSearch) {
  struct Case {
    const char* entries;
    const char* listingPath;
    const char* catid;  // none when the search carries no "catid"
  };
  const Case cases[] = {
      {"<key>KTDefaultStoreCategory</key><integer>7</integer>", "categories/7/", "7"},
      {"<key>KTDefaultStoreCategory</key><integer>0</integer>", "categories/", nullptr},
      {"", "categories/", nullptr},
  };
  // Registered before the loop so that the service knows category 7 when the first case asks for
  // it.
  fakeservice::addCatalogCategory(fake, {{"id", 7}, {"name", "Members"}}, {"harbourfest"});
  for (const auto& c : cases) {
    // The entries must be in place before the catalog opens, because the first request already
    // uses the path derived from them. Clearing the requests keeps the previous case out of the
    // count of exactly one below.
    info.useInfoEntries(c.entries);
    fake.clearRequests();
    EXPECT_EQ(StoreListingViewController::rootDataPath(), c.listingPath) << c.entries;
    auto listing = openCatalog();
    EXPECT_EQ(requestsTo(c.listingPath).size(), 1u) << c.entries;
    typeInSearch(listing, "Harbour");
    // The search is held back for this delay after typing; without letting it pass, nothing would
    // have been sent yet.
    support::runMainLoopFor(StoreListingViewController::kSearchDelay);
    ASSERT_TRUE(waitFor([&] { return !requestsTo("search/").empty(); })) << c.entries;
    auto search = requestsTo("search/").front();
    EXPECT_EQ(search.hasParam("catid"), c.catid != nullptr) << c.entries;
    if (c.catid) {
      EXPECT_EQ(search.param("catid"), c.catid);
    }
    // Waiting for the result ends the case with its search answered, so the reply does not arrive
    // in the middle of the next one.
    ASSERT_TRUE(waitFor([&] { return listing->searchData().size() == 1; })) << c.entries;
  }
}

// Each category of the demo catalog and each guide in it shows its own picture, as the service serves it,
// where a row whose picture cannot be had keeps the placeholder; no two guides or categories share one.
TEST_F(StoreListingTest, EveryCategoryAndGuideRowShowsItsOwnPictureNotThePlaceholder) {
  auto listing = openCatalog();
  // A copy, because the loop below pushes and pops other listings while it still walks these rows.
  const auto categories = listing->data();
  ASSERT_EQ(categories.size(), 2u);
  // Pixels of each picture accepted so far, categories and guides together, so a guide that
  // repeats its category's picture is caught as well.
  std::vector<std::vector<uint32_t>> seen;
  // An ASSERT inside this lambda leaves only the lambda, not the test: a row that fails is
  // reported and the remaining rows are still checked.
  auto expectOwnPicture = [&](StoreListingViewController& shown, size_t row, const std::string& address) {
    // Fetched independently of the row first. This separates a picture the service does not have
    // from one that the row fails to show.
    auto served = servedPicture(address);
    ASSERT_NE(served, nullptr) << address << " serves no picture: the row keeps its placeholder";
    auto cell = shown.tableViewCellForRowAtIndexPath(*shown.tableView(), {0, static_cast<int>(row)});
    // Category and guide cells have no common way here to reach the icon, so both casts are tried.
    // A cell of neither class leaves it null and fails the check below.
    std::shared_ptr<platform::ImageView> icon;
    if (auto category = std::dynamic_pointer_cast<kestroval::CategoryTableCell>(cell)) icon = category->iconView();
    if (auto guide = std::dynamic_pointer_cast<GuideTableCell>(cell)) icon = guide->iconView();
    ASSERT_NE(icon, nullptr);
    // The picture can arrive after the cell has been made, so the view is polled instead of being
    // read once.
    EXPECT_TRUE(waitFor([&] { return showsServedPicture(*icon, served); })) << address;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), served->pixels()), 0) << address << " shows the picture of another row";
    seen.push_back(served->pixels());
  };
  for (size_t c = 0; c < categories.size(); ++c) {
    SCOPED_TRACE(platform::stringForKey(categories[c], "name"));
    expectOwnPicture(*listing, c, platform::stringForKey(categories[c], "image"));
    listing->selectRow(categories[c], false);
    auto category = topListing();
    ASSERT_TRUE(waitFor([&] { return category->loaded(); }));
    // "All": the guides of every season.
    category->filterChanged(1);
    // The expected count comes from the demo guides themselves. Waiting for it makes sure the
    // reply to the filter change is in place before the rows are copied.
    size_t listed = 0;
    for (const auto& guide : demoguides::demoGuides()) listed += guide.category == platform::stringForKey(categories[c], "name") ? 1 : 0;
    ASSERT_TRUE(waitFor([&] { return category->data().size() == listed; }));
    const auto guides = category->data();
    for (size_t g = 0; g < guides.size(); ++g) {
      SCOPED_TRACE(platform::stringForKey(guides[g], "name"));
      expectOwnPicture(*category, g, platform::stringForKey(guides[g], "icon"));
    }
    // Back to the root listing, so that the next category is picked from there and topListing()
    // finds the newly pushed screen again.
    container->popViewControllerAnimated(false);
    platform::RunLoop::main().runUntilIdle();
  }
}

TEST_F(StoreListingTest, ThreeKeystrokesWithinTheDelaySendOneSearch) {
  auto listing = openCatalog();
  // Each pause is shorter than the search delay, so each key restarts the wait. With keys at 0,
  // 0.2 and 0.4 s, the check at 0.6 s comes only 0.2 s after the last key. The search is due at
  // 0.8 s, and the further 0.25 s of running reaches 0.85 s.
  for (const char* key : {"K", "y", "o"}) {
    typeInSearch(listing, key);
    support::runMainLoopFor(0.2);
  }
  EXPECT_TRUE(requestsTo("search/").empty()) << "0.4 s have not passed since the last keystroke";
  support::runMainLoopFor(0.25);
  ASSERT_TRUE(waitFor([&] { return listing->searchData().size() == 1; }));
  auto searches = requestsTo("search/");
  // One request with the whole text: "K" and "Ky" must not have been searched on the way.
  ASSERT_EQ(searches.size(), 1u);
  EXPECT_EQ(searches[0].param("q"), "Kyo");
  EXPECT_FALSE(searches[0].hasParam("catid"));
  EXPECT_EQ(rowNames(listing->searchData()), std::vector<std::string>{"Kyoto Mobile Summit"});
  // The searched text is kept in the analytics metadata, from where the cancel event takes its
  // search history when the catalog closes.
  EXPECT_EQ(AnalyticsLogger::analyticsMetaDataObjectForKey("guide_search_history_key"), Value("Kyo"));
  auto results = listing->searchDisplay()->searchResultsTableView();
  ASSERT_NE(results, nullptr);
  ASSERT_EQ(results->numberOfRowsInSection(0), 1);
  // The same listing object supplies the cells of both tables; the table passed in decides whether
  // the row comes from the results or from the listing.
  auto found = std::dynamic_pointer_cast<GuideTableCell>(listing->tableViewCellForRowAtIndexPath(*results, {0, 0}));
  ASSERT_NE(found, nullptr) << "search results show guides in the same row as the listing";
  EXPECT_EQ(found->titleSubtitleView()->title(), "Kyoto Mobile Summit");
  platform::RunLoop::main().runUntilIdle();
  support::keepSnapshot(*window->snapshot(), "catalog-search-results.png");
}

TEST_F(StoreListingTest, HeaderFollowsTheSearchBarBelowTheStatusBarInTheThemesColours) {
  auto listing = openCatalog();
  auto theme = kestroval::KTThemeManager::sharedManager().currentTheme();
  // These theme colours are optional and are dereferenced below, so a theme without one must stop
  // the test here.
  ASSERT_TRUE(theme && theme->header_bgd() && theme->header_keyline() && theme->header_text_sub());
  auto header = listing->headerBackgroundView();
  auto keyline = listing->headerBottomBorder();
  auto shine = listing->headerShineBorder();
  ASSERT_TRUE(header && keyline && shine);
  EXPECT_EQ(header->backgroundColor(), *theme->header_bgd());
  EXPECT_EQ(keyline->backgroundColor(), *theme->header_keyline());
  auto bar = listing->searchDisplay()->searchBar();
  auto cancel = bar->cancelButton();
  EXPECT_EQ(cancel->titleColorForState(platform::ControlState::Normal), *theme->header_text_sub());
  EXPECT_EQ(cancel->titleShadowColorForState(platform::ControlState::Normal), platform::Color::clearColor());
  EXPECT_EQ(cancel->titleLabel()->shadowOffset(), (platform::Size{0, 1}));
  // Position among the listing's subviews, where a later one is drawn over an earlier one. A part
  // that is not a direct subview gets the position past the end and would count as topmost.
  auto depth = [&](const std::shared_ptr<platform::View>& part) {
    const auto& parts = listing->view()->subviews();
    return std::find(parts.begin(), parts.end(), part) - parts.begin();
  };
  // Checks the header against the search bar's actual frame instead of fixed heights. For a bar 44
  // high whose top is at 20, the header runs from 0 to 64, the keyline fills the last point at 63
  // and the shine sits at 20, the top of the bar.
  auto expectHeaderAround = [&](const char* when, double barTop) {
    SCOPED_TRACE(when);
    // Frames are read right after this, so pending layout has to be carried out first.
    window->layoutIfNeeded();
    EXPECT_EQ(bar->frame().minY(), barTop);
    EXPECT_EQ(header->frame(), platform::Rect(0, 0, 320, bar->frame().maxY())) << "from the top of the screen";
    EXPECT_EQ(keyline->frame(), platform::Rect(0, bar->frame().maxY() - 1, 320, 1));
    EXPECT_EQ(shine->frame(), platform::Rect(0, barTop, 320, 1));
    EXPECT_LT(depth(listing->tableView()), depth(header)) << "the table lies under the header";
  };
  expectHeaderAround("inactive", 0);
  support::keepSnapshot(*window->snapshot(), "catalog-root-listing-header.png");
  typeInSearch(listing, "Kyo");
  // Long enough for the 0.4 s search delay to run out, so the search is on its way before its
  // result is awaited.
  support::runMainLoopFor(0.5);
  ASSERT_TRUE(waitFor([&] { return listing->searchData().size() == 1; }));
  platform::RunLoop::main().runUntilIdle();
  ASSERT_TRUE(listing->searchDisplay()->isActive());
  double statusBar = platform::Application::sharedApplication().statusBarFrame().size.height;
  expectHeaderAround("active", statusBar);
  // The results table starts exactly at the bar's lower edge: its top is the status bar height
  // plus the height of the bar.
  EXPECT_EQ(listing->searchDisplay()->searchResultsTableView()->frame().minY(), statusBar + bar->frame().size.height);
  support::keepSnapshot(*window->snapshot(), "catalog-search-active.png");
  bar->pressCancelButton();
  support::runMainLoopFor(0.5);
  // Cancelling must bring the bar and the parts that follow it back to the top of the screen, the
  // same geometry as before the search.
  expectHeaderAround("ended", 0);
}

// The active search lays the header behind the status bar: its text reads on the header while the search
// lasts, and the style it had comes back when the search ends or the catalog closes.
TEST_F(StoreListingTest, TheStatusBarReadsOnTheHeaderWhileTheSearchIsActive) {
  using platform::StatusBarStyle;
  // One run: the header colour, the style in force before the search, and the style expected while
  // it is active. The first field only names the case in failure messages.
  struct Case {
    const char* header;
    platform::Color colour;
    StatusBarStyle before;
    StatusBarStyle during;
  };
  // The dark colour, with channels of about 0.2, calls for light text; the light one, with
  // channels of about 0.9, calls for the default style. In the second case the style does not
  // change, and the first and third restore different styles, so always restoring one fixed style
  // would fail.
  const Case cases[] = {
      {"dark header, dark text before", platform::Color(0.2, 0.23, 0.25), StatusBarStyle::Default, StatusBarStyle::LightContent},
      {"dark header, light text before", platform::Color(0.2, 0.23, 0.25), StatusBarStyle::LightContent, StatusBarStyle::LightContent},
      {"light header, light text before", platform::Color(0.9, 0.92, 0.93), StatusBarStyle::LightContent, StatusBarStyle::Default},
  };
  auto& application = platform::Application::sharedApplication();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    auto listing = openCatalog();
    // The colour is replaced before typing starts, so it is already there when the search becomes
    // active and the style is chosen.
    listing->headerBackgroundView()->setBackgroundColor(c.colour);
    // Set after the catalog has opened and before the search begins: this is the style that each
    // later step has to bring back.
    application.setStatusBarStyle(c.before);
    typeInSearch(listing, "Kyo");
    support::runMainLoopFor(0.5);
    ASSERT_TRUE(listing->searchDisplay()->isActive());
    EXPECT_EQ(application.statusBarStyle(), c.during);
    // A screen over the searching catalog has the status bar to itself until it goes.
    container->presentViewControllerAnimatedCompletion(std::make_shared<platform::ViewController>(), false);
    // Read without running the main loop, so the old style has to be back as soon as the other
    // screen is presented, not some time later.
    EXPECT_EQ(application.statusBarStyle(), c.before) << "under a screen over the catalog";
    container->dismissViewControllerAnimatedCompletion(false);
    support::runMainLoopFor(0.5);
    EXPECT_EQ(application.statusBarStyle(), c.during) << "back on the search";
    listing->searchDisplay()->searchBar()->pressCancelButton();
    support::runMainLoopFor(0.5);
    EXPECT_EQ(application.statusBarStyle(), c.before) << "after the search";
    // Closed while searching (a guide picked from the results closes the catalog).
    typeInSearch(listing, "Kyo");
    support::runMainLoopFor(0.5);
    EXPECT_EQ(application.statusBarStyle(), c.during);
    // Closes the catalog without pressing cancel, so the style must also be restored on the way
    // out and not only when a search ends normally.
    container->dismiss();
    support::runMainLoopFor(1);
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_EQ(application.statusBarStyle(), c.before) << "after the catalog closed";
  }
}

TEST_F(StoreListingTest, ClearingTheSearchSendsNothingAndEmptiesTheResults) {
  auto listing = openCatalog();
  typeInSearch(listing, "Kyo");
  // Comes within the search delay of the typed text, while the search for "Kyo" is still waiting
  // to be sent.
  listing->searchTextChanged("");
  // Well beyond the 0.4 s delay: a search that had not been called off would have been sent by
  // now.
  support::runMainLoopFor(1.0);
  platform::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(requestsTo("search/").empty());
  EXPECT_TRUE(listing->searchData().empty());
}

TEST_F(StoreListingTest, CategoryFiltersAreSentAndChangedBySegment) {
  auto listing = openCatalog();
  listing->selectRow(rowNamed(listing->data(), "Conferences"), false);
  auto category = topListing();
  // Shows that the pick pushed a new listing; otherwise the checks below would run against the
  // root listing.
  ASSERT_NE(category, listing);
  ASSERT_TRUE(waitFor([&] { return category->loaded(); }));
  EXPECT_EQ(category->title(), "Conferences");
  auto first = requestsTo("categories/1/");
  ASSERT_EQ(first.size(), 1u);
  // A category's first request already carries a filter, before the user has touched the bar. With
  // "Upcoming" two of the three conferences are listed.
  EXPECT_EQ(first[0].param("filter"), "Upcoming");
  EXPECT_EQ(rowNames(category->data()), (std::vector<std::string>{"Future Forum", "Kyoto Mobile Summit"}));
  ASSERT_NE(category->filterView(), nullptr);
  EXPECT_FALSE(category->filterView()->isHidden());
  EXPECT_EQ(category->redeemButtonContainer(), nullptr) << "only the root listing has the bottom bar";

  // Segment 1 is "All". The change sends a second request for the same category, and the list
  // grows from two rows to three.
  category->filterChanged(1);
  ASSERT_TRUE(waitFor([&] { return category->data().size() == 3; })) << "every conference";
  auto all = requestsTo("categories/1/");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].param("filter"), "All");
  // Choosing the segment that is already selected must be ignored, so the count stays at two
  // requests.
  category->filterChanged(1);
  platform::RunLoop::main().runUntilIdle();
  EXPECT_EQ(requestsTo("categories/1/").size(), 2u) << "the same segment sends nothing";
  support::keepSnapshot(*window->snapshot(), "catalog-category-listing.png");
}

// Both the root listing and a category carry their title in the bar's own label, in the theme's bar
// text colour, as the bar buttons beside it.
TEST_F(StoreListingTest, TheTitleIsTheBarsLabelInTheBarsTextColour) {
  auto listing = openCatalog();
  listing->selectRow(rowNamed(listing->data(), "Conferences"), false);
  auto category = topListing();
  ASSERT_TRUE(waitFor([&] { return category->loaded(); }));
  platform::RunLoop::main().runUntilIdle();
  auto barText = kestroval::KTThemeManager::sharedManager().currentTheme()->navbar_text_main();
  ASSERT_TRUE(barText);
  // The root listing is now covered by the category but keeps its own navigation item, so both can
  // be checked in one pass.
  for (const auto& screen : {listing, category}) {
    auto label = std::dynamic_pointer_cast<platform::Label>(screen->navigationItem()->titleView());
    ASSERT_TRUE(label) << screen->title();
    EXPECT_EQ(label->text(), screen->navigationItem()->title());
    EXPECT_EQ(label->textColor(), *barText);
  }
}

// A listing (or a filter of it) without a single row says so instead of showing an empty table.
TEST_F(StoreListingTest, AnEmptyListingSaysSo) {
  // The category exists on the service but is given no guides, so its listing loads successfully
  // with zero rows.
  fakeservice::addCatalogCategory(fake, {{"id", 9}, {"name", "Workshops"}}, {});
  auto listing = openCatalog();
  listing->selectRow({{"type", "category"}, {"id", 9}, {"name", "Workshops"}, {"filters", ""}}, false);
  auto category = topListing();
  ASSERT_TRUE(waitFor([&] { return category->loaded(); }));
  EXPECT_TRUE(category->data().empty());
  // The status view is found by its tag, a place that the loading indicator also uses. The cast to
  // a label makes sure it is the message that is there.
  auto message = std::dynamic_pointer_cast<platform::Label>(
      category->tableView()->viewWithTag(kestroval::kTableStatusViewTag));
  ASSERT_TRUE(message);
  EXPECT_EQ(message->text(), platform::localizedString("GUIDE_DOWNLOAD_EMPTY_LISTING"));
}

TEST_F(StoreListingTest, OnlyTheFirstReplyBuildsTheFilterBar) {
  auto listing = openCatalog();
  EXPECT_TRUE(listing->filterView()->isHidden());
  // Put in place only after the catalog has loaded, so the root's first reply had no filters and
  // these arrive with a later one.
  fake.setReply("GET", "/service/v2/categories/",
                fakeservice::FakeReply::json({{"data", Value::array()}, {"filters", {"Near", "Far"}}}));
  // Asks for the contents again on the same screen. Once the filter strings are set, the reply has
  // been processed and the bar can be judged.
  listing->startContentsRequest();
  ASSERT_TRUE(waitFor([&] { return listing->filterStrings().has_value(); }));
  EXPECT_TRUE(listing->filterView()->isHidden()) << "a later reply's filters build no bar";
  // Empties the record so that the first entry below is the request made after the filters became
  // known, not an earlier one without a filter.
  fake.clearRequests();
  listing->startContentsRequest();
  ASSERT_TRUE(waitFor([&] { return !requestsTo("categories/").empty(); }));
  // Of the two filters received, "Near" and "Far", the first is the one sent, though no bar was
  // ever shown to choose it.
  EXPECT_EQ(requestsTo("categories/")[0].param("filter"), "Near") << "but they are sent with the next request";
}

TEST_F(StoreListingTest, CategoryWithEmptyFiltersHasNoFilterBar) {
  fakeservice::addCatalogCategory(fake, {{"id", 9}, {"name", "Workshops"}}, {"harbourfest"});
  auto listing = openCatalog();
  // The row is written by hand instead of being taken from the listing, which fixes its "filters"
  // value. Its id of 9 leads to "categories/9/".
  listing->selectRow({{"type", "category"}, {"id", 9}, {"name", "Workshops"}, {"filters", ""}}, false);
  auto category = topListing();
  ASSERT_TRUE(waitFor([&] { return category->loaded(); }));
  // No filter list is held at all, and the request below accordingly has no filter parameter.
  EXPECT_FALSE(category->filterStrings());
  auto sent = requestsTo("categories/9/");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FALSE(sent[0].hasParam("filter"));
  EXPECT_TRUE(category->filterView()->isHidden());
}

TEST_F(StoreListingTest, GuideRowSubtitleHasTheDateRangeOnlyWithAStartDate) {
  // Both dates are null while the venue is complete, so only the place is left for the subtitle.
  fakeservice::addCatalogGuide(fake,
                               {{"_id", 301}, {"name", "Undated Meetup"}, {"productIdentifier", "undated"},
                                {"startDate", nullptr}, {"endDate", nullptr}, {"venue", {{"city", "Oslo"}, {"state", "NO"}}}},
                               "");
  auto listing = openCatalog();
  auto undated = guideCellNamed(*listing, "Undated Meetup");
  ASSERT_NE(undated, nullptr);
  // An exact match: without a start date neither a date nor the bullet that separates it from the
  // place may appear.
  EXPECT_EQ(undated->titleSubtitleView()->subtitle(), "Oslo, NO");
  listing->selectRow(rowNamed(listing->data(), "Conferences"), false);
  auto category = topListing();
  ASSERT_TRUE(waitFor([&] { return category->loaded(); }));
  // The festival checked below is not among the upcoming conferences, so the filter has to be
  // "All" and its three rows in place first.
  category->filterChanged(1);
  ASSERT_TRUE(waitFor([&] { return category->data().size() == 3; }));
  const auto& rows = category->data();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (platform::stringForKey(rows[i], "name") != "Harbour Tech Festival") continue;
    auto cell = std::dynamic_pointer_cast<GuideTableCell>(
        category->tableViewCellForRowAtIndexPath(*category->tableView(), {0, static_cast<int>(i)}));
    ASSERT_NE(cell, nullptr);
    std::string subtitle = cell->titleSubtitleView()->subtitle();
    // Only the month and the part from the bullet onwards are checked, which leaves the exact form
    // of the date range open.
    EXPECT_NE(subtitle.find("May"), std::string::npos) << subtitle;
    EXPECT_NE(subtitle.find("\u2022 Delta, BC"), std::string::npos) << subtitle;
  }
}

TEST_F(StoreListingTest, GuideRowIsThePlainGuideRowWithTheDownloadMark) {
  auto listing = openCatalog();
  listing->selectRow(rowNamed(listing->data(), "Conferences"), false);
  auto category = topListing();
  ASSERT_TRUE(waitFor([&] { return category->loaded(); }));
  auto cell = guideCellNamed(*category, "Kyoto Mobile Summit");
  ASSERT_NE(cell, nullptr) << "a guide row is a guide cell";
  EXPECT_EQ(cell->reuseIdentifier(), GuideTableCell::kPlainReuseIdentifier);
  EXPECT_EQ(cell->coverImageView(), nullptr) << "the plain row has no cover";
  EXPECT_EQ(cell->titleSubtitleView()->title(), "Kyoto Mobile Summit");
  EXPECT_TRUE(showsPicture(*cell->disclosureIndicator(), "fb-down.png")) << "the download mark, not the arrow";
  EXPECT_EQ(category->tableViewHeightForRowAtIndexPath(*category->tableView(), {0, 0}), 72);
  EXPECT_EQ(category->tableView()->numberOfRowsInSection(0), 2);
  // Lets the table lay out its own rows first, so that cells are in use before the next one is
  // requested.
  category->tableView()->layoutIfNeeded();
  // A cell taken back from the reuse queue is filled with its new row.
  auto again = guideCellNamed(*category, "Future Forum");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->titleSubtitleView()->title(), "Future Forum");
  EXPECT_TRUE(showsPicture(*again->disclosureIndicator(), "fb-down.png"));
}

TEST_F(StoreListingTest, SwipeBackFollowsTheTopListingAndItsRules) {
  auto listing = openCatalog();
  auto swipeBack = container->interactivePopGestureRecognizer();
  ASSERT_NE(swipeBack, nullptr);
  // The recognizer holds its delegate as a pointer to the delegate interface. The listing is cast
  // to that same type, since an object's address can differ between its base classes.
  auto delegateIs = [&](const std::shared_ptr<StoreListingViewController>& screen) {
    return swipeBack->delegate().get() == static_cast<platform::GestureRecognizerDelegate*>(screen.get());
  };
  EXPECT_TRUE(listing->allowsInteractivePopGesture());
  EXPECT_TRUE(delegateIs(listing));
  // The root listing is the delegate too, but it must refuse the gesture because there is no
  // screen below it on the stack.
  EXPECT_FALSE(listing->gestureRecognizerShouldBegin(*swipeBack)) << "nothing to go back to";

  listing->selectRow(rowNamed(listing->data(), "Conferences"), false);
  auto category = topListing();
  ASSERT_TRUE(waitFor([&] { return category->loaded(); }));
  // Gives the push time to finish; the gesture's delegate is expected to be the new listing
  // afterwards.
  support::runMainLoopFor(1.0);
  EXPECT_TRUE(delegateIs(category));
  EXPECT_TRUE(category->gestureRecognizerShouldBegin(*swipeBack));
  // Turning the gesture off leaves the delegate where it is. The listing stays in charge and
  // simply refuses to let the swipe begin.
  category->setAllowsInteractivePopGesture(false);
  EXPECT_TRUE(delegateIs(category));
  EXPECT_FALSE(category->gestureRecognizerShouldBegin(*swipeBack));
  category->setAllowsInteractivePopGesture(true);
  EXPECT_TRUE(category->gestureRecognizerShouldBegin(*swipeBack));

  // Recognizers of their own, attached to nothing here, used to ask the listing how it treats a
  // second edge swipe and an ordinary pan.
  auto otherEdgePan = platform::ScreenEdgePanGestureRecognizer::create();
  auto otherPan = platform::PanGestureRecognizer::create();
  auto tablePan = category->tableView()->panGestureRecognizer();
  // The table's pan may run together with an edge swipe, whichever of the two is passed first and
  // even when the edge swipe is not the stack's own. An unrelated pan may not run together with
  // swipe-back, nor does it have to wait for it.
  EXPECT_TRUE(category->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(*swipeBack, *tablePan));
  EXPECT_TRUE(category->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(*tablePan, *otherEdgePan));
  EXPECT_FALSE(category->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(*swipeBack, *otherPan));
  EXPECT_TRUE(category->gestureRecognizerShouldBeRequiredToFailByGestureRecognizer(*swipeBack, *otherEdgePan))
      << "another edge swipe waits for swipe-back to fail";
  EXPECT_FALSE(category->gestureRecognizerShouldBeRequiredToFailByGestureRecognizer(*swipeBack, *otherPan));

  container->popViewControllerAnimated(false);
  support::runMainLoopFor(1.0);
  EXPECT_FALSE(delegateIs(category)) << "a listing that left gives the role back";
  EXPECT_TRUE(delegateIs(listing));
}

TEST_F(StoreListingTest, GuideNeedingANewerApplicationShowsTheUpdateAlertAndStartsNothing) {
  auto listing = openCatalog();
  listing->selectRow(rowNamed(listing->data(), "Conferences"), false);
  auto category = topListing();
  ASSERT_TRUE(waitFor([&] { return category->loaded(); }));
  Value future = rowNamed(category->data(), "Future Forum");
  // The lookup gives a null value for a missing name, so this stops the test before a null row is
  // picked.
  ASSERT_TRUE(future.is_object());
  category->selectRow(future, false);
  auto alert = lastAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), platform::localizedString("APP_UPDATE_TITLE"));
  EXPECT_EQ(alert->message(), platform::localizedString("APP_UPDATE_MSG") + " (999). " +
                                  platform::localizedString("APP_UPDATE_MSG_INSTR"));
  // No guide was recorded and no bundle was requested, so the refusal comes before anything is
  // stored or fetched.
  EXPECT_EQ(DataController::sharedDataController().guideForProdId("future-forum"), nullptr);
  EXPECT_TRUE(fake.requestsTo("GET", "/service/v2/guides/future-forum/bundle/").empty());
  EXPECT_EQ(root->presentedViewController(), container) << "the catalog stays open";
}

TEST_F(StoreListingTest, PickingAGuideDownloadsItOnceAndClosesTheCatalog) {
  // Holds the bundle back for half a second. Without it the download could be over before the test
  // sees it running or picks the guide a second time.
  fake.addFault(fakeservice::FakeFault::delaying("/service/v2/guides/.*/bundle/", 0.5, 1));
  auto listing = openCatalog();
  listing->selectRow(rowNamed(listing->data(), "Conferences"), false);
  auto category = topListing();
  ASSERT_TRUE(waitFor([&] { return category->loaded(); }));
  Value kyoto = rowNamed(category->data(), "Kyoto Mobile Summit");
  category->selectRow(kyoto, false);
  // The entry's key ends with the guide's id, here 103, so each guide has an entry of its own. A
  // pick from a listing is recorded as "browse".
  EXPECT_EQ(AnalyticsLogger::analyticsMetaDataObjectForKey("guide_download_103"),
            Value({{"download_method", "browse"}, {"guide_id", 103}}));
  auto listed = DataController::sharedDataController().guideForProdId("summit-kyoto");
  ASSERT_NE(listed, nullptr);
  EXPECT_TRUE(listed->isDownloading());
  // The same guide picked again while its bundle is on its way: nothing more is fetched.
  category->selectRow(kyoto, true);
  // The same object as before, so the second pick neither replaces the guide in progress nor adds
  // another.
  EXPECT_EQ(DataController::sharedDataController().guideForProdId("summit-kyoto"), listed);
  ASSERT_TRUE(waitFor([&] { return !listed->isDownloading(); }));
  platform::RunLoop::main().runUntilIdle();
  // Counted after the download has ended, so a second request started by the repeated pick would
  // show up here.
  EXPECT_EQ(fake.requestsTo("GET", "/service/v2/guides/summit-kyoto/bundle/").size(), 1u);
  EXPECT_EQ(DataController::sharedDataController().myGuides().size(), 1u);
  EXPECT_TRUE(eventsNamed("GuideDownloadViewCancel").empty()) << "picking a guide is no cancel";
}

TEST_F(StoreListingTest, ListingThatCannotBeLoadedSaysSoAndAFilterChangeAsksAgain) {
  // Only the first request for this category fails with a 404. The one sent by the later filter
  // change is answered normally.
  fake.addFault(fakeservice::FakeFault::failing("/service/v2/categories/1/", 404, "{}", 1));
  auto listing = openCatalog();
  listing->selectRow(rowNamed(listing->data(), "Conferences"), false);
  auto category = topListing();
  // The loading indicator holds the status place until the failure replaces it with the message.
  auto statusLabel = [&] {
    return std::dynamic_pointer_cast<platform::Label>(category->tableView()->viewWithTag(kestroval::kTableStatusViewTag));
  };
  // Waits for a label, not just for any status view: the cast gives null while the loading
  // indicator is still in that place.
  ASSERT_TRUE(waitFor([&] { return statusLabel() != nullptr; }));
  auto message = statusLabel();
  EXPECT_EQ(message->text(), platform::localizedString("COMM_ERROR"));
  EXPECT_EQ(topListing(), category) << "the screen stays";
  // The failure must not block the screen: another filter sends a new request, and all three
  // conferences appear.
  category->filterChanged(1);
  ASSERT_TRUE(waitFor([&] { return category->data().size() == 3; }));
}

TEST_F(StoreListingTest, GuideRowWhoseProductIdentifierIsNoFolderNameStartsNothing) {
  auto listing = openCatalog();
  // Cleared after loading, so that the catalog's own listing request is not counted among what the
  // picks send.
  fake.clearRequests();
  // One identifier climbs out of the folder, one is the parent folder itself and one contains a
  // separator. None is a single plain folder name, so each pick has to be dropped.
  for (const char* productId : {"../escape", "..", "a/b"}) {
    listing->selectRow({{"type", "guide"}, {"_id", 9}, {"name", "Bad"}, {"productIdentifier", productId}}, false);
  }
  platform::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(DataController::sharedDataController().myGuides().empty());
  // The category pictures of the listing may still be arriving; nothing else is asked for.
  for (const auto& request : fake.requests()) EXPECT_EQ(request.path.rfind("/media/", 0), 0u) << request.path;
  EXPECT_EQ(root->presentedViewController(), container) << "the catalog stays open";
}

TEST_F(StoreListingTest, ScanButtonNeedsACameraAndOpensTheRegisteredScanner) {
  auto listing = openCatalog();
  // No camera has been announced yet, so this first try only raises the alert and the catalog
  // stays presented.
  listing->showScanner();
  ASSERT_NE(lastAlert(), nullptr);
  EXPECT_EQ(lastAlert()->title(), platform::localizedString("DEVICE_QR_NOT_SUPPORTED_TITLE"));
  EXPECT_EQ(root->presentedViewController(), container);

  // From here on the scanner can open: the shell hands out the root as its navigation controller,
  // and the device reports a camera.
  kestroval::KTAppShell::shared().navigationController = [this] { return root; };
  kestroval::KTRouterSeams::shared().deviceHasCamera = [] { return true; };
  auto scanner = std::make_shared<kestroval::ModularViewController>();
  // The creator returns this one instance each time, so the screen presented later can be compared
  // by pointer.
  kestroval::KTScreenRegistry::sharedRegistry().registerScreen("ScannerViewController", [scanner] { return scanner; });
  // The event is also logged when the user gives up on the catalog, so the count before and after
  // shows that this way of closing is kept apart.
  size_t cancelsBefore = eventsNamed("GuideDownloadViewCancel").size();
  listing->showScanner();
  platform::RunLoop::main().runUntilIdle();
  EXPECT_EQ(root->presentedViewController(), scanner) << "the catalog gives way to the scanner";
  EXPECT_EQ(eventsNamed("GuideDownloadViewCancel").size(), cancelsBefore) << "opening the scanner is no cancel";
}

TEST_F(StoreListingTest, RowOfUnknownTypeIsEmptyAndPicksNothing) {
  auto listing = openCatalog();
  listing->selectRow({{"type", "poster"}, {"name", "Poster"}}, false);
  // Still the same listing on top: a type that is neither category nor guide pushes no screen, and
  // no guide is added either.
  EXPECT_EQ(topListing(), listing);
  EXPECT_TRUE(DataController::sharedDataController().myGuides().empty());
}

TEST_F(StoreListingTest, ClosingTheCatalogLogsWhereTheUserGaveUp) {
  // One way of leaving the catalog: what happens while it is open, then the context and search
  // history expected in the cancel event. A null history means that nothing was searched.
  struct Case {
    const char* name;
    std::function<void(StoreListingTest&)> prepare;
    Value context;
    Value history;
  };
  // The last case sets a search text as well, yet its context is the category's name: the screen
  // being left outranks the search, which appears only as history. On the root listing the same
  // text makes the context "search".
  const Case cases[] = {
      {"root", [](StoreListingTest&) {}, "root", nullptr},
      {"searched", [](StoreListingTest&) { AnalyticsLogger::setAnalyticsMetaDataObjectForKey("expo", "guide_search_history_key"); },
       "search", "expo"},
      {"redeem cancelled", [](StoreListingTest&) { AnalyticsLogger::setAnalyticsMetaDataObjectForKey("", "redeem_code"); }, "code",
       nullptr},
      {"category",
       [](StoreListingTest& t) {
         t.topListing()->selectRow(rowNamed(t.topListing()->data(), "Trade Shows"), false);
         AnalyticsLogger::setAnalyticsMetaDataObjectForKey("expo", "guide_search_history_key");
       },
       "Trade Shows", "expo"},
  };
  for (const auto& c : cases) {
    // Events add up over the cases, so each one compares with the count taken before its own run.
    size_t before = eventsNamed("GuideDownloadViewCancel").size();
    openCatalog();
    // Runs while the catalog is open, because the category case picks a row of the listing on
    // screen.
    c.prepare(*this);
    container->dismiss();
    platform::RunLoop::main().runUntilIdle();
    auto cancels = eventsNamed("GuideDownloadViewCancel");
    ASSERT_EQ(cancels.size(), before + 1) << c.name;
    EXPECT_EQ(cancels.back().properties, Value({{"context", c.context}, {"search_history", c.history}})) << c.name;
    // Closing must clear both entries. Later cases rely on it: "redeem cancelled" expects no
    // history although the case before it stored "expo".
    EXPECT_FALSE(AnalyticsLogger::analyticsMetaDataObjectForKey("guide_search_history_key")) << c.name;
    EXPECT_FALSE(AnalyticsLogger::analyticsMetaDataObjectForKey("redeem_code")) << c.name;
  }
}

}  // namespace
