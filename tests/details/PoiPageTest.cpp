// The POI page and the guide information page: which rows a page is built from, its picture, small map
// and to-do button, the description's height and links, the drawer's entries, the to-do, the rating post,
// the analytics and the ways it is opened (router, list, search).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DetailsFixture.h"
#include "NoteArrowTrip.h"
#include "app/routing/KTURL.h"
#include "app/screens/KTScreenShell.h"
#include "app/web/WebViewController.h"
#include "data/KTTodo.h"
#include "details/cells/DetailsHeaderCell.h"
#include "details/cells/DetailsObjectLinkCell.h"
#include "details/description/DetailsDescriptionWebView.h"
#include "details/page/DetailRowStack.h"
#include "details/poi/PoiViewController.h"
#include "details/ratings/DetailsRatingCell.h"
#include "home/search/GuideSearchResultScreens.h"
#include "maps/KTMapsViewController.h"
#include "notes/todo/TaskCreationViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/StringFormat.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Screen.h"
#include "platform/system/AnalyticsTracker.h"
#include "support/CappedChild.h"
#include "support/KeptSnapshot.h"
#include "ui/KTFooterButton.h"
#include "ui/KTObjectLink.h"

namespace detailstest {
namespace {

using kestroval::PoiViewController;

// Only POI 1 is given this list, so in the rows the tests expect, "links" stands for that POI
// alone. The link inside it leads to POI 2 of guide 7.
const char* const kPoiPageLinks =
    R"([{"categoryTitle": "Team", "links": [{"kt_url": "kestroval://guide/7/poi/?id=2", "title": "Bluefin"}]}])";

// Must stay a void function, because ASSERT_TRUE returns from the function it stands in. A failed
// write therefore ends only this helper: the failure is recorded, but the calling test goes on.
void writePng(const std::filesystem::path& path, double width, double height) {
  std::filesystem::create_directories(path.parent_path());
  auto context = platform::GraphicsContext::createBitmap({width, height}, 1.0, true);
  context->setFillColor(platform::Color::colorWithRGBA(0.2, 0.4, 0.6, 1));
  context->fillRect(platform::Rect(0, 0, width, height));
  ASSERT_TRUE(context->makeImage()->writePNG(path));
}

// The constructor only describes the guide in the builder, and openGuide() comes later. That gap
// is where a test sets its options, such as allowNotes or shouldLogEvents, so those calls belong
// before openGuide().
class PoiPageTest : public DetailsFixture {
 protected:
  PoiPageTest() {
    addPlacesAndPois(builder);
    // The router's installation points the shell at the application's drawer: this case records instead.
    kestroval::KTScreenShell::shared().contextDrawer = [d = drawer] { return d; };
  }

  // Takes the builder as a parameter so that the map test can put the same places and POIs into
  // guides with other ids. The order inside .locations matters: POI 2 and POI 3 both have the
  // indoor place 1, but only POI 2 has it first and gets the small map.
  static void addPlacesAndPois(support::GuideBuilder& b) {
    b.poiCategory({.id = 2, .name = "Exhibitors"});
    b.location({.id = 1, .name = "Hall A", .mapRef = "1", .locType = "kt-interactive"});
    b.location({.id = 2, .name = "Lawn", .longitude = "-123.11", .latitude = "0", .locType = "gmaps"});
    b.location({.id = 3, .name = "Pier", .longitude = "-123.11", .latitude = "49.28", .locType = "gmaps"});
    b.map({.id = 1, .name = "Floor", .image = "floor.png", .locations = {1}});
    // 1: a wide picture, an indoor place, ratings, to-dos and links.
    b.poi({.id = 1, .name = "Northwind Labs", .description = "<p>Robots and <a href=\"https://example.org/nw\">more</a>.</p>",
           .image = "wide.png", .label = "Booth 100", .categories = {2}, .locations = {1}, .allowRating = "1",
           .addToDo = "1", .links = kPoiPageLinks});
    // 2: no picture, an indoor place first: the small map.
    b.poi({.id = 2, .name = "Bluefin Systems", .label = "Booth 101", .categories = {2}, .locations = {1, 3},
           .allowRating = "1", .addToDo = "1"});
    // 3: no picture, a first place outdoors at latitude 0: neither map nor picture.
    b.poi({.id = 3, .name = "Copperleaf", .label = "Booth 102", .categories = {2}, .locations = {2, 1}});
    // 4: a thumbnail only, no place, no ratings.
    b.poi({.id = 4, .name = "Juniper", .categories = {2}, .subimage = "thumb.png"});
    // 5: a picture name that leads out of the guide's folder, to a file that is there.
    b.poi({.id = 5, .name = "Orchard", .image = "../outside.png", .categories = {2}, .allowRating = "1"});
    // 6: a picture that is missing, and a place outdoors: the picture's name keeps the map away.
    b.poi({.id = 6, .name = "Lantern", .image = "missing.png", .categories = {2}, .locations = {3}, .allowRating = "1"});
    b.venue({});
  }

