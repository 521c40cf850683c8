#pragma once
// The tracks tooltip's content: one row per track with a colour, its swatch and its name.
#include <memory>
#include <vector>

#include "data/Schedule.h"
#include "platform/kit/ViewController.h"

namespace kestroval {

class SchedulesTooltipViewController : public platform::ViewController {
 public:
  static std::shared_ptr<SchedulesTooltipViewController> initWithTracks(const std::vector<Schedule>& tracks);

  void loadView() override;
  const std::vector<Schedule>& tracks() const { return tracks_; }

 protected:
  SchedulesTooltipViewController() = default;

 private:
  std::vector<Schedule> tracks_;
};

}  // namespace kestroval
