#pragma once
// When a detail page posts the person's star rating as the tooltip closes: only a choice that differs
// from the rating the person already has. What they already have is the vote shown when the tooltip
// opened (the service's record of this device's vote, or the last one posted) — so closing the tooltip
// without touching the stars posts nothing, the first time included — and a rating of 0 is never posted.
#include <optional>

namespace kestroval {

class RatingPostGate {
 public:
  void toolTipOpenedWithRating(int shownRating) { prevRating_ = shownRating; }
  // The rating to post as the tooltip closes with `rating` chosen; none when nothing changed.
  std::optional<int> ratingToPostOnClose(int rating) {
    if (rating == prevRating_ || rating <= 0) return std::nullopt;
    prevRating_ = rating;
    return rating;
  }
  int prevRating() const { return prevRating_; }

 private:
  int prevRating_ = 0;
};

}  // namespace kestroval
