// The cards list against the fake service: the tutorial of the first visit, rows and their marks, swipe
// menus, deleting (and a failed deletion), and pull-to-refresh online, failing and offline.
#include <nlohmann/json.hpp>

#include "people/CardsFixture.h"
#include "app/screens/ModalNavigationViewController.h"
#include "people/cards/CardTableCell.h"
#include "people/cards/CardTutorialView_1.h"
#include "people/cards/CardTutorialView_3.h"
#include "people/cards/CardsListViewController.h"
#include "people/cards/EditCardViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "platform/kit/IntroPanelView.h"
#include "platform/kit/NavigationController.h"
#include "platform/kit/ScreenText.h"
#include "platform/kit/Window.h"
#include "service/KTUserActions.h"
#include "ui/KTTutorialManager.h"

namespace {

using kestroval::CardsListViewController;
using kestroval::CardTableCell;
using kestroval::KTTutorialManager;
using platform::localizedString;

class CardsListTest : public peopletest::CardsFixture {
 protected:
  // The list is shown through the app manager inside a modal navigation controller, so that
  // pushing the editor and dismissing the list both have a real stack to act on.
  std::shared_ptr<CardsListViewController> openList() {
    auto list = CardsListViewController::create();
    kestroval::KTAppManager::sharedManager().showUserViewController(
        kestroval::ModalNavigationViewController::createWithRootViewController(list));
    settle();
    return list;
  }
  // The table is laid out first, because a cell can be asked for only once its row has been built.
  // The result is null for a row without a cell, and cells may serve other rows after a reload, so
  // tests fetch them again after a change.
  std::shared_ptr<CardTableCell> row(CardsListViewController& list, int index) {
    list.cardsTableView()->layoutIfNeeded();
    return std::dynamic_pointer_cast<CardTableCell>(list.cardsTableView()->cellForRowAtIndexPath({0, index}));
  }
  // The manager may still hold a tutorial that has been closed or faded out, so having one is not
  // enough: it must also sit in a view and not be fully transparent.
  static std::shared_ptr<platform::IntroPanelView> tutorialOnScreen() {
    auto tutorial = KTTutorialManager::sharedManager().currentTutorial();
    return tutorial && tutorial->superview() && tutorial->alpha() > 0 ? tutorial : nullptr;
  }
  // Can be called whether or not a tutorial is up; without one it only lets the screen settle.
  void skipTutorial() {
    if (auto tutorial = tutorialOnScreen()) tutorial->skip();
    settle();
  }
};

TEST_F(CardsListTest, TheTutorialShowsOnceForAUserWithoutCards) {
  signInWithCards({});
  auto list = openList();
  auto tutorial = tutorialOnScreen();
  ASSERT_TRUE(tutorial);
  // The flag is stored as soon as the tutorial appears, not when it is skipped, so a tutorial that
  // is never finished does not come back either.
  EXPECT_TRUE(platform::UserDefaults::standardUserDefaults().boolForKey("shouldSkipCardTutorial"));
  EXPECT_EQ(tutorial->superview(), list->view()->window()) << "over the whole window";
  ASSERT_EQ(tutorial->panels().size(), 3u);
  EXPECT_TRUE(std::dynamic_pointer_cast<kestroval::CardTutorialView_1>(tutorial->panels()[0]));
  skipTutorial();
  EXPECT_FALSE(tutorialOnScreen());

  // The second visit is a new list for the same user, still without cards. Only the stored flag
  // can keep the tutorial away now.
  list->dismiss();
  settle();
  openList();
  EXPECT_FALSE(tutorialOnScreen()) << "never again";
}

TEST_F(CardsListTest, TheFirstPagesCardPictureFadesInAMomentAfterThePageIsMade) {
  auto page = kestroval::CardTutorialView_1::newCardTutorialView();
  EXPECT_TRUE(page->cardImg()->isHidden());
  // The waits add up: still hidden after 0.25 seconds, visible by 0.35, and fully opaque by 0.65.
  // The picture is unhidden at the start of its fade, so its alpha is checked only after the last
  // wait.
  settle(0.25);
  EXPECT_TRUE(page->cardImg()->isHidden());
  settle(0.1);
  EXPECT_FALSE(page->cardImg()->isHidden());
  settle(0.3);
  EXPECT_DOUBLE_EQ(page->cardImg()->alpha(), 1);
  EXPECT_EQ(page->contactCardsLabel()->text(), localizedString("CONTACT_CARDS"));
}

TEST_F(CardsListTest, NoTutorialForAUserWithACard) {
  signInWithCards({cardRecord("C1", "CTO", "Acme", "ann@acme.example")});
  auto list = openList();
  EXPECT_FALSE(tutorialOnScreen());
  ASSERT_EQ(list->cardArray().size(), 1u);
}

TEST_F(CardsListTest, TheTutorialsLastButtonOpensTheEditorForANewCard) {
  signInWithCards({});
  auto list = openList();
  auto tutorial = tutorialOnScreen();
  ASSERT_TRUE(tutorial);
  auto last = std::dynamic_pointer_cast<kestroval::CardTutorialView_3>(tutorial->panels()[2]);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->addCardButton()->titleForState(platform::ControlState::Normal).value_or(""), localizedString("ADD_MY_FIRST_CARD"));
  // The button does two things: it closes the tutorial and opens the editor. Both are checked, as
  // the tutorial lies over the whole window and would cover an editor opened beneath it.
  press(*last->addCardButton());
  settle();
  EXPECT_FALSE(tutorialOnScreen());
  auto editor = top<kestroval::EditCardViewController>();
  ASSERT_TRUE(editor);
  // No card in the editor means that saving creates one; a value here would mean an existing card
  // is being changed.
  EXPECT_FALSE(editor->editCard().has_value());
}

