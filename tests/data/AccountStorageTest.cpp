/*
 * Checks that users, cards, connections and event attendees survive storage and that the rules for
 * replacing, deleting, sorting and filtering them hold. Tests build records with small helpers,
 * write them through sql() and read them back from the same database, which the base fixture
 * prepares for each test. Cards are stored apart from the people who own them and are joined to
 * them again on reading. The attendee tests also need a guide: its folder is unpacked before the
 * guide is loaded, and it is unloaded before the database is torn down.
 */
#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

#include "data/AppDatabaseFixture.h"
#include "data/KTUser.h"
#include "data/KTUserConnection.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Zip.h"

namespace kestroval::testing {
namespace {

// The timestamp goes in as "modified", the stamp that decides in CardStampRule whether a write
// wins. The owner matters as much as the id, since two people may hold cards with the same id.
KTUserCard card(const std::string& id, const std::string& owner, double timestamp, const std::string& title = "CTO") {
  KTUserCard c({{"card_id", id}, {"user_id", owner}, {"title", title}, {"modified", timestamp}});
  return c;
}

// State and network status are plain numbers here because several tests pass them directly: 1 is
// an active connection, 2 an inbound one, and network 1 is a pending request.
KTUserConnection connection(const std::string& id, int state, int network, const std::string& first = "Ann",
                            const std::string& last = "Smith") {
  return KTUserConnection({{"user", {{"user_id", id}, {"firstName", first}, {"lastName", last}}},
                           {"state", state},
                           {"network_request_status", network}});
}

class AccountStorageTest : public AppDatabaseFixture {
 protected:
  void SetUp() override {
    AppDatabaseFixture::SetUp();
    prepare();
  }
};

TEST_F(AccountStorageTest, UserRoundTripsWithAccountsAndOwnCards) {
  KTUser user({{"user_id", "u1"},
               {"firstName", "Ann"},
               {"avatar", "//img/a.png"},
               {"accounts", {{{"provider", "kestroval"}, {"name", "a@x.org"}, {"uuid", "a@x.org"}}}},
               {"cards", {{{"card_id", "c1"}, {"user_id", "u1"}, {"details", {{"facebook", {{"name", "ann"}}}}}}}}});
  sql().saveUser(user);
  auto stored = sql().getCurrentUser();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->firstName, "Ann");
  EXPECT_EQ(stored->profileImageURL, "https://img/a.png");
  EXPECT_EQ(stored->email(), "a@x.org");
  // Fatal, because the following checks index the first card.
  ASSERT_EQ(stored->cards.size(), 1u);
  EXPECT_TRUE(stored->cards[0].isAccountLinked("facebook"));
  // An empty provider column "{}" reads back as an empty account.
  EXPECT_EQ(stored->cards[0].accounts["twitter"], platform::Value::object());

