#include "platform/kit/TransitionCoordinator.h"

namespace platform {

std::shared_ptr<TransitionCoordinator> TransitionCoordinator::create(bool animated, bool interactive,
                                                                     double duration) {
  std::shared_ptr<TransitionCoordinator> c(new TransitionCoordinator());
  c->context_ = {animated, interactive, false, duration};
  return c;
}

bool TransitionCoordinator::animateAlongsideTransitionCompletion(Block animation, Block completion) {
  if (complete_) return false;
  if (animation) {
    if (started_)
      animation(context_);
    else
      alongside_.push_back(std::move(animation));
  }
  if (completion) completions_.push_back(std::move(completion));
  return true;
}

void TransitionCoordinator::notifyWhenInteractionEndsUsingBlock(Block block) {
  if (!context_.interactive) return;
  if (block) interactionEnds_.push_back(std::move(block));
}

void TransitionCoordinator::start() {
  if (started_) return;
  started_ = true;
  auto blocks = std::move(alongside_);
  for (auto& b : blocks) b(context_);
}

void TransitionCoordinator::endInteraction(bool cancelled) {
  if (!context_.interactive) return;
  context_.cancelled = cancelled;
  auto blocks = std::move(interactionEnds_);
  for (auto& b : blocks) b(context_);
  context_.interactive = false;
}

void TransitionCoordinator::complete(bool cancelled) {
  if (complete_) return;
  start();
  complete_ = true;
  context_.cancelled = cancelled;
  auto blocks = std::move(completions_);
  for (auto& b : blocks) b(context_);
}

}  // namespace platform
