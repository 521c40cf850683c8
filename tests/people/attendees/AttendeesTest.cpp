// The attendees screen: the two sections and their headers, paging by 100 with each attendee once, the
// search that publishes only its newest text, check-in, and the card overlay by connection state.
#include <set>

#include "data/KTUserConnection.h"
#include "data/SQLManager.h"
#include "people/CardsFixture.h"
#include "people/attendees/AttendeesViewController.h"
#include "people/cards/ShareCardsViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/Sandbox.h"
#include "platform/kit/AlertView.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/SearchBar.h"
#include "support/GuideFixture.h"
#include "ui/KTFooterButton.h"
#include "platform/foundation/Zip.h"
#include "app/routing/KTScreenRegistry.h"
#include "../../home/RowContrast.h"

namespace {

using kestroval::AttendeesViewController;
using kestroval::KTUserConnection;
using kestroval::SQLManager;

// Goes through the compressed record form: the nested "usr" object carries the id and both names
// under short keys. connection() below sets the fields directly instead, because it also needs a
// state.
KTUserConnection attendee(const std::string& id, const std::string& first, const std::string& last) {
  return KTUserConnection::initWithCompressedInfo({{"a", 1}, {"usr", {{"uid", id}, {"f", first}, {"l", last}}}});
}

KTUserConnection connection(const std::string& id, const std::string& first, const std::string& last, int state) {
  KTUserConnection c;
  c.userID = id;
  c.firstName = first;
  c.lastName = last;
  c.state = state;
  return c;
}

// The zero padding makes text order equal to number order, so L099 sorts before L100. The paging
// tests rely on this to know which person starts the next page. snprintf cuts a text that would
// not fit into the 16 bytes.
std::string numbered(const char* prefix, int i) {
  char text[16];
  std::snprintf(text, sizeof text, "%s%03d", prefix, i);
  return text;
}

class AttendeesTest : public peopletest::CardsFixture {
 protected:
  static constexpr int kGuideId = 7;

  // The guide has to be open before the cache path is asked for. The archive is unpacked into the
  // parent directory of that path, and only when nothing exists there yet, so a cache left by an
  // earlier test is used again.
  void SetUp() override {
    CardsFixture::SetUp();
    guide.openGuide("expo", kGuideId);
    auto cache = SQLManager::sharedSQLManager().guideCachePath();
    ASSERT_TRUE(cache);
    if (!std::filesystem::exists(*cache)) {
      ASSERT_TRUE(platform::Zip::extract(platform::Sandbox::resources() / "guidecache.zip", std::filesystem::path(*cache).parent_path()));
    }
  }
  // Queued work of the screen is finished first, then the screen is released, and only then is the
  // guide closed, so that no read is still running when its guide goes. Tests that never call
  // open() leave the pointer null, hence the check.
  void TearDown() override {
    if (screen) screen->waitForQueue();
    screen.reset();
    guide.closeGuide();
    CardsFixture::TearDown();
  }

  // The same number goes into the id and the last name, so a test can get from a place in the
  // sorted list to an id: the person named L100 is "id100". The assertion leaves only this helper
  // when the update fails; the calling test goes on with the failure recorded.
  void addAttendees(int count, const char* prefix = "L") {
    std::vector<KTUserConnection> all;
    for (int i = 0; i < count; ++i) all.push_back(attendee(numbered("id", i), "F", numbered(prefix, i)));
    ASSERT_TRUE(SQLManager::sharedSQLManager().updateAttendees(all));
  }

  // Parameters and filtered users are handed over before the push, so the screen has them when it
  // first appears. A second call in one test replaces the screen held by the fixture, as the
  // filtered test does.
  std::shared_ptr<AttendeesViewController> open(kestroval::KTParameters parameters = {},
                                                std::vector<kestroval::KTUser> filtered = {}) {
    screen = AttendeesViewController::create();
    screen->setupWithParameters(parameters);
    screen->setFilteredConnections(std::move(filtered));
    nav->pushViewControllerAnimated(screen, false);
    settle();
    // Waits for the load to finish rather than for a fixed time. The result is not checked, so a
    // load that does not end in time shows up only in the expectations of the test.
    until([&] { return !screen->isLoading(); });
    settle();
    return screen;
  }

