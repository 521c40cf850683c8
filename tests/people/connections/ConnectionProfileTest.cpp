// A connection's profile: the page's height with and without cards, the note header cut to three lines,
// the cover's stretch, blur and parallax, the notes row, and the deletion that only the opener performs.
#include <cmath>
#include <nlohmann/json.hpp>

#include "people/CardsFixture.h"
#include "app/screens/ModalNavigationViewController.h"
#include "notes/note/NoteViewController.h"
#include "people/connections/ConnectionCardTableCell.h"
#include "people/connections/ConnectionProfileViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/NavigationItem.h"
#include "platform/kit/ScrollView.h"
#include "ui/KTBlurrableImageView.h"
#include "ui/KTStringAdditions.h"

namespace {

using kestroval::ConnectionProfileViewController;
using kestroval::KTUserCard;
using kestroval::KTUserConnection;
using platform::localizedString;

// Plays the part of the screen that opened the profile. It writes down the ID of each connection
// handed to it and deletes nothing, so a test can tell a request to delete from its absence, and
// can count the requests.
class DeleteRecorder : public kestroval::DeleteConnectionDelegate {
 public:
  void deleteConnection(const KTUserConnection& connection) override { deleted.push_back(connection.userID); }
  std::vector<std::string> deleted;
};

// Builds connections in memory and shows them in a profile on a real navigation stack. GoogleTest
// makes a new fixture object for each test, so the recorder starts empty every time.
class ConnectionProfileTest : public peopletest::CardsFixture {
 protected:
  // The fixed ID p5 is what the deletion test and the store test look for, so change it in all
  // three places together.
  std::shared_ptr<KTUserConnection> connection(std::vector<KTUserCard> cards = {}, const std::string& note = "") {
    auto c = std::make_shared<KTUserConnection>();
    c->userID = "p5";
    c->firstName = "Bo";
    c->lastName = "Ek";
    c->state = KTUserConnection::kStateActive;
    c->note = note;
    c->cards = std::move(cards);
    return c;
  }
  // The connection and the delegate are set before the push, so both are in place when the profile
  // appears. A plain controller lies beneath it as the root. The container is shown and settled
  // first, because the push needs the navigation controller that the root gets from it.
  std::shared_ptr<ConnectionProfileViewController> openProfile(std::shared_ptr<KTUserConnection> shown) {
    auto profile = ConnectionProfileViewController::create();
    profile->setUserConnection(std::move(shown));
    profile->setDelegate(deleter);
    auto list = std::make_shared<platform::ViewController>();
    kestroval::KTAppManager::sharedManager().showUserViewController(
        kestroval::ModalNavigationViewController::createWithRootViewController(list));
    settle();
    list->navigationController()->pushViewControllerAnimated(profile, false);
    settle();
    return profile;
  }
  std::shared_ptr<DeleteRecorder> deleter = std::make_shared<DeleteRecorder>();
};

TEST_F(ConnectionProfileTest, WithoutCardsThePageLeavesNoRoomForThem) {
  auto profile = openProfile(connection());
  EXPECT_DOUBLE_EQ(profile->cardsHeight(), 0);
  // The header's height is read from the view because it depends on the note's text; the other
  // parts are fixed. The closing 20 belongs to the page and stays without cards. The 20 that
  // cardsHeight() adds to its blocks is another one, and it must be gone here.
  const double expected = ConnectionProfileViewController::kCoverHeight + profile->headerView()->frame().size.height +
                          ConnectionProfileViewController::kNotesRowHeight + 1 +
                          ConnectionProfileViewController::kDeleteButtonHeight + 20;
  EXPECT_DOUBLE_EQ(profile->scrollView()->contentSize().height, expected);
  EXPECT_EQ(profile->cardsTable()->numberOfRowsInSection(0), 0);
}

// The name is white on the cover; without a cover picture the placeholder behind it is dark enough to read
// it (at least 3:1, as for large text).
TEST_F(ConnectionProfileTest, TheWhiteNameReadsOnTheCoverPlaceholder) {
  auto profile = openProfile(connection());
  EXPECT_EQ(profile->nameLabel()->textColor(), platform::Color::whiteColor());
  auto cover = profile->coverImageView()->snapshot(1);
  ASSERT_TRUE(cover);
  const platform::Rect name = profile->nameLabel()->frame();
  // Turns an sRGB channel from 0 to 1 into linear light, as the WCAG contrast formula needs: 0.5
  // becomes about 0.214. Averaging the raw channels instead would give a wrong luminance.
  auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  double luminance = 0;
  int samples = 0;
  // Looks at every second pixel in both directions. The snapshot is taken at scale 1, so a point
  // of the label's frame is also a pixel of the picture.
  for (int y = int(name.minY()); y < int(name.maxY()); y += 2) {
    for (int x = int(name.minX()); x < int(std::min(name.maxX(), cover->size().width)); x += 2) {
      const platform::Color c = cover->colorAtPixel(x, y);
      luminance += 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
      ++samples;
    }
  }
  // Without samples the division below would be 0 by 0, so the test has to stop here.
  ASSERT_GT(samples, 0);
  luminance /= samples;
  // White has luminance 1, hence 1.05 above the line. A ratio of 3 allows a mean of at most 0.30
  // behind the name, since 1.05 / 0.35 = 3.
  EXPECT_GE(1.05 / (luminance + 0.05), 3.0) << "mean luminance behind the name " << luminance;
}

TEST_F(ConnectionProfileTest, CardsTakeTheirBlocksHeights) {
  KTUserCard full(cardRecord("C1", "CTO", "Acme", "bo@acme.example"));
  KTUserCard small(cardRecord("C2", "Founder", "", "", {{"twitter", {{"name", "@bo"}, {"url", "https://twitter.example/bo"}}}}));
  auto profile = openProfile(connection({full, small}));
  // The expected height is asked of the cell, card by card, so the test follows a change in the
  // cell's layout. The margin of 20 is added once for the whole table, not once per card.
  const double blocks = kestroval::ConnectionCardTableCell::heightForUserCard(full) +
                        kestroval::ConnectionCardTableCell::heightForUserCard(small);
  EXPECT_DOUBLE_EQ(profile->cardsHeight(), blocks + 20);
  EXPECT_DOUBLE_EQ(profile->cardsTable()->frame().size.height, blocks + 20);
  EXPECT_EQ(profile->cardsTable()->numberOfRowsInSection(0), 2);
}

TEST_F(ConnectionProfileTest, ALongNoteIsCutToThreeLines) {
  auto profile = openProfile(connection({}, "Met at the keynote. Wants the slides. Knows Carla from the robotics lab; ask "
                                            "about the sensor board, the spring hackathon and the shared flat in Lyon."));
  const auto& font = profile->headerLabel()->font();
  // The limit is measured in the label's own font and in a box too wide to wrap, so it moves along
  // with the font.
  const double threeLines = kestroval::ktSizeWithFontConstrainedToSize("\n\n\n", font, {10000, 10000}).height;
  EXPECT_LE(profile->headerLabel()->frame().size.height, threeLines);
  // The lower bound catches the opposite mistake: a label of a single line, or of no height, would
  // pass the check above but not this one.
  EXPECT_GT(profile->headerLabel()->frame().size.height, threeLines / 2);
  EXPECT_DOUBLE_EQ(profile->headerView()->frame().size.height, profile->headerLabel()->frame().size.height + 20);
}

TEST_F(ConnectionProfileTest, PullingDownStretchesAndBlursTheCoverAndScrollingUpFadesIt) {
  auto profile = openProfile(connection());
  // The offset is handed in directly, so no drag has to be played. A negative value means the page
  // is pulled down. The scale is the same across and down, so the picture keeps its proportions,
  // and the cover itself stays at the top.
  profile->scrollCoverView(-130);
  const auto t = profile->coverImageView()->transform();
  EXPECT_NEAR(t.a, 2.3, 1e-9) << "enlarged 2.3 times";
  EXPECT_NEAR(t.d, 2.3, 1e-9);
  EXPECT_DOUBLE_EQ(profile->coverView()->frame().origin.y, 0);
  EXPECT_NEAR(profile->coverImageView()->blurredImageView()->alpha(), 1.0, 1e-9) << "fully blurred";

  // Scrolling up by 55 moves the cover by 55 / 5.5 = 10 and leaves an alpha of 1 - 55 / 100 =
  // 0.45.
  profile->scrollCoverView(55);
  EXPECT_NEAR(profile->coverView()->frame().origin.y, -10, 1e-9) << "the cover drifts at a fifth and a half";
  EXPECT_NEAR(profile->coverImageView()->alpha(), 0.45, 1e-9);
  profile->scrollCoverView(70);
  EXPECT_NEAR(profile->coverImageView()->alpha(), 0.3, 1e-9);
  // By the same sum 200 would give an alpha of -1, so 0.3, reached at 70, is the floor.
  profile->scrollCoverView(200);
  EXPECT_NEAR(profile->coverImageView()->alpha(), 0.3, 1e-9);
  // The stretch from the pull at the start must be gone completely: this comparison is exact, not
  // within a tolerance.
  EXPECT_TRUE(profile->coverImageView()->transform() == platform::AffineTransform::identity());
}

TEST_F(ConnectionProfileTest, InsideTheModalContainerThereIsNoRightButton) {
  auto profile = openProfile(connection());
  EXPECT_FALSE(profile->navigationItem()->rightBarButtonItem());
  EXPECT_EQ(profile->title(), profile->userConnection()->name());
}

TEST_F(ConnectionProfileTest, OnlyDeleteInTheConfirmationHandsTheDeletionOn) {
  auto profile = openProfile(connection());
  press(*profile->deleteButton());
  auto shown = alert();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->title(), localizedString("DELETE_CONNECTION_CONFIRM"));
  EXPECT_EQ(shown->message(), localizedString("DELETE_CONNECTION_MSG"));
  // Cancelling comes first and in the same test, so the single p5 at the end also shows that the
  // cancelled attempt left nothing behind to be sent later.
  answer(localizedString("CANCEL"));
  EXPECT_TRUE(deleter->deleted.empty());
  press(*profile->deleteButton());
  answer(localizedString("DELETE"));
  EXPECT_EQ(deleter->deleted, (std::vector<std::string>{"p5"}));
}

