// The card-sharing overlay: choosing exactly one card, its answers after the fade, the add-card request,
// the tutorial that comes first for a user without cards, and the header that follows the cards.
#include <nlohmann/json.hpp>

#include "people/CardsFixture.h"
#include "people/cards/CardTableCell.h"
#include "people/cards/CardTutorialView_3.h"
#include "people/cards/ShareCardsViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Text.h"
#include "platform/kit/Application.h"
#include "platform/kit/IntroPanelView.h"
#include "platform/kit/Label.h"
#include "platform/kit/Window.h"
#include "ui/KTTutorialManager.h"

namespace {

using kestroval::CardTableCell;
using kestroval::ShareCardsViewController;

// Shows the card-sharing overlay in a window and checks its layout, its choice of a card and its
// answers. The recorder is the overlay's delegate and turns each answer into a line of text, so a
// case can compare which answers came, in which order, and for which card and connection. Cases
// sign in first, because the overlay lists the user's cards, then call showOverlay(), act through
// rows, buttons or direct calls, and let settle() run the animations before they look at the
// outcome. One recorder serves a whole case, so a second overlay adds to the same list.
class AnswerRecorder : public kestroval::ShareCardsDelegate {
 public:
  void shareCardSelectedWithConnection(const kestroval::KTUserCard& card, const kestroval::KTUserConnection& c) override {
    said.push_back("share " + card.cardID + " with " + c.userID);
  }
  void shareCardCancel() override { said.push_back("cancel"); }
  void shareCardCreateCardWithConnection(const kestroval::KTUserConnection& c) override { said.push_back("create for " + c.userID); }
  std::vector<std::string> said;
};

class ShareCardsTest : public peopletest::CardsFixture {
 protected:
  std::shared_ptr<ShareCardsViewController> showOverlay() {
    auto overlay = ShareCardsViewController::create();
    // The id "p7" comes back in the recorded answers, and the first name "Bo" goes into the title.
    kestroval::KTUserConnection bo;
    bo.userID = "p7";
    bo.firstName = "Bo";
    overlay->setConn(bo);
    overlay->setDelegate(answers);
    overlay->showInWindow(window);
    settle();
    return overlay;
  }
  std::shared_ptr<CardTableCell> row(ShareCardsViewController& overlay, int index) {
    // The table is laid out first so that its cells are current. The result is null when there is
    // no cell at the row or when it is of another type.
    overlay.cardsTableView()->layoutIfNeeded();
    return std::dynamic_pointer_cast<CardTableCell>(overlay.cardsTableView()->cellForRowAtIndexPath({0, index}));
  }
  void choose(ShareCardsViewController& overlay, int index) {
    // Calls the table's selection callback directly, as a tap on the row would. The same call
    // chooses a card, moves the choice or clears it.
    overlay.tableViewDidSelectRowAtIndexPath(*overlay.cardsTableView(), {0, index});
    settle(0.3);
  }
  void withTwoCards() {
    signInWithCards({cardRecord("C1", "One", "A", "a@a.example"), cardRecord("C2", "Two", "B", "b@b.example")});
  }
  std::shared_ptr<AnswerRecorder> answers = std::make_shared<AnswerRecorder>();
};

TEST_F(ShareCardsTest, LiesInTheWindowAtItsIndexAndSlidesIn) {
  withTwoCards();
  auto overlay = showOverlay();
  EXPECT_EQ(overlay->view()->superview(), window);
  EXPECT_DOUBLE_EQ(overlay->view()->alpha(), 1);
  EXPECT_TRUE(overlay->view()->isUserInteractionEnabled());
  // The localised text carries the placeholder "%@", which the overlay has to replace with the
  // first name of the connection.
  EXPECT_EQ(overlay->shareTitle()->text(),
            platform::stringByReplacingOccurrences(platform::localizedString("SHARE_CARD_TEXT_ONE"), "%@", "Bo"));
  EXPECT_EQ(overlay->cardArray().size(), 2u);
  EXPECT_DOUBLE_EQ(overlay->shareButton()->alpha(), 0) << "nothing chosen yet";
  EXPECT_TRUE(platform::Application::sharedApplication().isStatusBarHidden());
}

// On a phone the overlay's cards fill the window; on a tablet they lie in a card-sized sheet in the middle
// of the shaded window, not stretched across it.
TEST_F(ShareCardsTest, OnATabletTheCardsLieInASheetInTheMiddle) {
  // The phone round runs first, as nothing here switches back from useTablet().
  for (const bool tablet : {false, true}) {
    if (tablet) useTablet();
    withTwoCards();
    auto overlay = showOverlay();
    // Read again in each round, because the window may have another size once the tablet is in
    // use.
    const platform::Rect windowBounds = window->bounds();
    EXPECT_EQ(overlay->view()->frame(), windowBounds) << "the overlay covers the window";
    const platform::Rect panel = overlay->panelView()->frame();
    if (tablet) {
      EXPECT_EQ(panel.size, (platform::Size{540, 620}));
      EXPECT_DOUBLE_EQ(panel.midX(), windowBounds.midX());
      EXPECT_DOUBLE_EQ(panel.midY(), windowBounds.midY());
      EXPECT_GT(overlay->view()->backgroundColor().alpha(), 0) << "the screen around the sheet is shaded";
    } else {
      EXPECT_EQ(panel, windowBounds);
    }
    auto first = row(*overlay, 0);
    ASSERT_TRUE(first);
    EXPECT_LE(first->frame().size.width, panel.size.width);
    // Without a target view the rectangle comes out in window coordinates. The overlay covers the
    // window exactly, so the button can be compared with the panel's frame.
    const platform::Rect share = overlay->shareButton()->convertRectToView(overlay->shareButton()->bounds(), nullptr);
    EXPECT_GE(share.minX(), panel.minX());
    EXPECT_LE(share.maxX(), panel.maxX());
    EXPECT_LE(share.maxY(), panel.maxY());
    // Takes this round's overlay away so that the next round starts without one.
    overlay->removeFromWindow();
    settle();
  }
}

TEST_F(ShareCardsTest, ChoosingTheSameCardTwiceClearsTheChoice) {
  withTwoCards();
  auto overlay = showOverlay();
  // With row 0 chosen, row 0 glows and row 1 is dimmed; a row is not meant to show both marks at
  // once.
  choose(*overlay, 0);
  EXPECT_EQ(overlay->selectedCardIndex(), 0);
  EXPECT_DOUBLE_EQ(overlay->shareButton()->alpha(), 1);
  EXPECT_TRUE(row(*overlay, 0)->glow());
  EXPECT_FALSE(row(*overlay, 0)->dim());
  EXPECT_TRUE(row(*overlay, 1)->dim());
  EXPECT_DOUBLE_EQ(row(*overlay, 1)->contentView()->alpha(), CardTableCell::kDimAnimatedAlpha);

  // The choice moves straight from row 0 to row 1 without being cleared between, and both rows
  // have to swap their marks.
  choose(*overlay, 1);
  EXPECT_EQ(overlay->selectedCardIndex(), 1);
  EXPECT_TRUE(row(*overlay, 0)->dim());
  EXPECT_FALSE(row(*overlay, 0)->glow());
  EXPECT_TRUE(row(*overlay, 1)->glow());

  choose(*overlay, 1);
  // An index of -1 means that no card is chosen. The share button fades out with it, and the rows
  // lose both glow and dimming.
  EXPECT_EQ(overlay->selectedCardIndex(), -1);
  EXPECT_DOUBLE_EQ(overlay->shareButton()->alpha(), 0);
  EXPECT_FALSE(row(*overlay, 0)->dim());
  EXPECT_FALSE(row(*overlay, 1)->glow());
}

TEST_F(ShareCardsTest, ATapBesideTheCardsClearsTheChoice) {
  withTwoCards();
  auto overlay = showOverlay();
  choose(*overlay, 1);
  const auto footer = overlay->cardsTableView()->tableFooterView()->frame();
  // The point lies 40 below the end of the footer and so on no row.
  overlay->didTapOnTableViewAt({20, footer.origin.y + footer.size.height + 40});
  settle(0.3);
  EXPECT_EQ(overlay->selectedCardIndex(), -1);
  EXPECT_DOUBLE_EQ(overlay->shareButton()->alpha(), 0);
  // On a row it is the row's own choice.
  choose(*overlay, 0);
  // This point is 10 below the top of row 0. The tap handler has to leave the choice alone here,
  // or it would undo what selecting the row has just set.
  overlay->didTapOnTableViewAt({20, overlay->cardsTableView()->rectForRowAtIndexPath({0, 0}).origin.y + 10});
  EXPECT_EQ(overlay->selectedCardIndex(), 0);
}

TEST_F(ShareCardsTest, ARowMadeWhileACardIsChosenComesDimmedAtOnce) {
  withTwoCards();
  auto overlay = showOverlay();
  // Sets the choice without the selection callback, and the cell below is asked for afresh, so the
  // dimming must come from making the cell and not from an animation on a visible row.
  overlay->setSelectedCardIndex(0);
  auto made = std::dynamic_pointer_cast<CardTableCell>(
      overlay->tableViewCellForRowAtIndexPath(*overlay->cardsTableView(), {0, 1}));
  ASSERT_TRUE(made);
  // A new row gets kDimAlpha directly, while a visible row that is dimmed later ends at
  // kDimAnimatedAlpha.
  EXPECT_DOUBLE_EQ(made->contentView()->alpha(), CardTableCell::kDimAlpha);
  EXPECT_TRUE(made->editButton()->isHidden());
  EXPECT_FALSE(made->contextMenuView()) << "no swipe menu in the overlay";
}

TEST_F(ShareCardsTest, AnswersComeAfterTheFadeOut) {
  withTwoCards();
  auto overlay = showOverlay();
  choose(*overlay, 1);
  press(*overlay->shareButton());
  EXPECT_TRUE(answers->said.empty()) << "not before the fade";
  settle(0.2);
  // Row 1 holds the second card, so the answer names C2 together with the connection's id.
  EXPECT_EQ(answers->said, (std::vector<std::string>{"share C2 with p7"}));
  EXPECT_DOUBLE_EQ(overlay->view()->alpha(), 0);
  EXPECT_FALSE(platform::Application::sharedApplication().isStatusBarHidden());

  auto again = showOverlay();
  press(*again->quitButton());
  // Still only the share from the first overlay: the cancel, too, waits for the fade.
  EXPECT_EQ(answers->said.size(), 1u);
  settle(0.2);
  EXPECT_EQ(answers->said.back(), "cancel");
}

TEST_F(ShareCardsTest, AddCardAsksAtOnceAndTheOverlayStays) {
  withTwoCards();
  auto overlay = showOverlay();
  press(*overlay->addCardButton());
  // No settle() before this check, unlike for share and quit: the request goes out during the
  // press itself.
  EXPECT_EQ(answers->said, (std::vector<std::string>{"create for p7"}));
  EXPECT_DOUBLE_EQ(overlay->view()->alpha(), 1);
  EXPECT_EQ(overlay->view()->superview(), window);
}

TEST_F(ShareCardsTest, AUserWithoutCardsSeesTheTutorialFirst) {
  signInWithCards({});
  auto overlay = showOverlay();
  auto tutorial = kestroval::KTTutorialManager::sharedManager().currentTutorial();
  ASSERT_TRUE(tutorial);
  EXPECT_EQ(tutorial->superview(), window);
  auto& shown = window->subviews();
  // A later place among the window's subviews means lying further in front. An overlay that is not
  // in the window would be found at the end and fail the comparison.
  EXPECT_GT(std::find(shown.begin(), shown.end(), tutorial), std::find(shown.begin(), shown.end(), overlay->view()))
      << "the tutorial lies above the overlay";
  // While the tutorial is up, the overlay must not take touches meant for it.
  EXPECT_FALSE(overlay->view()->isUserInteractionEnabled());
  tutorial->skip();
  settle(1);
  EXPECT_DOUBLE_EQ(overlay->view()->alpha(), 1) << "closing the tutorial reveals the overlay";
  EXPECT_TRUE(overlay->view()->isUserInteractionEnabled());
  EXPECT_EQ(overlay->cardsTableView()->numberOfRowsInSection(0), 0);
}

TEST_F(ShareCardsTest, TheTutorialsCreateButtonAsksForACard) {
  signInWithCards({});
  auto overlay = showOverlay();
  auto tutorial = kestroval::KTTutorialManager::sharedManager().currentTutorial();
  ASSERT_TRUE(tutorial);
  // The third panel is the one with the button that asks for a new card.
  auto last = std::dynamic_pointer_cast<kestroval::CardTutorialView_3>(tutorial->panels()[2]);
  ASSERT_TRUE(last);
  press(*last->addCardButton());
  settle(0.5);
  EXPECT_EQ(answers->said, (std::vector<std::string>{"create for p7"}));
}

TEST_F(ShareCardsTest, TheHeaderMovesUpWithTheCardsButNotDown) {
  withTwoCards();
  auto overlay = showOverlay();
  auto table = overlay->cardsTableView();
  // At rest the table's offset is minus its top inset, so the header's movement is measured from
  // there.
  const double top = table->contentInset().top;
  // 30 past the resting place moves the header to -30. Pulling the table 50 the other way leaves
  // the header at 0, so its position is the smaller of 0 and the distance pulled down.
  table->setContentOffset({0, -top + 30});
  overlay->scrollViewDidScroll(*table);
  EXPECT_DOUBLE_EQ(overlay->topContainerView()->frame().origin.y, -30);
  table->setContentOffset({0, -top - 50});
  overlay->scrollViewDidScroll(*table);
  EXPECT_DOUBLE_EQ(overlay->topContainerView()->frame().origin.y, 0);
}

}  // namespace
