// The card screens and a person's rows drawn as a person sees them (kept as pictures under
// KESTROVAL_KEEP_SNAPSHOTS): the list of cards, the editor, the overlay with a chosen card, a profile with
// its card blocks, and rows in their states. Each picture also holds what the screen must show.
#include <nlohmann/json.hpp>

#include "people/CardsFixture.h"
#include "app/screens/ModalNavigationViewController.h"
#include "people/cards/CardsListViewController.h"
#include "people/cards/EditCardViewController.h"
#include "people/cards/ShareCardsViewController.h"
#include "people/connections/ConnectionProfileViewController.h"
#include "people/connections/ConnectionTableCell.h"
#include "people/connections/ConnectionsListViewController.h"
#include "platform/graphics/Image.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/TableView.h"
#include "platform/kit/Window.h"
#include "support/KeptSnapshot.h"

namespace {

using platform::Value;

// Each case signs in first and then puts one screen up and keeps its picture. In most cases a
// check on the live screen follows, so the picture and the check speak of the same state.
class CardScreensLookTest : public peopletest::CardsFixture {
 protected:
  // The second of settling comes before the snapshot, so the picture is of the screen at rest. A
  // failed ASSERT_TRUE leaves only this helper, and the calling case still goes on to its own
  // checks.
  void keep(const std::string& name) {
    settle(1);
    auto image = window->snapshot();
    ASSERT_TRUE(image);
    EXPECT_GT(image->pixelWidth(), 0);
    support::keepSnapshot(*image, name);
  }
  // The three cards differ in how much they carry: C1 has phone, website and Twitter, C2 only an
  // email, and C3 neither company nor email but a Facebook entry. The extra fields overwrite the
  // empty phone and website that cardRecord puts in first.
  void signInWithThreeCards() {
    signInWithCards({cardRecord("C1", "Product Designer", "Kestrel Works", "dana@kestrel.example",
                                {{"phone", "+1 415 555 0142"}, {"website", "kestrel.example"}, {"twitter", {{"name", "@dana"}, {"uuid", "t"}}}}),
                     cardRecord("C2", "Organiser", "Bay Sketch Club", "dana@sketch.example"),
                     cardRecord("C3", "Mentor", "", "", {{"facebook", {{"name", "Dana"}, {"uuid", "f"}}}})});
  }
};

TEST_F(CardScreensLookTest, TheCardsList) {
  signInWithThreeCards();
  auto list = kestroval::CardsListViewController::create();
  kestroval::KTAppManager::sharedManager().showUserViewController(
      kestroval::ModalNavigationViewController::createWithRootViewController(list));
  keep("cards-list.png");
  // One row for each card given at sign-in; the table counts no further row, such as one for
  // adding a card.
  EXPECT_EQ(list->cardsTableView()->numberOfRowsInSection(0), 3);
}

TEST_F(CardScreensLookTest, TheEditorOfACard) {
  signInWithThreeCards();
  auto editor = kestroval::EditCardViewController::create();
  // front() needs a stored card, so the sign-in, which waits for the sync, has to come before it.
  // The title checked below also relies on C1 being the first card the database returns.
  editor->setEditCard(storedCards().front());
  kestroval::KTAppManager::sharedManager().showUserViewController(
      kestroval::ModalNavigationViewController::createWithRootViewController(editor));
  keep("card-editor.png");
  EXPECT_EQ(editor->titleField()->text(), "Product Designer");
}

TEST_F(CardScreensLookTest, TheOverlayWithAChosenCard) {
  signInWithThreeCards();
  auto overlay = kestroval::ShareCardsViewController::create();
  kestroval::KTUserConnection bo;
  bo.userID = "p9";
  bo.firstName = "Amara";
  overlay->setConn(bo);
  overlay->showInWindow(window);
  settle(1);
  // The selection is made by calling the table's delegate method, as a tap on the row would. Row 1
  // counts from zero, so this is the second card, and the chosen index below must be 1 as well.
  overlay->tableViewDidSelectRowAtIndexPath(*overlay->cardsTableView(), {0, 1});
  keep("share-cards.png");
  EXPECT_EQ(overlay->selectedCardIndex(), 1);
}

TEST_F(CardScreensLookTest, AProfileWithItsCards) {
  signInWithThreeCards();
  // This connection is built in memory and handed straight to the profile, without being stored in
  // the database first.
  auto amara = std::make_shared<kestroval::KTUserConnection>();
  amara->userID = "p1";
  amara->firstName = "Amara";
  amara->lastName = "Okafor";
  amara->state = 1;
  amara->note = "Met at the keynote; wants the slides on sensor fusion.";
  amara->cards.emplace_back(cardRecord("A1", "Head of Research", "Lumen Robotics", "amara@lumen.example",
                                       {{"phone", "+44 20 7946 0321"}, {"website", "lumen.example/research"},
                                        {"twitter", {{"name", "@amara_o"}, {"url", "https://twitter.com/amara_o"}}}}));
  amara->cards.emplace_back(cardRecord("A2", "Photographer", "", "amara.photo@mail.example"));
  auto profile = kestroval::ConnectionProfileViewController::create();
  profile->setUserConnection(amara);
  // An empty controller serves as the root, so that the profile is pushed on top of another screen
  // rather than being the first one.
  auto root = std::make_shared<platform::ViewController>();
  kestroval::KTAppManager::sharedManager().showUserViewController(
      kestroval::ModalNavigationViewController::createWithRootViewController(root));
  settle();
  // The root is shown and settled first, because the push goes through the navigation controller
  // that holds it. Without animation the profile is in place at once.
  root->navigationController()->pushViewControllerAnimated(profile, false);
  keep("connection-profile.png");
  // The second picture is taken 260 points further down, to hold the part of the profile below the
  // first view.
  profile->scrollView()->setContentOffset({0, 260});
  keep("connection-profile-scrolled.png");
  EXPECT_EQ(profile->cardsTable()->numberOfRowsInSection(0), 2);
}

TEST_F(CardScreensLookTest, TheConnectionsList) {
  signInWithThreeCards();
  std::vector<kestroval::KTUserConnection> people;
  // Three people have state 1 and two have state 2. The picture of current connections and the
  // count of pending ones at the end rest on this split.
  for (const auto& [id, first, last, state] : std::vector<std::tuple<std::string, std::string, std::string, int>>{
           {"p1", "Amara", "Okafor", 1}, {"p2", "Björn", "Lindqvist", 1}, {"p3", "Mei", "Chen", 1},
           {"p4", "Lucas", "Moreau", 2}, {"p5", "Priya", "Raman", 2}}) {
    kestroval::KTUserConnection c;
    c.userID = id;
    c.firstName = first;
    c.lastName = last;
    c.state = state;
    if (state == 1) c.cards.emplace_back(cardRecord("K" + id, "Head of Research", "Lumen Robotics"));
    // cardRecord writes "u1" as the owner of every card, so the card is given to its person here
    // before it is stored.
    if (state == 1) c.cards.back().userID = id;
    people.push_back(c);
  }
  // The people go into the database before the list is created, since the list is handed no people
  // by this case.
  ASSERT_TRUE(kestroval::SQLManager::sharedSQLManager().updateOrCreateUserConnections(people));
  auto list = kestroval::ConnectionsListViewController::create();
  kestroval::KTAppManager::sharedManager().showUserViewController(
      kestroval::ModalNavigationViewController::createWithRootViewController(list));
  keep("connections-current.png");
  // The type is changed on the list already showing, so the second picture also covers the switch
  // between the two lists.
  list->setConnectionListType(kestroval::ConnectionsListViewController::kIncoming);
  keep("connections-incoming.png");
  // The two rows are p4 and p5, the people with state 2.
  EXPECT_EQ(list->pendingConnections().rowCount(), 2u);
}

// Feeds the table from a plain vector. Each request builds a new cell, and path.row indexes people
// without a check, so the row count must stay equal to the size of the vector.
class RowsSource : public platform::TableViewDataSource {
 public:
  std::vector<std::shared_ptr<kestroval::KTUserConnection>> people;
  int tableViewNumberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(people.size()); }
  std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override {
    auto row = kestroval::ConnectionTableCell::create();
    row->setUserConnection(people[path.row]);
    return row;
  }
};