TEST_F(CardsListTest, RowsShowTheCardsAndTheirLinkedMarks) {
  signInWithCards({cardRecord("C1", "CTO", "Acme", "ann@acme.example", {{"twitter", {{"name", "@annlee"}, {"uuid", "t"}}}})});
  auto list = openList();
  auto first = row(*list, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->title()->text(), "CTO");
  EXPECT_EQ(first->company()->text(), "Acme");
  EXPECT_EQ(first->email()->text(), "ann@acme.example");
  // Only twitter is linked in the record, so its mark is drawn in full and the other three are
  // dimmed to 0.3 rather than hidden.
  EXPECT_DOUBLE_EQ(first->twIcon()->alpha(), 1.0);
  EXPECT_DOUBLE_EQ(first->fbIcon()->alpha(), 0.3);
  EXPECT_DOUBLE_EQ(first->liIcon()->alpha(), 0.3);
  EXPECT_DOUBLE_EQ(first->googleIcon()->alpha(), 0.3);
}

// The add button names what it does; the words are not repeated under the cards, with or without cards.
TEST_F(CardsListTest, AddContactCardShowsOnceAsTheButton) {
  // The first round has no cards and the second has one. Both run in the same app, so each round
  // closes its list at the end; otherwise the next search for texts could meet the earlier list.
  for (const auto& cards : {std::vector<platform::Value>{}, std::vector<platform::Value>{cardRecord("C1", "CTO", "Acme", "ann@acme.example")}}) {
    signInWithCards(cards);
    auto list = openList();
    // A first visit without cards brings up the tutorial over the whole window, which would
    // disturb the search for visible texts.
    skipTutorial();
    list->view()->layoutIfNeeded();
    list->cardsTableView()->layoutIfNeeded();
    std::vector<platform::VisibleText> adds;
    for (const auto& text : platform::ScreenText::visibleTexts())
      if (text.text == localizedString("ADD_CONTACT_CARD")) adds.push_back(text);
    ASSERT_EQ(adds.size(), 1u) << cards.size() << " cards";
    // Compares the view itself and not just its words, so a single label elsewhere with the same
    // text would not pass for the button.
    EXPECT_EQ(adds[0].view, list->addContactCardButton()->titleLabel());
    list->dismiss();
    settle();
  }
}