  // Scrolls the list to its end and lets the page load finish.
  void scrollToEnd() {
    auto table = screen->attendeesTableView();
    // The content height is only current after a layout, and the end offset is computed from it. A
    // content of 1000 in a view of 400 gives 600; one of 300 would give -100, which the maximum
    // turns into 0.
    table->layoutIfNeeded();
    const double end = std::max(0.0, table->contentSize().height - table->bounds().size.height);
    table->setContentOffset({0, end});
    // The scroll callback is called directly, as it is what starts the next page. After that the
    // queue is drained for the read, and the loading flag is awaited for the rows to reach the
    // screen.
    screen->scrollViewDidScroll(*table);
    screen->waitForQueue();
    until([&] { return !screen->isLoadingAttendees(); });
  }

  // Section 1 holds the attendees who are not connections, section 0 the connections who attend.
  // The ids come in the order of the rows, which the tests on paging depend on.
  std::vector<std::string> otherIds() const {
    std::vector<std::string> ids;
    for (const auto& row : screen->attendeeCache()[1]) ids.push_back(row->userID);
    return ids;
  }

  support::GuideFixture guide;
  std::shared_ptr<AttendeesViewController> screen;
};

TEST_F(AttendeesTest, PagesByAHundredAndShowsEachAttendeeOnce) {
  signInWithCards({});
  addAttendees(250);
  open();
  EXPECT_EQ(screen->attendeeCache()[1].size(), 100u);
  // From 100 rows, the first scroll adds a full page, the second the remaining 50, and the third
  // finds nothing more and must leave the count at 250.
  for (size_t expected : {200u, 250u, 250u}) {
    scrollToEnd();
    EXPECT_EQ(screen->attendeeCache()[1].size(), expected);
  }
  auto ids = otherIds();
  // The set drops repeated ids, so it only reaches 250 when all rows differ. The row count alone
  // would also be right if one person were shown twice and another left out.
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 250u) << "no attendee twice";
  EXPECT_EQ(screen->attendeesTableView()->numberOfRowsInSection(1), 250);
}

TEST_F(AttendeesTest, AnAttendeeWhoLeftBetweenPagesHidesNobody) {
  signInWithCards({});
  addAttendees(150);
  open();
  ASSERT_EQ(screen->attendeeCache()[1].size(), 100u);
  // One of the rows already shown leaves, one comes in ahead of them: a page read by row count would
  // start one row late (and hide L100) or one row early (and show L099 again).
  ASSERT_TRUE(SQLManager::sharedSQLManager().deleteAttendees({numbered("id", 10)}));
  // With id010 gone from the store, the row after L099 has moved up by one place. The next page
  // must therefore continue after the last person shown and not at row 100, which is now L101.
  scrollToEnd();
  auto ids = otherIds();
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
  EXPECT_NE(std::find(ids.begin(), ids.end(), numbered("id", 100)), ids.end()) << "the row after the first page";
  EXPECT_EQ(ids.back(), numbered("id", 149));
  // A000 sorts ahead of every L name, so this person lands before the place already read and
  // pushes the later rows down by one. The test asks only that the next scroll repeats nobody, not
  // that the newcomer appears.
  ASSERT_TRUE(SQLManager::sharedSQLManager().updateAttendees({attendee("early", "A", "A000")}));
  scrollToEnd();
  ids = otherIds();
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
}

TEST_F(AttendeesTest, ScrollingWhileASearchWaitsLoadsNoPage) {
  signInWithCards({});
  addAttendees(250);
  open();
  // Holding the queue keeps the search typed below in its waiting state, so the scroll happens at
  // a moment when the search has begun but has no results.
  screen->searchQueueForTests().setSuspended(true);
  screen->searchDisplayControllerWillBeginSearch(*screen->searchController());
  screen->searchDisplayControllerShouldReloadTableForSearchString(*screen->searchController(), "L1");
  auto table = screen->attendeesTableView();
  // Scrolled by hand because scrollToEnd() would also wait for queued work, and that work is held
  // back here.
  table->setContentOffset({0, std::max(0.0, table->contentSize().height - table->bounds().size.height)});
  screen->scrollViewDidScroll(*table);
  EXPECT_FALSE(screen->isLoadingAttendees());
  screen->searchQueueForTests().setSuspended(false);
  screen->waitForQueue();
  settle();
  // The list behind the search still has its first page only, so the scroll did not queue a page
  // that would have loaded once the queue ran again.
  EXPECT_EQ(screen->attendeeCache()[1].size(), 100u);
  ASSERT_TRUE(screen->searchResults());
  // Of L000 to L249 only L100 to L199 contain "L1"; L010 has the digit but not directly after the
  // letter. Search results are not cut into pages, which a count of exactly 100 alone would not
  // tell apart, so the message names the range.
  EXPECT_EQ((*screen->searchResults())[1].size(), 100u) << "L100 to L199, every match at once";
}

