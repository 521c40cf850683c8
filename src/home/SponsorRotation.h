#pragma once
// The sponsors of a banner taking turns (the phone home and the tablet's left menu): which one shows, which
// comes next, and the timer that turns to it after the shown one's display time.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "data/Sponsor.h"

namespace platform {
class Button;
class Timer;
}  // namespace platform

namespace kestroval {

class SponsorRotation {
 public:
  SponsorRotation() = default;
  SponsorRotation(const SponsorRotation&) = delete;
  SponsorRotation& operator=(const SponsorRotation&) = delete;
  ~SponsorRotation();

  // New sponsors stop the timer; the next one shown is the first.
  void setSponsors(std::vector<Sponsor> sponsors);
  const std::vector<Sponsor>& sponsors() const { return sponsors_; }
  bool empty() const { return sponsors_.empty(); }
  const std::optional<Sponsor>& current() const { return current_; }
  size_t nextIndex() const { return nextIndex_; }
  // A first turn at a random sponsor, so every sponsor is seen first as often; stops the timer.
  void startAtRandom();

  // Makes the next sponsor the shown one and puts its picture on the button, cross-dissolving the
  // button's superview over `transition` seconds; `presented` runs once it shows. With more than one
  // sponsor, `turn` runs after the shown sponsor's display time. Nothing happens without sponsors.
  void showNext(const std::shared_ptr<platform::Button>& button, double transition,
                std::function<void(const Sponsor&)> presented, std::function<void()> turn);
  void stop();
  bool hasTimer() const;
  double timerInterval() const;

 private:
  std::vector<Sponsor> sponsors_;
  std::optional<Sponsor> current_;
  size_t nextIndex_ = 0;
  std::shared_ptr<platform::Timer> timer_;
};

}  // namespace kestroval