  // Adds the picture files once the base fixture has opened the guide. missing.png is left
  // unwritten for POI 6, while outside.png is really there, one folder above the guide, so POI 5
  // cannot lack its picture merely because the file is absent.
  void openGuide() {
    DetailsFixture::openGuide();
    writePng(builder.folder() / "wide.png", 640, 300);
    writePng(builder.folder() / "thumb.png", 60, 60);
    writePng(builder.folder() / "cover.png", 640, 300);
    writePng(builder.folder().parent_path() / "outside.png", 640, 300);
  }

  // The parameters go in before the push, because they decide which POI, if any, the page is built
  // for. Pages are not popped afterwards: a test that calls this in a loop stacks each page on the
  // one before, and the newest is on top.
  std::shared_ptr<PoiViewController> openPage(const kestroval::KTParameters& parameters) {
    auto page = PoiViewController::create();
    page->setupWithParameters(parameters);
    main->pushViewControllerAnimated(page, false);
    support::pumpMainLoop();
    return page;
  }

  // What each row is, in order.
  static std::vector<std::string> rowKinds(const PoiViewController& page) {
    // Rows are told apart by pointer, against the page's own accessors, not by type or text. The
    // links cell is an object that holds its view, so it is checked for null before its view is
    // compared. A row that matches nothing becomes "?", which makes the comparison fail instead of
    // dropping the row unseen.
    std::vector<std::string> kinds;
    for (const auto& row : page.uiviewArray()) {
      const auto* view = row.get();
      if (view == page.spacerRow().get()) kinds.push_back("spacer");
      else if (view == page.detailHeaderCell().get()) kinds.push_back("header");
      else if (view == page.detailsRatingCell().get()) kinds.push_back("rating");
      else if (view == page.locationButtonView().get()) kinds.push_back("location");
      else if (view == page.descriptionWebView().get()) kinds.push_back("description");
      else if (page.detailLinksCell() && view == page.detailLinksCell()->view().get()) kinds.push_back("links");
      else kinds.push_back("?");
    }
    return kinds;
  }

  // Shown means attached to a superview. The container is used without a null check, so it has to
  // exist on pages that offer no to-do as well.
  static bool todoShown(const PoiViewController& page) { return page.todoContainer()->superview() != nullptr; }

  // The attachment_url is the only thing here that ties the to-do to a POI: for poiId 1 it ends in
  // "?id=1". The rank lets a test store several for the same POI.
  static void storeTodoFor(int poiId, int rank) {
    auto item = kestroval::KTTodo::initWithInfo(
        {{"todo_list_id", "7"},
         {"rank", {{"rank", rank}}},
         {"content", {{"title", "Visit"}, {"attachment_url", "kestroval://guide/7/poi/?id=" + std::to_string(poiId)}}}});
    EXPECT_TRUE(item->saveFromClientNewObject());
  }