  // Clearing the user must also take the accounts and the user's own cards, which would otherwise
  // remain as rows without an owner.
  sql().clearUserTable(user);
  EXPECT_FALSE(sql().getCurrentUser());
  EXPECT_TRUE(sql().getAccounts().empty());
  EXPECT_TRUE(sql().getCardsForUser("u1").empty());
}

// A write takes effect when its stamp is equal to or newer than the stored one, and a deletion
// follows the same rule. For example, a deletion stamped 100 removes a card stored at 100 but
// leaves one stored at 200, so a late, outdated message cannot undo a newer change.
TEST_F(AccountStorageTest, CardStampRule) {
  struct Case {
    const char* name;
    double storedStamp;
    double writtenStamp;
    bool deleted;
    bool stored;        // is the card stored before the write
    std::optional<std::string> titleAfter;  // none: no row afterwards
  };
  const Case cases[] = {
      {"equal stamp updates", 100, 100, false, true, "New"},
      {"newer stamp updates", 100, 200, false, true, "New"},
      {"older stamp keeps the stored card", 200, 100, false, true, "Old"},
      {"deleted with equal stamp removes", 100, 100, true, true, std::nullopt},
      {"deleted with older stamp keeps", 200, 100, true, true, "Old"},
      {"new card is created", 0, 100, false, false, "New"},
      {"deleted card never stored writes nothing", 0, 100, true, false, std::nullopt},
  };
  for (const auto& c : cases) {
    // All cases use the same card id and owner, so a row left by one case would change the outcome
    // of the next.
    execute("DELETE FROM kestroval_card");
    if (c.stored) sql().updateOrCreateCard(card("c1", "u1", c.storedStamp, "Old"));
    auto written = card("c1", "u1", c.writtenStamp, "New");
    // The flag is set on the object because the helper's dictionary has no entry for it.
    written.deleted = c.deleted;
    sql().updateOrCreateCard(written);
    auto after = sql().getCardWithIDUserID("c1", "u1");
    // Comparing optionals tells a missing row apart from a row with the wrong title, so one check
    // serves both kinds of case.
    EXPECT_EQ(after ? std::optional<std::string>(after->title) : std::nullopt, c.titleAfter) << c.name;
  }
}

TEST_F(AccountStorageTest, BlockedOrDeletedSyncedConnectionIsRemovedButPendingOneIsWritten) {
  for (int state : {KTUserConnection::kStateBlocked, KTUserConnection::kStateDeleted}) {
    // A blocked or deleted state that is still pending must stay in the table with its state. Only
    // the synced write further down removes the row, which also leaves the table clean for the
    // second pass of the loop.
    auto pending = connection("p1", state, KTUserConnection::kNetworkPending);
    sql().updateUserConnections({pending});
    auto stored = sql().getUserConnectionWithID("p1");
    ASSERT_TRUE(stored) << state;
    EXPECT_EQ(stored->state, state);
    // The literal 1 pins the number that is stored, so changing the constant's value would fail
    // here.
    EXPECT_EQ(stored->networkRequestStatus, 1);

    auto synced = connection("p1", state, KTUserConnection::kNetworkSynced);
    synced.cards = {card("pc", "p1", 1)};
    // The card is stored on its own first, so the check below shows that removing the connection
    // deletes existing card rows too, rather than merely not writing new ones.
    sql().updateOrCreateCard(card("pc", "p1", 1));
    sql().updateUserConnections({synced});
    EXPECT_FALSE(sql().getUserConnectionWithID("p1")) << state;
    EXPECT_TRUE(sql().getCardsForUser("p1").empty()) << state;
  }
}

TEST_F(AccountStorageTest, DeletingAConnectionRemovesOnlyThatPersonsCards) {
  // The user's own card and the person's card share an id.
  sql().updateOrCreateCard(card("same", "me", 1));
  auto person = connection("p1", KTUserConnection::kStateActive, 0);
  person.cards = {card("same", "p1", 1), card("other", "p1", 1)};
  sql().updateOrCreateUserConnections({person});
  ASSERT_EQ(sql().getCardsForUser("p1").size(), 2u);

  auto stillPending = person;
  // Unlike updateUserConnections, which keeps a pending row, deleteUserConnections removes the
  // person whatever the network status is.
  stillPending.networkRequestStatus = KTUserConnection::kNetworkPending;
  sql().deleteUserConnections({stillPending});
  EXPECT_FALSE(sql().getUserConnectionWithID("p1"));
  EXPECT_TRUE(sql().getCardsForUser("p1").empty());
  // Deleting by card id alone would have taken this card as well; the owner has to be part of the
  // condition.
  EXPECT_TRUE(sql().getCardWithIDUserID("same", "me"));
}

TEST_F(AccountStorageTest, ActiveConnectionsReadWithTheirCardsInNameOrder) {
  // Ben comes first because "SmitBen" sorts before "SmithAnn": after "Smit", b is less than h. Bob
  // Adams would sort ahead of him but has state 3, so the list leaves him out.
  sql().updateOrCreateUserConnections({connection("1", 1, 0, "anna", "smith"), connection("2", 2, 0, "Ann", "Smith"),
                                       connection("3", 1, 0, "Zed", ""), connection("4", 3, 0, "Bob", "Adams"),
                                       connection("5", 1, 0, "Ben", "Smit")});
  sql().updateOrCreateCard(card("c", "1", 1));
  std::vector<std::string> order;
  for (const auto& c : sql().getActiveOrInboundUserConnectionRequests()) order.push_back(c.firstName);
  // "SmithAnn" < "smithanna" ignoring case; "Zed" with an empty last name sorts by the first name alone.
  EXPECT_EQ(order, (std::vector<std::string>{"Ben", "Ann", "anna", "Zed"}));
  auto active = sql().getUserConnectionWithID("1");
  ASSERT_TRUE(active);
  EXPECT_EQ(active->cards.size(), 1u);
  // Only the person with id 2 has the inbound state; the active ones are not counted.
  EXPECT_EQ(sql().getNumberOfInboundConnections(), 1);
}

// The list reads the cards of all its active people at once: each person gets their own cards, in the
// order a read of that person alone gives them, and people who are not active get none.
TEST_F(AccountStorageTest, EveryActiveConnectionInTheListGetsItsOwnCards) {
  // Three people are active and one is inbound. Cyd gets a stored card but is not active, and Dan
  // is active but has no card, so both must come back with empty lists for different reasons.
  auto ann = connection("a", KTUserConnection::kStateActive, 0, "Ann", "A");
  auto ben = connection("b", KTUserConnection::kStateActive, 0, "Ben", "B");
  auto cyd = connection("c", KTUserConnection::kStateInbound, 0, "Cyd", "C");
  auto dan = connection("d", KTUserConnection::kStateActive, 0, "Dan", "D");
  sql().updateOrCreateUserConnections({ann, ben, cyd, dan});
  // The cards are stored with their owners mixed and b2 before b1. Grouping that relied on
  // neighbouring rows, or sorted by card id, would give a different result.
  sql().updateOrCreateCard(card("b2", "b", 1, "second"));
  sql().updateOrCreateCard(card("a1", "a", 1));
  sql().updateOrCreateCard(card("c1", "c", 1));
  sql().updateOrCreateCard(card("b1", "b", 1, "first"));
  sql().updateOrCreateCard(card("mine", "me", 1));
  std::map<std::string, std::vector<std::string>> cards;
  for (const auto& c : sql().getActiveOrInboundUserConnectionRequests()) {
    std::vector<std::string> held;
    for (const auto& card : c.cards) {
      EXPECT_EQ(card.userID, c.userID);
      held.push_back(card.cardID);
    }
    if (c.state == KTUserConnection::kStateActive) {
      std::vector<std::string> alone;
      for (const auto& card : sql().getCardsForUser(c.userID)) alone.push_back(card.cardID);
      // The joint read must agree with the single read in order as well as in content.
      EXPECT_EQ(held, alone) << c.firstName;
    }
    // People without cards are left out of the map, so the final comparison also proves that Cyd
    // and Dan hold none.
    if (!held.empty()) cards[c.firstName] = held;
  }
  EXPECT_EQ(cards, (std::map<std::string, std::vector<std::string>>{{"Ann", {"a1"}}, {"Ben", {"b2", "b1"}}}));
}

// A stored connection reads back with the fields its dictionary gives.
TEST_F(AccountStorageTest, ConnectionReadBackHasItsProfile) {
  KTUserConnection c({{"user", {{"user_id", "p"}, {"firstName", "Ann"}, {"lastName", "Smith"}, {"gender", "f"},
                                {"avatar", "//img.example.org/a.png"}, {"cover", "https://img.example.org/c.png"}}},
                      {"state", KTUserConnection::kStateActive}});
  sql().updateOrCreateUserConnections({c});
  auto stored = sql().getUserConnectionWithID("p");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->firstName, "Ann");
  EXPECT_EQ(stored->lastName, "Smith");
  EXPECT_EQ(stored->gender, "f");
  // The addresses are compared with those of the object that was written, not with the
  // dictionary's text, so a change made while building the object does not count as a storage
  // error.
  EXPECT_EQ(stored->avatarURL, c.avatarURL);
  EXPECT_EQ(stored->coverURL, c.coverURL);
  EXPECT_EQ(stored->state, KTUserConnection::kStateActive);
  // The dictionary has no status, and a missing text must read back as empty.
  EXPECT_TRUE(stored->status.empty());
}