TEST_F(AttendeesTest, QuickTypingPublishesOnlyTheLatestText) {
  signInWithCards({});
  addAttendees(30);
  ASSERT_TRUE(SQLManager::sharedSQLManager().updateAttendees({attendee("ann", "Ann", "Zed")}));
  open();
  auto& search = *screen->searchController();
  screen->searchDisplayControllerWillBeginSearch(search);
  EXPECT_TRUE(screen->searchResults()->empty()) << "no section until results arrive";
  // With the queue held, all three texts are entered before any search can run. "L" and "L0" would
  // each find the 30 numbered people, while "Ann" finds one, so a single row shows that the last
  // text won.
  screen->searchQueueForTests().setSuspended(true);
  for (const char* text : {"L", "L0", "Ann"}) screen->searchDisplayControllerShouldReloadTableForSearchString(search, text);
  screen->searchQueueForTests().setSuspended(false);
  screen->waitForQueue();
  settle();
  ASSERT_EQ(screen->searchResults()->size(), 2u);
  ASSERT_EQ((*screen->searchResults())[1].size(), 1u);
  EXPECT_EQ((*screen->searchResults())[1][0]->userID, "ann");
}

TEST_F(AttendeesTest, ASearchThatFinishesAfterTheTextWasClearedShowsNothing) {
  signInWithCards({});
  addAttendees(30);
  open();
  auto& search = *screen->searchController();
  screen->searchDisplayControllerWillBeginSearch(search);
  screen->searchDisplayControllerShouldReloadTableForSearchString(search, "L0");
  // Draining the queue without running the main queue puts the test exactly between the read and
  // its publication. A settle() here would publish the hits before the text is cleared and miss
  // the case.
  screen->waitForQueue();  // read, its publication waits on the main queue
  EXPECT_TRUE(screen->searchDisplayControllerShouldReloadTableForSearchString(search, ""));
  EXPECT_TRUE(screen->searchResults()->empty()) << "cleared at once";
  settle();
  EXPECT_TRUE(screen->searchResults()->empty()) << "the older search's hits do not come back";
  screen->searchDisplayControllerWillEndSearch(search);
  screen->searchDisplayControllerDidEndSearch(search);
  // The results have three forms: no value outside a search, an empty list while a search has
  // nothing to show, and two sections once hits arrive. Ending the search must bring back the
  // first form, not just an empty list.
  EXPECT_FALSE(screen->searchResults());
  EXPECT_FALSE(screen->isSearchMode());
}

TEST_F(AttendeesTest, HeadersShowOnlyWithAttendingConnections) {
  signInWithCards({});
  addAttendees(3);
  open();
  auto table = screen->attendeesTableView();
  EXPECT_EQ(*screen->tableViewHeightForHeaderInSection(*table, 1), 0) << "no connection attends";
  // A person moves into section 0 only when the id is known both as an attendee and as a
  // connection, so c1 is stored in both places. The cache is then rebuilt by hand, since the
  // screen was opened before these writes.
  ASSERT_TRUE(SQLManager::sharedSQLManager().updateAttendees({attendee("c1", "Cy", "Cole")}));
  ASSERT_TRUE(SQLManager::sharedSQLManager().updateOrCreateUserConnections({connection("c1", "Cy", "Cole", 1)}));
  screen->cacheAttendees();
  ASSERT_EQ(screen->attendeeCache()[0].size(), 1u);
  EXPECT_EQ(*screen->tableViewHeightForHeaderInSection(*table, 0), 25);
  EXPECT_EQ(*screen->tableViewHeightForHeaderInSection(*table, 1), 25);
  EXPECT_TRUE(screen->noAttendeesView()->isHidden());
  // The connection is still stored after the logout. The header goes because the screen turns
  // read-only, not because section 0 lost its row.
  session().logout();
  settle();
  EXPECT_TRUE(screen->isReadOnlyMode());
  EXPECT_EQ(*screen->tableViewHeightForHeaderInSection(*table, 0), 0) << "signed out: no headers";
}

