// The connections list: sections by the first character of the last name, the index and its jumps, the
// badge, accepting through the card overlay, denying and deleting.
#include <nlohmann/json.hpp>

#include "people/CardsFixture.h"
#include "app/screens/ModalNavigationViewController.h"
#include "people/cards/ShareCardsViewController.h"
#include "people/connections/ConnectionProfileViewController.h"
#include "people/connections/ConnectionSections.h"
#include "people/connections/ConnectionsListViewController.h"
#include "people/connections/ConnectionNameMatch.h"
#include "platform/kit/SearchDisplayController.h"
#include "platform/kit/NavigationController.h"
#include "ui/KTBadge.h"
#include "ui/KTTutorialManager.h"
#include "people/cards/EditCardViewController.h"
#include "platform/kit/IntroPanelView.h"

namespace {

using kestroval::ConnectionSections;
using kestroval::ConnectionsListViewController;
using kestroval::KTUserConnection;

// Returned by value, so a test can store it as it is or move it into a shared object for the
// sections. In this file state 1 is an active connection and 2 an incoming request.
KTUserConnection named(const std::string& id, const std::string& first, const std::string& last, int state) {
  KTUserConnection c;
  c.userID = id;
  c.firstName = first;
  c.lastName = last;
  c.state = state;
  return c;
}

struct KeyCase {
  std::string lastName;
  std::string key;
};

class SectionKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SectionKeys, AreTheFirstWholeCharacterWithItsCase) {
  // The first name is the same in every case, so a key taken from it by mistake could match only
  // by chance.
  EXPECT_EQ(ConnectionSections::keyForConnection(named("x", "X", GetParam().lastName, 1)), GetParam().key);
}

// A key can be several bytes long: in e\xCC\x81tienne the two bytes after the e belong to it, and
// cutting after the first byte would break it. Case is kept, so adams and Adler get different
// keys, and an empty last name goes under #. Some literals are split in two because a hex escape
// swallows every hex digit after it: without the gap, the b and e of berg would become part of the
// escape.
INSTANTIATE_TEST_SUITE_P(Table, SectionKeys,
                         ::testing::Values(KeyCase{"Åberg", "Å"}, KeyCase{"Øye", "Ø"}, KeyCase{"Ünal", "Ü"}, KeyCase{"李", "李"},
                                           KeyCase{"", "#"}, KeyCase{"adams", "a"}, KeyCase{"Adler", "A"},
                                           KeyCase{"e\xCC\x81tienne", "e\xCC\x81"}, KeyCase{"Z", "Z"},
                                           KeyCase{"\r\nx", "\r\n"}, KeyCase{"o\xCC\x88", "o\xCC\x88"},
                                           KeyCase{"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD!", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"},
                                           KeyCase{"Петров", "П"}, KeyCase{"Ø", "Ø"}, KeyCase{"A\xCC\x8A" "berg", "A\xCC\x8A"},
                                           KeyCase{"\xC3\x96\xCC\x88x", "\xC3\x96\xCC\x88"},
                                           KeyCase{"\xE0\xA4\x95\xE0\xA4\xBF\xE0\xA4\xB8", "\xE0\xA4\x95\xE0\xA4\xBF"},
                                           KeyCase{"\xE1\x84\x80\xE1\x85\xA1x", "\xE1\x84\x80\xE1\x85\xA1"},
                                           KeyCase{"\xF0\x9F\x87\xB8\xF0\x9F\x87\xAAx", "\xF0\x9F\x87\xB8\xF0\x9F\x87\xAA"},
                                           KeyCase{"\xC3\x85\n", "\xC3\x85"}, KeyCase{"\xFF" "abc", "\xEF\xBF\xBD"}));

TEST(ConnectionSectionsTest, IndexLettersJumpToTheFirstKeyNotBeforeThem) {
  ConnectionSections sections;
  for (const auto& [id, last] : std::vector<std::pair<std::string, std::string>>{{"1", "Adams"}, {"2", "Dunn"}, {"3", "Park"}}) {
    sections.add(std::make_shared<KTUserConnection>(named(id, "F", last, 1)));
  }
  // Sections count from 0. No key is M, so the next one, P at 2, is taken; D exists and is found
  // at 1.
  EXPECT_EQ(sections.sectionForKey("M"), 2);
  EXPECT_EQ(sections.sectionForKey("D"), 1);
  EXPECT_EQ(sections.sectionForKey("Z"), 3) << "past every key: the table clamps it";
  // The result tells whether the ID was there, so removing it a second time gives false. The
  // section of D goes with its only row, and those behind it move up by one: P is now at 1.
  EXPECT_TRUE(sections.remove("2"));
  EXPECT_EQ(sections.sections.size(), 2u) << "the emptied section went";
  EXPECT_FALSE(sections.remove("2"));
}

TEST(ConnectionSectionsTest, AKeyComingBackJoinsItsFirstSection) {
  ConnectionSections sections;
  // The names are mixed on purpose: Alder comes after Dunn and must join the A section already
  // there instead of opening a second one.
  for (const auto& [id, last] : std::vector<std::pair<std::string, std::string>>{
           {"1", "Adams"}, {"2", "Abbot"}, {"3", "Dunn"}, {"4", "Alder"}, {"5", "Dale"}, {"6", "adams"}}) {
    sections.add(std::make_shared<KTUserConnection>(named(id, "F", last, 1)));
  }
  ASSERT_EQ(sections.sections.size(), 3u);
  std::vector<std::pair<std::string, std::vector<std::string>>> shown;
  // Reduces the sections to keys and IDs, so that a single comparison covers both. The rows keep
  // the order in which they were added: Abbot stays behind Adams, so whoever wants them sorted has
  // to sort before adding.
  for (const auto& [key, rows] : sections.sections) {
    shown.push_back({key, {}});
    for (const auto& row : rows) shown.back().second.push_back(row->userID);
  }
  EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::vector<std::string>>>{
                       {"A", {"1", "2", "4"}}, {"D", {"3", "5"}}, {"a", {"6"}}}));
}

