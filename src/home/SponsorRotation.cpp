/*
 * Steps through a list of sponsors, one per call. showNext takes the sponsor at nextIndex_, moves
 * the index on with wrap-around, changes the button's picture and arms a one-shot timer. That
 * timer only calls back, so the rotation goes on when the callback calls showNext again. Replacing
 * the list, restarting at random or destroying the object cancels a pending turn.
 */
#include "home/SponsorRotation.h"

#include <random>

#include "home/GuideMenuSupport.h"
#include "platform/foundation/Timer.h"
#include "platform/kit/Button.h"

namespace kestroval {

SponsorRotation::~SponsorRotation() { stop(); }

void SponsorRotation::setSponsors(std::vector<Sponsor> sponsors) {
  stop();
  sponsors_ = std::move(sponsors);
  nextIndex_ = 0;
}

void SponsorRotation::startAtRandom() {
  stop();
  if (sponsors_.empty()) return;
  static std::mt19937 firstSponsorPicker{std::random_device{}()};
  // With three sponsors, a draw of 7 gives index 1, the second sponsor.
  nextIndex_ = firstSponsorPicker() % sponsors_.size();
}

void SponsorRotation::showNext(const std::shared_ptr<platform::Button>& button, double transition,
                               std::function<void(const Sponsor&)> presented, std::function<void()> turn) {
  if (sponsors_.empty()) return;
  nextIndex_ %= sponsors_.size();
  current_ = sponsors_[nextIndex_];
  nextIndex_ = (nextIndex_ + 1) % sponsors_.size();

  auto picture = GuideMenuSupport::sponsorImage(*current_);
  auto change = [button, picture] {
    if (button) button->setBackgroundImageForState(picture, platform::ControlState::Normal);
  };
  // The sponsor is copied, since current_ may have changed by the time the transition ends.
  auto shown = [presented = std::move(presented), sponsor = *current_](bool) {
    if (presented) presented(sponsor);
  };
  if (auto container = button ? button->superview() : nullptr) {
    platform::View::transitionWithViewDurationOptionsAnimationsCompletion(
        container, transition, platform::AnimationOptions::TransitionCrossDissolve, change, shown);
  } else {
    change();
    shown(true);
  }

  if (sponsors_.size() > 1) {
    // A turn still waiting from an earlier call is cancelled first, so at most one is pending.
    stop();
    timer_ = platform::Timer::scheduledTimer(GuideMenuSupport::sponsorDisplaySeconds(*current_), false,
                                             [turn = std::move(turn)](platform::Timer&) {
                                               if (turn) turn();
                                             });
  }
}

void SponsorRotation::stop() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

bool SponsorRotation::hasTimer() const { return timer_ && timer_->isValid(); }

double SponsorRotation::timerInterval() const { return timer_ ? timer_->timeInterval() : 0; }

}  // namespace kestroval
