/*
 * Adds an atomic offset to the system clock; a failed exchange reloads `shift`, so concurrent
 * moves add up.
 */
#include "exe/StartedClock.h"

namespace kestroval {

StartedClock::StartedClock(double instant) : shift_(instant - system_.now()) {}

double StartedClock::now() const { return system_.now() + shift_.load(); }

void StartedClock::moveOn(double seconds) {
  double shift = shift_.load();
  while (!shift_.compare_exchange_weak(shift, shift + seconds)) {
  }
}

}  // namespace kestroval