// Drives the real list against a local store and a fake service. The tests sign in and store their
// people before they open the list, so that it finds them when it loads.
class ConnectionsListTest : public peopletest::CardsFixture {
 protected:
  void store(const std::vector<KTUserConnection>& people) {
    // A failed ASSERT leaves only this function, not the test that called it; the test would run
    // on without its people.
    ASSERT_TRUE(kestroval::SQLManager::sharedSQLManager().updateOrCreateUserConnections(people));
    // The service knows them too, so that answers about them succeed.
    fake.updateState([&](platform::Value& state) {
      for (const auto& p : people) {
        // Every state other than 1 is told to the service as inbound, so only 1 and 2 are the same
        // on both sides.
        state["connections"][p.userID] = {{"record", {{"user", {{"user_id", p.userID}, {"firstName", p.firstName}, {"lastName", p.lastName}}},
                                                       {"state", p.state == 1 ? "active" : "inbound"}}},
                                          {"stamp", 1}};
      }
    });
  }
  std::shared_ptr<ConnectionsListViewController> openList() {
    auto list = ConnectionsListViewController::create();
    kestroval::KTAppManager::sharedManager().showUserViewController(
        kestroval::ModalNavigationViewController::createWithRootViewController(list));
    settle();
    return list;
  }
};

TEST_F(ConnectionsListTest, GroupsTheTabsAndCountsTheRequests) {
  signInWithCards({cardRecord("C1", "CTO", "Acme", "ann@acme.example")});
  store({named("p1", "Amara", "Okafor", 1), named("p2", "Bo", "Olsen", 1), named("p3", "Cy", "adams", 1),
         named("p4", "Di", "Moreau", 2), named("p5", "Ed", "Raman", 2)});
  auto list = openList();
  const auto& current = list->currentConnections().sections;
  // Stored third, adams still comes first: the sections follow the alphabet without regard to
  // case, although the key keeps its small letter. The two names in O share one section.
  ASSERT_EQ(current.size(), 2u);
  EXPECT_EQ(current[0].first, "a");
  EXPECT_EQ(current[1].first, "O");
  EXPECT_EQ(current[1].second.size(), 2u);
  EXPECT_EQ(list->pendingConnections().rowCount(), 2u);
  EXPECT_FALSE(list->badge()->isHidden());
  EXPECT_EQ(list->badge()->badgeValue(), 2);
  EXPECT_TRUE(list->sectionIndexTitlesForTableView(*list->currentTable()).empty()) << "fewer than six sections";
}

TEST_F(ConnectionsListTest, SixSectionsBringTheIndex) {
  signInWithCards({});
  std::vector<KTUserConnection> people;
  for (const char* last : {"Adams", "Berg", "Cole", "Dunn", "Eng", "Fox"}) people.push_back(named(std::string("id-") + last, "X", last, 1));
  store(people);
  auto list = openList();
  // The index lists 26 entries, not the six keys, so a reader can tap a letter that has no
  // section.
  EXPECT_EQ(list->sectionIndexTitlesForTableView(*list->currentTable()).size(), 26u);
  EXPECT_TRUE(list->sectionIndexTitlesForTableView(*list->incomingTable()).empty());
  // The sections alone would answer 6 here, one past the end. The list has to bring that back to
  // 5, the last section the table has.
  EXPECT_EQ(list->sectionForSectionIndexTitle("Z"), 5);
}

