#pragma once
// A running change of screens (push, pop, presentation, size change): lets controllers run work beside
// it, learn when a finger-driven transition ends and whether it was cancelled, and when it completes.
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class TransitionCoordinator {
 public:
  struct Context {
    bool animated = false;
    bool interactive = false;
    bool cancelled = false;
    double duration = 0;
  };
  using Block = std::function<void(const Context&)>;

  static std::shared_ptr<TransitionCoordinator> create(bool animated, bool interactive, double duration);

  bool isAnimated() const { return context_.animated; }
  bool isInteractive() const { return context_.interactive; }
  bool isCancelled() const { return context_.cancelled; }
  double transitionDuration() const { return context_.duration; }

  // Alongside blocks run when the transition starts (or at once when it has), completions when it ends.
  bool animateAlongsideTransitionCompletion(Block animation, Block completion);
  // Told when a finger-driven transition stops being driven (finished or cancelled).
  void notifyWhenInteractionEndsUsingBlock(Block block);

  // Driven by the container running the transition.
  void start();
  void endInteraction(bool cancelled);
  void complete(bool cancelled);
  bool isComplete() const { return complete_; }

 private:
  TransitionCoordinator() = default;
  Context context_;
  bool started_ = false;
  bool complete_ = false;
  std::vector<Block> alongside_;
  std::vector<Block> completions_;
  std::vector<Block> interactionEnds_;
};

}  // namespace platform