  // Filters the shared tracker's events by name and keeps their order, so back() is the latest
  // view. The counts a test expects hold only if no POIView was recorded before it began.
  static std::vector<platform::TrackedEvent> poiViews() {
    std::vector<platform::TrackedEvent> found;
    for (const auto& event : platform::AnalyticsTracker::sharedTracker().trackedEvents())
      if (event.name == "POIView") found.push_back(event);
    return found;
  }
};

// What one page should show. In the tables below a small map and a picture never come together,
// but a spacer can come without either: POI 4 has only a thumbnail and still starts with one.
struct Composition {
  int poi;
  std::vector<std::string> rows;
  bool smallMap;
  bool picture;
  bool todo;
};

// POI 3 and POI 4 both leave allowRating unset, yet only POI 3, which has places, is expected to
// have a rating row. POI 5 shows the other way to get one: ratings allowed and no place at all.
TEST_F(PoiPageTest, RowsFollowThePoiWithoutNotes) {
  openGuide();
  const Composition cases[] = {
      {1, {"spacer", "header", "rating", "description", "links"}, false, true, true},
      {2, {"spacer", "header", "rating", "description"}, true, false, true},
      {3, {"header", "rating", "description"}, false, false, false},
      {4, {"spacer", "header", "description"}, false, false, false},
      {5, {"header", "rating", "description"}, false, false, false},
      {6, {"header", "rating", "description"}, false, false, false},
  };
  for (const auto& c : cases) {
    auto page = openPage({{"id", std::to_string(c.poi)}, {"category_id", "2"}});
    // Stops the test here if the POI was not found, since the title check below dereferences it.
    ASSERT_TRUE(page->poi()) << c.poi;
    EXPECT_EQ(rowKinds(*page), c.rows) << "POI " << c.poi;
    EXPECT_EQ(page->smallMap() != nullptr, c.smallMap) << "POI " << c.poi;
    EXPECT_EQ(page->pageViews().imageView->image() != nullptr, c.picture) << "POI " << c.poi;
    EXPECT_EQ(todoShown(*page), c.todo) << "POI " << c.poi;
    EXPECT_EQ(page->todoTag(), c.todo ? "exhibitor" : "") << "POI " << c.poi;
    EXPECT_EQ(page->title(), page->poi()->name.value_or(""));
  }
}

// Compared with the table without notes, POI 4 gains a rating row, which it needs for the note
// button, but no location row, as it has no place. POIs 1 and 2 had a rating row already and gain
// the location row after it.
TEST_F(PoiPageTest, WithNotesTheRatingRowTakesTheNoteButtonAndALocationRowFollows) {
  builder.option("allowNotes", "1");
  openGuide();
  const Composition cases[] = {
      {1, {"spacer", "header", "rating", "location", "description", "links"}, false, true, true},
      {2, {"spacer", "header", "rating", "location", "description"}, true, false, true},
      {4, {"spacer", "header", "rating", "description"}, false, false, false},
  };
  for (const auto& c : cases) {
    auto page = openPage({{"id", std::to_string(c.poi)}});
    EXPECT_EQ(rowKinds(*page), c.rows) << "POI " << c.poi;
    ASSERT_TRUE(page->detailsRatingCell());
    EXPECT_EQ(page->detailsRatingCell()->detailLabel()->text(), platform::localizedString("ADD_NEW_NOTE"));
    // POI 4 has no location row, so the height is checked only where the row exists.
    if (page->locationButtonView()) {
      EXPECT_EQ(page->locationButtonView()->frame().size.height, 65);
    }
  }
}

// POI 4 has a rating row only while notes are allowed. Without the option set before openGuide(),
// the assertion on the row would end the test before the editor is tried.
TEST_F(PoiPageTest, BackFromTheNoteEditorTheNoteArrowLooksAsBefore) {
  builder.option("allowNotes", "1");
  openGuide();
  auto page = openPage({{"id", "4"}});
  auto row = page->detailsRatingCell();
  ASSERT_TRUE(row);
  expectThePlainNoteArrowAfterTheEditor(*row, *main);
}

TEST_F(PoiPageTest, APictureNameLeadingOutOfTheGuideShowsNoPicture) {
  openGuide();
  // Confirms that the target of "../outside.png" exists, so the missing picture below must come
  // from the path being refused. The page also has to hide the picture's area and leave out the
  // spacer, or an empty gap would remain at the top.
  ASSERT_TRUE(std::filesystem::exists(builder.folder().parent_path() / "outside.png"));
  auto page = openPage({{"id", "5"}});
  EXPECT_FALSE(page->pageViews().imageView->image());
  EXPECT_TRUE(page->pageViews().imageEntireView->isHidden());
  EXPECT_FALSE(page->spacerRow());
}

TEST_F(PoiPageTest, WithoutAPoiItIsTheGuideInformationPage) {
  openGuide();
  // Two ways to end up without a POI: no id at all, and id 99, which no record has. Both must give
  // the guide's own name, address and cover, with no to-do, share entry or drawer entries.
  for (const kestroval::KTParameters& parameters : {kestroval::KTParameters{}, kestroval::KTParameters{{"id", "99"}}}) {
    auto page = openPage(parameters);
    EXPECT_FALSE(page->poi());
    EXPECT_EQ(rowKinds(*page), (std::vector<std::string>{"spacer", "header", "rating", "description"}));
    EXPECT_EQ(page->title(), "Expo");
    EXPECT_EQ(page->poiSubtitle(), "1 Main St");
    EXPECT_EQ(page->poiSubtitle2(), "San Francisco, CA 94103");
    EXPECT_TRUE(page->pageViews().imageView->image()) << "the guide's cover";
    EXPECT_FALSE(todoShown(*page));
    EXPECT_FALSE(page->shareMenuItem());
    EXPECT_TRUE(page->contextMenuItems().empty());
    EXPECT_NE(std::find(drawer->calls.begin(), drawer->calls.end(), "clearMenu"), drawer->calls.end());
  }
}

TEST_F(PoiPageTest, TheDescriptionRowTakesItsMeasuredHeightAndUncoversOnceLoaded) {
  openGuide();
  auto page = openPage({{"id", "1"}});
  auto description = page->descriptionWebView();
  ASSERT_TRUE(description);
  EXPECT_NE(description->pageText().find("Robots"), std::string::npos);
  auto table = page->pageViews().tableView;
  // The description is the last row but one on POI 1: five rows, spacer, header, rating,
  // description and links, give index 5 - 2 = 3. The assertion on the next line guards this sum
  // should the rows change.
  const int row = static_cast<int>(page->uiviewArray().size()) - 2;
  ASSERT_EQ(page->uiviewArray()[static_cast<size_t>(row)], description);
  auto height = page->rowStack()->tableViewHeightForRowAtIndexPath(*table, platform::IndexPath::indexPathForRowInSection(row, 0));
  ASSERT_TRUE(height);
  EXPECT_EQ(*height, description->contentHeight() + kestroval::DetailsDescriptionWebView::kOffsetPadding);
  // The cover over the description goes away only after the text has loaded, which needs the main
  // loop to run. Checking directly after openPage() could find it still in place.
  support::runMainLoopFor(1);
  EXPECT_FALSE(description->hiddenView());
  // The background filler has to begin exactly where the rows end, so this also fails if the total
  // was not updated to the measured height.
  EXPECT_EQ(page->pageViews().bgFiller->frame().origin.y, page->totalHeightOfViews());

  description->tapLink("https://example.org/nw");
  support::runMainLoopFor(1);
  EXPECT_TRUE(std::dynamic_pointer_cast<kestroval::WebViewController>(main->topViewController()));
}

TEST_F(PoiPageTest, TheToDoButtonRemovesEveryToDoOfThePoiOrAddsOne) {
  openGuide();
  // Two to-dos for one POI, so that a single press has to remove both. They are stored before the
  // page opens because the button's first state is checked straight away.
  storeTodoFor(1, 1);
  storeTodoFor(1, 2);
  auto page = openPage({{"id", "1"}});
  auto button = page->todoButton();
  EXPECT_TRUE(button->isSelected());
  EXPECT_EQ(button->titleForState(platform::ControlState::Normal), platform::localizedString("INFO_REMOVE"));
  ASSERT_FALSE(page->contextMenuItems().empty());
  EXPECT_EQ(page->contextMenuItems().back()->title(), platform::localizedString("INFO_REMOVE"));

  page->todoButtonPressed();
  EXPECT_FALSE(page->poi()->hasKTTodos());
  EXPECT_FALSE(button->isSelected());
  EXPECT_EQ(button->titleForState(platform::ControlState::Normal), platform::localizedString("INFO_TODO"));
  EXPECT_EQ(page->contextMenuItems().back()->title(), platform::localizedString("INFO_TODO"));

  // The same button now takes the other path: with no to-do left, it opens the creation sheet and
  // stores nothing itself.
  page->todoButtonPressed();
  support::runMainLoopFor(1);
  ASSERT_TRUE(page->taskCreation()) << "no to-do: the new-to-do sheet";
  // Stands in for what the sheet would hand back. Unlike storeTodoFor(), the test does not save
  // this to-do; it only passes it to taskCreated(), after which the POI must count as having one.
  auto task = kestroval::KTTodo::initWithInfo(
      {{"todo_list_id", "7"}, {"rank", {{"rank", page->newTaskRankForTaskListGUID("7")}}},
       {"content", {{"title", "Visit Northwind"}, {"attachment_url", "kestroval://guide/7/poi/?id=1"}}}});
  page->taskCreated(task);
  EXPECT_TRUE(page->poi()->hasKTTodos());
  EXPECT_TRUE(button->isSelected());
}

// The share entry is kept apart from contextMenuItems(), which is why POI 3 can have one while its
// list is empty. The order is checked too: the to-do entry comes after the map entry, and the
// to-do button's test relies on finding it with back().
TEST_F(PoiPageTest, TheDrawerOffersShareMapAndToDoAsThePoiAllows) {
  openGuide();
  auto withMap = openPage({{"id", "2"}});
  ASSERT_TRUE(withMap->shareMenuItem());
  EXPECT_EQ(withMap->shareMenuItem()->title(),
            platform::stringWithLocalizedFormat(platform::localizedString("SHARE_THIS_POI"), {std::string("Bluefin Systems")}));
  std::vector<std::string> titles;
  for (const auto& item : withMap->contextMenuItems()) titles.push_back(item->title());
  EXPECT_EQ(titles, (std::vector<std::string>{platform::localizedString("SHOW_ON_MAP"), platform::localizedString("INFO_TODO")}));

  auto plain = openPage({{"id", "3"}});
  EXPECT_TRUE(plain->shareMenuItem());
  EXPECT_TRUE(plain->contextMenuItems().empty()) << "a first place at latitude 0 and no to-dos: the share entry only";
}

TEST_F(PoiPageTest, EveryAppearanceLogsTheView) {
  builder.option("shouldLogEvents", "1");
  openGuide();
  auto page = openPage({{"id", "3"}, {"category_id", "2"}});
  // Pushing the page gave the first view; this direct call gives the second, so two events are
  // expected from one page. The category is logged as the text "2" it was opened with, while the
  // POI and guide ids are numbers.
  page->viewWillAppear(false);
  auto views = poiViews();
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ(views[0].properties["poi_id"], 3);
  EXPECT_EQ(views[0].properties["poi_category_id"], "2");
  EXPECT_EQ(views[0].properties["guide_id"], 7);
  auto withoutCategory = openPage({{"id", "4"}});
  ASSERT_EQ(poiViews().size(), 3u);
  EXPECT_TRUE(poiViews().back().properties["poi_category_id"].is_null());
}

TEST_F(PoiPageTest, ClosingTheStarsPostsOnlyAChangedRating) {
  openGuide();
  auto page = openPage({{"id", "1"}});
  auto row = page->detailsRatingCell();
  ASSERT_TRUE(row);
  // The calls have to run in this order: opening notes the rating shown, and closing compares the
  // chosen one with it. The first round changes nothing; the second picks 4 between the two calls,
  // so a request is made and 4 becomes the previous rating.
  page->toolTipAdded();
  page->toolTipRemoved();
  EXPECT_FALSE(page->rateRequest()) << "unchanged: nothing posted";
  page->toolTipAdded();
  row->starToolTip()->setStarRatingValue(4);
  page->toolTipRemoved();
  EXPECT_TRUE(page->rateRequest());
  EXPECT_EQ(page->prevRating(), 4);
}

TEST_F(PoiPageTest, LinksListsAndSearchOpenThePage) {
  openGuide();
  router().launchUrl(kestroval::KTURL::URLWithString("kestroval://guide/7/poi/?id=2"));
  support::runMainLoopFor(1);
  auto page = std::dynamic_pointer_cast<PoiViewController>(main->topViewController());
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->poi());
  EXPECT_EQ(page->poi()->id, 2);