TEST_F(ConnectionProfileTest, TheNotesRowEditsThisConnectionsNote) {
  auto shown = connection({}, "old note");
  auto profile = openProfile(shown);
  profile->tableViewDidSelectRowAtIndexPath(*profile->notesTable(), {0, 0});
  settle();
  auto editor = top<kestroval::NoteViewController>();
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->viewMode(), kestroval::NoteViewController::kViewModeConnection);
  // The editor writes into the very object the profile shows: back on the profile the note is new.
  shown->note = "new note";
  // Nothing is announced and no connection is set again after the note changes, so coming back to
  // the profile must be enough to make it read the note anew.
  editor->navigationController()->popViewControllerAnimated(false);
  settle();
  EXPECT_EQ(profile->headerLabel()->text(), "new note");
}

TEST_F(ConnectionProfileTest, ReadsTheConnectionByIdWhenGivenOne) {
  KTUserCard shared(cardRecord("C1", "CTO", "Acme", "bo@acme.example"));
  shared.userID = "p5";
  KTUserConnection stored = *connection({shared}, "from the store");
  ASSERT_TRUE(kestroval::SQLManager::sharedSQLManager().updateOrCreateUserConnections({stored}));
  auto profile = ConnectionProfileViewController::create();
  // Only the ID is given, and the profile is not put on screen: loading the view must be enough to
  // fetch the connection and its card from the store.
  profile->setUserConnectionID("p5");
  profile->loadViewIfNeeded();
  ASSERT_TRUE(profile->userConnection());
  EXPECT_EQ(profile->userConnection()->note, "from the store");
  EXPECT_EQ(profile->userConnection()->cards.size(), 1u);
}

}  // namespace