TEST_F(CardScreensLookTest, RowsInTheirStates) {
  signInWithThreeCards();
  auto source = std::make_shared<RowsSource>();
  // Each entry is id, full name, state and network request status. Ann's own id, u1, is among them
  // with state 0, beside a stranger with the same state; p5 and p6 are the rows with a request
  // status other than 0.
  const std::vector<std::tuple<std::string, std::string, int, int>> rows = {
      {"p1", "Amara Okafor", 1, 0}, {"p2", "Lucas Moreau", 2, 0}, {"p3", "Tomás Herrera", 3, 0},
      {"p4", "Priya Raman", 0, 0},  {"u1", "Ann Lee", 0, 0},      {"p5", "Mei Chen", 2, 1},
      {"p6", "Björn Lindqvist", 0, 2}};
  for (const auto& [id, name, state, status] : rows) {
    auto person = std::make_shared<kestroval::KTUserConnection>();
    person->userID = id;
    // The name is cut at its first space: "Tomás Herrera" gives "Tomás" and "Herrera". A name
    // without a space would end up whole in both fields, because npos + 1 wraps round to 0.
    person->firstName = name.substr(0, name.find(' '));
    person->lastName = name.substr(name.find(' ') + 1);
    person->state = state;
    person->networkRequestStatus = status;
    if (state == 1) person->cards.emplace_back(cardRecord("X", "Head of Research", "Lumen Robotics"));
    source->people.push_back(person);
  }
  auto table = platform::TableView::create(window->bounds());
  // The table is used without the list screen, so the height that the cell is designed for has to
  // be set by hand.
  table->setRowHeight(kestroval::ConnectionTableCell::kRowHeight);
  table->setDataSource(source);
  window->addSubview(table);
  keep("connection-rows.png");
  EXPECT_EQ(table->numberOfRowsInSection(0), 7);
}

}  // namespace