  router().launchUrl(kestroval::KTURL::URLWithString("kestroval://guide/7/info/"));
  support::runMainLoopFor(1);
  auto info = std::dynamic_pointer_cast<PoiViewController>(main->topViewController());
  ASSERT_TRUE(info);
  EXPECT_FALSE(info->poi());

  auto& makers = kestroval::GuideSearchResultScreens::shared();
  ASSERT_TRUE(makers.makePoiScreen);
  // Only the id and name are filled in and no parameters are set, so the page can only take its
  // POI from this record. It is checked without being pushed.
  kestroval::POI found;
  found.id = 4;
  found.name = "Juniper";
  auto fromSearch = std::dynamic_pointer_cast<PoiViewController>(makers.makePoiScreen(found, std::string("exhibitor")));
  ASSERT_TRUE(fromSearch);
  ASSERT_TRUE(fromSearch->poi()) << "the search hands its record over";
  EXPECT_EQ(fromSearch->poi()->name, "Juniper");
}

TEST_F(PoiPageTest, TheShareTextsNameThePoiAndItsAddress) {
  openGuide();
  auto page = openPage({{"id", "3"}});
  EXPECT_EQ(page->getShareURLString(), "https://m.kestroval.example/guide/7/poi/3/");
  EXPECT_EQ(page->getShareContentType(), "POI");
  EXPECT_EQ(page->getShareContentId(), "3");
  EXPECT_EQ(page->getEmailShareSubject(),
            platform::stringWithLocalizedFormat(platform::localizedString("SHARE_MESSAGE_POI_EMAIL_SUBJECT"),
                                                {std::string("Copperleaf"), std::string("Expo")}));
}

// The setting is replaced before the guide opens. The address is then std::nullopt, not a partial
// URL, and each text closes right after "at Expo", with no gap left for it.
TEST_F(PoiPageTest, WithoutAMobileSiteHostTheShareTextsLeaveTheAddressOut) {
  useBuildSettings("<key>KTMobileSiteHost</key><string></string>");
  openGuide();
  auto page = openPage({{"id", "3"}});
  EXPECT_EQ(page->getShareURLString(), std::nullopt);
  EXPECT_EQ(page->getTwitterShareText(), "Copperleaf at Expo");
  EXPECT_EQ(page->getSMSShareText(), "Have a look at Copperleaf at Expo.");
  EXPECT_EQ(page->getEmailShareText(), "<p>Have a look at Copperleaf at Expo.</p>");
}

// The location button opens the guide's map at the POI, whatever the guide's id: the link is built from
// the two numbers, so a large id is one more digit, not a larger allocation.
TEST_F(PoiPageTest, TheLocationButtonOpensThisGuidesMapAtThePoi) {
  for (int guideId : {7, 300'000'000}) {
    SCOPED_TRACE(guideId);
    // Each id gets its own installed guide, such as "expo7", opened directly and not through this
    // fixture's openGuide(), so the picture files are not written here.
    auto other = support::installedGuide("expo" + std::to_string(guideId), guideId, "Expo", "UTC");
    addPlacesAndPois(other);
    other.write();
    guide.openInstalledGuide("expo" + std::to_string(guideId), guideId);
    auto page = openPage({{"id", "2"}});
    // The press runs in a capped child, so an oversized allocation would end the child and be
    // reported through its exit code or signal. The lambda's result says whether the map opened;
    // it counts "createpoi" first because at() throws on a missing key.
    auto end = support::runCappedChild([&] {
      page->locationButtonPressed(false);
      support::pumpMainLoop();
      auto map = topScreen();
      return map && map->name() == "KTMapsViewController" && map->launchParams().count("createpoi") &&
             map->launchParams().at("createpoi") == "2";
    });
    EXPECT_TRUE(end.succeeded()) << "exit " << end.code << ", signal " << end.signal;
  }
}

// As drawn: the picture, the small map and the guide's cover fill the top; the title shows below them.
TEST_F(PoiPageTest, ThePagesAsDrawn) {
  openGuide();
  const std::pair<kestroval::KTParameters, const char*> pages[] = {
      {{{"id", "1"}}, "poi-page-picture.png"}, {{{"id", "2"}}, "poi-page-map.png"},
      {{{"id", "3"}}, "poi-page-plain.png"}, {{}, "poi-page-guide.png"}};
  for (const auto& [parameters, name] : pages) {
    auto page = openPage(parameters);
    // Gives the page time to load before the layout and the snapshot. The pictures are only kept
    // for viewing and compared with nothing; what can fail is a missing snapshot or a wrong title.
    support::runMainLoopFor(1);
    window->layoutIfNeeded();
    auto shot = window->snapshot(1);
    ASSERT_TRUE(shot) << name;
    support::keepSnapshot(*shot, name);
    EXPECT_TRUE(page->detailHeaderCell()->titleLabel()->text() == page->poiTitle()) << name;
  }
}

}  // namespace
}  // namespace detailstest
