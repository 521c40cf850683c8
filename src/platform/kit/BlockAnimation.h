#pragma once
// Private to the kit: one running block animation, finished by its timer or stopped by a layer.
#include <functional>
#include <memory>

namespace platform {

class Timer;

struct BlockAnimation : std::enable_shared_from_this<BlockAnimation> {
  std::function<void(bool)> completion;
  std::shared_ptr<Timer> timer;
  bool done = false;
  // Ends the animation once: finished from its timer, not finished when removed (completion then runs
  // on the next turn of the main loop, as the platform does).
  void finish(bool finished);
};

}  // namespace platform