TEST_F(CardsListTest, DeletingTheSecondOfThreeRenumbersTheEditButtons) {
  signInWithCards({cardRecord("C1", "One", "A", "a@a.example"), cardRecord("C2", "Two", "B", "b@b.example"),
                   cardRecord("C3", "Three", "C", "c@c.example")});
  auto list = openList();
  ASSERT_EQ(list->cardArray().size(), 3u);
  auto second = row(*list, 1);
  ASSERT_TRUE(second);
  // The row leaves the array in the same call, before the service has answered. The answer is
  // awaited only at the end of the test, through the cards stored by the service.
  second->deleteButtonPressed();
  ASSERT_EQ(list->cardArray().size(), 2u) << "gone at once";
  settle();
  // Asked for again after the deletion: row 1 is now C3. The tag of the edit button holds the row
  // index by which the list finds the card, so it must go from 2 to 1. With the old 2 it would
  // point past the end of the two cards left.
  auto third = row(*list, 1);
  ASSERT_TRUE(third);
  EXPECT_EQ(third->editButton()->tag(), 1);
  press(*third->editButton());
  settle();
  auto editor = top<kestroval::EditCardViewController>();
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->editCard()->cardID, "C3");
  ASSERT_TRUE(until([&] { return storedCards().size() == 2; })) << "the service confirmed the deletion";
}

TEST_F(CardsListTest, AFailedDeletionShowsTheCardAgain) {
  signInWithCards({cardRecord("C1", "One", "A", "a@a.example"), cardRecord("C2", "Two", "B", "b@b.example")});
  auto list = openList();
  // The fault must be in place before the press, as the deletion sends its request right away.
  fake.addFault(fakeservice::FakeFault::failing("/ua/v1/card/C2/", 500, R"({"error": {"code": 1}})", 1));
  row(*list, 1)->deleteButtonPressed();
  EXPECT_EQ(list->cardArray().size(), 1u);
  // The card is hidden first and comes back only when the failure arrives, so the count goes from
  // two to one to two. The table is compared afterwards, to make sure the rows follow the array.
  ASSERT_TRUE(until([&] { return list->cardArray().size() == 2; })) << "re-read from the store after the failure";
  settle();
  EXPECT_EQ(list->cardsTableView()->numberOfRowsInSection(0), 2);
  auto stored = kestroval::SQLManager::sharedSQLManager().getCardWithIDUserID("C2", "u1");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->networkRequestStatus, 2) << "resent later";
}

TEST_F(CardsListTest, OpeningASecondSwipeMenuClosesTheFirst) {
  signInWithCards({cardRecord("C1", "One", "A", "a@a.example"), cardRecord("C2", "Two", "B", "b@b.example")});
  auto list = openList();
  auto first = row(*list, 0);
  auto second = row(*list, 1);
  // What a swipe does: the row tells the list its menu is about to show, then slides open.
  list->contextMenuCellWillShowMenu(*first);
  // Sliding the menu open does not tell the list by itself in this test, so both steps are made in
  // the order of a real swipe. The list closes the open menu and remembers the new row when it is
  // told.
  first->setMenuViewHiddenAnimatedCompletionHandler(false, false);
  settle();
  ASSERT_TRUE(first->isMenuShown());
  EXPECT_EQ(list->cardExpanded(), first);
  list->contextMenuCellWillShowMenu(*second);
  second->setMenuViewHiddenAnimatedCompletionHandler(false, false);
  settle();
  EXPECT_FALSE(first->isMenuShown());
  EXPECT_EQ(list->cardExpanded(), second);
  // A tap on the row whose menu is open does not open the editor.
  list->tableViewDidSelectRowAtIndexPath(*list->cardsTableView(), {0, 1});
  settle();
  EXPECT_EQ(top<CardsListViewController>(), list);
}

