// Picking a rating on the star tooltip by touching and dragging across the stars' band.
#include <gtest/gtest.h>

#include "details/ratings/StarTooltipViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "support/ScreenFixture.h"

namespace {

using kestroval::StarTooltipViewController;

class StarTooltipTest : public support::ScreenFixture {
 protected:
  // The stars and their frames are needed by the helpers, so the view is loaded here. The tooltip
  // member is initialised before this body runs, although it is declared further down.
  StarTooltipTest() { tooltip->loadViewIfNeeded(); }

  double starMiddle(int index) const {
    auto frame = tooltip->starsArray().at(index)->frame();
    return frame.origin.x + frame.size.width / 2;
  }
  double bandMiddle() const { return (StarTooltipViewController::kBandTop + tooltip->bandBottom()) / 2; }
  // Counts the selected stars without saying which ones they are.
  int selectedStars() const {
    int count = 0;
    for (const auto& star : tooltip->starsArray()) count += star->isSelected() ? 1 : 0;
    return count;
  }

  std::shared_ptr<StarTooltipViewController> tooltip = StarTooltipViewController::create();
};

// The tooltip is not reset between touches, so each touch has to replace the earlier choice.
TEST_F(StarTooltipTest, TouchingAStarSelectsItAndEveryStarBeforeIt) {
  ASSERT_EQ(tooltip->starsArray().size(), 5u);
  for (int index = 0; index < 5; ++index) {
    tooltip->registerTouchAtPoint({starMiddle(index), bandMiddle()});
    EXPECT_EQ(tooltip->myRating(), index + 1);
    EXPECT_EQ(selectedStars(), index + 1);
  }
}

TEST_F(StarTooltipTest, DraggingBackFromTheFifthStarToTheFirstLeavesOne) {
  for (int index = 4; index >= 0; --index) tooltip->registerTouchAtPoint({starMiddle(index), bandMiddle()});
  EXPECT_EQ(tooltip->myRating(), 1);
  EXPECT_EQ(selectedStars(), 1);
}

// All touches aim at the fifth star, so one that was taken would turn the 3 into 5. The band's top
// and bottom values themselves count as outside it.
TEST_F(StarTooltipTest, TheBandsEdgesAndTheCaptionsChangeNothing) {
  tooltip->setStarRatingValue(3);
  const double band = tooltip->bandBottom();
  // The height is cut to a whole number before 12 is added: a star 40.5 high would give 70 + 12 =
  // 82.
  EXPECT_EQ(band, std::trunc(tooltip->starsArray()[0]->frame().size.height + 30) + 12);
  for (double y : {StarTooltipViewController::kBandTop, band, 2.0, band + 10}) {
    tooltip->registerTouchAtPoint({starMiddle(4), y});
    EXPECT_EQ(selectedStars(), 3) << y;
    // What is posted is what is shown: a touch beside the stars keeps the choice.
    EXPECT_EQ(tooltip->myRating(), 3) << y;
  }
}

// The selected stars follow the person's own rating of 4, not the average, which appears only in
// the text, with two decimals.
TEST_F(StarTooltipTest, ShowsTheCurrentAverageAndVotes) {
  tooltip->setRatingsWithValueAndTotalVotesAndUserRating(3.5f, 2, 4);
  EXPECT_EQ(tooltip->currentLabel()->text(), platform::localizedString("CURRENT_RATING") + ": 3.50 (2 " +
                                                 platform::localizedString("votes") + ")");
  EXPECT_EQ(tooltip->myRatingLabel()->text(), platform::localizedString("MY_RATING"));
  EXPECT_EQ(selectedStars(), 4);
}

// With a rating of 2, only the stars at index 0 and 1 may carry the animation.
TEST_F(StarTooltipTest, OnlySelectedStarsPop) {
  tooltip->setStarRatingValue(2);
  tooltip->animateStars();
  for (int index = 0; index < 5; ++index) {
    EXPECT_EQ(tooltip->starsArray()[index]->layer().animationForKey("star") != nullptr, index < 2) << index;
  }
}

}  // namespace
