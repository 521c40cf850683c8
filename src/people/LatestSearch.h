#pragma once
// Numbers a screen's searches so that only the newest one publishes: a search that finishes after a newer
// one was asked for (or after the search ended) finds its number stale and drops its results. The counter
// is shared with the workers, which may outlive the screen.
#include <atomic>
#include <memory>

namespace kestroval {

class LatestSearch {
 public:
  // A new search: every earlier number becomes stale.
  unsigned next() { return counter_->fetch_add(1) + 1; }
  // Makes every search asked for so far stale (the text was cleared, the search ended).
  void dropAll() { counter_->fetch_add(1); }
  bool isLatest(unsigned number) const { return counter_->load() == number; }
  // For a worker: tells whether its number is still the newest without holding the screen.
  std::shared_ptr<const std::atomic<unsigned>> counter() const { return counter_; }

 private:
  std::shared_ptr<std::atomic<unsigned>> counter_ = std::make_shared<std::atomic<unsigned>>(0);
};

}  // namespace kestroval