TEST_F(ConnectionsListTest, WithNoConnectionsBothTabsSayWhy) {
  signInWithCards({});
  auto list = openList();
  // Both tables are empty, so each tab must show its own notice, and a count of zero hides the
  // badge instead of showing a 0.
  EXPECT_DOUBLE_EQ(list->noCurrentView()->alpha(), 1);
  EXPECT_DOUBLE_EQ(list->noPendingView()->alpha(), 1);
  EXPECT_TRUE(list->badge()->isHidden());
}

TEST_F(ConnectionsListTest, DenyingTheLastRequestOfASectionRemovesItAndLowersTheBadge) {
  signInWithCards({});
  store({named("p4", "Di", "Moreau", 2), named("p5", "Ed", "Raman", 2)});
  auto list = openList();
  ASSERT_EQ(list->pendingConnections().sections.size(), 2u);
  // Holds on to the connection itself, because the list drops it from its sections while the test
  // is still using it.
  auto connection = list->pendingConnections().sections[0].second[0];
  auto row = kestroval::ConnectionTableCell::create();
  list->connectionDenyPressedCell(*connection, *row);
  // The row does not have to be gone when the call returns, so the test waits for it. The settling
  // afterwards lets the badge and the table catch up before they are checked.
  ASSERT_TRUE(until([&] { return list->pendingConnections().sections.size() == 1; }));
  settle();
  EXPECT_EQ(list->badge()->badgeValue(), 1);
  EXPECT_EQ(list->incomingTable()->numberOfSections(), 1);
}

TEST_F(ConnectionsListTest, AcceptingGoesThroughTheCardOverlay) {
  signInWithCards({cardRecord("C1", "CTO", "Acme", "ann@acme.example")});
  store({named("p4", "Di", "Moreau", 2)});
  auto list = openList();
  auto connection = list->pendingConnections().sections[0].second[0];
  auto row = kestroval::ConnectionTableCell::create();
  list->connectionAcceptPressedCell(*connection, *row);
  settle();
  auto overlay = list->shareCardsVC();
  ASSERT_TRUE(overlay);
  // The overlay hangs on the window and not inside the list's own view.
  EXPECT_EQ(overlay->view()->superview(), window);
  // The card is chosen before the share button is pressed, because the request must carry the
  // chosen card; its ID is looked for in the body below.
  overlay->tableViewDidSelectRowAtIndexPath(*overlay->cardsTableView(), {0, 0});
  press(*overlay->shareButton());
  settle(0.3);
  EXPECT_FALSE(list->shareCardsVC()) << "the overlay went";
  ASSERT_TRUE(until([&] { return !fake.requestsTo("POST", "/ua/v1/connection/").empty(); }));
  EXPECT_NE(fake.requestsTo("POST", "/ua/v1/connection/").back().body.find("C1"), std::string::npos);
  // Accepting moves the person from one tab to the other, so both counts are checked: a copy left
  // among the requests would fail the next line.
  ASSERT_TRUE(until([&] { return list->currentConnections().rowCount() == 1; }));
  EXPECT_EQ(list->pendingConnections().rowCount(), 0u);
}

TEST_F(ConnectionsListTest, CreatingACardFirstBringsTheOverlayBackForTheSameRequest) {
  // Signed in without any card, the user has nothing to share and must first make one from the
  // overlay.
  signInWithCards({});
  store({named("p4", "Di", "Moreau", 2)});
  auto list = openList();
  auto connection = list->pendingConnections().sections[0].second[0];
  auto row = kestroval::ConnectionTableCell::create();
  list->connectionAcceptPressedCell(*connection, *row);
  settle(1);
  // A tutorial may be open at this point. It is skipped if there is one, so that the presses below
  // reach the overlay.
  if (auto tutorial = kestroval::KTTutorialManager::sharedManager().currentTutorial()) tutorial->skip();
  settle(1);
  ASSERT_TRUE(list->shareCardsVC());
  press(*list->shareCardsVC()->addCardButton());
  settle(1);
  auto editor = top<kestroval::EditCardViewController>();
  ASSERT_TRUE(editor);
  // The overlay makes way for the editor, so the list has to remember by itself which request was
  // being accepted.
  EXPECT_FALSE(list->shareCardsVC());
  replaceText(*editor->titleField(), "Speaker");
  replaceText(*editor->emailField(), "ann@example.com");
  editor->saveCard();
  settle(1);
  ASSERT_TRUE(list->shareCardsVC()) << "back for the same request";
  // The person must still be p4, and the card just saved must already be among those offered.
  EXPECT_EQ(list->shareCardsVC()->conn()->userID, "p4");
  EXPECT_EQ(list->shareCardsVC()->cardArray().size(), 1u);
}

