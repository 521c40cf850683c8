#pragma once
// The role of delegate of a stack's swipe-back recogniser, taken by the screen on top (phone only) so it
// can say when the swipe may begin, and given back when the screen leaves.
#include <memory>

#include "platform/kit/GestureRecognizer.h"

namespace platform {
class NavigationController;
}  // namespace platform

namespace kestroval {

class SwipeBackDelegateRole {
 public:
  // Gives up a recogniser held before, then makes the delegate the one of the stack's swipe-back recogniser.
  void takeOver(const std::shared_ptr<platform::NavigationController>& stack,
                const std::shared_ptr<platform::GestureRecognizerDelegate>& delegate);
  // Sets the held recogniser's delegate to none when the delegate is still this one.
  void release(const platform::GestureRecognizerDelegate* delegate);
  // For the holder's destructor: a held recogniser whose delegate is gone was held by the holder.
  void forget();

 private:
  std::weak_ptr<platform::GestureRecognizer> recognizer_;
};

}  // namespace kestroval