TEST_F(AttendeesTest, NobodyCheckedInShowsTheEmptyView) {
  signInWithCards({});
  open();
  EXPECT_FALSE(screen->noAttendeesView()->isHidden());
  EXPECT_EQ(screen->noOneCheckedInLabel()->text(), platform::localizedString("NO_ONE_CHECKED_IN"));
  EXPECT_TRUE(screen->headerSearchBar()->isHidden());
  EXPECT_TRUE(screen->headerKeyline()->isHidden());
  // "Be the first to check in" reads on its light button.
  auto button = screen->firstCheckinButton();
  button->layoutIfNeeded();
  // At scale 1 a point of the layout is one pixel of the picture, so the frames can be used
  // directly as pixel positions. The background is sampled at mid-width, 4 pixels from the top
  // edge, and is compared with each pixel of the title's frame.
  auto shot = button->snapshot(1);
  ASSERT_TRUE(shot);
  platform::Color ground = shot->colorAtPixel(int(button->bounds().size.width / 2), 4);
  auto title = button->titleLabel()->frame();
  // Starts at 1, the ratio of two equal colours. A title that is missing, or drawn in the
  // background colour, leaves it there and fails the limit of 3. The strongest pixel counts,
  // because the edges of letters blend into the background.
  double strongest = 1;
  for (int y = int(title.minY()); y < int(title.maxY()); ++y)
    for (int x = int(title.minX()); x < int(title.maxX()); ++x)
      strongest = std::max(strongest, hometest::contrastRatio(ground, shot->colorAtPixel(x, y)));
  EXPECT_GT(strongest, 3.0);
}

TEST_F(AttendeesTest, FilteredModeListsOnlyTheGivenConnections) {
  signInWithCards({});
  addAttendees(5);
  // Neither c1 nor c2 is among the stored attendees. The filtered screen takes its rows from the
  // connections whose ids it was given, so c1 appears, c2 does not, and the five attendees stay
  // out of section 1.
  ASSERT_TRUE(SQLManager::sharedSQLManager().updateOrCreateUserConnections(
      {connection("c1", "Cy", "Cole", 1), connection("c2", "Di", "Dunn", 1)}));
  kestroval::KTUser cy;
  cy.userID = "c1";
  open({{"shouldShowOnlyFilteredConnections", "1"}}, {cy});
  EXPECT_EQ(screen->title(), "Attending");
  ASSERT_EQ(screen->attendeeCache()[0].size(), 1u);
  EXPECT_EQ(screen->attendeeCache()[0][0]->userID, "c1");
  EXPECT_TRUE(screen->attendeeCache()[1].empty());
  EXPECT_TRUE(screen->footerButtonView()->isHidden());
  EXPECT_TRUE(screen->noAttendeesView()->isHidden());
  EXPECT_EQ(*screen->tableViewHeightForHeaderInSection(*screen->attendeesTableView(), 0), 0);
  scrollToEnd();
  EXPECT_TRUE(screen->attendeeCache()[1].empty()) << "no paging";

  kestroval::KTUser nobody;
  nobody.userID = "unknown";
  open({{"shouldShowOnlyFilteredConnections", "1"}}, {nobody});
  EXPECT_TRUE(screen->noAttendeesView()->isHidden()) << "never the empty view when filtered";
  EXPECT_FALSE(screen->headerSearchBar()->isHidden());
}

struct CheckInCase {
  bool attending;
  bool fails;
  // Key of the localized title shown while the request is under way.
  const char* during;
  bool selectedAfter;
};

class CheckInButton : public AttendeesTest, public ::testing::WithParamInterface<CheckInCase> {};

TEST_P(CheckInButton, ReadsByStateAndKeepsItsStateOnFailure) {
  const auto& c = GetParam();
  signInWithCards({});
  addAttendees(2);
  if (c.attending) {
    // u1 is the id of the signed-in user, so this puts the user among the attendees and the button
    // starts out selected.
    ASSERT_TRUE(SQLManager::sharedSQLManager().updateAttendees({attendee("u1", "Ann", "Lee")}));
  }
  open();
  auto button = screen->attendButton();
  ASSERT_EQ(button->isSelected(), c.attending);
  if (c.fails) fake.addFault(fakeservice::FakeFault::failing("/ua/v1/attendance/.*", 500, "{}"));
  press(*button);
  // The button is disabled in the same turn as the press, so a second press cannot start another
  // request. Its title already names the action, while the selection changes only with the
  // outcome.
  EXPECT_FALSE(button->isEnabled());
  EXPECT_EQ(button->currentTitle(), platform::localizedString(c.during));
  // Being enabled again marks the end of the request. The reload that may follow is awaited as
  // well before the final state is read.
  ASSERT_TRUE(until([&] { return button->isEnabled(); }));
  until([&] { return !screen->isLoading(); });
  settle();
  EXPECT_EQ(button->isSelected(), c.selectedAfter);
  EXPECT_EQ(button->currentTitle(), platform::localizedString(c.selectedAfter ? "ATTENDING" : "CHECK_IN"));
}