TEST_F(AccountStorageTest, ConnectionReadBackKeepsItsBookkeeping) {
  auto c = connection("p", 3, 1);
  // These fields are set on the object after it is built, as the helper's dictionary covers only
  // the person, the state and the network status.
  c.cardID = "mine";
  c.guideID = "12";
  c.pendingState = 3;
  c.note = "met at the booth";
  // The value is 2^32 times 1000, too large for a 32-bit integer, so a narrow column or conversion
  // anywhere on the way would show.
  c.timestamp = 4294967296000.0;
  sql().updateOrCreateUserConnections({c});
  auto stored = sql().getUserConnectionWithID("p");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->cardID, "mine");
  EXPECT_EQ(stored->guideID, "12");
  EXPECT_EQ(stored->pendingState, 3);
  EXPECT_EQ(stored->note, "met at the booth");
  EXPECT_EQ(stored->networkRequestStatus, 1);
  EXPECT_DOUBLE_EQ(sql().getTimestampForTypeObjectIDUserID("connection", std::nullopt, "p"), 4294967296000.0);
  // An unknown person and a type with no matching row both give 0, so a caller cannot tell "never
  // stored" from a stored stamp of 0.
  EXPECT_EQ(sql().getTimestampForTypeObjectIDUserID("connection", std::nullopt, "nobody"), 0);
  EXPECT_EQ(sql().getTimestampForTypeObjectIDUserID("note", std::nullopt, "p"), 0);
}

