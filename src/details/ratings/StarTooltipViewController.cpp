/*
 * Shows the average, the vote count and the person's own choice in a small view, and turns touches
 * on it into that choice. loadView builds the labels and buttons, and viewDidLoad gathers the
 * buttons into starsArray_, which the other methods work on; values set earlier wait in the fields
 * and are applied then. A touch goes through touchAt to checkCollisionWithStars, which updates
 * myRating_ and the selected stars together, as setStarRatingValue does.
 */
#include "details/ratings/StarTooltipViewController.h"

#include <cmath>

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/StringFormat.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/kit/Animation.h"
#include "platform/kit/Touch.h"

namespace kestroval {

namespace {

constexpr double kWidth = 196;
constexpr double kStarsTop = 40;
constexpr double kStarGap = 6;
// Centers the row: five stars of 30 and four gaps of 6 take 174 of the 196, leaving 11 on each
// side, so the stars start at x 11, 47, 83, 119 and 155.
constexpr double kStarsLeft = (kWidth - 5 * StarTooltipViewController::kStarSize - 4 * kStarGap) / 2;
constexpr double kFirstStarDelay = 0.05;
constexpr double kStarDelayStep = 0.04;

std::shared_ptr<platform::Label> tooltipLabel(const platform::Rect& frame, const platform::Font& font) {
  auto label = platform::Label::create(frame);
  label->setFont(font);
  label->setTextColor(platform::Color::whiteColor());
  label->setBackgroundColor(platform::Color::clearColor());
  return label;
}

}  // namespace

std::shared_ptr<StarTooltipViewController> StarTooltipViewController::create() {
  auto controller = std::shared_ptr<StarTooltipViewController>(new StarTooltipViewController());
  controller->starsArray_.reserve(5);
  return controller;
}

void StarTooltipViewController::loadView() {
  auto view = platform::View::create(platform::Rect(0, 0, kWidth, kStarsTop + kStarSize + 8));
  view->setBackgroundColor(platform::Color::clearColor());
  currentLabel_ = tooltipLabel(platform::Rect(kStarsLeft, 4, kWidth - 2 * kStarsLeft, 16),
                               platform::Font::systemFontOfSize(12));
  myRatingLabel_ = tooltipLabel(platform::Rect(kStarsLeft, 21, kWidth - 2 * kStarsLeft, 16),
                                platform::Font::boldSystemFontOfSize(12));
  view->addSubview(currentLabel_);
  view->addSubview(myRatingLabel_);
  for (int i = 0; i < 5; ++i) {
    // The stars must be added from left to right: viewDidLoad takes the buttons in subview order,
    // and a star's index there decides from which rating on it is selected.
    auto star = platform::Button::create(
        platform::Rect(kStarsLeft + i * (kStarSize + kStarGap), kStarsTop, kStarSize, kStarSize));
    view->addSubview(star);
  }
  setView(view);
}

void StarTooltipViewController::viewDidLoad() {
  // Emptied first so that loading the view again does not keep the old buttons in the list.
  starsArray_.clear();
  for (const auto& sub : view()->subviews()) {
    if (auto star = std::dynamic_pointer_cast<platform::Button>(sub)) starsArray_.push_back(star);
  }
  auto empty = platform::Image::imageNamed("star_large_empty");
  auto filled = platform::Image::imageNamed("star_large_filled");
  for (const auto& star : starsArray_) {
    star->setImageForState(empty, platform::ControlState::Normal);
    star->setImageForState(filled, platform::ControlState::Selected);
    star->setImageForState(filled, platform::ControlState::Selected | platform::ControlState::Highlighted);
    star->setAutoresizesSubviews(true);
    star->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
    star->setUserInteractionEnabled(false);
  }
  // Has to follow the filling of the array, so that a rating given before the view existed now
  // reaches the stars.
  setRatingsWithValueAndTotalVotesAndUserRating(currentRating_, totalVotes_, myRating_);
  platform::Rect frame = currentLabel_->frame();
  currentLabel_->setFrame(platform::Rect(std::round(frame.origin.x), std::round(frame.origin.y),
                                         std::round(frame.size.width), std::round(frame.size.height)));
  myRatingLabel_->setText(platform::localizedString("MY_RATING"));
}

void StarTooltipViewController::setRatingsWithValueAndTotalVotesAndUserRating(float value, int votes, int userRating) {
  setRatingsWithValueAndTotalVotes(value, votes);
  setStarRatingValue(userRating);
}

void StarTooltipViewController::setRatingsWithValueAndTotalVotes(float value, int votes) {
  currentRating_ = value;
  totalVotes_ = votes;
  // Before loadView there is no label; the fields hold the values until viewDidLoad shows them.
  if (currentLabel_) showCurrentRating();
}

void StarTooltipViewController::showCurrentRating() {
  currentLabel_->sizeToFit();
  currentLabel_->setText(platform::stringWithFormat("%s: %.02f (%i %s)",
                                                    platform::localizedString("CURRENT_RATING").c_str(),
                                                    static_cast<double>(currentRating_), totalVotes_,
                                                    platform::localizedString("votes").c_str()));
  currentLabel_->sizeToFit();
}

void StarTooltipViewController::setStarRatingValue(int rating) {
  myRating_ = rating;
  // Indexes count from 0, so a rating of 3 selects stars 0, 1 and 2; a rating of 0 selects none,
  // and one above 5 selects all five.
  for (size_t k = 0; k < starsArray_.size(); ++k) starsArray_[k]->setSelected(static_cast<int>(k) < rating);
}

double StarTooltipViewController::bandBottom() const {
  if (starsArray_.empty()) return 42;
  // With stars 30 high this is 60 + 12 = 72, just below the stars, which end at 70.
  return std::trunc(starsArray_.front()->frame().size.height + 30) + kBandTop;
}

void StarTooltipViewController::checkCollisionWithStars(platform::Point point) {
  // A touch beside the stars (on the captions) leaves the choice as it is, so the stars shown and the
  // rating posted never disagree.
  if (!(point.y > kBandTop && point.y < bandBottom())) return;
  // The choice is counted afresh on each touch in the band: a star is selected when its left edge
  // lies left of the point. At x 50 those are the stars at 11 and 47, so the rating is 2; at x 11
  // or less it is 0.
  myRating_ = 0;
  for (const auto& star : starsArray_) {
    const platform::Rect frame = star->frame();
    if (point.x > std::trunc(frame.origin.x)) {
      star->setSelected(true);
      ++myRating_;
    } else if (point.x < frame.origin.x + frame.size.width * 0.5) {
      star->setSelected(false);
    }
  }
}

void StarTooltipViewController::animateStars() {
  double delay = kFirstStarDelay;
  for (const auto& star : starsArray_) {
    // Unselected stars do not advance the delay. Three chosen stars start at 0.05, 0.09 and 0.13,
    // so their pops of 0.3 overlap as a wave.
    if (!star->isSelected()) continue;
    auto pop = platform::KeyframeAnimation::animationWithKeyPath("transform");
    pop->values = {platform::AffineTransform::identity(), platform::AffineTransform::makeScale(1.3, 1.3),
                   platform::AffineTransform::identity()};
    pop->duration = 0.3;
    pop->beginTime = delay;
    star->layer().addAnimation(pop, "star");
    delay += kStarDelayStep;
  }
}

void StarTooltipViewController::touchAt(const platform::TouchSet& touches) {
  // Only the first touch counts, and its point is taken in the view's own coordinates, the ones
  // the star frames are given in.
  if (touches.empty() || !touches.front()) return;
  checkCollisionWithStars(touches.front()->locationInView(view().get()));
}

void StarTooltipViewController::touchesBegan(const platform::TouchSet& touches, const platform::Event&) {
  touchAt(touches);
}

void StarTooltipViewController::touchesMoved(const platform::TouchSet& touches, const platform::Event&) {
  touchAt(touches);
}

}  // namespace kestroval
