#pragma once
// The star tooltip's content: the current average and votes, the caption of the person's own rating and
// five large stars picked by touching or dragging across them (the stars themselves take no touches; the
// view does, so a drag runs over all five).
#include <memory>
#include <vector>

#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/ViewController.h"

namespace kestroval {

class StarTooltipViewController : public platform::ViewController {
 public:
  static constexpr double kStarSize = 30;
  static constexpr double kBandTop = 12;

  static std::shared_ptr<StarTooltipViewController> create();

  void loadView() override;
  void viewDidLoad() override;

  void setRatingsWithValueAndTotalVotesAndUserRating(float value, int votes, int userRating);
  void setRatingsWithValueAndTotalVotes(float value, int votes);
  void setStarRatingValue(int rating);
  void animateStars();
  void registerTouchAtPoint(platform::Point point) { checkCollisionWithStars(point); }
  void checkCollisionWithStars(platform::Point point);

  void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
  void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;

  float currentRating() const { return currentRating_; }
  int totalVotes() const { return totalVotes_; }
  int myRating() const { return myRating_; }
  const std::vector<std::shared_ptr<platform::Button>>& starsArray() const { return starsArray_; }
  std::shared_ptr<platform::Label> currentLabel() const { return currentLabel_; }
  std::shared_ptr<platform::Label> myRatingLabel() const { return myRatingLabel_; }
  // The bottom edge (exclusive) of the band in which touches pick stars.
  double bandBottom() const;

 protected:
  StarTooltipViewController() = default;

 private:
  void touchAt(const platform::TouchSet& touches);
  void showCurrentRating();

  std::shared_ptr<platform::Label> currentLabel_;
  std::shared_ptr<platform::Label> myRatingLabel_;
  std::vector<std::shared_ptr<platform::Button>> starsArray_;
  float currentRating_ = 0;
  int totalVotes_ = 0;
  int myRating_ = 0;
};

}  // namespace kestroval