// All four pairs of start state and outcome. On success the selection flips; on failure it stays,
// so a failed check-out ends as "ATTENDING" again.
INSTANTIATE_TEST_SUITE_P(Table, CheckInButton,
                         ::testing::Values(CheckInCase{false, false, "CHECKING_IN", true}, CheckInCase{true, false, "CHECKING_OUT", false},
                                           CheckInCase{false, true, "CHECKING_IN", false}, CheckInCase{true, true, "CHECKING_OUT", true}));

struct CardCase {
  int state;
  const char* expectedRequest;  // the path posted to, or empty for none
};

class CardChosen : public AttendeesTest, public ::testing::WithParamInterface<CardCase> {};

// The overlay opens and closes alike for each state; only the request differs. An "outbound"
// request is told from an "accept" by the guide_id in its body, and both must carry the id of the
// chosen card.
TEST_P(CardChosen, SendsTheRequestOfTheConnectionsState) {
  signInWithCards({cardRecord("C1", "CTO", "Acme", "ann@acme.example")});
  open();
  // Counted before the choice, so that requests already made are not taken for the one under test.
  const auto before = fake.requestsTo("POST", "/ua/v1/connection/").size();
  auto person = connection("p1", "Bo", "Berg", GetParam().state);
  auto row = kestroval::ConnectionTableCell::create();
  screen->connectionAcceptPressedCell(person, *row);
  settle();
  ASSERT_TRUE(screen->shareCardsVC());
  kestroval::KTUserCard card;
  card.cardID = "C1";
  screen->shareCardSelectedWithConnection(card, person);
  EXPECT_FALSE(screen->shareCardsVC()) << "the overlay closes in every case";
  // When nothing is to be sent there is no condition to wait for, so the test gives the main
  // queue, the work queue and the main queue again time to produce a request that should not come.
  settle(0.5);
  screen->waitForQueue();
  settle(0.5);
  const auto posted = fake.requestsTo("POST", "/ua/v1/connection/");
  if (std::string(GetParam().expectedRequest).empty()) {
    EXPECT_EQ(posted.size(), before) << "nothing is sent";
  } else {
    ASSERT_TRUE(until([&] { return fake.requestsTo("POST", "/ua/v1/connection/").size() > before; }));
    const std::string body = fake.requestsTo("POST", "/ua/v1/connection/").back().body;
    EXPECT_NE(body.find("C1"), std::string::npos) << body;
    // Both sides are truth values: guide_id must be present for "outbound" and absent for
    // "accept".
    EXPECT_EQ(body.find("guide_id") != std::string::npos, std::string(GetParam().expectedRequest) == "outbound") << body;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, CardChosen,
                         ::testing::Values(CardCase{2, "accept"}, CardCase{0, "outbound"}, CardCase{4, "outbound"}, CardCase{3, ""}));

TEST_F(AttendeesTest, RequestingWhileSignedOutAsksToSignIn) {
  addAttendees(2);
  open();
  ASSERT_TRUE(screen->isReadOnlyMode());
  // The shared pointer keeps the row alive even if the screen rebuilds its cache while the press
  // is handled.
  auto person = screen->attendeeCache()[1][0];
  auto row = kestroval::ConnectionTableCell::create();
  screen->connectionRequestPressedCell(*person, *row);
  settle();
  ASSERT_TRUE(screen->requiresLoginAlert());
  EXPECT_EQ(screen->requiresLoginAlert()->title(), platform::localizedString("MUST_SIGN_IN_TO_CHECK_IN"));
  EXPECT_FALSE(screen->shareCardsVC());
}

// The screen is made by its registered name alone. The cast gives null for an unknown name as well
// as for another type, so one check covers both.
TEST_F(AttendeesTest, TheAttendeesLinkOpensTheScreen) {
  auto made = kestroval::KTScreenRegistry::sharedRegistry().makeScreen("AttendeesViewController");
  EXPECT_TRUE(std::dynamic_pointer_cast<AttendeesViewController>(made));
}

}  // namespace