TEST_F(ConnectionsListTest, DeletingFromTheProfilePopsItAndDropsTheConnection) {
  signInWithCards({});
  store({named("p1", "Amara", "Okafor", 1)});
  auto list = openList();
  list->tableViewDidSelectRowAtIndexPath(*list->currentTable(), {0, 0});
  settle();
  auto profile = top<kestroval::ConnectionProfileViewController>();
  ASSERT_TRUE(profile);
  // Calls the list as the profile's delegate would be called, leaving out the confirmation, which
  // the profile's own tests cover.
  list->deleteConnection(*profile->userConnection());
  settle();
  // The profile must be gone after settling, whereas the removal of the row is waited for
  // separately below.
  EXPECT_EQ(top<ConnectionsListViewController>(), list);
  ASSERT_TRUE(until([&] { return list->currentConnections().rowCount() == 0; }));
}

TEST_F(ConnectionsListTest, SearchFindsNamesWithoutCaseOrAccentsInBothTabs) {
  signInWithCards({});
  // Each tab holds one name that matches ozil, the first of them only once its accent is ignored.
  // Olsen matches neither way and shows that the hits are filtered.
  store({named("p1", "Mesut", "Özil", 1), named("p2", "Bo", "Olsen", 1), named("p4", "Di", "Ozilaga", 2)});
  auto list = openList();
  auto& search = *list->searchController();
  list->searchDisplayControllerWillBeginSearch(search);
  // False means that the table is not to reload yet, as the hits come later. The search is waited
  // for first, then the main queue, which hands the hits to the list.
  EXPECT_FALSE(list->searchDisplayControllerShouldReloadTableForSearchString(search, "ozil"));
  list->waitForSearches();
  settle();
  ASSERT_TRUE(list->activeSearchResults());
  ASSERT_EQ(list->activeSearchResults()->size(), 1u);
  EXPECT_EQ((*list->activeSearchResults())[0]->userID, "p1");
  ASSERT_EQ(list->incomingSearchResults()->size(), 1u);
  auto results = list->searchController()->searchResultsTableView();
  ASSERT_EQ(list->numberOfSectionsInTableView(*results), 2) << "incoming hits first, then current";
  // Empty text starts no search, so the answer is true, and the hits must be gone without any
  // waiting.
  EXPECT_TRUE(list->searchDisplayControllerShouldReloadTableForSearchString(search, ""));
  EXPECT_FALSE(list->activeSearchResults()) << "clearing the text clears the hits at once";
  EXPECT_EQ(list->numberOfSectionsInTableView(*results), 0);
}

TEST_F(ConnectionsListTest, ASearchFinishingAfterTheTextWasClearedShowsNothing) {
  signInWithCards({});
  store({named("p1", "Amara", "Okafor", 1)});
  auto list = openList();
  auto& search = *list->searchController();
  list->searchDisplayControllerWillBeginSearch(search);
  list->searchDisplayControllerShouldReloadTableForSearchString(search, "Oka");
  list->waitForSearches();  // read; its hits wait on the main queue
  // The order is the point of the test. The first search has finished but its hits are not
  // delivered yet; the text is cleared in between, and only the settling below lets them arrive.
  // The list must then notice that they belong to an older text.
  list->searchDisplayControllerShouldReloadTableForSearchString(search, "");
  settle();
  EXPECT_FALSE(list->activeSearchResults()) << "the older search's hits do not come back over the cleared text";
}

TEST(ConnectionNameMatchTest, IgnoresCaseAndAccentsButNotLetters) {
  EXPECT_TRUE(kestroval::nameContainsIgnoringCaseAndAccents("Mesut Özil", "ozil"));
  EXPECT_TRUE(kestroval::nameContainsIgnoringCaseAndAccents("ÉTIENNE Roux", "etienne"));
  // Ö is an O with a mark that can be taken off, but Ø is a letter of its own in Unicode and does
  // not break down into an O, so it must not match.
  EXPECT_FALSE(kestroval::nameContainsIgnoringCaseAndAccents("Øye", "oye"));
  // The match may lie in the middle of the name, and a script without upper and lower case must
  // work as well.
  EXPECT_TRUE(kestroval::nameContainsIgnoringCaseAndAccents("李小龙", "小"));
}

}  // namespace
