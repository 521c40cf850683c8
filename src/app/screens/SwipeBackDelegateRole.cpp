/*
 * Lends one delegate to a stack's pop gesture and takes it back; a weak reference to the
 * recogniser links the calls, so none of them extends its life.
 */
#include "app/screens/SwipeBackDelegateRole.h"

#include "app/screens/KTDevice.h"
#include "platform/kit/Gestures.h"
#include "platform/kit/NavigationController.h"

namespace kestroval {

void SwipeBackDelegateRole::takeOver(const std::shared_ptr<platform::NavigationController>& stack,
                                     const std::shared_ptr<platform::GestureRecognizerDelegate>& delegate) {
  if (!stack || KTDevice::isPad()) return;
  release(delegate.get());
  auto recognizer = stack->interactivePopGestureRecognizer();
  if (!recognizer) return;
  recognizer_ = recognizer;
  recognizer->setDelegate(delegate);
}

void SwipeBackDelegateRole::release(const platform::GestureRecognizerDelegate* delegate) {
  auto held = recognizer_.lock();
  // The identity check keeps a screen that leaves late from clearing a delegate another screen has
  // set since.
  if (held && held->delegate().get() == delegate) held->setDelegate({});
}

void SwipeBackDelegateRole::forget() {
  if (auto held = recognizer_.lock(); held && !held->delegate()) held->setDelegate({});
}

}  // namespace kestroval