TEST_F(CardsListTest, ARefreshBringsTheServicesCardsAndKeepsOnesWaitingToUpload) {
  signInWithCards({cardRecord("C1", "One", "A", "a@a.example")});
  auto list = openList();
  // A card made here whose upload failed, and a card made elsewhere that only the service knows yet.
  fake.addFault(fakeservice::FakeFault::failing("/ua/v1/card/", 500, R"({"error": {"code": 1}})", 1));
  kestroval::KTUserCard waiting(cardRecord("LOCAL", "Waiting", "Here", "w@here.example"));
  kestroval::KTUserActions::sharedActions().createOrUpdateCardCompletion(waiting, {});
  // The refresh may start only after the upload has failed and the card is marked 2 in the store.
  // While the upload is still running, the test would not yet have a card that waits to be sent
  // again.
  ASSERT_TRUE(until([&] {
    auto stored = kestroval::SQLManager::sharedSQLManager().getCardWithIDUserID("LOCAL", "u1");
    return stored && stored->networkRequestStatus == 2;
  }));
  // Written straight into the state of the fake service, so the app has no trace of C9 until the
  // refresh reads it.
  fake.updateState([](platform::Value& state) {
    state["accounts"][kEmail]["user"]["cards"].push_back(cardRecord("C9", "Elsewhere", "Web", "e@web.example"));
  });
  list->pullToRefreshHeaderDidTriggerRefresh(*list->refreshCardsView());
  EXPECT_TRUE(list->isLoading());
  ASSERT_TRUE(until([&] { return !list->isLoading(); }));
  settle();
  std::vector<std::string> ids;
  // The refresh merges two sources: C9 exists only at the service and LOCAL only in the store.
  // Replacing the store with the answer would lose LOCAL. The order is left open, so the ids are
  // searched for.
  for (const auto& card : list->cardArray()) ids.push_back(card.cardID);
  EXPECT_NE(std::find(ids.begin(), ids.end(), "C9"), ids.end()) << "the service's new card";
  EXPECT_NE(std::find(ids.begin(), ids.end(), "LOCAL"), ids.end()) << "the card still waiting to upload";
  EXPECT_EQ(list->cardsTableView()->numberOfRowsInSection(0), static_cast<int>(ids.size()));
}

TEST_F(CardsListTest, AnOfflineRefreshEndsWithTheNetworkAlert) {
  signInWithCards({cardRecord("C1", "One", "A", "a@a.example")});
  auto list = openList();
  platform::Reachability::setSimulatedStatus(platform::NetworkStatus::NotReachable);
  list->pullToRefreshHeaderDidTriggerRefresh(*list->refreshCardsView());
  // Waiting for a fixed time is enough here, since the refresh ends without an answer from the
  // service. The header must return to its normal state too, or it would stay open above the list.
  settle();
  EXPECT_FALSE(list->isLoading());
  EXPECT_EQ(list->refreshCardsView()->state(), platform::PullRefreshState::Normal);
  auto shown = alert();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->title(), "No Network Connection");
  // The simulated status is set through a static call and does not belong to this list, so it is
  // put back for the tests that follow.
  platform::Reachability::setSimulatedStatus(platform::NetworkStatus::ReachableViaWiFi);
}

TEST_F(CardsListTest, AFailedRefreshEndsAndKeepsTheStoredCards) {
  signInWithCards({cardRecord("C1", "One", "A", "a@a.example")});
  auto list = openList();
  // The refresh reads the cards through the profile request, so that is the one made to fail. An
  // error answer must end the loading state and must not be taken for an empty list of cards.
  fake.addFault(fakeservice::FakeFault::failing("/ua/v1/profile/", 500, R"({"error": {"code": 1}})", 1));
  list->pullToRefreshHeaderDidTriggerRefresh(*list->refreshCardsView());
  ASSERT_TRUE(until([&] { return !list->isLoading(); }));
  EXPECT_EQ(list->cardArray().size(), 1u);
}

}  // namespace