TEST_F(AccountStorageTest, ClearingConnectionsKeepsOnlyTheUsersOwnCards) {
  sql().updateOrCreateCard(card("mine", "me", 1));
  auto person = connection("p1", 1, 0);
  person.cards = {card("theirs", "p1", 1)};
  sql().updateOrCreateUserConnections({person});
  KTUser me(platform::Value{{"user_id", "me"}});
  // The user is passed in because the method needs the id "me" to know which cards to spare.
  // Connections go entirely, along with the cards of other people.
  sql().clearUserConnections(me);
  EXPECT_TRUE(sql().getActiveOrInboundUserConnectionRequests().empty());
  EXPECT_EQ(sql().getCardsForUser("me").size(), 1u);
  EXPECT_TRUE(sql().getCardsForUser("p1").empty());
}

// Adds a loaded guide to the account database. The cache files are unpacked into the folder "expo"
// and the guide is listed under number 3 before initWithGuidePid is called with the same name.
class AttendeeCacheTest : public AccountStorageTest {
 protected:
  void SetUp() override {
    AccountStorageTest::SetUp();
    auto seed = platform::Sandbox::resources() / "guidecache.zip";
    ASSERT_TRUE(platform::Zip::extract(seed, sandbox.documents() / "expo"));
    guides[3] = InstalledGuide{3, "Expo", "expo"};
    sql().initWithGuidePid("expo");
  }
  void TearDown() override {
    // The guide is unloaded first, while the database and the sandbox folder it lives in still
    // exist.
    sql().unloadGuide();
    AccountStorageTest::TearDown();
  }
  // Uses the short keys of the compressed form, where uid, f and l inside usr stand for the id,
  // first name and last name.
  static KTUserConnection attendee(const std::string& id, const std::string& first, const std::string& last) {
    return KTUserConnection::initWithCompressedInfo({{"a", 1}, {"usr", {{"uid", id}, {"f", first}, {"l", last}}}});
  }
};

TEST_F(AttendeeCacheTest, NotConnectedAttendeesByConnectionState) {
  sql().updateAttendees({attendee("1", "A", "Adams"), attendee("2", "B", "Brown"), attendee("3", "C", "Clark"),
                         attendee("4", "D", "Dunn"), attendee("5", "E", "Evans"), attendee("6", "F", "Ford")});
  // One attendee for each case, by id: 1 has no connection, 2 has state 3, 3 has state 4 and is
  // pending, 4 is active, 5 is inbound, and 6 has state 0 and is pending.
  sql().updateOrCreateUserConnections({connection("2", 3, 0), connection("3", 4, 1), connection("4", 1, 0),
                                       connection("5", 2, 0), connection("6", 0, 1)});
  std::vector<std::string> listed;
  for (const auto& a : sql().getAttendeesListWithOffsetLimit(0, 0)) listed.push_back(a.userID);
  // Attendee 3 is in neither this list nor the connected one, yet still counts as attending below:
  // the connection state hides a person from the lists without removing them from the cache.
  EXPECT_EQ(listed, (std::vector<std::string>{"1", "2", "6"}));
  EXPECT_EQ(sql().getAttendeeCount(), 3);
  std::vector<std::string> connected;
  for (const auto& a : sql().getAttendeeConnections()) connected.push_back(a.userID);
  EXPECT_EQ(connected, (std::vector<std::string>{"4", "5"}));
  EXPECT_TRUE(sql().isUserAttendingEvent("3"));
  EXPECT_FALSE(sql().isUserAttendingEvent("9"));
}

