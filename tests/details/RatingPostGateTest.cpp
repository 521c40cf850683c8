// When the star tooltip's close posts: only a rating that differs from the one the person already had.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "details/ratings/RatingPostGate.h"

namespace detailstest {
namespace {

TEST(RatingPostGate, PostsOnlyAChangedRating) {
  struct Step {
    int shownAtOpen;  // -1: the tooltip was not opened again
    int chosen;
    std::optional<int> posted;
  };
  kestroval::RatingPostGate gate;
  // The service reported this device's earlier vote of 4: closing untouched posts nothing, the first
  // time included.
  const std::vector<Step> steps = {
      {4, 4, std::nullopt}, {4, 2, 2}, {2, 2, std::nullopt}, {-1, 2, std::nullopt}, {2, 5, 5}, {5, 0, std::nullopt},
  };
  for (const auto& step : steps) {
    if (step.shownAtOpen >= 0) gate.toolTipOpenedWithRating(step.shownAtOpen);
    EXPECT_EQ(gate.ratingToPostOnClose(step.chosen), step.posted) << step.chosen;
  }
  EXPECT_EQ(gate.prevRating(), 5);
}

TEST(RatingPostGate, ANewVisitorsFirstChoiceIsPosted) {
  kestroval::RatingPostGate gate;
  gate.toolTipOpenedWithRating(0);
  EXPECT_EQ(gate.ratingToPostOnClose(3), 3);
  EXPECT_EQ(gate.prevRating(), 3);
}

}  // namespace
}  // namespace detailstest
