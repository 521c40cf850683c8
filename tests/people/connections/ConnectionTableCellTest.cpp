// The row of a person: what it shows for each connection state and request status, its subtitle from the
// cards, room for a section index, and following the announcements about its person.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

#include <nlohmann/json.hpp>

#include "data/KTUser.h"
#include "people/connections/ConnectionTableCell.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/Button.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "service/KTUserSessionManager.h"
#include "support/ScreenFixture.h"

namespace {

using kestroval::ConnectionTableCell;
using kestroval::KTUserCard;
using kestroval::KTUserConnection;

// Without a status there is no request under way, and without cards there is no subtitle; tests
// add cards where they need one. The object is shared because the row goes on using the very one
// it is given.
std::shared_ptr<KTUserConnection> somebody(const std::string& id, int state, int status = 0) {
  auto connection = std::make_shared<KTUserConnection>();
  connection->userID = id;
  connection->firstName = "Bo";
  connection->lastName = "Ek";
  connection->state = state;
  connection->networkRequestStatus = status;
  return connection;
}

// What a row shows: A accept and deny, R request, X dismiss, > arrow, Y the YOU label.
std::string shown(ConnectionTableCell& row) {
  // The letters are added in a fixed order, so a plain string comparison checks all the controls
  // at once, and an empty string means that none of them shows.
  std::string parts;
  // Accept and deny count only as a pair. If just one of them were visible, the A would be missing
  // and the comparison would fail.
  if (!row.acceptButton()->isHidden() && !row.denyButton()->isHidden()) parts += "A";
  if (!row.requestButton()->isHidden()) parts += "R";
  if (!row.dismissButton()->isHidden()) parts += "X";
  if (!row.cellArrow()->isHidden()) parts += ">";
  if (!row.currentUserLabel()->isHidden()) parts += "Y";
  return parts;
}

// Signs in a user called "me", against whom a row can recognise its own person. The row is a
// member, so it is created before the constructor's body sets that user: whose row it is has to be
// settled when the connection is set, not at creation.
class ConnectionRowTest : public support::ScreenFixture {
 protected:
  ConnectionRowTest() {
    kestroval::KTUser me;
    me.userID = "me";
    kestroval::KTUserSessionManager::sharedManager().setCurrentUser(me);
  }
  std::shared_ptr<ConnectionTableCell> row = ConnectionTableCell::create();
};

// One line of the table below. The status is 0 for none, 1 for a request in progress and 2 for a
// failed one; parts is written in the letters of shown().
struct StateCase {
  const char* name;
  std::string userID;
  int state;
  int status;
  bool readOnly;
  std::string parts;
  std::string statusText;  // localisation key, "" for none
};

class ConnectionRowStates : public ConnectionRowTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(ConnectionRowStates, ShowTheButtonsAndTextsThatFit) {
  const auto& c = GetParam();
  // The mode is set before the connection, so the row already knows it when it chooses its
  // buttons.
  row->setIsReadOnlyMode(c.readOnly);
  auto connection = somebody(c.userID, c.state, c.status);
  // The card gives the row a subtitle, so a hidden subtitle below can only come from the request
  // status.
  connection->cards.push_back(KTUserCard(platform::Value{{"title", "CTO"}, {"company", "Acme"}}));
  row->setUserConnection(connection);
  EXPECT_EQ(shown(*row), c.parts) << c.name;
  EXPECT_EQ(row->requestStatusLabel()->text(), c.statusText.empty() ? "" : platform::localizedString(c.statusText)) << c.name;
  EXPECT_EQ(row->title()->isHidden(), c.status != 0) << c.name << ": the subtitle gives way to the status";
}

// While a request is pending, the buttons and the arrow go but the YOU label stays; after a
// failure the buttons of that state return. A state the row does not know shows nothing, except in
// read-only mode, where it offers the request button. Both parameterised tests run over all of
// these cases, so a new line is checked for its layout as well.
INSTANTIATE_TEST_SUITE_P(
    Table, ConnectionRowStates,
    ::testing::Values(StateCase{"active", "p1", 1, 0, false, ">", ""},
                      StateCase{"sent by the user", "p1", 3, 0, false, "X", ""},
                      StateCase{"received", "p1", 2, 0, false, "A", ""},
                      StateCase{"attendee", "p1", 0, 0, false, "R", ""},
                      StateCase{"blocked shows as attendee", "p1", 4, 0, false, "R", ""},
                      StateCase{"the user's own row", "me", 0, 0, false, "Y", ""},
                      StateCase{"unknown state", "p1", 7, 0, false, "", ""},
                      StateCase{"unknown state, read-only", "p1", 7, 0, true, "R", ""},
                      StateCase{"active, read-only", "p1", 1, 0, true, ">", ""},
                      StateCase{"received, pending", "p1", 2, 1, false, "", "IN_PROGRESS"},
                      StateCase{"attendee, pending", "p1", 0, 1, false, "", "IN_PROGRESS"},
                      StateCase{"active, pending", "p1", 1, 1, false, "", "IN_PROGRESS"},
                      StateCase{"own row, pending", "me", 0, 1, false, "Y", "IN_PROGRESS"},
                      StateCase{"received, failed", "p1", 2, 2, false, "A", "TRY_AGAIN"},
                      StateCase{"sent, failed", "p1", 3, 2, false, "X", "TRY_AGAIN"},
                      StateCase{"attendee, failed", "p1", 0, 2, false, "R", "TRY_AGAIN"}));

// A right-to-left name is drawn from its label's right end, and a long one fills the label: the label
// ends before whatever the row shows at its right, on a phone's row and a tablet's.
TEST_P(ConnectionRowStates, TheNameNeverRunsUnderTheButtons) {
  const auto& c = GetParam();
  for (double width : {320.0, 703.0}) {
    // Each width gets a fresh row, whose frame is set before the connection, so nothing measured
    // at the other width can linger.
    auto one = ConnectionTableCell::create();
    one->setFrame(platform::Rect(0, 0, width, ConnectionTableCell::kRowHeight));
    one->setIsReadOnlyMode(c.readOnly);
    auto connection = somebody(c.userID, c.state, c.status);
    connection->firstName = "عبد الرحمن";
    connection->lastName = "الهاشمي القحطاني";
    one->setUserConnection(connection);
    one->layoutIfNeeded();
    const platform::Rect name = one->name()->frame();
    // Starts from the right edge, so a row without visible controls must still end its name 10
    // points before it. A control at 260 lowers the limit for the name's end to 250.
    double controlsLeft = one->contentView()->bounds().size.width;
    // The list's type is spelled out because buttons, images and labels have different pointer
    // types, from which no common one could be deduced.
    for (const platform::View* control : std::initializer_list<const platform::View*>{
             one->denyButton().get(), one->acceptButton().get(), one->requestButton().get(),
             one->dismissButton().get(), one->cellArrow().get(), one->currentUserLabel().get()}) {
      if (!control->isHidden()) controlsLeft = std::min(controlsLeft, control->frame().origin.x);
    }
    EXPECT_LE(name.origin.x + name.size.width, controlsLeft - 10) << c.name << " at width " << width;
    // Keeps the check above from being met by squeezing the name away.
    EXPECT_GE(name.size.width, 150) << c.name << " at width " << width << ": the name keeps room to show";
  }
}

TEST_F(ConnectionRowTest, AReusedRowShowsNothingLeftOverForAnUnknownState) {
  // The first person must leave something behind that could linger, so it is an incoming request
  // with both of its buttons showing.
  row->setUserConnection(somebody("p1", KTUserConnection::kStateInbound));
  ASSERT_EQ(shown(*row), "A");
  row->prepareForReuse();
  row->setUserConnection(somebody("p2", 9));
  EXPECT_EQ(shown(*row), "");
}

TEST_F(ConnectionRowTest, SubtitleMarginLeavesRoomForAcceptAndDeny) {
  auto received = somebody("p1", KTUserConnection::kStateInbound);
  received->cards.push_back(KTUserCard(platform::Value{{"title", "CTO"}, {"company", "Acme"}}));
  row->setUserConnection(received);
  // An incoming request keeps 50 points free at the right and an active connection 10, so the
  // reused row has to grow wider by 40. The second person has no card, yet the subtitle's frame
  // must be right for it too.
  EXPECT_DOUBLE_EQ(row->title()->frame().size.width, row->bounds().size.width - ConnectionTableCell::kNameX - 50);
  row->prepareForReuse();
  row->setUserConnection(somebody("p2", KTUserConnection::kStateActive));
  EXPECT_DOUBLE_EQ(row->title()->frame().size.width, row->bounds().size.width - ConnectionTableCell::kNameX - 10);
}

struct SubtitleCase {
  std::vector<std::pair<std::string, std::string>> cards;  // title, company
  std::string subtitle;
};

// The subtitle is worked out by a static function from the cards alone, so these cases need
// neither a row nor a signed-in user.
class ConnectionRowSubtitles : public ::testing::TestWithParam<SubtitleCase> {};

TEST_P(ConnectionRowSubtitles, ComeFromTheFirstCard) {
  std::vector<KTUserCard> cards;
  for (const auto& [title, company] : GetParam().cards) cards.emplace_back(platform::Value{{"title", title}, {"company", company}});
  EXPECT_EQ(ConnectionTableCell::subtitleForCards(cards), GetParam().subtitle);
}

// The comma appears only when both the title and the company have text. An empty first card gives
// an empty subtitle even when a full one follows: the later cards are not searched for a
// replacement.
INSTANTIATE_TEST_SUITE_P(Table, ConnectionRowSubtitles,
                         ::testing::Values(SubtitleCase{{}, ""}, SubtitleCase{{{"CTO", "Acme"}}, "CTO, Acme"},
                                           SubtitleCase{{{"CTO", ""}}, "CTO"}, SubtitleCase{{{"", "Acme"}}, "Acme"},
                                           SubtitleCase{{{"", ""}, {"CTO", "Acme"}}, ""},
                                           SubtitleCase{{{"Founder", "Kite"}, {"CTO", "Acme"}}, "Founder, Kite"}));

TEST_F(ConnectionRowTest, WithoutSubtitleTheNameIsCentred) {
  row->setUserConnection(somebody("p1", KTUserConnection::kStateActive));
  // The name is centred by making its label as tall as the row, not by moving a small label to the
  // middle.
  EXPECT_DOUBLE_EQ(row->name()->frame().origin.y, 0);
  EXPECT_DOUBLE_EQ(row->name()->frame().size.height, row->bounds().size.height);
  auto withCard = somebody("p2", KTUserConnection::kStateActive);
  // A title without a company is already a subtitle, so the name must move up to make room for it.
  withCard->cards.push_back(KTUserCard(platform::Value{{"title", "CTO"}, {"company", ""}}));
  row->prepareForReuse();
  row->setUserConnection(withCard);
  EXPECT_DOUBLE_EQ(row->name()->frame().origin.y, 8);
  EXPECT_DOUBLE_EQ(row->name()->frame().size.height, 21);
}

TEST_F(ConnectionRowTest, AskingTwiceForIndexRoomNarrowsOnce) {
  row->setUserConnection(somebody("p1", KTUserConnection::kStateActive));
  const double width = row->name()->frame().size.width;
  // The 36 points must be taken from the unpadded width. A setter that narrowed the current frame
  // would lose 72 after the second call, and would not find its way back to the old width when the
  // padding is switched off.
  row->setShouldPadForSectionIndices(true);
  row->setShouldPadForSectionIndices(true);
  EXPECT_DOUBLE_EQ(row->name()->frame().size.width, width - 36);
  EXPECT_DOUBLE_EQ(row->title()->frame().size.width, row->name()->frame().size.width);
  row->setShouldPadForSectionIndices(false);
  EXPECT_DOUBLE_EQ(row->name()->frame().size.width, width);
}

TEST_F(ConnectionRowTest, FollowsTheAnnouncementsAboutItsPerson) {
  auto shownPerson = somebody("p1", KTUserConnection::kStateInbound);
  row->setUserConnection(shownPerson);
  // Another object for the same person, as the account actions announce it while accepting.
  KTUserConnection sending = *shownPerson;
  sending.networkRequestStatus = KTUserConnection::kNetworkPending;
  // The announcement's name is the person's ID and its object is the changed connection. The
  // buttons are checked straight afterwards, without running the main loop, so the row has to
  // react within the call. The object is a local of this test, so the row must copy what it needs
  // from it.
  platform::NotificationCenter::defaultCenter().post("p1", &sending);
  EXPECT_EQ(shown(*row), "");
  EXPECT_EQ(row->requestStatusLabel()->text(), platform::localizedString("IN_PROGRESS"));
  EXPECT_EQ(shownPerson->networkRequestStatus, KTUserConnection::kNetworkPending) << "copied into the shown object";
  // Gives the status text time to fade in before its alpha is read.
  support::runMainLoopFor(0.5);
  EXPECT_DOUBLE_EQ(row->requestStatusLabel()->alpha(), 1);

  // It failed: TRY_AGAIN stays and the buttons come back.
  sending.networkRequestStatus = KTUserConnection::kNetworkFailed;
  platform::NotificationCenter::defaultCenter().post("p1", &sending);
  EXPECT_EQ(shown(*row), "A");
  EXPECT_EQ(row->requestStatusLabel()->text(), platform::localizedString("TRY_AGAIN"));

  // Accepted at last: the row becomes an active connection and the status fades away.
  sending.state = KTUserConnection::kStateActive;
  sending.networkRequestStatus = KTUserConnection::kNetworkSynced;
  // State and status change in one announcement. The arrow must be there at once, while the text
  // is checked only after the fade, which is why the main loop runs between the two checks.
  platform::NotificationCenter::defaultCenter().post("p1", &sending);
  EXPECT_EQ(shown(*row), ">");
  support::runMainLoopFor(0.5);
  EXPECT_EQ(row->requestStatusLabel()->text(), "");
  EXPECT_FALSE(row->title()->isHidden());

  // Another person's news is not this row's.
  KTUserConnection other = *somebody("p2", KTUserConnection::kStateInbound);
  // This person is an incoming request, so a row that listened too widely would now show accept
  // and deny instead of the arrow.
  platform::NotificationCenter::defaultCenter().post("p2", &other);
  EXPECT_EQ(shown(*row), ">");
}

TEST_F(ConnectionRowTest, ANilOrTheSameConnectionChangesNothing) {
  auto shownPerson = somebody("p1", KTUserConnection::kStateInbound);
  row->setUserConnection(shownPerson);
  row->acceptButton()->setHidden(true);  // marks the row, to see that it is not laid out again
  row->setUserConnection(nullptr);
  // Laying out an incoming request again would bring the accept button back. As it stays hidden,
  // neither the null nor the object already shown set the layout off, and the null did not clear
  // the connection either.
  row->setUserConnection(shownPerson);
  EXPECT_TRUE(row->acceptButton()->isHidden());
  EXPECT_EQ(row->userConnection(), shownPerson);
}

// Writes down the action together with the person's ID, so one list shows which calls came, for
// whom and in what order.
class ButtonRecorder : public kestroval::PendingConnectionsDelegate {
 public:
  void connectionAcceptPressedCell(KTUserConnection& c, ConnectionTableCell&) override { said.push_back("accept " + c.userID); }
  void connectionDenyPressedCell(KTUserConnection& c, ConnectionTableCell&) override { said.push_back("deny " + c.userID); }
  void connectionRequestPressedCell(KTUserConnection& c, ConnectionTableCell&) override { said.push_back("request " + c.userID); }
  void connectionProfilePressedCell(KTUserConnection& c, ConnectionTableCell&) override { said.push_back("profile " + c.userID); }
  std::vector<std::string> said;
};

TEST_F(ConnectionRowTest, ButtonsOnlyReportToTheDelegate) {
  auto recorder = std::make_shared<ButtonRecorder>();
  row->setDelegate(recorder);
  auto shownPerson = somebody("p1", KTUserConnection::kStateInbound);  // the list owns what its rows show
  row->setUserConnection(shownPerson);
  // The events go straight to the buttons, so the request and dismiss buttons, which an incoming
  // request keeps hidden, are tried as well. The order here is the order expected below; the
  // avatar is the one that reports the profile.
  for (const auto& button : {row->acceptButton(), row->denyButton(), row->requestButton(), row->dismissButton(), row->avatarButton()}) {
    button->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
  }
  // Dismiss is optional and this delegate does not answer it.
  EXPECT_EQ(recorder->said, (std::vector<std::string>{"accept p1", "deny p1", "request p1", "profile p1"}));
}

}  // namespace