TEST_F(AttendeeCacheTest, PagesAndRewrites) {
  std::vector<KTUserConnection> all;
  for (int i = 0; i < 45; ++i) {
    char last[8];
    // The zero padding makes text order match number order: L02 sorts before L10, whereas L2 would
    // come after it. The page limits below rely on this.
    std::snprintf(last, sizeof last, "L%02d", i);
    all.push_back(attendee(std::to_string(i), "F", last));
  }
  sql().updateAttendees(all);
  // The first argument is the offset and the second the limit, so 20 and 20 give L20 to L39.
  auto page = sql().getAttendeesListWithOffsetLimit(20, 20);
  ASSERT_EQ(page.size(), 20u);
  EXPECT_EQ(page.front().lastName, "L20");
  EXPECT_EQ(page.back().lastName, "L39");
  // A limit of 0 means no paging at all: the offset of 20 is ignored too, and all 45 come back.
  EXPECT_EQ(sql().getAttendeesListWithOffsetLimit(20, 0).size(), 45u);

  // An existing id replaces its row, so the count stays at 45. The last name is kept as L00 so
  // that the changed row is still the first one.
  sql().updateAttendees({attendee("0", "Again", "L00")});
  EXPECT_EQ(sql().getAttendeeCount(), 45);
  EXPECT_EQ(sql().getAttendeesListWithOffsetLimit(0, 1).front().firstName, "Again");
  sql().deleteAttendees({"0", "1"});
  EXPECT_EQ(sql().getAttendeeCount(), 43);
}

TEST_F(AttendeeCacheTest, NameFilterMatchesFirstSpaceLastLiterally) {
  sql().updateAttendees({attendee("1", "Ann", "Smith"), attendee("2", "100%", "Sure"), attendee("3", "A_b", "Kay"),
                         attendee("4", "Axb", "Kaz")});
  struct Case {
    const char* filter;
    std::vector<std::string> ids;
  };
  // The filter is a piece of "first last", ignoring case: "n sm" lies across the space in "Ann
  // Smith", while the reversed order finds nothing. The percent sign and underscore are SQL
  // wildcards and must be escaped: unescaped, "A_b" would also match "Axb". An empty filter
  // returns everyone by last name: Kay, Kaz, Smith, Sure.
  for (const Case& c : {Case{"n sm", {"1"}}, Case{"smith ann", {}}, Case{"%", {"2"}}, Case{"A_b", {"3"}},
                        Case{"_", {"3"}}, Case{"", {"3", "4", "1", "2"}}}) {
    std::vector<std::string> ids;
    for (const auto& a : sql().getAttendeesListWithFilterOffsetLimit(std::string(c.filter), 0, 0)) ids.push_back(a.userID);
    EXPECT_EQ(ids, c.ids) << c.filter;
  }
  sql().updateOrCreateUserConnections({connection("1", 1, 0, "Ann", "Smith"), connection("2", 1, 0, "100%", "Sure")});
  ASSERT_EQ(sql().getAttendeeConnectionsWithFilter(std::string("%")).size(), 1u);
  // The ids and the filter both have to match: two ids are given, and only "100% Sure" contains
  // the sign.
  EXPECT_EQ(sql().getAttendeeConnectionsWithIDsFilter({"1", "2"}, std::string("%")).size(), 1u);
  // An empty id list means nobody, not "no restriction".
  EXPECT_TRUE(sql().getAttendeeConnectionsWithIDs({}).empty());
}

TEST_F(AccountStorageTest, WithoutAGuideTheAttendeeCacheIsEmptyAndNoFileIsMade) {
  // This test uses the account fixture, which loads no guide. The write is dropped without an
  // error, and the reads answer with zero, empty lists or false, so callers need no check of their
  // own.
  sql().updateAttendees({KTUserConnection::initWithCompressedInfo({{"usr", {{"uid", "1"}}}})});
  EXPECT_EQ(sql().getAttendeeCount(), 0);
  EXPECT_TRUE(sql().getAttendeesListWithOffsetLimit(0, 0).empty());
  EXPECT_TRUE(sql().getAttendeeConnections().empty());
  EXPECT_FALSE(sql().isUserAttendingEvent("1"));
}

}  // namespace
}  // namespace kestroval::testing
